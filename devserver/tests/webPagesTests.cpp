// The web pages of start-up, login and the lobby's checks, byte for byte in GBK.
#include <gtest/gtest.h>

#include <QStringDecoder>
#include <QStringEncoder>
#include <memory>
#include <vector>

#include "scriptedPeer.h"

using namespace devserver::test;

namespace {

// encode() gives a lazy result that refers to the encoder; the QByteArray return type carries out
// the conversion while the encoder still exists. The Qt in use must know the codec by this name.
QByteArray gbk(const QString& Text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(Text);
}

// GoogleTest builds a new object for each test, so each one gets its own server, and changed
// friend lists, switches or clock times don't reach the next test.
class WebPages : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FServer.Started()) << FServer.StartFault().toStdString(); }

    TScriptedHttpReply Get(const QString& Path, const QString& Host = QStringLiteral("127.0.0.1"))
    {
        return HttpGet(Host, FServer.Port("web"), Path);
    }

    TServerFixture FServer;
};

} // namespace

TEST_F(WebPages, EveryPageRepliesInGbk)
{
    struct TCase {
        const char* Path;
        QString Reply;
    };
    // Replies are written as Unicode and compared after encoding to GBK, line ends included: some
    // pages use "\r\n", the greeting a bare "\n". In the feedback case %3Cb%3E decodes to <b>,
    // which must come back escaped as &lt;b&gt;.
    const TCase cases[] = {
        {"/dudizuzaduz/index.htm",
         QStringLiteral("欢迎使用本地平台。\n本服务器只供开发和测试使用，数据只存在内存里。\n")},
        // 全网 (3), 电信一 (2), 联通 (1), 移动 (4), 电信二 (5): the seeded counts.
        {"/tarnorz/players.htm", QStringLiteral("120|80|35|15|60")},
        {"/dudizuzaduz/yhzx/dingwei_ziji.php?a=stu3300", QStringLiteral("3")},
        {"/dudizuzaduz/yhzx/dingwei_ziji.php?a=stu900", QString()},
        {"/dudizuzaduz/yhzx/dingwei_ziji.php?a=nobody", QString()},
        {"/getversion.php?rr=1234", QStringLiteral("3")},
        {"/getschool.php", QStringLiteral("101|实验小学|1\r\n102|育才小学|1\r\n103|光明小学|2")},
        {"/dudizuzaduz/findE.htm?username=stu3300&tt=77",
         QStringLiteral("friend\r\nstu3350\r\nfriendok\r\nblack\r\nidle07\r\nblackok")},
        {"/dudizuzaduz/match/bisaistart.php?a=stu3300", QString()},
        {"/dudizuzaduz/match/gonggaomatch.php?a=stu3300", QString()},
        {"/dudizuzaduz/match/gonggaomatch.php?a=stu3350",
         QStringLiteral("gonggao 本周六下午举行校内比赛")},
        {"/dudizuzaduz/match/gonggaoqiandao.php?a=stu3300", QStringLiteral("0")},
        {"/dudizuzaduz/match/gonggaoqiandao.php?a=stu3350", QStringLiteral("qd 今日签到已开放")},
        {"/dudizuzaduz/yhzx/jiazhang.php?a=parent1", QStringLiteral("-2")},
        {"/dudizuzaduz/yhzx/jiazhang.php?a=stu3300", QStringLiteral("-3")},
        {"/fankui.htm?h=stu3300&na=%E5%B0%8F%3Cb%3E",
         QStringLiteral("<html><head><meta charset=\"GBK\"><title>意见反馈</title></head>"
                        "<body><h1>意见反馈</h1><p>stu3300（小&lt;b&gt;）</p></body></html>")},
        {"/dy_jsbz.htm",
         QStringLiteral("<html><head><meta charset=\"GBK\"><title>帮助</title></head>"
                        "<body><h1>帮助</h1><p>本地平台的帮助页。</p></body></html>")},
        // Query values are percent-decoded from UTF-8: no account has this name.
        {"/dudizuzaduz/yhzx/jiazhang.php?a=%E5%B0%8F%E6%98%8E", QStringLiteral("-3")},
        // The user search by shown name: offline accounts carry -2.
        {"/dudizuzaduz/yhzx/dingwei.php?a=101&b=%E5%B0%8F%E6%98%8E",
         QStringLiteral("-2`stu3300`101`3300")},
        {"/dudizuzaduz/yhzx/dingwei.php?a=101&b=nobody", QStringLiteral("kong")},
        {"/dudizuzaduz/yhzx/dingwei.php?a=101", QStringLiteral("kong")},
    };
    for (const TCase& c : cases) {
        for (const char* host : {"127.0.0.1", "127.0.0.4"}) {
            const TScriptedHttpReply reply =
                Get(QString::fromLatin1(c.Path), QString::fromLatin1(host));
            // The status needs its own check: several pages rightly reply with an empty body,
            // which is also what a request without an answer (status 0) gives.
            EXPECT_EQ(reply.Status, 200) << c.Path << " on " << host;
            EXPECT_EQ(reply.Body, gbk(c.Reply)) << c.Path << " on " << host;
        }
    }
}

