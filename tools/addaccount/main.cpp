// addaccount <program folder> <account name> <shown name> <kind>
//
// Adds an account to "system/newaccount.txt" of the program folder (or replaces the entry of
// the same account name), with the password read as one line from standard input, so that it
// never stands on a command line. The password is sealed for the current user, as the login
// page stores it.
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

#include "client/shell/accountFile.h"
#include "platform/os/protectedData.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 5) {
        err << "usage: addaccount <program folder> <account name> <shown name> <kind>\n"
               "       the password is read from standard input\n";
        return 2;
    }
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    TAccountEntry entry;
    entry.Account = args[2];
    entry.ShownName = args[3];
    entry.Kind = args[4];
    entry.Password = QString::fromStdString(line);
    const QString system = QDir(args[1]).filePath(QStringLiteral("system"));
    if (!QDir().mkpath(system)) {
        err << "cannot make " << system << "\n";
        return 1;
    }
    try {
        TUserDataProtector protector;
        const QString error =
            TAccountFile::AddEntry(system + QStringLiteral("/newaccount.txt"), entry, protector);
        if (!error.isEmpty()) {
            err << error << "\n";
            return 1;
        }
    } catch (const Exception& e) {
        err << e.Message << "\n";
        return 1;
    }
    return 0;
}
