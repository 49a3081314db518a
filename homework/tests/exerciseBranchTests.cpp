// The exercise branch list: branches of twenty, six tiles to a page, the tiles' words, paging
// and the grid's geometry.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <gtest/gtest.h>

#include "homework/ExerciseBranchF.h"
#include "homework/homeworkContext.h"
#include "homework/imageData.h"

namespace exerciseBranchTests {

using homework::TExerciseBranchFrame;
using homework::TSingleChapter;

class ExerciseBranch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The context must have its images before the frame is built on it.
        FContext.ImageData = &FImages;
        Frame = std::make_unique<TExerciseBranchFrame>(FContext, nullptr);
        Frame->OnSendOut = [this](QString& Msg) { Words << Msg; };
        Frame->show();
    }

    // The captions of the tiles shown, in tile order.
    QStringList captions() const
    {
        QStringList out;
        // Tiles without a branch on the current page are hidden, not removed. isHidden asks only
        // for the tile's own flag, so the result does not depend on whether its parents are on
        // screen.
        for (TSingleChapter* tile : Frame->Tiles())
            if (!tile->isHidden())
                out << tile->FContent;
        return out;
    }

    // Lets a tile's zoom run to its end.
    static void settle()
    {
        // The loop ends by time and not by a condition, so these 300 ms must stay longer than the
        // zoom; a slower zoom needs a larger value.
        QDeadlineTimer deadline(300);
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    homework::TImageDataModule FImages;
    homework::THomeworkContext FContext;
    std::unique_ptr<TExerciseBranchFrame> Frame;
    QStringList Words;
};

