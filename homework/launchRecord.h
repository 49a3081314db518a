#pragma once
// The launch record of the homework program: account, school and role separated by "`" (a
// trailing "`" may follow), on the command line or as the whole content of the marker file
// "system/openzuoye.txt" that a second start leaves for the running program.

#include <QString>
#include <cstdint>

namespace homework {

struct TLaunchRecord {
    QString UserName;
    QString SchoolId;
    QString RoleId;
};

// Cuts the three fields: blanks and line breaks around each are dropped, a missing one is
// empty.
TLaunchRecord ParseLaunchRecord(const QString& Text);

// The marker file of ProgramFolder (ending in "/").
QString MarkerFilePath(const QString& ProgramFolder);

// What reading the marker file came to.
enum class TMarkerRead : uint8_t {
    None,     // no file
    Read,     // read and deleted; Text holds its content
    Kept,     // not readable now (rights, not a regular file): left for the next poll
    TooLarge, // over MaxMarkerSize: deleted unread, so that it cannot block the poll
};
constexpr int64_t MaxMarkerSize = 4096;

// Reads the marker file Path as text (a byte-order mark decides, else the legacy code page)
// and deletes it after a read. Problem says why a file was not read.
TMarkerRead ReadMarkerFile(const QString& Path, QString& Text, QString& Problem);

// Writes Record whole, in the legacy code page, to the marker file of ProgramFolder through a
// temporary file renamed into place; false when it could not.
bool WriteMarkerFile(const QString& ProgramFolder, const QString& Record);

} // namespace homework
