// The user centre's start-up page over loopback, and the checks of its seed file.
#include <gtest/gtest.h>

#include <QStringDecoder>

#include "devserver/dataFolder.h"
#include "devserver/devServer.h"
#include "devserver/serverContext.h"
#include "devserver/tests/scriptedPeer.h"
#include "devserver/usercentre/usercentreData.h"
#include "platform/net/httpClient.h"

using namespace devserver::usercentre;

namespace {

// Each test gets its own fixture object and with it a newly constructed server, so gold, beans and
// registrations changed by one test do not reach the next.
class UsercentrePages : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Server.Started()) << Server.StartFault().toStdString(); }

    ::THttpReply Get(const QString& PathAndQuery)
    {
        // The path goes in last, so percent escapes in it are not taken for place markers.
        return ::HttpGet(QStringLiteral("http://127.0.0.1:%1%2")
                             .arg(Server.Port(QStringLiteral("web")))
                             .arg(PathAndQuery),
                         2000, 2000);
    }
    // Expects status 200, which the pages also give with a "fail" body. Tests that look for
    // another status call Get instead.
    QString Text(const QString& PathAndQuery)
    {
        const ::THttpReply r = Get(PathAndQuery);
        EXPECT_EQ(r.Status, 200) << PathAndQuery.toStdString();
        QStringDecoder gbk("GBK");
        return gbk(r.Body);
    }
    QString Home(const QString& User, const QString& Password)
    {
        // User and encoded password go in with one two-argument call, so an escape in the password
        // cannot be read as a place marker.
        return Text(QStringLiteral("/dudizuzaduz/yhzx/sy.htm?myid=%1&myps=%2")
                        .arg(User, EncodeQueryValue(Password)));
    }

    devserver::test::TServerFixture Server;
};

} // namespace

TEST_F(UsercentrePages, TheStartUpPageGivesTheSeededValuesInOrder)
{
    const QStringList lines =
        Home(QStringLiteral("stu3300"), QStringLiteral("pass3300")).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 18);
    // The courage value is the account's, which the hall and the game server give too.
    EXPECT_EQ(lines[0], QStringLiteral("userinfo:2015-03-08`0`120`150`21`120`35`28`60`12`90`299`"
                                       "300`0`0`101`北京市第一实验小学"));
    // Every match is played on the school-match link.
    const QString link =
        QStringLiteral("`127.0.0.1`%1`").arg(Server.Port(QStringLiteral("schoolmatch")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("gamelist:501`周六校内赛") + link));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("gamelist:502`十三路快棋赛") + link));
    // Match 502 costs 5 gold and admits ratings from 1000 to 4000. The 0 between the fee and the
    // limits turns to 1 once the account has registered.
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("`2`5`0`1000`4000`1`0")));
    EXPECT_TRUE(lines[5].endsWith(QStringLiteral("`1`0`0`0`9999`3`0"))); // another's match
    EXPECT_TRUE(lines[8].startsWith(QStringLiteral("gamelist:508`")));
    EXPECT_EQ(lines[9], QStringLiteral("xxgglist:31`寒假安排通知`http://127.0.0.1:8080/gonggao/"
                                       "31.htm`2026-12-10`1`0"));
    EXPECT_TRUE(lines[10].startsWith(QStringLiteral("xxgglist:32`")));
    EXPECT_TRUE(lines[11].startsWith(QStringLiteral("ptgglist:41`")));
    EXPECT_TRUE(lines[12].startsWith(QStringLiteral("ptgglist:42`")));
    // An account without an entry gets the default values and its own courage and gold.
    EXPECT_TRUE(Home(QStringLiteral("stu900"), QStringLiteral("pass900"))
                    .startsWith(QStringLiteral("userinfo:2011-01-01`0`60`0`1`0`")));
}

