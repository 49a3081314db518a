#pragma once
// The per-user settings store that stands in for the user's part of the system registry: one
// text file in the user's configuration folder, one section per key ("[SOFTWARE\tarno]"),
// one "name=value" line per value. Keys and value names compare without regard to letter
// case, and the backslashes around a key do not count ("SOFTWARE\tarno\" is "software\TARNO").
// A missing file, key or value reads as the empty text.
//
// The file is outside input: a file that cannot be read as this format reads as empty, and
// writes refuse to replace it, so nothing it holds is lost.

#include <QByteArray>
#include <QList>
#include <QString>

// One value of a key.
struct TUserValue {
    QString Name;
    QString Value;
};

// One key with its values, in file order.
struct TUserKey {
    QString Key; // as first written, without surrounding backslashes
    QList<TUserValue> Values;
};

// The whole store.
using TUserSettingsData = QList<TUserKey>;

// Reads the file's bytes. On failure answers false with the line and the reason in Error and
// leaves Data empty. Blank lines and lines starting with ";" or "#" are skipped; a key named
// twice is one key, a value named twice keeps the last.
bool ParseUserSettings(const QByteArray& Bytes, TUserSettingsData& Data, QString& Error);
// The file's bytes for Data (UTF-8, LF line ends); values escape "\" as "\\", LF as "\n" and
// CR as "\r".
QByteArray SerializeUserSettings(const TUserSettingsData& Data);

// The store's file: "radiz/usersettings.ini" under the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config).
QString UserSettingsPath();

// A value of a key, or the empty text.
QString ReadUserValue(const QString& Key, const QString& Name);
// Whether the key exists.
bool UserKeyExists(const QString& Key);
// Sets a value, creating the key and the file. A key or name that the format cannot hold
// (empty, a line break, "]" in a key, "=" in a name, a name starting with "[", ";" or "#") is
// refused. False with the reason in Error when nothing was written.
bool WriteUserValue(const QString& Key, const QString& Name, const QString& Value,
                    QString* Error = nullptr);
// Deletes a key with its values and its subkeys ("SOFTWARE\tarno" also takes
// "SOFTWARE\tarno\x"). True when the key is gone afterwards, also when it never existed.
bool DeleteUserKey(const QString& Key, QString* Error = nullptr);
// Deletes one value. True when it is gone afterwards.
bool DeleteUserValue(const QString& Key, const QString& Name, QString* Error = nullptr);