TEST_F(ExerciseBranch, SplitsTheProblemsIntoBranchesOfTwentySixToAPage)
{
    // Both divisions round up: 121 problems make 7 branches of twenty, and 7 tiles at six to a
    // page make 2 pages. An empty FirstPage or LastPage means that this page is not checked.
    struct Case {
        int Problems;
        int Branches;
        int Pages;
        QStringList FirstPage;
        QStringList LastPage;
    } cases[] = {
        // The last branch is captioned with twenty problems even when fewer exist.
        {45, 3, 1, {"第1-20题", "第21-40题", "第41-60题"}, {}},
        {140,
         7,
         2,
         {"第1-20题", "第21-40题", "第41-60题", "第61-80题", "第81-100题", "第101-120题"},
         {"第121-140题"}},
        {1, 1, 1, {"第1-20题"}, {}},
        {121, 7, 2, {}, {"第121-140题"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Problems);
        // The same frame is filled again for each case, and the one before may have ended on its
        // second page. The call must therefore replace the old branches and return to page 0.
        Frame->AddBranchToContainer(c.Problems, "围棋", "入门课程");
        EXPECT_EQ(Frame->BranchCount(), c.Branches);
        EXPECT_EQ(Frame->FTotalPage, c.Pages);
        EXPECT_EQ(Frame->FCurrentPage, 0);
        if (!c.FirstPage.isEmpty()) {
            EXPECT_EQ(captions(), c.FirstPage);
        }
        for (TSingleChapter* tile : Frame->Tiles()) {
            if (!tile->isHidden()) {
                EXPECT_EQ(tile->FTitle, "围棋");
            }
        }
        EXPECT_EQ(Frame->txt_className->text(), "入门课程");
        if (!c.LastPage.isEmpty()) {
            Frame->img_nextClick();
            EXPECT_EQ(Frame->FCurrentPage, 1);
            EXPECT_EQ(captions(), c.LastPage);
        }
    }
}

TEST_F(ExerciseBranch, OpeningATileSendsItsStartCountAndTheChapterName)
{
    Frame->AddBranchToContainer(45, "围棋 入门", "课程");
    Frame->Tiles()[2]->Click();
    // The third branch starts at 2 * 20 + 1 = 41 and sends a count of 20, although only 45
    // problems exist. The name comes last and may contain spaces, so a receiver must take
    // everything after the count as the name.
    EXPECT_EQ(Words, QStringList({"open 41 20 围棋 入门"}));
    // A second click on the selected tile opens it again.
    Frame->Tiles()[2]->Click();
    EXPECT_EQ(Words.size(), 2);
    EXPECT_EQ(Words.back(), "open 41 20 围棋 入门");
}

TEST_F(ExerciseBranch, NoProblemsLeaveTheListAsItWas)
{
    Frame->AddBranchToContainer(45, "围棋", "课程");
    // A count of 0 must change nothing: neither the branches nor the class name and titles may
    // take the new values.
    Frame->AddBranchToContainer(0, "别的", "别的课程");
    EXPECT_EQ(Frame->BranchCount(), 3);
    EXPECT_EQ(captions().size(), 3);
    EXPECT_EQ(Frame->txt_className->text(), "课程");
    EXPECT_EQ(Frame->Tiles()[0]->FTitle, "围棋");
}

TEST_F(ExerciseBranch, PagingStopsAtBothEnds)
{
    Frame->AddBranchToContainer(140, "围棋", "课程");
    Frame->img_previousClick();
    EXPECT_EQ(Frame->FCurrentPage, 0);
    EXPECT_EQ(captions().size(), 6);
    Frame->img_nextClick();
    // The second step forward starts on the last page, index 1, and must stay there.
    Frame->img_nextClick();
    EXPECT_EQ(Frame->FCurrentPage, 1);
    EXPECT_EQ(captions(), QStringList({"第121-140题"}));
    Frame->img_previousClick();
    EXPECT_EQ(Frame->FCurrentPage, 0);
    EXPECT_EQ(captions().first(), "第1-20题");
}

TEST_F(ExerciseBranch, SelectingAnotherTileZoomsTheFirstBack)
{
    Frame->AddBranchToContainer(45, "围棋", "课程");
    TSingleChapter* first = Frame->Tiles()[0];
    TSingleChapter* second = Frame->Tiles()[1];
    // Taken before the first click, as the zoom changes the geometry; the tile must return to
    // exactly this.
    const QRect home = first->geometry();
    first->Click();
    // The zoom runs while events are processed, so the width is read only after it has had time to
    // end.
    settle();
    EXPECT_TRUE(first->FIsSelected);
    EXPECT_GT(first->width(), home.width());
    second->Click();
    settle();
    EXPECT_FALSE(first->FIsSelected);
    EXPECT_EQ(first->geometry(), home);
    EXPECT_TRUE(second->FIsSelected);
    EXPECT_EQ(Frame->FSelectedContainer, second);
}

TEST_F(ExerciseBranch, LaysTheGridOutOnTheDesignScale)
{
    Frame->AddBranchToContainer(140, "围棋", "课程");
    // Three times the design width and twice its height: the tiles scale by 2.
    Frame->resize(3 * 788, 2 * 565);
    // The width scales by 3 but the tiles only by 2, the smaller ratio. Of 573 * 3 = 1719, three
    // tiles of 382 take 1146, and the remaining 573 is split into four gaps of 143.25.
    const double dif = (573 * 3 - 3 * 191 * 2) / 4.0;
    const TSingleChapter* tile4 = Frame->Tiles()[4]; // second row, second column
    // Offsets follow their own axis, 96 by 3 and 355 by 2. The left edge is 382 + 286.5 + 288 =
    // 956.5, rounded to 957, and the top is 710.
    EXPECT_EQ(tile4->geometry(), QRect(qRound(382 + 2 * dif + 96 * 3), 355 * 2, 382, 280));
    EXPECT_EQ(Frame->Tiles()[0]->pos(), QPoint(qRound(dif + 96 * 3), 115 * 2));
    EXPECT_EQ(Frame->txt_className->font().pixelSize(), 90);
    // The page is shown again with its captions.
    EXPECT_EQ(captions().size(), 6);
}

TEST_F(ExerciseBranch, BackEmptiesTheListAndSendsClose)
{
    Frame->AddBranchToContainer(45, "围棋", "课程");
    // Going back does more than send the word: it also hides the tiles and resets the page count
    // and the flag.
    Frame->Image6Click();
    EXPECT_EQ(Words, QStringList({"close"}));
    EXPECT_TRUE(captions().isEmpty());
    EXPECT_FALSE(Frame->FIsIntialized);
    EXPECT_EQ(Frame->FTotalPage, 0);
}

} // namespace exerciseBranchTests
