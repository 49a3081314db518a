/*
 * Writes what an install keeps outside its folder and deletes the shared per-user files once no
 * install is recorded. WriteInstallRecord stops at the first failure and leaves what it has
 * already written. RemoveUserFilesWithoutInstall must run after the caller has deleted its own
 * record, because any data left in the store keeps both the store and the key.
 */
#include "uninstall/installLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/os/desktopEntries.h"
#include "platform/os/process.h"
#include "platform/os/protectedData.h"
#include "platform/os/userSettings.h"

bool WriteInstallRecord(const QString& Folder, QString* Error)
{
    QString folder = QFileInfo(Folder).canonicalFilePath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        if (Error)
            *Error = QStringLiteral("no such folder: ") + Folder;
        return false;
    }
    // The slash lets the folder be compared with the folder part of the uninstaller's path, which
    // ends in one.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    using namespace installLayout;
    if (!WriteUserValue(RecordKey, RecordValue, ProgramExecutable(folder, Starter), Error))
        return false;
    const auto entry = [&](const QString& Name, const QString& Program) {
        return TDesktopEntry{Name, ProgramExecutable(folder, Program), {}, folder, QString()};
    };
    const QString title = QFileInfo(DesktopShortcut).completeBaseName();
    if (!WriteDesktopEntry(DesktopShortcutPath(DesktopShortcut), entry(title, Starter), Error))
        return false;
    for (const QString& shortcut : MenuShortcuts) {
        const QString name = QFileInfo(shortcut).completeBaseName();
        // The order of MenuShortcuts matters: its last entry is the one that starts the
        // uninstaller.
        const QString program = shortcut == MenuShortcuts.last() ? Uninstaller : Starter;
        if (!WriteDesktopEntry(MenuShortcutPath(MenuFolder, shortcut), entry(name, program), Error))
            return false;
    }
    return true;
}

bool RemoveUserFilesWithoutInstall()
{
    const QString store = UserSettingsPath();
    QFile file(store);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return false;
        TUserSettingsData data;
        QString error;
        if (!ParseUserSettings(file.readAll(), data, error) || !data.isEmpty())
            return true; // another install is recorded, or the store is no one's to judge
        file.close();
        if (!QFile::remove(store))
            return false;
    }
    // Also reached when the store does not exist, so a key left alone is still deleted.
    const QString key = TUserDataProtector::DefaultKeyFile();
    const bool removed = !QFileInfo::exists(key) || QFile::remove(key);
    // The folders go only when empty: rmdir refuses any other.
    for (const QString& path : {store, key}) {
        const QString folder = QFileInfo(path).absolutePath();
        // When store and key share a folder, the second rmdir finds it gone; the result is
        // ignored.
        QDir().rmdir(folder);
    }
    return removed;
}
