// The owner of a loopback connection's peer, read from the system's socket tables.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/net/loopbackPeer.h"
#include "platform/net/tests/loopback.h"

namespace {

// Two ends of one connection (the server on 0x1388 = 5000, the peer on 0xC350 = 50000), its
// listening socket, and a closed connection of the same ports waiting out its time.
const QByteArray Table =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
    "timeout inode\n"
    "   0: 0100007F:1388 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000 "
    "       0 100 1 0000000000000000 100 0 0 10 0\n"
    "   1: 0100007F:C350 0100007F:1388 06 00000000:00000000 03:00000F9E 00000000     0 "
    "       0 0 3 0000000000000000\n"
    "   2: 0100007F:1388 0100007F:C350 01 00000000:00000000 00:00000000 00000000  1000 "
    "       0 101 1 0000000000000000 20 4 30 10 -1\n"
    "   3: 0100007F:C350 0100007F:1388 01 00000000:00000000 00:00000000 00000000  1001 "
    "       0 102 1 0000000000000000 20 4 30 10 -1\n";

TEST(LoopbackPeer, ThePeersSocketIsTheOneWithTheTwoPortsTurnedRound)
{
    EXPECT_EQ(PeerUserInTable(Table, 5000, 50000), std::optional<uint32_t>(1001));
    // Seen from the other end, the server's socket is the peer.
    EXPECT_EQ(PeerUserInTable(Table, 50000, 5000), std::optional<uint32_t>(1000));
    EXPECT_EQ(PeerUserInTable(Table, 5000, 50001), std::nullopt);
    EXPECT_EQ(PeerUserInTable(Table.left(Table.indexOf("   3:")), 5000, 50000), std::nullopt);
    for (const QByteArray& bad :
         {QByteArray(), QByteArray("heading only\n"), QByteArray("h\n 0: x:y z:w 01 a b c\n"),
          QByteArray("h\n 0: 0100007F:C350 0100007F:1388 01 0 0 0 uid\n")})
        EXPECT_EQ(PeerUserInTable(bad, 5000, 50000), std::nullopt) << bad.constData();
}

TEST(LoopbackPeer, AConnectionOfThisProcessBelongsToThisUser)
{
    loopback::TListener listener;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(listener.Port()));
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    sockaddr_in own{};
    socklen_t length = sizeof own;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&own), &length);
    loopback::TPeer accepted = listener.Accept();
    ASSERT_TRUE(accepted.Valid());
    EXPECT_EQ(LoopbackPeerUser(uint16_t(listener.Port()), ntohs(own.sin_port)),
              std::optional<uint32_t>(uint32_t(::getuid())));
    EXPECT_TRUE(IsOwnUsersPeer(uint16_t(listener.Port()), ntohs(own.sin_port)));
    EXPECT_FALSE(IsOwnUsersPeer(uint16_t(listener.Port()), uint16_t(loopback::ClosedPort())));
    ::close(fd);
}

} // namespace
