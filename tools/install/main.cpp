// radiz_install <install folder>
//
// Records the folder as the user's install folder (the record the uninstaller reads) and
// writes the desktop shortcut and the menu entries of the install. Run it once the programs
// are in the folder.
#include <QCoreApplication>
#include <QTextStream>

#include "uninstall/installLayout.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    if (args.size() != 2 || args[1].startsWith(u'-')) {
        err << "usage: radiz_install <install folder>\n";
        return 2;
    }
    QString error;
    if (!WriteInstallRecord(args[1], &error)) {
        err << "radiz_install: " << error << '\n';
        return 1;
    }
    return 0;
}
