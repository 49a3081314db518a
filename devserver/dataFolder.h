#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <stdexcept>

// The seed of the server's state: small text files in one data folder, checked whole at
// start. A bad file stops the server with the file, the line and the fault.
namespace devserver {

// A fault in a data file, with where it is.
class EDataError : public std::runtime_error {
public:
    EDataError(const QString& File, int Line, const QString& Fault);
    QString File;
    int Line;
    QString Fault;
    // "file:line: fault"
    QString Text() const;
};

enum class TAccountKind { Active, Idle, Robot };

// One account of accounts.json.
struct TAccount {
    // Login and shown name.
    QString Name; // account name: ASCII, no blanks
    QString Password;
    int32_t Id = 0;
    QString ShownName; // no blanks: the user rows are cut at blanks
    QString Place;
    // Standing.
    int Role = 0;
    int School = 0;
    int Rating = 0;
    int Wins = 0;
    int Losses = 0;
    int Courage = 0;
    int Picture = 0;
    bool CanDare = true;
    bool CanPlay = true;
    // The mirror last used, as its server number (1 to 5; 0: none yet).
    int ServerNumber = 0;
    QStringList Friends;
    QStringList Blocked;
    // The hall's extras.
    uint32_t Gold = 0;
    int Sex = 0;
    QList<int> Classes;
    QString Announcement; // the hall's announcement text (sent Base64)
    // Web notices after login: the match notice ("bm …", "gonggao …", "match …") and the
    // sign-in notice ("qd …"); empty when none.
    QString MatchNotice;
    QString SignInNotice;
    // A parent's (role 6) child, by account name; empty for everyone else.
    QString Child;
    // A teacher's (roles 1 to 3) students: pupils (role 0) of the same school, by name.
    QStringList Students;
    // The chat tool's details of a member.
    QString Birthday;      // "yyyy-mm-dd", empty when none
    QString LastLogin;     // empty when none (the page answers "wu")
    QStringList SevenDays; // "label wins losses" lines, at most seven
    bool Admin = false;    // administers the school (default: roles 2 and 3)
    TAccountKind Kind = TAccountKind::Active;
};

// One listed game of games.json, between seeded users.
struct TGame {
    int Id = 0;
    QString White; // account names
    QString Black;
    int Type = 0; // match type: 0 normal, 4 capture practice, 5 the 13-line game …
    int Handicap = 0;
    QString Komi;
    int Status = 0;
    int FreeTime = 0;
    int WhiteClock = 0;
    int BlackClock = 0;
    QString Moves; // move texts so far, each followed by ";"
};

struct TSchool {
    int Id = 0;
    QString Name;
    QString Third;
};

// One line of updates/manifest.txt.
struct TManifestEntry {
    QString Name;
    int Version = 0;
    QString Third;
    QString Destination; // with its brackets
    QString Remote;      // a folder (zipped at start) or a file under updates/
    int SourceLine = 0;  // its line in the manifest, for faults
    // The line as the update service lists it: name version third [dest] remote.
    QString Line() const;
};

// What the download server serves for one remote name.
struct TPackage {
    QString Remote;
    QByteArray Bytes; // a folder zipped at start
    QString File;     // or a file read when asked for
    QString Program;  // or a program file, zipped alone when first asked for
};

struct TDataFolder {
    QString Dir;
    QList<TAccount> Accounts;
    QList<TGame> Games;
    int SchoolVersion = 0;
    QList<TSchool> Schools;
    QString Notice;
    // Seeded player counts by server number (index 1 to 5).
    std::array<int, 6> PlayerCounts{};
    QList<TManifestEntry> Manifest;
    QHash<QString, TPackage> Packages;
};

// Readers of each file (File names the file in faults). Each raises EDataError.
QList<TAccount> ParseAccounts(const QByteArray& Bytes, const QString& File);
QList<TGame> ParseGames(const QByteArray& Bytes, const QString& File,
                        const QList<TAccount>& Accounts);
void ParseSchools(const QByteArray& Bytes, const QString& File, int& Version,
                  QList<TSchool>& Schools);
std::array<int, 6> ParsePlayerCounts(const QByteArray& Bytes, const QString& File);
QList<TManifestEntry> ParseManifest(const QByteArray& Bytes, const QString& File);
// The notice (UTF-8 in the folder, served in GBK, so every character must have a GBK form).
QString ParseNotice(const QByteArray& Bytes, const QString& File);

// Whether Text has a GBK form that reads back as Text (what is served to the programs must).
bool HasGbkForm(const QString& Text);

// The text of a data file: UTF-8, a byte-order mark dropped; anything else raises EDataError.
QString Utf8FileText(const QByteArray& Bytes, const QString& File);

// Loads and checks the whole folder, zipping each listed folder of updates/.
TDataFolder LoadDataFolder(const QString& Dir);

// The folder's files, each at its relative path, zipped in memory (names sorted, fixed times,
// so the same folder gives the same bytes; each file's permission bits kept, so an unpacked
// program can start). Raises EDataError for an unreadable file.
QByteArray ZipFolder(const QString& Folder);
// One file zipped alone as the member Name, likewise.
QByteArray ZipFile(const QString& File, const QString& Name);

// The programs whose packages "--program-packages" serves, and the version they are listed at.
inline const QStringList ProgramPackageNames = {"Velcaro", "Ostelin", "Marvesk",
                                                "Pindrel", "Sabrune", "history"};
constexpr int ProgramPackageVersion = 1;
// Lists a package "<Name>.zip" (version ProgramPackageVersion, destination "[]", remote name
// Name) for every program of ProgramPackageNames found in Dir as a file Dir/<Name>.exe or
// Dir/<Name> (an install), or as Dir/<Name>/<Name> (a build's folder of programs); the package
// holds it as "<Name>.exe", the program's file in an install. A package the manifest lists
// already is left as the manifest has it. Raises EDataError when Dir is not a folder.
void AddProgramPackages(TDataFolder& Data, const QString& Dir);

// The line of each value of a JSON text, by its path ("/accounts/3/shownName"). The text
// must already have been read as JSON; anything else gives what could be found.
QHash<QString, int> JsonValueLines(const QByteArray& Bytes);

} // namespace devserver
