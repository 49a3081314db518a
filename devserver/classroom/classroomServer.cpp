/*
 * Serves the student side of scripted classes over framed connections and keeps a log of the
 * traffic for a state page. Bytes from a session are cut into frames, recorded, and turned into
 * calls on the room the student is in; what the room sends back passes through Deliver, where the
 * fault switches can drop, merge or corrupt it. The server owns the rooms and their timers, while
 * handlers register themselves with it so that a new log-in or a switch setting can reach
 * connections that are already open. LoadData has to run before Listening, which starts the timed
 * classes from the rooms loaded. One-shot switches work through counters: the server counts the
 * settings, and a connection remembers the last count it acted on.
 */
#include "devserver/classroom/classroomServer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QSet>

#include "devserver/classroom/classFrames.h"
#include "devserver/dataFolder.h"
#include "devserver/serverContext.h"
#include "devserver/webPages.h"
#include "platform/rtl/paths.h"

namespace devserver::classroom {

namespace {

// The switches that act once each time they are set, on the connections they apply to.
const QStringList& oneShotSwitches()
{
    // The order matters when several are set: "displace" comes first and closes the connection, so
    // the ones after it no longer act. "burst" is listed so that its settings are counted,
    // although ActOnSwitches leaves it to TakeBurst.
    static const QStringList names{"displace", "garbage", "badlength", "badinner", "burst"};
    return names;
}

// Connections kept on the state page, and requests kept for each (at most so many, and so
// many characters of their hex). A connection that has not logged in keeps only its log-in.
constexpr size_t KeptConnections = 200;
constexpr qsizetype KeptRequests = 5000;
// Counted in hex characters, two to a byte, so 262144 characters stand for 131072 bytes of frames.
constexpr int64_t KeptCharsPerConnection = 256 * 1024;
// The most garbage bytes one setting sends.
constexpr int64_t MaxGarbage = 1 << 20;

} // namespace

// One student's connection: its log-in, its room, the requests it sends, and the frames the
// room sends it, through the link's switches.
class TClassroomHandler : public TLinkHandler, public TClassListener {
public:
    TClassroomHandler(TClassroomServer& Server, TSession& Session)
        : FServer(Server), FSession(Session), FFrames(TFrameReader::TLength::U32, MaxFrameLength),
          FRecord(Server.NewRecord(Session.Id()))
    {
        // The server keeps a bare pointer, so the destructor must take it out again; otherwise
        // SwitchSet and Displace would call a handler that is gone. The server must outlive its
        // handlers for the same reason.
        FServer.FHandlers.append(this);
    }

    ~TClassroomHandler() override
    {
        // Does nothing when Closed has already left the room. Without it the room would keep a
        // listener that no longer exists.
        LeaveRoom();
        FServer.FHandlers.removeOne(this);
    }

    const QString& User() const { return FUser; }

    void Received(const QByteArray& Bytes) override
    {
        // Bytes may end in the middle of a frame; the reader holds the rest until a later call
        // completes it.
        FFrames.Append(Bytes);
        TFrame frame;
        // Closing is asked again before each frame because handling one can end the connection,
        // for example a log-in that meets the "displace" switch. Frames still waiting behind it
        // are then not handled.
        while (!FSession.Closing() && FFrames.Next(frame)) {
            // Recording comes before the "silent" test, so requests that get no answer still show
            // on the state page.
            if (!FUser.isEmpty() || frame.Type == LoginRequest)
                Keep(frame);
            // A silenced frame is not handled at all, so a log-in sent now leaves the connection
            // logged out.
            if (FSession.On("silent")) {
                FSession.Log(QStringLiteral("type %1 not answered (silent)").arg(frame.Type));
                continue;
            }
            Handle(frame);
        }
    }

    void Closed() override
    {
        LeaveRoom();
        // The record outlives the connection: the server's list shares it, and the state page
        // shows it as closed.
        FRecord->Open = false;
    }

