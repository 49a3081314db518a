/*
 * Joins a client socket to its owner: socket events become calls of OnLineOut with a code, 1 for
 * connected, 2 for disconnected, 3 for a received frame and 4 for an error. Incoming bytes are
 * first read as text lines ended by CR until the line starting with 200001 has been answered; from
 * then on they are frames, each with a two-byte length in front. Outgoing messages are built by
 * the Send_ methods and only queued. Bytes leave when DoSend is called, the unsent rest of an
 * earlier send first and then at most one queued frame. A handler may destroy the link during a
 * call, so the code checks a shared flag before it touches a member again.
 */
#include "client/net/LinkSocketUnit.h"

#include "common/handshake.h"
#include "platform/net/clientSocket.h"
#include "platform/os/settings.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/sysUtils.h"

// ---- TServerLink ----

TServerLink::TServerLink(const TPlatformSettings& Settings)
    : FSettings(Settings), selfSocket(std::make_unique<TClientSocket>()),
      FAlive(std::make_shared<bool>(true))
{
    // The handlers capture this, and the socket can still call them while the destructor closes
    // it, so the members they use must still exist then.
    selfSocket->OnConnect = [this](TClientSocket&) { onConnect(); };
    selfSocket->OnDisconnect = [this](TClientSocket&) { onDisconnect(); };
    selfSocket->OnRead = [this](TClientSocket&) { onRead(); };
    selfSocket->OnError = [this](TClientSocket&, int32_t& ErrorCode) { onError(ErrorCode); };
}

// The flag is cleared before anything else: a raise further up the call stack holds its own
// reference to it and learns from it that the link is gone. Both the query and the close stay
// inside the try because an exception leaving a destructor ends the program.
TServerLink::~TServerLink()
{
    *FAlive = false;
    // Closing an active socket reports code 2 to the owner while the link goes.
    try {
        if (selfSocket->Active())
            selfSocket->SetActive(false);
    } catch (...) {
    }
}

void TServerLink::ConnectTo()
{
    // Without a port, or with neither a name nor an address, the call returns silently and no
    // event follows.
    if (ServerPort == 0 || (ServerIP.isEmpty() && ServerName.isEmpty()))
        return;
    try {
        if (!ServerName.isEmpty())
            selfSocket->Host = ServerName;
        if (!ServerIP.isEmpty())
            selfSocket->Address = ServerIP;
        selfSocket->Port = ServerPort;
        // A socket that is already active is not opened a second time. The member connected stays
        // as it is here; onConnect sets it once the connection stands.
        if (!selfSocket->Active())
            selfSocket->SetActive(true);
    } catch (...) {
        // A failure to connect arrives through the error event.
    }
}

void TServerLink::Disconnect()
{
    // Cleared before the socket closes, so a handler that calls DoSend during the closing sends
    // nothing.
    connected = false;
    try {
        selfSocket->SetActive(false);
    } catch (...) {
    }
}

// Calls the owner and tells whether the link still exists afterwards. After false the caller must
// return without touching any member. Only code 3 comes with a DataTruck filled for that call.
bool TServerLink::raise(int32_t Leading)
{
    if (!OnLineOut)
        return true;
    // The local copy keeps the flag itself alive when the handler destroys the link and FAlive
    // with it.
    const std::shared_ptr<bool> alive = FAlive;
    try {
        OnLineOut(Leading, DataTruck);
    } catch (...) {
        // The owner's failures stay with the owner.
    }
    return *alive;
}

void TServerLink::onConnect()
{
    connected = true;
    // The result can be ignored here and in the next two handlers because nothing of the link is
    // used after the call.
    raise(1);
}

void TServerLink::onDisconnect()
{
    connected = false;
    raise(2);
}

void TServerLink::onError(int32_t& ErrorCode)
{
    connected = false;
    // Written before raise, since the handler may destroy the link and its socket.
    ErrorCode = 0; // handled here: the socket raises nothing of its own
    raise(4);
}

void TServerLink::onRead()
{
    TakeReceivedBytes(selfSocket->ReceiveBytes());
}

void TServerLink::TakeReceivedBytes(const QByteArray& Bytes)
{
    if (Bytes.isEmpty())
        return;
    // IDNReceived is set by takeText in the middle of a read, so one block of bytes can hold both
    // the challenge line and the first frames.
    if (IDNReceived)
        takeFrames(Bytes);
    else
        takeText(Bytes);
}