TEST_F(WebPages, FriendListsAgreeAfterAChange)
{
    struct TCase {
        const char* Query;
        const char* Reply;
    };
    // The requests build on each other, so their order counts. fa=1 adds and fa=2 removes; fe=1
    // means the friend list (F) and fe=2 the black list (E). An unknown user or fa=3 gets an empty
    // body and changes nothing.
    for (const TCase& c : {TCase{"fa=1&fe=1&fu=stu900&fou=stu2500", "F=stu2500"},
                           TCase{"fa=1&fe=2&fu=stu900&fou=idle01", "E=idle01"},
                           TCase{"fa=1&fe=1&fu=stu900&fou=teacher1", "F=teacher1"},
                           TCase{"fa=2&fe=1&fu=stu900&fou=stu2500", "FA=stu2500"},
                           TCase{"fa=1&fe=1&fu=stu900&fou=nobody", ""},
                           TCase{"fa=3&fe=1&fu=stu900&fou=stu3300", ""}}) {
        const TScriptedHttpReply reply =
            Get(QStringLiteral("/dudizuzaduz/f_and_e.php?tt=5&") + QString::fromLatin1(c.Query));
        EXPECT_EQ(reply.Body, QByteArray(c.Reply)) << c.Query;
    }
    // stu2500 was added and removed again, so teacher1 is the one friend left and idle01 the one
    // blocked name. This shows that findE.htm reads the same lists that f_and_e.php changes.
    EXPECT_EQ(Get("/dudizuzaduz/findE.htm?username=stu900&tt=1").Body,
              QByteArray("friend\r\nteacher1\r\nfriendok\r\nblack\r\nidle01\r\nblackok"));
    EXPECT_EQ(Get("/dudizuzaduz/f_and_e.php?fa=2&fe=2&fu=stu900&fou=idle01").Body, "EA=idle01");
    // An emptied list keeps its opening and closing marks with nothing between them.
    EXPECT_EQ(Get("/dudizuzaduz/findE.htm?username=stu900").Body,
              QByteArray("friend\r\nteacher1\r\nfriendok\r\nblack\r\nblackok"));
}

TEST_F(WebPages, TheRankingPageListsTheStudentsByRatingOnTheMainHostOnly)
{
    const TScriptedHttpReply page = Get("/paihang.htm");
    ASSERT_EQ(page.Status, 200);
    const QString html = QStringDecoder("GBK").decode(page.Body);
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Qelvar排行榜</title>")));
    // 何平 (5100) before 小明 (3300) before 小丽 (900); no teacher.
    const qsizetype first = html.indexOf(QStringLiteral("何平"));
    // indexOf gives -1 for a name that is absent. With the first position at 0 or more, each later
    // name must have a larger one, so the chain of comparisons proves presence as well as order.
    EXPECT_GE(first, 0);
    EXPECT_LT(first, html.indexOf(QStringLiteral("小明")));
    EXPECT_LT(html.indexOf(QStringLiteral("小明")), html.indexOf(QStringLiteral("小丽")));
    EXPECT_FALSE(html.contains(QStringLiteral("王老师")));
    EXPECT_EQ(Get("/paihang.htm", "127.0.0.2").Status, 404);
}

TEST_F(WebPages, UnknownPagesAndControlPagesElsewhereGet404AndALogLine)
{
    EXPECT_EQ(Get("/dudizuzaduz/yhzx/nosuch.php?a=101&b=x").Status, 404);
    // The two filters are chained, so the path and the 404 must stand in the same log line.
    EXPECT_FALSE(FServer.Log().filter("/dudizuzaduz/yhzx/nosuch.php").filter("404").isEmpty());
    EXPECT_EQ(Get("/_dev/state", "127.0.0.2").Status, 404);
    EXPECT_EQ(Get("/_dev/state").Status, 200);
}

