#pragma once
// A client of the game servers' links (the game server, the match servers) for the loopback
// benchmarks: a blocking login through the link's challenge rule, then frames sent, and read
// as they come or waited for.

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/handshake.h"
#include "devserver/wire.h"
#include "platform/os/settings.h"

namespace bench {

class TLinkBenchClient {
public:
    // A client's answer to the link's text challenge (BuildLinkAnswer, BuildMatchLinkAnswer).
    using TAnswerRule = QString (*)(const QString& Challenge, const TPlatformSettings& Settings);

    TLinkBenchClient() = default;
    TLinkBenchClient(const TLinkBenchClient&) = delete;
    TLinkBenchClient& operator=(const TLinkBenchClient&) = delete;
    ~TLinkBenchClient()
    {
        if (Fd >= 0)
            ::close(Fd);
    }

    // Connects to the loopback port and logs in with the password "pw"; true once kind 54
    // has come.
    bool LogIn(int Port, const QByteArray& Name, TAnswerRule Rule)
    {
        Fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(Port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(Fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0)
            return false;
        const int one = 1;
        ::setsockopt(Fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        QByteArray line;
        char c = 0;
        while (::recv(Fd, &c, 1, 0) == 1 && c != '\r')
            line += c;
        const TPlatformSettings keys;
        Send("300001 " + Rule(QString::fromLatin1(line.mid(7)), keys).toLatin1() + " 1\r");
        const QByteArray challenge = Wait(50);
        const QString login = QString::fromLatin1(challenge.mid(2));
        Send(devserver::Frame16(
            3, devserver::TWireWriter().Bytes8(BuildLoginAnswer(login, keys).toLatin1()).Data()));
        Wait(51);
        Send(devserver::Frame16(4, devserver::TWireWriter().Bytes8(Name).Data()));
        Wait(52);
        Send(devserver::Frame16(5, devserver::TWireWriter().Bytes8("pw").Data()));
        return !Wait(54).isNull();
    }

    void Send(const QByteArray& Bytes)
    {
        for (qsizetype sent = 0; sent < Bytes.size();) {
            const ssize_t n =
                ::send(Fd, Bytes.constData() + sent, size_t(Bytes.size() - sent), MSG_NOSIGNAL);
            if (n > 0) {
                sent += n;
                continue;
            }
            pollfd p{Fd, POLLOUT, 0};
            if (::poll(&p, 1, 2000) != 1)
                return;
        }
    }

    // Reads what has come, without waiting; false once the link has closed.
    bool Pump()
    {
        char buffer[65536];
        while (true) {
            const ssize_t n = ::recv(Fd, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (n > 0) {
                In.append(buffer, n);
                continue;
            }
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }

    // The next whole frame that has come, as its kind and body.
    bool Take(uint8_t& Kind, QByteArray& Body)
    {
        // The frames taken are passed over and dropped once they are half of what is held,
        // so a long reply costs one pass rather than a move of the rest at every frame.
        if (InTaken > 0 && InTaken * 2 >= In.size()) {
            In.remove(0, InTaken);
            InTaken = 0;
        }
        const qsizetype held = In.size() - InTaken;
        if (held < 3)
            return false;
        const char* at = In.constData() + InTaken;
        const int n = qFromLittleEndian<int16_t>(at);
        if (n < 1 || held < n + 2)
            return false;
        Kind = uint8_t(at[2]);
        Body = QByteArray(at + 3, n - 1);
        InTaken += n + 2;
        return true;
    }

    // The body of the next frame of Kind, waited for; frames of other kinds are dropped. A
    // null array when it does not come in time or the link closes.
    QByteArray Wait(uint8_t Kind, int TimeoutMs = 5000)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
        uint8_t kind = 0;
        QByteArray body;
        while (std::chrono::steady_clock::now() < until) {
            while (Take(kind, body)) {
                if (kind == Kind)
                    return body.isEmpty() ? QByteArray("", 0) : body;
            }
            pollfd p{Fd, POLLIN, 0};
            ::poll(&p, 1, 50);
            if (!Pump())
                return {};
        }
        return {};
    }

    // Reads and drops everything that has come.
    void Drop()
    {
        Pump();
        In.clear();
        InTaken = 0;
    }

    int Fd = -1;
    QByteArray In;
    qsizetype InTaken = 0; // the bytes of In already taken as frames
};

} // namespace bench
