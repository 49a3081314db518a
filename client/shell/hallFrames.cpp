/*
 * Finds the hall through a dispatch service, keeps the link to it, and hands arriving frames to
 * the classroom list, the match centre, the lobby and the chat tool. StartDispatch contacts one
 * dispatch server, whose 200002 line names the hall and leads to ConnectHall. Hall callbacks only
 * move frames in and out of two locked queues, and dispatch lines are posted to the context
 * object's thread. The owner has to keep calling TreatOneQueuedFrame to handle what has arrived
 * and ServeReconnect to restore a lost link. SetAccount must come before the hall is connected,
 * because ConnectHall copies the name and password.
 */
#include "client/shell/hallFrames.h"

#include "client/pages/pageFrames.h"

#include <QMetaObject>

#include "client/shell/lobbyFrame.h"
#include "common/handshake.h"
#include "common/myUtils.h"
#include "platform/rtl/sysUtils.h"

namespace {

// The bytes after a frame's kind, as far as its length names them.
QByteArray FrameData(const QByteArray& Frame, int16_t N)
{
    // The length counts the kind byte too, so a length of 5 means 4 data bytes, starting at offset
    // 3. A length of 0 or below gives no data, and mid stops at the end of a shorter frame.
    return Frame.mid(3, std::max<int32_t>(0, int32_t(N) - 1));
}

} // namespace

// The fields carry no tags, so the reads must stay in exactly this order and width; one changed
// read would shift all that follow.
THallSelfInfo THallSelfInfo::Read(TMemoryStream& Data)
{
    THallSelfInfo i;
    i.UserId = ReadIntegerFromStream(Data);
    // The inner call runs first and takes the one-byte length, which counts bytes and not
    // characters, so the name has at most 255 bytes.
    const QByteArray name = ReadBytesFromStream(Data, ReadByteFromStream(Data));
    i.ShownName = UnicodeBytesToStr(name, int32_t(name.size()));
    i.SchoolId = ReadIntegerFromStream(Data);
    i.Wins = ReadIntegerFromStream(Data);
    i.Losses = ReadIntegerFromStream(Data);
    i.Score = ReadIntegerFromStream(Data);
    i.RoleId = ReadByteFromStream(Data);
    i.Courage = ReadIntegerFromStream(Data);
    i.Value64 = ReadInt64FromStream(Data);
    i.DateTime = ReadInt64FromStream(Data);
    for (int32_t& v : i.Counters11To12)
        v = ReadIntegerFromStream(Data);
    i.Sex = ReadByteFromStream(Data);
    for (int32_t& v : i.Counters14To16)
        v = ReadIntegerFromStream(Data);
    i.Birthday = ReadInt64FromStream(Data);
    i.Gold = ReadIntegerFromStream(Data);
    for (int32_t& v : i.Counters19To24)
        v = ReadIntegerFromStream(Data);
    i.HeadPicture = ReadIntegerFromStream(Data);
    i.Validated = ReadByteFromStream(Data);
    i.Flag27 = ReadByteFromStream(Data);
    const int16_t count = ReadSmallIntFromStream(Data);
    // An id takes two bytes, so a count of 10 needs 20 bytes still unread. Testing this first
    // keeps a false count from starting the loop.
    if (count < 0 || int64_t(count) * 2 > Data.Remaining())
        throw EReadError(QStringLiteral("a hall frame ends early"));
    // Two bytes are read but the low one alone is kept: 0x0103 is stored as 3.
    for (int16_t k = 0; k < count; ++k)
        i.ClassIds << uint8_t(ReadWordFromStream(Data) & 0xFF);
    return i;
}

// Rest must begin with two numbers separated by a space. If either fails to parse, the result is
// empty and the caller sends no answer.
std::optional<QString> DispatchAnswerLine(const QString& Rest, const TPlatformSettings& Settings)
{
    QString text = Rest, first, second;
    CutFirstField(text, u' ', first);
    CutFirstField(text, u' ', second);
    int32_t a = 0, b = 0;
    if (!TryStrToInt(first, a) || !TryStrToInt(second, b))
        return std::nullopt;
    const TDispatchAnswer answer = BuildDispatchAnswer(a, b, Settings);
    return QStringLiteral("300001 %1 %2\r").arg(answer.X).arg(answer.Y);
}

