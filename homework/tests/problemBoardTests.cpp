// The teacher's problem board frame: its three modes, the two overlay boards, playback, the
// study board's colours, the return, and the rule that fits a board to its stones.
#include <gtest/gtest.h>

#include "go/board/vg_boards_fordead.h"
#include "go/board/vg_boards_fordead_work.h"
#include "go/board/vg_boards_forplay_work.h"
#include "go/record/aliasQipu_fordead_work.h"
#include "homework/FrameChessBoard.h"
#include "homework/FrameChessBoardForStudy.h"
#include "homework/FrameRightModeBoard.h"
#include "homework/FrameTip.h"
#include "homework/boardFit.h"

namespace homework {
namespace {

TEST(ProblemBoardFit, TheStonesWithThreeLinesAroundFillTheArea)
{
    using boardFit::ProblemBoardFit;
    // Columns 5 to 10, rows 3 to 8: the box 2 to 13 by 0 to 11, a span of 11.
    const boardFit::TBoardFit f = ProblemBoardFit(19, {5, 3, 10, 8}, 440);
    EXPECT_TRUE(f.Cropped);
    EXPECT_EQ(f.Left, 2);
    EXPECT_EQ(f.Top, 0);
    EXPECT_EQ(f.Right, 13);
    EXPECT_EQ(f.Bottom, 11);
    EXPECT_EQ(f.N, 11);
    EXPECT_DOUBLE_EQ(f.Side, 440.0 / 11 * 20);
    EXPECT_DOUBLE_EQ(f.X, -2 * 40.0);
    EXPECT_DOUBLE_EQ(f.Y, 0);

    const struct {
        int32_t Size;
        boardFit::TStoneExtents Stones;
        bool Cropped;
        int32_t N;
    } cases[] = {
        {13, {5, 3, 10, 8}, false, 20}, // a small board shows whole
        {19, {1, 1, 19, 10}, false, 20}, // the box spans the board
        {19, {2, 2, 2, 2}, true, 6},     // a span of at least 6
        // The bottom right corner: the board moves so its edges meet the area's.
        {19, {16, 16, 19, 19}, true, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Size * 1000 + c.Stones.Left);
        const boardFit::TBoardFit g = ProblemBoardFit(c.Size, c.Stones, 120);
        EXPECT_EQ(g.Cropped, c.Cropped);
        if (!c.Cropped) {
            EXPECT_DOUBLE_EQ(g.Side, 120);
            continue;
        }
        EXPECT_EQ(g.N, c.N);
        EXPECT_LE(g.X, 0);
        EXPECT_GE(g.X + g.Side, 120 - 1e-9);
        EXPECT_GE(g.Y + g.Side, 120 - 1e-9);
    }
}

// A problem record: setup stones of the initial position, then its solution moves.
struct TStone {
    uint8_t Column, Row, Colour;
};
QByteArray ProblemRecord(std::initializer_list<TStone> Setup, std::initializer_list<TStone> Moves,
                         int32_t Size = 19)
{
    go::work::TAliasQipu record;
    record.BoardSize = Size;
    for (const TStone& s : Setup)
        record.AddCurrentShape(s.Column, s.Row, s.Colour);
    for (const TStone& m : Moves)
        record.AddStep(m.Column, m.Row, m.Colour);
    TMemoryStream out;
    record.SaveToStream(out);
    return out.Bytes();
}

// 0 no stone, 1 black, 2 white, as the board control draws the point.
int StoneDrawnAt(const go::TvgWQBoard& Board, int Column, int Row)
{
    const QImage& img = Board.BoardBackGround();
    const go::TBoardGeometry g = Board.Geometry();
    // Below the centre, clear of a move number.
    const QPointF at = g.Centre(Column, Row) + QPointF(0, g.Step() * 0.3);
    const QColor c = img.pixelColor(at.toPoint());
    const int gray = qGray(c.rgb());
    if (gray < 70)
        return 1;
    if (gray > 215 && qAbs(c.red() - c.blue()) < 30)
        return 2;
    return 0;
}

class ProblemBoardFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Frame = std::make_unique<TChessBoardFrame>(nullptr);
        Frame->resize(699, 463);
        Frame->tmr_play.SetManual();
    }
    QStringList Modes() const
    {
        QStringList m;
        for (int i = 0; i < Frame->cbb_mode->count(); ++i)
            m << Frame->cbb_mode->itemText(i);
        return m;
    }

