#pragma once

#include <QList>
#include <QString>
#include <mutex>
#include <vector>

namespace devserver {

// Ports on the service address where nothing listens, for the fault switches that name a dead
// server first. Each is a socket bound to the port and never put to listen: a connection to
// it is refused, and no other program can take the port while the server runs (a port that
// was merely free a moment ago could be taken by a neighbouring server, which would then
// answer in a language the client does not speak).
class TDeadPorts {
public:
    TDeadPorts() = default;
    ~TDeadPorts();
    TDeadPorts(const TDeadPorts&) = delete;
    TDeadPorts& operator=(const TDeadPorts&) = delete;

    // The first Count dead ports on Host (at most 64), binding more as needed; fewer when
    // the system refuses a socket. Host is a numeric IPv4 address and the same on every call.
    QList<int> Take(const QString& Host, int Count);
    // The first dead port on Host; 1 (a port nobody serves) when none can be bound.
    int One(const QString& Host);

private:
    std::mutex FLock;
    std::vector<int> FSockets;
    QList<int> FPorts;
};

} // namespace devserver
