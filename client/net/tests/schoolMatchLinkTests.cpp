// The school-match text link against a scripted line peer on loopback and against a scripted
// socket, pumped by hand: the login dialogue, forwarding, cutting, the keep-alive and the
// silent-server drop, and the link's ends.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "client/net/SocketUnit.h"
#include "client/net/tests/scriptedConnectorSocket.h"
#include "common/handshake.h"
#include "platform/net/tests/loopback.h"
#include "platform/os/settings.h"
#include "platform/rtl/encoding.h"

using connectortest::TScript;

namespace {

class SchoolMatchLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        Link.OnSendOut = [this](QString& Text) { Heard.append(Text); };
        Link.UserName = QStringLiteral("stu3300");
        Link.PassWord = QStringLiteral("pa ss");
        Link.ServerIP = QStringLiteral("127.0.0.1");
    }
    // Connects to the loopback listener and takes the peer's side.
    void ConnectPeer()
    {
        Link.ServerPort = Listener.Port();
        Link.ConnecteTo();
        ASSERT_TRUE(Link.Connected);
        Peer = Listener.Accept();
        ASSERT_TRUE(Peer.Valid());
    }
    // Connects through a scripted socket.
    void ConnectScript()
    {
        connectortest::UseScript(Link, Script);
        Link.ServerPort = 8005;
        Link.ConnecteTo();
        ASSERT_TRUE(Link.Connected);
    }
    void Pump(int Calls)
    {
        for (int i = 0; i < Calls; ++i)
            Link.CallAction();
    }
    // Pumps until Condition holds, bounded by a few seconds.
    bool PumpUntil(const std::function<bool()>& Condition)
    {
        return loopback::WaitUntil(
            [&] {
                Link.CallAction();
                return Condition();
            },
            3000);
    }
    // Pumps until the peer has Count more bytes.
    QByteArray Receive(qsizetype Count)
    {
        QByteArray got;
        PumpUntil([&] {
            got += Peer.Receive(Count - got.size(), 1);
            return got.size() >= Count;
        });
        return got;
    }
    // The scripted dialogue up to the subscription lines' write.
    void LogInByScript()
    {
        ConnectScript();
        Script->Reads = {"200001 C\r", "200002\r200003\r200004\r"};
        Pump(12);
        ASSERT_EQ(Link.ConnecteStatue, 1);
        Script->Writes.clear();
        Heard.clear();
    }

    TPlatformSettings Settings;
    TConnector Link{Settings};
    QStringList Heard;
    loopback::TListener Listener;
    loopback::TPeer Peer;
    std::shared_ptr<TScript> Script = std::make_shared<TScript>();
};

TEST_F(SchoolMatchLink, TheLoginDialogueGoesByteForByteAndLinesReachTheOwner)
{
    ASSERT_NO_FATAL_FAILURE(ConnectPeer());
    ASSERT_TRUE(Peer.Send("200001 ABC123\r\n"));
    const QByteArray answer = "300001 " + BuildMatchAnswer("ABC123", Settings).toLatin1() + "\r";
    EXPECT_EQ(Receive(answer.size()), answer);
    EXPECT_EQ(Heard, QStringList{"CON_OK"});

    // During the login another code reaches the owner without its code.
    ASSERT_TRUE(Peer.Send("200005 text\r200002\r"));
    EXPECT_EQ(Receive(15), QByteArray("300002 stu3300\r"));
    EXPECT_EQ(Heard, (QStringList{"CON_OK", "text"}));
    ASSERT_TRUE(Peer.Send("200003\r"));
    EXPECT_EQ(Receive(13), QByteArray("300003 pa ss\r")) << "the password as given";
    ASSERT_TRUE(Peer.Send("200004\r"));
    const QByteArray nine = "900001 0\r900002 C_V1.0.36\r310003\r310004\r310005\r310007\r312008\r"
                            "410007\r420001\r";
    EXPECT_EQ(Receive(nine.size()), nine);
    EXPECT_EQ(Link.ConnecteStatue, 1);

    // Logged in: lines go whole, the keep-alive's answer is absorbed.
    ASSERT_TRUE(Peer.Send("910005\r200005 text\r"));
    ASSERT_TRUE(PumpUntil([&] { return Heard.size() == 3; }));
    EXPECT_EQ(Heard.last(), QStringLiteral("200005 text"));
    Pump(5);
    EXPECT_EQ(Heard.size(), 3) << "910005 never reaches the owner";

    // Queued requests go out one per call, trimmed and ended by a carriage return.
    Link.SendMsgToServer(QStringLiteral(" 350001 5 QD "), false);
    Link.SendMsgToServer(QStringLiteral("350001 5 DD\r"), true);
    EXPECT_EQ(Peer.Receive(12, 1000), QByteArray("350001 5 DD\r")) << "written at once, one CR";
    EXPECT_EQ(Receive(12), QByteArray("350001 5 QD\r"));
}