    void Deliver(const QByteArray& Frame) override
    {
        if (FSession.Closing() || FSession.On("silent"))
            return;
        // Counted when the frame is handed over, so bytes still waiting in FStep are included,
        // while frames dropped by the test above are not.
        FRecord->Sent += Frame.size();
        if (!FSession.On("coalesce")) {
            FSession.Send(Frame);
            return;
        }
        // The frames of one step go out in one write, but for the second half of the last,
        // which opens the next write, so frames straddle writes too.
        FStep += Frame;
        // FlushStep needs the size of the last frame to know where to cut the joined bytes.
        FLastSize = Frame.size();
        // One flush is posted for a step, however many frames it has. Being queued, it runs only
        // after the current work returns to the event loop, by which time the step's other frames
        // have joined FStep.
        if (!FStepPosted) {
            FStepPosted = true;
            QMetaObject::invokeMethod(
                &FSession, [this] { FlushStep(true); }, Qt::QueuedConnection);
        }
    }

    bool WithoutVoice() const override { return FSession.On("novoice"); }

    int64_t TakeBurst() override
    {
        // Asking uses up the setting: the first call after "burst=3" returns 3000, and later calls
        // return 0 until the switch is set again.
        if (!TakeSwitch(QStringLiteral("burst")))
            return 0;
        return FSession.Number("burst") * 1000;
    }

    // Acts on the one-shot switches set for this connection that it has not met yet (Only:
    // that switch alone).
    void ActOnSwitches(const QString& Only = QString())
    {
        for (const QString& name : oneShotSwitches()) {
            // Taking "burst" here would mark the setting as met, and TakeBurst would then find
            // nothing left to return.
            if ((!Only.isEmpty() && name != Only) || name == QLatin1String("burst"))
                continue;
            // Tested on each pass, since an earlier switch in the list may have closed the
            // connection. A connection not yet logged in uses up no setting; Login calls this
            // method again once it has a user.
            if (FUser.isEmpty() || FSession.Closing())
                return;
            // Skipped before TakeSwitch, so the setting stays unmet and acts when Enter next puts
            // the student in a room.
            if (name == QLatin1String("badinner") && !FRoom)
                continue;
            if (!TakeSwitch(name))
                continue;
            FSession.Log(QStringLiteral("switch %1 acts").arg(name));
            if (name == QLatin1String("displace")) {
                Displaced();
            } else if (name == QLatin1String("garbage")) {
                // At most 1048576 bytes are made, whatever number the switch carries.
                QByteArray bytes(std::min(FSession.Number(name), MaxGarbage), Qt::Uninitialized);
                for (char& b : bytes)
                    b = char(QRandomGenerator::global()->bounded(256));
                Deliver(bytes);
            } else if (name == QLatin1String("badlength")) {
                Deliver(BadLengthFrame(uint32_t(FSession.Number(name))));
            } else {
                Deliver(BadPlanesPacket());
                Deliver(BadSpeexPacket());
                Deliver(BadNote());
            }
        }
    }

    // Type 5, then the connection closes.
    void Displaced()
    {
        // The room is left first, so it does not go on sending to a connection that is being
        // closed.
        LeaveRoom();
        FSession.Log(QStringLiteral("displaced: the account is logged in elsewhere"));
        Deliver(Frame32(DisplacedFrame));
        // With "coalesce" on, the type 5 frame is still waiting in FStep and would miss the close.
        // Passing false sends it whole, with no half held back; without "coalesce" there is
        // nothing to flush.
        FlushStep(false);
        FSession.Close(QStringLiteral("logged in elsewhere"));
    }

private:
    // A switch that is on for this connection and set since it last acted on it.
    bool TakeSwitch(const QString& Name)
    {
        if (!FSession.On(Name))
            return false;
        const uint64_t generation = FServer.Generation(Name);
        // A name missing from FActed counts as 0 and Generation starts at 1, so a switch that was
        // on from the start acts once. Setting it again makes the generation 2 and it acts once
        // more. A new connection that finds generation 5 acts once, not five times.
        if (FActed.value(Name) >= generation)
            return false;
        FActed.insert(Name, generation);
        return true;
    }

