// The control centre's pages of the school matches over the server's web port: the school's
// list, the registrations and the results as the seed gives them, and the changes only a
// teacher of the match's school may make, within the time rules unless his school is the
// privileged one; the set-up editor's posts of a match and its round starts, read strictly.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "devserver/dataFolder.h"
#include "devserver/schoolmatch/matchData.h"
#include "devserver/schoolmatch/schoolGames.h"
#include "devserver/tests/scriptedPeer.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/encoding.h"

using namespace devserver;
using namespace devserver::test;

namespace {

// Every test gets a fixture of its own, and with it a fresh data folder and server, so a match
// hidden, deleted or created in one test is not seen by the next. Only accounts.json is rewritten
// here; the expected ids, names and counts below are those of the seed, so a change to the seed's
// matches must be carried over to them.
class SchoolGames : public ::testing::Test {
protected:
    SchoolGames()
    {
        // The seed and a teacher of the privileged school.
        QFile f(SeedDir() + QStringLiteral("/accounts.json"));
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and gtest
        // does not allow that in a constructor. Each test asserts Started() itself before it asks
        // for a page.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QJsonObject top = QJsonDocument::fromJson(f.readAll()).object();
        // toArray() gives a copy, so the longer array has to be put back into top below or the new
        // teacher would not reach the file.
        QJsonArray accounts = top.value(QStringLiteral("accounts")).toArray();
        // The seed's match 16 belongs to school 644, so this account is what lets the tests change
        // a match that has started. He is equally the stranger whose changes to school 101 must be
        // refused.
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
        // The server is started last, when the folder already holds the changed accounts.
        FServer = std::make_unique<TServerFixture>(FData.Path());
    }

    QString Page(const QString& PageAndQuery)
    {
        // Refusals come with status 200 as well: "fail", "notok" and "null" are ordinary bodies.
        // The status check therefore tells only that the page answered, and the callers must
        // compare the text.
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
        // Each record begins with "gamelist:", so the split leaves an empty part before the first
        // one, which is skipped. The trim takes the line end off the last field. For a school
        // without matches the text "null" has nothing to split and comes back as one record of one
        // field.
        const QString text = Page(QStringLiteral("getbsxinxi.php?sid=%1&rr=77").arg(School));
        for (const QString& r : text.split(QStringLiteral("gamelist:"), Qt::SkipEmptyParts))
            records << r.trimmed().split(u'`');
        return records;
    }
    QList<int> Ids(int School)
    {
        // The ids keep the order of the page. The one field of a "null" answer is no number and
        // would read as 0, giving a list of one 0 and not an empty list, so the tests compare the
        // page's text when they expect no matches.
        QList<int> ids;
        for (const QStringList& r : List(School))
            ids << r[0].toInt();
        return ids;
    }

    // The folder is declared before the server so that it is destroyed after it: members go in
    // reverse order, and the server must not outlive its files.
    TDataDir FData;
    // A pointer, since a plain member would be constructed before the constructor's body has
    // written accounts.json.
    std::unique_ptr<TServerFixture> FServer;
};

// Only reads, so the order of the checks does not matter. The numbers in brackets after List(101)
// are positions in the list and not match ids: with the ids 1, 2, 3, 11, 12, 13, 14, 15, 17, 18,
// position 3 is match 11 and position 7 is match 15.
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
    // The page writes local time in whole seconds and the start lies an hour after the server's
    // own start, so the five seconds allow for the rounding and for the time the test has already
    // taken.
    EXPECT_NEAR(QDateTime::currentDateTime().secsTo(start), 3600, 5) << "an hour ahead";
    // Fields 3 to 10, and the next check fields 11 to 22, so an inserted or swapped field shows at
    // once. Field 9 is the kind of entrants (0 a preset list, 2 free registration) and field 10
    // the number of rounds.
    EXPECT_EQ(spring.mid(3, 8), QStringList({"900", "1200", "0", "3", "30", "1", "2", "3"}));
    EXPECT_EQ(spring.mid(11, 12), QStringList({"5", "1000", "101", "64", "6199", "500", "250", "0",
                                               "300", "1", "3", "共三轮，每轮间隔一小时。"}));
    EXPECT_EQ(List(101)[7][20], QStringLiteral("0")) << "the hidden match";
    EXPECT_EQ(List(101)[0][9], QStringLiteral("0")) << "a match of tables has a preset list";

