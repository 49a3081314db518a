/*
 * Wraps a non-blocking TCP socket in calls that wait with poll under the object's time-outs.
 * Connect tries the host's addresses in turn and publishes the open socket as a shared handle
 * under FLock; the other calls take their own reference through Grab and use the socket without
 * holding that lock. Once a handle's Ended flag is set, by Disconnect, a close by the peer or a
 * failure, it stays set: new reads give 0 and writes fail until Connect makes another handle.
 * FSendLock covers sending alone, so a read and a write can run side by side.
 */
#include "platform/net/tcpClient.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int64_t ReadChunk = 64 * 1024;
// The most one receive of ReadArrived asks for: what a loopback queue holds at once.
constexpr int64_t ArrivedChunk = 1024 * 1024;

QString SystemError(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

int64_t MsSince(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 Start)
        .count();
}

// Waits for Events on Fd for at most TimeoutMs; answers poll's result, retrying on signals.
int PollFor(int Fd, short Events, int64_t TimeoutMs, short* Revents = nullptr)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        pollfd p{Fd, Events, 0};
        // Worked out again on each pass, so signals can't stretch the wait: interrupted after 300
        // of 1000 ms, it goes on for 700. A negative limit waits without end.
        const int64_t left = TimeoutMs < 0 ? -1 : std::max<int64_t>(0, TimeoutMs - MsSince(start));
        const int r = ::poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR)
            continue;
        if (Revents)
            *Revents = p.revents;
        return r;
    }
}
} // namespace

// One connection. The socket is closed when the last thread using it lets go, so a thread
// that disconnects never closes a descriptor another thread is still waiting on.
struct TTcpClient::THandle {
    explicit THandle(int Descriptor) : Fd(Descriptor) {}
    ~THandle() { ::close(Fd); }
    int Fd;
    std::atomic<bool> Ended{false}; // the peer closed it or it failed
};

TTcpClient::TTcpClient() = default;

TTcpClient::~TTcpClient()
{
    Disconnect();
}

// The copy keeps the descriptor open for as long as the caller holds it, even if another thread
// disconnects or reconnects meanwhile.
std::shared_ptr<TTcpClient::THandle> TTcpClient::Grab() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FHandle;
}

void TTcpClient::SetError(const QString& Text)
{
    std::lock_guard<std::mutex> lock(FLock);
    FLastError = Text;
}

QString TTcpClient::LastError() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FLastError;
}