    void FlushStep(bool Straddle)
    {
        // Cleared before the empty test, so the next Deliver can post a flush even when this one
        // has nothing to send.
        FStepPosted = false;
        // Happens when Displaced has already sent the step and the queued flush arrives
        // afterwards.
        if (FStep.isEmpty())
            return;
        QByteArray all;
        all.swap(FStep);
        // Frames of 10 and 20 bytes give 30 in all and hold back 20 / 2 = 10, so the cut is at 20:
        // the first frame and half of the second go now. At least one byte is held back, even when
        // the last frame is a single byte.
        const qsizetype cut =
            Straddle ? all.size() - std::max<qsizetype>(1, FLastSize / 2) : all.size();
        FSession.Send(all.left(cut));
        if (cut < all.size()) {
            // The tail is queued now, ahead of any flush a later Deliver posts, so the next step's
            // bytes follow it in order.
            const QByteArray tail = all.mid(cut);
            QMetaObject::invokeMethod(
                &FSession, [this, tail] { FSession.Send(tail); }, Qt::QueuedConnection);
        }
    }

    void Keep(const TFrame& Frame)
    {
        TConnectionRecord& r = *FRecord;
        const QString hex = RequestHex(Frame);
        r.Requests.append(QJsonObject{
            {"type", Frame.Type}, {"at", double(FSession.Context().Clock.Now())}, {"hex", hex}});
        r.KeptChars += hex.size();
        // The oldest requests go first until both limits hold: the 5001st request pushes out the
        // first. A single request longer than the character limit pushes out everything, itself
        // included, and the loop ends with an empty list and KeptChars at 0.
        while (r.Requests.size() > KeptRequests || r.KeptChars > KeptCharsPerConnection) {
            // Taken from the stored text itself, so KeptChars stays the exact sum of what is kept.
            r.KeptChars -= r.Requests.first()[QStringLiteral("hex")].toString().size();
            r.Requests.removeFirst();
            ++r.Dropped;
        }
    }

    void LeaveRoom()
    {
        // Can be called at any time, since without a room it changes nothing.
        if (FRoom)
            FRoom->Leave(*this);
        FRoom = nullptr;
    }

    // The room a request names, when it is the student's own; null (logged) otherwise.
    TClassRoom* RoomOf(uint8_t Type, uint32_t Id)
    {
        // Room requests pass through here, so one naming another room has no effect and gets no
        // reply; callers only have to test for null.
        if (FRoom && FRoom->Config().Id == Id)
            return FRoom;
        FSession.Log(QStringLiteral("type %1 for room %2, which the student is not in, ignored")
                         .arg(Type)
                         .arg(Id));
        return nullptr;
    }