TEST_F(WebPages, ControlPages)
{
    // The part after "@" limits the switch to one user: the same page gives 503 for stu3300 and
    // still 200 for parent1.
    EXPECT_EQ(Get("/_dev/fault?set=web:refuse@stu3300").Body, "ok");
    EXPECT_EQ(Get("/dudizuzaduz/yhzx/jiazhang.php?a=stu3300").Status, 503);
    EXPECT_EQ(Get("/dudizuzaduz/yhzx/jiazhang.php?a=parent1").Status, 200);
    EXPECT_EQ(Get("/_dev/fault?clear=web@stu3300").Body, "ok");
    EXPECT_EQ(Get("/dudizuzaduz/yhzx/jiazhang.php?a=stu3300").Status, 200);
    // Three ways to be wrong, each answered with 400: an unknown switch of a real link, an unknown
    // link, and a value that is not a number.
    EXPECT_EQ(Get("/_dev/fault?set=web:nosuch").Status, 400);
    EXPECT_EQ(Get("/_dev/fault?set=nolink:drop").Status, 400);
    EXPECT_EQ(Get("/_dev/fault?set=hall:slow=x").Status, 400);

    // The manual clock starts at 0, so one advance of 2500 gives exactly 2500. simplified() folds
    // the line breaks and indents of the JSON into single spaces.
    EXPECT_EQ(Get("/_dev/clock?advance=2500").Body.simplified(), "{ \"now\": 2500 }");
    EXPECT_EQ(Get("/_dev/clock?advance=-1").Status, 400);
    const QByteArray state = Get("/_dev/state").Body;
    // Still 2500: the refused advance of -1 has not moved the clock.
    EXPECT_TRUE(state.contains("\"now\": 2500"));
    EXPECT_TRUE(state.contains("\"stu3300\""));
    EXPECT_FALSE(state.contains("pass3300"));
}

TEST_F(WebPages, SilentConnectionsDoNotHoldUpThePages)
{
    // A TScriptedPeer can be neither copied nor moved, so the vector holds pointers. It also keeps
    // all 200 connections open while the page is fetched.
    std::vector<std::unique_ptr<TScriptedPeer>> silent;
    for (int i = 0; i < 200; ++i) {
        silent.push_back(std::make_unique<TScriptedPeer>());
        ASSERT_TRUE(silent.back()->Connect(LoopbackHost(), FServer.Port("web"))) << i;
    }
    // One second covers the whole exchange, so a server that waited on the silent connections one
    // after another would miss it.
    const TScriptedHttpReply reply =
        HttpGet(LoopbackHost(), FServer.Port("web"), QStringLiteral("/getversion.php"), 1000);
    EXPECT_EQ(reply.Status, 200);
    // A connection that sends no request line is given up soon.
    EXPECT_TRUE(silent.front()->WaitClosed(5000));
}

TEST_F(WebPages, ABodyOverItsLimitOrForNoPageIsAnsweredFromTheHeaders)
{
    const struct {
        const char* Path;
        const char* Status;
        const char* Logged;
    } cases[] = {
        {"/getversion.php", "HTTP/1.1 413", "over the page's limit, 413 unread"},
        {"/no/such/page.php", "HTTP/1.1 404", "for an unknown page, 404 unread"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        TScriptedPeer peer;
        ASSERT_TRUE(peer.Connect(LoopbackHost(), FServer.Port("web")));
        // 400 MB announced, a few bytes sent: the answer cannot wait for the rest.
        ASSERT_TRUE(peer.Send(QByteArray("POST ") + c.Path +
                              " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                              "application/octet-stream\r\nContent-Length: 400000000\r\n\r\nabc"));
        // The status line must come within a second although the announced body never does, so it
        // can rest on the headers alone.
        EXPECT_TRUE(peer.ReadSome(1000).startsWith(c.Status));
        // The rest of the body will not be read, so the connection cannot carry another request
        // and has to end.
        EXPECT_TRUE(peer.WaitClosed(1000));
        EXPECT_FALSE(FServer.Log().filter(QString::fromLatin1(c.Logged)).isEmpty());
    }
}
