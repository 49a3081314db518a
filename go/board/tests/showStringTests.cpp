// Showing move strings without a record (DrawOutThings) and its position cache.
#include "boardTestUtil.h"

using namespace board_test;

TEST_F(BoardTest, TheFirstStringShownIsPlayed)
{
    Board->DrawOutThings("B[DD];W[EE];");
    EXPECT_EQ(At(4, 4), 1);
    EXPECT_EQ(At(5, 5), 2);
    EXPECT_EQ(Board->GetCurrentColor(), 1);
}

TEST_F(BoardTest, AStringThatExtendsTheLastPlaysOnlyItsNewMoves)
{
    Board->DrawOutThings("B[DD];W[EE];");
    // A stone put on the board behind the string's back shows which moves were played again.
    Board->AddShapeStone(0, 0, 1);
    Board->DrawOutThings("B[DD];W[EE];B[FF];");
    EXPECT_EQ(At(1, 1), 1);
    EXPECT_EQ(At(6, 6), 1);
    // A longer string of another line starts from an empty board.
    Board->DrawOutThings("W[AA];B[BB];W[CC];B[DE];");
    EXPECT_EQ(At(4, 4), 0);
    EXPECT_EQ(At(1, 1), 2);
    EXPECT_EQ(At(4, 5), 1);
    // A shorter one too.
    Board->DrawOutThings("B[QQ];");
    EXPECT_EQ(At(1, 1), 0);
    EXPECT_EQ(At(16, 16), 1);
}

TEST_F(BoardTest, ACachedStringComesBackWithItsPositionAndColour)
{
    Board->DrawOutThings("B[DD];W[EE];B[FF];");
    Board->DrawOutThings("W[AA];");
    // Played before, so it is restored from the cache, not replayed onto the held position.
    Board->DrawOutThings("B[DD];W[EE];B[FF];");
    EXPECT_EQ(At(1, 1), 0);
    EXPECT_EQ(At(6, 6), 1);
    EXPECT_EQ(Board->GetCurrentColor(), 2);
    // The cache answers only for the size it was filled at.
    Board->SetBoardsize(9);
    Board->DrawOutThings("W[AA];");
    Board->DrawOutThings("B[DD];W[EE];B[FF];");
    EXPECT_EQ(Board->RulesBoard().GetBoardSize(), 9);
    EXPECT_EQ(At(6, 6), 1);
}

TEST_F(BoardTest, BracesNumberTheirMovesAndMustStartAtAStep)
{
    // A "{" after ";" and before a move that is not on a step boundary changes nothing.
    Board->DrawOutThings("B[DD];x;{W[EE];}");
    EXPECT_EQ(At(4, 4), 0);
    // The braced moves are numbered from 1 for this redraw only.
    Board->DrawOutThings("B[DD];{W[EE];B[FF];}");
    EXPECT_EQ(At(5, 5), 2);
    EXPECT_EQ(Board->NumericBoard().Board[4][4], 1);
    EXPECT_EQ(Board->NumericBoard().Board[5][5], 2);
    EXPECT_FALSE(Board->WriteCount());
}

TEST_F(BoardTest, AnEmptyStringClearsWhatAStringShowed)
{
    Board->DrawOutThings("B[DD];");
    Board->DrawOutThings("");
    EXPECT_EQ(At(4, 4), 0);
    // Tag blocks are no moves.
    Board->DrawOutThings("<C a comment <nested>/C>B[DD];");
    EXPECT_EQ(At(4, 4), 1);
    // A replay of the record shows the record; the string is no longer held.
    Board->GotoStep(0);
    Board->DrawOutThings("B[DD];W[EE];");
    EXPECT_EQ(At(5, 5), 2);
}

TEST_F(BoardTest, AFaultyUnitStopsTheStringWithAMessage)
{
    Board->DrawOutThings("B[DD];W[EE]2x");
    EXPECT_EQ(At(4, 4), 1);
    Expected = {"error form the putstep on i is :2"};
}