    void Handle(const TFrame& F)
    {
        // Log-in and hello come before the test of FUser because both are dealt with on a
        // connection that has no user yet.
        if (F.Type == LoginRequest) {
            Login(ReadLogin(F.Body));
            return;
        }
        if (F.Type == HelloRequest) {
            if (FSession.On("nohello"))
                FSession.Log(QStringLiteral("type 11 hello not answered (nohello)"));
            else
                Deliver(Frame32(HelloReplyFrame));
            return;
        }
        if (FUser.isEmpty()) {
            FSession.Log(QStringLiteral("type %1 before the log-in, ignored").arg(F.Type));
            return;
        }
        switch (F.Type) {
        case EnterRequest:
            Enter(ReadRoomId(F.Body));
            return;
        case LeaveRequest:
            Leave(ReadRoomId(F.Body));
            return;
        case ChatRequest: {
            const TChat chat = ReadChat(F.Body);
            if (TClassRoom* room = RoomOf(F.Type, chat.Room))
                room->Chat(*this, chat.Text);
            return;
        }
        case WorkReceivedRequest:
        case WorkActionRequest: {
            const TWorkRequest w =
                F.Type == WorkReceivedRequest ? ReadWorkReceived(F.Body) : ReadWorkAction(F.Body);
            // A different name is only logged. The room is given this handler, so the work still
            // counts for the student who is logged in here.
            if (w.User != FUser)
                FSession.Log(QStringLiteral("type %1 names \"%2\"; kept as the student's own")
                                 .arg(F.Type)
                                 .arg(w.User));
            TClassRoom* room = RoomOf(F.Type, w.Room);
            if (room && F.Type == WorkReceivedRequest)
                room->WorkReceived(*this);
            else if (room)
                room->WorkAction(*this, w.Action);
            return;
        }
        case WorkFinishedRequest:
            if (TClassRoom* room = RoomOf(F.Type, ReadRoomId(F.Body)))
                room->WorkFinished(*this);
            return;
        case MuteRequest: {
            const TMute m = ReadMute(F.Body);
            if (TClassRoom* room = RoomOf(F.Type, m.Room))
                room->Mute(*this, m.User, m.Minutes);
            return;
        }
        case MoveRequest: {
            const TMove m = ReadMove(F.Body);
            if (TClassRoom* room = RoomOf(F.Type, m.Room))
                room->Move(*this, m.Colour, m.Column, m.Row);
            return;
        }
        case AnswerRequest: {
            const TAnswer a = ReadAnswer(F.Body);
            if (TClassRoom* room = RoomOf(F.Type, a.Room))
                room->Answer(*this, a.Letter);
            return;
        }
        default:
            FSession.Log(
                QStringLiteral("unhandled type %1 (%2 bytes)").arg(F.Type).arg(F.Body.size()));
        }
    }

    void Login(const TLogin& L)
    {
        if (!FUser.isEmpty()) {
            FSession.Log(QStringLiteral("a second log-in on one connection, ignored"));
            return;
        }
        const TAccount* account = FSession.Context().State.FindAccount(L.Name);
        // The result is 1 for accepted, 2 for a wrong password or the "refuse" switch, and 3 for
        // an unknown account.
        uint32_t result = 1;
        QString why;
        // Tested first, so the switch gives result 2 even for a name that has no account.
        if (FSession.On("refuse")) {
            result = 2;
            why = QStringLiteral("refuse");
        } else if (!account) {
            result = 3;
            why = QStringLiteral("unknown account");
        } else if (!SameBytes(L.Password, account->Password.toLatin1())) {
            result = 2;
            why = QStringLiteral("wrong password");
        }
        // FUser stays empty after a refusal, so the student can try again on the same connection.
        if (result != 1) {
            FSession.Log(QStringLiteral("type 1 log-in of \"%1\" refused (%2): %3")
                             .arg(L.Name, why)
                             .arg(result));
            Deliver(ResultFrame(LoginResultFrame, result));
            return;
        }
        // The account's own spelling of the name is kept rather than the one sent, because
        // Displace and the work requests compare names exactly.
        FUser = account->Name;
        FRecord->User = FUser;
        FSession.SetUser(FUser);
        // If the session is closing once the user is set, no result is sent and the account's
        // other connections are left alone.
        if (FSession.Closing())
            return;
        FSession.Log(QStringLiteral("type 1 log-in"));
        FServer.Displace(*this, FUser);
        Deliver(ResultFrame(LoginResultFrame, 1));
        // Comes after the accepted result, so garbage or a bad length reaches a client that has
        // already been let in.
        ActOnSwitches();
    }