bool TTcpClient::Connect()
{
    // The old connection goes first, so a failed attempt leaves the client disconnected, not on
    // its former peer.
    Disconnect();
    if (Host.isEmpty() || Port <= 0 || Port > 65535) {
        SetError(QStringLiteral("no host or port to connect to"));
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int looked = ::getaddrinfo(Host.toUtf8().constData(),
                                     QByteArray::number(Port).constData(), &hints, &found);
    if (looked != 0) {
        SetError(QStringLiteral("%1: %2").arg(Host, QString::fromLocal8Bit(gai_strerror(looked))));
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    int fd = -1;
    QString error = QStringLiteral("connection timed out");
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        // The addresses share one ConnectTimeout. With 1000 ms, a first address that fails after
        // 700 leaves 300 for those after it.
        const int64_t left = ConnectTimeout - MsSince(start);
        if (left <= 0)
            break;
        const int s = ::socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (s < 0) {
            error = SystemError(errno);
            continue;
        }
        int result = ::connect(s, a->ai_addr, a->ai_addrlen);
        if (result != 0 && errno == EINPROGRESS) {
            // The socket becomes writable when the attempt ends either way, so SO_ERROR has to
            // tell success from failure. The outcome is put back into errno so that the test below
            // serves immediate and delayed failures alike.
            const int r = PollFor(s, POLLOUT, left);
            int soError = 0;
            socklen_t len = sizeof soError;
            if (r == 0)
                soError = ETIMEDOUT;
            else if (r < 0 || ::getsockopt(s, SOL_SOCKET, SO_ERROR, &soError, &len) != 0)
                soError = errno;
            result = soError == 0 ? 0 : -1;
            errno = soError;
        }
        if (result != 0) {
            error =
                errno == ETIMEDOUT ? QStringLiteral("connection timed out") : SystemError(errno);
            ::close(s);
            continue;
        }
        fd = s;
    }
    ::freeaddrinfo(found);
    if (fd < 0) {
        SetError(QStringLiteral("%1:%2: %3").arg(Host, QString::number(Port), error));
        return false;
    }
    // Sends small writes at once instead of holding them back to be joined with later ones.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::lock_guard<std::mutex> lock(FLock);
    FHandle = std::make_shared<THandle>(fd);
    // Cleared directly because FLock is already held; SetError would lock the same mutex again.
    FLastError.clear();
    return true;
}

void TTcpClient::Disconnect()
{
    // Taken out under the lock but shut down after it. This reference keeps the descriptor valid
    // for the shutdown, and a second Disconnect finds nothing to do.
    std::shared_ptr<THandle> handle;
    {
        std::lock_guard<std::mutex> lock(FLock);
        handle.swap(FHandle);
    }
    if (handle) {
        handle->Ended = true;
        // Wakes a thread waiting on the connection; the descriptor closes when it lets go.
        ::shutdown(handle->Fd, SHUT_RDWR);
    }
}

bool TTcpClient::Connected() const
{
    const std::shared_ptr<THandle> handle = Grab();
    return handle && !handle->Ended;
}

bool TTcpClient::CheckForDisconnect()
{
    const std::shared_ptr<THandle> handle = Grab();
    if (!handle || handle->Ended)
        return true;
    short revents = 0;
    if (PollFor(handle->Fd, POLLIN, 0, &revents) > 0) {
        char byte;
        // Peeking leaves the byte for the next read. A result of 0 means the peer has closed, but
        // unread bytes come first, so a close behind them shows only after they have been read.
        const ssize_t n = ::recv(handle->Fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            handle->Ended = true;
    }
    return handle->Ended;
}

bool TTcpClient::Readable() const
{
    const std::shared_ptr<THandle> handle = Grab();
    if (!handle || handle->Ended)
        return false;
    // Also true when the peer has closed or the socket has failed, so the read that follows may
    // still give 0 bytes.
    return PollFor(handle->Fd, POLLIN, 0) > 0;
}

bool TTcpClient::Write(const char* Data, int64_t Count)
{
    const std::shared_ptr<THandle> handle = Grab();
    if (!handle || handle->Ended)
        return false;
    // Held until the whole block is out, so blocks written by two threads do not mix on the
    // stream.
    std::lock_guard<std::mutex> sending(FSendLock);
    while (Count > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE,
        // which would by default end the process.
        const ssize_t n = ::send(handle->Fd, Data, static_cast<size_t>(Count), MSG_NOSIGNAL);
        if (n > 0) {
            Data += n;
            Count -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            short revents = 0;
            // The limit starts anew at each full send queue, so it bounds a stall, not the whole
            // write.
            const int r = PollFor(handle->Fd, POLLOUT, WriteTimeout, &revents);
            if (r > 0 && !(revents & (POLLERR | POLLHUP | POLLNVAL)))
                continue;
            SetError(r == 0 ? QStringLiteral("write timed out") : QStringLiteral("write failed"));
        } else {
            SetError(SystemError(errno));
        }
        // Part of a frame may have gone out: the stream can no longer be trusted.
        handle->Ended = true;
        return false;
    }
    return true;
}

// Appends to Into and answers the bytes added. With WaitForEach it polls before each receive and
// ends after ReadTimeout of silence; without it, it waits for the first bytes only and then drains
// what is queued. Both stop at MaxBytes or when the connection ends, and bytes received before
// that still count.
int64_t TTcpClient::Receive(THandle& Handle, QByteArray& Into, int64_t MaxBytes, bool WaitForEach)
{
    int64_t got = 0;
    bool first = true;
    while (got < MaxBytes) {
        if (first || WaitForEach) {
            if (PollFor(Handle.Fd, POLLIN, ReadTimeout) <= 0)
                break;
            first = false;
        }
        const int64_t want = std::min(MaxBytes - got, WaitForEach ? ReadChunk : ArrivedChunk);
        const qsizetype old = Into.size();
        // At least doubling the capacity keeps a long read from copying the buffer again for each
        // chunk.
        if (Into.capacity() < old + want)
            Into.reserve(std::max<qsizetype>(Into.capacity() * 2, old + want));
        Into.resize(old + want);
        const ssize_t n = ::recv(Handle.Fd, Into.data() + old, static_cast<size_t>(want),
                                 WaitForEach ? 0 : MSG_DONTWAIT);
        // Trims the room made for want bytes to what came; after an error Into is back at its old
        // size.
        Into.resize(old + std::max<ssize_t>(n, 0));
        if (n > 0) {
            got += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Nothing more has come: the next poll waits for it, or the read ends here.
            if (WaitForEach)
                continue;
            break;
        }
        // The peer closed the connection, or it failed.
        Handle.Ended = true;
        break;
    }
    return got;
}

int64_t TTcpClient::ReadUntilSilent(QByteArray& Into, int64_t MaxBytes)
{
    const std::shared_ptr<THandle> handle = Grab();
    if (!handle || handle->Ended)
        return 0;
    return Receive(*handle, Into, MaxBytes, true);
}

int64_t TTcpClient::ReadArrived(QByteArray& Into, int64_t MaxBytes)
{
    const std::shared_ptr<THandle> handle = Grab();
    if (!handle || handle->Ended)
        return 0;
    return Receive(*handle, Into, MaxBytes, false);
}

// An empty result can mean silence or an ended connection; Connected tells them apart afterwards.
QByteArray TTcpClient::ReadUntilSilent(int64_t MaxBytes)
{
    QByteArray bytes;
    ReadUntilSilent(bytes, MaxBytes);
    return bytes;
}