    EXPECT_EQ(Page(QStringLiteral("getbaoming.php?uid=teacher1&mid=11")),
              QStringLiteral("1001`小明`3300`101\r\n1002`小红`3350`101\r\n1009`小芳`3410`120"));
    // No registrations give an empty answer, unlike the match list, which says "null".
    EXPECT_EQ(Page(QStringLiteral("getbaoming.php?uid=teacher1&mid=12")), QString());

    const QStringList all =
        Page(QStringLiteral("getbsjg.php?uid=teacher1&mid=14&mlc=0")).split(QStringLiteral("\r\n"));
    // Nine games with the line end only between them; one after the last game would make a tenth,
    // empty part.
    ASSERT_EQ(all.size(), 9);
    EXPECT_EQ(all[0], QStringLiteral("14`1`1001`小明`2`3300`1002`小红`0`3350`9"));
    EXPECT_EQ(all[2], QStringLiteral("14`1`2004`刘洋`2`3600`0`-`0`0`1")) << "0 and - for a bye";
    // Two line ends separate three games, so the round's answer holds three of the nine.
    EXPECT_EQ(Page(QStringLiteral("getbsjg.php?uid=teacher1&mid=14&mlc=2")).count(u'\n'), 2);
    EXPECT_EQ(Page(QStringLiteral("getbsjg.php?uid=teacher1&mid=11&mlc=0")), QString());
}

