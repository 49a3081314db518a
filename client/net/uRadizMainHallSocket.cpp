/*
 * Runs one connection to the hall on a worker thread and builds the frames sent over it. Each pass
 * of Execute calls TcpPass, which checks that the link still holds, writes one queued text line
 * and then does the text or the binary phase. TextPhase answers the challenge and sets FIDNSend,
 * which moves later passes to BinaryPhase. The owner's calls share the socket, the locked line
 * queue and the atomic flags with that thread. Once the link is marked lost, passes are only
 * counted.
 */
#include "client/net/uRadizMainHallSocket.h"

#include <algorithm>
#include <chrono>

#include "common/handshake.h"
#include "platform/rtl/encoding.h"

namespace {

int64_t SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Low byte first: 513, the length of the longest login frame, becomes 01 02. Bits above the
// sixteenth are dropped.
void AppendInt16(QByteArray& Bytes, int32_t Value)
{
    Bytes.append(char(Value & 0xFF));
    Bytes.append(char((Value >> 8) & 0xFF));
}

// One byte a character: the low byte of its UTF-16 code.
QByteArray LowBytes(const QString& Text)
{
    QByteArray bytes;
    bytes.reserve(Text.size());
    for (const QChar c : Text)
        bytes.append(char(c.unicode() & 0xFF));
    return bytes;
}

} // namespace

TMainHallConnector::TMainHallConnector(const TPlatformSettings& Settings, THallClock Clock)
    : FSettings(Settings), FClock(Clock ? std::move(Clock) : THallClock(SteadyMs))
{
    // Counting from creation keeps the first pass from measuring against zero and finding the
    // limit long passed.
    FLastReceiveHelloTime = FClock();
}

TMainHallConnector::~TMainHallConnector()
{
    Terminate();
    theTCPSocket.Disconnect();
    // Destroying a std::thread that is still joinable ends the program, so the join must come
    // before the members go.
    if (FThread.joinable())
        FThread.join();
}

void TMainHallConnector::ConnectTo()
{
    if (UserName.isEmpty() || PassWord.isEmpty() || TCPServerIP.isEmpty() || TCPServerPort == -1 ||
        FThread.joinable())
        return;
    theTCPSocket.Host = TCPServerIP;
    theTCPSocket.Port = TCPServerPort;
    theTCPSocket.ConnectTimeout = ConnectTimeout;
    theTCPSocket.ReadTimeout = ReadTimeout;
    if (!theTCPSocket.Connect())
        MarkLost();
    // Set before the thread starts, because Execute skips TcpPass while the status is tsIdle.
    FSelfStatus = hall::tsTCPConnecting;
    FThread = std::thread([this] { Execute(); });
}

void TMainHallConnector::Terminate()
{
    {
        std::lock_guard<std::mutex> lock(FWaitLock);
        FTerminated = true;
    }
    FWake.notify_all();
}

void TMainHallConnector::Execute()
{
    while (!FTerminated) {
        const hall::TLinkStatus status = FSelfStatus;
        if (status == hall::tsTCPConnecting || status == hall::tsTCPConnected)
            TcpPass();
        ++FPassCount;
        std::unique_lock<std::mutex> lock(FWaitLock);
        FWake.wait_for(lock, std::chrono::milliseconds(PassInterval),
                       [this] { return bool(FTerminated); });
    }
}

void TMainHallConnector::TcpPass()
{
    if (FNowDisconnected)
        return;
    theTCPSocket.CheckForDisconnect();
    if (!theTCPSocket.Connected()) {
        MarkLost();
        return;
    }
    // Only SayHelloToSever moves this time forward; other traffic does not. A gap of exactly 20000
    // ms still passes, 20001 does not.
    if (FClock() - FLastReceiveHelloTime > HelloLimitMs) {
        MarkLost();
        return;
    }
    QString line;
    {
        std::lock_guard<std::mutex> lock(FSendBufferLock);
        if (!WaitingSendBuffer.empty()) {
            line = WaitingSendBuffer.front();
            WaitingSendBuffer.pop_front();
        }
    }
    // Written after the queue's lock is released, so a slow write does not hold up a caller
    // queueing a line. Trimming first leaves one carriage return at the end whether or not the
    // line brought its own.
    if (!line.isEmpty())
        theTCPSocket.Write(StringToAnsi(line.trimmed() + u'\r'));
    if (FIDNSend)
        BinaryPhase();
    else
        TextPhase();
}