TEST_F(UsercentrePages, TheMatchesStartTimeFollowsTheServerClock)
{
    const auto startsIn = [this] {
        const QString row = Home(QStringLiteral("stu3300"), QStringLiteral("pass3300"))
                                .split(QStringLiteral("\r\n"))
                                .value(1);
        return row.section(u'`', 5, 5).toInt();
    };
    const int before = startsIn();
    // The seed sets the start 7200 seconds ahead. The window down to 7191 leaves room for the time
    // between the server's start and this request.
    EXPECT_LE(before, 7200);
    EXPECT_GT(before, 7190);
    Text(QStringLiteral("/_dev/clock?advance=100000"));
    // The clock is advanced in milliseconds, so 100000 takes 100 seconds off. Real time runs on
    // between the two requests, hence "at most" and not "equal".
    EXPECT_LE(startsIn(), before - 100);
}

TEST_F(UsercentrePages, AWrongPasswordOrAnUnknownAccountGetsAnEmptyReply)
{
    EXPECT_EQ(Home(QStringLiteral("stu3300"), QStringLiteral("wrong")), QString());
    EXPECT_EQ(Home(QStringLiteral("nobody"), QStringLiteral("x")), QString());
    EXPECT_EQ(Home(QStringLiteral("idle01"), QStringLiteral("idle0001")), QString());
    for (const QString& line : Server.Log())
        EXPECT_FALSE(line.contains(QStringLiteral("pass3300"))) << line.toStdString();
}

TEST_F(UsercentrePages, ACannedReplyStandsInUntilCleared)
{
    // The reply is set for the path without its query, so it answers a request with any account's
    // values. The text is deliberately no full line of values: it has to come back as given, not
    // be built or checked by the page.
    EXPECT_EQ(Text(QStringLiteral("/_dev/reply?page=/dudizuzaduz/yhzx/sy.htm&text=") +
                   EncodeQueryValue(QStringLiteral("userinfo:2010-01-01`0`很多"))),
              QStringLiteral("ok"));
    EXPECT_EQ(Home(QStringLiteral("stu3300"), QStringLiteral("pass3300")),
              QStringLiteral("userinfo:2010-01-01`0`很多"));
    // Get is used because Text would count the expected 400 as a failure.
    EXPECT_EQ(Get(QStringLiteral("/_dev/reply?page=nopath&text=x")).Status, 400);
    Text(QStringLiteral("/_dev/reply?clear=all"));
    EXPECT_TRUE(Home(QStringLiteral("stu3300"), QStringLiteral("pass3300"))
                    .startsWith(QStringLiteral("userinfo:2015")));
}

TEST_F(UsercentrePages, TheWebSwitchesApplyPerUserByMyid)
{
    // The part after "@" limits the fault to one account, told by the request's myid. The other
    // account is still served while the fault is set.
    ASSERT_TRUE(Server.SetFault(QStringLiteral("web:refuse@stu3300")));
    EXPECT_EQ(Get(QStringLiteral("/dudizuzaduz/yhzx/sy.htm?myid=stu3300&myps=pass3300")).Status,
              503);
    EXPECT_FALSE(Home(QStringLiteral("stu3350"), QStringLiteral("pass3350")).isEmpty());
    Server.ClearFaults();
    // Without "@" the fault holds for stu3350 too, the account that was served a moment ago. The
    // earlier fault is cleared first, so the empty reply comes from this one alone.
    ASSERT_TRUE(Server.SetFault(QStringLiteral("web:empty")));
    EXPECT_EQ(Home(QStringLiteral("stu3350"), QStringLiteral("pass3350")), QString());
}