TEST_F(SchoolGames, OnlyATeacherOfTheSchoolChangesAMatchWithinTheTimeRules)
{
    ASSERT_TRUE(FServer->Started()) << FServer->StartFault().toStdString();
    // The steps run in order on one server and build on each other: match 17 can be deleted once
    // and is gone the second time, and match 14 may be hidden after its end but then not shown
    // again. Moving a step can change the replies after it and the final state checked below.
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
    // Only the deleted match 17 has left the list. Matches 14 and 15 stay in it although both are
    // hidden by now, since the teacher's list carries hidden matches with their field set to 0.
    EXPECT_EQ(Ids(101), QList<int>({1, 2, 3, 11, 12, 13, 14, 15, 18}));
    EXPECT_EQ(Page(QStringLiteral("getbsxinxi.php?sid=644&rr=1")), QStringLiteral("null"));

    const TScriptedHttpReply state = HttpGet(LoopbackHost(), FServer->Port("web"), "/_dev/state");
    const QJsonArray games = QJsonDocument::fromJson(state.Body)
                                 .object()
                                 .value(QStringLiteral("schoolmatch"))
                                 .toObject()
                                 .value(QStringLiteral("schoolGames"))
                                 .toArray();
    // One text for each match: its id, its kj and an "x" when it is deleted, so "16:1x" is match
    // 16, last set to 1 and then deleted.
    QStringList shown;
    for (const QJsonValue& g : games) {
        const QJsonObject o = g.toObject();
        shown << QStringLiteral("%1:%2%3")
                     .arg(o.value("id").toInt())
                     .arg(o.value("kj").toInt())
                     .arg(o.value("deleted").toBool() ? "x" : "");
    }
    // Deleting only marks a match, so 16 and 17 are still in the state with the kj they had.
    // Matches 12 and 13 still have 1, which shows that the refused steps changed nothing.
    EXPECT_EQ(shown, QStringList({"1:1", "2:1", "3:1", "11:1", "12:1", "13:1", "14:0", "15:0",
                                  "16:1x", "17:1x", "18:1"}));
    // The page gives the teacher a bare "notok" or "fail"; the reason is found in the server's log
    // only.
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
    // Gives the text of the fault, or "(read)" when the data was accepted. That marker contains
    // none of the words looked for below, so data wrongly accepted fails the check.
    const auto fault = [&](const char* Json) {
        try {
            schoolmatch::ParseSchoolMatches(Json, "schoolmatches.json", accounts);
        } catch (const EDataError& e) {
            return e.Text();
        }
        return QStringLiteral("(read)");
    };
    // The match is left open after its required fields; with() adds the fields under test and
    // closes the match, the array and the document. What precedes the added fields is the same in
    // each case, so the fault must come from them.
    const QString head =
        QStringLiteral(R"({"matches": [{"id": 1, "name": "m", "school": 1, "kind": 1, )");
    const auto with = [&](const char* Rest) {
        return fault((head + QString::fromUtf8(Rest) + QStringLiteral("}]}")).toUtf8().constData());
    };
    EXPECT_TRUE(with(R"("registrations": ["zz"])").contains("zz"));
    EXPECT_TRUE(with(R"("registrations": ["a", "a"])").contains("twice"));
    // No "rounds" is given, and round 2 is already too high, while round 1 in the next case gets
    // as far as the check of its outcome.
    EXPECT_TRUE(with(R"("results": [{"round": 2, "black": "a", "white": "b", "result": 9}])")
                    .contains("round"));
    EXPECT_TRUE(with(R"("results": [{"round": 1, "black": "a", "white": "b", "result": 5}])")
                    .contains("outcome"));
    // One "-" is a bye, as in the accepted data below; two would be a game without players.
    EXPECT_TRUE(with(R"("results": [{"round": 1, "black": "-", "white": "-", "result": 1}])")
                    .contains("at least one player"));
    EXPECT_TRUE(with(R"("highScore": 10, "lowScore": 20)").contains("highScore"));
    EXPECT_TRUE(with(R"("rounds": 2, "roundTimes": [{"round": 3, "start": "at=0"}])")
                    .contains("round"));
    EXPECT_TRUE(with(R"("rounds": 2, "roundTimes": [{"round": 1, "start": "at=0"},
                    {"round": 1, "start": "at=9"}])")
                    .contains("two starts"));
    // A start is given as "at=" and seconds relative to the server's start, not as a free text.
    EXPECT_TRUE(with(R"("rounds": 2, "roundTimes": [{"round": 1, "start": "soon"}])")
                    .contains("at=S"));

    const auto ok = schoolmatch::ParseSchoolMatches(
        (head + QStringLiteral(R"("start": "at=-600", "rounds": 2, "active": false,
            "registrations": ["a", {"account": "b", "school": 120}],
            "results": [{"round": 2, "black": "a", "white": "-", "blackPoints": 2, "result": 1}]}]})"))
            .toUtf8(),
        "schoolmatches.json", accounts);
    ASSERT_EQ(ok.size(), 1);
    // Seconds in the file, milliseconds in memory: "at=-600" is ten minutes before the server's
    // start and becomes -600 * 1000.
    EXPECT_EQ(ok[0].StartMs, -600000);
    EXPECT_FALSE(ok[0].Active);
    EXPECT_EQ(ok[0].EntrantsKind, 2);
    ASSERT_EQ(ok[0].Registrations.size(), 2);
    // A registration given as a bare account name takes the school of the account, here 7; the
    // object form below names its own, 120.
    EXPECT_EQ(ok[0].Registrations[0].School, 7);
    EXPECT_EQ(ok[0].Registrations[1].School, 120);
    EXPECT_EQ(ok[0].Results[0].White, QStringLiteral("-"));
}


// ----- the set-up editor's pages

// A valid "gc.txt" of school 101 with field Field (from 1) replaced by Value.
QByteArray SetupLine(int Field = 0, const char* Value = "")
{
    // Sixteen fields in the file's order. The name and the description are percent-encoded UTF-8,
    // so the whole line is ASCII and toLatin1() loses nothing; the "%0A" at the end of the
    // description is a line break that must not end the line.
    QStringList f = {"101", "%E6%98%A5%E8%B5%9B", "2026-05-01 21:00:00", "1800", "5400", "0",
                     "0",   "3",                  "20",                  "64",   "%E8%AF%B4%0A",
                     "0",   "3200",               "6399",                "2000", "1000"};
    // Field counts from 1 and the list from 0; Field 0 leaves the line valid.
    if (Field > 0)
        f[Field - 1] = QString::fromUtf8(Value);
    // The join puts fifteen "`" between the fields and the last one is added here, since each
    // field has to be followed by its own.
    return (f.join(u'`') + QStringLiteral("`\r\n")).toLatin1();
}

