// The level challenge road: the level problem board, made in the test process with the
// settings the local platform server wrote, fetches the six problems of a level from the
// server program; the test answers each with the seeded right line through the board's input
// and the board tells its host "ok". A refused page shows its notice and the board keeps what
// it showed; canned replies of the wrong forms show theirs.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>

#include "challenge/cgBoardF.h"
#include "devserver/challenge/challengeProblems.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/challengeSolve.h"
#include "e2e/support/e2eFixture.h"
#include "go/record/qipuText.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/paths.h"

namespace {

using namespace e2e;
using devserver::challenge::TChallengeProblem;

class ChallengeRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.Start(devserver::test::SeedDir(), Install.SettingsFile(),
                                 Install.File(QStringLiteral("devserver.log"))))
            << Server.StartFault().toStdString();
        Problems = e2e::SeededChallengeProblems();
        SetProgramFolder(Install.Path());
        Frame = std::make_unique<challenge::TcgBoardFrame>(nullptr, Server.Settings());
        Frame->SetManualTimers();
        Frame->resize(challenge::TcgBoardFrame::DesignWidth,
                      challenge::TcgBoardFrame::DesignHeight);
        Frame->show();
        Frame->FOnsendout = [this](QString& Word) { Words << Word; };
        // As the level map opens small level 1 of big level 1.
        Frame->Init();
        Frame->SetServername(QString());
        Frame->setUserid(QStringLiteral("stu3300"));
        Frame->SetCgInfo(1, 1, 1);
        Frame->SetXitiTitle(QStringLiteral("25级 第1关"));
        Frame->StartGetQipu();
    }
    void TearDown() override
    {
        Frame.reset();
        SetProgramFolder(QString());
    }

    bool Control(const QString& PathAndQuery) { return Server.Control(PathAndQuery).first == 200; }
    // Hovers and releases the left button over the point of the record's two letters.
    void Click(const QString& Point)
    {
        go::forzuoye::TvgWQBoard& b = *Frame->xBoard;
        const QPointF c =
            b.Geometry().Centre(go::GetCorNumber(Point[0]), go::GetCorNumber(Point[1]));
        b.MouseMove(0, float(c.x()), float(c.y()));
        b.MouseUp(go::mbLeft, 0, float(c.x()), float(c.y()));
    }
    // The problem the server gives for problem Tishu of level 1-1.
    const TChallengeProblem& Problem(int Tishu) const
    {
        return Problems[devserver::challenge::ChallengeProblemIndex(Problems, 1, 1, Tishu)];
    }
    QString Notice() const
    {
        return Frame->ssLayout->isVisible() ? Frame->ssText->text() : QString();
    }

    TPrivateHome Home;
    TInstall Install;
    TServerProcess Server;
    QList<TChallengeProblem> Problems;
    std::unique_ptr<challenge::TcgBoardFrame> Frame;
    QStringList Words;
};

} // namespace

TEST_F(ChallengeRoad, TheSixProblemsOfALevelAreSolvedAndTheHostHearsOk)
{
    for (int tishu = 1; tishu <= 6; ++tishu) {
        SCOPED_TRACE(tishu);
        Frame->Timer1.Advance(1000);
        ASSERT_EQ(Frame->cixuText->text(), QString::number(tishu) + QStringLiteral("/6"));
        const TChallengeProblem& p = Problem(tishu);
        ASSERT_EQ(Frame->xBoard->BoardSize(), p.Size);
        EXPECT_EQ(Frame->tishiText->text(), p.Comment);
        // The player's moves of the first right line; the board plays the answers.
        const QStringList moves = p.Right[0].Moves;
        for (qsizetype k = 0; k < moves.size(); k += 2)
            Click(moves[k].section(u' ', 0, 0));
        ASSERT_EQ(Frame->curTimuid, tishu + 1);
        EXPECT_TRUE(Frame->donghuaLayout->isVisible());
        Frame->Timer5.Advance(3000);
    }
    EXPECT_EQ(Notice(), QStringLiteral("恭喜你顺利通过本关卡"));
    EXPECT_FALSE(Frame->Timer1.Enabled());
    Frame->Timer3.Advance(2000);
    EXPECT_EQ(Words, QStringList{QStringLiteral("ok")});
    // The server saw each problem asked for once.
    const QJsonArray asked = Server.State()
                                 .value(QStringLiteral("challenge"))
                                 .toObject()
                                 .value(QStringLiteral("asked"))
                                 .toArray();
    QStringList names;
    for (const auto& a : asked)
        names << a.toString();
    EXPECT_EQ(names, (QStringList{"1-1-1", "1-1-2", "1-1-3", "1-1-4", "1-1-5", "1-1-6"}));
}

TEST_F(ChallengeRoad, ARefusedOrMalformedPageShowsItsNoticeAndTheBoardKeepsItsProblem)
{
    Frame->Timer1.Advance(1000);
    ASSERT_EQ(Frame->cixuText->text(), QStringLiteral("1/6"));
    const QString shown = Frame->xBoard->SaveToString();
    const QString page = QStringLiteral("/dudizuzaduz/mobile/getchuangguanqipu.php");

    ASSERT_TRUE(Control(QStringLiteral("/_dev/fault?set=web:refuse")));
    Frame->FetchProblem(2);
    EXPECT_EQ(Notice(), QStringLiteral("习题获取失败!请检查网络连接!"));
    EXPECT_EQ(Frame->xBoard->SaveToString(), shown);
    EXPECT_EQ(Frame->cixuText->text(), QStringLiteral("1/6"));
    ASSERT_TRUE(Control(QStringLiteral("/_dev/fault?clear=all")));

    const struct {
        QString Reply;
        QString Notice;
    } rows[] = {
        {QStringLiteral("<Problem><Steps><![CDATA[B[AA];]]></Steps></Problem>"),
         QStringLiteral("题目格式错误!请与平台联络!")},
        {QStringLiteral("<Problem size=\"13\"><Steps><![CDATA[B[AA];</Steps></Problem>"),
         QStringLiteral("习题格式错误,获取失败!请联络学校老师!")},
        // One character between the markers reads like the standard form.
        {QStringLiteral("<Problem size=\"13\"><Steps> CDATA[ B[ACBBCWAD]<C 黑先/C>;B[BB]<E 1/E>;]]>"
                        "</Steps></Problem>"),
         QString()},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Reply.toStdString());
        ASSERT_TRUE(Control(QStringLiteral("/_dev/reply?page=") + page + QStringLiteral("&text=") +
                            EncodeQueryValue(r.Reply)));
        Frame->FetchProblem(3);
        EXPECT_EQ(Notice(), r.Notice);
    }
    EXPECT_EQ(Frame->cixuText->text(), QStringLiteral("3/6"));
    EXPECT_EQ(Frame->tishiText->text(), QStringLiteral("黑先"));
    ASSERT_TRUE(Control(QStringLiteral("/_dev/reply?clear=all")));
}
