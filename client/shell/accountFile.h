#pragma once
// The stored accounts of the login page, "system/newaccount.txt": one account a line in the
// legacy code page, fields separated by single blanks: account name, shown name, password,
// kind ("1" Go, "2" the platform's second game; absent in files of earlier versions). Blank
// lines carry no account; the n-th entry is the n-th non-blank line. Passwords are kept
// sealed for the user (Base64 text); one written in the clear by an earlier version is still
// read, and is sealed the next time the file is written.
//
// A line that does not read back as a whole record is no entry: it is kept byte for byte and
// written back after the entries, so nothing of it is lost or sealed as a password. Such a
// line holds bytes the code page does not give back, a control character, fewer than three
// fields, or a password that has the sealed form but does not open with the user's key; the
// last line of a file cut short (no line break after it) must open to count.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class TUserDataProtector;

struct TAccountEntry {
    QString Account;   // the login name
    QString ShownName; // the name shown to others
    QString Password;  // in the clear, in memory only
    QString Kind;      // "1", "2", or empty in lines of earlier versions
    // The stored password field was clear text, not a sealed one.
    bool StoredInClear = false;

    // The combo box text: the shown name after "[围棋] " for kind "1", "[国跳] " for "2".
    QString ComboText() const;
};

class TAccountFile {
public:
    // Reads FileName; a missing file gives no entries and Exists false. Raises EFOpenError
    // when the file exists but cannot be read. Lines without a kind get the kind "1" and set
    // KindsAdded; lines that are no whole record go to KeptLines and are logged.
    void Load(const QString& FileName, TUserDataProtector& Protector);
    // Writes every entry, each password sealed; raises EProtectError when no password can be
    // sealed and EFOpenError when the file cannot be written; the file is then as it was.
    void Save(const QString& FileName, TUserDataProtector& Protector) const;

    // One line's entry: fields cut from the front at blanks, each trimmed.
    static TAccountEntry ParseLine(const QString& Line);

    // Adds Entry to the file FileName (made when missing), or replaces the entry of the same
    // account name, with the same writer as the login page. Answers an error text, empty when
    // the entry was written: names and kinds must be non-empty and hold no blank or control
    // character (they are blank-separated fields); the password must be non-empty.
    static QString AddEntry(const QString& FileName, const TAccountEntry& Entry,
                            TUserDataProtector& Protector);

    std::vector<TAccountEntry> Entries;
    // The lines that are no whole record, as they stood, each with its line break (none
    // after the last line of a file cut short, which stays the last line when written).
    std::vector<QByteArray> KeptLines;
    bool Exists = false;     // the file was there when loaded
    bool KindsAdded = false; // a line of an earlier version got its kind
};
