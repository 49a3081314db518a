// The level challenge's problems: the seed builds into records the client's loader reads back
// as the same tree, a problem that does not build stops the server with its line, the fixed
// rule from level and problem number to problem, and the page over loopback.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QStringDecoder>

#include "devserver/challenge/challengePages.h"
#include "devserver/challenge/challengeProblems.h"
#include "devserver/dataFolder.h"
#include "devserver/tests/scriptedPeer.h"
#include "go/record/aliasQipu.h"
#include "platform/net/httpClient.h"

using namespace devserver::challenge;
using devserver::EDataError;

namespace {

// Reads the seed's challenge.json through the real parser, so a seed that does not parse raises
// EDataError in each test that calls this. The open is checked with EXPECT because ASSERT needs a
// function returning void; if the open fails, the parser is still called, with empty bytes.
QList<TChallengeProblem> SeedProblems()
{
    QFile file(devserver::test::SeedDir() + QStringLiteral("/challenge.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return ParseChallengeProblems(file.readAll(), QStringLiteral("challenge.json"));
}

// "line: fault" of the problems file Text, empty when it reads.
QString ProblemsFault(const char* Text)
{
    try {
        ParseChallengeProblems(QByteArray(Text), QStringLiteral("challenge.json"));
    } catch (const EDataError& e) {
        // The fault text goes in last, so a "%1" inside it stays as it is and is not taken for a
        // place to fill.
        return QStringLiteral("%1: %2").arg(e.Line).arg(e.Fault);
    }
    return {};
}

// A problems file of one 13-line problem built from Problem and one plain 19-line problem.
QByteArray WithProblem(const char* Problem)
{
    return QByteArray(R"({"problems": [)") + Problem +
           R"(, {"name": "big", "size": 19, "black": ["AA"], "right": [["BB"]]}]})";
}

} // namespace

// Takes the first seeded problem through the client's record class and walks its tree node by
// node, so the writer and the loader are checked against each other. The expected points, comments
// and extents are those of the seed's first problem: changing or moving that entry in
// challenge.json means changing them here too.
TEST(ChallengeProblems, TheSeedBuildsRecordsTheLoaderReadsBack)
{
    const QList<TChallengeProblem> problems = SeedProblems();
    ASSERT_GE(problems.size(), 12);
    int small = 0, large = 0;
    for (const TChallengeProblem& p : problems)
        ++(p.Size == 13 ? small : large);
    EXPECT_GE(small, 6);
    EXPECT_GE(large, 6);

    // The first: upper left corner; its first right line is two of the player's moves.
    const TChallengeProblem& p = problems[0];
    // The record type is set before the text is loaded, and the extents are then read from the
    // loaded record. They count from 1, so 1 to 5 across and 1 to 4 down is a shape in the upper
    // left corner.
    go::TAliasQipu q;
    q.QipuType = go::teSihuo;
    q.LoadFromString_EX(p.Moves);
    EXPECT_EQ(q.mostLeft(), 1);
    EXPECT_EQ(q.mostTop(), 1);
    EXPECT_EQ(q.mostRight(), 5);
    EXPECT_EQ(q.mostBottom(), 4);
    // The checks that follow need the step holding the problem's own comment, the one whose
    // children are the first moves of the lines. The tree walk starts from it.
    q.GotoStep(-4);
    EXPECT_EQ(q.GetCurrentComment(), QStringLiteral("黑先活"));
    go::TStepNode* head = q.GetCurrentStep();
    ASSERT_TRUE(head);
    // The tree names a point by column letter and row number, while the file uses two letters: the
    // file's "BB" is "B2" here and its "CA" is "C1".
    go::TStepNode* bb = head->CheckNode(QStringLiteral("B2"));
    ASSERT_TRUE(bb);
    EXPECT_EQ(bb->Comment, QStringLiteral("好棋,做出眼位"));
    // Only the last move of a line carries a verdict. B2 opens a right line but has moves after
    // it, so it stays tneNone, and tneSolve appears at C1 two moves later.
    EXPECT_EQ(bb->GetEndtype(), go::tneNone);
    go::TStepNode* reply = bb->CheckNode(QStringLiteral("C2"));
    ASSERT_TRUE(reply);
    go::TStepNode* end = reply->CheckNode(QStringLiteral("C1"));
    ASSERT_TRUE(end);
    EXPECT_EQ(end->GetEndtype(), go::tneSolve);
    // The two lines opened by B2 share it; the wrong lines end wrong.
    ASSERT_TRUE(bb->CheckNode(QStringLiteral("B1")));
    EXPECT_EQ(bb->CheckNode(QStringLiteral("B1"))->CheckNode(QStringLiteral("C2"))->GetEndtype(),
              go::tneSolve);
    go::TStepNode* c2 = head->CheckNode(QStringLiteral("C2"));
    ASSERT_TRUE(c2);
    // The same two points as in the right line, played in the other order: C2 first and then B2 is
    // a wrong line, so its end is marked tneError. Nodes therefore depend on the path to them, not
    // on the point alone.
    EXPECT_EQ(c2->CheckNode(QStringLiteral("B2"))->GetEndtype(), go::tneError);

    // One 19-line problem reaches the right edge.
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const TChallengeProblem& x) {
        // A column of 16 or more cannot lie on a 13-line board, so this also shows that the larger
        // coordinates come through the record's letters.
        go::TAliasQipu r;
        r.LoadFromString_EX(x.Moves);
        return x.Size == 19 && r.mostRight() >= 16;
    }));
}

