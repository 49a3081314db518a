// The general fault switches, each shown on one link, and the switch table itself.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "clientAnswers.h"
#include "devserver/faultSwitches.h"
#include "devserver/wire.h"
#include "scriptedPeer.h"

using namespace devserver;
using namespace devserver::test;

namespace {
} // namespace

// Checks the fault switches from their text form to their effect on a live link. A text such as
// link:switch=value@user is parsed into a TFaultSpec, and TFaultSwitches accepts or refuses it and
// later answers for a link and a user. The GeneralSwitches tests then set a switch on a running
// server and watch what a scripted peer receives. The switch is usually set before the peer
// connects, because the greeting is already subject to it. The last test sets no switch: it fills
// the write queue of a client that stops reading.
TEST(FaultSpec, ParsesAndRefuses)
{
    struct TCase {
        const char* Text;
        bool Ok;
        const char* Link;
        const char* Switch;
        const char* Value;
        const char* User;
    };
    // The second text splits into link web, switch slow, value 300 and user stu3300. A colon with
    // a name on both sides is required, while = and @ may be left out but must be followed by
    // something when they are there.
    for (const TCase& c :
         {TCase{"hall:nohello", true, "hall", "nohello", "", ""},
          TCase{"web:slow=300@stu3300", true, "web", "slow", "300", "stu3300"},
          TCase{"download:drop=3", true, "download", "drop", "3", ""},
          TCase{"hall", false, "", "", "", ""}, TCase{":drop", false, "", "", "", ""},
          TCase{"hall:drop=", false, "", "", "", ""}, TCase{"hall:drop@", false, "", "", "", ""},
          TCase{"hall:dr op", false, "", "", "", ""}}) {
        TFaultSpec spec;
        QString fault;
        EXPECT_EQ(ParseFaultSpec(QString::fromLatin1(c.Text), spec, fault), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(spec.Link, QLatin1String(c.Link));
            EXPECT_EQ(spec.Switch, QLatin1String(c.Switch));
            EXPECT_EQ(spec.Value, QLatin1String(c.Value));
            EXPECT_EQ(spec.User, QLatin1String(c.User));
            // Text() has to give back exactly what was parsed.
            EXPECT_EQ(spec.Text(), QLatin1String(c.Text));
        } else {
            EXPECT_FALSE(fault.isEmpty());
        }
    }
}

TEST(FaultSwitches, ValuesAreCheckedAndAUsersSwitchWins)
{
    TFaultSwitches sw;
    sw.Declare("hall", {{"nohello", TSwitchValue::None}}, true);
    // False may come from either step: the text does not parse, or the table refuses the parsed
    // switch.
    const auto set = [&](const char* Text) {
        TFaultSpec spec;
        QString fault;
        return ParseFaultSpec(QString::fromLatin1(Text), spec, fault) && sw.Set(spec, fault);
    };
    // In turn: a link never declared, a switch unknown to the hall, a missing value, a value below
    // the least allowed, a negative delay, a value for a switch that takes none, and a value that
    // is no number. A split of 0 is refused, yet a slow of 0 is accepted below.
    for (const char* bad : {"game:drop", "hall:nocr", "hall:split", "hall:split=0", "hall:slow=-1",
                            "hall:coalesce=2", "hall:drop=x"})
        EXPECT_FALSE(set(bad)) << bad;
    for (const char* good :
         {"hall:split=4", "hall:split=1@stu3300", "hall:drop", "hall:acceptany", "hall:slow=0"})
        EXPECT_TRUE(set(good)) << good;
    // Both forms of split are set: the user's own value 1 comes before the link's 4, which the
    // other users get.
    EXPECT_EQ(sw.Number("hall", "stu3300", "split"), 1);
    EXPECT_EQ(sw.Number("hall", "stu3350", "split"), 4);
    // drop was set without a number, so the caller's default 7 comes back.
    EXPECT_EQ(sw.Number("hall", "", "drop", 7), 7);
    EXPECT_FALSE(sw.On("hall", "", "nohello"));
    // Clearing without a user removes the link's value alone; the one set for stu3300 stays.
    sw.Clear({"hall", "split", "", ""});
    EXPECT_EQ(sw.Number("hall", "stu3350", "split"), 0);
    EXPECT_EQ(sw.Number("hall", "stu3300", "split"), 1);
}

namespace {

// The seed's server, and a peer connected to one link after a switch is set.
class GeneralSwitches : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running against a server that did not start.
    void SetUp() override { ASSERT_TRUE(FServer.Started()) << FServer.StartFault().toStdString(); }

    // Sets the switch first, so that it already holds for the greeting; a refused switch means no
    // connection is tried.
    bool Open(TScriptedPeer& Peer, const char* Link, const char* Switch)
    {
        return FServer.SetFault(QString::fromLatin1(Switch)) &&
               Peer.Connect(LoopbackHost(), FServer.Port(QString::fromLatin1(Link)));
    }

    TServerFixture FServer;
};

} // namespace

TEST_F(GeneralSwitches, SplitWritesOneByteAtATime)
{
    TScriptedPeer peer;
    QElapsedTimer sent;
    // Started before the connection, so the wait for the first byte counts too and the lower bound
    // below cannot fail through a late start. The bound asks for 1 ms per gap: a line of 21 bytes
    // must take at least 20 ms.
    sent.start();
    ASSERT_TRUE(Open(peer, "update", "update:split=1"));
    QByteArray line;
    while (!line.endsWith('\r')) {
        const QByteArray part = peer.ReadSome();
        // An empty read means nothing more came; without this check the loop would spin for ever.
        ASSERT_FALSE(part.isEmpty());
        line += part;
    }
    EXPECT_TRUE(line.startsWith("200001 "));
    // Each byte is its own write, 2 ms after the one before, so the line cannot have come
    // whole sooner than that, however late a busy machine lets this reader read (it may then
    // join several bytes in one read).
    EXPECT_GE(sent.elapsed(), (line.size() - 1) * 1) << line.size() << " bytes";
}