    void Enter(uint32_t Id)
    {
        TClassRoom* room = FServer.Room(Id);
        // Looked up afresh on every entry, so the rating tested is the one the state holds now.
        const TAccount* account = FSession.Context().State.FindAccount(FUser);
        QString why;
        // The missing room must be ruled out first, as the later tests read its settings. A
        // student already in a full room may enter it again, since the fullness test skips their
        // own room.
        if (!room)
            why = QStringLiteral("no such room");
        else if (!account || account->Rating < room->Config().MinRating)
            why = QStringLiteral("rating below %1").arg(room->Config().MinRating);
        else if (room != FRoom && room->Full())
            why = QStringLiteral("the room is full");
        else if (FSession.On("refuseroom"))
            why = QStringLiteral("refuseroom");
        if (!why.isEmpty()) {
            FSession.Log(QStringLiteral("type 2 room %1 refused: %2").arg(Id).arg(why));
            Deliver(RoomResultFrame(EnterResultFrame, Id, 0));
            return;
        }
        // Done only after every test has passed, so a refused student stays in the old room.
        // Entering the same room again is a leave followed by an enter.
        LeaveRoom();
        FRoom = room;
        // Not reset on leaving, so the state page shows the last room entered.
        FRecord->Room = Id;
        FSession.Log(QStringLiteral("type 2 room %1").arg(Id));
        room->Enter(*this, *account);
        // Acts on a "badinner" setting that was passed over while the student had no room.
        ActOnSwitches(QStringLiteral("badinner"));
    }

    void Leave(uint32_t Id)
    {
        QString why;
        // A refusal answers with 0 and leaves the student where they are; a leave that succeeds
        // answers with 1.
        if (!FRoom || FRoom->Config().Id != Id)
            why = QStringLiteral("not in that room");
        else if (FSession.On("refuseleave"))
            why = QStringLiteral("refuseleave");
        if (!why.isEmpty()) {
            FSession.Log(QStringLiteral("type 3 room %1 refused: %2").arg(Id).arg(why));
            Deliver(RoomResultFrame(LeaveResultFrame, Id, 0));
            return;
        }
        LeaveRoom();
        FSession.Log(QStringLiteral("type 3 room %1").arg(Id));
        Deliver(RoomResultFrame(LeaveResultFrame, Id, 1));
    }