QString TServerLink::AnswerChallenge(const QString& Challenge) const
{
    return BuildLinkAnswer(Challenge, FSettings);
}

// Collects bytes until a CR completes a line, and drops lines until the challenge comes. A line
// split over several reads is joined in SelfStrBuffer.
void TServerLink::takeText(const QByteArray& Bytes)
{
    SelfStrBuffer += Bytes;
    for (;;) {
        const qsizetype cr = SelfStrBuffer.indexOf('\r');
        if (cr < 0)
            return; // the line is not complete yet
        const QString line = Trim(AnsiToString(SelfStrBuffer.left(cr)));
        // The rest stays as raw bytes, since what follows the challenge line is binary and must
        // not pass through a text conversion.
        const QByteArray rest = SelfStrBuffer.mid(cr + 1);
        SelfStrBuffer = rest;
        if (!line.startsWith(QLatin1String("200001")))
            continue; // not the challenge: skipped
        // For "200001 abc" the blank is at 6 and the challenge is "abc". A line without a blank
        // gives an empty challenge and is still answered.
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        const QString challenge = blank < 0 ? QString() : line.mid(blank + 1);
        const QByteArray answer = StringToAnsi(QStringLiteral("300001 ") +
                                               AnswerChallenge(challenge) + QStringLiteral(" 1\r"));
        // The answer goes straight to the socket, ahead of every queued frame; what the
        // socket does not take at once is the first thing DoSend sends.
        const int64_t sent = offer(answer);
        if (sent > 0)
            DataSizeSent += sent;
        MyLocalStream.Clear();
        // With an answer of 40 bytes of which 25 were taken, the last 15 are kept; after a failed
        // send (-1) all 40 are kept.
        if (sent < answer.size())
            MyLocalStream.WriteBuffer(answer.mid(sent < 0 ? 0 : qsizetype(sent)));
        // Set before the remaining bytes are handled, so that bytes arriving from now on are read
        // as frames. takeFrames comes last because a handler it calls may destroy the link.
        IDNReceived = true;
        SelfStrBuffer.clear();
        if (!rest.isEmpty())
            takeFrames(rest);
        return;
    }
}

// Appends the bytes and delivers every complete frame. The length counts the payload without its
// own two bytes: 03 00 41 42 43 is a payload of 3 and uses up 5 bytes.
void TServerLink::takeFrames(const QByteArray& Bytes)
{
    LocalBuffer += Bytes;
    // BytesRead and CurPos grow with each arrival and shrink with each frame taken; a negative
    // BytesRead counts as no earlier bytes.
    BytesRead = BytesRead < 0 ? int32_t(Bytes.size()) : BytesRead + int32_t(Bytes.size());
    CurPos += int32_t(Bytes.size());
    const bool deliverEmpty = LengthPolicy == TLengthPolicy::DeliverEmpty;
    // Where an empty frame is broken, a length field alone is never a frame: it waits for
    // the frame's first byte.
    const qsizetype least = deliverEmpty ? 2 : 3;
    qsizetype pos = 0; // the first unconsumed byte
    while (LocalBuffer.size() - pos >= least) {
        const auto* p = reinterpret_cast<const uint8_t*>(LocalBuffer.constData() + pos);
        // Low byte first, read as a signed number: 2C 01 gives 300, while 00 80 gives -32768 and
        // counts as broken. A payload is therefore at most 32767 bytes.
        BytesNeed = int16_t(uint16_t(p[0] | (p[1] << 8)));
        if (BytesNeed < 0 || (BytesNeed == 0 && !deliverEmpty)) {
            // The stream is broken. Closing the link tells the owner (code 2), who reconnects;
            // the match form reports it as a socket error first.
            LocalBuffer.clear();
            // Buffer and counters are reset before the owner hears of it, because nothing may be
            // touched if its handler destroys the link.
            BytesRead = CurPos = 0;
            BytesNeed = -1;
            if (deliverEmpty) {
                connected = false;
                if (!raise(4))
                    return; // the handler destroyed the link
            }
            Disconnect();
            return;
        }
        // With a length of 10 and 6 bytes at hand, only 4 belong to the payload, so the frame
        // stays in the buffer for the next read.
        if (BytesNeed > LocalBuffer.size() - pos - 2)
            break; // incomplete: waits for the next read
        DataTruck.Clear();
        DataTruck.WriteBuffer(LocalBuffer.constData() + pos + 2, BytesNeed);
        // Rewound so that the handler reads from the first payload byte.
        DataTruck.SetPosition(0);
        // Position and counters move past the frame before raise, as they could not be updated
        // after a handler that destroyed the link.
        pos += BytesNeed + 2;
        BytesRead -= BytesNeed + 2;
        CurPos -= BytesNeed + 2;
        BytesNeed = -1;
        if (!raise(3))
            return; // the handler destroyed the link
    }
    // The bytes used are removed once after the loop, not frame by frame; an incomplete frame
    // moves to the front of the buffer.
    BytesNeed = -1;
    if (pos > 0)
        LocalBuffer.remove(0, pos);
}

