// The user centre's start-up page over loopback, and the checks of its seed file.
#include <gtest/gtest.h>

#include <QStringDecoder>

#include "devserver/dataFolder.h"
#include "devserver/tests/scriptedPeer.h"
#include "devserver/usercentre/usercentreData.h"
#include "platform/net/httpClient.h"

using namespace devserver::usercentre;

namespace {

class UsercentrePages : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Server.Started()) << Server.StartFault().toStdString(); }

    ::THttpReply Get(const QString& PathAndQuery)
    {
        return ::HttpGet(QStringLiteral("http://127.0.0.1:%1%2")
                             .arg(Server.Port(QStringLiteral("web")))
                             .arg(PathAndQuery),
                         2000, 2000);
    }
    QString Text(const QString& PathAndQuery)
    {
        const ::THttpReply r = Get(PathAndQuery);
        EXPECT_EQ(r.Status, 200) << PathAndQuery.toStdString();
        QStringDecoder gbk("GBK");
        return gbk(r.Body);
    }
    QString Home(const QString& User, const QString& Password)
    {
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
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("userinfo:2012-03-15`0`130`150`21`120`35`28`60`12`90`299`"
                                       "300`0`0`101`北京市第一实验小学"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("gamelist:501`周六校内赛`")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("gamelist:502`")));
    EXPECT_EQ(lines[3], QStringLiteral("xxgglist:31`寒假安排通知`http://127.0.0.1:8080/gonggao/"
                                       "31.htm`2026-12-10`1`0"));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("xxgglist:32`")));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("ptgglist:41`")));
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("ptgglist:42`")));
    // An account without an entry gets the default values and its own gold.
    EXPECT_TRUE(Home(QStringLiteral("stu900"), QStringLiteral("pass900"))
                    .startsWith(QStringLiteral("userinfo:2011-01-01`0`0`0`1`0`")));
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
    EXPECT_LE(before, 600);
    EXPECT_GT(before, 590);
    Text(QStringLiteral("/_dev/clock?advance=100000"));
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
    EXPECT_EQ(Text(QStringLiteral("/_dev/reply?page=/dudizuzaduz/yhzx/sy.htm&text=") +
                   EncodeQueryValue(QStringLiteral("userinfo:2010-01-01`0`很多"))),
              QStringLiteral("ok"));
    EXPECT_EQ(Home(QStringLiteral("stu3300"), QStringLiteral("pass3300")),
              QStringLiteral("userinfo:2010-01-01`0`很多"));
    EXPECT_EQ(Get(QStringLiteral("/_dev/reply?page=nopath&text=x")).Status, 400);
    Text(QStringLiteral("/_dev/reply?clear=all"));
    EXPECT_TRUE(Home(QStringLiteral("stu3300"), QStringLiteral("pass3300"))
                    .startsWith(QStringLiteral("userinfo:2012")));
}

TEST_F(UsercentrePages, TheWebSwitchesApplyPerUserByMyid)
{
    ASSERT_TRUE(Server.SetFault(QStringLiteral("web:refuse@stu3300")));
    EXPECT_EQ(Get(QStringLiteral("/dudizuzaduz/yhzx/sy.htm?myid=stu3300&myps=pass3300")).Status,
              503);
    EXPECT_FALSE(Home(QStringLiteral("stu3350"), QStringLiteral("pass3350")).isEmpty());
    Server.ClearFaults();
    ASSERT_TRUE(Server.SetFault(QStringLiteral("web:empty")));
    EXPECT_EQ(Home(QStringLiteral("stu3350"), QStringLiteral("pass3350")), QString());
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
        {"{\n\"users\": [\n{\"account\": \"s1\",\n\"sex\": 2}]}", 4, "sex"},
        {"{\n\"users\": [{\"account\": \"s1\",\n\"birthday\": \"2010-1-1\"}]}", 3, "birthday"},
        {"{\"matches\": [\n{\"id\": 1, \"title\": \"a`b\", \"startsAt\": 0}]}", 2, "title"},
        {"{\"schoolNotices\": [\n{\"id\": 1}]}", 2, "title"},
        {"{\"extra\": 1}", 1, "unknown"},
    };
    for (const TCase& c : cases) {
        try {
            ParseUsercentreData(QByteArray(c.Text), QStringLiteral("usercentre.json"));
            ADD_FAILURE() << c.Text;
        } catch (const devserver::EDataError& e) {
            EXPECT_EQ(e.Line, c.Line) << c.Text << " " << e.Text().toStdString();
            EXPECT_TRUE(e.Text().contains(QLatin1String(c.Fault))) << e.Text().toStdString();
        }
    }
    const TUsercentreData d = ParseUsercentreData(
        "{\"default\": {\"school\": \"甲\"}, \"users\": [{\"account\": \"s1\", \"courage\": 5}]}",
        QStringLiteral("usercentre.json"));
    EXPECT_EQ(d.Values(QStringLiteral("s1")).School, QStringLiteral("甲"));
    EXPECT_EQ(d.Values(QStringLiteral("s1")).Courage, 5);
    EXPECT_EQ(d.Values(QStringLiteral("x")).Courage, 0);
}