    std::unique_ptr<TChessBoardFrame> Frame;
};

TEST_F(ProblemBoardFrameTest, StudentModeReplaysTheStudentsMoves)
{
    TMemoryStream record(ProblemRecord({}, {{4, 4, 1}, {5, 4, 2}}));
    int closed = 0;
    Frame->OnClose = [&] { ++closed; };
    Frame->SetChessBoardLoadMode(TChessBoardLoadMode::cblmFromHomeWorkStatus);
    Frame->LoadDataToFrame(record, QStringLiteral("B[CC];W[DC];"));
    EXPECT_FALSE(Frame->isHidden());
    EXPECT_EQ(Modes(), QStringList({QStringLiteral("正解模式"), QStringLiteral("学生模式"),
                                    QStringLiteral("研究模式")}));
    EXPECT_EQ(Frame->CurrentMode(), QStringLiteral("学生模式"));
    const go::TvgWQBoard& board = *Frame->lyt_board->BoardControl();
    // The problem's first position, then the student's moves.
    EXPECT_EQ(StoneDrawnAt(board, 4, 4), 1);
    EXPECT_EQ(StoneDrawnAt(board, 5, 4), 0);
    EXPECT_EQ(StoneDrawnAt(board, 3, 3), 1) << "the student's first move";
    EXPECT_EQ(StoneDrawnAt(board, 4, 3), 2) << "the student's second move";
    EXPECT_EQ(StoneDrawnAt(board, 10, 10), 0);
    EXPECT_TRUE(Frame->StudyBoard->isHidden());

    // Playback from the student's first move to the last, then it stops by itself.
    Frame->img_playClick();
    EXPECT_TRUE(Frame->Playing());
    EXPECT_TRUE(Frame->img_play->isHidden());
    Frame->tmr_play.Advance(3000);
    EXPECT_FALSE(Frame->Playing());
    EXPECT_FALSE(Frame->img_play->isHidden());
    EXPECT_EQ(StoneDrawnAt(board, 4, 3), 2);

    // Return: hidden, nothing selected, the moves forgotten, the host told.
    Frame->img_returnClick();
    EXPECT_TRUE(Frame->isHidden());
    EXPECT_EQ(Frame->ChessBoardLoadMode, TChessBoardLoadMode::cblmNone);
    EXPECT_EQ(Frame->cbb_mode->currentIndex(), -1);
    EXPECT_TRUE(Frame->AnswerMoves().isEmpty());
    EXPECT_EQ(closed, 1);
}

TEST_F(ProblemBoardFrameTest, WithoutAnswerMovesStudentModeShowsTheProblemAndPlayDoesNothing)
{
    TMemoryStream record(ProblemRecord({}, {{4, 4, 1}, {6, 6, 2}}));
    Frame->SetChessBoardLoadMode(TChessBoardLoadMode::cblmFromHomeWorkStatus);
    Frame->LoadDataToFrame(record, QString());
    EXPECT_EQ(Frame->CurrentMode(), QStringLiteral("学生模式"));
    EXPECT_EQ(StoneDrawnAt(*Frame->lyt_board->BoardControl(), 4, 4), 1);
    Frame->img_playClick();
    EXPECT_FALSE(Frame->Playing());
    TMemoryStream empty;
    Frame->LoadDataToFrame(empty, QStringLiteral("B[CC];"));
    EXPECT_TRUE(Frame->AnswerMoves().isEmpty()) << "an empty stream loads nothing";
}