// "hall`9000`" gives host "hall" and port 9000. On a bad port both outputs are reset, to an empty
// host and -1, so no earlier address survives. An empty host with a good port still returns true,
// which is why the caller tests the host itself.
bool ParseHallAddress(const QString& Rest, QString& Host, int32_t& Port)
{
    QString text = Rest, host, port;
    CutFirstField(text, u'`', host);
    CutFirstField(text, u'`', port);
    int32_t value = 0;
    if (!TryStrToInt(port, value)) {
        Host.clear();
        Port = -1;
        return false;
    }
    Host = host;
    Port = value;
    return true;
}

// The context object belongs to the thread that constructs it, so the dispatch lines posted to it
// are handled on that thread.
THallFrames::THallFrames(const TPlatformSettings& Settings, const QString& ProgramFolder,
                         THooks Hooks, TRandom Random, THallClock Clock)
    : FSettings(Settings), FProgramFolder(ProgramFolder), FHooks(std::move(Hooks)),
      FRandom(std::move(Random)), FClock(std::move(Clock)), FContext(std::make_unique<QObject>())
{
}

THallFrames::~THallFrames()
{
    // The threads go first: their handlers reach the queues and the context.
    theDispatchThread.reset();
    FMainHallSocket.reset();
}

// Takes effect at the next ConnectHall; a link that already stands keeps the name and password it
// was made with.
void THallFrames::SetAccount(const QString& UserName, const QString& Password)
{
    FUserName = UserName;
    FPassword = Password;
}

// False means just that the directory answered "null". True does not promise a connection: it is
// also returned with no reply, with an empty list and for an entry whose port is no number.
bool THallFrames::StartDispatch(const std::optional<QString>& DirectoryReply)
{
    DispatchAddressList.clear();
    if (DirectoryReply && *DirectoryReply == QStringLiteral("null"))
        return false;
    if (DirectoryReply) {
        QString rest = *DirectoryReply, entry;
        // The loop ends when nothing but blanks is left, so a closing backquote adds no empty
        // entry: "a 9000`b 9001`" gives two.
        while (!Trim(rest).isEmpty()) {
            CutFirstField(rest, u'`', entry);
            DispatchAddressList << entry;
        }
    }
    if (DispatchAddressList.isEmpty())
        return true;
    // The random function comes from outside, so its result is clamped into the list. With a
    // single entry or no function the first one is taken.
    const int at = FRandom && DispatchAddressList.size() > 1
                       ? std::clamp(FRandom(int(DispatchAddressList.size())), 0,
                                    int(DispatchAddressList.size()) - 1)
                       : 0;
    // The chosen entry leaves the list. Cutting the host off at the space leaves the port in
    // entry.
    QString entry = DispatchAddressList.takeAt(at), host;
    CutFirstField(entry, u' ', host);
    // The old link ends before its send list is emptied, so it cannot pick up a line meant for the
    // new one.
    theDispatchThread.reset();
    {
        std::lock_guard<std::mutex> lock(FDispatchSendLock);
        DispatchSendList.clear();
    }
    int32_t port = 0;
    // An entry whose port is no number names no service to ask.
    if (!TryStrToInt(entry, port))
        return true;
    // The number marks lines of this link. If a line of link 3 is still queued when link 4 is
    // made, the numbers differ and the line is dropped.
    const uint64_t generation = ++FDispatchGeneration;
    theDispatchThread = std::make_unique<TDispatchConnection>();
    theDispatchThread->ServerIP = host;
    theDispatchThread->ServerPort = port;
    theDispatchThread->OnSendOut = [this, generation](QString& OutMsg, QString& SendMsg) {
        OnDispatchLine(OutMsg, SendMsg, generation);
    };
    theDispatchThread->ConnectTo();
    return true;
}

// Serves both directions in one call: a waiting line, if there is one, is handed out through
// SendMsg, and a received line is passed on to TreatDispatchLine.
void THallFrames::OnDispatchLine(QString& OutMsg, QString& SendMsg, uint64_t Generation)
{
    {
        std::lock_guard<std::mutex> lock(FDispatchSendLock);
        if (!DispatchSendList.isEmpty())
            SendMsg = DispatchSendList.takeFirst();
    }
    // With no received line, the call served just to fetch something to send.
    if (OutMsg.isEmpty())
        return;
    // The line is copied into the lambda because OutMsg is a reference that may not outlive this
    // call. Qt discards the posted call if the context object is destroyed first.
    QMetaObject::invokeMethod(
        FContext.get(),
        [this, Line = OutMsg, Generation] {
            // Lines still on their way from a link already ended are not acted on.
            if (theDispatchThread && Generation == FDispatchGeneration)
                TreatDispatchLine(Line);
        },
        Qt::QueuedConnection);
}

