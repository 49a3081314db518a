// instanceholder <lock name> <program folder>
//
// Prints the process id of the live process that holds the single-instance lock of that name
// for that program folder, and exits 0; prints 0 when the holder has not yet written its id.
// Exits 1, printing nothing, when no live process holds it. Scripts use it to tell when a
// program of an install has ended.
#include <QCoreApplication>
#include <QTextStream>

#include "platform/os/singleInstance.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: instanceholder <lock name> <program folder>\n";
        return 2;
    }
    const TInstanceHolder holder = FindInstanceHolder(args[1], args[2]);
    if (!holder.Held)
        return 1;
    QTextStream(stdout) << holder.Pid << '\n';
    return 0;
}