// Feeds the parser one broken problem at a time and checks the fault it raises, then shows that
// one size alone is refused and that a sound file reads. Each row should hold a single mistake, or
// the fault reported may be another one than the row means to test.
TEST(ChallengeProblems, AProblemThatDoesNotBuildStopsTheServerAtItsLine)
{
    // A Fault with a colon gives the line as well as the text, as in "1: no point"; one without a
    // colon checks the text only. The text is matched as a part of the message, so the wording
    // around it may change.
    const struct {
        const char* Problem;
        const char* Fault; // the line, then a part of the fault
    } rows[] = {
        {R"({"name": "a", "size": 13, "black": ["AZ"], "right": [["BB"]]})", "1: no point"},
        {R"({"name": "a", "size": 13, "black": ["AA", "AA"], "right": [["BB"]]})",
         "1: holds two stones"},
        {R"({"name": "a", "size": 13, "black": ["AA"]})", "1: needs a right line"},
        {R"({"name": "a", "size": 13, "black": ["AA"], "right": [["AA"]]})", "does not stand"},
        {R"({"name": "a", "size": 13, "black": ["AA"], "right": [["PP"]]})", "no point"},
        {R"({"name": "a", "size": 13, "black": ["AA"], "right": [["BB"]], "wrong": [["BB", "CC"]]})",
         "goes on past the end"},
        {R"({"name": "a", "size": 13, "black": ["AA"], "right": [["BB", "CC"]], "wrong": [["BB"]]})",
         "ends where another goes on"},
        {R"({"name": "a", "size": 13, "black": ["AA"], "right": [["BB x<y"]]})", "comment holds"},
        {R"({"name": "a", "size": 13, "black": ["AA"], "right": [["BB"]], "colour": 1})",
         "unknown field"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Problem);
        const QString fault = ProblemsFault(WithProblem(row.Problem).constData());
        const QString want = QString::fromUtf8(row.Fault);
        // For "1: holds two stones" section 1 is " holds two stones", trimmed before the search. A
        // row without a colon is searched for whole.
        EXPECT_TRUE(fault.contains(want.contains(u':') ? want.section(u':', 1).trimmed() : want))
            << fault.toStdString();
        if (want.contains(u':')) {
            EXPECT_TRUE(fault.startsWith(want.section(u':', 0, 0) + u':')) << fault.toStdString();
        }
    }
    // Both board sizes are needed; a clean file reads.
    EXPECT_TRUE(ProblemsFault(R"({"problems": [{"name": "a", "size": 13, "black": ["AA"],
        "right": [["BB"]]}]})")
                    .contains(QStringLiteral("13 lines and of 19")));
    EXPECT_EQ(ProblemsFault(WithProblem(R"({"name": "a", "size": 13, "black": ["AA"],
        "right": [["BB"]]})")),
              QString());
}

