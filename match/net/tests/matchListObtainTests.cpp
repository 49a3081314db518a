/*
 * Checks how a snapshot of users and games becomes the text lines of a match list, first directly
 * and then through a client that fetches it from a scripted server over a local connection. The
 * direct tests feed MatchListLines a byte stream and compare its lines with those
 * TMatchPacketDecoder gives for the same records. The socket tests connect, write frames from the
 * server side, wait for the status messages and then compare the messages and the captured lines.
 * A frame carries a kind number, and the kind that ends the snapshot decides how the finish
 * message is spelled.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <zlib.h>

#include "client/net/tests/fetchPeerFixture.h"
#include "client/net/tests/netTestUtils.h"
#include "match/net/matchListObtain.h"
#include "match/net/matchPacketDecoder.h"
#include "platform/net/tests/loopback.h"

namespace {

using loopback::WaitUntil;
using match::TObtainSocket_New;

// One user and one game as the list server's records.
QByteArray Records()
{
    // A record is two zero bytes, a kind (4 for a user, 5 for a game) and the body. RecordLines
    // holds the lines that these two must give.
    return TBytes().i16(0).u8(4).raw(UserRecord(1, "a")).i16(0).u8(5).raw(GameRecord(9, 1, 2));
}

const char* const RecordLines = "210003 --start--\r\n"
                                "210003 1 a Al 1200 3 4 77 W 1_90 0_5 1 0 1\r\n"
                                "210003 --stop--\r\n"
                                "210004 --start--\r\n"
                                "210004 9 1 2 2 6.5 1 600 0\r\n"
                                "210004 --stop--\r\n";

// Plain stored as a zlib stream of exactly Size bytes: stored blocks, the records padded
// with empty records (two zero bytes and kind 0, which have no body) and zero bytes that
// make no record.
QByteArray StoredOfSize(QByteArray Plain, qsizetype Size)
{
    constexpr qsizetype Overhead = 2 + 5 + 4; // zlib header, one stored block's header, check
    // Size must be at least 11 more than the records take. For 150 the plain data grows to 139
    // bytes, which fit one stored block, so 139 + 11 gives 150 again.
    Plain.append(Size - Overhead - Plain.size(), '\0');
    uLongf len = compressBound(uLong(Plain.size()));
    QByteArray out(qsizetype(len), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &len,
              reinterpret_cast<const Bytef*>(Plain.constData()), uLong(Plain.size()), 0);
    // compress2 has put the true length in len, which began as an upper bound.
    out.resize(qsizetype(len));
    return out;
}

TEST(MatchListLines, AreTheLinesOfTheMatchLinksListsButForTheirFlags)
{
    TBytes records, users, games;
    for (int i = 0; i < 3; ++i) {
        const QByteArray user = UserRecord(10 + i, "u", QString::fromUtf16(u"棋手"), "");
        const QByteArray game = GameRecord(int16_t(i + 1), 10 + i, 11 + i, "0");
        records.i16(0).u8(4).raw(user).i16(0).u8(5).raw(game);
        users.raw(user);
        games.raw(game);
    }
    const QStringList fetched = match::MatchListLines(TMemoryStream(records)).split("\r\n");
    ASSERT_EQ(fetched.size(), 3 + 2 + 3 + 2 + 1);
    EXPECT_TRUE(fetched.last().isEmpty()) << "every line ends with CR LF";

    QStringList linked;
    match::TMatchPacketDecoder decoder;
    decoder.OnLine = [&](QString& Line) { linked.append(Line.mid(2)); }; // "7 " off
    decoder.DecodeMatchPacket(TBytes().u8(4).i16(1).i16(1).u8(0).i32(7).raw(users));
    decoder.DecodeMatchPacket(TBytes().u8(5).i16(1).i16(1).u8(0).i32(7).raw(games));
    ASSERT_EQ(linked.size(), 10);
    // Entries 0, 4, 5 and 9 are the start and stop lines and must match unchanged; 1 to 3 are
    // users and 6 to 8 are games.
    for (int i = 0; i < 10; ++i) {
        QString expected = linked[i];
        if (i > 0 && i < 4)
            expected.replace(expected.size() - 3, 1, "0"); // the field before canPlay
        if (i > 5 && i < 9)
            expected.chop(2); // the final 1
        EXPECT_EQ(fetched[i], expected) << i;
    }
}

TEST(MatchListLines, AnEmptyOrCutSnapshotStillHasBothBlocks)
{
    const QString empty = "210003 --start--\r\n210003 --stop--\r\n"
                          "210004 --start--\r\n210004 --stop--\r\n";
    EXPECT_EQ(match::MatchListLines(TMemoryStream()), empty);
    // Three bytes fewer cut the game record: its line is dropped, yet the stop line still comes,
    // unlike in the decoder's lists.
    EXPECT_EQ(match::MatchListLines(TMemoryStream(Records().chopped(3))),
              "210003 --start--\r\n210003 1 a Al 1200 3 4 77 W 1_90 0_5 1 0 1\r\n"
              "210003 --stop--\r\n210004 --start--\r\n210004 --stop--\r\n");
}

// The match client's bulk fetch from a scripted list server.
class MatchListFetchFromServer : public TFetchFromServer<TObtainSocket_New> {
protected:
    // Copied inside the hook, so a test sees whether the text was ready when the finish was
    // announced. Both spellings of the finish get here.
    void finished() override { lines = thread->TCPRealdata; }

    QString lines; // TCPRealdata as it stood when "6 Finish" arrived
};

TEST_F(MatchListFetchFromServer, StatusesComeInOrderAndTheLinesAreReadyAtTheFinish)
{
    // An address without a blank is skipped, whatever order the entries are tried in.
    accept("nohost`" + here());
    write(SnapshotFrame(1, TBytes{1}));
    QByteArray request;
    // The request may arrive in pieces. Its 12 bytes are a little-endian length of 8 and the 8
    // bytes that follow.
    ASSERT_TRUE(WaitUntil([&] {
        request += peer->readAll();
        return request.size() >= 12;
    }));
    EXPECT_EQ(request, QByteArray::fromHex("08000000 0202 02000000 6162"));

    const QByteArray packed = StoredOfSize(Records(), 150);
    ASSERT_EQ(packed.size(), 150);
    const QByteArray rest =
        SnapshotFrame(2, TBytes().i32(2)) + SnapshotFrame(4, TBytes().i32(150)) +
        SnapshotFrame(3, packed.left(100)) + SnapshotFrame(3, packed.mid(100)) + SnapshotFrame(5);
    // A frame's length in one read and its body in the next.
    write(rest.left(4));
    // Four bytes of length complete no frame, so "1 OK" must still be the one status.
    ASSERT_TRUE(WaitUntil([&] { return messages.size() == 1; }));
    write(rest.mid(4));
    ASSERT_TRUE(waitForMessages(6));
    // The "5" statuses give the running total: 100 bytes, then 100 + 50.
    EXPECT_EQ(messages, (QStringList{"1 OK", "2 2", "3 150", "5 100", "5 150", "6 Finish"}));
    EXPECT_EQ(lines, QString::fromLatin1(RecordLines));
    EXPECT_TRUE(WaitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
}

TEST_F(MatchListFetchFromServer, TheSecondEndGivesALowerCaseFinish)
{
    accept();
    write(SnapshotFrame(1, TBytes{1}) + SnapshotFrame(6, Deflated(Records())) + SnapshotFrame(7));
    ASSERT_TRUE(waitForMessages(3));
    EXPECT_EQ(messages.last(), "6 finish");
    EXPECT_EQ(lines, QString::fromLatin1(RecordLines));
}

TEST_F(MatchListFetchFromServer, ARefusalGivesFaildAndNoRequest)
{
    accept();
    write(SnapshotFrame(1, TBytes{0}));
    ASSERT_TRUE(waitForMessages(1));
    EXPECT_EQ(messages, QStringList{"4 Faild"});
    EXPECT_TRUE(WaitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
    // Looked at after the disconnect, when whatever the client had sent would have arrived.
    EXPECT_TRUE(peer->readAll().isEmpty());
}

TEST_F(MatchListFetchFromServer, ListsThatDoNotInflateGiveFaild)
{
    accept();
    write(SnapshotFrame(1, TBytes{1}) + SnapshotFrame(3, Deflated(Records()).left(10)) +
          SnapshotFrame(5));
    ASSERT_TRUE(waitForMessages(3));
    // The 10 bytes still count as progress; the failure comes with the end frame, when the lists
    // are inflated.
    EXPECT_EQ(messages, (QStringList{"1 OK", "5 10", "4 Faild"}));
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(MatchListFetchFromServer, AnAddressListWithoutABackquoteFailsAtOnce)
{
    start("127.0.0.1 1");
    ASSERT_TRUE(waitForMessages(1));
    EXPECT_EQ(messages, QStringList{"4 Faild"});
    EXPECT_FALSE(server.hasPendingConnections());
}

TEST_F(MatchListFetchFromServer, OnlyAnAddressWithoutABlankFails)
{
    start("nohost`");
    ASSERT_TRUE(waitForMessages(1));
    EXPECT_EQ(messages, QStringList{"4 Faild"});
}

} // namespace
