// The homework page's road: the local platform server program on free ports, a main form of
// the client logged in as a student whose lobby opens the homework page; the student solves
// an issue on the page's board and submits it, the list then shows it finished with its
// stars; a teacher's page then shows the score on the issue's student list and the overview.
#include <gtest/gtest.h>

#include <QJsonArray>

#include "client/learn/zuoyeF.h"
#include "client/learn/zuoyeRules.h"
#include "client/net/mainhall.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "platform/ui/messageBox.h"

namespace {

using namespace e2e;

// The row of issue Id in Rows, or null.
const TzuoyeList* HomeworkRow(const std::vector<std::unique_ptr<TzuoyeList>>& Rows,
                              const QString& Id)
{
    for (const auto& r : Rows)
        if (r->zuoyeid == Id)
            return r.get();
    return nullptr;
}

class HomeworkPageRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageRecorder()->Clear();
        ASSERT_TRUE(Server.Start(devserver::test::SeedDir(), Install.SettingsFile(),
                                 Install.File(QStringLiteral("devserver.log"))))
            << Server.StartFault().toStdString();
    }
    void TearDown() override
    {
        Client.reset();
        MessageRecorder()->Clear();
    }
    bool Wait(const std::function<bool()>& Condition)
    {
        return WaitPumping({Client.get()}, Condition);
    }
    // A click at the 1-based point of the page's board.
    static void Play(learn::TzuoyeFrame& Page, int Column, int Row)
    {
        const QPointF c = Page.xBoard->Geometry().Centre(Column, Row);
        Page.xBoard->MouseMove(0, float(c.x()), float(c.y()));
        Page.xBoard->IndicatorClick();
    }
    // A release on the action column of the row of issue Id.
    static bool OpenRow(learn::TzuoyeFrame& Page, const QString& Id)
    {
        for (int32_t i = 0; i < Page.ListView_zuoye->Count(); ++i) {
            TCustomSelfListItem* item = Page.ListView_zuoye->Items(i);
            const auto* row = static_cast<const TzuoyeList*>(item->Data());
            if (row && row->zuoyeid == Id) {
                Page.MoveOnItem_zuoye(float(Page.ListView_zuoye->width()) * 0.97f);
                Page.clickItem_zuoye(item);
                return true;
            }
        }
        return false;
    }

    TPrivateHome Home;
    TInstall Install;
    TServerProcess Server;
    std::unique_ptr<TClient> Client;
};