// Checks the order of the ladder and the geometry of ways 1 to 4 on the first seeded problem, both
// in the problem's own lists and in the record built anew from them.
TEST(ChallengeProblems, TheLadderTurnsEveryProblemTheEightWaysOfTheBoard)
{
    const QList<TChallengeProblem> seeded = SeedProblems();
    const QList<TChallengeProblem> ladder = ChallengeLadder(seeded, QStringLiteral("c.json"));
    ASSERT_EQ(ladder.size(), seeded.size() * ChallengeWays);
    EXPECT_EQ(ladder[0].Moves, seeded[0].Moves) << "way 0 is the problem as seeded";
    // The first problem (13 lines, upper left) mirrored, turned and transposed: its stones and
    // answers go with the board, and the record holds them.
    const struct {
        // On 13 lines a mirrored coordinate n becomes 14 - n. The answer BB, column 2, goes to
        // column 12, which is M as the letters skip I. The stones' columns 1 to 5 become 9 to 13,
        // so Left is 9, and their rows 1 to 4 become 10 to 13, so Top is 10. Way 4 swaps column
        // and row, which leaves BB where it is.
        int Way;
        const char* Answer; // the first right move
        int Left, Top;      // the stones' extent's corner
    } rows[] = {{1, "MB", 9, 1}, {2, "BM", 1, 10}, {3, "MM", 9, 10}, {4, "BB", 1, 1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Way);
        // The ladder holds one block of seeded.size() problems for each way, so the first problem
        // of a block sits at the way times that size.
        const TChallengeProblem& p = ladder[r.Way * seeded.size()];
        EXPECT_EQ(p.Name, seeded[0].Name + u'/' + QString::number(r.Way));
        // A move may carry a comment after its point, so only the two letters are compared.
        EXPECT_EQ(p.Right[0].Moves[0].left(2), QString::fromLatin1(r.Answer));
        // Turning moves every line alike, so lines that shared their opening moves still share
        // them and the tree keeps its number of nodes.
        EXPECT_EQ(p.Nodes, seeded[0].Nodes);
        go::TAliasQipu q;
        q.QipuType = go::teSihuo;
        q.LoadFromString_EX(p.Moves);
        EXPECT_EQ(q.mostLeft(), r.Left);
        EXPECT_EQ(q.mostTop(), r.Top);
    }
    // The first black stone is column A, row 3; with the two swapped it is column C, row 1,
    // written "CA".
    EXPECT_EQ(ladder[4 * seeded.size()].Black[0], QStringLiteral("CA")) << "A3 transposed";
}

// Checks the rule from level to problem over all 25 big levels of 20 small ones. Records are
// compared and not indexes, so a seeded problem that looks the same after a turn could fail here
// as well, although its ladder entries differ.
TEST(ChallengeProblems, EachSmallLevelHasSixProblemsOfItsOwn)
{
    const QList<TChallengeProblem> ladder =
        ChallengeLadder(SeedProblems(), QStringLiteral("c.json"));
    // The problems of a level, by the record each one sends.
    const auto level = [&](int Daguan, int Xiaoguan) {
        QStringList moves;
        for (int tishu = 1; tishu <= 6; ++tishu) {
            const int k = ChallengeProblemIndex(ladder, Daguan, Xiaoguan, tishu);
            EXPECT_GE(k, 0);
            // The lambda returns a list, so ASSERT cannot be used in it; leaving early keeps an
            // index of -1 from reaching the ladder.
            if (k < 0)
                return moves;
            EXPECT_EQ(ladder[k].Size, Daguan <= 12 ? 13 : 19) << Daguan;
            moves << ladder[k].Moves;
        }
        return moves;
    };
    // Level 1-1 takes the seeded problems of 13 lines as they stand, in file order.
    const QStringList first = level(1, 1);
    // The index for level 1-1 is tishu - 1 among the 13-line problems, and it is compared with the
    // same place in the whole ladder. This holds only while the first six problems of the seed
    // file are all of 13 lines.
    for (int tishu = 1; tishu <= 6; ++tishu)
        EXPECT_EQ(first[tishu - 1], ladder[tishu - 1].Moves);
    // Small levels 8 and 9 share no problem, nor do any eight small levels in a row of one
    // board size.
    EXPECT_FALSE(level(1, 9).contains(level(1, 8)[1]));
    // Holds the up to seven small levels before the present one. With six seeded problems of a
    // size the ladder has 6 * 8 = 48 of them, which is eight levels of six; the ninth level starts
    // at index 48, back at the first problem, so a longer window would fail.
    QList<QStringList> window;
    for (int daguan = 1; daguan <= 25; ++daguan) {
        for (int xiaoguan = 1; xiaoguan <= 20; ++xiaoguan) {
            if (daguan == 13 && xiaoguan == 1)
                window.clear(); // the 19-line problems begin
            const QStringList problems = level(daguan, xiaoguan);
            // A set drops duplicates, so a size of 6 means that the six problems within the level
            // differ from each other too.
            EXPECT_EQ(QSet<QString>(problems.begin(), problems.end()).size(), 6)
                << daguan << "-" << xiaoguan;
            for (const QStringList& before : window) {
                for (const QString& m : problems)
                    ASSERT_FALSE(before.contains(m)) << daguan << "-" << xiaoguan;
            }
            window << problems;
            // Dropping the oldest at eight leaves seven, so the next level is compared with
            // exactly the seven before it, eight in a row with itself.
            if (window.size() == 8)
                window.removeFirst();
        }
    }
}

