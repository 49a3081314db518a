// The lobby's pages after login and the announcement file server, against the seed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include "common/handshake.h"
#include "common/zipPackage.h"
#include "devserver/game/tests/gameFixture.h"
#include "devserver/lobby/announcementServer.h"
#include "devserver/lobby/lobbyData.h"
#include "platform/rtl/streams.h"

namespace {

// GBK is not one of QStringDecoder's built-in encodings, so it is asked for by name and depends on
// Qt having been built with support for it.
QString lobbyGbk(const QByteArray& Bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(Bytes);
}

class LobbyPages : public devserver::game::test::TGameServerTest {
protected:
    devserver::test::TScriptedHttpReply Get(const QString& Path,
                                            const QString& Host = QStringLiteral("127.0.0.2"))
    {
        return devserver::test::HttpGet(Host, Server.Port(QStringLiteral("web")), Path);
    }
    QString Text(const QString& Path, const QString& Host = QStringLiteral("127.0.0.2"))
    {
        const devserver::test::TScriptedHttpReply r = Get(Path, Host);
        // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void.
        // The path in the message tells which request failed.
        EXPECT_EQ(r.Status, 200) << Path.toStdString();
        return lobbyGbk(r.Body);
    }
    QJsonObject State() { return QJsonDocument::fromJson(Page("/_dev/state").Body).object(); }
};

} // namespace

// Runs the refusal codes through the real pages, all but code 2, which the next test covers.
TEST_F(LobbyPages, RegistrationRepliesFollowTheMatchRules)
{
    struct TCase {
        const char* Query;
        const char* Reply;
    };
    // The rows share one server and must stay in this order: the first registers stu3410, the
    // second is refused because of it, and the two cancels at the end need that registration, the
    // last one failing because it is already gone.
    const TCase cases[] = {
        {"baoming.php?mid=12&myid=stu3410", "success 180"},
        {"baoming.php?mid=12&myid=stu3410", "fail 5"},  // already registered
        {"baoming.php?mid=13&myid=stu3410", "fail 0"},  // the deadline has passed
        {"baoming.php?mid=14&myid=stu3410", "fail 3"},  // full
        {"baoming.php?mid=12&myid=stu900", "fail 1"},   // courage 60
        {"baoming.php?mid=12&myid=idle20", "fail 4"},   // rating 700
        {"baoming.php?mid=12&myid=teacher1", "fail 6"}, // not a student
        {"baoming.php?mid=x&myid=stu3410", "fail"},     // no such match
        {"quxiaobaoming.php?mid=12&myid=stu3410", "qxsuccess"},
        {"quxiaobaoming.php?mid=12&myid=stu3410", "fail"}, // no longer registered
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Text(QStringLiteral("/dudizuzaduz/yhzx/") + QLatin1String(c.Query)),
                  QString::fromUtf8(c.Reply))
            << c.Query;
    const QJsonObject state = State();
    // 200 less the fee of 20 gave the 180 above, and the cancel added the 20 again.
    EXPECT_EQ(state["users"]["stu3410"]["gold"].toInt(), 200); // given back by the cancel
    EXPECT_EQ(state["lobby"]["hotMatches"][0]["registered"].toArray(), QJsonArray{"stu3300"});
}

// Checks the gold limit on values built by hand, then the gold taken through the page and the
// state.
TEST_F(LobbyPages, TooLittleGoldIsRefusedAndTheStateShowsWhatWasTaken)
{
    devserver::lobby::THotMatch match;
    match.Id = 1;
    match.Fee = 30;
    match.Deadline = QStringLiteral("2099-01-01 00:00:00");
    match.Roles = {0};
    devserver::TAccount poor;
    poor.Name = QStringLiteral("p");
    // Courage below 100 is refused, so 100 is the lowest that lets the gold rule be reached.
    poor.Courage = 100;
    poor.Gold = 29;
    // One gold short of the fee of 30. The call needs no namespace: the compiler finds the
    // function through the type of its THotMatch argument.
    EXPECT_EQ(RegistrationRefusal(match, poor, QStringLiteral("2098-01-01 00:00:00")), 2);
    // Gold equal to the fee is enough.
    poor.Gold = 30;
    EXPECT_EQ(RegistrationRefusal(match, poor, QStringLiteral("2098-01-01 00:00:00")), -1);
    // One second past the deadline is refused although the gold would do.
    EXPECT_EQ(RegistrationRefusal(match, poor, QStringLiteral("2099-01-01 00:00:01")), 0);

    // ASSERT, because the gold read from the state below means nothing if the registration failed.
    ASSERT_EQ(Text("/dudizuzaduz/yhzx/baoming.php?mid=12&myid=stu3420"), "success 80");
    const QJsonObject state = State();
    EXPECT_EQ(state["users"]["stu3420"]["gold"].toInt(), 80);
}

