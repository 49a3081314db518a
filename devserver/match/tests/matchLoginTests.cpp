// The match servers' text phase and login, the match list, and the three servers.
#include "common/handshake.h"
#include "matchFixture.h"

using namespace devserver;
using namespace devserver::match;
using namespace devserver::match::test;

namespace {

class MatchLogin : public TMatchServerTest {};

// Where a login stops: each row goes as far as it can and says what closes it.
struct TLoginCase {
    const char* Name;
    QString Account;
    QString Password; // empty: the account's own
    bool WrongLinkAnswer = false;
    bool WrongLoginAnswer = false;
    QString Fault; // a switch set for the case
    // The last line the server sends before it closes; "200004": logged in, not closed.
    QString Last;
};

} // namespace

// One walk serves all the rows: a step is sent after the previous step brought the expected reply,
// so a row that is turned down falls through to the checks with its last line still in last.
TEST_F(MatchLogin, StepsAnswerOrCloseAsTheTableSays)
{
    const TLoginCase cases[] = {
        {"right", "stu3300", {}, false, false, {}, "200004"},
        {"wrong link answer", "stu3300", {}, true, false, {}, "(none)"},
        {"wrong login answer", "stu3300", {}, false, true, {}, "200001"},
        {"unknown account", "nobody", "pw", false, false, {}, "200003"},
        {"wrong password", "stu3300", "not-it", false, false, {}, "200003"},
        {"refuse", "stu3300", {}, false, false, "match1:refuse", "200003"},
    };
    const TPlatformSettings keys;
    for (const TLoginCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without this a switch set for one row could still hold in the next. The row's own fault
        // is set before Connect, so it covers the whole login.
        Server.ClearFaults();
        if (!c.Fault.isEmpty()) {
            ASSERT_TRUE(Server.SetFault(c.Fault));
        }
        TMatchClient client(Server);
        ASSERT_TRUE(client.Connect(1));
        EXPECT_EQ(client.Challenge().size(), 16);
        const QString link = c.WrongLinkAnswer ? QStringLiteral("ABCDEFGHIJKLMNOPQRST")
                                               : BuildMatchLinkAnswer(client.Challenge(), keys);
        // The link answer is a plain text line ended by \r and goes straight through the peer; the
        // later steps are sent by opcode.
        client.Peer.Send("300001 " + link.toLatin1() + " 1\r");
        QString last = QStringLiteral("(none)");
        // True means that NextLines gave a result, even an empty one; last then keeps its old
        // value, so callers test both. It has to stand first in each condition below because it is
        // what updates last.
        const auto read = [&] {
            const std::optional<QStringList> lines = client.NextLines();
            if (lines && !lines->isEmpty())
                last = lines->last();
            return lines.has_value();
        };
        if (read() && last.startsWith(u"200001 ")) {
            // mid(7) drops "200001 ", six digits and a space, and leaves the login challenge.
            const QString answer = c.WrongLoginAnswer ? QStringLiteral("ABCDEFGHIJKLMNOPQRST")
                                                      : BuildLoginAnswer(last.mid(7), keys);
            client.Send(3, Text8(answer.toLatin1()));
            if (read() && last == u"200002") {
                client.Send(4, Text8(c.Account.toLatin1()));
                // An unknown account gets as far as a wrong password: both rows end on 200003 and
                // are told apart from a good login by the close that follows.
                if (read() && last == u"200003") {
                    const QString pw = c.Password.isEmpty() ? Password(c.Account) : c.Password;
                    client.Send(5, Text8(pw.toLatin1()));
                    read();
                }
            }
        }
        // Codes alone are compared, since a 200001 line goes on with its challenge. "(none)" is
        // six characters long, so left(6) keeps it whole.
        EXPECT_EQ(last.left(6), c.Last.left(6));
        if (c.Last == u"200004") {
            // An answered probe (43) shows that the link is still open and takes match requests
            // after the login.
            client.SendIn(101, 43);
            EXPECT_EQ(client.Until("260008"), QStringList{"101 260008 IMH"});
        } else {
            EXPECT_TRUE(client.Closed());
        }
    }
}

TEST_F(MatchLogin, CoalescedLoginChallengeComesWithTheLinkChallenge)
{
    ASSERT_TRUE(Server.SetFault(QStringLiteral("match1:coalesce")));
    TMatchClient c(Server);
    ASSERT_TRUE(c.Connect(1));
    // Kind 50 is already on its way before the answer.
    const std::optional<QStringList> first = c.NextLines(500);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 1);
    EXPECT_TRUE(first->first().startsWith(u"200001 "));
}

