#pragma once
// Who is at the other end of an accepted loopback connection: the system's socket tables
// (/proc/net/tcp and /proc/net/tcp6) list every TCP socket with its two ends and the user id
// that owns it, so the peer's socket is the one whose own port is the connection's remote port
// and whose remote port is the connection's local port.

#include <QByteArray>
#include <cstdint>
#include <optional>

// The owner of the socket of a socket table's text (the kernel's format: a heading line, then
// one socket a line, "sl local rem st queues tr retrnsmt uid …", addresses and ports in hex)
// whose local port is PeerPort and whose remote port is LocalPort (a socket in TIME_WAIT, owned
// by nobody, aside); none when no line matches or the table cannot be read.
std::optional<uint32_t> PeerUserInTable(const QByteArray& Table, uint16_t LocalPort,
                                        uint16_t PeerPort);

// The same over the system's IPv4 and IPv6 tables.
std::optional<uint32_t> LoopbackPeerUser(uint16_t LocalPort, uint16_t PeerPort);

// Whether the peer of a loopback connection (this end on LocalPort, the peer on PeerPort) is
// a process of this user; false when it cannot be told.
bool IsOwnUsersPeer(uint16_t LocalPort, uint16_t PeerPort);
