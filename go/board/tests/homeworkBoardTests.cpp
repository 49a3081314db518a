// The homework board: answering a problem (following the record, "NULL", free moves), the
// answer texts, and the layout and drawing of the form.
#include "formsTestUtil.h"
#include "go/record/qipuLines.h"

using namespace board_test;

namespace {

// A problem whose main line holds only its head, with a solution line and two reference lines.
const char* const Problem = "B[AA];\r\n<M B[AA];W[DD];/M>\r\n<R B[AA];W[EE];/R>\r\n"
                            "<R B[AA];W[FF];B[GG];/R>\r\n";

} // namespace

TEST_F(HomeworkTest, AClickFollowsTheRecordOrReportsNull)
{
    // D4 shown; its next move D16 has the reply K10, the variations are Q4 and Q16.
    Play({Move(1, 4, 4), Move(2, 4, 16), Move(1, 10, 10)});
    Board->GotoStep(-2);
    Board->GotoStep(-2);
    for (const QString& variation : {Move(2, 16, 4), Move(2, 16, 16)}) {
        Play({variation});
        Board->GotoStep(-2);
    }
    const QString shown = Board->getCurrentBoardShape();
    EXPECT_EQ(IndicatorClick(3, 3, Qt::NoModifier, Qt::NoModifier), QStringList({"NULL"}));
    EXPECT_EQ(Board->getCurrentBoardShape(), shown);
    EXPECT_EQ(Record.GetCurrentSteps(), 1);
    // Shift held: no setup stone on a line of two moves or more, and the click still answers.
    EXPECT_EQ(IndicatorClick(3, 3, Qt::ShiftModifier, Qt::ShiftModifier),
              QStringList({"invalidxing", "NULL"}));

    // The second variation is followed whatever colour the student would have played.
    EXPECT_EQ(IndicatorClick(16, 16, Qt::NoModifier, Qt::NoModifier), QStringList({"1"}));
    EXPECT_EQ(At(16, 16), 2);
    EXPECT_TRUE(Indicator->isHidden());
    Board->GotoStep(-2);
    // The next move with a reply that ends its line: the reply is shown.
    EXPECT_EQ(IndicatorClick(4, 16, Qt::NoModifier, Qt::NoModifier), QStringList({"1", "99"}));
    EXPECT_EQ(At(10, 10), 1);
    // The indicator comes back at the next movement.
    const QPointF c = Board->Geometry().Centre(5, 5);
    Board->MouseMove(0, float(c.x()), float(c.y()));
    EXPECT_FALSE(Indicator->isHidden());
}