// 200001 asks for a computed answer and 200002 delivers the hall's address; other codes get no
// further than the notice hook.
void THallFrames::TreatDispatchLine(const QString& Line)
{
    if (Line.isEmpty())
        return;
    if (FHooks.DispatchNotice)
        FHooks.DispatchNotice(Line);
    QString rest = Line, code;
    CutFirstField(rest, u' ', code);
    if (code == QStringLiteral("200001")) {
        const std::optional<QString> answer = DispatchAnswerLine(rest, FSettings);
        if (answer) {
            std::lock_guard<std::mutex> lock(FDispatchSendLock);
            // The answer is not sent here; it leaves with the next OnDispatchLine call.
            DispatchSendList << *answer;
        }
    } else if (code == QStringLiteral("200002")) {
        if (theDispatchThread)
            theDispatchThread->WaitingForTerminate = true;
        // The dispatch link has done its work once the address is known. It can be destroyed here
        // because this runs as a posted call and not inside the link's own callback.
        theDispatchThread.reset();
        if (ParseHallAddress(rest, HallIP, HallPort) && !HallIP.isEmpty())
            ConnectHall();
    }
}

void THallFrames::ConnectHall()
{
    // The old link goes before the queues are emptied, so it cannot add a frame of the ended
    // session afterwards.
    FMainHallSocket.reset();
    ClearHallQueues();
    auto connector = std::make_unique<TMainHallConnector>(FSettings, FClock);
    connector->TCPServerIP = HallIP;
    connector->TCPServerPort = HallPort;
    connector->UserName = FUserName;
    connector->PassWord = FPassword;
    // Both handlers just move bytes under the lock; the meaning of a frame is worked out later in
    // TreatHallFrame.
    connector->OnDataTruck = [this](TMemoryStream& Frame) { OnHallFrameReceived(Frame); };
    connector->OnGetTCPSendData = [this](TMemoryStream& Into) { TakeHallFrameToSend(Into); };
    FMainHallSocket = std::move(connector);
    FMainHallSocket->ConnectTo();
}

void THallFrames::ClearHallQueues()
{
    std::lock_guard<std::recursive_mutex> lock(FMutex);
    WaitingForTreateHallDataList.clear();
    WaitingForSendHallDataList.clear();
}

void THallFrames::OnHallFrameReceived(TMemoryStream& Frame)
{
    std::lock_guard<std::recursive_mutex> lock(FMutex);
    WaitingForTreateHallDataList.push_back(Frame.Bytes());
}

// Hands out one frame per call, oldest first. Into is cleared beforehand, so an empty stream tells
// the connector that nothing is waiting.
void THallFrames::TakeHallFrameToSend(TMemoryStream& Into)
{
    std::lock_guard<std::recursive_mutex> lock(FMutex);
    Into.Clear();
    if (WaitingForSendHallDataList.empty())
        return;
    Into.WriteBuffer(WaitingForSendHallDataList.front());
    WaitingForSendHallDataList.pop_front();
}

void THallFrames::SendClassroomFrameToHall(const QByteArray& Frame)
{
    QueueFrameToHall(Frame);
}

// Frames queued while no link stands do not survive, because ConnectHall empties the queue before
// it connects.
void THallFrames::QueueFrameToHall(const QByteArray& Frame)
{
    std::lock_guard<std::recursive_mutex> lock(FMutex);
    WaitingForSendHallDataList.push_back(Frame);
}

int THallFrames::ReceivedCount()
{
    std::lock_guard<std::recursive_mutex> lock(FMutex);
    return int(WaitingForTreateHallDataList.size());
}

int THallFrames::SendCount()
{
    std::lock_guard<std::recursive_mutex> lock(FMutex);
    return int(WaitingForSendHallDataList.size());
}

// Returns a copy, so the caller can read it without holding the lock.
QStringList THallFrames::DispatchSendLines()
{
    std::lock_guard<std::mutex> lock(FDispatchSendLock);
    return DispatchSendList;
}