// Returns how many bytes the socket took, which may be fewer than given.
int64_t TServerLink::offer(const QByteArray& Bytes)
{
    try {
        return selfSocket->SendBytes(Bytes);
    } catch (...) {
        return -1; // counts as nothing sent
    }
}

// Sends the kept tail and then at most one frame, so the caller must call it repeatedly to empty
// the queue.
void TServerLink::DoSend()
{
    if (!connected)
        return;
    if (MyLocalStream.Size() > 0) {
        const QByteArray tail = MyLocalStream.Bytes();
        const int64_t sent = offer(tail);
        // A failed send leaves the tail untouched for the next call.
        if (sent < 0)
            return;
        DataSizeSent += sent;
        MyLocalStream.Clear();
        // While part of the tail remains, no new frame may start, or its bytes would land inside
        // the unfinished one.
        if (sent < tail.size()) {
            MyLocalStream.WriteBuffer(tail.mid(qsizetype(sent)));
            return;
        }
    }
    while (!WaitingForSendList.empty() && !WaitingForSendList.front())
        WaitingForSendList.pop_front();
    if (WaitingForSendList.empty())
        return;
    std::unique_ptr<TSingleSendNode> node = std::move(WaitingForSendList.front());
    WaitingForSendList.pop_front();
    const QByteArray frame = node->theBuffer.left(node->theLength);
    const int64_t sent = offer(frame);
    // The frame returns to the front, which keeps the sending order.
    if (sent < 0) {
        WaitingForSendList.push_front(std::move(node));
        return;
    }
    DataSizeSent += sent;
    // Of a 50-byte frame with 20 bytes taken, 30 become the tail. If the socket took 0, the whole
    // frame moves there and has already left the queue.
    if (sent < frame.size())
        MyLocalStream.WriteBuffer(frame.mid(qsizetype(sent)));
}

void TServerLink::SendAllAndClose(int BoundMs)
{
    // Each round sends the tail and one frame; a socket that takes nothing ends the rounds.
    while (connected && (MyLocalStream.Size() > 0 || !WaitingForSendList.empty())) {
        // Progress is measured by DataSizeSent; without this check a socket that takes nothing
        // would keep the loop running forever.
        const int64_t before = DataSizeSent;
        DoSend();
        if (DataSizeSent == before)
            break;
    }
    // Cleared before the closing, so that DoSend adds nothing more to the stream.
    connected = false;
    try {
        selfSocket->CloseSending(BoundMs);
    } catch (...) {
    }
}

// Queues a frame whether or not the link is connected. A writer that yields no bytes queues
// nothing and gives false; the Send_ methods ignore that result.
bool TServerLink::QueueFrame(const TFrameWriter& Frame)
{
    QByteArray bytes = Frame.Frame();
    if (bytes.isEmpty())
        return false;
    auto node = std::make_unique<TSingleSendNode>();
    // The length must be read before the bytes are moved into the node.
    node->theLength = int32_t(bytes.size());
    node->theBuffer = std::move(bytes);
    WaitingForSendList.push_back(std::move(node));
    return true;
}

// The waiting frames joined in sending order, without the partly sent tail in MyLocalStream.
QByteArray TServerLink::QueuedBytes() const
{
    QByteArray all;
    for (const auto& node : WaitingForSendList)
        if (node)
            all += node->theBuffer.left(node->theLength);
    return all;
}

// ---- TServerData ----

