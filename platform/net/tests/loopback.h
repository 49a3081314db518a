#pragma once

// Helpers of the network tests: waiting on a condition with a bound, and a plain loopback
// listener whose accepted connections the test drives byte by byte.

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace loopback {

// Runs the Qt event loop until Condition holds or BoundMs have passed; answers Condition.
inline bool WaitUntil(const std::function<bool()>& Condition, int BoundMs = 3000)
{
    QElapsedTimer timer;
    timer.start();
    // Between two looks the loop waits for its next event, or a tick when none comes, so that
    // a wait on another process (a program the test started, a server polled through a page)
    // leaves it the cores instead of spinning.
    QTimer tick;
    tick.setSingleShot(true);
    while (!Condition()) {
        if (timer.elapsed() > BoundMs)
            return false;
        tick.start(2);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A connected descriptor of the peer side; closed with the object.
class TPeer {
public:
    explicit TPeer(int Fd = -1) : FFd(Fd) {}
    TPeer(TPeer&& Other) noexcept : FFd(Other.FFd) { Other.FFd = -1; }
    TPeer& operator=(TPeer&& Other) noexcept
    {
        std::swap(FFd, Other.FFd);
        return *this;
    }
    ~TPeer() { Close(); }

    bool Valid() const { return FFd >= 0; }
    // The descriptor, for a test that polls it itself.
    int Fd() const { return FFd; }
    void Close()
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }
    // Sends all of Bytes (blocking).
    bool Send(const QByteArray& Bytes) const
    {
        qsizetype done = 0;
        while (done < Bytes.size()) {
            const ssize_t n = ::send(FFd, Bytes.constData() + done,
                                     static_cast<size_t>(Bytes.size() - done), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }
    // Receives until Count bytes have come, the connection ends or BoundMs pass.
    QByteArray Receive(qsizetype Count, int BoundMs = 3000) const
    {
        QByteArray bytes;
        QElapsedTimer timer;
        timer.start();
        while (bytes.size() < Count && timer.elapsed() < BoundMs) {
            pollfd p{FFd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char buffer[65536];
            const size_t want = static_cast<size_t>(
                std::min<qsizetype>(Count - bytes.size(), static_cast<qsizetype>(sizeof buffer)));
            const ssize_t n = ::recv(FFd, buffer, want, 0);
            if (n <= 0)
                break;
            bytes.append(buffer, n);
        }
        return bytes;
    }
    // True when the other side has closed the connection within BoundMs.
    bool SeesClose(int BoundMs = 3000) const
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < BoundMs) {
            pollfd p{FFd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char c;
            const ssize_t n = ::recv(FFd, &c, 1, 0);
            if (n <= 0)
                return true;
        }
        return false;
    }

private:
    int FFd;
};

// A listening socket on 127.0.0.1 and a free port.
class TListener {
public:
    explicit TListener(int Backlog = 8)
    {
        FFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(FFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(FFd, Backlog);
        socklen_t len = sizeof a;
        ::getsockname(FFd, reinterpret_cast<sockaddr*>(&a), &len);
        FPort = ntohs(a.sin_port);
    }
    ~TListener()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TListener(const TListener&) = delete;
    TListener& operator=(const TListener&) = delete;

    int Port() const { return FPort; }
    // The next connection, waiting at most BoundMs; invalid when none came.
    TPeer Accept(int BoundMs = 3000) const
    {
        pollfd p{FFd, POLLIN, 0};
        if (::poll(&p, 1, BoundMs) <= 0)
            return TPeer();
        return TPeer(::accept4(FFd, nullptr, nullptr, SOCK_CLOEXEC));
    }

private:
    int FFd = -1;
    int FPort = 0;
};

// A connection to Port on 127.0.0.1; invalid when none could be made.
inline TPeer ConnectTo(int Port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(Port));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
        return TPeer(fd);
    if (fd >= 0)
        ::close(fd);
    return TPeer();
}

// A port on 127.0.0.1 on which nothing listens (picked free, then released).
inline int ClosedPort()
{
    TListener listener;
    return listener.Port();
}

} // namespace loopback