TEST(SchoolGamesUploads, TheSetUpIsReadStrictly)
{
    schoolmatch::TMatchSetupUpload s;
    QString fault;
    ASSERT_TRUE(schoolmatch::ReadMatchSetupUpload(SetupLine(), false, s, fault)) << fault.toStdString();
    EXPECT_EQ(s.School, 101);
    EXPECT_EQ(s.Name, QStringLiteral("春赛"));
    EXPECT_EQ(s.Rules, QStringLiteral("说\n"));
    EXPECT_EQ(s.Start, QStringLiteral("2026-05-01 21:00:00"));
    EXPECT_EQ(QList<int>({s.Forfeit, s.FreeTime, s.Target, s.EntrantsKind, s.Rounds, s.Fee,
                          s.Limit, s.Type, s.LowScore, s.HighScore, s.WinReward, s.LoseReward}),
              QList<int>({1800, 5400, 0, 0, 3, 20, 64, 0, 3200, 6399, 2000, 1000}));

    // One field is wrong at a time in an otherwise valid line. "%E6%98" is a character cut short,
    // "a b" has a space that is not encoded, and the start is once without its time and once on a
    // day the calendar lacks. Field 6 asks for captures in a match that is not of that type. The
    // scores 3300 and 6300 are refused although lowest and highest are still in order, so more
    // than their order is checked. "1e3" is not plain digits, and 99999999999 does not fit an int.
    const struct {
        int Field;
        const char* Value;
    } bad[] = {{1, "x"},         {2, "%E6%98"},  {2, "a b"},        {2, "%zz"},
               {3, "2026-05-01"}, {3, "2026-02-30 19:00:00"},       {4, "700"},
               {5, "1"},          {6, "3"},       {7, "1"},          {8, "0"},
               {8, "14"},         {9, "6"},       {10, "201"},       {10, "0"},
               {10, ""},          {10, "-1"},     {12, "3"},         {13, "3300"},
               {14, "6400"},      {14, "6300"},   {15, "1e3"},       {16, "99999999999"}};
    for (const auto& b : bad)
        EXPECT_FALSE(schoolmatch::ReadMatchSetupUpload(SetupLine(b.Field, b.Value), false, s, fault))
            << b.Field << " " << b.Value;
    // The capture match wants 3 or 5 stones.
    QByteArray capture = SetupLine(12, "2");
    EXPECT_FALSE(schoolmatch::ReadMatchSetupUpload(capture, false, s, fault));
    // Field 7 is 0 as well, so the free time of 5400 is part of the pattern to make sure that only
    // the captures in field 6 change.
    capture.replace("`5400`0`", "`5400`5`");
    EXPECT_TRUE(schoolmatch::ReadMatchSetupUpload(capture, false, s, fault)) << fault.toStdString();
    EXPECT_EQ(s.Target, 5);
    // The line and its end.
    for (const QByteArray& whole : {SetupLine().chopped(2), SetupLine() + "\r\n",
                                    SetupLine().replace("`\r\n", "``\r\n"), QByteArray()})
        EXPECT_FALSE(schoolmatch::ReadMatchSetupUpload(whole, false, s, fault)) << whole.constData();
    // The privileged school's limit is its own.
    EXPECT_TRUE(schoolmatch::ReadMatchSetupUpload(SetupLine(10, "500"), true, s, fault));
    EXPECT_EQ(s.Limit, 500);
}

