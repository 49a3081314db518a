// The control centre's pages of the school matches over the server's web port: the school's
// list, the registrations and the results as the seed gives them, and the changes only a
// teacher of the match's school may make, within the time rules unless his school is the
// privileged one.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "devserver/dataFolder.h"
#include "devserver/schoolmatch/matchData.h"
#include "devserver/tests/scriptedPeer.h"
#include "platform/rtl/encoding.h"

using namespace devserver;
using namespace devserver::test;

namespace {

class SchoolGames : public ::testing::Test {
protected:
    SchoolGames()
    {
        // The seed and a teacher of the privileged school.
        QFile f(SeedDir() + QStringLiteral("/accounts.json"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QJsonObject top = QJsonDocument::fromJson(f.readAll()).object();
        QJsonArray accounts = top.value(QStringLiteral("accounts")).toArray();
        accounts.append(QJsonObject{{"name", "teacher644"},
                                    {"password", "pass644"},
                                    {"id", 1644},
                                    {"shownName", "平台老师"},
                                    {"place", "北京"},
                                    {"role", 1},
                                    {"school", 644},
                                    {"rating", 5000},
                                    {"kind", "active"}});
        top[QStringLiteral("accounts")] = accounts;
        FData.Write(QStringLiteral("accounts.json"), QJsonDocument(top).toJson());
        FServer = std::make_unique<TServerFixture>(FData.Path());
    }

    QString Page(const QString& PageAndQuery)
    {
        const TScriptedHttpReply r =
            HttpGet(LoopbackHost(), FServer->Port("web"),
                    QStringLiteral("/dudizuzaduz/newbisai/") + PageAndQuery);
        EXPECT_EQ(r.Status, 200) << PageAndQuery.toStdString();
        return AnsiToString(r.Body);
    }
    // The records of the school's list, each its fields.
    QList<QStringList> List(int School)
    {
        QList<QStringList> records;
        const QString text = Page(QStringLiteral("getbsxinxi.php?sid=%1&rr=77").arg(School));
        for (const QString& r : text.split(QStringLiteral("gamelist:"), Qt::SkipEmptyParts))
            records << r.trimmed().split(u'`');
        return records;
    }
    QList<int> Ids(int School)
    {
        QList<int> ids;
        for (const QStringList& r : List(School))
            ids << r[0].toInt();
        return ids;
    }

    TDataDir FData;
    std::unique_ptr<TServerFixture> FServer;
};

TEST_F(SchoolGames, TheListRegistrationsAndResultsComeFromTheSeed)
{
    ASSERT_TRUE(FServer->Started()) << FServer->StartFault().toStdString();
    EXPECT_EQ(Ids(101), QList<int>({1, 2, 3, 11, 12, 13, 14, 15, 17, 18}));
    EXPECT_EQ(Ids(644), QList<int>({16}));
    EXPECT_EQ(Page(QStringLiteral("getbsxinxi.php?sid=999&rr=1")), QStringLiteral("null"));
    const QStringList spring = List(101)[3];
    ASSERT_EQ(spring.size(), 23);
    EXPECT_EQ(spring[1], QStringLiteral("春季校际联赛"));
    const QDateTime start = QDateTime::fromString(spring[2], QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_NEAR(QDateTime::currentDateTime().secsTo(start), 3600, 5) << "an hour ahead";
    EXPECT_EQ(spring.mid(3, 8), QStringList({"900", "1200", "0", "3", "30", "1", "2", "3"}));
    EXPECT_EQ(spring.mid(11, 12), QStringList({"5", "1000", "101", "64", "6199", "500", "250", "0",
                                               "300", "1", "3", "共三轮，每轮间隔一小时。"}));
    EXPECT_EQ(List(101)[7][20], QStringLiteral("0")) << "the hidden match";
    EXPECT_EQ(List(101)[0][9], QStringLiteral("0")) << "a match of tables has a preset list";

    EXPECT_EQ(Page(QStringLiteral("getbaoming.php?uid=teacher1&mid=11")),
              QStringLiteral("1001`小明`3300`101\r\n1002`小红`3350`101\r\n1009`小芳`3410`120"));
    EXPECT_EQ(Page(QStringLiteral("getbaoming.php?uid=teacher1&mid=12")), QString());

    const QStringList all =
        Page(QStringLiteral("getbsjg.php?uid=teacher1&mid=14&mlc=0")).split(QStringLiteral("\r\n"));
    ASSERT_EQ(all.size(), 9);
    EXPECT_EQ(all[0], QStringLiteral("14`1`1001`小明`2`3300`1002`小红`0`3350`9"));
    EXPECT_EQ(all[2], QStringLiteral("14`1`2004`刘洋`2`3600`0`-`0`0`1")) << "0 and - for a bye";
    EXPECT_EQ(Page(QStringLiteral("getbsjg.php?uid=teacher1&mid=14&mlc=2")).count(u'\n'), 2);
    EXPECT_EQ(Page(QStringLiteral("getbsjg.php?uid=teacher1&mid=11&mlc=0")), QString());
}

TEST_F(SchoolGames, OnlyATeacherOfTheSchoolChangesAMatchWithinTheTimeRules)
{
    ASSERT_TRUE(FServer->Started()) << FServer->StartFault().toStdString();
    const struct {
        const char* Query;
        const char* Reply;
    } steps[] = {
        {"upmindex.php?uid=stu3300&mid=15&kj=1", "notok"},      // not a teacher
        {"upmindex.php?uid=teacher644&mid=15&kj=1", "notok"},   // another school's teacher
        {"upmindex.php?uid=nobody&mid=15&kj=1", "notok"},       //
        {"upmindex.php?uid=teacher1&mid=15&kj=1", "ok 15 1"},   // two days ahead
        {"upmindex.php?uid=teacher1&mid=15&kj=0", "ok 15 0"},   //
        {"upmindex.php?uid=teacher1&mid=15&kj=2", "notok"},     //
        {"upmindex.php?uid=teacher1&mid=13&kj=0", "notok"},     // started ten minutes ago
        {"upmindex.php?uid=teacher1&mid=12&kj=0", "notok"},     // within the hour
        {"upmindex.php?uid=teacher1&mid=14&kj=0", "ok 14 0"},   // finished
        {"upmindex.php?uid=teacher1&mid=14&kj=1", "notok"},     // too late to activate
        {"upmindex.php?uid=teacher644&mid=16&kj=0", "ok 16 0"}, // privileged: started
        {"upmindex.php?uid=teacher644&mid=16&kj=1", "ok 16 1"}, //
        {"delbs.php?mid=17&uid=stu3300", "fail"},               //
        {"delbs.php?mid=12&uid=teacher1", "fail"},              // within the hour
        {"delbs.php?mid=17&uid=teacher1", "ok 17"},             //
        {"delbs.php?mid=17&uid=teacher1", "fail"},              // gone
        {"delbs.php?mid=16&uid=teacher644", "ok 16"},           // privileged: started
    };
    for (const auto& s : steps)
        EXPECT_EQ(Page(QString::fromUtf8(s.Query)), QString::fromUtf8(s.Reply)) << s.Query;
    EXPECT_EQ(Ids(101), QList<int>({1, 2, 3, 11, 12, 13, 14, 15, 18}));
    EXPECT_EQ(Page(QStringLiteral("getbsxinxi.php?sid=644&rr=1")), QStringLiteral("null"));

    const TScriptedHttpReply state = HttpGet(LoopbackHost(), FServer->Port("web"), "/_dev/state");
    const QJsonArray games = QJsonDocument::fromJson(state.Body)
                                 .object()
                                 .value(QStringLiteral("schoolmatch"))
                                 .toObject()
                                 .value(QStringLiteral("schoolGames"))
                                 .toArray();
    QStringList shown;
    for (const QJsonValue& g : games) {
        const QJsonObject o = g.toObject();
        shown << QStringLiteral("%1:%2%3")
                     .arg(o.value("id").toInt())
                     .arg(o.value("kj").toInt())
                     .arg(o.value("deleted").toBool() ? "x" : "");
    }
    EXPECT_EQ(shown, QStringList({"1:1", "2:1", "3:1", "11:1", "12:1", "13:1", "14:0", "15:0",
                                  "16:1x", "17:1x", "18:1"}));
    bool logged = false;
    for (const QString& line : FServer->Log())
        logged = logged || line.contains(QStringLiteral("stu3300 is no teacher"));
    EXPECT_TRUE(logged);
}

TEST(SchoolGamesData, TheControlCentreFieldsAreChecked)
{
    TAccount a, b;
    a.Name = QStringLiteral("a");
    a.School = 7;
    b.Name = QStringLiteral("b");
    const QList<TAccount> accounts{a, b};
    const auto fault = [&](const char* Json) {
        try {
            schoolmatch::ParseSchoolMatches(Json, "schoolmatches.json", accounts);
        } catch (const EDataError& e) {
            return e.Text();
        }
        return QStringLiteral("(read)");
    };
    const QString head =
        QStringLiteral(R"({"matches": [{"id": 1, "name": "m", "school": 1, "kind": 1, )");
    const auto with = [&](const char* Rest) {
        return fault((head + QString::fromUtf8(Rest) + QStringLiteral("}]}")).toUtf8().constData());
    };
    EXPECT_TRUE(with(R"("registrations": ["zz"])").contains("zz"));
    EXPECT_TRUE(with(R"("registrations": ["a", "a"])").contains("twice"));
    EXPECT_TRUE(with(R"("results": [{"round": 2, "black": "a", "white": "b", "result": 9}])")
                    .contains("round"));
    EXPECT_TRUE(with(R"("results": [{"round": 1, "black": "a", "white": "b", "result": 5}])")
                    .contains("outcome"));
    EXPECT_TRUE(with(R"("results": [{"round": 1, "black": "-", "white": "-", "result": 1}])")
                    .contains("at least one player"));
    EXPECT_TRUE(with(R"("highScore": 10, "lowScore": 20)").contains("highScore"));

    const auto ok = schoolmatch::ParseSchoolMatches(
        (head + QStringLiteral(R"("start": "at=-600", "rounds": 2, "active": false,
            "registrations": ["a", {"account": "b", "school": 120}],
            "results": [{"round": 2, "black": "a", "white": "-", "blackPoints": 2, "result": 1}]}]})"))
            .toUtf8(),
        "schoolmatches.json", accounts);
    ASSERT_EQ(ok.size(), 1);
    EXPECT_EQ(ok[0].StartMs, -600000);
    EXPECT_FALSE(ok[0].Active);
    EXPECT_EQ(ok[0].EntrantsKind, 2);
    ASSERT_EQ(ok[0].Registrations.size(), 2);
    EXPECT_EQ(ok[0].Registrations[0].School, 7);
    EXPECT_EQ(ok[0].Registrations[1].School, 120);
    EXPECT_EQ(ok[0].Results[0].White, QStringLiteral("-"));
}

} // namespace
