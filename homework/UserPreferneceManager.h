#pragma once
// The preference store: a few "key:value" lines in the legacy code page, read once and
// rewritten whole on every change.

#include <QHash>
#include <QString>
#include <QStringList>

namespace homework {

class TUserPreference {
public:
    // The program's store. Path (every call replaces it) is the file that later writes go to;
    // the first call, or the first after ReleaseInstance, reads it. The store belongs to the
    // class.
    static TUserPreference& GetInstance(const QString& AReadPath);
    static void ReleaseInstance();

    // The value stored under AKey, or ADefault when there is none.
    QString GetString(const QString& AKey, const QString& ADefault) const;
    // Stores AValue under AKey (an existing key keeps its place, a new one goes last) and
    // rewrites the file; false when the file could not be written, which then keeps its old
    // content.
    bool putString(const QString& AKey, const QString& AValue);

    // The keys in file order.
    const QStringList& Keys() const { return FIndexManager; }

    // Reads the lines of Text into Keys (file order) and Values: a line is cut at its first
    // ":" into the trimmed key and the trimmed value; a line without ":" is a key with an
    // empty value; blank lines are passed over. A key seen twice keeps its first place and
    // takes the later value.
    static void ReadEntries(const QString& Text, QStringList& Keys,
                            QHash<QString, QString>& Values);
    // The file's text for Keys and Values: "key:value" and CR LF per key.
    static QString EntriesText(const QStringList& Keys, const QHash<QString, QString>& Values);

private:
    explicit TUserPreference(const QString& Path);
    // Writes every entry to the file through a temporary file beside it.
    bool SavePreferenceFile() const;

    QStringList FIndexManager;              // the keys in file order
    QHash<QString, QString> FPreferenceMap; // the value of each key
};

} // namespace homework
