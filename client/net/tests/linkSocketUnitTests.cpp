/*
 * Drives the main client's link from outside. The builder test compares queued bytes with expected
 * hex and needs no connection, while the other tests talk to a loopback port: the peer sends a
 * challenge line, the link answers it, and from then on both sides exchange binary frames.
 * Progress depends on socket events, so the tests wait with WaitUntil for recorded codes, frames
 * or pending byte counts before they check. Code 1 reports the connection, 3 a received frame, 2
 * the end of the link and 4 a failed attempt.
 */
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <gtest/gtest.h>

#include "client/net/LinkSocketUnit.h"
#include "client/net/hallPacketDecoder.h"
#include "common/handshake.h"
#include "linkPeerFixture.h"
#include "netTestUtils.h"
#include "platform/net/clientSocket.h"
#include "platform/net/tests/loopback.h"
#include "platform/os/settings.h"

namespace {

using loopback::WaitUntil;

// fromHex skips characters that are not hex digits, so blanks can set the fields apart. An empty
// text gives an empty array, which stands for "nothing queued".
QByteArray HexFrame(const char* Text)
{
    return QByteArray::fromHex(Text);
}

// One builder call and the bytes it must leave in the queue of a fresh link.
struct TBuilderCase {
    const char* name;
    std::function<void(TServerData&)> build;
    const char* bytes; // hex, blanks allowed
};

TEST(ServerDataBuilders, EveryCommandQueuesItsExactFrame)
{
    const int32_t user = 1234;                      // D2 04 00 00
    const int16_t game = 300;                       // 2C 01
    const int32_t wide = 70000;                     // 0x11170: cut to 70 11 in a 16-bit field
    const QString chinese = QString(QChar(0x4E2D)); // keeps its low byte 2D
    // Numbers are little-endian and the leading length leaves itself out. In 0b00 0c 02 5802 02 03
    // 1e d2040000, 0b00 announces 11 bytes, 0c is the opcode, 5802 is 600, 1e is 30 and d2040000
    // is user 1234. Where a name says that an id comes first or last, the order in the frame
    // differs from the order of the arguments.
    const TBuilderCase cases[] = {
        {"900001", [](TServerData& s) { s.Send_900001(0); }, "0200 01 00"},
        {"900002", [](TServerData& s) { s.Send_900002(2, 40); }, "0300 02 02 28"},
        {"300001", [](TServerData& s) { s.Send_300001("ABC"); }, "0500 03 03 414243"},
        {"300002", [](TServerData& s) { s.Send_300002("abc"); }, "0500 04 03 616263"},
        {"300003", [](TServerData& s) { s.Send_300003("pw"); }, "0400 05 02 7077"},
        {"310003", [](TServerData& s) { s.Send_310003(); }, "0200 08 01"},
        {"310004", [](TServerData& s) { s.Send_310004(); }, "0200 09 01"},
        {"310005", [](TServerData& s) { s.Send_310005(); }, "0100 0a"},
        {"330002", [&](TServerData& s) { s.Send_330002(2, 600, 2, 3, 30, user); },
         "0b00 0c 02 5802 02 03 1e d2040000"},
        {"330004", [&](TServerData& s) { s.Send_330004(2, 600, 2, 3, 30, user); },
         "0b00 0d 02 5802 02 03 1e d2040000"},
        {"330005 empty", [](TServerData& s) { s.Send_330005(""); }, "0300 0e 0000"},
        {"330005 high bytes lost", [&](TServerData& s) { s.Send_330005(chinese + "a"); },
         "0500 0e 0200 2d61"},
        {"330006", [&](TServerData& s) { s.Send_330006(user, "hi"); },
         "0900 0f d2040000 0200 6869"},
        {"330007", [&](TServerData& s) { s.Send_330007(game, "hi"); }, "0700 10 2c01 0200 6869"},
        {"350001", [](TServerData& s) { s.Send_350001(12, "QD"); }, "0700 11 0c00 0200 5144"},
        {"350001 wide game id", [&](TServerData& s) { s.Send_350001(int16_t(wide), "QD"); },
         "0700 11 7011 0200 5144"},
        {"350005", [&](TServerData& s) { s.Send_350005(game); }, "0300 12 2c01"},
        {"350007", [&](TServerData& s) { s.Send_350007(game); }, "0300 13 2c01"},
        {"350010", [&](TServerData& s) { s.Send_350010(game); }, "0300 14 2c01"},
        {"350011", [&](TServerData& s) { s.Send_350011(game, 1); }, "0400 15 2c01 01"},
        {"350012", [&](TServerData& s) { s.Send_350012(game, 0); }, "0400 16 2c01 00"},
        {"350013", [&](TServerData& s) { s.Send_350013(game, "ab"); }, "0700 17 2c01 0200 6162"},
        {"350030", [&](TServerData& s) { s.Send_350030(game, "ab"); }, "0700 18 2c01 0200 6162"},
        {"350031", [&](TServerData& s) { s.Send_350031(game); }, "0300 19 2c01"},
        {"350014", [&](TServerData& s) { s.Send_350014(game, "ab"); }, "0700 1a 2c01 0200 6162"},
        {"350015", [&](TServerData& s) { s.Send_350015(game, 1, "ab"); },
         "0800 1b 2c01 01 0200 6162"},
        {"350019", [&](TServerData& s) { s.Send_350019(game); }, "0300 1c 2c01"},
        {"350020", [&](TServerData& s) { s.Send_350020(game); }, "0300 1d 2c01"},
        {"350022", [&](TServerData& s) { s.Send_350022(game); }, "0300 1e 2c01"},
        {"350023", [&](TServerData& s) { s.Send_350023(game); }, "0300 1f 2c01"},
        {"350024", [&](TServerData& s) { s.Send_350024(game); }, "0300 20 2c01"},
        {"360001", [](TServerData& s) { s.Send_360001("ab"); }, "0500 21 0200 6162"},
        {"360002", [&](TServerData& s) { s.Send_360002(game, 1); }, "0400 22 2c01 01"},
        {"360004", [&](TServerData& s) { s.Send_360004(user); }, "0500 23 d2040000"},
        {"360007 times before both ids",
         [&](TServerData& s) { s.Send_360007(user, 5678, 600, 2, 3, 30); },
         "0e00 24 5802 02 03 1e d2040000 2e160000"},
        {"331002 user id last", [&](TServerData& s) { s.Send_331002(user, 1, 600, 2); },
         "0900 26 01 5802 02 d2040000"},
        {"331004 user id last", [&](TServerData& s) { s.Send_331004(user, 1, 600, 2); },
         "0900 27 01 5802 02 d2040000"},
        {"331005", [](TServerData& s) { s.Send_331005(1); }, "0200 28 01"},
        {"332002", [&](TServerData& s) { s.Send_332002(0, 300, 0, 3, 30, user); },
         "0b00 29 00 2c01 00 03 1e d2040000"},
        {"332004", [&](TServerData& s) { s.Send_332004(1, 300, 0, 3, 30, user); },
         "0b00 2a 01 2c01 00 03 1e d2040000"},
        {"360008", [](TServerData& s) { s.Send_360008(); }, "0100 2b"},
        {"330008", [&](TServerData& s) { s.Send_330008(user); }, "0500 2c d2040000"},
        {"350002", [&](TServerData& s) { s.Send_350002(game); }, "0300 2d 2c01"},
        {"350102", [&](TServerData& s) { s.Send_350102(game, 1); }, "0400 2e 2c01 01"},
        {"320001", [](TServerData& s) { s.Send_320001("ab"); }, "0500 33 0200 6162"},
        {"350025", [&](TServerData& s) { s.Send_350025(game, 3, 4); }, "0500 34 2c01 03 04"},
        {"380001 game id first", [&](TServerData& s) { s.Send_380001(user, game); },
         "0700 35 2c01 d2040000"},
        {"390001", [](TServerData& s) { s.Send_390001("ab"); }, "0500 36 0200 6162"},
        {"410001", [](TServerData& s) { s.Send_410001(); }, "0200 37 01"},
        {"410002", [](TServerData& s) { s.Send_410002(); }, "0200 38 01"},
        {"410003", [](TServerData& s) { s.Send_410003(); }, "0100 39"},
        {"800001", [&](TServerData& s) { s.Send_800001(game, "ab"); }, "0700 3b 2c01 0200 6162"},
        {"360003", [&](TServerData& s) { s.Send_360003(game, "ab"); }, "0700 3c 2c01 0200 6162"},
        {"351111", [](TServerData& s) { s.Send_351111(); }, "0100 3d"},
        // Frames that would not fit queue nothing.
        {"a text beyond the length field",
         [](TServerData& s) { s.Send_330005(QString(32765, 'a')); }, ""},
        {"a password of 256 units", [](TServerData& s) { s.Send_300003(QString(256, 'p')); }, ""},
        {"a game text beyond the length field",
         [&](TServerData& s) { s.Send_350001(game, QString(32763, 'a')); }, ""},
    };
    const TPlatformSettings settings;
    for (const TBuilderCase& c : cases) {
        // Each case gets its own link, as nothing is sent here and earlier frames would otherwise
        // pile up in the queue.
        TServerData link(settings);
        c.build(link);
        EXPECT_EQ(link.QueuedBytes(), HexFrame(c.bytes)) << c.name;
        // An empty expectation starts with the terminating zero, so it demands a frame count of 0.
        EXPECT_EQ(link.QueuedFrameCount(), *c.bytes ? 1 : 0) << c.name;
    }
    // The largest text that fits is queued whole.
    TServerData link(settings);
    // 1 opcode + 2 count + 32764 text bytes = 32767, the largest signed 16-bit length. A game id
    // takes two more bytes, which is why 32763 characters are already too many for Send_350001 in
    // the table.
    link.Send_330005(QString(32764, 'a'));
    EXPECT_EQ(link.QueuedBytes().size(), 32769);
}

// The main client's link to a scripted peer.
class LinkWithPeer : public TLinkWithPeer<TServerData> {
protected:
    // The answer is 7 + 20 + 3 = 30 bytes long, the 30 that the sending tests add to their counts.
    // It is built from the same settings object the link was given, so both sides work from the
    // same input.
    QByteArray expectedAnswer(const QString& Challenge) const override
    {
        return "300001 " + BuildLinkAnswer(Challenge, settings).toLatin1() + " 1\r";
    }
};

TEST_F(LinkWithPeer, ChallengeIsAnsweredWithTwentyCapitalLetters)
{
    connect();
    write("200001 abc123\r");
    const QByteArray answer = received(30);
    // The pattern checks the form without relying on BuildLinkAnswer; the comparison after it then
    // checks the exact letters.
    EXPECT_TRUE(QRegularExpression("^300001 [A-Z]{20} 1\r$").match(answer).hasMatch())
        << answer.data();
    EXPECT_EQ(answer, expectedAnswer("abc123"));
}

TEST_F(LinkWithPeer, SplitChallengeAndFramesBehindItAreKept)
{
    connect();
    // A line that is not the challenge is skipped; the challenge may come in pieces, and
    // frame bytes behind its CR stay.
    write("ignored\r  2000");
    // The ignored line is gone with its CR, and the two blanks plus "2000" make the 6 bytes left.
    // Waiting for that count makes sure the challenge really reaches the link in two reads.
    ASSERT_TRUE(WaitUntil([&] { return link.PendingBytes() == 6; }));
    // The pieces join to "  200001 X1", so blanks before the code must be tolerated. Both frames
    // arrive in the same write as the CR and must survive the change from lines to frames.
    write("01 X1\r" + HallFrame(TBytes{47}) + HallFrame(TBytes{54}));
    EXPECT_EQ(received(30), expectedAnswer("X1"));
    ASSERT_TRUE(WaitUntil([&] { return frames.size() == 2; }));
    EXPECT_EQ(frames, (QList<QByteArray>{TBytes{47}, TBytes{54}}));
}

TEST_F(LinkWithPeer, FramesAreCutWhateverTheReadsBring)
{
    connectInFrameMode();
    // The length 0a00 covers the 10 bytes from 1f to 44. Frames are reported without their two
    // length bytes, hence the comparisons with move.mid(2).
    const QByteArray move = HexFrame("0a00 1f 0c00 5802 4e02 02 5144");
    const QByteArray third = HallFrame(TBytes{45});
    // The write ends in the middle of the third frame's length field. That single byte says
    // nothing about the length yet and has to stay pending.
    write(move + HallFrame(TBytes{47}) + third.left(1));
    ASSERT_TRUE(WaitUntil([&] { return frames.size() == 2 && link.PendingBytes() == 1; }));
    EXPECT_EQ(frames, (QList<QByteArray>{move.mid(2), TBytes{47}}));
    write(third.mid(1));
    ASSERT_TRUE(WaitUntil([&] { return frames.size() == 3; }));
    EXPECT_EQ(frames.last(), QByteArray(TBytes{45}));

    // A length field in one read and the payload in the next: one frame.
    write(move.left(2));
    // Without this wait both writes could arrive in one read, and the split between length and
    // payload would go untested.
    ASSERT_TRUE(WaitUntil([&] { return link.PendingBytes() == 2; }));
    write(move.mid(2));
    ASSERT_TRUE(WaitUntil([&] { return frames.size() == 4; }));
    EXPECT_EQ(frames.last(), move.mid(2));
    EXPECT_EQ(codes.count(3), 4);
}

// The parameter is the value put into the length field of the second frame.
class BrokenLength : public LinkWithPeer, public ::testing::WithParamInterface<int> {};

TEST_P(BrokenLength, DisconnectsTheLink)
{
    connectInFrameMode();
    // The valid frame in front shares the write with the broken one, so it must still be reported
    // before the link gives up.
    write(HallFrame(TBytes{47}) + TBytes().i16(GetParam()).u8(47));
    ASSERT_TRUE(WaitUntil([&] { return codes.contains(2); }));
    EXPECT_EQ(frames, QList<QByteArray>{TBytes{47}});
    EXPECT_FALSE(link.connected);
    // The peer learns of the disconnect through its own socket events, later than the link does,
    // so its state is waited for.
    EXPECT_TRUE(WaitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
}

INSTANTIATE_TEST_SUITE_P(ZeroAndNegative, BrokenLength, ::testing::Values(0, -5));

TEST_F(LinkWithPeer, APartlySentFrameIsFinishedBeforeAnyNewerFrame)
{
    connectInFrameMode();
    link.Send_350001(12, "QD"); // 9 bytes
    link.Send_360008();         // 3 bytes
    // SendCap limits what the socket takes, which produces partial sends on demand. 3 is less than
    // the 9 bytes of the first frame.
    link.Socket().SendCap = 3;
    link.DoSend();
    // DataSizeSent already includes the 30 bytes of the challenge answer.
    EXPECT_EQ(link.DataSizeSent, 30 + 3);
    // The frame being sent has left the queue although 6 of its bytes are still to go; the one
    // counted here is the second frame.
    EXPECT_EQ(link.QueuedFrameCount(), 1);
    link.DoSend(); // 3 more of the first frame, none of the second
    EXPECT_EQ(link.DataSizeSent, 30 + 6);
    EXPECT_EQ(link.QueuedFrameCount(), 1);
    link.Socket().SendCap = 0; // the socket refuses: everything stays
    link.DoSend();
    EXPECT_EQ(link.DataSizeSent, 30 + 6);
    link.Socket().SendCap = -1;
    link.DoSend(); // the rest of the first frame, then the second
    EXPECT_EQ(link.QueuedFrameCount(), 0);
    // 9 + 3 bytes arrive in the order of the calls. Had the second frame slipped in between the
    // pieces, the peer would have lost the frame boundaries.
    EXPECT_EQ(received(12), HexFrame("0700 11 0c00 0200 5144") + HexFrame("0100 2b"));
}

TEST_F(LinkWithPeer, AnAnswerTheSocketTakesInPartIsFinishedByDoSend)
{
    connect();
    // Queued before the challenge arrives, so that this frame has to wait behind the unsent rest
    // of the answer.
    link.Send_360008();
    link.Socket().SendCap = 5;
    write("200001 Q\r");
    // The peer holds only "30000" so far. If the remaining 25 bytes were dropped or overtaken by
    // the frame, the answer line would be broken.
    ASSERT_EQ(received(5), expectedAnswer("Q").left(5));
    link.Socket().SendCap = -1;
    link.DoSend();
    // 30 answer bytes and the 3-byte frame. received() keeps adding to what it collected before,
    // so the first 5 bytes are counted again.
    EXPECT_EQ(received(33), expectedAnswer("Q") + HexFrame("0100 2b"));
}

TEST_F(LinkWithPeer, NothingIsSentBeforeTheConnection)
{
    link.Send_360008();
    link.DoSend();
    EXPECT_EQ(link.QueuedFrameCount(), 1);
    EXPECT_EQ(link.DataSizeSent, 0);

    // A port of 0 is enough to keep ConnectTo from starting; neither this attempt nor the next one
    // reports a code.
    link.ServerPort = 0;
    link.ConnectTo();
    EXPECT_FALSE(link.Socket().Active());
    // The port is restored so that only the missing address and name can stop the second attempt.
    link.ServerPort = server.serverPort();
    link.ServerIP.clear();
    link.ServerName.clear();
    link.ConnectTo();
    EXPECT_FALSE(link.Socket().Active());
    EXPECT_TRUE(codes.isEmpty());
}

TEST_F(LinkWithPeer, APeerThatClosesRaisesCode2)
{
    connectInFrameMode();
    peer->close();
    ASSERT_TRUE(WaitUntil([&] { return codes.contains(2); }));
    // The exact list also shows that the close is reported once and without a code 4, which
    // belongs to failed attempts.
    EXPECT_EQ(codes, (QList<int32_t>{1, 2}));
    EXPECT_FALSE(link.connected);
}

TEST(ServerLink, AFailedConnectionRaisesCode4ThenCode2AndTheLobbyHearsError)
{
    // Listening on port 0 lets the system choose a free port; closing the probe then leaves a port
    // number that refuses connections.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close(); // nothing listens there now

    // These objects and the decoder are declared before the link and so destroyed after it. The
    // handler refers to them and can still be called with code 2 while the link is freed.
    QList<int32_t> codes;
    QStringList lines;
    THallPacketDecoder decoder;
    const TPlatformSettings settings;
    TServerData link(settings);
    decoder.OnLine = [&](QString& Line) { lines.append(Line); };
    link.OnLineOut = [&](int32_t Leading, TMemoryStream& OutData) {
        codes.append(Leading);
        decoder.OnHallSocketData(Leading, OutData);
    };
    link.ServerIP = "127.0.0.1";
    link.ServerPort = port;
    link.ConnectTo();
    ASSERT_TRUE(WaitUntil([&] { return codes.size() >= 2; }));
    EXPECT_EQ(codes, (QList<int32_t>{4, 2}));
    // The decoder turns both codes into a line of its own, so one failed attempt gives the lobby
    // two ERROR lines.
    EXPECT_EQ(lines, (QStringList{"ERROR", "ERROR"}));
    EXPECT_FALSE(link.connected);
}

} // namespace