TEST_F(LobbyPages, DescriptionCupRegistrationAndSignIn)
{
    EXPECT_EQ(Text("/dudizuzaduz/yhzx/bisaixinxi.php?id=12&t_id=1"),
              QStringLiteral("周末快棋赛：每周六下午两点开赛，九轮积分编排，报名费20金币。"));
    // The lobby holds match 13, as the "fail 0" of the first test shows, so this is its own empty
    // description. Match 99 is not held and goes to the page that was there before, which gives an
    // empty text as well.
    EXPECT_EQ(Text("/dudizuzaduz/yhzx/bisaixinxi.php?id=13&t_id=1"), QString());
    EXPECT_EQ(Text("/dudizuzaduz/yhzx/bisaixinxi.php?id=99&t_id=1"), QString());

    const QString cup = QStringLiteral("/dudizuzaduz/match/matchbaoming.php?a=stu3420");
    EXPECT_EQ(Text(cup), "1");
    EXPECT_EQ(Text(cup), "0");
    EXPECT_EQ(Text("/dudizuzaduz/match/matchbaoming.php?a=nobody"), "0");

    // Seeded with two days: today's sign-in is the third, once.
    const QString sign = QStringLiteral("/dudizuzaduz/match/qiandao.php?a=");
    EXPECT_EQ(Text(sign + "stu3430"), "3");
    EXPECT_EQ(Text(sign + "stu3430"), "3");
    // This works only because of the cup registration earlier in this test; with no days seeded
    // the count starts at 1.
    EXPECT_EQ(Text(sign + "stu3420"), "1"); // registered above
    // stu3300 is in a hot match's list, but that is separate from the cup's entrants.
    EXPECT_EQ(Text(sign + "stu3300"), "0"); // not registered for the cup
    const QJsonObject state = State();
    // Still 3 after two requests, so the repeated one was not counted in the stored value either.
    EXPECT_EQ(state["lobby"]["signedDays"]["stu3430"].toInt(), 3);
}

// parent1 is the parent of stu3430. The page is asked on mirror 3 while the child plays on mirror
// 2, which shows that the number comes from the child's session and not from the address asked.
TEST_F(LobbyPages, ParentSeesWhereTheChildIs)
{
    const QString page = QStringLiteral("/dudizuzaduz/yhzx/jiazhang.php?a=");
    const QString mirror3 = QStringLiteral("127.0.0.3");
    EXPECT_EQ(Text(page + "parent1", mirror3), "-2");
    // An account that is no parent and an unknown name get the same "-3".
    EXPECT_EQ(Text(page + "stu3300", mirror3), "-3");
    EXPECT_EQ(Text(page + "nobody", mirror3), "-3");
    {
        // Lives only in this block: leaving it destroys the client and so ends the child's
        // session.
        devserver::game::test::TGameClient child(Server);
        ASSERT_TRUE(child.Connect(QStringLiteral("127.0.0.2")));
        QString password;
        // The password is copied out inside Run, so no pointer to the server's account is kept by
        // the test.
        Server.Run([&](devserver::TDevServer& S) {
            password = S.Context().State.FindAccount(QStringLiteral("stu3430"))->Password;
        });
        ASSERT_TRUE(child.Login(QStringLiteral("stu3430"), password));
        EXPECT_EQ(Text(page + "parent1", mirror3), QStringLiteral("2`stu3430"));
    }
    // The server learns of the closed connection a little later than the client goes away, so the
    // page is asked until it answers "-2".
    EXPECT_TRUE(devserver::test::WaitFor([&] { return Text(page + "parent1", mirror3) == "-2"; }));
}

TEST_F(LobbyPages, CupSiteLoginChecksThePasswordAndLogsNoToken)
{
    const QString page = QStringLiteral("/match/yhlogin.php?a=");
    const QString right = BuildCupLoginToken(QStringLiteral("stu3420"), QStringLiteral("pass3420"));
    const QString wrong = BuildCupLoginToken(QStringLiteral("stu3420"), QStringLiteral("nope"));
    // A token may hold characters that mean something else in a query, so it is percent-encoded.
    // The result is plain ASCII, which makes fromLatin1 lossless.
    const auto encoded = [](const QString& T) {
        return QString::fromLatin1(QUrl::toPercentEncoding(T));
    };
    // The page greets with the account's ShownName, which the token does not carry, so finding it
    // proves that the account was looked up.
    EXPECT_TRUE(Text(page + encoded(right), "127.0.0.1").contains(QStringLiteral("小强")));
    EXPECT_TRUE(Text(page + encoded(wrong), "127.0.0.1").contains(QStringLiteral("登录失败")));
    // Text that cannot be decoded gets the same refusal page as a wrong password.
    EXPECT_TRUE(Text(page + "not-a-token", "127.0.0.1").contains(QStringLiteral("登录失败")));
    EXPECT_EQ(Get(page + encoded(right), "127.0.0.2").Status, 404); // the main web host only
    // Comes after the requests so that the log holds their lines. The token is looked for both raw
    // and percent-encoded, because a logged query could hold either form.
    for (const QString& line : Server.Log()) {
        EXPECT_FALSE(line.contains(right) || line.contains(encoded(right)) ||
                     line.contains(QStringLiteral("pass3420")))
            << line.toStdString();
    }
}