TEST_F(HomeworkPageRoad, AStudentSolvesAndSubmitsAnIssueAndTheTeacherSeesIt)
{
    ASSERT_TRUE(Install.AddAccounts(devserver::test::SeedDir(), {QStringLiteral("stu3300")}));
    Client =
        std::make_unique<TClient>(Install.Path(), Server.Settings(), [](TForm2::TOptions& Options) {
            Options.Pages.Homework = [S = Options.Settings](QWidget* Parent) {
                return learn::MakeZuoyeFrame(Parent, S);
            };
        });
    ASSERT_TRUE(Client->Login(QStringLiteral("stu3300")));
    ASSERT_TRUE(Wait([&] { return Client->Lobby() != nullptr; })) << Server.Log().constData();

    // The lobby's homework word opens page 2, which lists the seeded issues.
    Client->Lobby()->CheckZuoye();
    learn::TzuoyeFrame* page = nullptr;
    ASSERT_TRUE(Wait([&] {
        page = dynamic_cast<learn::TzuoyeFrame*>(Client->Form().HomeworkPage());
        return page && HomeworkRow(page->zuoyeList, QStringLiteral("105"));
    })) << Server.Log().constData();
    EXPECT_EQ(page->selfUserid, QStringLiteral("stu3300"));
    EXPECT_TRUE(page->loadingTip->isHidden());
    EXPECT_EQ(HomeworkRow(page->zuoyeList, QStringLiteral("105"))->score, QStringLiteral("--"));

    // The six-problem issue: a wrong answer, then right; four more right, the last wrong.
    ASSERT_TRUE(OpenRow(*page, QStringLiteral("105")));
    ASSERT_EQ(page->question_num, 6) << Server.Log().constData();
    EXPECT_EQ(page->TabControl1->currentIndex(), 1);
    Play(*page, 16, 16);
    EXPECT_EQ(page->correct[0], learn::hsWrong);
    page->RedoClick();
    const int answers[6][2] = {{3, 4}, {18, 4}, {6, 16}, {15, 16}, {11, 10}, {5, 10}};
    for (int k = 0; k < 6; ++k) {
        if (k < 5)
            Play(*page, answers[k][0], answers[k][1]);
        else
            Play(*page, 1, 1);
        EXPECT_EQ(page->correct[size_t(k)], k < 5 ? learn::hsRight : learn::hsWrong) << k + 1;
        page->NextClick();
    }
    EXPECT_EQ(page->statusLines[0]->text(), QStringLiteral("第一题：回答正确！"));
    EXPECT_EQ(page->statusLines[5]->text(), QStringLiteral("第六题：回答错误！"));

    // Submitted: 83 recorded, and the refreshed list shows the issue finished.
    page->UploadHomeworkScore();
    ASSERT_TRUE(MessageRecorder()->Texts().isEmpty()) << Server.Log().constData();
    ASSERT_TRUE(Wait([&] {
        const TzuoyeList* r = HomeworkRow(page->zuoyeList, QStringLiteral("105"));
        return r && r->score == u"83";
    })) << Server.Log().constData();
    const TzuoyeList* done = HomeworkRow(page->zuoyeList, QStringLiteral("105"));
    EXPECT_EQ(done->finish, QStringLiteral("已完成"));
    EXPECT_EQ(learn::StarText(done->score).Text, QStringLiteral("★★★★"));
    EXPECT_EQ(page->TabControl1->currentIndex(), 0);
    const QJsonArray scores =
        Server.State()[QStringLiteral("homework")][QStringLiteral("scores")].toArray();
    ASSERT_EQ(scores.size(), 1);
    EXPECT_EQ(scores[0][QStringLiteral("score")].toString(), QStringLiteral("83"));

    // The teacher's page: the issues, the issue's students and the overview.
    learn::TzuoyeFrame teacher(nullptr, Server.Settings());
    teacher.resize(1000, 700);
    teacher.Init();
    teacher.Timer2.SetManual();
    teacher.Timer4.SetManual();
    teacher.SetServerName(Server.Settings().MirrorHost(1));
    teacher.SetMyUserInfo(QStringLiteral("teacher1"), QStringLiteral("101"), 1);
    teacher.Timer2.Advance(300);
    const TzuoyeList* issue = HomeworkRow(teacher.zuoyeList, QStringLiteral("105"));
    ASSERT_TRUE(issue) << Server.Log().constData();
    EXPECT_EQ(issue->zuoyetype, 2);
    EXPECT_EQ(issue->finish, QStringLiteral("1"));
    ASSERT_TRUE(OpenRow(teacher, QStringLiteral("105")));
    EXPECT_EQ(teacher.Curmethod, 2);
    ASSERT_FALSE(teacher.studentList.empty()) << Server.Log().constData();
    EXPECT_EQ(teacher.studentList[0]->zuoyename, QStringLiteral("小明"));
    EXPECT_EQ(teacher.studentList[0]->score, QStringLiteral("83"));
    teacher.OverviewButtonClick();
    ASSERT_FALSE(teacher.paihangList.empty());
    EXPECT_EQ(teacher.paihangList[0]->zuoyename, QStringLiteral("小明"));
    EXPECT_EQ(
        learn::CompletionRate(teacher.paihangList[0]->enddate, teacher.paihangList[0]->finish),
        QStringLiteral("100%"));
}

} // namespace