TEST_F(SchoolMatchLink, LinesAreTreatedOnePerCallAndCutWholeAcrossReads)
{
    ASSERT_NO_FATAL_FAILURE(LogInByScript());
    // Two lines in one read: treated on two successive calls.
    Script->Reads = {"200005 A\r\n200005 B\r"};
    Link.CallAction();
    EXPECT_TRUE(Heard.isEmpty());
    Link.CallAction();
    EXPECT_EQ(Heard, QStringList{"200005 A"});
    Link.CallAction();
    EXPECT_EQ(Heard, (QStringList{"200005 A", "200005 B"}));

    // A line and a GBK character split across reads: treated once, whole.
    Heard.clear();
    const QByteArray gbk = StringToAnsi(QStringLiteral("200006 比赛开始"));
    Script->Reads = {gbk.left(8), gbk.mid(8, 2), gbk.mid(10) + "\r"};
    Pump(6);
    EXPECT_EQ(Heard, QStringList{QStringLiteral("200006 比赛开始")});
    EXPECT_TRUE(Link.trail.isEmpty());
}

TEST_F(SchoolMatchLink, AnIdleLinkAsksAfter600CallsAndGivesUp1200CallsLater)
{
    ASSERT_NO_FATAL_FAILURE(ConnectPeer());
    ASSERT_TRUE(Peer.Send("200001 C\r200002\r200003\r200004\r"));
    ASSERT_TRUE(PumpUntil([&] { return Link.ConnecteStatue == 1; }));
    // The call that treated "200004" counts 0; 600 more calls are idle, the next one asks.
    Pump(600);
    EXPECT_EQ(Link.EmptyCount, 0);
    Link.CallAction();
    EXPECT_EQ(Link.EmptyCount, 1);
    Link.CallAction();
    const QByteArray sent = "300001 " + BuildMatchAnswer("C", Settings).toLatin1() +
                            "\r300002 stu3300\r300003 pa ss\r900001 0\r900002 C_V1.0.36\r310003\r"
                            "310004\r310005\r310007\r312008\r410007\r420001\r360008\r";
    EXPECT_EQ(Peer.Receive(sent.size(), 1000), sent);
    // Nobody answers: "DisConnect" 1200 calls after the query's call.
    Pump(1198);
    EXPECT_FALSE(Heard.contains(QStringLiteral("DisConnect")));
    Link.CallAction();
    EXPECT_EQ(Heard.count(QStringLiteral("DisConnect")), 1);
    EXPECT_FALSE(Link.Connected);
    EXPECT_TRUE(Peer.SeesClose());
}

TEST_F(SchoolMatchLink, AnAnsweredQueryIsNoLongerWaitedFor)
{
    ASSERT_NO_FATAL_FAILURE(LogInByScript());
    int calls = 0;
    while (Link.EmptyCount == 0 && calls++ < 1000)
        Link.CallAction();
    ASSERT_EQ(Link.EmptyCount, 1);
    Script->Reads = {"910005\r"};
    Pump(3);
    EXPECT_EQ(Link.EmptyCount, 0);
    EXPECT_EQ(Script->Writes, QList<QByteArray>{"360008\r"});
    EXPECT_TRUE(Heard.isEmpty());
    // 1300 calls on, the first query would long have ended the link; a second one was asked.
    Pump(1300);
    EXPECT_FALSE(Heard.contains(QStringLiteral("DisConnect")));
    EXPECT_TRUE(Link.Connected);
    EXPECT_EQ(Script->Writes.size(), 2);
}

TEST_F(SchoolMatchLink, APeerCloseGivesDisConnectAndErrorButDisConnecteOnlyError)
{
    ASSERT_NO_FATAL_FAILURE(ConnectPeer());
    Peer.Close();
    ASSERT_TRUE(PumpUntil([&] { return !Link.Connected; }));
    EXPECT_EQ(Heard, (QStringList{"DisConnect", "Error"}));

    // The owner's own disconnection, a keep-alive query pending: "Error" only, ever.
    Heard.clear();
    ASSERT_NO_FATAL_FAILURE(LogInByScript());
    Pump(601);
    ASSERT_GT(Link.EmptyCount, 0);
    Link.DisConnecte();
    EXPECT_EQ(Heard, QStringList{"Error"});
    EXPECT_EQ(Link.ConnecteStatue, 0);
    EXPECT_TRUE(Link.WaitingSendBuffer.empty() && Link.commandBuffer.empty());
    Pump(2500);
    EXPECT_EQ(Heard, QStringList{"Error"});
    Link.DisConnecte();
    EXPECT_EQ(Heard, QStringList{"Error"}) << "nothing was open any more";
}