// Asks a running server for problem 1-1-1 and compares the whole reply with the text built from
// the seed, then tries queries out of range or incomplete, and last reads the state page.
TEST(ChallengeProblems, ThePageAnswersTheProblemInTheReplyForm)
{
    devserver::test::TServerFixture server;
    ASSERT_TRUE(server.Started()) << server.StartFault().toStdString();
    const auto get = [&](const QString& Query) {
        return ::HttpGet(QStringLiteral("http://127.0.0.1:%1/dudizuzaduz/mobile/"
                                        "getchuangguanqipu.php%2")
                             .arg(server.Port(QStringLiteral("web")))
                             .arg(Query),
                         2000, 2000);
    };
    const THttpReply r = get(QStringLiteral("?daguan=1&xiaoguan=1&tishu=1&rr=123"));
    ASSERT_EQ(r.Status, 200);
    // The page's body is GBK, and the comments inside the move text are Chinese, so it must be
    // decoded before it is compared with a QString.
    QStringDecoder gbk("GBK");
    const QString text = gbk(r.Body);
    const TChallengeProblem first = SeedProblems()[0];
    EXPECT_EQ(text, QStringLiteral("<Problem size=\"13\"><Steps><![CDATA[") + first.Moves +
                        QStringLiteral("]]></Steps></Problem>"));
    // One step outside each range (big level 0, small level 21, problem 7), and a query without
    // its problem number.
    for (const char* bad : {"?daguan=0&xiaoguan=1&tishu=1", "?daguan=1&xiaoguan=21&tishu=1",
                            "?daguan=1&xiaoguan=1&tishu=7", "?daguan=1&xiaoguan=1"}) {
        EXPECT_EQ(get(QString::fromLatin1(bad)).Status, 400) << bad;
    }
    // The state page lists what was asked for.
    const THttpReply state = ::HttpGet(
        QStringLiteral("http://127.0.0.1:%1/_dev/state").arg(server.Port(QStringLiteral("web"))),
        2000, 2000);
    const QJsonObject challenge =
        QJsonDocument::fromJson(state.Body).object().value(QStringLiteral("challenge")).toObject();
    // The good request was sent before the refused ones, so it is the first entry whether or not
    // refused requests are listed.
    EXPECT_EQ(challenge.value(QStringLiteral("asked")).toArray().first().toString(),
              QStringLiteral("1-1-1"));
}