// Meant for a regular tick. The tick that notices the loss sets the counter to 200, and the 200th
// tick after it connects again.
void THallFrames::ServeReconnect()
{
    if (NowNeedRecon) {
        if (--NextConDur <= 0) {
            ConnectHall();
            NowNeedRecon = false;
        }
    } else if (FMainHallSocket && FMainHallSocket->NowDisconnected()) {
        NowNeedRecon = true;
        NextConDur = 200; // 5 seconds of 25 ms ticks
        FMainHallSocket.reset();
        // Frames of the lost session must not be treated or sent in the next one.
        ClearHallQueues();
    }
}

// Treats at most one frame per call. The lock covers just the removal, so slow page code cannot
// hold up the connector's callbacks.
void THallFrames::TreatOneQueuedFrame()
{
    QByteArray frame;
    {
        std::lock_guard<std::recursive_mutex> lock(FMutex);
        if (WaitingForTreateHallDataList.empty())
            return;
        frame = std::move(WaitingForTreateHallDataList.front());
        WaitingForTreateHallDataList.pop_front();
    }
    TreatHallFrame(frame);
}

void THallFrames::Forward(const QByteArray& Frame)
{
    if (FHooks.QueueFrameForChatTool)
        FHooks.QueueFrameForChatTool(Frame);
}

// A frame is dropped, not kept for later, when the chat tool is not registered or no hook is there
// to ask.
void THallFrames::ForwardWhenOnline(const QByteArray& Frame)
{
    if (FHooks.ChatToolOnline && FHooks.ChatToolOnline())
        Forward(Frame);
}

// Joins a message sent in numbered parts. Part 1 starts the target afresh, and the result is true
// for the last one: 1 of 3 and 2 of 3 give false, 3 of 3 true. The parts are appended as they
// come, so they must arrive in order.
bool THallFrames::AssemblePart(TMemoryStream& Data, QByteArray& Target)
{
    const int16_t part = ReadSmallIntFromStream(Data);
    const int16_t parts = ReadSmallIntFromStream(Data);
    if (part <= 1)
        Target.clear();
    Target += ReadBytesFromStream(Data, Data.Remaining());
    return part == parts;
}

