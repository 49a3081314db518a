#pragma once
// The child programs the main client starts from its program folder, their launch records and
// marker files, and the repair download of a missing one. The form's side (the launchers, the
// repair road and its panel) is implemented in childPrograms.cpp; these are its pure parts.
//
// A launch record is fields joined by backquotes in an order fixed per child. Its password
// field stays in its place but is always empty: the password reaches the child only through
// the channel private to the two processes (its standard input when it is started, the secret
// socket of platform/os/secretPipe.h when it runs already).

#include <QString>
#include <QStringList>
#include <cstdint>

// One child program of the install.
struct TChildProgram {
    const char16_t* Name;     // its executable's stored name without ".exe" ("Marvesk")
    const char16_t* Package;  // the package a repair fetches ("Marvesk.zip")
    const char16_t* Question; // asked when its executable is missing; none for history
    bool Secret;              // it takes the password on the private channel
    bool InProgramFolder;     // it starts in the program folder, else in the client's own
};

// The table of children, and one of them by name (letter case ignored); none for others.
const TChildProgram* ChildProgram(const QString& Name);
extern const TChildProgram ChildVelcaro, ChildOstelin, ChildMarvesk, ChildPindrel, ChildSabrune,
    ChildHistory;

// The records, password fields empty.
// Velcaro: user name, school id, role id, each followed by a backquote.
QString VelcaroRecord(const QString& UserName, int32_t SchoolId, int32_t RoleId);
// Ostelin: user name, school name, shown name, the password field; no trailing backquote.
QString OstelinRecord(const QString& UserName, const QString& SchoolName, const QString& ShownName);
// Marvesk: the match centre's fields ("address`port`match id`", passed as they came), then
// the user name, the password field, score, user id, role id and school id, each followed by
// a backquote.
QString MarveskRecord(const QString& EnterFields, const QString& UserName, int32_t Score,
                      int32_t UserId, int32_t RoleId, int32_t SchoolId);
// Sabrune: user name, shown name, the password field and the classroom's room part (server
// address, port, room id, room name, teacher's name and shown name); no trailing backquote.
QString SabruneRecord(const QString& UserName, const QString& AliasName, const QString& RoomPart);

// The marker files under the program folder.
inline constexpr char16_t HomeworkMarkerFile[] = u"system/openzuoye.txt"; // Velcaro
inline constexpr char16_t GameMarkerFile[] = u"system/opengame.txt";      // Marvesk, Pindrel
// Writes Record as the file's one line, in the legacy code page, through a temporary file of
// mode 0600 renamed into place, so a polling child never reads half a record. False when it
// cannot be written.
bool WriteMarkerFile(const QString& FileName, const QString& Record);

// A package's base name: the text before its first full stop, in capitals ("SABRUNE").
QString PackageBaseName(const QString& Name);
// The first line of UpgradeList (blank lines skipped) whose first field has the base name of
// PackageName, letter case ignored; empty when none has.
QString RepairPackageLine(const QStringList& UpgradeList, const QString& PackageName);