void TServerData::challenge(uint8_t Opcode, uint8_t inColor, int16_t freeTime, uint8_t handi,
                            uint8_t kyomicount, uint8_t kyomitime, int32_t inUserid)
{
    // Opcodes 12, 13, 41 and 42 share this layout and differ only in the opcode.
    QueueFrame(ChallengeFrame(Opcode, inColor, freeTime, handi, kyomicount, kyomitime, inUserid));
}

void TServerData::game(uint8_t Opcode, int16_t gameid)
{
    QueueFrame(TFrameWriter(Opcode).I16(gameid));
}

void TServerData::gameText(uint8_t Opcode, int16_t gameid, const QString& msg)
{
    QueueFrame(TFrameWriter(Opcode).I16(gameid).Text16(msg));
}

// clang-format off
void TServerData::Send_900001(uint8_t inId) { QueueFrame(TFrameWriter(1).U8(inId)); }
// The number in a Send_ name is not transmitted; the frame carries the small opcode given to
// TFrameWriter, as 18 for Send_350005.
void TServerData::Send_900002(uint8_t HighVersion, uint8_t LowVersion)
{
    QueueFrame(TFrameWriter(2).U8(HighVersion).U8(LowVersion));
}
// Opcodes 3, 4 and 5 write their text with Text8, the other text messages with Text16; swapping
// the two changes the frame's layout.
void TServerData::Send_300001(const QString& inIDN) { QueueFrame(TFrameWriter(3).Text8(inIDN)); }
void TServerData::Send_300002(const QString& inUsername)
{
    QueueFrame(TFrameWriter(4).Text8(inUsername));
}
void TServerData::Send_300003(const QString& inPassword)
{
    QueueFrame(TFrameWriter(5).Text8(inPassword));
}
// The body is a fixed 1, as with opcodes 9, 55 and 56, whereas opcodes 10, 43, 57 and 61 have no
// body at all.
void TServerData::Send_310003() { QueueFrame(TFrameWriter(8).U8(1)); }
void TServerData::Send_310004() { QueueFrame(TFrameWriter(9).U8(1)); }
void TServerData::Send_310005() { QueueFrame(TFrameWriter(10)); }
void TServerData::Send_330002(uint8_t inColor, int16_t freeTime, uint8_t handi,
                              uint8_t kyomicount, uint8_t kyomitime, int32_t inUserid)
{
    challenge(12, inColor, freeTime, handi, kyomicount, kyomitime, inUserid);
}
void TServerData::Send_330004(uint8_t inColor, int16_t freeTime, uint8_t handi,
                              uint8_t kyomicount, uint8_t kyomitime, int32_t inUserid)
{
    challenge(13, inColor, freeTime, handi, kyomicount, kyomitime, inUserid);
}
void TServerData::Send_330005(const QString& Msg) { QueueFrame(TFrameWriter(14).Text16(Msg)); }
void TServerData::Send_330006(int32_t inUserid, const QString& Msg)
{
    QueueFrame(TFrameWriter(15).I32(inUserid).Text16(Msg));
}
void TServerData::Send_330007(int16_t gameid, const QString& Msg) { gameText(16, gameid, Msg); }
void TServerData::Send_350001(int16_t gameid, const QString& Msg) { gameText(17, gameid, Msg); }
void TServerData::Send_350005(int16_t gameId) { game(18, gameId); }
void TServerData::Send_350007(int16_t gameid) { game(19, gameid); }
void TServerData::Send_350010(int16_t gameid) { game(20, gameid); }
void TServerData::Send_350011(int16_t gameid, uint8_t status)
{
    QueueFrame(TFrameWriter(21).I16(gameid).U8(status));
}
void TServerData::Send_350012(int16_t gameId, uint8_t status)
{
    QueueFrame(TFrameWriter(22).I16(gameId).U8(status));
}
void TServerData::Send_350013(int16_t gameId, const QString& msg) { gameText(23, gameId, msg); }
void TServerData::Send_350030(int16_t gameId, const QString& msg) { gameText(24, gameId, msg); }
void TServerData::Send_350031(int16_t gameid) { game(25, gameid); }
void TServerData::Send_350014(int16_t gameId, const QString& msg) { gameText(26, gameId, msg); }
// The status byte stands between game id and text, so gameText cannot build this frame.
void TServerData::Send_350015(int16_t gameId, uint8_t status, const QString& msg)
{
    QueueFrame(TFrameWriter(27).I16(gameId).U8(status).Text16(msg));
}
void TServerData::Send_350019(int16_t gameid) { game(28, gameid); }
void TServerData::Send_350020(int16_t gameid) { game(29, gameid); }
void TServerData::Send_350022(int16_t gameid) { game(30, gameid); }
void TServerData::Send_350023(int16_t gameid) { game(31, gameid); }
void TServerData::Send_350024(int16_t gameid) { game(32, gameid); }
void TServerData::Send_360001(const QString& Msg) { QueueFrame(TFrameWriter(33).Text16(Msg)); }
void TServerData::Send_360002(int16_t gameId, uint8_t status)
{
    QueueFrame(TFrameWriter(34).I16(gameId).U8(status));
}
void TServerData::Send_360004(int32_t inuserId) { QueueFrame(TFrameWriter(35).I32(inuserId)); }
void TServerData::Send_360007(int32_t bUserid, int32_t wUserid, int16_t freeTime, uint8_t handi,
                              uint8_t kyomi, uint8_t kyomiTime)
{
    // The time settings go before both user ids.
    QueueFrame(TFrameWriter(36)
                   .I16(freeTime)
                   .U8(handi)
                   .U8(kyomi)
                   .U8(kyomiTime)
                   .I32(bUserid)
                   .I32(wUserid));
}
void TServerData::Send_331002(int32_t inUserId, uint8_t color, int16_t freeTime, uint8_t handi)
{
    // The user id goes last.
    QueueFrame(TFrameWriter(38).U8(color).I16(freeTime).U8(handi).I32(inUserId));
}
// Same layout as Send_331002 under another opcode: the user id is the first parameter but the last
// field.
void TServerData::Send_331004(int32_t inUserId, uint8_t color, int16_t freeTime, uint8_t handi)
{
    QueueFrame(TFrameWriter(39).U8(color).I16(freeTime).U8(handi).I32(inUserId));
}
void TServerData::Send_331005(uint8_t Status) { QueueFrame(TFrameWriter(40).U8(Status)); }
void TServerData::Send_332002(uint8_t inColor, int16_t freeTime, uint8_t handi,
                              uint8_t kyomicount, uint8_t kyomitime, int32_t inUserid)
{
    challenge(41, inColor, freeTime, handi, kyomicount, kyomitime, inUserid);
}
void TServerData::Send_332004(uint8_t inColor, int16_t freeTime, uint8_t handi,
                              uint8_t kyomicount, uint8_t kyomitime, int32_t inUserid)
{
    challenge(42, inColor, freeTime, handi, kyomicount, kyomitime, inUserid);
}
void TServerData::Send_360008() { QueueFrame(TFrameWriter(43)); }
void TServerData::Send_330008(int32_t inUserid) { QueueFrame(TFrameWriter(44).I32(inUserid)); }
void TServerData::Send_350002(int16_t gameid) { game(45, gameid); }
void TServerData::Send_350102(int16_t gameid, uint8_t status)
{
    QueueFrame(TFrameWriter(46).I16(gameid).U8(status));
}
void TServerData::Send_320001(const QString& msg) { QueueFrame(TFrameWriter(51).Text16(msg)); }
void TServerData::Send_350025(int16_t gameId, uint8_t bKilled, uint8_t wKilled)
{
    QueueFrame(TFrameWriter(52).I16(gameId).U8(bKilled).U8(wKilled));
}
void TServerData::Send_380001(int32_t inUserid, int16_t inGameId)
{
    // The game id goes before the user id.
    QueueFrame(TFrameWriter(53).I16(inGameId).I32(inUserid));
}
void TServerData::Send_390001(const QString& msg) { QueueFrame(TFrameWriter(54).Text16(msg)); }
void TServerData::Send_410001() { QueueFrame(TFrameWriter(55).U8(1)); }
void TServerData::Send_410002() { QueueFrame(TFrameWriter(56).U8(1)); }
void TServerData::Send_410003() { QueueFrame(TFrameWriter(57)); }
void TServerData::Send_800001(int16_t gameid, const QString& msg) { gameText(59, gameid, msg); }
void TServerData::Send_360003(int16_t Gameid, const QString& msg) { gameText(60, Gameid, msg); }
void TServerData::Send_351111() { QueueFrame(TFrameWriter(61)); }
// clang-format on