    TClassroomServer& FServer;
    TSession& FSession;
    TFrameReader FFrames;
    // Shared with the server's list, so it can still be written after the list has dropped it as
    // too old.
    std::shared_ptr<TConnectionRecord> FRecord;
    QString FUser;
    // Not owned: the room belongs to the server. Null while the student is in no room.
    TClassRoom* FRoom = nullptr;
    // The generation of each one-shot switch this connection last acted on, by switch name.
    QMap<QString, uint64_t> FActed;
    QByteArray FStep;
    qsizetype FLastSize = 0;
    bool FStepPosted = false;
};

// The class list is made here, not in LoadData, so List() has an object to return from the start.
TClassroomServer::TClassroomServer(TServerContext& Context)
    : TLinkModule(Context), FList(std::make_unique<TClassList>(Context))
{
}

TClassroomServer::~TClassroomServer() = default;

QList<TSwitchDecl> TClassroomServer::OwnSwitches() const
{
    // The one-shot names must be spelled as in oneShotSwitches, because settings are matched to
    // them by name.
    return {{QStringLiteral("nohello"), TSwitchValue::None},
            {QStringLiteral("silent"), TSwitchValue::None},
            {QStringLiteral("refuseroom"), TSwitchValue::None},
            {QStringLiteral("refuseleave"), TSwitchValue::None},
            {QStringLiteral("displace"), TSwitchValue::None},
            {QStringLiteral("badlength"), TSwitchValue::OptionalCount},
            {QStringLiteral("badinner"), TSwitchValue::None},
            {QStringLiteral("garbage"), TSwitchValue::Count},
            {QStringLiteral("burst"), TSwitchValue::Count},
            {QStringLiteral("novoice"), TSwitchValue::None}};
}

void TClassroomServer::LoadData(const TDataFolder& Data)
{
    const QString roomsFile = Data.Dir + QStringLiteral("/classrooms.json");
    FRecords = std::make_unique<TClassRecords>(Data.Dir + QStringLiteral("/classes"));
    FRooms.clear();
    // Emptied before anything is read, so a load that throws does not leave the list with classes
    // of an earlier one.
    FList->Load({}, {}, QList<TClassFile>());
    QFile file(roomsFile);
    QList<TRoomConfig> rooms;
    // A missing file means a server without rooms; only a file that exists but cannot be opened is
    // an error.
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw EDataError(roomsFile, 0, QStringLiteral("cannot be read"));
        rooms = ParseClassrooms(file.readAll(), roomsFile);
    }
    QSet<QString> accounts;
    for (const TAccount& a : Data.Accounts)
        accounts.insert(a.Name);
    for (const TRoomConfig& config : rooms) {
        // An empty result counts as a path that cannot be used, and the error names the line of
        // the rooms file where the script was given.
        const QString path = SafeJoin(Data.Dir, config.Script);
        QFile script(path);
        if (path.isEmpty() || !script.open(QIODevice::ReadOnly))
            throw EDataError(roomsFile, config.Line,
                             QStringLiteral("the script \"%1\" is not a file of the data folder")
                                 .arg(config.Script));
        const QList<TClassAction> actions = ParseScript(script.readAll(), path);
        // Every record and user a script names is checked now, so a class never stops halfway.
        for (const TClassAction& a : actions) {
            // The word for every student stands for no single account, so it passes without a
            // lookup.
            if (!a.User.isEmpty() && a.User != QLatin1String(EveryStudent) &&
                !accounts.contains(a.User))
                throw EDataError(path, a.Line,
                                 QStringLiteral("\"%1\" is not an account").arg(a.User));
            if (a.File.isEmpty())
                continue;
            try {
                const TClassRecord& record = FRecords->Get(a.File);
                // A board may show any position up to the last move: for a record of 40 moves, 40
                // is accepted and 41 is an error.
                if (a.Kind == TActionKind::Board && a.Value > record.Moves())
                    throw EDataError(path, a.Line,
                                     QStringLiteral("%1 has %2 moves, not %3")
                                         .arg(a.File)
                                         .arg(record.Moves())
                                         .arg(a.Value));
            } catch (const EDataError& e) {
                // Errors raised just above already name the script and its line, so they pass
                // unchanged. Those from reading the record name another file and are thrown again
                // with the script's line, where the record was asked for.
                if (e.File == path)
                    throw;
                throw EDataError(path, a.Line, e.Text());
            }
        }
        TRoomSlot slot;
        slot.Room = std::make_unique<TClassRoom>(config, actions, *FRecords,
                                                 [this] { return FContext.Clock.Now(); });
        slot.Wake = std::make_unique<TClockTimer>(FContext.Clock);
        slot.Start = std::make_unique<TClockTimer>(FContext.Clock);
        // The callbacks hold bare pointers to the room and its timer. Moving the slot into FRooms,
        // or the vector growing, moves only the owning pointers, so these addresses stay good.
        TClassRoom* room = slot.Room.get();
        TClockTimer* wake = slot.Wake.get();
        room->OnWake = [room, wake](int64_t Due) {
            // A negative time means the room has nothing more to wait for.
            if (Due < 0)
                wake->Stop();
            else
                wake->StartAt(Due, [room] { room->Run(); });
        };
        room->OnLog = [this](const QString& Text) { FContext.Log.Line(Link(), Text); };
        // Copied because config refers to an element of a local list, which is gone by the time
        // the callback runs.
        const uint32_t id = config.Id;
        room->OnStatus = [this, id] { FList->RoomChanged(id); };
        FRooms.push_back(std::move(slot));
    }
    const QString pastFile = Data.Dir + QStringLiteral("/pastclasses.json");
    QList<TPastClass> past;
    QFile pastData(pastFile);
    if (pastData.exists()) {
        if (!pastData.open(QIODevice::ReadOnly))
            throw EDataError(pastFile, 0, QStringLiteral("cannot be read"));
        past = ParsePastClasses(pastData.readAll(), pastFile, rooms);
    }
    // The recordings are made while the server goes on starting, from copies of the rooms and
    // with a record cache of their own; the list waits for them where it needs a file.
    struct TRecording {
        TPastClass Past;
        TRoomConfig Config;
        QList<TClassAction> Script;
    };
    QList<TRecording> recordings;
    for (const TPastClass& p : past) {
        // Each past class must name a room loaded above, since its settings and script are copied
        // from that room.
        const TClassRoom* room = Room(p.Room);
        recordings.append(TRecording{p, room->Config(), room->Script()});
    }
    const QString folder = Data.Dir + QStringLiteral("/classes");
    FList->Load(Rooms(), past, [recordings, folder](const std::atomic<bool>& Cancel) {
        TClassRecords records(folder);
        QList<TClassFile> files;
        for (const TRecording& r : recordings) {
            // Asked before each recording, so a cancelled job finishes the one in hand and returns
            // those made so far.
            if (Cancel)
                break;
            files.append(TClassFile{r.Past.Id, ClassFileName(r.Past.Id),
                                    MakePastClassFile(r.Past, r.Config, r.Script, records)});
        }
        return files;
    });
}

