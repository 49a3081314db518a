#pragma once

// The classroom server's files in the data folder: the rooms (classrooms.json), the past
// classes that may be downloaded (pastclasses.json) and the class scripts
// (classes/<name>.txt), one action a line: "<ms> <action> <arguments>", the time on the class
// clock. A bad file or line raises EDataError with the file, the line and the fault.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>

namespace devserver::classroom {

// One room of classrooms.json.
struct TRoomConfig {
    uint32_t Id = 0;
    QString Name;
    QString Teacher;     // the teacher's login
    QString TeacherName; // the teacher's shown name
    int MinRating = 0;
    int Capacity = 0;
    int Form = 0;         // the voice form: 41, 42, 43 or 44
    QString Script;       // a file of the data folder
    int64_t StartAt = -1; // ms after the server's start; -1: when the first student enters
    int Line = 0;         // where the room stands in its file
    // What the hall's class list shows of the room.
    int ClassType = 0;   // 0, 1 or 2
    QString LevelLow;    // the lowest level admitted ("25级" … "九段")
    QString LevelHigh;   // the highest
    uint32_t School = 0; // the school's id; 0: a public class
    QString Note;
    QString Password; // empty: none
};

// Reads classrooms.json: {"rooms": [{"id", "name", "teacher", "teacherName", "minRating",
// "capacity", "voice", "script", "start": "first" or "at=S", and optionally "classType",
// "levelLow", "levelHigh", "school", "note", "password"}, ...]}. Without them the levels run
// from the rank of minRating to the highest.
QList<TRoomConfig> ParseClassrooms(const QByteArray& Bytes, const QString& File);

// The band of a level text, counted as ratings are (200 points a band): "25级" is 0, "1级"
// 24, "1段" 25 to "9段" 33, "初段" 34 to "九段" 42; -1 for a text that names no level.
int LevelBand(const QString& Level);
// Whether Rating lies in the levels Low to High.
bool RatingInLevels(int Rating, const QString& Low, const QString& High);

// One past class of pastclasses.json, which the hall offers for download.
struct TPastClass {
    uint32_t Id = 0;
    QString Name;
    QString Teacher;     // login
    QString TeacherName; // shown name
    uint32_t School = 0; // 0: public
    int ClassType = 0;
    QString LevelLow;
    QString LevelHigh;
    QDateTime Start;
    QString Note;
    uint32_t Room = 0;    // the room whose script the recording replays
    int32_t Version = 0;  // of its class file: 10001, 10002 or 10004
    int Voice = 0;        // version 10001: the voice form, 41 to 44
    int DownloadType = 0; // 1 downloadable; 0 and 2 not
    int Line = 0;
};

// Reads pastclasses.json: {"classes": [{"id", "name", "teacher", "teacherName", "start":
// "yyyy-MM-dd HH:mm:ss", "room", "version", "downloadType", and "voice" (version 10001 only),
// "school", "classType", "levelLow", "levelHigh", "note"}, ...]}; each room must be one of
// Rooms.
QList<TPastClass> ParsePastClasses(const QByteArray& Bytes, const QString& File,
                                   const QList<TRoomConfig>& Rooms);

enum class TActionKind : uint8_t {
    Teacher,    // teacher 1|0
    Voice,      // voice S [HZ]
    Board,      // board FILE N
    Note,       // note A B
    Homework,   // homework FILE
    Actions,    // actions USER LIST
    Score,      // score USER N
    WorkStatus, // workstatus 0|1
    Pause,      // pause 1|0
    Choice,     // choice 1|0
    Result,     // result L
    Play,       // play USER FILE MODE
    Colour,     // colour USER MODE
    Move,       // move KIND [XY]
    EndPlay,    // endplay
    Praise,     // praise K
    WriteCount, // writecount 0|1
    Chat,       // chat TEXT [admin]
    Rights,     // rights USER 0|1
    Mute,       // mute USER MIN
    ChatOff,    // chatoff 0|1
    End,        // end 0|1
    Status,     // status LINE
};

// The user of "actions" and "score" that stands for every student.
inline constexpr char EveryStudent[] = "*";

// One action of a script.
struct TClassAction {
    int64_t Ms = 0; // class time
    TActionKind Kind = TActionKind::Status;
    QString User;       // actions, score, play, colour, rights, mute
    QString File;       // board, homework, play: a record file of the classes folder
    QString Text;       // note "A`B", action list, chat text, status line, result or move letters
    int64_t Value = 0;  // the flag, seconds, move count, mode, kind or minutes
    int64_t Value2 = 0; // voice: the tone's Hz
    bool Admin = false; // chat: from the class administrator
    int Line = 0;       // the script line
};

// Reads one action ("ACTION ARGUMENTS", no time); false with a readable fault.
bool ParseAction(const QString& Text, TClassAction& Action, QString& Fault);
// Reads a whole script: blank lines and lines starting with "#" are skipped; the actions come
// back in time order (lines of the same time in file order).
QList<TClassAction> ParseScript(const QByteArray& Bytes, const QString& File);

} // namespace devserver::classroom
