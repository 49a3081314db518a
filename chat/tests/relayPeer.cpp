/*
 * Plays one end of a socket link from a background thread and lets a test script it. Run accepts a
 * peer, then on each pass sends at most one queued write and reads at most once; takeFrames cuts
 * the input into frames and answer queues the scripted replies for later passes. Test calls only
 * change state under FLock or queue bytes, so a close is a request that Run carries out. The
 * waiting calls sleep on FChanged, while Run itself polls and never waits on it.
 */
#include "chat/tests/relayPeer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>

namespace chat::test {

namespace {
// The length is little-endian and signed: 2C 01 gives 300, FF FF gives -1. Going through uint8_t
// keeps a byte such as 0x80 from being sign-extended over the high byte. At + 1 must lie inside
// Bytes.
int16_t lengthAt(const QByteArray& Bytes, qsizetype At)
{
    return int16_t(uint16_t(uint8_t(Bytes[At])) | uint16_t(uint8_t(Bytes[At + 1])) << 8);
}
} // namespace

QByteArray RelayFrame(const QByteArray& Payload)
{
    QByteArray frame;
    frame.append(char(Payload.size() & 0xFF));
    frame.append(char((Payload.size() >> 8) & 0xFF));
    return frame + Payload;
}

QByteArray Hex(const char* Digits)
{
    return QByteArray::fromHex(QByteArray(Digits).replace(' ', ""));
}

// FThread is declared last, so Run starts only after the members it uses have been initialised; a
// member declared after it would not be ready.
TRelayPeer::TRelayPeer() : FThread([this] { Run(); }) {}

TRelayPeer::~TRelayPeer()
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        FStop = true;
    }
    FChanged.notify_all();
    FThread.join();
}

void TRelayPeer::SetHallUp(const QByteArray& SelfInfoFrame)
{
    std::lock_guard<std::mutex> lock(FLock);
    FHallUp = true;
    FSelfInfo = SelfInfoFrame;
}

void TRelayPeer::SetHallDown()
{
    std::lock_guard<std::mutex> lock(FLock);
    FHallUp = false;
}

void TRelayPeer::Answer(const QByteArray& RequestPrefix, const QList<QByteArray>& Frames)
{
    std::lock_guard<std::mutex> lock(FLock);
    // Rows are searched in the order added, so a longer prefix has to come before a shorter one
    // that also matches: 0402 before 04.
    FAnswers.push_back({RequestPrefix, Frames});
}

void TRelayPeer::SetPieces(int Size, int GapMs)
{
    std::lock_guard<std::mutex> lock(FLock);
    FPiece = Size;
    FGapMs = GapMs;
}

void TRelayPeer::Push(const QByteArray& Bytes)
{
    std::lock_guard<std::mutex> lock(FLock);
    queue(Bytes);
}

void TRelayPeer::SendNegativeLength()
{
    Push(Hex("FFFF 0102 0304"));
}

void TRelayPeer::SendPastBuffer()
{
    // Frames of 32767 payload bytes, the last one cut so the total is one byte too many.
    QByteArray bytes;
    // A full frame takes 32769 bytes, so the 5120001 bytes hold 156 whole frames and the first
    // 8037 bytes of another.
    bytes.reserve(ClientBufferSize + 1);
    const QByteArray frame = RelayFrame(QByteArray(32767, 'x'));
    while (bytes.size() < ClientBufferSize + 1)
        bytes += frame;
    bytes.truncate(ClientBufferSize + 1);
    Push(bytes);
}

void TRelayPeer::CloseConnection()
{
    std::lock_guard<std::mutex> lock(FLock);
    FCloseAsked = true;
}

bool TRelayPeer::AbortConnection(int BoundMs)
{
    std::unique_lock<std::mutex> lock(FLock);
    FCloseAsked = true;
    FAbort = true;
    FChanged.notify_all();
    return FChanged.wait_for(lock, std::chrono::milliseconds(BoundMs),
                             [this] { return !FCloseAsked; });
}

bool TRelayPeer::Connected() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FConnected;
}

int TRelayPeer::Connections() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FConnections;
}

QList<QByteArray> TRelayPeer::Received() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FFrames;
}

QByteArray TRelayPeer::ReceivedBytes() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FInBytes;
}

bool TRelayPeer::WaitConnected(int BoundMs) const
{
    std::unique_lock<std::mutex> lock(FLock);
    return FChanged.wait_for(lock, std::chrono::milliseconds(BoundMs),
                             [this] { return FConnected; });
}

bool TRelayPeer::WaitReceived(int Count, int BoundMs) const
{
    std::unique_lock<std::mutex> lock(FLock);
    return FChanged.wait_for(lock, std::chrono::milliseconds(BoundMs),
                             [&] { return FFrames.size() >= Count; });
}

bool TRelayPeer::WaitSent(int BoundMs) const
{
    std::unique_lock<std::mutex> lock(FLock);
    // FWriting covers the write already taken off FOut but not finished; without FConnections the
    // empty queue before the first accept would count as sent.
    return FChanged.wait_for(lock, std::chrono::milliseconds(BoundMs),
                             [this] { return FConnections > 0 && FOut.empty() && !FWriting; });
}

bool TRelayPeer::WaitClientClosed(int BoundMs) const
{
    std::unique_lock<std::mutex> lock(FLock);
    return FChanged.wait_for(lock, std::chrono::milliseconds(BoundMs),
                             [this] { return FClientClosed; });
}