void TClassroomServer::Listening()
{
    // Every setting of a one-shot switch acts once on the connections it applies to.
    auto previous = FContext.Switches.OnSet;
    // The earlier hook is kept and called first, so other users of OnSet still hear of settings.
    // Listening must run once: a second call would chain this hook to itself and count each
    // setting twice.
    FContext.Switches.OnSet = [this, previous](const TFaultSpec& Spec) {
        if (previous)
            previous(Spec);
        // The hook hears the settings of other links too, and those must not raise this server's
        // counters.
        if (Spec.Link == Link())
            SwitchSet(Spec);
    };
    for (TRoomSlot& slot : FRooms) {
        TClassRoom* room = slot.Room.get();
        // A negative start time means the class is not started by the clock. Begin is given the
        // planned time, not the moment the timer fires, so a late timer does not shift it.
        if (room->Config().StartAt >= 0)
            slot.Start->StartAt(room->Config().StartAt,
                                [room] { room->Begin(room->Config().StartAt); });
    }
}

void TClassroomServer::SwitchSet(const TFaultSpec& Spec)
{
    if (!oneShotSwitches().contains(Spec.Switch))
        return;
    // Raised before the handlers are called, because TakeSwitch acts only on a generation newer
    // than the one it met. A switch never set counts as 1, so the first setting makes it 2.
    FGenerations[Spec.Switch] = Generation(Spec.Switch) + 1;
    // Acting on a switch can close connections and change FHandlers, so the loop walks a copy and
    // checks that each handler is still registered before calling it.
    const QList<TClassroomHandler*> handlers = FHandlers;
    for (TClassroomHandler* h : handlers) {
        if (FHandlers.contains(h))
            h->ActOnSwitches(Spec.Switch);
    }
}

void TClassroomServer::Displace(TClassroomHandler& Newcomer, const QString& User)
{
    const QList<TClassroomHandler*> handlers = FHandlers;
    for (TClassroomHandler* h : handlers) {
        // The newcomer already carries the user name at this point and would displace itself if it
        // were not left out.
        if (h != &Newcomer && h->User() == User)
            h->Displaced();
    }
}

std::shared_ptr<TConnectionRecord> TClassroomServer::NewRecord(uint64_t Id)
{
    auto record = std::make_shared<TConnectionRecord>();
    record->Id = Id;
    FConnections.push_back(record);
    // The 201st connection drops the first one's record from the list. A handler still using that
    // record keeps it alive, but the state page no longer shows it.
    while (FConnections.size() > KeptConnections)
        FConnections.pop_front();
    return record;
}