void TMainHallConnector::BinaryPhase()
{
    if (OnGetTCPSendData) {
        // The stream is reused on every pass; without the clear, a pass in which the owner adds
        // nothing would send the previous frame again.
        Astream.Clear();
        OnGetTCPSendData(Astream);
        if (Astream.Size() > 0)
            WriteFrame(Astream.Bytes());
    }
    const QByteArray bytes = theTCPSocket.ReadUntilSilent(FReader.ReadLimit());
    // Complete frames go to OnDataTruck from inside Append; when it answers false the link is
    // given up.
    if (!bytes.isEmpty() && !FReader.Append(bytes, OnDataTruck))
        MarkLost();
}

void TMainHallConnector::TextPhase()
{
    // The extra byte lets a read go one past the buffer size, so the check below can tell an
    // overlong text from one that just fits.
    const int64_t limit = THallFrameReader::BufferSize - trail.Trail().size() + 1;
    const QByteArray bytes = theTCPSocket.ReadUntilSilent(limit);
    if (bytes.isEmpty())
        return;
    // Text without a line end beyond the receive buffer's size is no hall's challenge.
    if (trail.Trail().size() + bytes.size() > THallFrameReader::BufferSize) {
        MarkLost();
        return;
    }
    QStringList lines;
    trail.Append(bytes, lines);
    for (const QString& l : lines) {
        if (!l.startsWith(QStringLiteral("200001 ")))
            continue;
        const QString challenge = l.mid(l.indexOf(u' ') + 1);
        // Queued rather than written here: the next pass writes queued text before its phase, so
        // with nothing else waiting the answer leaves ahead of the first binary frame.
        SendMsgToServer(QStringLiteral("300001 ") + BuildHallAnswer(challenge, FSettings) +
                            QStringLiteral(" 1"),
                        false);
        FIDNSend = true;
    }
}

void TMainHallConnector::SendMsgToServer(const QString& Line, bool Send)
{
    if (Line.isEmpty())
        return;
    if (!Send) {
        std::lock_guard<std::mutex> lock(FSendBufferLock);
        WaitingSendBuffer.push_back(Line);
        return;
    }
    theTCPSocket.Write(StringToAnsi(Line.endsWith(u'\r') ? Line : Line + u'\r'));
}

void TMainHallConnector::WriteFrame(const QByteArray& Frame)
{
    // The socket's send lock keeps whole frames from this thread and the owner's apart.
    theTCPSocket.Write(Frame);
}

void TMainHallConnector::SendLogin(const QString& User, const QString& Password)
{
    // The counts are one byte each: a longer text could not be told from the next field.
    if (User.isEmpty() || Password.isEmpty() || User.size() > 255 || Password.size() > 255)
        return;
    const QByteArray name = LowBytes(User);
    const QByteArray pass = LowBytes(Password);
    QByteArray frame;
    // The 3 covers the kind byte and the two count bytes. For "ab" and "xyz" N is 8, and the frame
    // is 08 00 01 02 "ab" 03 "xyz".
    AppendInt16(frame, int32_t(name.size() + pass.size() + 3));
    frame.append(char(1));
    frame.append(char(name.size()));
    frame.append(name);
    frame.append(char(pass.size()));
    frame.append(pass);
    WriteFrame(frame);
}

void TMainHallConnector::SayHelloToSever(const QByteArray& Bytes, int16_t n)
{
    FLastReceiveHelloTime = FClock();
    // Keeps the count within the bytes at hand: n = 10 with 4 bytes sends 4 and N = 7, and a
    // negative n sends none and N = 3.
    const int32_t count = std::clamp<int32_t>(n, 0, int32_t(Bytes.size()));
    QByteArray frame;
    AppendInt16(frame, count + 3);
    frame.append(char(3));
    AppendInt16(frame, count);
    frame.append(Bytes.constData(), count);
    WriteFrame(frame);
}

void TMainHallConnector::SendToServerCMD(uint8_t cmd)
{
    // The explicit size of 2 is needed because the length's high byte is zero, which would
    // otherwise end the literal early.
    WriteFrame(QByteArray("\x01\x00", 2) + char(cmd));
}

void TMainHallConnector::SendToServerCMD(uint8_t cmd, uint8_t cmd2)
{
    WriteFrame(QByteArray("\x02\x00", 2) + char(cmd) + char(cmd2));
}

void TMainHallConnector::SendToServerCMD2(uint8_t cmd, uint32_t id)
{
    QByteArray frame("\x05\x00", 2);
    frame.append(char(cmd));
    // Lowest byte first, so an id of 0x01020304 goes out as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        frame.append(char((id >> shift) & 0xFF));
    WriteFrame(frame);
}

void TMainHallConnector::GetClassRoomList_Today()
{
    SendToServerCMD(2);
}

void TMainHallConnector::SendToServer(const QByteArray& Frame)
{
    if (!Frame.isEmpty())
        WriteFrame(Frame);
}