TEST_F(HomeworkTest, StudyModePlaysFreeMovesInTheirColours)
{
    Board->NowYanjiu = true;
    const struct {
        const char* Name;
        const char* Record;
        bool FirstStep;
        int Colours[3];
    } rows[] = {
        {"alternating from black", "", false, {1, 2, 1}},
        {"an answer opened by the solution's white move", Problem, true, {2, 1, 2}},
        {"an answer of a record without lines", "", true, {1, 2, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Board->Clear();
        if (*row.Record) {
            Record.LoadFromString_EX(row.Record);
            Board->GotoStep(-4);
        }
        Board->FirstIsBlack = true;
        Board->NowIsFirstStep = row.FirstStep;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(IndicatorClick(5 + k, 5, Qt::NoModifier, Qt::NoModifier), QStringList({"1"}));
            EXPECT_EQ(At(5 + k, 5), row.Colours[k]) << k;
        }
        EXPECT_FALSE(Board->NowIsFirstStep);
        EXPECT_FALSE(Board->FirstIsBlack);
    }
    // An occupied point, and a press with Shift, play no free move.
    EXPECT_EQ(IndicatorClick(5, 5, Qt::NoModifier, Qt::NoModifier), QStringList());
    const int moves = Record.GetTotalSteps();
    IndicatorClick(9, 9, Qt::ShiftModifier, Qt::ShiftModifier);
    EXPECT_EQ(Record.GetTotalSteps(), moves);
}

TEST_F(HomeworkTest, TheAnswerTextsReadTheProblemsLines)
{
    EXPECT_EQ(Board->GetMyJieda(), "");
    EXPECT_EQ(Board->GetZhengjie(), "");
    EXPECT_EQ(Board->GetFirstColorByRef(), 1);

    Record.LoadFromString_EX(Problem);
    Board->GotoStep(-4);
    EXPECT_EQ(Board->GetZhengjie(), "{W[DD]}{W[EE]}{W[FF]B[GG]}");
    go::TSubSteps* top = Record.GetContent();
    EXPECT_EQ(top->CurrentSub->selfType, go::tlMain);
    EXPECT_EQ(Record.GetCurrentStep(), top->CurrentSub->HeadNode);
    EXPECT_EQ(Board->GetFirstColorByRef(), 2);
    EXPECT_EQ(Board->GetMyJieda(), "");

    // The student's moves go onto the main line after its head.
    Board->NowYanjiu = true;
    Board->NowIsFirstStep = true;
    IndicatorClick(4, 4, Qt::NoModifier, Qt::NoModifier);
    Board->FirstIsBlack = true;
    IndicatorClick(16, 16, Qt::NoModifier, Qt::NoModifier);
    EXPECT_EQ(Board->GetMyJieda(), "W[DD]B[QQ]");

    // Only reference lines: their groups alone, and the colour of the first one.
    Board->Clear();
    Record.LoadFromString_EX("B[AA];\r\n<R B[AA];B[EE];/R>\r\n");
    EXPECT_EQ(Board->GetZhengjie(), "{B[EE]}");
    EXPECT_EQ(Board->GetFirstColorByRef(), 1);
}

TEST_F(HomeworkTest, SizeAndLabelWritesKeepThePositionShown)
{
    Play({Move(1, 4, 4), Move(2, 16, 16)});
    for (const auto& write : {std::function<void()>([&] { Board->SetBoardsize(19); }),
                              std::function<void()>([&] { Board->SetShowCor(false); }),
                              std::function<void()>([&] { Board->SetShowCor(true); })}) {
        write();
        EXPECT_EQ(At(4, 4), 1);
        EXPECT_EQ(At(16, 16), 2);
        EXPECT_EQ(Board->GetCurrentColor(), 1);
        EXPECT_LT(Gray(Board->BoardBackGround(), 80, 80), 60) << "the stone is drawn";
        // A free move is checked against the stones shown.
        Board->NowYanjiu = true;
        EXPECT_FALSE(Board->Legal(4, 4, 1));
    }
    // Another size starts empty.
    Board->SetBoardsize(13);
    EXPECT_EQ(Board->getCurrentBoardShape(), QString(169, u'0'));
}

TEST_F(HomeworkTest, TheLayoutKeepsItsMarginAndLabelsAreOnlyPainted)
{
    Make(400);
    Board->resize(400, 300);
    Board->refreshBoard();
    EXPECT_EQ(Board->Geometry().Step(), 15);
    const QImage& picture = Board->BoardPicture();
    EXPECT_LT(Gray(picture, 15, 100), 80);
    EXPECT_LT(Gray(picture, 285, 100), 80);
    EXPECT_GT(Gray(picture, 295, 100), 80);
    const auto labels = [&] {
        return pixels::Count(Board->BoardPicture(), QRect(12, 0, 280, 8), pixels::Dark);
    };
    EXPECT_GT(labels(), 0);
    Board->SetShowCor(false);
    EXPECT_EQ(labels(), 0);
    EXPECT_EQ(Board->Geometry().Step(), 15);
    EXPECT_LT(Gray(Board->BoardPicture(), 15, 100), 80);
}

TEST_F(HomeworkTest, LoadingLeavesThePositionAndNoVariationIsLettered)
{
    Board->LoadFromString("  ");
    Board->LoadFromString("B[DD];W[QQ];");
    EXPECT_EQ(At(4, 4), 0);
    Board->GotoStep(-5);
    EXPECT_EQ(At(16, 16), 2);

    Board->Clear();
    PlayBranches();
    Board->SelfDraw();
    const QImage& shown = Board->BoardBackGround();
    const QRect cell = go::RoundedRect(Board->Geometry().Cell(16, 4)).adjusted(2, 2, -2, -2);
    EXPECT_EQ(pixels::Count(shown, cell, [](QRgb p) { return qBlue(p) > qRed(p); }), 0);
}