TEST(SchoolGamesUploads, TheRoundStartsAreEveryRoundInOrderAnHourApart)
{
    // The first case lists the rounds backwards and is still accepted, since the order is judged
    // by round number. Exactly an hour between rounds is enough; 19:00 to 19:30 passes only for
    // the privileged school, and even there round 3 at 20:00 may not precede round 2 at 20:30. The
    // rest have a round missing, a round twice, round 4 of a match of two, a start without seconds
    // and a line without its end.
    const struct {
        const char* Line;
        int Rounds;
        bool Privileged;
        bool Ok;
    } cases[] = {
        {"3`2026-05-01 21:00:00`2`2026-05-01 20:00:00`1`2026-05-01 19:00:00`\r\n", 3, false, true},
        {"1`2026-05-01 19:00:00`2`2026-05-01 20:00:00`3`2026-05-01 21:00:00`\r\n", 3, false, true},
        {"1`2026-05-01 19:00:00`2`2026-05-01 19:30:00`3`2026-05-01 21:00:00`\r\n", 3, false, false},
        {"1`2026-05-01 19:00:00`2`2026-05-01 19:30:00`3`2026-05-01 21:00:00`\r\n", 3, true, true},
        {"1`2026-05-01 19:00:00`2`2026-05-01 20:30:00`3`2026-05-01 20:00:00`\r\n", 3, true, false},
        {"1`2026-05-01 19:00:00`3`2026-05-01 21:00:00`\r\n", 3, false, false},
        {"1`2026-05-01 19:00:00`1`2026-05-01 21:00:00`\r\n", 2, false, false},
        {"1`2026-05-01 19:00:00`4`2026-05-01 21:00:00`\r\n", 2, false, false},
        {"1`2026-05-01 19:00:00`2`2026-05-01 21:00`\r\n", 2, false, false},
        {"1`2026-05-01 19:00:00`2`2026-05-01 21:00:00`", 2, false, false},
    };
    for (const auto& c : cases) {
        QList<schoolmatch::TRoundStart> times;
        QString fault;
        EXPECT_EQ(schoolmatch::ReadRoundTimesUpload(c.Line, c.Rounds, c.Privileged, times, fault),
                  c.Ok)
            << c.Line;
        if (c.Ok) {
            // Fatal, so that times[0] is not read from a list that came back short.
            ASSERT_EQ(times.size(), c.Rounds);
            // Holds for the case written backwards too, so the starts come back sorted by round
            // and not in the order of the file.
            EXPECT_EQ(times[0].Round, 1);
            EXPECT_EQ(times[0].Start, QStringLiteral("2026-05-01 19:00:00"));
        }
    }
}

// Adds the editor's posts to the server, accounts and page helpers of SchoolGames; gtest runs only
// the tests named for this class with it and does not repeat those of the base.
class SchoolGameSetUps : public SchoolGames {
protected:
    QString Post(const char* Page, const char* Uid, const char* Mid, const QByteArray& Content)
    {
        const QString url = QStringLiteral("http://%1:%2/dudizuzaduz/newbisai/%3")
                                .arg(LoopbackHost())
                                .arg(FServer->Port("web"))
                                .arg(QLatin1String(Page));
        // The part is called "content" for both pages, and its file name follows the page:
        // "sj.txt" for the round starts, "gc.txt" for the set-up.
        const THttpReply r = HttpPostMultipart(
            url, {{"uid", QString::fromUtf8(Uid)}, {"mid", QString::fromUtf8(Mid)}},
            {{"content", Page == QByteArray("setbssj.php") ? "sj.txt" : "gc.txt", Content,
              "application/octet-stream"}});
        // A refused post is an answered request too, so Ok must hold even where the caller expects
        // "fail".
        EXPECT_TRUE(r.Ok) << r.Error.toStdString();
        return AnsiToString(r.Body);
    }
    // Reads the match from the server's state, which shows fields such as the limit and the round
    // starts by name. An unknown id gives an empty object, whose values read as 0 or as empty
    // text.
    QJsonObject Stored(int Id)
    {
        const TScriptedHttpReply state = HttpGet(LoopbackHost(), FServer->Port("web"), "/_dev/state");
        for (const QJsonValue& g : QJsonDocument::fromJson(state.Body)
                                       .object()
                                       .value(QStringLiteral("schoolmatch"))
                                       .toObject()
                                       .value(QStringLiteral("schoolGames"))
                                       .toArray())
            if (g.toObject().value("id").toInt() == Id)
                return g.toObject();
        return {};
    }
};

