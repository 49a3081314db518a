// The level challenge's problems: the seed builds into records the client's loader reads back
// as the same tree, a problem that does not build stops the server with its line, the fixed
// rule from level and problem number to problem, and the page over loopback.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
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
    go::TAliasQipu q;
    q.QipuType = go::teSihuo;
    q.LoadFromString_EX(p.Moves);
    EXPECT_EQ(q.mostLeft(), 1);
    EXPECT_EQ(q.mostTop(), 1);
    EXPECT_EQ(q.mostRight(), 5);
    EXPECT_EQ(q.mostBottom(), 4);
    q.GotoStep(-4);
    EXPECT_EQ(q.GetCurrentComment(), QStringLiteral("黑先活"));
    go::TStepNode* head = q.GetCurrentStep();
    ASSERT_TRUE(head);
    go::TStepNode* bb = head->CheckNode(QStringLiteral("B2"));
    ASSERT_TRUE(bb);
    EXPECT_EQ(bb->Comment, QStringLiteral("好棋,做出眼位"));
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
    EXPECT_EQ(c2->CheckNode(QStringLiteral("B2"))->GetEndtype(), go::tneError);

    // One 19-line problem reaches the right edge.
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const TChallengeProblem& x) {
        go::TAliasQipu r;
        r.LoadFromString_EX(x.Moves);
        return x.Size == 19 && r.mostRight() >= 16;
    }));
}

TEST(ChallengeProblems, AProblemThatDoesNotBuildStopsTheServerAtItsLine)
{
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

TEST(ChallengeProblems, TheLevelAndProblemNumberChooseAProblemByAFixedRule)
{
    const QList<TChallengeProblem> problems = SeedProblems();
    ASSERT_EQ(problems.size(), 12); // six of 13 lines, then six of 19
    const struct {
        int Daguan, Xiaoguan, Tishu, Index;
    } rows[] = {
        {1, 1, 1, 0},
        {1, 1, 6, 5},
        {1, 2, 6, 0},
        {12, 20, 6, (11 * 20 + 19 + 5) % 6},
        {13, 1, 1, 6 + (12 * 20) % 6},
        {25, 20, 6, 6 + (24 * 20 + 19 + 5) % 6},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(ChallengeProblemIndex(problems, r.Daguan, r.Xiaoguan, r.Tishu), r.Index)
            << r.Daguan << "-" << r.Xiaoguan << "-" << r.Tishu;
    }
}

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
    QStringDecoder gbk("GBK");
    const QString text = gbk(r.Body);
    const TChallengeProblem first = SeedProblems()[0];
    EXPECT_EQ(text, QStringLiteral("<Problem size=\"13\"><Steps><![CDATA[") + first.Moves +
                        QStringLiteral("]]></Steps></Problem>"));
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
    EXPECT_EQ(challenge.value(QStringLiteral("asked")).toArray().first().toString(),
              QStringLiteral("1-1-1"));
}
