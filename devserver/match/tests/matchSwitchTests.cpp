// The match servers' own switches, the control pages and the three servers side by side.
#include "matchFixture.h"

using namespace devserver;
using namespace devserver::match;
using namespace devserver::match::test;

namespace {

// Adds nothing to the base fixture and groups these tests under a name of their own. Googletest
// builds a fresh fixture object for each of them.
class MatchSwitches : public TMatchServerTest {};

} // namespace

TEST_F(MatchSwitches, SilentSendsAndAnswersNothing)
{
    // Set before the peer connects, so that the first quiet spell covers the greeting and the
    // second the answer to a line sent.
    ASSERT_TRUE(Server.SetFault("match2:silent"));
    devserver::test::TScriptedPeer p;
    ASSERT_TRUE(p.Connect("127.0.0.1", Server.Port("match2")));
    EXPECT_TRUE(p.Quiet(300));
    p.Send("300001 ABCDEFGHIJKLMNOPQRST 1\r");
    EXPECT_TRUE(p.Quiet(300));
    // The other servers speak.
    auto c = LogIn("stu3300", 1);
    // A login on server 1 still gets its list of four lines, so the switch holds for the named
    // server alone.
    EXPECT_EQ(c->ListLines.size(), 4);
}

TEST_F(MatchSwitches, BadLengthSendsAnEmptyFrameThenANegativeLength)
{
    // Set for one user: at its login.
    ASSERT_TRUE(Server.SetFault("match1:badlength@stu3300"));
    // Connected and logged in by hand, because the next thing read is raw bytes and not a frame.
    TMatchClient c(Server);
    ASSERT_TRUE(c.Connect(1));
    ASSERT_TRUE(c.Login("stu3300", Password("stu3300"), false));
    // Two zero bytes are a frame of length 0; ff ff read as a signed 16-bit length is -1. The size
    // 4 is given because the literal would otherwise end at its first zero byte.
    EXPECT_EQ(c.Peer.ReadExactly(4), QByteArray("\x00\x00\xff\xff", 4));
    // Set at run time: at once, on the connections it applies to.
    auto other = LogIn("stu3350");
    // Without a user after @ the switch also reaches stu3350, who logged in before it was set.
    ASSERT_TRUE(Server.SetFault("match1:badlength"));
    EXPECT_EQ(other->Peer.ReadExactly(4), QByteArray("\x00\x00\xff\xff", 4));
}

TEST_F(MatchSwitches, DisconnectLineComesOnce)
{
    auto c = LogIn("stu3300");
    ASSERT_TRUE(Server.SetFault("match1:disconnectline@stu3300"));
    EXPECT_EQ(c->Drain(101), QStringList{"DISCONNECT"});
    // The switch is still set here, yet a second drain brings nothing.
    EXPECT_EQ(c->Drain(101), QStringList());
}

TEST_F(MatchSwitches, RawLinesGoToAMatchOrToEveryConnectionOfTheUser)
{
    auto one = Joined("stu3300", 101);
    auto two = Joined("stu3300", 201, 2);
    // The body is the number of connections the line went to: 1 with a match named, 2 without, one
    // for each server the user is on.
    EXPECT_EQ(Page("/_dev/match/raw?user=stu3300&match=101&line=520001%2012").Body, "1");
    EXPECT_EQ(one->Drain(101), QStringList{"101 520001 12"});
    EXPECT_EQ(Page("/_dev/match/raw?user=stu3300&line=DISCONNECT").Body, "2");
    EXPECT_EQ(one->Drain(101), QStringList{"DISCONNECT"});
    EXPECT_EQ(two->Drain(201), QStringList{"DISCONNECT"});
    EXPECT_EQ(Page("/_dev/match/raw?user=stu3350&line=x").Status, 404);
    EXPECT_EQ(Page("/_dev/match/raw?user=stu3300&match=301&line=x").Status, 404);
    EXPECT_EQ(Page("/_dev/match/raw?user=stu3300&line=%E4%BD%A0").Status, 400);
}

TEST_F(MatchSwitches, OneClientFillsThreeSlotsAndTheStatePageShowsThem)
{
    auto one = Joined("stu3300", 101);
    auto two = Joined("stu3300", 201, 2);
    auto three = Joined("stu3300", 301, 3);
    auto black = Joined("stu3350", 201, 2);
    ASSERT_EQ(StartGame("match=201&black=stu3350&white=stu3300"), 1);
    // The game of server 2 is heard there only.
    EXPECT_TRUE(two->Drain(201).contains("201 232004 1 W 600 0 3 30 1001 1002"));
    EXPECT_EQ(one->Drain(101), QStringList());
    EXPECT_EQ(three->Drain(301), QStringList());

    const QJsonObject state = State();
    const QJsonArray servers = state["servers"].toArray();
    ASSERT_EQ(servers.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(servers[i]["port"].toInt(), Server.Port(QStringLiteral("match%1").arg(i + 1)));
        // stu3300 joined each server first, so it is connection 0 even on server 2, where stu3350
        // came later.
        EXPECT_EQ(servers[i]["connections"].toArray()[0].toObject()["user"].toString(), "stu3300");
    }
    const QJsonArray matches = state["matches"].toArray();
    ASSERT_EQ(matches.size(), 5);
    EXPECT_EQ(matches[2]["games"].toArray()[0].toObject()["black"].toString(), "stu3350");
    EXPECT_EQ(matches[2]["present"].toArray().size(), 2);
    const QByteArray page = Page("/_dev/match/state").Body;
    EXPECT_FALSE(page.contains("pass3300"));
    // The server's own state page lists the four ports.
    const QJsonObject ports = QJsonDocument::fromJson(Page("/_dev/state").Body)["ports"].toObject();
    for (const char* link : {"match1", "match2", "match3", "matchlist"})
        EXPECT_EQ(ports[link].toInt(), Server.Port(link)) << link;
}