// A frame is a two-byte length, low byte first, then the kind and its data. The bytes 13, 0, 17
// announce kind 17 with 12 data bytes, which are its three integers.
void THallFrames::TreatHallFrame(const QByteArray& Frame)
{
    // Below three bytes there is no kind to read.
    if (Frame.size() < 3)
        return;
    const auto n = int16_t(uint8_t(Frame[0]) | (uint8_t(Frame[1]) << 8));
    const auto kind = uint8_t(Frame[2]);
    TMemoryStream data(FrameData(Frame, n));
    TMainHallConnector* hall = FMainHallSocket.get();
    try {
        switch (kind) {
        case 1:
            if (hall)
                hall->SendLogin(hall->UserName, hall->PassWord);
            break;
        case 3:
            // Read builds a separate object, so a frame that ends early throws before SelfInfo is
            // changed. SelfInfoData keeps the frame whole, with length and kind.
            SelfInfo = THallSelfInfo::Read(data);
            SelfInfoData = Frame;
            CurrentYuyinShowType = 1;
            if (hall)
                hall->SendToServerCMD(4);
            break;
        case 4:
            // The day's classrooms go to the classroom list once it exists.
            if (AssemblePart(data, RoomData))
                if (pages::TClassroomPage* classroom = Classroom()) {
                    TMemoryStream rooms(RoomData);
                    classroom->ReadAllRoomForToday(rooms);
                }
            break;
        case 5: {
            const int16_t count = ReadSmallIntFromStream(data);
            const QByteArray bytes = ReadBytesFromStream(data, count);
            // The bytes go back to the hall just as they came.
            if (hall)
                hall->SayHelloToSever(bytes, count);
            break;
        }
        case 8:
            // Kinds 8 and 9 gather their parts in the same buffer, so one message must be complete
            // before the other begins.
            if (AssemblePart(data, SelfData))
                SaveServerList();
            break;
        case 9:
            if (AssemblePart(data, SelfData))
                LoadMatchClassList();
            break;
        case 13:
        case 14:
        case 15:
        case 16:
        case 18: {
            // This replaces whatever kind 4 had gathered in RoomData, and it happens even when no
            // classroom page exists yet.
            RoomData = data.Bytes();
            pages::TClassroomPage* classroom = Classroom();
            if (!classroom)
                break;
            TMemoryStream rooms(RoomData);
            if (kind == 13)
                classroom->GetTheLastestTimeDur(rooms);
            else if (kind == 14)
                classroom->ReceiveCanDownloadIDs(rooms);
            else if (kind == 15)
                classroom->ReceiveACanDownloadRoom(rooms);
            else if (kind == 16)
                classroom->UserDownloadAClass(rooms);
            else
                classroom->ReceiveANewClassRoomToday(rooms);
            break;
        }
        case 17: {
            // Room id, result and detail of entering a voice classroom.
            const int32_t room = ReadIntegerFromStream(data);
            const int32_t result = ReadIntegerFromStream(data);
            const int32_t detail = ReadIntegerFromStream(data);
            if (FHooks.UserEnterARoom)
                FHooks.UserEnterARoom(room, result, detail);
            break;
        }
        case 19: {
            const int32_t room = ReadIntegerFromStream(data);
            if (pages::TClassroomPage* classroom = Classroom())
                classroom->DeleteAClassRoom(room);
            break;
        }
        case 20: {
            const int32_t room = ReadIntegerFromStream(data);
            const uint8_t status = ReadByteFromStream(data);
            // The page takes both values as one text: room 12 with status 3 becomes "12 3".
            if (pages::TClassroomPage* classroom = Classroom())
                classroom->ChangeClassStatus(QStringLiteral("%1 %2").arg(room).arg(status));
            break;
        }
        case 35: {
            const int32_t id = ReadIntegerFromStream(data);
            const uint8_t action = ReadByteFromStream(data);
            const uint8_t result = ReadByteFromStream(data);
            const int32_t gold = ReadIntegerFromStream(data);
            if (pages::TMatchCentrePage* centre = MatchCentre())
                centre->ReceiveBaomingInfo(
                    QStringLiteral("%1 %2 %3 %4").arg(id).arg(action).arg(result).arg(gold));
            break;
        }
        case 38: {
            const int32_t id = ReadIntegerFromStream(data);
            if (pages::TMatchCentrePage* centre = MatchCentre())
                centre->DeleteAMatch(id);
            break;
        }
        case 63: {
            const int16_t part = ReadSmallIntFromStream(data);
            const int16_t parts = ReadSmallIntFromStream(data);
            // The length also covers the kind byte and the two part numbers, 5 bytes together, so
            // a length of 105 leaves 100 bytes of pairing data.
            if (pages::TMatchCentrePage* centre = MatchCentre())
                centre->ReadPaireData(data, part, parts, int32_t(n) - 5);
            break;
        }
        // These kinds are queued whether or not the chat tool is registered, unlike the group
        // below.
        case 25:
        case 26:
        case 27:
        case 30:
        case 39:
            Forward(Frame);
            break;
        // The chat tool's live and offline messages and unread counts (23, 24, 32 to 34)
        // go to it like its other kinds, while it is registered.
        case 23:
        case 24:
        case 31:
        case 32:
        case 33:
        case 34:
        case 36:
        case 40:
        case 41:
        case 42:
        case 43:
        case 44:
        case 45:
        case 46:
        case 47:
        case 51:
        case 52:
        case 57:
        case 58:
            ForwardWhenOnline(Frame);
            break;
        case 37: {
            auto match = std::make_unique<TMatchClass>();
            if (!match->ReadFromStream(data) ||
                MatchClassList.IsMatchClassListed(match->MatchIndexNumber))
                break;
            // The id and key are taken before the move, which leaves match empty. A match that
            // cannot be read or is already listed has left the case by now.
            const int32_t id = match->MatchIndexNumber;
            const QString key = MatchSortKey(*match);
            MatchClassList.Add(key, std::move(match));
            if (pages::TMatchCentrePage* centre = MatchCentre())
                centre->AddANewMatch(id);
            break;
        }
        case 48:
            // The data is a run of pairs of 8 bytes. From 20 bytes two pairs are read and the last
            // 4 are ignored; an id that is not listed is passed over.
            while (data.Remaining() >= 8) {
                const int32_t id = ReadIntegerFromStream(data);
                const int32_t seconds = ReadIntegerFromStream(data);
                if (TMatchClass* m = MatchClassList.FindMatchClass(id))
                    m->TimeToStart = seconds;
            }
            break;
        case 60: {
            const int32_t id = ReadIntegerFromStream(data);
            const uint8_t status = ReadByteFromStream(data);
            // The stored match is updated before the page is told, since the page receives nothing
            // but the id.
            if (TMatchClass* m = MatchClassList.FindMatchClass(id))
                m->MatchTotalStatus = status;
            if (pages::TMatchCentrePage* centre = MatchCentre()) {
                // These three statuses trigger one more call on the page, ahead of the one made
                // for any status.
                if (status == 35 || status == 40 || status == 50)
                    centre->MatchTotalStatusChange(id);
                centre->MatchStatusChanges(id);
            }
            break;
        }
        case 61: {
            const int32_t id = ReadIntegerFromStream(data);
            // The id has to be read first to find the match; the rest of the frame then refills
            // that same object in place.
            if (TMatchClass* m = MatchClassList.FindMatchClass(id)) {
                m->ReadFromStream(data);
                if (pages::TMatchCentrePage* centre = MatchCentre())
                    centre->MatchStatusChanges(id);
            }
            break;
        }
        case 62: {
            const int32_t id = ReadIntegerFromStream(data);
            const int32_t count = ReadIntegerFromStream(data);
            if (TMatchClass* m = MatchClassList.FindMatchClass(id))
                m->CurrentUserNum = count;
            if (pages::TMatchCentrePage* centre = MatchCentre())
                centre->MatchStatusChanges(id);
            break;
        }
        case 64:
            // Only the value 1 has an effect; another value does not lock the game again.
            if (ReadByteFromStream(data) == 1)
                if (TLobbyFrame* lobby = Lobby())
                    lobby->SetGameCanEnter(true);
            break;
        case 65: {
            // The notice travels as counted Base64 text, which is plain ASCII, so reading it as
            // Latin-1 loses nothing.
            const int16_t count = ReadSmallIntFromStream(data);
            const QString text =
                Base64DecodeText(QString::fromLatin1(ReadBytesFromStream(data, count)));
            if (TLobbyFrame* lobby = Lobby())
                lobby->SetGonggao(text);
            break;
        }
        default:
            // The other kinds carry nothing for the main window.
            break;
        }
    } catch (const Exception&) {
        // A frame that ends early is dropped; what was stored before stays.
    }
}