// One server throughout, and the order matters: the refused posts come first, then match 19 is
// made, given its starts and changed.
TEST_F(SchoolGameSetUps, ATeacherCreatesAndChangesAMatchOfHisSchoolOnly)
{
    ASSERT_TRUE(FServer->Started()) << FServer->StartFault().toStdString();
    const QByteArray times =
        "1`2026-05-01 19:00:00`2`2026-05-01 20:00:00`3`2026-05-01 21:00:00`\r\n";
    EXPECT_EQ(Post("creatematch.php", "stu3300", "-1", SetupLine()), QStringLiteral("fail"));
    // The privilege lifts the time rules only; a teacher of school 644 still cannot set up a match
    // for school 101.
    EXPECT_EQ(Post("creatematch.php", "teacher644", "-1", SetupLine()), QStringLiteral("fail"));
    EXPECT_EQ(Post("creatematch.php", "teacher1", "-1", SetupLine(10, "201")),
              QStringLiteral("fail"));
    EXPECT_EQ(Post("creatematch.php", "teacher1", "16", SetupLine()), QStringLiteral("fail"))
        << "another school's match";
    // The seed's ids end at 18, so the new match is 19, which also shows that the refused posts
    // before it made no match.
    EXPECT_EQ(Post("creatematch.php", "teacher1", "-1", SetupLine()), QStringLiteral("ok 19"));
    EXPECT_EQ(Ids(101).last(), 19);
    const QStringList made = List(101).last();
    EXPECT_EQ(made.mid(1, 3), QStringList({"春赛", "2026-05-01 21:00:00", "1800"}));
    EXPECT_EQ(made[10], QStringLiteral("3"));
    EXPECT_EQ(made[9], QStringLiteral("0"));
    EXPECT_EQ(made[15], QStringLiteral("6399"));
    // A match without round starts still answers "ok 19 " with the space and nothing after it;
    // "fail" is kept for a match that does not exist.
    EXPECT_EQ(Page(QStringLiteral("getbssj.php?uid=teacher1&mid=19")), QStringLiteral("ok 19 "));

    EXPECT_EQ(Post("setbssj.php", "stu3300", "19", times), QStringLiteral("fail"));
    // The first 22 characters are exactly round 1 with its start and both "`" (1 + 1 + 19 + 1), so
    // the line is well formed but leaves out two of the three rounds.
    EXPECT_EQ(Post("setbssj.php", "teacher1", "19", times.mid(0, 22) + "\r\n"),
              QStringLiteral("fail"));
    EXPECT_EQ(Post("setbssj.php", "teacher1", "19", times), QStringLiteral("ok"));
    EXPECT_EQ(Page(QStringLiteral("getbssj.php?uid=teacher1&mid=19")),
              QStringLiteral("ok 19 1`2026-05-01 19:00:00`2`2026-05-01 20:00:00`3`2026-05-01 "
                             "21:00:00`"));

    // The same editor posts again: the match changes, rounds above the new number go.
    EXPECT_EQ(Post("creatematch.php", "teacher1", "19", SetupLine(8, "2")), QStringLiteral("ok 19"));
    const QJsonObject stored = Stored(19);
    EXPECT_EQ(stored.value("rounds").toInt(), 2);
    EXPECT_EQ(stored.value("name").toString(), QStringLiteral("春赛"));
    EXPECT_EQ(stored.value("limit").toInt(), 64);
    // Three starts were stored and the match now has two rounds, so the third start has been
    // dropped and the first two kept.
    EXPECT_EQ(stored.value("roundTimes").toArray().size(), 2);
    // The ten seeded matches of the school and the new one: posting with id 19 changed that match
    // and made no other.
    EXPECT_EQ(Ids(101).size(), 11);

    // Only posts are taken.
    EXPECT_EQ(Page(QStringLiteral("creatematch.php?uid=teacher1&mid=-1")), QStringLiteral("fail"));
    EXPECT_EQ(Page(QStringLiteral("getbssj.php?uid=teacher1&mid=99")), QStringLiteral("fail"));
}

TEST_F(SchoolGameSetUps, TheSeededMatchOfThreeRoundsHasItsStarts)
{
    ASSERT_TRUE(FServer->Started()) << FServer->StartFault().toStdString();
    const QString reply = Page(QStringLiteral("getbssj.php?uid=teacher1&mid=11"));
    ASSERT_TRUE(reply.startsWith(QStringLiteral("ok 11 "))) << reply.toStdString();
    // The six characters of "ok 11 " are cut off. Three pairs with a "`" after each value split
    // into six fields and an empty seventh, hence the size checked below.
    const QStringList f = reply.mid(6).split(u'`');
    ASSERT_EQ(f.size(), 7);
    EXPECT_EQ(QStringList({f[0], f[2], f[4]}), QStringList({"1", "2", "3"}));
    const QDateTime first = QDateTime::fromString(f[1], QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_NEAR(QDateTime::currentDateTime().secsTo(first), 3600, 5);
    // From the start of round 1 to that of round 3 are two gaps of an hour, 2 * 3600 seconds.
    EXPECT_EQ(first.secsTo(QDateTime::fromString(f[5], QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
              7200);
    EXPECT_EQ(Stored(11).value("roundTimes").toArray().size(), 3);
}

} // namespace
