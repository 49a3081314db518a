#pragma once
// What an install leaves outside its folder, which the uninstaller removes: the per-user
// record of the install folder and the shortcuts, named as the install names them, and with
// the last install the user's files of the system.

#include <QString>
#include <QStringList>

namespace installLayout {
// The record: value "filename" of key SOFTWARE\tarno holds the path of a program file of the
// install, whose folder is the install folder.
inline const QString RecordKey = QStringLiteral("SOFTWARE\\tarno\\");
inline const QString RecordValue = QStringLiteral("filename");
// The lock the running main client holds for its install folder.
inline const QString ClientLock = QStringLiteral("radiz");
// The programs of the install the uninstaller deletes, and the one the shortcuts start.
inline const QStringList Programs = {QStringLiteral("radiz"), QStringLiteral("Tolquin")};
inline const QString Starter = QStringLiteral("Tolquin");
inline const QString Uninstaller = QStringLiteral("uninstall");
// The desktop shortcut, the menu folder and its entries.
inline const QString DesktopShortcut = QStringLiteral("Qelvar.lnk");
inline const QString MenuFolder = QStringLiteral("Qelvar");
inline const QStringList MenuShortcuts = {
    QStringLiteral("Qelvar.lnk"), QStringLiteral("挂盘讲解.lnk"), QStringLiteral("程序卸载.lnk")};
} // namespace installLayout

// Records Folder as the install folder and writes the desktop shortcut and the three menu
// entries: "Qelvar" and "挂盘讲解" start the updater, "程序卸载" the uninstaller, each in the
// install folder. False with the reason in Error when something could not be written.
bool WriteInstallRecord(const QString& Folder, QString* Error = nullptr);

// The user's files of the system: the per-user store that holds the records of installs, the
// key that seals the passwords the programs save, and the folder that holds them once nothing
// else is left in it. They go with the last install: when the store records none any more
// (a later install makes them anew); while it records another install, or cannot be read, they
// stay. True when nothing was left that should have gone.
bool RemoveUserFilesWithoutInstall();