TEST_F(SchoolMatchLink, ARefusedConnectionGivesFaildWithinTheConnectTimeOut)
{
    Link.ServerPort = loopback::ClosedPort();
    Link.ConnectTimeout = 2000;
    QElapsedTimer timer;
    timer.start();
    Link.ConnecteTo();
    EXPECT_LT(timer.elapsed(), 2 * Link.ConnectTimeout);
    EXPECT_EQ(Heard, QStringList{"Faild"});
    EXPECT_FALSE(Link.Connected);
    Pump(3);
    EXPECT_EQ(Heard, QStringList{"Faild"});

    // Nothing happens without an address or a port.
    Heard.clear();
    Link.ServerPort = -1;
    Link.ConnecteTo();
    Link.ServerPort = 1;
    Link.ServerIP.clear();
    Link.ConnecteTo();
    EXPECT_TRUE(Heard.isEmpty());
}

TEST_F(SchoolMatchLink, SixtyFourKilobytesWithoutACarriageReturnEndTheLink)
{
    ASSERT_NO_FATAL_FAILURE(ConnectPeer());
    ASSERT_TRUE(Peer.Send(QByteArray(TConnector::TrailLimit, 'x')));
    Pump(20);
    EXPECT_TRUE(Link.Connected) << "exactly the limit is still a line in the making";
    ASSERT_TRUE(Peer.Send("y"));
    ASSERT_TRUE(PumpUntil([&] { return !Link.Connected; }));
    EXPECT_EQ(Heard, (QStringList{"Error", "DisConnect"}));
    EXPECT_TRUE(Link.trail.isEmpty());
}

TEST_F(SchoolMatchLink, TheOwnerMayDisconnectInsideAnEventAndThePumpStopsThere)
{
    ConnectScript();
    Link.OnSendOut = [this](QString& Text) {
        Heard.append(Text);
        if (Text == QLatin1String("CON_OK"))
            Link.DisConnecte();
    };
    Script->Reads = {"200001 C\r200002\r"};
    Pump(5);
    EXPECT_EQ(Heard, (QStringList{"CON_OK", "Error"}));
    EXPECT_TRUE(Script->Writes.isEmpty()) << "the queued answer went with the disconnection";
    EXPECT_FALSE(Script->Open);

    // A fresh connection starts over with a new socket.
    Heard.clear();
    Link.OnSendOut = [this](QString& Text) { Heard.append(Text); };
    Link.ConnecteTo();
    EXPECT_EQ(Script->Connects, 2);
    Script->Reads = {"200001 D\r"};
    Pump(3);
    EXPECT_EQ(Heard, QStringList{"CON_OK"});
}

TEST_F(SchoolMatchLink, AFailedWriteEndsTheLinkWithError)
{
    ASSERT_NO_FATAL_FAILURE(LogInByScript());
    Script->FailWrites = true;
    Link.SendMsgToServer(QStringLiteral("360001 x"), false);
    Link.CallAction();
    EXPECT_EQ(Heard, QStringList{"Error"});
    EXPECT_FALSE(Link.Connected);
    // Lines given while the link is down are dropped.
    Link.SendMsgToServer(QStringLiteral("360001 y"), false);
    EXPECT_TRUE(Link.WaitingSendBuffer.empty());
}

TEST(SchoolMatchLinkCut, CutsAtCarriageReturnsAndKeepsTheRestAsBytes)
{
    struct TCase {
        QByteArray Trail, Bytes;
        QStringList Lines;
        QByteArray Rest;
    };
    const QByteArray bi = StringToAnsi(QStringLiteral("比"));
    const TCase cases[] = {
        {"", "abc", {}, "abc"},
        {"ab", "c\rde", {"abc"}, "de"},
        {"", "\r\r", {"", ""}, ""},
        {"", "a\r\nb\r", {"a", "\nb"}, ""},
        {bi.left(1), bi.mid(1) + "\rx", {QStringLiteral("比")}, "x"},
    };
    for (const TCase& c : cases) {
        QByteArray trail = c.Trail;
        std::deque<QString> lines;
        TConnector::CutLines(trail, c.Bytes, lines);
        EXPECT_EQ(QStringList(lines.begin(), lines.end()), c.Lines) << c.Bytes.toStdString();
        EXPECT_EQ(trail, c.Rest);
    }
}

} // namespace
