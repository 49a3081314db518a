#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/streams.h"
#include "platform/rtl/stringList.h"

class tZipRecord;

// Who may enter a lesson room.
enum TClassRoomType : uint8_t { tcPublic, tcSchool, tcPrivate };

// A text field of a row this program keeps (the local list, the class cache), written so that
// every character reads back: the separator "`" becomes U+E000 "q", and U+E000 itself U+E000
// "e". A field without U+E000, as every field written before, reads as it stands.
QString KeptFieldText(const QString& Value);
QString KeptFieldValue(const QString& Text);

// One live-lesson room, read from one of its three backquote rows. Every field starts at zero,
// false or the empty text.
class TSingleRoom {
public:
    virtual ~TSingleRoom() = default;

    // The full room row of 9, 14, 20 or 22 fields; a field that does not convert raises
    // EConvertError and leaves the fields before it changed.
    void ReadFromString(const QString& inStr);
    // The 22-field row of a lesson kept locally; its texts as KeptFieldText writes them.
    void ReadFromString_Local(const QString& inStr);
    // The 17-field row of a lesson that can be downloaded, as ReadASString_Download writes it.
    void ReadFromString_Download(const QString& inStr);
    // RID, RName, TeacherAliasName, TeacherUserName.
    QString ReadASString() const;
    // The first 16 fields of the local row, the texts through KeptFieldText.
    QString ReadASString_Local() const;
    // The 17 fields of the download row.
    QString ReadASString_Download() const;
    // TimeDur as hours, minutes and seconds, each of at least two digits.
    QString GetTimeDurStr() const;

    int32_t RID = 0;                   // room number
    QString RName;                     // room name
    QString TeacherUserName;           // the teacher's login name
    QString TeacherAliasName;          // the teacher's shown name
    QDateTime StartT = ZeroDateTime(); // start of the lesson
    QString Level_Low;                 // lowest rank admitted
    QString Level_High;                // highest rank admitted
    int32_t CurrentNum = 0;            // users in the room now
    int32_t User_Max = 0;              // room capacity
    QString ServerIP;                  // address of the lesson server
    int32_t ServerPort = 0;            // its port; -1 when the row's field is no number
    TClassRoomType ClassType = tcPublic;
    int32_t Status = 0;
    QString SourceSavePath;
    int32_t SchoolID = 0;
    QString SchoolName; // looked up from SchoolID
    QString NoteStr;    // note
    bool Enterable = false;
    uint8_t TimeDurType = 0;
    int32_t TimeDur = 0; // a duration in seconds
    uint8_t ShowType = 0;
    QString theLocalPath; // where a downloaded lesson lies
    int32_t FileSize = 0; // size of the lesson's file
    int32_t DownloadType = 0;
    int32_t DownloadStatus = 0;
    float CurrentPercentage = 0; // download progress
    QString HttpAddress;
    QString ServerPath;
    int32_t SortValue = 0;
    QString EnterPassWord; // the entry password as the row gives it
    int32_t PublicSeatNum = 0;
    int32_t TicketNum = 0;
    int32_t LocalStudyCount = 0;

    // The runtime's zero date-time, 30 December 1899 at midnight.
    static QDateTime ZeroDateTime();
};

// One match class, read from the game server's binary message.
class TMatchClass {
public:
    virtual ~TMatchClass() = default;

    // Reads one match-class message from inData's position. A message cut short answers
    // false and leaves every field as it was.
    bool ReadFromStream(TMemoryStream& inData);

    int32_t MatchIndexNumber = 0;
    QDateTime StartTime;
    int32_t StartDur = 0;
    int32_t Handi = 0;
    int16_t MatchLunci = 0; // round
    uint8_t MatchTotalStatus = 0;
    QString MatchName;
    int32_t FreeTime = 0;
    int32_t koyoyoTime = 0;
    int32_t koyoyoCount = 0;
    int32_t MaxBrokenTime = 0;
    int32_t Gold = 0;
    int32_t HighScore = 0;
    int32_t LowScore = 0;
    uint8_t MatchType = 0;
    uint8_t GameType = 0;
    int32_t Rounds = 0;
    int32_t WinReward = 0;
    int32_t LoseReward = 0;
    int32_t SchoolID = 0;
    QString ServerIP;
    int32_t ServerPort = 0;
    int32_t TimeToStart = 0;
    uint8_t Status = 0; // 1 when the message's status byte is not zero
    QString theNote;    // not part of the message
    int32_t jieguoStatus = 0;
    bool hasChanged = false;
    int32_t TotalUserCount = 0;
    bool Recommand = false;
    int32_t CurrentUserNum = 0;
};

// The match classes the hall lists, each kept under its sort key text; the list owns them.
// The main client's hall side keeps one and the match centre shows it.
class TMatchClassKeyedList {
public:
    struct TEntry {
        QString Key;
        std::unique_ptr<TMatchClass> Match;
    };
    void Add(const QString& Key, std::unique_ptr<TMatchClass> Match);
    void Clear() { FEntries.clear(); }
    // Frees the first record with that id; answers whether there was one.
    bool Remove(int32_t Id);
    // Orders the entries by their keys as whole numbers, largest first (a key that is not a
    // number counts as 0); entries of equal keys keep their order.
    void SortByKeyDescending();
    bool IsMatchClassListed(int32_t Id) const { return FindMatchClass(Id) != nullptr; }
    TMatchClass* FindMatchClass(int32_t Id) const;
    int Count() const { return int(FEntries.size()); }
    const TEntry& operator[](int Index) const { return FEntries[size_t(Index)]; }

private:
    std::vector<TEntry> FEntries;
};

// Sets up the module: the lesson pictures of "vexa/imagesource_student.dat" and the school
// lines of "system/newschool.txt" under the program folder. Without the package it shows
// "资源文件损坏,请重新下载.." and sets up nothing.
void InitCommonResources();
// The lesson-picture package; none before InitCommonResources or when it found no package.
tZipRecord* ImagePackage();
// The lines of "system/newschool.txt" as InitCommonResources loaded them; none before.
const TStringList* SchoolLines();

// From the school line that begins with SchoolID and a blank: the school name for Kind 1,
// for other kinds the rest of the line after the name; "NULL" without such a line.
QString GetSchoolInfo(int32_t SchoolID, int32_t Kind);

// Appends the local time and "::" + Text to "./HallLog.txt" (in the working folder).
void WriteHallLog(const QString& Text);

// Saves List's non-empty lines as Base64 records (a 32-bit length, one byte a character);
// a list without lines deletes FileName instead.
void SaveEncodedList(const TStringList& List, const QString& FileName);
// Replaces List with the non-empty lines of FileName; a missing file leaves List as it is.
// A file that ends inside a record raises EReadError, keeping the lines read before.
void LoadEncodedList(TStringList& List, const QString& FileName);

// The text of the big-endian UTF-16 byte pairs among the first Len bytes of Data; a trailing
// odd byte is ignored.
QString UnicodeBytesToStr(const QByteArray& Data, int32_t Len);
