#pragma once

// The hall's class list: today's live classes (the classroom server's rooms), the past classes
// that may be downloaded (pastclasses.json) with their recorded class files made at start, and
// the download page that serves those files.
//
// Hall kinds ([i16 N][u8 kind][data]): 2 (no data) asks for today's classes, answered by kind
// 4 in parts ([i16 part from 1][i16 parts][records], at most 8 KB a frame); 10 (u32 RIDs) by
// kind 13 (RID, seconds until the start) pairs; 11 [01] by kind 14 (RID, u8 download type)
// pairs, for the past classes of the account's school and the public ones; 12 (RID) by kind
// 15, one downloadable record; 13 (RID) by kind 16 [RID][u8 answer][i16 n]["name`address"]; 14
// (RID) by kind 17 [RID][u32 answer][u32 detail]; 17 (RID) is the account's report of a
// finished download. A body that does not fit its kind raises EWireError. Sessions that asked
// for today's classes get the pushes: 18 (a new live record) and 19 (RID) from the control
// page "/_dev/classlist?do=new|delete&room=ID", and 20 (RID, u8 status) when a room's class
// begins, pauses, resumes or ends, or "do=status&room=ID&status=S" sets it (4: cancelled).
//
// The live records carry the room's password: the client asks for it before it sends kind 14,
// and the hall's entry carries none; the hall itself checks the level and the capacity on
// kind 14.
//
// The download page (main web host, DownloadPath): "?fname=NAME&fstart=N" answers the bytes
// of the named class file from N to its end. Web switches: "cutoff=BYTES" ends the transfer
// after that many bytes of the body, "slow=MS" pauses between chunks of 64 KB.
#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>

#include "devserver/classroom/classData.h"

namespace devserver {
class TServerContext;
class TSession;
class TWebPages;
struct TAccount;
struct TPageReply;
struct TPageRequest;
} // namespace devserver

namespace devserver::classroom {

class TClassRecords;
class TClassRoom;

// The path of the download page on the main web host.
inline constexpr char DownloadPath[] = "/classdown/get.php";

// The hall's kinds of the class list.
enum : uint8_t {
    TodayKind = 2,          // client: today's classes
    TodayPartKind = 4,      // server: a part of today's list
    SecondsAskKind = 10,    // client: RIDs whose start it wants
    PastAskKind = 11,       // client: the downloadable ids
    PastRecordAskKind = 12, // client: one downloadable record
    DownloadAskKind = 13,   // client: a download address; server: the seconds until starts
    EnterAskKind = 14,      // client: entering a class; server: the downloadable ids
    PastRecordKind = 15,
    DownloadAnswerKind = 16,
    EnterAnswerKind = 17, // server: the entry answer; client: a finished download
    NewRoomKind = 18,
    DeletedRoomKind = 19,
    RoomStatusKind = 20,
};

// The status of a listed room: its class's, or the one the control page set.
enum TRoomStatus : uint8_t {
    RoomWaiting = 0,
    RoomRunning = 1,
    RoomPaused = 2,
    RoomEnded = 3,
    RoomCancelled = 4,
};

// One recorded class file, as the download page serves it.
struct TClassFile {
    uint32_t Past = 0; // the past class's id
    QString Name;
    QByteArray Bytes;
};

// The file name a past class is served under.
QString ClassFileName(uint32_t Id);
// How long a class of Script runs: its last action or the end of its voice, at least 1 s.
int64_t ScriptLength(const QList<TClassAction>& Script);
// The recorded class file of Past, replaying Script in a room of Config.
QByteArray MakePastClassFile(const TPastClass& Past, TRoomConfig Config,
                             const QList<TClassAction>& Script, TClassRecords& Records);

// The downloadable record of a past class (kind 15), its file FileSize bytes long.
QByteArray PastClassRecord(const TPastClass& Past, uint32_t FileSize);

class TClassList {
public:
    explicit TClassList(TServerContext& Context);
    ~TClassList();
    TClassList(const TClassList&) = delete;
    TClassList& operator=(const TClassList&) = delete;

    // Makes the past classes' files on a thread of its own; it stops early once Cancel is set.
    using TFileMaker = std::function<QList<TClassFile>(const std::atomic<bool>& Cancel)>;

    // The rooms of today's list (not owned; all listed), and the past classes with their files
    // already made. The rooms' start times count from the server clock's 0, now.
    void Load(const QList<TClassRoom*>& Rooms, const QList<TPastClass>& Past,
              QList<TClassFile> Made);
    // The same, the files being made by Make meanwhile: what needs them waits until they are.
    void Load(const QList<TClassRoom*>& Rooms, const QList<TPastClass>& Past, TFileMaker Make);

    // The answers to one request of Account's hall session Listener; false for a kind the
    // list does not answer. Raises EWireError for a body that does not fit its kind.
    bool Answer(const TAccount& Account, uint64_t Listener, int Kind, const QByteArray& Body,
                QList<QByteArray>& Replies);
    // A frame of a logged-in hall session, answered on it; false for another kind.
    bool Frame(TSession& Session, int Kind, const QByteArray& Body);

    // Today's list as Account reads it, in kind-4 frames.
    QList<QByteArray> TodayFrames(const TAccount& Account) const;
    // Told when a room's class begins, pauses, resumes, ends or starts again.
    void RoomChanged(uint32_t Id);
    // The status the list shows for a room.
    uint8_t Status(uint32_t Id) const;
    // The control page's actions; false with the fault.
    bool NewRoom(uint32_t Id, QString& Fault);
    bool DeleteRoom(uint32_t Id, QString& Fault);
    bool SetStatus(uint32_t Id, int Status, QString& Fault);

    // The files, once made (waits for them while they are being made).
    const QList<TClassFile>& Files() const;
    bool FilesMade() const;
    // The download page's answer.
    TPageReply Download(const TPageRequest& Request) const;
    void AddPages(TWebPages& Pages);
    // The list, the requests each account made and the downloads it reported.
    QJsonObject StateJson() const;

private:
    struct TListed;
    TListed* Find(uint32_t Id);
    const TListed* Find(uint32_t Id) const;
    const TPastClass* FindPast(uint32_t Id) const;
    const TClassFile* FindFile(uint32_t Past) const;
    // The live record of Room for an account of the level band Band; Server is the classroom
    // server's address and port as the record holds them.
    QByteArray LiveRecord(const TListed& Room, int Band, const QByteArray& Server) const;
    QByteArray ServerField() const;
    static int Band(const TAccount& Account);
    uint8_t ClassStatus(const TListed& Room) const;
    uint8_t StatusOf(const TListed& Room) const;
    int64_t SecondsToStart(const TListed& Room) const;
    uint32_t EnterAnswer(const TAccount& Account, uint32_t Id, uint32_t& Detail) const;
    // Sends Make(account) to every hall session that asked for today's classes.
    void Push(const std::function<QByteArray(const TAccount&)>& Make);
    void Keep(const QString& User, int Kind, const QByteArray& Body);
    // Cancels the files being made and waits for the thread.
    void StopMaking();

    TServerContext& FContext;
    QList<TListed> FRooms;
    QList<TPastClass> FPast;
    mutable QList<TClassFile> FFiles;
    mutable std::future<QList<TClassFile>> FMaking; // the files while they are being made
    std::shared_ptr<std::atomic<bool>> FCancel;
    QDateTime FStartWall;      // the wall time of server time 0
    QSet<uint64_t> FListeners; // hall sessions that asked for today's classes
    QMap<QString, QList<QJsonObject>> FRequests;
    QMap<QString, QList<uint32_t>> FDownloads;
};

} // namespace devserver::classroom
