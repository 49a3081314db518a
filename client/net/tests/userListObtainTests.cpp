/*
 * Drives the threaded snapshot fetch over a socket, the test writing the server's frames itself. A
 * test calls accept, or start with an address of its own, and then waits for the number of
 * messages it expects before comparing them, because the fetch runs alongside the test. The
 * splitting of the address list is checked apart, with no server.
 */
#include <QCoreApplication>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>

#include "client/net/UserListObtain_New.h"
#include "fetchPeerFixture.h"
#include "netTestUtils.h"
#include "platform/net/tests/loopback.h"

namespace {

using loopback::WaitUntil;

QByteArray Records()
{
    // User 1 stands on both sides of the game, so one user record covers both players.
    return TBytes().i16(0).u8(4).raw(UserRecord(1, "a")).i16(0).u8(5).raw(GameRecord(9, 1, 1));
}

TEST(ObtainSocket, AddressesAreTakenUpToTheLastBackquote)
{
    QPointer<TObtainSocket_New> thread = new TObtainSocket_New(true);
    // Spaces around each entry are trimmed, and "tail" is dropped because no backquote ends it.
    thread->SetConnectionInfo("h1 1` h2 2 `tail");
    EXPECT_EQ(thread->ConnectionAddress, (QStringList{"h1 1", "h2 2"}));
    // Without a backquote there is no address, and the earlier two are replaced, not kept.
    thread->SetConnectionInfo("tail");
    EXPECT_TRUE(thread->ConnectionAddress.isEmpty());
    delete thread.data();
}

// The lobby's snapshot fetch from a scripted snapshot server.
class SnapshotFetch : public TFetchFromServer<TObtainSocket_New> {
protected:
    void finished() override { snapshot = thread->UserAndMatchStream.Bytes(); }

    QByteArray snapshot;
};

TEST_F(SnapshotFetch, MessagesComeInOrderAndTheSnapshotIsComplete)
{
    accept();
    write(SnapshotFrame(1, TBytes{1}));
    QByteArray request;
    // The request may arrive in pieces, so reads are gathered until all 12 bytes are in.
    ASSERT_TRUE(WaitUntil([&] {
        request += peer->readAll();
        return request.size() >= 12;
    }));
    EXPECT_EQ(request, QByteArray(TBytes{0x08, 0, 0, 0, 2, 2, 2, 0, 0, 0, 0x61, 0x62}));

    const QByteArray packed = Deflated(Records());
    // Frames split over writes and coalesced into one.
    const QByteArray rest =
        SnapshotFrame(2, TBytes().i32(2)) + SnapshotFrame(4, TBytes().i32(packed.size())) +
        SnapshotFrame(3, packed.left(5)) + SnapshotFrame(6, packed.mid(5)) + SnapshotFrame(5);
    // The count frame takes 9 bytes (4 of length, 1 of type, 4 of count), so these 7 stop halfway
    // through the count. The next write brings its last 2 bytes together with all the later
    // frames.
    write(rest.left(7));
    write(rest.mid(7));
    ASSERT_TRUE(waitForMessages(6));
    EXPECT_EQ(messages, (QStringList{"1 OK", "2 2", "3 " + QString::number(packed.size()), "5 5",
                                     "5 " + QString::number(packed.size()), "6 Finish"}));
    EXPECT_EQ(snapshot, Records());
    // The link closes after the finish.
    EXPECT_TRUE(WaitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
}

TEST_F(SnapshotFetch, NoAddressGivesFaild)
{
    // Only "nohost" is left as an entry, and it lacks the second field that "h1 1" has.
    start("nohost`tail");
    ASSERT_TRUE(waitForMessages(1));
    EXPECT_EQ(messages, QStringList{"4 Faild"});
}

TEST_F(SnapshotFetch, AnAddressNobodyListensOnGivesFaild)
{
    // The address is taken while the server still listens; closing it then leaves nobody there.
    const QString address = here();
    server.close();
    start(address);
    ASSERT_TRUE(waitForMessages(1));
    EXPECT_EQ(messages, QStringList{"4 Faild"});
}

TEST_F(SnapshotFetch, ARefusalGivesFaildAndNoRequest)
{
    accept();
    write(SnapshotFrame(1, TBytes{0}));
    ASSERT_TRUE(waitForMessages(1));
    EXPECT_EQ(messages, QStringList{"4 Faild"});
    // Waiting for the close comes first: nothing can arrive after it, so the empty read shows that
    // no request was sent.
    EXPECT_TRUE(WaitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(peer->readAll().isEmpty());
}

TEST_F(SnapshotFetch, ACountOfZeroEndsTheFetch)
{
    accept();
    write(SnapshotFrame(1, TBytes{1}) + SnapshotFrame(2, TBytes().i32(0)));
    ASSERT_TRUE(waitForMessages(2));
    EXPECT_EQ(messages, (QStringList{"1 OK", "2 0"}));
}

TEST_F(SnapshotFetch, AServerThatClosesBeforeTheEndGivesFaild)
{
    accept();
    write(SnapshotFrame(1, TBytes{1}) + SnapshotFrame(3, "abc"));
    // The peer closes only after both messages, so the fetch is cut with 3 bytes taken and no end
    // frame.
    ASSERT_TRUE(waitForMessages(2));
    peer->close();
    ASSERT_TRUE(waitForMessages(3));
    EXPECT_EQ(messages, (QStringList{"1 OK", "5 3", "4 Faild"}));
}

TEST_F(SnapshotFetch, AServerSilentForThreeSecondsOnTheClockGivesFaild)
{
    accept();
    // Real time does not count, only the clock.
    EXPECT_TRUE(messages.isEmpty());
    // Each poll moves the clock on by 500 until a message comes; the last check then rules out a
    // failure before the limit.
    ASSERT_TRUE(WaitUntil([&] {
        clock += 500;
        return !messages.isEmpty();
    }));
    EXPECT_EQ(messages, QStringList{"4 Faild"});
    EXPECT_GE(clock.load(), TObtainSocket_New::ConnectLimit);
}

} // namespace
