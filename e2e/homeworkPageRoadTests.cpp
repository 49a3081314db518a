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
#include "e2e/support/homeworkRoad.h"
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

class HomeworkPageRoad : public THomeworkRoad {
protected:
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
};

TEST_F(HomeworkPageRoad, AStudentSolvesAndSubmitsAnIssueAndTheTeacherSeesIt)
{
    // The lobby's homework word opens page 2, which lists the seeded issues.
    learn::TzuoyeFrame* page =
        OpenHomeworkPage(QStringLiteral("stu3300"), [](learn::TzuoyeFrame& Page) {
            return HomeworkRow(Page.zuoyeList, QStringLiteral("105")) != nullptr;
        });
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->selfUserid, QStringLiteral("stu3300"));
    EXPECT_TRUE(page->loadingTip->isHidden());
    EXPECT_EQ(HomeworkRow(page->zuoyeList, QStringLiteral("105"))->score, QStringLiteral("--"));

    // The six-problem issue: a wrong answer, then right; four more right, the last wrong.
    ASSERT_TRUE(OpenRow(*page, QStringLiteral("105")));
    ASSERT_EQ(page->question_num, 6) << Server.Log().constData();
    EXPECT_EQ(page->TabControl1->currentIndex(), 1);
    Play(page->xBoard, 16, 16);
    EXPECT_EQ(page->correct[0], learn::hsWrong);
    page->RedoClick();
    const int answers[6][2] = {{3, 4}, {18, 4}, {6, 16}, {15, 16}, {11, 10}, {5, 10}};
    for (int k = 0; k < 6; ++k) {
        if (k < 5)
            Play(page->xBoard, answers[k][0], answers[k][1]);
        else
            Play(page->xBoard, 1, 1);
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