TEST_F(UsercentrePages, ProfileChangesAreStoredForTheNextStartUpPage)
{
    const QString page = QStringLiteral("/dudizuzaduz/yhzx/xiugai.php?myid=stu3300&");
    // 29 February 2008 is a real leap day, so a check of the date has to let it through.
    EXPECT_EQ(Text(page + QStringLiteral("t_id=1&xg=2008-02-29")), QStringLiteral("success"));
    EXPECT_EQ(Text(page + QStringLiteral("t_id=2&xg=1")), QStringLiteral("success"));
    // A month without its leading zero, a value outside 0 and 1, an unknown t_id and an empty
    // value. The start-up page at the end still shows the two accepted values, so none of these
    // was stored.
    for (const char* bad : {"t_id=1&xg=2008-2-29", "t_id=2&xg=2", "t_id=3&xg=1", "t_id=1&xg="})
        EXPECT_EQ(Text(page + QLatin1String(bad)), QStringLiteral("fail")) << bad;
    EXPECT_EQ(Text(QStringLiteral("/dudizuzaduz/yhzx/xiugai.php?myid=nobody&t_id=2&xg=1")),
              QStringLiteral("fail"));
    EXPECT_TRUE(Home(QStringLiteral("stu3300"), QStringLiteral("pass3300"))
                    .startsWith(QStringLiteral("userinfo:2008-02-29`1`120`")));
}

TEST_F(UsercentrePages, ValueForBeansTakesNoMoreThanLiesAbove120)
{
    const QString page = QStringLiteral("/dudizuzaduz/yhzx/duihuandou.php?myid=stu3300&");
    // Courage 120 (none above 120), wisdom 150; courage beans 35, wisdom beans 28.
    for (const char* bad :
         {"ft=1&num=1", "ft=2&num=31", "ft=2&num=0", "ft=2&num=-5", "ft=2&num=x", "ft=3&num=1"})
        EXPECT_EQ(Text(page + QLatin1String(bad)), QStringLiteral("fail")) << bad;
    // 150 - 30 = 120 wisdom stays and 28 + 30 = 58 beans result; the reply gives both. The full 30
    // passes, so the limit itself is allowed.
    EXPECT_EQ(Text(page + QStringLiteral("ft=2&num=30")), QStringLiteral("zhz:120`58"));
    EXPECT_TRUE(Home(QStringLiteral("stu3300"), QStringLiteral("pass3300"))
                    .startsWith(QStringLiteral("userinfo:2015-03-08`0`120`120`21`120`35`58`")));
    // The account's courage 150, no beans yet: the value the hall gives changes with it.
    const QString other = QStringLiteral("/dudizuzaduz/yhzx/duihuandou.php?myid=stu3420&");
    // 150 - 120 = 30, so 31 fails. Ten then leaves 140 and makes 10 beans out of none.
    EXPECT_EQ(Text(other + QStringLiteral("ft=1&num=31")), QStringLiteral("fail"));
    EXPECT_EQ(Text(other + QStringLiteral("ft=1&num=10")), QStringLiteral("yqz:140`10"));
    int courage = 0;
    // Courage is read from the server's own account record, not from a page, to show that the
    // exchange changed the shared value and not a copy kept for these pages.
    Server.Run([&](devserver::TDevServer& S) {
        courage = S.Context().State.FindAccount(QStringLiteral("stu3420"))->Courage;
    });
    EXPECT_EQ(courage, 140);
}