void TRelayPeer::queue(const QByteArray& Bytes)
{
    // Piece size and gap are copied into the write, so SetPieces leaves writes already queued as
    // they were.
    FOut.push_back({Bytes, FPiece, FGapMs});
    FChanged.notify_all();
}

// Cuts out the complete frames from FInCut on and leaves a partial one for the next read. With 02
// 00 04 01 05 held, n is 2, the frame is the first 4 bytes, FInCut becomes 4 and the single byte
// left waits. A length of 0 gives a frame of two bytes. FInBytes is not trimmed, since
// ReceivedBytes returns it.
void TRelayPeer::takeFrames()
{
    while (!FInBroken && FInBytes.size() - FInCut >= 2) {
        const int16_t n = lengthAt(FInBytes, FInCut);
        if (n < 0) {
            FInBroken = true;
            break;
        }
        if (FInBytes.size() - FInCut < n + 2)
            break;
        const QByteArray frame = FInBytes.mid(FInCut, n + 2);
        FInCut += n + 2;
        FFrames << frame;
        answer(frame);
    }
}

void TRelayPeer::answer(const QByteArray& Frame)
{
    const QByteArray payload = Frame.mid(2);
    // Registration has to equal 04 01 exactly and returns even with the hall down, so no row of
    // the table can answer it.
    if (payload == Hex("0401")) {
        if (FHallUp)
            queue(FSelfInfo);
        return;
    }
    for (const TAnswer& a : FAnswers) {
        if (payload.startsWith(a.Prefix)) {
            for (const QByteArray& f : a.Frames)
                queue(f);
            return;
        }
    }
}

void TRelayPeer::Run()
{
    char buffer[65536];
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(FLock);
            if (FStop)
                break;
        }
        if (!FPeer.Valid()) {
            loopback::TPeer accepted = FListener.Accept(20);
            if (!accepted.Valid())
                continue;
            FPeer = std::move(accepted);
            std::lock_guard<std::mutex> lock(FLock);
            FConnected = true;
            FClientClosed = false;
            FCloseAsked = false;
            ++FConnections;
            // Only the byte stream starts over with a connection; FFrames keeps growing, so
            // WaitReceived counts frames across connections.
            FInBytes.clear();
            FInCut = 0;
            FInBroken = false;
            // The hello goes in front of writes pushed before anyone connected, and its zero piece
            // size sends it whole whatever SetPieces asked for.
            FOut.push_front({Hex("0100 01"), 0, 0});
            FChanged.notify_all();
            continue;
        }
        TWrite write;
        bool haveWrite = false;
        {
            std::lock_guard<std::mutex> lock(FLock);
            if (FCloseAsked) {
                if (FAbort) {
                    // With a zero linger time, close drops unsent data and sends a reset in place
                    // of the normal end of stream, so the option must be set before Close.
                    const linger reset{1, 0};
                    ::setsockopt(FPeer.Fd(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                }
                FAbort = false;
                FPeer.Close();
                FConnected = false;
                FCloseAsked = false;
                FOut.clear();
                FChanged.notify_all();
                continue;
            }
            if (!FOut.empty()) {
                write = FOut.front();
                FOut.pop_front();
                FWriting = true;
                haveWrite = true;
            }
        }
        if (haveWrite) {
            // Written without blocking, so a tool that does not read cannot hold the thread.
            const qsizetype piece = write.Piece > 0 ? write.Piece : write.Bytes.size();
            qsizetype done = 0;
            // A piece ends at a fixed offset, so a partial send only moves done: 10 bytes in
            // pieces of 4 stop at 4, 8 and 10, with the gap after the first two.
            qsizetype pieceEnd = std::min(piece, write.Bytes.size());
            bool failed = false;
            while (done < write.Bytes.size() && !failed) {
                pollfd p{FPeer.Fd(), POLLOUT, 0};
                if (::poll(&p, 1, 20) <= 0) {
                    std::lock_guard<std::mutex> lock(FLock);
                    if (FStop || FCloseAsked)
                        break;
                    continue;
                }
                const ssize_t n = ::send(FPeer.Fd(), write.Bytes.constData() + done,
                                         size_t(pieceEnd - done), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                    continue;
                if (n <= 0) {
                    failed = true;
                    break;
                }
                done += n;
                if (done == pieceEnd && done < write.Bytes.size()) {
                    pieceEnd = std::min(done + piece, write.Bytes.size());
                    if (write.GapMs > 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(write.GapMs));
                }
            }
            std::lock_guard<std::mutex> lock(FLock);
            FWriting = false;
            FChanged.notify_all();
        }
        pollfd p{FPeer.Fd(), POLLIN, 0};
        // After a write the poll returns at once so that queued writes follow without delay; when
        // idle, 5 ms keeps the loop from spinning.
        if (::poll(&p, 1, haveWrite ? 0 : 5) <= 0)
            continue;
        const ssize_t n = ::recv(FPeer.Fd(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        std::lock_guard<std::mutex> lock(FLock);
        if (n <= 0) {
            FPeer.Close();
            FConnected = false;
            FClientClosed = true;
            // Replies meant for this connection must not reach the next one.
            FOut.clear();
        } else {
            FInBytes.append(buffer, n);
            takeFrames();
        }
        FChanged.notify_all();
    }
}

} // namespace chat::test