TEST_F(GeneralSwitches, CoalesceSendsTheChallengeWithTheFirstFrame)
{
    TScriptedPeer peer;
    ASSERT_TRUE(Open(peer, "hall", "hall:coalesce"));
    // A single read has to hold both parts, as the switch puts them into one write.
    const QByteArray read = peer.ReadSome();
    ASSERT_TRUE(read.startsWith("200001 "));
    // After the \r that ends the challenge comes a frame of length 1, low byte first, and kind 1.
    // The length 4 is given because the literal holds a zero byte.
    EXPECT_TRUE(read.endsWith(QByteArray("\r\x01\x00\x01", 4))) << read.toHex().data();
    // The answer is still checked when it comes.
    peer.Send("300001 WRONG 1\r");
    EXPECT_TRUE(peer.WaitClosed());
}

TEST_F(GeneralSwitches, DropAfterThreeFrames)
{
    TScriptedPeer peer;
    ASSERT_TRUE(Open(peer, "download", "download:drop=3"));
    ASSERT_EQ(PassDownloadChallenge(peer), 1); // 1: the challenge, 2: the verdict
    peer.Send(Frame32(1, TWireWriter().Latin32("kecheng_demo").U32(0).Data()));
    const auto size = peer.ReadFrame32(); // 3: the size
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->first, 4);
    EXPECT_TRUE(peer.WaitClosed());
}

TEST_F(GeneralSwitches, RefuseOfTheUpdateService)
{
    TScriptedPeer peer;
    ASSERT_TRUE(Open(peer, "update", "update:refuse"));
    const QByteArray line = peer.ReadLine().value_or("");
    // The answer is the right one, with the challenge taken after the 7 characters of "200001 ",
    // so the close comes from the switch.
    peer.Send(("300001 " + UpdateAnswer(QString::fromLatin1(line.mid(7)))).toLatin1() + '\r');
    EXPECT_TRUE(peer.WaitClosed());
}

TEST_F(GeneralSwitches, SlowPageComesAfterTheCallerGaveUp)
{
    // The page waits far longer than the caller, who gives up after its own time-out.
    constexpr int PageDelayMs = 30000, CallerTimeoutMs = 200;
    ASSERT_TRUE(FServer.SetFault(QStringLiteral("web:slow=%1").arg(PageDelayMs)));
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(
        HttpGet(LoopbackHost(), FServer.Port("web"), "/getversion.php", CallerTimeoutMs).Status, 0);
    // The bound of 10 s lies well above the caller's 200 ms and well below the page's 30 s, so a
    // slow machine passes and a caller that waited for the page does not.
    EXPECT_LT(t.elapsed(), PageDelayMs / 3);
    FServer.ClearFaults();
    EXPECT_EQ(HttpGet(LoopbackHost(), FServer.Port("web"), "/getversion.php").Body, "3");
}

TEST_F(GeneralSwitches, DropNowClosesWhatIsOpen)
{
    TScriptedPeer a, b;
    ASSERT_TRUE(a.Connect(LoopbackHost(), FServer.Port("snapshot")));
    ASSERT_TRUE(b.Connect(LoopbackHost(), FServer.Port("update")));
    // Both greetings are read first, so both links are known to be up when the switch is set, and
    // Quiet on b has no old bytes to find.
    ASSERT_TRUE(a.ReadFrame32().has_value());
    ASSERT_TRUE(b.ReadLine().has_value());
    ASSERT_TRUE(FServer.SetFault("snapshot:drop"));
    EXPECT_TRUE(a.WaitClosed());
    EXPECT_TRUE(b.Quiet(50));
    // New connections of the link close at once too.
    TScriptedPeer c;
    ASSERT_TRUE(c.Connect(LoopbackHost(), FServer.Port("snapshot")));
    EXPECT_TRUE(c.WaitClosed());
}

TEST(WriteQueue, AClientThatStopsReadingIsClosedWithoutHoldingUpOthers)
{
    TDataDir data;
    data.Write("updates/manifest.txt", "huge.zip 1 0 [] huge.bin\n");
    // 48 MB is 768 times the queue limit of 65536 bytes set below, so the queue passes it when the
    // peer does not read.
    data.Write("updates/huge.bin", QByteArray(48 * 1024 * 1024, 'x'));
    TServerFixture server(data.Path(), {QStringLiteral("write_queue_limit=65536")});
    ASSERT_TRUE(server.Started());
    TScriptedPeer stuck;
    ASSERT_TRUE(stuck.Connect(LoopbackHost(), server.Port("download")));
    ASSERT_EQ(PassDownloadChallenge(stuck), 1);
    stuck.Send(Frame32(1, TWireWriter().Latin32("huge.bin 0").U32(0).Data()));
    // It reads nothing more; the server closes it once its queue passes the limit.
    EXPECT_TRUE(WaitFor([&] { return !server.Log().filter("write queue limit").isEmpty(); }, 5000));
    EXPECT_EQ(HttpGet(LoopbackHost(), server.Port("web"), "/getversion.php").Body, "3");
}