TEST_F(MatchLogin, SecondLoginOfAnAccountClosesTheFirstOnThatServerOnly)
{
    auto first = LogIn(QStringLiteral("stu3300"));
    auto elsewhere = LogIn(QStringLiteral("stu3300"), 2);
    auto second = LogIn(QStringLiteral("stu3300"));
    EXPECT_TRUE(first->Closed());
    // Both survivors are probed: the later login on the same server and the one on server 2. The 5
    // is just the match id that the answer repeats.
    for (TMatchClient* c : {second.get(), elsewhere.get()}) {
        c->SendIn(5, 43);
        EXPECT_EQ(c->Until("260008"), QStringList{"5 260008 IMH"});
    }
}

TEST_F(MatchLogin, MatchListOfEachServerComesBetweenItsWords)
{
    auto one = LogIn(QStringLiteral("stu3300"));
    // Split at the backticks and counted from 0, field 4 of a row is the seconds to the start. It
    // is 0 with this fixture and 30 with MatchLoginStarting.
    EXPECT_EQ(one->ListLines,
              QStringList({"220004 --start--",
                           "220004 101`1`2`120`0`0`9999`0`1`春季校际联赛`2026-04-18 09:00:00`",
                           "220004 102`1`1`60`0`0`3000`0`3`吃子练习赛`2026-04-18 10:00:00`",
                           "220004 --stop--"}));
    auto two = LogIn(QStringLiteral("stu3300"), 2);
    EXPECT_EQ(two->ListLines,
              QStringList({"220004 --start--",
                           "220004 201`1`1`120`0`0`9999`0`2`十三路周末赛`2026-04-19 14:00:00`",
                           "220004 --stop--"}));
    auto three = LogIn(QStringLiteral("stu3350"), 3);
    EXPECT_EQ(three->ListLines.size(), 4);
    EXPECT_TRUE(three->ListLines.value(1).startsWith(u"220004 301`"));
    // The match the hall announces as held here.
    EXPECT_TRUE(three->ListLines.value(2).startsWith(u"220004 802`"));
}

class MatchLoginStarting : public TMatchServerTest {
protected:
    // The second argument leaves match 101 with 30 seconds to go.
    MatchLoginStarting() : TMatchServerTest({}, true) {}
};

TEST_F(MatchLoginStarting, TimeToStartFollowsTheServerClock)
{
    auto c = LogIn(QStringLiteral("stu3300"));
    EXPECT_EQ(c->ListLines.value(1).section(u'`', 4, 4), QStringLiteral("30"));
    // 30 - 12.5 leaves 17.5 seconds, told as 18: the rest is rounded up.
    Server.Advance(12500);
    c->Send(70);
    const QStringList again = c->Until(QStringLiteral("220004 --stop--"));
    EXPECT_EQ(again.value(1).section(u'`', 4, 4), QStringLiteral("18"));
    // While the round has not begun, 420001 tells the seconds left; after, the pairings.
    c->SendIn(101, 68);
    // Read and dropped, so that the next Drain holds nothing but the answer to 62.
    c->Drain(101);
    c->SendIn(101, 62);
    EXPECT_EQ(c->Drain(101), QStringList{"101 520001 18"});
    // 12.5 + 20 = 32.5 seconds, past the 30 at which the round begins.
    Server.Advance(20000);
    // The round starts; the robot gets ready at once.
    EXPECT_EQ(c->Drain(101).value(0), "101 210007 NextRound");
    c->SendIn(101, 62);
    const QStringList pairings = c->Drain(101);
    EXPECT_EQ(pairings.value(0), "101 210007 --start--");
    // value() gives an empty string for an index outside the list, so an empty reply fails these
    // checks instead of stopping the program.
    EXPECT_EQ(pairings.value(pairings.size() - 1), "101 210007 --stop--");
}

TEST_F(MatchLogin, VersionsProfileAndPopulationAreTaken)
{
    auto a = LogIn(QStringLiteral("stu3300"));
    // Not used again, but it has to stay connected: it is the one user counted for server 3 in
    // "1|0|1|".
    auto b = LogIn(QStringLiteral("stu3350"), 3);
    a->Send(1, TWireWriter().U8(0).Data());
    a->Send(2, TWireWriter().U8(2).U8(7).Data());
    a->Send(74);
    // The fallback's population request carries the match id 0.
    a->SendIn(0, 10);
    // The answer also shows that the three requests before it did not close the link.
    EXPECT_EQ(a->Drain(0), QStringList{"251111 1|0|1|"});
}