std::unique_ptr<TLinkHandler> TClassroomServer::NewHandler(TSession& Session)
{
    return std::make_unique<TClassroomHandler>(*this, Session);
}

TClassRoom* TClassroomServer::Room(uint32_t Id) const
{
    for (const TRoomSlot& slot : FRooms) {
        if (slot.Room->Config().Id == Id)
            return slot.Room.get();
    }
    return nullptr;
}

QList<TClassRoom*> TClassroomServer::Rooms() const
{
    QList<TClassRoom*> rooms;
    for (const TRoomSlot& slot : FRooms)
        rooms << slot.Room.get();
    return rooms;
}

bool TClassroomServer::RunAction(const QString& RoomId, const QString& Line, QString& Fault)
{
    bool ok = false;
    TClassRoom* room = Room(RoomId.toUInt(&ok));
    // Text that is not a number converts to 0, so ok is tested as well; otherwise "abc" would mean
    // room 0.
    if (!ok || !room) {
        Fault = QStringLiteral("no room \"%1\"").arg(RoomId);
        return false;
    }
    TClassAction action;
    if (!ParseAction(Line, action, Fault))
        return false;
    // LoadData makes the same check for scripts; a line typed on the control page has not been
    // through it.
    if (!action.User.isEmpty() && action.User != QLatin1String(EveryStudent) &&
        !FContext.State.FindAccount(action.User)) {
        Fault = QStringLiteral("\"%1\" is not an account").arg(action.User);
        return false;
    }
    if (!room->RunNow(action, Fault))
        return false;
    // Only an action that ran is logged, with its text cut to 80 characters.
    FContext.Log.Line(Link(), QStringLiteral("room %1 runs \"%2\" from the control page")
                                  .arg(room->Config().Id)
                                  .arg(Line.left(80)));
    return true;
}

void TClassroomServer::AddPages(TWebPages& Pages)
{
    Pages.Add(
        QStringLiteral("/_dev/classroom"),
        [this](const TPageRequest& R) {
            QString fault;
            if (!R.Query.contains(QStringLiteral("room")) ||
                !R.Query.contains(QStringLiteral("do")))
                return TPageReply::Error(400, QStringLiteral("classroom?room=ID&do=ACTION"));
            // The fault text becomes the body of the 400 reply, so whoever typed the action sees
            // why it did not run.
            if (!RunAction(R.Value(QStringLiteral("room")), R.Value(QStringLiteral("do")), fault))
                return TPageReply::Error(400, fault);
            return TPageReply::Text(QStringLiteral("ok"));
        },
        true, true);
    Pages.Add(
        QStringLiteral("/_dev/classroom/state"),
        [this](const TPageRequest&) { return TPageReply::Json(QJsonDocument(StateJson())); }, true,
        true);
    FList->AddPages(Pages);
}

QJsonObject TClassroomServer::StateJson() const
{
    QJsonArray rooms;
    for (const TRoomSlot& slot : FRooms)
        rooms.append(slot.Room->StateJson());
    QJsonArray connections;
    for (const auto& c : FConnections) {
        QJsonArray requests;
        for (const QJsonObject& r : c->Requests)
            requests.append(r);
        // JSON numbers are doubles, so these 64-bit counts are exact up to 2 to the power 53.
        connections.append(QJsonObject{{"id", double(c->Id)},
                                       {"user", c->User},
                                       {"room", double(c->Room)},
                                       {"open", c->Open},
                                       {"dropped", double(c->Dropped)},
                                       {"sent", double(c->Sent)},
                                       {"requests", requests}});
    }
    return QJsonObject{
        {"now", double(FContext.Clock.Now())}, {"rooms", rooms}, {"connections", connections}};
}

} // namespace devserver::classroom
