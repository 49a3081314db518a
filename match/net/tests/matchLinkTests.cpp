/*
 * Checks both directions of the match link: the bytes its Send_ methods queue, and what it makes
 * of the bytes a server sends. The builder test looks at the queue alone, without a socket. The
 * tests with a peer go through the text handshake, a challenge line ended by CR and one answer
 * line; after it the input is frames with a two-byte length in front. The link reports through
 * OnLineOut with a code and a stream, which the tests compare as codes and frames. Where the split
 * between reads matters, they wait for PendingBytes before writing the rest.
 */
#include <QCoreApplication>
#include <functional>
#include <gtest/gtest.h>

#include "client/net/tests/linkPeerFixture.h"
#include "client/net/tests/netTestUtils.h"
#include "common/handshake.h"
#include "match/net/matchLink.h"
#include "platform/net/clientSocket.h"
#include "platform/net/tests/loopback.h"
#include "platform/os/settings.h"

namespace {

using loopback::WaitUntil;
using match::TServerData;

struct TBuilderCase {
    const char* name;
    // Runs on a link made for this case alone, so the queue holds just what this one call put
    // there.
    std::function<void(TServerData&)> build;
    const char* bytes; // hex, blanks allowed; empty when nothing is queued
};

TEST(MatchLinkBuilders, EveryRequestQueuesItsExactFrame)
{
    // Numbers go out low byte first: 1234 is 0x04d2 and is written d2 04 00 00, 300 is 0x012c and
    // is written 2c 01. m and user take four bytes, game takes two.
    const int32_t m = 7;       // 07000000
    const int32_t user = 1234; // d2040000
    const int16_t game = 300;  // 2c01
    // The first two bytes are the length, which counts the opcode and the fields but not itself:
    // 330002 has 1 + 1 + 2 + 1 + 1 + 1 + 4 = 11 bytes, so 0b00. The texts of 300001 to 300003
    // carry a one-byte count, the others a two-byte count, and an empty text still sends its count
    // of 0. A text keeps just the low byte of each unit, so U+4E2D goes out as 2d with a count of
    // 1.
    const TBuilderCase cases[] = {
        {"900001", [](TServerData& s) { s.Send_900001(0); }, "0200 01 00"},
        {"900002", [](TServerData& s) { s.Send_900002(2, 7); }, "0300 02 02 07"},
        {"300001", [](TServerData& s) { s.Send_300001("ABC"); }, "0500 03 03 414243"},
        {"300002", [](TServerData& s) { s.Send_300002("abc"); }, "0500 04 03 616263"},
        {"300003", [](TServerData& s) { s.Send_300003("pw"); }, "0400 05 02 7077"},
        {"310003", [&](TServerData& s) { s.Send_310003(m, 1); }, "0600 08 07000000 01"},
        {"310004", [&](TServerData& s) { s.Send_310004(m, 2); }, "0600 09 07000000 02"},
        {"310005", [&](TServerData& s) { s.Send_310005(m); }, "0500 0a 07000000"},
        {"330002", [&](TServerData& s) { s.Send_330002(2, 600, 2, 3, 30, user); },
         "0b00 0c 02 5802 02 03 1e d2040000"},
        {"330004", [&](TServerData& s) { s.Send_330004(2, 600, 2, 3, 30, user); },
         "0b00 0d 02 5802 02 03 1e d2040000"},
        {"330005", [&](TServerData& s) { s.Send_330005(m, "hi"); }, "0900 0e 07000000 0200 6869"},
        {"330005 high bytes lost", [&](TServerData& s) { s.Send_330005(m, QChar(0x4E2D)); },
         "0800 0e 07000000 0100 2d"},
        {"330006", [&](TServerData& s) { s.Send_330006(m, user, "hi"); },
         "0d00 0f 07000000 d2040000 0200 6869"},
        {"330007", [&](TServerData& s) { s.Send_330007(m, game, "hi"); },
         "0b00 10 07000000 2c01 0200 6869"},
        {"350001", [&](TServerData& s) { s.Send_350001(m, 12, "QD"); },
         "0b00 11 07000000 0c00 0200 5144"},
        {"350001 empty", [&](TServerData& s) { s.Send_350001(m, 12, ""); },
         "0900 11 07000000 0c00 0000"},
        {"350005", [&](TServerData& s) { s.Send_350005(m, game); }, "0700 12 07000000 2c01"},
        {"350007", [&](TServerData& s) { s.Send_350007(m, game); }, "0700 13 07000000 2c01"},
        {"350010", [&](TServerData& s) { s.Send_350010(m, game); }, "0700 14 07000000 2c01"},
        {"350011", [&](TServerData& s) { s.Send_350011(m, game, 2); }, "0800 15 07000000 2c01 02"},
        {"350012", [&](TServerData& s) { s.Send_350012(m, game, 0); }, "0800 16 07000000 2c01 00"},
        {"350013", [&](TServerData& s) { s.Send_350013(m, game, "ab"); },
         "0b00 17 07000000 2c01 0200 6162"},
        {"350030", [&](TServerData& s) { s.Send_350030(m, game, "ab"); },
         "0b00 18 07000000 2c01 0200 6162"},
        {"350031", [&](TServerData& s) { s.Send_350031(m, game); }, "0700 19 07000000 2c01"},
        {"350014", [&](TServerData& s) { s.Send_350014(m, game, "ab"); },
         "0b00 1a 07000000 2c01 0200 6162"},
        {"350015", [&](TServerData& s) { s.Send_350015(m, game, 1, "ab"); },
         "0c00 1b 07000000 2c01 01 0200 6162"},
        {"350019", [&](TServerData& s) { s.Send_350019(m, game); }, "0700 1c 07000000 2c01"},
        {"350020", [&](TServerData& s) { s.Send_350020(m, game); }, "0700 1d 07000000 2c01"},
        {"350022", [&](TServerData& s) { s.Send_350022(m, game); }, "0700 1e 07000000 2c01"},
        {"350023", [&](TServerData& s) { s.Send_350023(m, game); }, "0700 1f 07000000 2c01"},
        {"350024", [&](TServerData& s) { s.Send_350024(m, game); }, "0700 20 07000000 2c01"},
        {"360001", [&](TServerData& s) { s.Send_360001(m, "ab"); }, "0900 21 07000000 0200 6162"},
        {"360002", [&](TServerData& s) { s.Send_360002(m, game, 1); }, "0800 22 07000000 2c01 01"},
        {"360004", [&](TServerData& s) { s.Send_360004(user); }, "0500 23 d2040000"},
        {"360007 ids written last",
         [&](TServerData& s) { s.Send_360007(user, 5678, 600, 2, 3, 30); },
         "0e00 24 5802 02 03 1e d2040000 2e160000"},
        {"331002", [&](TServerData& s) { s.Send_331002(1, 600, 2, user); },
         "0900 26 01 5802 02 d2040000"},
        {"331004", [&](TServerData& s) { s.Send_331004(1, 600, 2, user); },
         "0900 27 01 5802 02 d2040000"},
        {"331005", [](TServerData& s) { s.Send_331005(1); }, "0200 28 01"},
        {"332002", [&](TServerData& s) { s.Send_332002(0, 300, 0, 3, 30, user); },
         "0b00 29 00 2c01 00 03 1e d2040000"},
        {"332004", [&](TServerData& s) { s.Send_332004(1, 300, 0, 3, 30, user); },
         "0b00 2a 01 2c01 00 03 1e d2040000"},
        {"360008", [&](TServerData& s) { s.Send_360008(m); }, "0500 2b 07000000"},
        {"330008", [&](TServerData& s) { s.Send_330008(user); }, "0500 2c d2040000"},
        {"350002", [&](TServerData& s) { s.Send_350002(game); }, "0300 2d 2c01"},
        {"350102", [&](TServerData& s) { s.Send_350102(game, 1); }, "0400 2e 2c01 01"},
        {"320001", [&](TServerData& s) { s.Send_320001(m, "ab"); }, "0900 33 07000000 0200 6162"},
        {"350025", [&](TServerData& s) { s.Send_350025(m, game, 3, 4); },
         "0900 34 07000000 2c01 03 04"},
        {"380001 game id before user id", [&](TServerData& s) { s.Send_380001(m, user, game); },
         "0b00 35 07000000 2c01 d2040000"},
        {"390001", [&](TServerData& s) { s.Send_390001(m, "ab"); }, "0900 36 07000000 0200 6162"},
        {"410001", [](TServerData& s) { s.Send_410001(); }, "0100 37"},
        {"410002", [](TServerData& s) { s.Send_410002(); }, "0100 38"},
        {"410003", [](TServerData& s) { s.Send_410003(); }, "0100 39"},
        {"800001", [&](TServerData& s) { s.Send_800001(m, game, "ab"); },
         "0b00 3b 07000000 2c01 0200 6162"},
        {"360003", [&](TServerData& s) { s.Send_360003(m, game, "ab"); },
         "0b00 3c 07000000 2c01 0200 6162"},
        {"351111", [](TServerData& s) { s.Send_351111(); }, "0100 3d"},
        {"420001", [&](TServerData& s) { s.Send_420001(m); }, "0500 3e 07000000"},
        {"310006", [&](TServerData& s) { s.Send_310006(m); }, "0500 3f 07000000"},
        {"410007", [&](TServerData& s) { s.Send_410007(m, 1); }, "0600 40 07000000 01"},
        {"312008", [&](TServerData& s) { s.Send_312008(m); }, "0500 41 07000000"},
        {"310007", [&](TServerData& s) { s.Send_310007(m, 1); }, "0600 42 07000000 01"},
        {"380002", [&](TServerData& s) { s.Send_380002(m, game); }, "0700 43 07000000 2c01"},
        {"320002", [&](TServerData& s) { s.Send_320002(m); }, "0500 44 07000000"},
        {"320003", [&](TServerData& s) { s.send_320003(m); }, "0500 45 07000000"},
        {"320004", [](TServerData& s) { s.Send_320004(); }, "0100 46"},
        {"320005", [](TServerData& s) { s.Send_320005(); }, "0100 47"},
        {"320006", [&](TServerData& s) { s.send_320006(m); }, "0500 48 07000000"},
        {"320007", [&](TServerData& s) { s.send_320007(m); }, "0500 49 07000000"},
        {"320008", [](TServerData& s) { s.Send_320008(); }, "0100 4a"},
        {"320010", [&](TServerData& s) { s.Send_320010(m); }, "0500 4b 07000000"},
        {"320011", [&](TServerData& s) { s.Send_320011(m); }, "0500 4c 07000000"},
        {"negative ids keep their bits", [](TServerData& s) { s.Send_350005(-2, -1); },
         "0700 12 feffffff ffff"},
        // Frames that would not fit queue nothing; no count is wrapped.
        {"a text8 of 256 units", [](TServerData& s) { s.Send_300003(QString(256, 'p')); }, ""},
        {"a text16 beyond the length range",
         [&](TServerData& s) { s.Send_330005(m, QString(32761, 'a')); }, ""},
        {"a game text16 beyond the length range",
         [&](TServerData& s) { s.Send_350001(m, 1, QString(32759, 'a')); }, ""},
    };
    const TPlatformSettings settings;
    for (const TBuilderCase& c : cases) {
        TServerData link(settings);
        c.build(link);
        // fromHex skips the blanks in the expected text, and an empty text gives an empty array,
        // so refused frames are compared by the same line.
        EXPECT_EQ(link.QueuedBytes(), QByteArray::fromHex(c.bytes)) << c.name;
        EXPECT_EQ(link.QueuedFrameCount(), *c.bytes ? 1 : 0) << c.name;
    }
    // The largest texts that fit are queued whole.
    TServerData link(settings);
    // 255 is the largest count that one byte holds; with 256 units the frame is refused, as the
    // table shows.
    link.Send_300002(QString(255, 'u'));
    // The body is 1 + 4 + 2 + 32760 = 32767 bytes, the most a signed two-byte length can state;
    // one more unit is refused. 350001 has two more bytes before its text, so 32759 units already
    // make 1 + 4 + 2 + 2 + 32759 = 32768.
    link.Send_330005(m, QString(32760, 'a'));
    EXPECT_EQ(link.QueuedFrameCount(), 2);
    // The first frame is its length, opcode and count, then the text: 259 bytes. The second is its
    // length and the full body: 32769 bytes.
    EXPECT_EQ(link.QueuedBytes().size(), 2 + 2 + 255 + 2 + 32767);
}

// A match link to a scripted peer on a free loopback port.
class MatchLinkWithPeer : public TLinkWithPeer<TServerData> {
protected:
    // The answer is a text line, not a frame: the code and a blank make 7 bytes, the letters 20,
    // and the blank, the 1 and the CR another 3, so 30 in all.
    QByteArray expectedAnswer(const QString& Challenge) const override
    {
        return "300001 " + BuildMatchLinkAnswer(Challenge, settings).toLatin1() + " 1\r";
    }
};

TEST_F(MatchLinkWithPeer, AChallengeInTwoReadsIsAnsweredOnceAfterTheCR)
{
    connect();
    write("200001   K3J9");
    // 6 + 3 + 4 = 13 bytes. The wait makes sure that the link has taken the first part; without it
    // both writes could arrive in one read and the split would go untested.
    ASSERT_TRUE(WaitUntil([&] { return link.PendingBytes() == 13; }));
    EXPECT_TRUE(peer->readAll().isEmpty()) << "nothing before the CR";
    // The challenge is joined from both reads, and the blanks on either side of it do not count:
    // the answer must be the one for K3J9QZ.
    write("QZ  \r");
    const QByteArray sent = received(30);
    EXPECT_EQ(sent, expectedAnswer("K3J9QZ"));
    // Skips the 7 bytes of the code and its blank, and leaves out the closing 1 and CR.
    const QString letters = QString::fromLatin1(sent.mid(7, 20));
    EXPECT_TRUE(CheckMatchLinkAnswer("K3J9QZ", letters, settings));
    EXPECT_FALSE(CheckLinkAnswer("K3J9QZ", letters, settings)) << "the match link's own rule";
    // Later bytes are frame data: a second challenge line is not answered.
    write("200001 X\r");
    // The wait has to run out without a byte arriving. Taken as a length, the characters 2 and 0
    // give more than 12000 in either byte order, so these nine bytes do not complete a frame
    // either.
    EXPECT_FALSE(WaitUntil([&] { return peer->bytesAvailable() > 0; }, 200));
    EXPECT_EQ(received(0), expectedAnswer("K3J9QZ"));
}

TEST_F(MatchLinkWithPeer, FramesAreCutWhateverTheReadsBring)
{
    connectInFrameMode();
    // move is a bare body, while third already has its length from HallFrame: third.left(2) is the
    // length alone and third.mid(2) the body that must be delivered.
    const QByteArray move = TBytes().u8(31).i32(7).i16(12).i16(600).i16(590).b8("QD");
    const QByteArray third = HallFrame(TBytes().u8(47).i32(7));
    // Two frames and the length field of a third: two frames, in order; two bytes kept.
    write(HallFrame(move) + HallFrame(TBytes{54}) + third.left(2));
    // PendingBytes counts the length field too, so the lone length of the third frame shows as 2.
    ASSERT_TRUE(WaitUntil([&] { return frames.size() == 2 && link.PendingBytes() == 2; }));
    EXPECT_EQ(frames, (QList<QByteArray>{move, TBytes{54}}));
    write(third.mid(2));
    ASSERT_TRUE(WaitUntil([&] { return frames.size() == 3; }));
    EXPECT_EQ(frames.last(), third.mid(2));

    // A frame split over three reads is delivered once, after the third.
    const QByteArray whole = HallFrame(move);
    // One byte is half of the length field, so the link cannot know the frame's size yet.
    write(whole.left(1));
    ASSERT_TRUE(WaitUntil([&] { return link.PendingBytes() == 1; }));
    write(whole.mid(1, 5));
    // 1 + 5 = 6 bytes: the whole length and the first four bytes of the body.
    ASSERT_TRUE(WaitUntil([&] { return link.PendingBytes() == 6; }));
    EXPECT_EQ(frames.size(), 3);
    write(whole.mid(6));
    ASSERT_TRUE(WaitUntil([&] { return frames.size() == 4; }));
    EXPECT_EQ(frames.last(), move);
    EXPECT_EQ(link.PendingBytes(), 0);
    // Code 3 comes once for each delivered frame; the partial reads raise none.
    EXPECT_EQ(codes.count(3), 4);
}

TEST_F(MatchLinkWithPeer, AZeroLengthFrameIsAnEmptyStreamAsSoonAsItsLengthIsThere)
{
    connectInFrameMode();
    // No body follows, so the frame must be delivered on the two length bytes alone, without
    // waiting for another read.
    write(TBytes().i16(0));
    ASSERT_TRUE(WaitUntil([&] { return frames.size() == 1; }));
    EXPECT_TRUE(frames[0].isEmpty());
    // With the frame above this makes four. The last one ends the input, so a link that wanted a
    // byte after the length would stop at three.
    write(TBytes().i16(0) + HallFrame(TBytes{51}) + TBytes().i16(0));
    ASSERT_TRUE(WaitUntil([&] { return frames.size() == 4; }));
    EXPECT_EQ(frames, (QList<QByteArray>{{}, {}, TBytes{51}, {}}));
    // A length of 0 is a valid frame, unlike a negative one, which closes the link.
    EXPECT_TRUE(link.connected);
}

TEST_F(MatchLinkWithPeer, ANegativeLengthReportsAnErrorThenClosesTheLink)
{
    connectInFrameMode();
    // A good frame stands on each side of the broken length: the first must still be delivered,
    // the last must not.
    write(HallFrame(TBytes{51}) + TBytes().i16(-3).u8(51) + HallFrame(TBytes{52}));
    ASSERT_TRUE(WaitUntil([&] { return codes.contains(2); }));
    // 1 comes before any frame, 3 with the good frame, 4 for the negative length, and 2 last, when
    // the link is no longer connected.
    EXPECT_EQ(codes, (QList<int32_t>{1, 3, 4, 2}));
    EXPECT_EQ(frames, QList<QByteArray>{TBytes{51}}) << "nothing after the broken length";
    EXPECT_FALSE(link.connected);
    // The peer learns of the close through its own socket, some time after the link has reported
    // it, hence the wait.
    EXPECT_TRUE(WaitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
}

TEST_F(MatchLinkWithPeer, NothingIsSentWhileNotConnectedAndTheQueueGrows)
{
    link.Send_410001();
    // While not connected, DoSend leaves the queue as it is, so the frame is kept for later and
    // not lost.
    link.DoSend();
    link.Send_410002();
    link.DoSend();
    EXPECT_EQ(link.QueuedFrameCount(), 2);
    EXPECT_EQ(link.DataSizeSent, 0);

    // Once connected, one queued frame a call, oldest first.
    connectInFrameMode();
    // The two frames queued before the connection are still there, and each call takes one of
    // them.
    link.DoSend();
    EXPECT_EQ(link.QueuedFrameCount(), 1);
    link.DoSend();
    EXPECT_EQ(link.QueuedFrameCount(), 0);
    // Both frames are three bytes long; 37 was queued before 38 and must arrive first.
    EXPECT_EQ(received(6), QByteArray::fromHex("0100 37 0100 38"));
}

TEST(MatchLink, AHandlerThatFreesTheLinkOnAnErrorEndsTheRead)
{
    // Without a peer the bytes go in directly; the link is freed inside its code 4.
    const TPlatformSettings settings;
    // A plain pointer, because the handler below frees the link in the middle of
    // TakeReceivedBytes; the test must not touch the link after that call.
    auto* link = new TServerData(settings);
    QList<int32_t> codes;
    // The code is recorded before the delete, which is the handler's last act, so the handler uses
    // nothing of the link once it is gone.
    link->OnLineOut = [&](int32_t Leading, TMemoryStream&) {
        codes.append(Leading);
        if (Leading == 4)
            delete link;
    };
    // The challenge line ends the handshake, the length 0 gives code 3, and the length -1 gives
    // code 4, where the link is freed. The last empty frame must then not be read: a second 3 in
    // the list would mean that the loop went on with a freed link.
    link->TakeReceivedBytes("200001 A\r" + TBytes().i16(0) + TBytes().i16(-1) + TBytes().i16(0));
    EXPECT_EQ(codes, (QList<int32_t>{3, 4}));
}

} // namespace