TEST_F(ProblemBoardFrameTest, AnswerModePlaysTheSolutionLineOnTheAnswerBoard)
{
    TMemoryStream record(ProblemRecord({}, {{4, 4, 1}, {6, 6, 2}, {7, 7, 1}, {8, 8, 2}}));
    Frame->LoadDataToFrame(record, QString());
    EXPECT_EQ(Modes(), QStringList({QStringLiteral("正解模式"), QStringLiteral("研究模式")}));
    EXPECT_EQ(Frame->CurrentMode(), QStringLiteral("正解模式"));
    EXPECT_FALSE(Frame->AnswerBoard->isHidden());
    go::TvgWQBoard& answer = *Frame->AnswerBoard->BoardControl();
    Frame->img_playClick();
    ASSERT_TRUE(Frame->Playing());
    Frame->tmr_play.Advance(5000);
    EXPECT_FALSE(Frame->Playing());
    EXPECT_EQ(StoneDrawnAt(answer, 8, 8), 2) << "the line played to its end";
    EXPECT_EQ(StoneDrawnAt(answer, 7, 7), 1);
    // A step back on the answer board.
    const int before = Frame->AnswerBoard->Record()->GetCurrentSteps();
    Frame->img_backStepClick();
    EXPECT_EQ(Frame->AnswerBoard->Record()->GetCurrentSteps(), before - 1);
}

TEST_F(ProblemBoardFrameTest, StudyModePlacesStonesInTheChosenColour)
{
    TMemoryStream record(ProblemRecord({}, {{4, 4, 1}}));
    Frame->LoadDataToFrame(record, QString());
    Frame->cbb_mode->setCurrentText(QStringLiteral("研究模式"));
    ASSERT_FALSE(Frame->StudyBoard->isHidden());
    EXPECT_FALSE(Frame->img_black->isHidden());
    EXPECT_TRUE(Frame->img_play->isHidden());
    TStudyChessBoard& study = *Frame->StudyBoard;
    auto click = [&](const char* Point) {
        QString word = QStringLiteral("STEP ") + QLatin1String(Point);
        study.OnStudyBoardMessage(word);
    };
    // Alternate at start, from the board's colour: white after the black stone, then black.
    click("JJ");
    click("KK");
    click("LL");
    const go::TvgWQBoard& board = *study.BoardControl();
    EXPECT_EQ(StoneDrawnAt(board, 4, 4), 1);
    EXPECT_EQ(StoneDrawnAt(board, 9, 9), 2);
    EXPECT_EQ(StoneDrawnAt(board, 10, 10), 1);
    EXPECT_EQ(StoneDrawnAt(board, 11, 11), 2);
    Frame->img_whiteClick();
    EXPECT_EQ(study.PlacingPiecesMode, TPlacingMode::ppmWhite);
    EXPECT_EQ(Frame->rect_chosen->geometry(), Frame->img_white->geometry());
    click("MM");
    click("NN");
    EXPECT_EQ(StoneDrawnAt(board, 12, 12), 2);
    EXPECT_EQ(StoneDrawnAt(board, 13, 13), 2);
    Frame->img_blackClick();
    click("OO");
    EXPECT_EQ(StoneDrawnAt(board, 14, 14), 1);

    // Back to the answer: the study board goes.
    Frame->cbb_mode->setCurrentText(QStringLiteral("正解模式"));
    EXPECT_TRUE(Frame->StudyBoard->isHidden());
    EXPECT_TRUE(Frame->img_black->isHidden());
}

TEST_F(ProblemBoardFrameTest, APlatformProblemOffersTheAnswerAlone)
{
    Frame->SetChessBoardLoadMode(TChessBoardLoadMode::cblmFromPlatformHomework);
    Frame->LoadDataToFrame(QString(), QStringLiteral("answer"));
    EXPECT_TRUE(Frame->isHidden()) << "no question: nothing";
    Frame->LoadDataToFrame(QStringLiteral("B[DD];W[FF];"), QStringLiteral("answer"));
    EXPECT_FALSE(Frame->isHidden());
    EXPECT_EQ(Modes(), QStringList({QStringLiteral("正解模式")}));
    EXPECT_EQ(StoneDrawnAt(*Frame->AnswerBoard->BoardControl(), 4, 4), 1);
}

} // namespace
} // namespace homework
