// The hall link against scripted loopback peers: the text phase, frame cutting, the hello
// limit on a hand-driven clock, the refusals of ConnectTo and the builders' bytes.
#include <gtest/gtest.h>

#include <QList>
#include <atomic>
#include <memory>
#include <mutex>

#include "client/net/uRadizMainHallSocket.h"
#include "common/handshake.h"
#include "platform/net/tests/loopback.h"

namespace {

QByteArray FromHex(const char* Text)
{
    return QByteArray::fromHex(Text);
}

// A link set up for the loopback server but not yet connected, so a test can alter its fields
// first. The handlers record what the link hands on and supply what it asks for.
struct HallLink : ::testing::Test {
    TPlatformSettings Settings;
    // The clock handed to the link, in milliseconds. It moves only when a test adds to it, so a
    // time limit can be hit exactly.
    std::atomic<int64_t> Now{1000000};
    loopback::TListener Server;
    loopback::TPeer Peer;
    std::unique_ptr<TMainHallConnector> Link;
    std::mutex Lock;
    QList<QByteArray> Frames; // every frame handed on
    std::atomic<int> SendAsks{0};
    QList<QByteArray> ToSend; // frames the owner hands over, one a pass

    HallLink()
    {
        Link = std::make_unique<TMainHallConnector>(Settings, [this] { return int64_t(Now); });
        Link->UserName = QStringLiteral("ab");
        Link->PassWord = QStringLiteral("xyz");
        Link->TCPServerIP = QStringLiteral("127.0.0.1");
        Link->TCPServerPort = Server.Port();
        Link->OnDataTruck = [this](TMemoryStream& Frame) {
            std::lock_guard<std::mutex> l(Lock);
            Frames << Frame.Bytes();
        };
        Link->OnGetTCPSendData = [this](TMemoryStream& Out) {
            std::lock_guard<std::mutex> l(Lock);
            // Handshake waits for this to leave 0 before a test goes on to send frames.
            ++SendAsks;
            if (!ToSend.isEmpty())
                Out.WriteBuffer(ToSend.takeFirst());
        };
    }
    QList<QByteArray> Received()
    {
        std::lock_guard<std::mutex> l(Lock);
        return Frames;
    }
    void Connect()
    {
        Link->ConnectTo();
        Peer = Server.Accept();
        ASSERT_TRUE(Peer.Valid());
    }
    // Sends the challenge and reads the answer line.
    void Handshake()
    {
        Connect();
        ASSERT_TRUE(Peer.Send("200001 CHALLENGE\r"));
        // "300001 " is 7 bytes, the answer 20, and " 1" with its carriage return 3.
        const QByteArray answer = Peer.Receive(7 + 20 + 3);
        ASSERT_EQ(answer.size(), 30);
        ASSERT_TRUE(loopback::WaitUntil([&] { return SendAsks > 0; }));
    }
    bool WaitPasses(int Passes)
    {
        const int64_t target = Link->PassCount() + Passes;
        return loopback::WaitUntil([&] { return Link->PassCount() >= target; });
    }
};

TEST_F(HallLink, ChallengeSplitOverTwoReadsIsAnsweredByTheHallRule)
{
    Connect();
    ASSERT_TRUE(Peer.Send("20000"));
    ASSERT_TRUE(WaitPasses(3));
    // "20000" has no carriage return yet, so no answer may have gone out.
    EXPECT_FALSE(Link->IDNSend());
    ASSERT_TRUE(Peer.Send("1 K7Q2\r"));
    const QByteArray answer = Peer.Receive(30);
    ASSERT_TRUE(answer.startsWith("300001 ")) << answer.constData();
    ASSERT_TRUE(answer.endsWith(" 1\r"));
    // The rule is applied to the text after "200001 " alone, and mid(7, 20) takes the answer from
    // between its prefix and " 1".
    EXPECT_TRUE(
        CheckHallAnswer(QStringLiteral("K7Q2"), QString::fromLatin1(answer.mid(7, 20)), Settings));
    EXPECT_TRUE(Link->IDNSend());
}

TEST_F(HallLink, FramesOfOneReadArePassedOnInOrderWithTheirPrefix)
{
    Handshake();
    // Each frame is a 16-bit little-endian length and that many bytes: 01 00 then 07, and 03 00
    // then 05 01 02. The length stays in what the owner gets.
    ASSERT_TRUE(Peer.Send(FromHex("010007") + FromHex("0300050102")));
    ASSERT_TRUE(loopback::WaitUntil([&] { return Received().size() == 2; }));
    EXPECT_EQ(Received(), (QList<QByteArray>{FromHex("010007"), FromHex("0300050102")}));
}

TEST_F(HallLink, LengthArrivingAloneWaitsForTheFrame)
{
    Handshake();
    ASSERT_TRUE(Peer.Send(FromHex("0400")));
    ASSERT_TRUE(WaitPasses(3));
    EXPECT_TRUE(Received().isEmpty());
    ASSERT_TRUE(Peer.Send(FromHex("09AABBCC")));
    ASSERT_TRUE(loopback::WaitUntil([&] { return Received().size() == 1; }));
    EXPECT_EQ(Received().front(), FromHex("040009AABBCC"));
}

TEST_F(HallLink, OwnersFrameIsWrittenOnAPass)
{
    Handshake();
    {
        std::lock_guard<std::mutex> l(Lock);
        ToSend << FromHex("01002F");
    }
    EXPECT_EQ(Peer.Receive(3), FromHex("01002F"));
}

TEST_F(HallLink, NegativeLengthMarksTheLinkLost)
{
    Handshake();
    // FF FF is -1 as a signed 16-bit length.
    ASSERT_TRUE(Peer.Send(FromHex("FFFF05")));
    EXPECT_TRUE(loopback::WaitUntil([&] { return Link->NowDisconnected(); }));
}

TEST_F(HallLink, ClosedPeerMarksTheLinkLost)
{
    Handshake();
    Peer.Close();
    EXPECT_TRUE(loopback::WaitUntil([&] { return Link->NowDisconnected(); }));
}

TEST_F(HallLink, NoHelloFor20SecondsMarksTheLinkLostEvenBeforeTheChallenge)
{
    Connect();
    // The clock has stood still since the connect, so this is exactly the limit: 20000 is still
    // allowed, 20001 is not. The passes give the link time to look at the clock.
    Now += 20000;
    ASSERT_TRUE(WaitPasses(3));
    EXPECT_FALSE(Link->NowDisconnected());
    Now += 1;
    EXPECT_TRUE(loopback::WaitUntil([&] { return Link->NowDisconnected(); }));
    EXPECT_FALSE(Link->IDNSend());
}

TEST_F(HallLink, AnsweredHelloRestartsTheLimit)
{
    Handshake();
    Now += 15000;
    Link->SayHelloToSever(FromHex("0102"), 2);
    // Length 5, the byte 03, the given 2 as a 16-bit value, then the two data bytes.
    EXPECT_EQ(Peer.Receive(7), FromHex("05000302000102"));
    // Now 30000 since the connect but only 15000 since the hello, so the link holds; 5001 more
    // makes 20001 and loses it.
    Now += 15000;
    ASSERT_TRUE(WaitPasses(3));
    EXPECT_FALSE(Link->NowDisconnected());
    Now += 5001;
    EXPECT_TRUE(loopback::WaitUntil([&] { return Link->NowDisconnected(); }));
}

TEST_F(HallLink, ConnectToRefusesAMissingPasswordOrPort)
{
    Link->PassWord.clear();
    Link->ConnectTo();
    EXPECT_FALSE(Link->Started());
    Link->PassWord = QStringLiteral("xyz");
    Link->TCPServerPort = -1;
    Link->ConnectTo();
    EXPECT_FALSE(Link->Started());
    EXPECT_FALSE(Server.Accept(0).Valid());
    EXPECT_EQ(Link->SelfStatus(), hall::tsIdle);
}

TEST_F(HallLink, FailedConnectStillStartsTheThreadAsLost)
{
    Link->TCPServerPort = loopback::ClosedPort();
    Link->ConnectTo();
    EXPECT_TRUE(Link->Started());
    EXPECT_TRUE(Link->NowDisconnected());
}

TEST_F(HallLink, BuildersWriteTheirFrames)
{
    Connect();
    struct TCase {
        std::function<void()> Build;
        const char* Bytes;
    };
    // All cases write to one connection, so each must write exactly its own bytes or the next one
    // reads wrong ones. The login has length 8: the byte 01, then each text behind a one-byte
    // count, 02 61 62 and 03 78 79 7A. The last case has no length, just the text and a carriage
    // return.
    const TCase cases[] = {
        {[&] { Link->SendLogin(QStringLiteral("ab"), QStringLiteral("xyz")); },
         "0800010261620378797A"},
        {[&] { Link->SendToServerCMD(4); }, "010004"},
        {[&] { Link->SendToServerCMD(5, 2); }, "02000502"},
        {[&] { Link->SendToServerCMD2(30, 0x01020304); }, "05001E04030201"},
        {[&] { Link->GetClassRoomList_Today(); }, "010002"},
        {[&] { Link->SendToServer(FromHex("0200AABB")); }, "0200AABB"},
        {[&] { Link->SendMsgToServer(QStringLiteral("hi"), true); }, "68690D"},
    };
    for (const TCase& c : cases) {
        c.Build();
        const QByteArray want = FromHex(c.Bytes);
        EXPECT_EQ(Peer.Receive(want.size()).toHex(), want.toHex());
    }
}

TEST_F(HallLink, LoginNeedsBothTexts)
{
    Connect();
    Link->SendLogin(QString(), QStringLiteral("xyz"));
    Link->SendLogin(QStringLiteral("ab"), QString());
    // 256 characters are one more than a one-byte count can hold.
    Link->SendLogin(QString(256, u'a'), QStringLiteral("xyz"));
    Link->SendToServerCMD(9);
    // The command's frame comes first on the wire, which shows that none of the three logins wrote
    // anything.
    EXPECT_EQ(Peer.Receive(3), FromHex("010009"));
}

TEST(HallFrameReader, CutsFramesHoweverTheBytesAreSplit)
{
    // Four pieces, 13 bytes: a frame of 1, an empty one, a frame of 3, and a length of 2 with a
    // single byte after it. The last never completes, so its 3 bytes stay in the reader whatever
    // the step.
    const QByteArray stream =
        FromHex("010001") + FromHex("0000") + FromHex("03000A0B0C") + FromHex("020077");
    const QList<QByteArray> want{FromHex("010001"), FromHex("0000"), FromHex("03000A0B0C")};
    for (qsizetype step = 1; step <= stream.size(); ++step) {
        THallFrameReader reader;
        QList<QByteArray> got;
        for (qsizetype at = 0; at < stream.size(); at += step)
            ASSERT_TRUE(
                reader.Append(stream.mid(at, step), [&](TMemoryStream& F) { got << F.Bytes(); }));
        EXPECT_EQ(got, want) << "step " << step;
        EXPECT_EQ(reader.BytesRead(), 3) << "step " << step;
    }
}

TEST(HallFrameReader, BytesBeyondTheBufferBreakIt)
{
    THallFrameReader reader;
    EXPECT_EQ(reader.ReadLimit(), THallFrameReader::BufferSize + 1);
    // 10 00 announces 16 bytes, so these two stay in the reader and the next append, of BufferSize
    // + 1, goes beyond the buffer.
    ASSERT_TRUE(reader.Append(FromHex("1000"), {}));
    EXPECT_FALSE(reader.Append(QByteArray(reader.ReadLimit(), '\0'), {}));
    EXPECT_TRUE(reader.Broken());
    // Once broken, the reader refuses even a good frame.
    EXPECT_FALSE(reader.Append(FromHex("010001"), {}));
}

} // namespace