// Runs one pass against one state in each row and checks both the reply and the whole progress
// afterwards, so "fail" and "ok 0" are also shown to leave every number alone.
TEST(ChallengeProgress, APassMovesTheProgressOnlyTheFirstTime)
{
    // Before lists userid, cur, curSmall, first, firstCount, last, lastCount. With last 3 and
    // lastCount 7 the next level is 3-8: passing it pays 30 and gives 3-9 with a count of 8, while
    // 3-7 was passed before and 3-9 is not open. Passing 3-20 moves on to 4-1 with a count of 0;
    // after 25-20 there is no next level, so the current one stays.
    const struct {
        const char* What;
        TChallengeProgress Before;
        int Daguan, Xiaoguan;
        const char* Reply;
        const char* After;
    } rows[] = {
        {"next small level", {"a", 3, 8, 1, 20, 3, 7}, 3, 8, "ok 30", "3`9`1`20`3`8"},
        {"passed before", {"a", 3, 8, 1, 20, 3, 7}, 3, 7, "ok 0", "3`8`1`20`3`7"},
        {"earlier big level", {"a", 3, 8, 1, 20, 3, 7}, 2, 20, "ok 0", "3`8`1`20`3`7"},
        {"not open yet", {"a", 3, 8, 1, 20, 3, 7}, 3, 9, "fail", "3`8`1`20`3`7"},
        {"beyond the open", {"a", 3, 8, 1, 20, 3, 7}, 4, 1, "fail", "3`8`1`20`3`7"},
        {"twentieth opens the next", {"a", 3, 20, 1, 20, 3, 19}, 3, 20, "ok 30", "4`1`1`20`4`0"},
        {"a completed level opens the next",
         {"a", 24, 20, 1, 20, 24, 20},
         25,
         1,
         "ok 30",
         "25`2`1`20`25`1"},
        {"the top stays", {"a", 25, 20, 1, 20, 25, 19}, 25, 20, "ok 30", "25`20`1`20`25`20"},
        {"the top passed", {"a", 25, 20, 1, 20, 25, 20}, 25, 20, "ok 0", "25`20`1`20`25`20"},
    };
    for (const auto& r : rows) {
        // Works on a copy, as RecordChallengePass changes the progress it is given and the rows
        // are const.
        TChallengeProgress p = r.Before;
        EXPECT_EQ(RecordChallengePass(p, r.Daguan, r.Xiaoguan), QString::fromLatin1(r.Reply))
            << r.What;
        EXPECT_EQ(ChallengeProgressText(p), QString::fromLatin1(r.After)) << r.What;
    }
}

// Pins the seed's players, in file order, to their progress texts, then tries single entries for a
// missing field, a level out of range, a first above last and a userid given twice. Other tests
// start from these values, so a change to the seed's progress list shows here first.
TEST(ChallengeProgress, TheSeedHoldsItsPlayersAndABadEntryStopsTheServer)
{
    QFile file(devserver::test::SeedDir() + QStringLiteral("/challenge.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<TChallengeProgress> seed =
        ParseChallengeProgress(file.readAll(), QStringLiteral("challenge.json"));
    QStringList texts;
    for (const TChallengeProgress& p : seed)
        texts << p.Userid + u' ' + ChallengeProgressText(p);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("stu3300 3`8`1`20`3`7"),
                                  QStringLiteral("stu3350 1`1`1`0`1`0"),
                                  QStringLiteral("stu2500 24`20`1`20`24`20"),
                                  QStringLiteral("teacher1 1`1`1`0`1`0"),
                                  QStringLiteral("idle01 1`4`1`3`1`3")}));
    // Wraps Entry in a progress list and returns the fault's text, empty when it reads. Entry may
    // hold several objects parted by commas, which is how the duplicate is tested.
    const auto fault = [](const char* Entry) {
        try {
            ParseChallengeProgress(QByteArray(R"({"progress": [)") + Entry + "]}",
                                   QStringLiteral("challenge.json"));
        } catch (const EDataError& e) {
            return e.Fault;
        }
        return QString();
    };
    const char* good =
        R"({"userid": "a", "cur": 1, "curSmall": 1, "first": 1, "firstCount": 0, "last": 1, "lastCount": 0})";
    EXPECT_EQ(fault(good), QString());
    EXPECT_TRUE(fault(R"({"userid": "a", "cur": 1})").contains(QStringLiteral("missing")));
    EXPECT_FALSE(fault(R"({"userid": "a", "cur": 26, "curSmall": 1, "first": 1, "firstCount": 0,
        "last": 1, "lastCount": 0})")
                     .isEmpty());
    EXPECT_TRUE(fault(R"({"userid": "a", "cur": 1, "curSmall": 1, "first": 3, "firstCount": 0,
        "last": 2, "lastCount": 0})")
                    .contains(QStringLiteral("above")));
    // The joined bytes are a temporary that lives until the whole expression ends, so the pointer
    // stays good during the call.
    EXPECT_TRUE(
        fault((QByteArray(good) + ", " + good).constData()).contains(QStringLiteral("two")));
    EXPECT_THROW(
        ParseChallengeProblems(R"({"problems": [], "other": 1})", QStringLiteral("c.json")),
        EDataError);
}