TEST_F(UsercentrePages, BeansForGoldMoveTheLedger)
{
    const QString page = QStringLiteral("/dudizuzaduz/yhzx/duihuanjinbi.php?myid=stu3300&");
    // Study 60, wisdom 28, war 12, lucky 90, courage 35 beans; gold 120.
    struct TCase {
        const char* Query;
        const char* Reply;
    };
    // The cases run in order on one account and each starts from what the last one left. Row 1
    // takes 10 of three kinds: 35, 28 and 60 become 25, 18 and 50, gold 121. Row 2 takes 50 lucky
    // beans, 90 to 40, gold 122, so the same request then fails. Study goes from 50 to 20 and
    // courage from 25 to 5, gold 124, after which ft=8 lacks courage beans. Adding or moving a row
    // changes the replies after it.
    const TCase cases[] = {
        {"ft=8&num=1", "zhuhe:25`18`50`121"}, // 10 courage, wisdom and study beans a coin
        {"ft=6&num=50", "xyd:40`122"},
        {"ft=6&num=50", "fail"}, // too few
        {"ft=6&num=30", "fail"}, // not a whole coin
        {"ft=3&num=30", "hxd:20`123"},
        {"ft=5&num=31", "fail"},
        {"ft=4&num=20", "fail"},
        {"ft=7&num=20", "yqd:5`124"},
        {"ft=8&num=1", "fail"},
        {"ft=9&num=1", "fail"},
        {"ft=3&num=-30", "fail"},
        {"ft=3&num=abc", "fail"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Text(page + QLatin1String(c.Query)), QString::fromUtf8(c.Reply)) << c.Query;
    // Gold 124 and beans 5, 18, 20, 12 and 40 are what the accepted rows add up to, so the refused
    // ones took nothing.
    const QString values = Home(QStringLiteral("stu3300"), QStringLiteral("pass3300"));
    EXPECT_TRUE(
        values.startsWith(QStringLiteral("userinfo:2015-03-08`0`120`150`21`124`5`18`20`12`40`")))
        << values.toStdString();
}

TEST_F(UsercentrePages, RegistrationTakesTheFeeAndCancellingKeepsIt)
{
    const auto join = [this](const char* Who, int Match) {
        return Text(QStringLiteral("/dudizuzaduz/yhzx/baoming.php?mid=%1&myid=%2")
                        .arg(Match)
                        .arg(QLatin1String(Who)));
    };
    const auto leave = [this](const char* Who, int Match) {
        return Text(QStringLiteral("/dudizuzaduz/yhzx/quxiaobaoming.php?mid=%1&myid=%2")
                        .arg(Match)
                        .arg(QLatin1String(Who)));
    };
    // The number after "success" is the gold left: 120 - 5 = 115. A second registration is refused
    // and takes no second fee.
    EXPECT_EQ(join("stu3300", 502), QStringLiteral("success 115"));
    EXPECT_EQ(join("stu3300", 502), QStringLiteral("fail 5"));
    // Same fields as in the start-up test, with the registration mark now 1 instead of 0.
    EXPECT_TRUE(Home(QStringLiteral("stu3300"), QStringLiteral("pass3300"))
                    .contains(QStringLiteral("`2`5`1`1000`4000`1`0")));
    EXPECT_EQ(leave("stu3300", 502), QStringLiteral("qxsuccess"));
    EXPECT_EQ(leave("stu3300", 502), QStringLiteral("fail 7"));
    // The gold is still 115 after cancelling, so the fee is not given back.
    EXPECT_TRUE(Home(QStringLiteral("stu3300"), QStringLiteral("pass3300"))
                    .startsWith(QStringLiteral("userinfo:2015-03-08`0`120`150`21`115`")));
    // The refusals: closed, not open, not allowed, too little courage, the rating.
    EXPECT_EQ(join("stu3300", 505), QStringLiteral("fail 0"));
    EXPECT_EQ(join("stu3300", 503), QStringLiteral("fail 0"));
    EXPECT_EQ(join("teacher1", 501), QStringLiteral("fail 6"));
    EXPECT_EQ(join("parent1", 501), QStringLiteral("fail 6"));
    EXPECT_EQ(join("stu900", 501), QStringLiteral("fail 1")); // the account's courage 60
    EXPECT_EQ(join("stu3350", 508), QStringLiteral("fail 4"));
    // An unknown account gets the bare word without a reason number.
    EXPECT_EQ(join("nobody", 501), QStringLiteral("fail"));
    EXPECT_EQ(join("stu3350", 501), QStringLiteral("success 0"));
    // The clock moves the close over 900 seconds before the start of match 504 (at 1000).
    EXPECT_EQ(join("stu3300", 504), QStringLiteral("success 115"));
    // Match 504 starts at second 1000 and closes 900 seconds earlier, at second 100. Advancing by
    // 101000 ms puts the clock at 101 or later, just past the close, and cancelling is then
    // refused as well.
    Text(QStringLiteral("/_dev/clock?advance=101000"));
    EXPECT_EQ(leave("stu3300", 504), QStringLiteral("fail 0"));
    // The lobby's matches are still the lobby's.
    EXPECT_EQ(join("stu3350", 12), QStringLiteral("fail 2"));
}

TEST_F(UsercentrePages, RulesAndResultsOfTheSeededMatches)
{
    // In these queries t_id=1 asks for the rules and t_id=3 for the results, with lc choosing the
    // round. Results come one game a line; a match that has no such text answers with an empty
    // body, not with "fail".
    const auto info = [this](const char* Query) {
        return Text(QStringLiteral("/dudizuzaduz/yhzx/bisaixinxi.php?") + QLatin1String(Query));
    };
    EXPECT_EQ(info("id=502&t_id=1"), QStringLiteral("十三路快棋赛：报名费5金币，限1000至4000分。"));
    EXPECT_EQ(info("id=506&t_id=1"), QString());
    EXPECT_EQ(info("id=507&lc=1&t_id=3"),
              QStringLiteral("小明`小红`黑中盘胜\r\n小刚`小丽`白胜3目半"));
    EXPECT_EQ(info("id=507&lc=2&t_id=3"), QStringLiteral("小红`小刚`黑胜"));
    EXPECT_EQ(info("id=506&lc=2&t_id=3"), QString());
    // Match 12 belongs to the lobby. Its rules can be read here, although registering for it
    // through these pages is refused.
    EXPECT_EQ(info("id=12&t_id=1"),
              QStringLiteral("周末快棋赛：每周六下午两点开赛，九轮积分编排，报名费20金币。"));
}

TEST(UsercentreSeed, ABadFieldStopsWithItsLine)
{
    struct TCase {
        const char* Text;
        int Line;
        const char* Fault;
    };
    const TCase cases[] = {
        {"{\n\"users\": [\n{\"account\": \"\"}]}", 3, "empty"},
        {"{\n\"users\": [{\"account\": \"s1\"},\n{\"account\": \"s1\"}]}", 3, "second"},
        // The sex and the birthday are the account's, of accounts.json.
        {"{\n\"users\": [\n{\"account\": \"s1\",\n\"sex\": 1}]}", 4, "unknown"},
        {"{\"matches\": [\n{\"id\": 1, \"title\": \"a`b\", \"startsAt\": 0}]}", 2, "title"},
        {"{\"schoolNotices\": [\n{\"id\": 1}]}", 2, "title"},
        {"{\"extra\": 1}", 1, "unknown"},
        {"{\"courses\": [\n{\"id\": \"7\", \"title\": \"a`b\"}]}", 2, "title"},
        {"{\"courses\": [\n{\"id\": \"7\"}]}", 2, "title"},
    };
    for (const TCase& c : cases) {
        try {
            ParseUsercentreData(QByteArray(c.Text), QStringLiteral("usercentre.json"));
            // Reached only if the parser accepted the text, as a fault leaves through the catch
            // below.
            ADD_FAILURE() << c.Text;
        } catch (const devserver::EDataError& e) {
            EXPECT_EQ(e.Line, c.Line) << c.Text << " " << e.Text().toStdString();
            EXPECT_TRUE(e.Text().contains(QLatin1String(c.Fault))) << e.Text().toStdString();
        }
    }
    const TUsercentreData d = ParseUsercentreData(
        "{\"default\": {\"school\": \"甲\"}, \"users\": [{\"account\": \"s1\", \"wisdom\": 5}]}",
        QStringLiteral("usercentre.json"));
    // The entry of s1 names no school and takes it from "default", while its own wisdom of 5
    // stands. The account x has no entry at all; its wisdom is 0 because "default" does not give
    // one either.
    EXPECT_EQ(d.Values(QStringLiteral("s1")).School, QStringLiteral("甲"));
    EXPECT_EQ(d.Values(QStringLiteral("s1")).Wisdom, 5);
    EXPECT_EQ(d.Values(QStringLiteral("x")).Wisdom, 0);
}