void THallFrames::SaveServerList()
{
    // A copy is kept because the next message of kind 8 or 9 overwrites SelfData. If the file
    // cannot be written, the list in memory still stands.
    ServerListData = SelfData;
    try {
        TMemoryStream(ServerListData)
            .SaveToFile(FProgramFolder + QStringLiteral("serverList.Data"));
    } catch (const Exception&) {
    }
}

// Builds the list anew from records that follow one another without a count. The first unreadable
// record ends the loop, and those before it stay listed.
void THallFrames::LoadMatchClassList()
{
    MatchClassList.Clear();
    TMemoryStream data(SelfData);
    while (data.Remaining() >= 2) {
        auto match = std::make_unique<TMatchClass>();
        if (!match->ReadFromStream(data))
            break;
        // The key is computed in its own statement because the next one moves the match away.
        const QString key = MatchSortKey(*match);
        MatchClassList.Add(key, std::move(match));
    }
    // The page is filled once, after the whole list is ready.
    if (pages::TMatchCentrePage* centre = MatchCentre())
        centre->FillAllMatch();
}

// The user's own school weighs more than both other marks together: it adds 100000, they add 5000
// apiece. An own-school match with status 1 gets "105000", and one from elsewhere with both marks
// "10000". Different matches can share a key, so it does not identify a match.
QString THallFrames::MatchSortKey(const TMatchClass& Match) const
{
    // Without the hook the school counts as 0.
    const int32_t school = FHooks.SelfSchoolId ? FHooks.SelfSchoolId() : 0;
    int32_t key = 0;
    if (Match.SchoolID == school)
        key += 100000;
    if (Match.Status == 1)
        key += 5000;
    if (Match.MatchName.contains(QStringLiteral("Virelle")))
        key += 5000;
    return QString::number(key);
}
