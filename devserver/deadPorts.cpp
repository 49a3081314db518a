/*
 * Binds TCP sockets to ports the system picks and keeps them open without listening, with Take
 * growing the socket list and the port list together under one lock and One asking Take for a
 * single port.
 */
#include "devserver/deadPorts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace devserver {

TDeadPorts::~TDeadPorts()
{
    for (int fd : FSockets)
        ::close(fd);
}

QList<int> TDeadPorts::Take(const QString& Host, int Count)
{
    const std::lock_guard<std::mutex> hold(FLock);
    Count = std::clamp(Count, 0, 64);
    while (FPorts.size() < Count) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = 0;
        if (::inet_pton(AF_INET, Host.toLatin1().constData(), &address.sin_addr) != 1)
            break;
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            break;
        socklen_t length = sizeof(address);
        // Port 0 lets the system choose, so getsockname reads the chosen port back into address,
        // in network byte order.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(fd);
            break;
        }
        FSockets.push_back(fd);
        FPorts.append(ntohs(address.sin_port));
    }
    // After an early break the list can be shorter than Count, and mid then returns what there is.
    return FPorts.mid(0, Count);
}

int TDeadPorts::One(const QString& Host)
{
    const QList<int> ports = Take(Host, 1);
    return ports.isEmpty() ? 1 : ports.first();
}

} // namespace devserver
