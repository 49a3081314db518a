#pragma once
// The match client's launch record: nine fields, each followed by a backquote (server address,
// port, match id, user name, password, score, user id, role id, school id). The main client
// gives it as the first argument at start, and later through the marker file
// "system/opengame.txt", which the level challenge polls as well; the password field is empty
// in both and the password comes on a private channel.

#include <QString>
#include <cstdint>
#include <sys/types.h>

namespace match::mainf {

struct TMatchLaunchRecord {
    QString ServerIp;
    int32_t ServerPort = 0;
    int32_t MatchId = 0;
    QString UserName;
    QString Password;
    int32_t Score = 0;
    int32_t UserId = 0;
    int32_t RoleId = 0;
    int32_t SchoolId = 0;
};

// Cuts the nine fields one after the other at the backquote (the rest trimmed before each cut,
// a missing field empty, text after the ninth ignored) and converts the numeric ones as
// decimal integers. False when one does not convert; Record then holds the fields cut so far.
bool ReadMatchLaunchRecord(const QString& Text, TMatchLaunchRecord& Record);

// Whether a marker record is the match client's: its first line, trimmed, ends with a
// backquote and holds exactly nine fields. The level challenge's records have four.
bool IsMatchMarkerRecord(const QString& Text);

// The largest marker file read; a larger one is no record of the main client's.
inline constexpr int64_t MaxMatchMarkerSize = 4096;

// What one look at the marker file came to.
enum class TMatchMarkerRead : uint8_t {
    None,    // no file, or the same file as the last look left in place
    Taken,   // a record of this program: deleted, Text holds its first line
    Left,    // a record of the other program, left in place; not read again until it changes
    Refused, // not a regular file of this user closed to others, or too large: deleted unread
};

// Looks at the marker file once. The file is read only when it is a regular file (no link),
// owned by this user, not writable by group or others and at most MaxMatchMarkerSize bytes;
// anything else is deleted unread, Problem saying why. A file left for the other program is
// remembered by its modification time and size, so the poll does not read it again.
class TMatchMarkerReader {
public:
    explicit TMatchMarkerReader(QString Path) : FPath(std::move(Path)) {}
    TMatchMarkerRead Read(QString& Text, QString& Problem);
    const QString& Path() const { return FPath; }

private:
    QString FPath;
    bool FLeft = false; // a file was left in place; its stamp follows
    int64_t FLeftTime = 0, FLeftSize = 0;
    ino_t FLeftNode = 0;
};

// The first line of a marker text, trimmed (the text decoded as its byte-order mark says, else
// in the legacy code page).
QString MarkerFirstLine(const QByteArray& Bytes);

} // namespace match::mainf
