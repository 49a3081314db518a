// The school's own work on the main client against the local platform server program: the
// homework page's school tab lists the seeded homework, a part of four answers (one wrong)
// reaches the server with its wrong answer, and the wrong-answer book replays it; the
// exercise list, opened as the user centre opens it, starts a set whose next problem follows
// a right answer by itself.
#include <gtest/gtest.h>

#include <QJsonArray>

#include "client/learn/xitiF.h"
#include "client/learn/zuoyeF.h"
#include "client/net/mainhall.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "e2e/support/homeworkRoad.h"
#include "platform/ui/messageBox.h"

namespace {

using namespace e2e;

class SchoolWorkRoad : public THomeworkRoad {
protected:
};

TEST_F(SchoolWorkRoad, APartOfSchoolHomeworkReachesTheServerAndItsWrongLineReplays)
{
    learn::TzuoyeFrame* page =
        OpenHomeworkPage(QStringLiteral("stu3300"), [](learn::TzuoyeFrame& Page) {
            return Page.ListView_schoolZuoye->Count() == 2;
        });
    ASSERT_NE(page, nullptr);
    page->Pause = [](int32_t) {};
    EXPECT_EQ(page->TabControl1->currentIndex(), 2);
    EXPECT_EQ(page->SchoolZuoyeList[0]->zuoyeid, QStringLiteral("201"));
    EXPECT_EQ(page->SchoolZuoyeList[0]->totalTimu, 10);

    page->MoveOnItem_schoolzuoye(float(page->ListView_schoolZuoye->width()) * 0.97f);
    page->clickItem_schoolzuoye(page->ListView_schoolZuoye->Items(0));
    ASSERT_EQ(page->schoolxiti.size(), 10) << Server.Log().constData();
    EXPECT_EQ(page->schoolCaption->text(), QStringLiteral("第1题/共10题"));
    // Problems 1 to 3 right, 4 wrong.
    const int answers[3][2] = {{4, 5}, {9, 4}, {16, 3}};
    for (const auto& a : answers) {
        Play(page->yBoard, a[0], a[1]);
        page->SchoolSubmitClick();
    }
    Play(page->yBoard, 1, 1);
    page->SchoolSubmitClick();
    EXPECT_TRUE(MessageRecorder()->Texts().isEmpty()) << Server.Log().constData();
    EXPECT_TRUE(page->schoolNotice->text().contains(QStringLiteral("第[4]题答错了")));
    const QJsonObject state = Server.State()[QStringLiteral("homework")].toObject();
    const QJsonArray parts = state[QStringLiteral("schoolParts")].toArray();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0][QStringLiteral("score")].toInt(), 30);
    const QJsonArray wrong = state[QStringLiteral("wrongAnswers")].toArray();
    ASSERT_EQ(wrong.size(), 1);
    EXPECT_EQ(wrong[0][QStringLiteral("line")].toString(), QStringLiteral("B[AA]"));
    ASSERT_TRUE(Wait([&] {
        return !page->SchoolZuoyeList.empty() && page->SchoolZuoyeList[0]->FinishedTimu == 4;
    }));

    page->GetCuotiHistory();
    EXPECT_FALSE(page->reviewPanel->isHidden());
    EXPECT_EQ(page->schoolCaption->text(), QStringLiteral("第4题/共10题"));
    EXPECT_EQ(page->yPu->GetCurrentSteps(), 2);
}

TEST_F(SchoolWorkRoad, AnExerciseSetGoesOnByItselfAfterARightAnswer)
{
    learn::TxitiFrame list(nullptr, Server.Settings());
    list.resize(1090, 720);
    list.show();
    list.Init();
    list.SetServerName(Server.Settings().MirrorHost(1));
    list.SetUserid(QStringLiteral("stu3300"));
    list.SetSchoolid(101);
    list.setRoleid(0);
    list.StartGetData();
    ASSERT_TRUE(Wait([&] { return list.workListView->Count() == 2; })) << Server.Log().constData();
    EXPECT_EQ(list.xitiList[0]->title, QStringLiteral("吃子练习"));
    list.DownClick();
    list.StartClick();
    learn::TxitiBoardFrame* board = list.xitiBoardFrame.get();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(Wait([&] {
        return board->counterText->text() == u"1/12" && !board->NowLoadingQipu;
    })) << Server.Log().constData();
    board->noAnimationBox->setChecked(true);
    Play(board->xBoard, 4, 5);
    EXPECT_EQ(board->NowQipuid, 2);
    ASSERT_TRUE(Wait([&] { return board->counterText->text() == u"2/12"; }));
    EXPECT_EQ(board->xBoard->BoardSize(), 13);
}

} // namespace
