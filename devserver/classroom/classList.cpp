/*
 * Answers the hall link's questions about classes, tells listening sessions of changes, and serves
 * the class files over the web. Load takes the rooms and past classes and starts a worker that
 * makes the files; the first caller of Files waits for it and keeps the result. Frame finds the
 * session's account and passes the request to Answer, which fills the replies that Frame then
 * sends. A session gets pushes only after it has asked for today's list. The control page's calls
 * change what is listed or shown, not the rooms themselves, and use the same Push as a room's own
 * changes.
 */
#include "devserver/classroom/classList.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <algorithm>

#include "common/dayTime.h"
#include "common/myUtils.h"
#include "devserver/classroom/classFiles.h"
#include "devserver/classroom/classRoom.h"
#include "devserver/dataFolder.h"
#include "devserver/serverContext.h"
#include "devserver/session.h"
#include "devserver/webPages.h"
#include "devserver/wire.h"
#include "platform/rtl/encoding.h"

namespace devserver::classroom {

namespace {

// Requests kept for each account on the state page.
constexpr qsizetype KeptAccountRequests = 200;
// The chunk the download page's "slow" switch pauses after.
constexpr int64_t SlowChunkBytes = 64 * 1024;

// A date-time whole to the second, as the client shows it.
QDateTime wholeSeconds(const QDateTime& When)
{
    return When.addMSecs(-(When.toMSecsSinceEpoch() % 1000));
}

// A plain text of the records: its bytes in the legacy code page.
QByteArray plain(const QString& Text)
{
    return StringToAnsi(Text);
}

// Reads the one RID of a request. The length is checked for exactly 4 because U32 alone would let
// a longer body through.
uint32_t rid(const QByteArray& Body, int Kind)
{
    if (Body.size() != 4)
        throw EWireError(QStringLiteral("kind %1 takes a u32 RID, not %2 bytes")
                             .arg(Kind)
                             .arg(Body.size())
                             .toStdString());
    return TWireReader(Body).U32();
}

} // namespace

// One room as the list shows it. Room is borrowed from Load's caller and must outlive the entry.
// LiveRecord joins Head and Tail around the fields that change, so Load has to run again before an
// edited name or note shows.
struct TClassList::TListed {
    TClassRoom* Room = nullptr;
    bool Listed = true;
    int Override = -1; // the control page's status until the class changes (4: for good)
    // The status last worked out or set; RoomChanged pushes only on a difference from it.
    uint8_t Last = RoomWaiting;
    // What the live record holds of the room's own fields, written once: the fields from the
    // RID to the school, the start, and the note with the password; the level bands.
    QByteArray Head;
    double StartDays = 0;
    QByteArray Tail;
    int LowBand = 0;
    int HighBand = 0;
};

QString ClassFileName(uint32_t Id)
{
    return QStringLiteral("Source_%1.dat").arg(Id);
}

// The class time at which the last action is over, at least 1000. A voice action lasts Value
// seconds: one of 10 s at 5000 ms gives 15000.
int64_t ScriptLength(const QList<TClassAction>& Script)
{
    int64_t end = 1000;
    for (const TClassAction& a : Script) {
        end = std::max(end, a.Ms);
        if (a.Kind == TActionKind::Voice)
            end = std::max(end, a.Ms + a.Value * 1000);
    }
    return end;
}

QByteArray MakePastClassFile(const TPastClass& Past, TRoomConfig Config,
                             const QList<TClassAction>& Script, TClassRecords& Records)
{
    // The voice form the recording was made in: version 10001 keeps the room's voice frames,
    // 10004 the Speex packets; 10002 holds a tone of its own, so the cheapest form will do.
    if (Past.Version == WavClassFile)
        Config.Form = Past.Voice;
    else if (Past.Version == SpeexClassFile)
        Config.Form = 44;
    else
        Config.Form = 42;
    return RecordClass(Config, Script, Records, Past.Version, ScriptLength(Script));
}

QByteArray PastClassRecord(const TPastClass& Past, uint32_t FileSize)
{
    TWireWriter w;
    w.U32(Past.Id)
        .Utf16Be8(Past.Name)
        .U8(uint32_t(Past.ClassType))
        .Bytes8(plain(Past.Teacher))
        .Utf16Be8(Past.TeacherName)
        .Bytes8(plain(Past.LevelLow))
        .Bytes8(plain(Past.LevelHigh))
        .U32(Past.School)
        .U32(FileSize)
        .Bytes16(ToUtf16Be(Past.Note))
        .F64(DateTimeToDays(Past.Start));
    return w.Data();
}

TClassList::TClassList(TServerContext& Context) : FContext(Context)
{
    Context.Settings.Declare(QStringLiteral("class_entry_before_s"), QStringLiteral("300"),
                             QStringLiteral("how long before its start a class may be entered"));
}

TClassList::~TClassList()
{
    StopMaking();
}

// Raises the flag and waits until the worker returns, which depends on how often the maker looks
// at the flag; its files are dropped. With no worker pending it returns at once, so FCancel is not
// touched before the first Load.
void TClassList::StopMaking()
{
    if (!FMaking.valid())
        return;
    *FCancel = true;
    FMaking.wait();
    FMaking = {};
}

// Looks at the worker with a zero wait, so it does not block. No worker at all counts as made:
// either Files has taken the result or nothing was loaded.
bool TClassList::FilesMade() const
{
    return !FMaking.valid() ||
           FMaking.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// The first call after Load blocks until the worker is done, puts its list into FFiles and clears
// FMaking; later calls return FFiles directly. An exception thrown by the maker comes out here.
const QList<TClassFile>& TClassList::Files() const
{
    if (FMaking.valid()) {
        FFiles = FMaking.get();
        FMaking = {};
    }
    return FFiles;
}

void TClassList::Load(const QList<TClassRoom*>& Rooms, const QList<TPastClass>& Past,
                      QList<TClassFile> Made)
{
    Load(Rooms, Past, [Made](const std::atomic<bool>&) { return Made; });
    Files();
}

// Replaces rooms, past classes and files, so pointers from Find, FindPast and FindFile must not be
// kept across it. Listeners, kept requests and noted downloads stay as they were.
void TClassList::Load(const QList<TClassRoom*>& Rooms, const QList<TPastClass>& Past,
                      TFileMaker Make)
{
    StopMaking();
    // The wall time at which the server clock stood at 0: at 12:00:10 with 10000 ms on the clock
    // it is 12:00:00.
    FStartWall = QDateTime::currentDateTime().addMSecs(-FContext.Clock.Now());
    FRooms.clear();
    for (TClassRoom* room : Rooms) {
        const TRoomConfig& c = room->Config();
        TListed listed;
        listed.Room = room;
        listed.Head = TWireWriter()
                          .U32(c.Id)
                          .Utf16Be8(c.Name)
                          .U8(uint32_t(c.ClassType))
                          .Bytes8(plain(c.Teacher))
                          .Utf16Be8(c.TeacherName)
                          .Bytes8(plain(c.LevelLow))
                          .Bytes8(plain(c.LevelHigh))
                          .U32(c.School)
                          .Data();
        // A room that starts with its first student has -1 here, which is raised to 0 and so shows
        // the server's start.
        listed.StartDays =
            DateTimeToDays(wholeSeconds(FStartWall.addMSecs(std::max<int64_t>(0, c.StartAt))));
        listed.Tail = TWireWriter()
                          .Bytes16(ToUtf16Be(c.Note))
                          .U8(0) // the kind of the countdown
                          .Bytes8(plain(c.Password))
                          .Data();
        listed.LowBand = LevelBand(c.LevelLow);
        listed.HighBand = LevelBand(c.LevelHigh);
        FRooms.append(listed);
        FRooms.last().Last = ClassStatus(FRooms.last());
    }
    FPast = Past;
    FFiles.clear();
    // Each load gets a flag of its own, since the old one may have been raised. The worker's
    // lambda holds a share of it, so the flag lives as long as the task.
    FCancel = std::make_shared<std::atomic<bool>>(false);
    FMaking = std::async(std::launch::async,
                         [Make = std::move(Make), cancel = FCancel] { return Make(*cancel); });
}

TClassList::TListed* TClassList::Find(uint32_t Id)
{
    for (TListed& r : FRooms) {
        if (r.Room->Config().Id == Id)
            return &r;
    }
    return nullptr;
}

const TClassList::TListed* TClassList::Find(uint32_t Id) const
{
    return const_cast<TClassList*>(this)->Find(Id);
}

const TPastClass* TClassList::FindPast(uint32_t Id) const
{
    for (const TPastClass& p : FPast) {
        if (p.Id == Id)
            return &p;
    }
    return nullptr;
}

// Goes through Files, so it waits while the files are being made.
const TClassFile* TClassList::FindFile(uint32_t Past) const
{
    for (const TClassFile& f : Files()) {
        if (f.Past == Past)
            return &f;
    }
    return nullptr;
}

// Ended is tested before Paused, so a class that ended during a pause counts as ended.
uint8_t TClassList::ClassStatus(const TListed& Room) const
{
    const TClassRoom& r = *Room.Room;
    if (!r.Begun())
        return RoomWaiting;
    if (r.Ended())
        return RoomEnded;
    return r.Paused() ? RoomPaused : RoomRunning;
}

uint8_t TClassList::Status(uint32_t Id) const
{
    const TListed* r = Find(Id);
    return r ? StatusOf(*r) : uint8_t(RoomCancelled);
}

uint8_t TClassList::StatusOf(const TListed& Room) const
{
    // 0 is a status of its own, so only a negative Override means none.
    return Room.Override >= 0 ? uint8_t(Room.Override) : ClassStatus(Room);
}

// Rounds up to whole seconds: with a start at 5000 ms and the clock at 3001 it gives 2. A class
// that has begun, is past its start time or waits for its first student gives 0.
int64_t TClassList::SecondsToStart(const TListed& Room) const
{
    const int64_t at = Room.Room->Config().StartAt;
    if (at < 0 || Room.Room->Begun())
        return 0;
    return std::max<int64_t>(0, (at - FContext.Clock.Now() + 999) / 1000);
}

// One room's record for one account. Band is the account's, so the last byte, whether it may
// enter, can differ between accounts; it looks at level and free places, not at status or start
// time as EnterAnswer does.
QByteArray TClassList::LiveRecord(const TListed& Room, int Band, const QByteArray& Server) const
{
    const TRoomConfig& c = Room.Room->Config();
    const bool enterable = Band >= Room.LowBand && Band <= Room.HighBand && !Room.Room->Full();
    TWireWriter w;
    w.Bytes(Room.Head)
        .U16(uint32_t(std::min(Room.Room->Count(), 0xFFFF)))
        .U16(uint32_t(c.Capacity))
        .U8(StatusOf(Room))
        .F64(Room.StartDays)
        .Bytes(Server)
        .Bytes(Room.Tail)
        .U8(enterable ? 1 : 0);
    return w.Data();
}

QByteArray TClassList::ServerField() const
{
    return TWireWriter()
        .Bytes8(plain(FContext.ServiceHost()))
        .U32(uint32_t(FContext.Ports.value(QStringLiteral("classroom"))))
        .Data();
}

int TClassList::Band(const TAccount& Account)
{
    return LevelBand(RatingToRankText(Account.Rating));
}

QList<QByteArray> TClassList::TodayFrames(const TAccount& Account) const
{
    const int band = Band(Account);
    const QByteArray server = ServerField();
    QByteArray records;
    for (const TListed& r : FRooms) {
        if (r.Listed)
            records += LiveRecord(r, band, server);
    }
    // Whole frames of at most 8 KB.
    return PartFrames(TodayPartKind, records, 8192 - 3);
}

// Gives the answer and Detail as a pair: -1 and 0 for a room not listed or cancelled, 1 and 0 for
// a level outside the room's, -1 and 1 for a full room, 1 and 1 for entry, 2 and 1 when it is too
// early. The order counts: a wrong level is reported before a full room. -1 travels as 0xFFFFFFFF.
uint32_t TClassList::EnterAnswer(const TAccount& Account, uint32_t Id, uint32_t& Detail) const
{
    const TListed* r = Find(Id);
    Detail = 0;
    if (!r || !r->Listed || Status(Id) == RoomCancelled)
        return uint32_t(-1);
    const TRoomConfig& c = r->Room->Config();
    if (!RatingInLevels(Account.Rating, c.LevelLow, c.LevelHigh))
        return 1;
    Detail = 1;
    if (r->Room->Full())
        return uint32_t(-1);
    const int64_t before = FContext.Settings.Number(QStringLiteral("class_entry_before_s"));
    // With the setting at 300, a class 300 seconds away may be entered and one 301 away not yet.
    return SecondsToStart(*r) <= before ? 1 : 2;
}

// Notes a request for the state page, the oldest falling out beyond the limit. Answer calls it
// after the body's length check, so a malformed request is not kept.
void TClassList::Keep(const QString& User, int Kind, const QByteArray& Body)
{
    QList<QJsonObject>& kept = FRequests[User];
    kept.append(QJsonObject{{"kind", Kind},
                            {"at", double(FContext.Clock.Now())},
                            {"hex", QString::fromLatin1(Body.toHex())}});
    if (kept.size() > KeptAccountRequests)
        kept.removeFirst();
}

// Fills Replies for one request. False means the kind is not handled here, and true may come with
// no reply at all; a body of the wrong length throws before anything is noted. A kind number can
// mean one thing received and another sent: the seconds go out under DownloadAskKind, itself a
// request here.
bool TClassList::Answer(const TAccount& Account, uint64_t Listener, int Kind,
                        const QByteArray& Body, QList<QByteArray>& Replies)
{
    switch (Kind) {
    case TodayKind:
        if (!Body.isEmpty())
            throw EWireError("kind 2 takes no data");
        Keep(Account.Name, Kind, Body);
        FListeners.insert(Listener);
        Replies += TodayFrames(Account);
        return true;
    case SecondsAskKind: {
        if (Body.size() % 4 != 0)
            throw EWireError("kind 10 takes u32 RIDs");
        Keep(Account.Name, Kind, Body);
        TWireReader r(Body);
        TWireWriter w;
        // The length is a multiple of 4, so U32 cannot run short. Rooms unknown or not listed are
        // left out, so each time is sent with its id.
        while (!r.AtEnd()) {
            const uint32_t id = r.U32();
            const TListed* room = Find(id);
            if (room && room->Listed)
                w.U32(id).U32(uint32_t(SecondsToStart(*room)));
        }
        Replies << Frame16(DownloadAskKind, w.Data());
        return true;
    }
    case PastAskKind: {
        if (Body.size() != 1)
            throw EWireError("kind 11 takes one byte");
        Keep(Account.Name, Kind, Body);
        TWireWriter w;
        for (const TPastClass& p : FPast) {
            if (p.School == 0 || p.School == uint32_t(Account.School))
                w.U32(p.Id).U8(uint32_t(p.DownloadType));
        }
        Replies << Frame16(EnterAskKind, w.Data());
        return true;
    }
    case PastRecordAskKind: {
        const uint32_t id = rid(Body, Kind);
        Keep(Account.Name, Kind, Body);
        const TPastClass* p = FindPast(id);
        const TClassFile* f = FindFile(id);
        // An unknown id gets no reply. The size is that of the made file, so this request may wait
        // for the worker.
        if (p && f)
            Replies << Frame16(PastRecordKind, PastClassRecord(*p, uint32_t(f->Bytes.size())));
        return true;
    }
    case DownloadAskKind:
    case EnterAskKind:
    case EnterAnswerKind: {
        const uint32_t id = rid(Body, Kind);
        Keep(Account.Name, Kind, Body);
        if (Kind == EnterAnswerKind) {
            // As a request this kind only has the id of a known past class noted for the state
            // page; no reply follows.
            if (FindPast(id))
                FDownloads[Account.Name].append(id);
            return true;
        }
        if (Kind == EnterAskKind) {
            uint32_t detail = 0;
            const uint32_t answer = EnterAnswer(Account, id, detail);
            Replies << Frame16(EnterAnswerKind,
                               TWireWriter().U32(id).U32(answer).U32(detail).Data());
            return true;
        }
        const TPastClass* p = FindPast(id);
        const TClassFile* f = FindFile(id);
        TWireWriter w;
        w.U32(id);
        // A downloadable class gives 1 and the file's name, a "`" and the page's address as one
        // text; any other gives 2 and a zero length in its place.
        if (p && f && p->DownloadType == 1) {
            const QString address = QStringLiteral("http://%1:%2%3")
                                        .arg(FContext.Settings.MainHost())
                                        .arg(FContext.Ports.value(QStringLiteral("web")))
                                        .arg(QLatin1String(DownloadPath));
            w.U8(1).Bytes16((f->Name + u'`' + address).toLatin1());
        } else {
            w.U8(2).I16(0);
        }
        Replies << Frame16(DownloadAnswerKind, w.Data());
        return true;
    }
    default:
        return false;
    }
}

// Returns false when the session has no account or the kind is not handled here. The replies are
// gathered first, so a request that throws sends nothing.
bool TClassList::Frame(TSession& Session, int Kind, const QByteArray& Body)
{
    const TAccount* account = FContext.State.FindAccount(Session.User());
    if (!account)
        return false;
    QList<QByteArray> replies;
    // The switch answers 0 where Answer gives 1 or 2. rid is called only for its length check, as
    // Body, now known to be 4 bytes, is sent back as the id.
    if (Kind == DownloadAskKind && Session.On(QStringLiteral("refuse"))) {
        rid(Body, Kind);
        Keep(account->Name, Kind, Body);
        Session.Log(QStringLiteral("kind 13: refused (switch)"));
        Session.Send(Frame16(DownloadAnswerKind, Body + TWireWriter().U8(0).I16(0).Data()));
        return true;
    }
    if (!Answer(*account, Session.Id(), Kind, Body, replies))
        return false;
    Session.Log(QStringLiteral("kind %1 (%2 bytes): %3 frames answered")
                    .arg(Kind)
                    .arg(Body.size())
                    .arg(replies.size()));
    for (const QByteArray& frame : replies)
        Session.Send(frame);
    return true;
}

// Make runs for each receiving session, since a live record depends on the reader's level.
void TClassList::Push(const std::function<QByteArray(const TAccount&)>& Make)
{
    for (TSession* s : FContext.Sessions.OfLink(QStringLiteral("hall"))) {
        if (s->Closing() || !FListeners.contains(s->Id()))
            continue;
        if (const TAccount* account = FContext.State.FindAccount(s->User()))
            s->Send(Make(*account));
    }
}

// Drops a status set by the control page, except cancelled, which holds until SetStatus or Load
// replaces it. If the page showed a running class as paused, Last is paused, so the next call
// finds it running and pushes that.
void TClassList::RoomChanged(uint32_t Id)
{
    TListed* r = Find(Id);
    if (!r)
        return;
    if (r->Override == RoomCancelled)
        return;
    r->Override = -1;
    const uint8_t status = ClassStatus(*r);
    if (status == r->Last)
        return;
    r->Last = status;
    if (r->Listed)
        Push([Id, status](const TAccount&) {
            return Frame16(RoomStatusKind, TWireWriter().U32(Id).U8(status).Data());
        });
}

bool TClassList::NewRoom(uint32_t Id, QString& Fault)
{
    TListed* r = Find(Id);
    if (!r) {
        Fault = QStringLiteral("no room %1").arg(Id);
        return false;
    }
    if (r->Listed) {
        Fault = QStringLiteral("room %1 is listed already").arg(Id);
        return false;
    }
    r->Listed = true;
    Push([this, r](const TAccount& Account) {
        return Frame16(NewRoomKind, LiveRecord(*r, Band(Account), ServerField()));
    });
    return true;
}

// Only hides the room: its entry stays, so NewRoom can list it again, while EnterAnswer refuses it
// in between.
bool TClassList::DeleteRoom(uint32_t Id, QString& Fault)
{
    TListed* r = Find(Id);
    if (!r || !r->Listed) {
        Fault = QStringLiteral("no listed room %1").arg(Id);
        return false;
    }
    r->Listed = false;
    Push([Id](const TAccount&) { return Frame16(DeletedRoomKind, TWireWriter().U32(Id).Data()); });
    return true;
}

bool TClassList::SetStatus(uint32_t Id, int Status, QString& Fault)
{
    TListed* r = Find(Id);
    if (!r || !r->Listed) {
        Fault = QStringLiteral("no listed room %1").arg(Id);
        return false;
    }
    if (Status < RoomWaiting || Status > RoomCancelled) {
        Fault = QStringLiteral("status takes 0 to 4");
        return false;
    }
    r->Override = Status;
    // Last follows the status just sent, so RoomChanged compares with what the listeners were
    // told.
    r->Last = uint8_t(Status);
    Push([Id, Status](const TAccount&) {
        return Frame16(RoomStatusKind, TWireWriter().U32(Id).U8(uint32_t(Status)).Data());
    });
    return true;
}

// Serves a class file from byte fstart on, so a broken download can be resumed. An fstart equal to
// the size gives an empty body, one beyond it 416.
TPageReply TClassList::Download(const TPageRequest& Request) const
{
    const QString name = Request.Value(QStringLiteral("fname"));
    const TClassFile* file = nullptr;
    for (const TClassFile& f : Files()) {
        if (f.Name == name)
            file = &f;
    }
    if (!file) {
        FContext.Log.Line(
            QStringLiteral("web"),
            QStringLiteral("class download: \"%1\" is no class file, 404").arg(name.left(80)));
        return TPageReply::Error(404, QStringLiteral("no such class file"));
    }
    // At most 10 digits, so the value fits 64 bits and toLongLong cannot overflow.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    const QString startText = Request.Value(QStringLiteral("fstart"));
    if (!digits.match(startText).hasMatch())
        return TPageReply::Error(400, QStringLiteral("fstart takes a whole number of bytes"));
    const int64_t start = startText.toLongLong();
    if (start > file->Bytes.size())
        return TPageReply::Error(416, QStringLiteral("fstart lies beyond the file"));
    TPageReply reply;
    reply.Type = "application/octet-stream";
    reply.Body = start == 0 ? file->Bytes : file->Bytes.mid(start);
    reply.SlowChunk = SlowChunkBytes;
    const TFaultSwitches& sw = FContext.Switches;
    if (sw.On(QStringLiteral("web"), QString(), QStringLiteral("cutoff")))
        reply.CutAfter = sw.Number(QStringLiteral("web"), QString(), QStringLiteral("cutoff"));
    return reply;
}

void TClassList::AddPages(TWebPages& Pages)
{
    Pages.Add(
        QString::fromLatin1(DownloadPath), [this](const TPageRequest& R) { return Download(R); },
        true);
    Pages.Add(
        QStringLiteral("/_dev/classlist"),
        [this](const TPageRequest& R) {
            bool ok = false;
            const uint32_t id = R.Value(QStringLiteral("room")).toUInt(&ok);
            const QString what = R.Value(QStringLiteral("do"));
            // The usage text stands as the fault until a call below sets another, so an unknown
            // action or a bad room number is answered with it.
            QString fault = QStringLiteral("classlist?do=new|delete|status&room=ID[&status=S]");
            bool done = false;
            if (ok && what == QLatin1String("new")) {
                done = NewRoom(id, fault);
            } else if (ok && what == QLatin1String("delete")) {
                done = DeleteRoom(id, fault);
            } else if (ok && what == QLatin1String("status")) {
                int status = 0;
                done = R.Number(QStringLiteral("status"), -1, 0, 4, status, fault) && status >= 0 &&
                       SetStatus(id, status, fault);
            }
            if (!done)
                return TPageReply::Error(400, fault);
            FContext.Log.Line(
                QStringLiteral("hall"),
                QStringLiteral("class list: %1 room %2 from the control page").arg(what).arg(id));
            return TPageReply::Text(QStringLiteral("ok"));
        },
        true, true);
}

QJsonObject TClassList::StateJson() const
{
    QJsonArray rooms;
    for (const TListed& r : FRooms) {
        const TRoomConfig& c = r.Room->Config();
        rooms.append(QJsonObject{{"id", double(c.Id)},
                                 {"name", c.Name},
                                 {"listed", r.Listed},
                                 {"status", Status(c.Id)},
                                 {"students", r.Room->Count()},
                                 {"secondsToStart", double(SecondsToStart(r))},
                                 {"password", !c.Password.isEmpty()}});
    }
    // The state page never waits for the files: while they are being made it says so.
    const bool made = FilesMade();
    QJsonArray past;
    for (const TPastClass& p : FPast) {
        // FindFile would wait for the worker, so it is called only when the files are made; until
        // then the size is null.
        const TClassFile* f = made ? FindFile(p.Id) : nullptr;
        past.append(QJsonObject{{"id", double(p.Id)},
                                {"name", p.Name},
                                {"version", p.Version},
                                {"downloadType", p.DownloadType},
                                {"file", ClassFileName(p.Id)},
                                {"size", f ? QJsonValue(double(f->Bytes.size())) : QJsonValue()}});
    }
    QJsonObject requests;
    for (auto it = FRequests.cbegin(); it != FRequests.cend(); ++it) {
        QJsonArray list;
        for (const QJsonObject& o : it.value())
            list.append(o);
        requests.insert(it.key(), list);
    }
    QJsonObject downloads;
    for (auto it = FDownloads.cbegin(); it != FDownloads.cend(); ++it) {
        QJsonArray list;
        for (uint32_t id : it.value())
            list.append(double(id));
        downloads.insert(it.key(), list);
    }
    return QJsonObject{
        {"rooms", rooms}, {"past", past}, {"requests", requests}, {"downloads", downloads}};
}

} // namespace devserver::classroom
