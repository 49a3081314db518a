#include "platform/net/loopbackPeer.h"

#include <QFile>
#include <QList>
#include <unistd.h>

namespace {

// The port of an address field "ADDRESS:PORT", the port in hex.
std::optional<uint16_t> portOf(const QByteArray& Field)
{
    const qsizetype colon = Field.lastIndexOf(':');
    if (colon < 0 || colon + 1 >= Field.size())
        return std::nullopt;
    bool ok = false;
    const uint32_t port = Field.mid(colon + 1).toUInt(&ok, 16);
    if (!ok || port > 0xFFFF)
        return std::nullopt;
    return uint16_t(port);
}

QByteArray readTable(const char* Path)
{
    QFile file(QString::fromLatin1(Path));
    // The files are generated as they are read and report a size of 0.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return file.readAll();
}

} // namespace

std::optional<uint32_t> PeerUserInTable(const QByteArray& Table, uint16_t LocalPort,
                                        uint16_t PeerPort)
{
    const QList<QByteArray> lines = Table.split('\n');
    // The first line names the columns.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].simplified().split(' ');
        // sl, local, rem, st, tx:rx, tr:when, retrnsmt, uid, …
        if (f.size() < 8)
            continue;
        if (portOf(f[1]) != PeerPort || portOf(f[2]) != LocalPort)
            continue;
        // A closed connection of the same ports waiting out its time belongs to no user.
        if (f[3] == "06")
            continue;
        bool ok = false;
        const uint32_t uid = f[7].toUInt(&ok, 10);
        if (ok)
            return uid;
    }
    return std::nullopt;
}

std::optional<uint32_t> LoopbackPeerUser(uint16_t LocalPort, uint16_t PeerPort)
{
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        if (const std::optional<uint32_t> uid =
                PeerUserInTable(readTable(table), LocalPort, PeerPort))
            return uid;
    }
    return std::nullopt;
}

bool IsOwnUsersPeer(uint16_t LocalPort, uint16_t PeerPort)
{
    const std::optional<uint32_t> uid = LoopbackPeerUser(LocalPort, PeerPort);
    return uid && *uid == uint32_t(::getuid());
}