// Fetches the package whole and unpacks it, then fetches it again with the fault set. The whole
// copy must be taken first, as it is the measure for the cut one.
TEST_F(LobbyPages, AnnouncementPackagesAreServedWholeOrCutByTruncate)
{
    const devserver::test::TScriptedHttpReply whole = Get("/welcome.dat", "127.0.0.1");
    ASSERT_EQ(whole.Status, 200);
    TMemoryStream source(whole.Body);
    std::unique_ptr<forzuoye::tZipRecord> record;
    forzuoye::UpPackageFromStream(source, record);
    // ASSERT, since record is dereferenced below.
    ASSERT_TRUE(record);
    TMemoryStream index, picture;
    EXPECT_TRUE(record->LoadFileFromPackage(QStringLiteral("index.htm"), index));
    EXPECT_TRUE(lobbyGbk(index.Bytes()).contains(QStringLiteral("欢迎来到本地平台")));
    EXPECT_TRUE(record->LoadFileFromPackage(QStringLiteral("welcome.png"), picture));
    // The first four bytes of every PNG file, enough to show that the picture came out as binary
    // data and not as converted text.
    EXPECT_TRUE(picture.Bytes().startsWith("\x89PNG"));
    EXPECT_EQ(Get("/missing.dat", "127.0.0.1").Status, 404);

    ASSERT_TRUE(Server.SetFault(QStringLiteral("announcement:truncate")));
    const devserver::test::TScriptedHttpReply cut = Get("/welcome.dat", "127.0.0.1");
    // Only the size is compared, so the test does not depend on where the server cuts.
    EXPECT_LT(cut.Body.size(), whole.Body.size());
}

// The folder's name becomes the package's key with ".dat" added: "week-1_a" gives "week-1_a.dat".
// A name that is not accepted makes the whole build throw.
TEST(LobbyData, AnnouncementsAreNamedByPlainFileNamesChineseIncluded)
{
    struct TCase {
        QString Name;
        bool Taken;
    };
    const TCase cases[] = {
        {QStringLiteral("本周六下午举行校内比赛"), true},
        {QStringLiteral("week-1_a"), true},
        {QStringLiteral("a*b"), false},
        {QStringLiteral("a b?"), false},
        {QString(65, u'a'), false},
    };
    for (const TCase& c : cases) {
        // A new folder for each case, so that keys() holds just this one name and an earlier
        // refused folder cannot cause the throw.
        QTemporaryDir dir;
        const QString folder = dir.filePath(c.Name);
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile page(folder + QStringLiteral("/index.htm"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html></html>");
        // Closing writes out what QFile has buffered; before that the builder could find the page
        // empty.
        page.close();
        if (c.Taken) {
            EXPECT_EQ(devserver::lobby::BuildAnnouncementPackages(dir.path()).keys(),
                      QStringList{c.Name + QStringLiteral(".dat")});
        } else {
            EXPECT_THROW(devserver::lobby::BuildAnnouncementPackages(dir.path()),
                         devserver::EDataError)
                << c.Name.toStdString();
        }
    }
}

TEST(LobbyData, BadSeedsAreRefusedWithTheirLine)
{
    devserver::TAccount a;
    a.Name = QStringLiteral("stu");
    const QList<devserver::TAccount> accounts{a};
    // Each text is meant to break one rule only. In the fourth "stu" is an entrant, so the 8 days,
    // above the limit of 7, are what is refused; in the fifth the 1 day is fine but "stu" is
    // missing from cupEntrants. The last has an unknown key.
    const char* const bad[] = {
        R"({"hotMatches": [{"id": 1, "title": "t"}]})", // deadline
        R"({"hotMatches": [{"id": 1, "title": "t", "deadline": "tomorrow"}]})",
        R"({"hotMatches": [{"id": 1, "title": "t", "deadline": "2099-01-01 00:00:00",
            "registered": ["ghost"]}]})",
        R"({"cupEntrants": ["stu"], "signedDays": {"stu": 8}})",
        R"({"signedDays": {"stu": 1}})", // not a cup entrant
        R"({"other": 1})",
    };
    for (const char* text : bad)
        EXPECT_THROW(devserver::lobby::ParseLobbyData(text, "lobby.json", accounts),
                     devserver::EDataError)
            << text;
}
