#pragma once
// Shortcuts of the install: desktop entry files (".desktop") on the user's desktop and in the
// user's applications menu folder. A shortcut keeps the name the install gives it, with
// ".desktop" in place of ".lnk": "Qelvar.lnk" on the desktop is Desktop/Qelvar.desktop, the
// menu folder "Qelvar" is a folder of the applications folder.

#include <QString>
#include <QStringList>

// What a shortcut starts.
struct TDesktopEntry {
    QString Name;          // the text shown
    QString Executable;    // the program file
    QStringList Arguments; // passed as they are
    QString WorkingFolder; // empty: none given
    QString Comment;       // empty: none
};

// The user's desktop folder and applications menu folder, from QStandardPaths.
QString DesktopFolder();
QString ApplicationsFolder();

// "Qelvar.lnk" becomes "Qelvar.desktop"; a name without ".lnk" gains ".desktop".
QString ShortcutFileName(const QString& Name);
// The desktop shortcut of that name.
QString DesktopShortcutPath(const QString& Name);
// A menu folder of the applications folder, and a shortcut inside it ("Qelvar", "挂盘讲解.lnk").
QString MenuFolderPath(const QString& MenuFolder);
QString MenuShortcutPath(const QString& MenuFolder, const QString& Name);

// The file's text: a desktop entry of type Application whose Exec line quotes the program and
// each argument as the desktop entry rules require.
QString DesktopEntryText(const TDesktopEntry& Entry);
// Writes the entry (creating its folder) and marks it executable, as desktops require of a
// launcher they trust. False with the reason in Error when it could not be written.
bool WriteDesktopEntry(const QString& Path, const TDesktopEntry& Entry, QString* Error = nullptr);

// Deletes a shortcut file (never a folder; a link is deleted as a link). True when the file
// is gone afterwards, also when there was none.
bool RemoveShortcut(const QString& Path);
// Removes a menu folder when it is empty. True when it is gone afterwards.
bool RemoveMenuFolderIfEmpty(const QString& MenuFolder);
