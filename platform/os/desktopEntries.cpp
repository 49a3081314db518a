/*
 * Builds, writes and removes desktop entry files, on the desktop or in a folder of the
 * applications menu. The path functions turn a shortcut name into a full path, which the caller
 * passes on to WriteDesktopEntry or RemoveShortcut. Writing goes through DesktopEntryText, which
 * quotes the command words first and then escapes the values. Nothing is kept between calls; the
 * state is in the file system.
 */
#include "platform/os/desktopEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
// Fallback is appended straight to the home path, so it must begin with a slash. It is used when
// Qt reports no writable location.
QString folderOf(QStandardPaths::StandardLocation Location, const QString& Fallback)
{
    const QString folder = QStandardPaths::writableLocation(Location);
    return QDir::cleanPath(folder.isEmpty() ? QDir::homePath() + Fallback : folder);
}

// The escapes of a value of type string: backslash, line feed, tab, carriage return.
QString stringValue(const QString& Text)
{
    QString out;
    // Each input character is visited once, so added backslashes are not escaped again. A raw line
    // feed would end the value and start a new line of the entry.
    for (QChar c : Text) {
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

// One word of the Exec line: in double quotes, with ", `, $ and \ escaped by a backslash and
// "%" doubled so that no field code is read into it.
QString execWord(const QString& Word)
{
    QString out = QStringLiteral("\"");
    // For example, a$b becomes "a\$b" and 50% becomes "50%%", quotes included.
    for (QChar c : Word) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        if (c == u'%')
            out += u'%';
        out += c;
    }
    return out + u'"';
}
} // namespace

QString DesktopFolder()
{
    return folderOf(QStandardPaths::DesktopLocation, QStringLiteral("/Desktop"));
}

QString ApplicationsFolder()
{
    return folderOf(QStandardPaths::ApplicationsLocation,
                    QStringLiteral("/.local/share/applications"));
}

QString ShortcutFileName(const QString& Name)
{
    QString base = Name;
    // "Game.LNK" and "Game" both give "Game.desktop"; any other ending is kept.
    if (base.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QStringLiteral(".desktop");
}

QString DesktopShortcutPath(const QString& Name)
{
    return DesktopFolder() + u'/' + ShortcutFileName(Name);
}

QString MenuFolderPath(const QString& MenuFolder)
{
    return ApplicationsFolder() + u'/' + MenuFolder;
}

QString MenuShortcutPath(const QString& MenuFolder, const QString& Name)
{
    return MenuFolderPath(MenuFolder) + u'/' + ShortcutFileName(Name);
}

QString DesktopEntryText(const TDesktopEntry& Entry)
{
    QString exec = execWord(Entry.Executable);
    for (const QString& a : Entry.Arguments)
        exec += u' ' + execWord(a);
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    text += QStringLiteral("Name=") + stringValue(Entry.Name) + u'\n';
    if (!Entry.Comment.isEmpty())
        text += QStringLiteral("Comment=") + stringValue(Entry.Comment) + u'\n';
    // The quoted words are escaped a second time because Exec is itself a string value: the
    // argument a$b, quoted as "a\$b", is written as "a\\$b".
    text += QStringLiteral("Exec=") + stringValue(exec) + u'\n';
    if (!Entry.WorkingFolder.isEmpty())
        text += QStringLiteral("Path=") + stringValue(Entry.WorkingFolder) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    return text;
}

bool WriteDesktopEntry(const QString& Path, const TDesktopEntry& Entry, QString* Error)
{
    QDir().mkpath(QFileInfo(Path).path());
    QSaveFile file(Path);
    // The steps stop at the first failure. QSaveFile replaces the target only on commit, so a
    // failed write leaves an earlier entry as it was.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(DesktopEntryText(Entry).toUtf8()) >= 0 && file.commit();
    if (!written) {
        if (Error)
            *Error = QStringLiteral("cannot write %1: %2").arg(Path, file.errorString());
        return false;
    }
    QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::ReadOther);
    return true;
}

bool RemoveShortcut(const QString& Path)
{
    const QFileInfo info(Path);
    // exists() follows links and is false for a dangling one, so isSymLink() is asked too and such
    // a link still gets removed. A path that is already gone counts as success.
    if (!info.exists() && !info.isSymLink())
        return true;
    // A real folder is refused, while a link to a folder passes and only the link is removed.
    if (info.isDir() && !info.isSymLink())
        return false;
    return QFile::remove(Path);
}

bool RemoveMenuFolderIfEmpty(const QString& MenuFolder)
{
    const QString path = MenuFolderPath(MenuFolder);
    const QFileInfo info(path);
    // A missing folder counts as removed, so the call can be repeated; a folder that still holds
    // entries answers false.
    if (!info.exists())
        return true;
    if (!info.isDir() || info.isSymLink())
        return false;
    // rmdir removes only an empty folder.
    return QDir().rmdir(path);
}