// The requests build on one another, as the server keeps the progress between them: the first pass
// of 3-8 is paid, the second is not, and the final reading must show exactly one step. Keep the
// order when adding requests.
TEST(ChallengeProgress, ThePagesAnswerAndRecordOverLoopback)
{
    devserver::test::TServerFixture server;
    ASSERT_TRUE(server.Started()) << server.StartFault().toStdString();
    const int port = server.Port(QStringLiteral("web"));
    const auto get = [port](const QString& PathAndQuery) {
        const THttpReply r = ::HttpGet(
            QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(PathAndQuery), 2000, 2000);
        QStringDecoder gbk("GBK");
        return std::make_pair(r.Status, QString(gbk(r.Body)));
    };
    const QString progress = QStringLiteral("/dudizuzaduz/mobile/chuangguan.php?userid=%1&rr=5");
    const QString pass = QStringLiteral(
        "/dudizuzaduz/mobile/jiluchuangguanshu.php?userid=%1&daguan=%2&xiaoguan=%3&rr=9");
    EXPECT_EQ(get(progress.arg(QStringLiteral("stu3300"))).second, QStringLiteral("3`8`1`20`3`7"));
    EXPECT_EQ(get(progress.arg(QStringLiteral("nobody"))).second, QString());
    EXPECT_EQ(get(pass.arg(QStringLiteral("stu3300")).arg(3).arg(8)).second,
              QStringLiteral("ok 30"));
    EXPECT_EQ(get(pass.arg(QStringLiteral("stu3300")).arg(3).arg(8)).second,
              QStringLiteral("ok 0"));
    EXPECT_EQ(get(pass.arg(QStringLiteral("stu3300")).arg(5).arg(1)).second,
              QStringLiteral("fail"));
    // An unknown player is answered "fail", as is a level not yet open, while a level number
    // outside its range is refused with status 400 in the two checks after this.
    EXPECT_EQ(get(pass.arg(QStringLiteral("nobody")).arg(1).arg(1)).second, QStringLiteral("fail"));
    EXPECT_EQ(get(pass.arg(QStringLiteral("stu3300")).arg(0).arg(1)).first, 400);
    EXPECT_EQ(get(pass.arg(QStringLiteral("stu3300")).arg(3).arg(21)).first, 400);
    EXPECT_EQ(get(progress.arg(QStringLiteral("stu3300"))).second, QStringLiteral("3`9`1`20`3`8"));

    const auto [status, body] = get(QStringLiteral("/_dev/challenge/state"));
    ASSERT_EQ(status, 200);
    // get has decoded the body as GBK; the keys and values compared here are plain ASCII, which
    // reads the same in GBK and UTF-8.
    const QJsonObject state = QJsonDocument::fromJson(body.toUtf8()).object();
    EXPECT_EQ(state.value(QStringLiteral("progress")).toObject().value(QStringLiteral("stu3300")),
              QStringLiteral("3`9`1`20`3`8"));
    const QJsonArray pages = state.value(QStringLiteral("pages")).toArray();
    // Entries stand in the order of the requests: 0 is stu3300's progress, 1 is nobody's and 2 the
    // first pass. The rr parameter is not part of an entry.
    ASSERT_GE(pages.size(), 3);
    EXPECT_EQ(pages[0].toString(), QStringLiteral("chuangguan.php?userid=stu3300"));
    EXPECT_EQ(pages[2].toString(),
              QStringLiteral("jiluchuangguanshu.php?userid=stu3300&daguan=3&xiaoguan=8"));
}
