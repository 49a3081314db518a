// The viewer board's redraw checked by pixels: the order of its layers, the area marks of
// counting, the continuation discs and the move numbers with their three sizes.
#include "viewerTestUtil.h"

using namespace board_test;

namespace {

bool ViewerDark(QRgb p)
{
    return qGray(p) < 70;
}

bool ViewerBright(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
}

bool Reddish(QRgb p)
{
    return qRed(p) > 150 && qGreen(p) < 110 && qBlue(p) < 110;
}

// The board's own wood (no picture files in the test folder).
bool ViewerWood(QRgb p)
{
    return qRed(p) > qBlue(p) + 60 && qGreen(p) > 140;
}

// The rows of Box holding a pixel that satisfies Test.
template <class F> int InkRows(const QImage& I, const QRect& Box, F&& Test)
{
    int rows = 0;
    for (int y = Box.top(); y <= Box.bottom(); ++y) {
        bool ink = false;
        for (int x = Box.left(); x <= Box.right() && !ink; ++x)
            ink = Test(I.pixel(x, y));
        rows += ink ? 1 : 0;
    }
    return rows;
}

} // namespace

TEST_F(ViewerTest, LayersAreDrawnInTheirOrder)
{
    Make(800);
    // Black walls off the corner A1-B2; white B2 inside it; the last move W[QP] has the
    // continuation A1 and a variation starting at B1.
    Play({"B[AC]", "W[PP]", "B[BC]", "W[PQ]", "B[CB]", "W[BB]", "B[CA]", "W[QP]", "B[AA]"});
    Board->GotoStep(-2);
    Play({"B[BA]"});
    Board->GotoStep(-2);
    go::TStepNode* node = Record.GetCurrentStep();
    ASSERT_EQ(node->x, 16);
    node->SetGraph("4BA");
    // Red lines (the first drawing is selected): through B1, and over every row of C2's cell.
    const float W = 800;
    go::TDrawPoint lines{go::tdLine, {{60 / W, 40.5f / W}, {100 / W, 40.5f / W}}};
    for (int y = 62; y <= 98; ++y)
        lines.Data += {{100 / W, (y + 0.5f) / W}, {140 / W, (y + 0.5f) / W}};
    node->DrawingData = {lines};
    node->DrawingSelected = {0, 0};
    Board->SetBoardType(taBTCalc);
    Board->Rules().StartRemove(1, 1);
    Board->SetIsShowBranch(true);
    Board->SetWriteCount(true);
    const QImage& img = Board->BoardBackGround();
    // d = 40: stones over the board picture; the dead white B2 under its black square.
    EXPECT_TRUE(ViewerWood(img.pixel(300, 300)));
    EXPECT_TRUE(ViewerDark(img.pixel(40 + 3, 120 + 3)));
    EXPECT_TRUE(ViewerDark(img.pixel(80 + 3, 80 + 3)));
    EXPECT_TRUE(ViewerBright(img.pixel(80 + 14, 80 + 3)));
    // The continuation disc over A1's black area square.
    const QRgb a1 = img.pixel(40 + 3, 40 + 3);
    EXPECT_GT(qRed(a1), 100);
    EXPECT_GT(qRed(a1), qGreen(a1) + 60);
    // B1: the mark over the disc, the drawing over the mark.
    const QRgb mark = img.pixel(80 + 3, 40 + 3);
    EXPECT_GT(qBlue(mark), qRed(mark) + 40);
    const QRgb line = img.pixel(80 + 3, 40);
    EXPECT_GT(qRed(line), qBlue(line) + 60);
    // C2 (black, move 5): red lines over the whole cell, its white number over them.
    const QRect c2(106, 66, 28, 28);
    EXPECT_GT(InkRows(img, c2, Reddish), 20);
    EXPECT_GT(InkRows(img, c2, ViewerBright), 5);
}

TEST_F(ViewerTest, AreaMarksShowTheOwnerOfEveryPointWhileCounting)
{
    Board->SetBoardsize(9);
    go::TaliasRealBoard& rules = Board->Rules();
    // Black wall on column 3, white wall on column 7 (1-based), empty columns between.
    for (int y = 0; y < 9; ++y) {
        rules.SetPoint(2, uint8_t(y), 1);
        rules.SetPoint(6, uint8_t(y), 2);
    }
    struct TCase {
        const char* Name;
        int X, Y, Stone; // 0-based point; the stone marked dead there first (0 none)
        bool (*Centre)(QRgb);
        bool (*Ring)(QRgb);
    };
    const TCase table[] = {
        {"black area", 1, 3, 0, ViewerDark, ViewerWood},
        {"white area", 7, 3, 0, ViewerBright, ViewerWood},
        {"neither", 4, 3, 0, ViewerWood, ViewerWood},
        {"dead black in black area", 0, 1, 1, ViewerDark, ViewerDark},
        {"dead black in white area", 8, 1, 1, ViewerBright, ViewerDark},
        {"dead black in neither", 4, 1, 1, Reddish, ViewerDark},
        {"dead white in black area", 0, 5, 2, ViewerDark, ViewerBright},
        {"dead white in white area", 8, 5, 2, ViewerBright, ViewerBright},
        {"dead white in neither", 4, 6, 2, Reddish, ViewerBright},
    };
    for (const TCase& t : table) {
        if (t.Stone)
            rules.SetPoint(uint8_t(t.X), uint8_t(t.Y), uint8_t(t.Stone));
    }
    for (const TCase& t : table) {
        if (t.Stone) {
            EXPECT_EQ(rules.StartRemove(uint8_t(t.X), uint8_t(t.Y)) % 1000, 1) << t.Name;
        }
    }
    Board->SetBoardType(taBTCalc);
    Board->refreshBoard();
    const QImage& img = Board->BoardBackGround();
    // Step 40: the square has a half-side of 10, the stone a radius of 20.
    for (const TCase& t : table) {
        SCOPED_TRACE(t.Name);
        const int cx = 40 * (t.X + 1), cy = 40 * (t.Y + 1);
        EXPECT_TRUE(t.Centre(img.pixel(cx + 3, cy + 3)));
        EXPECT_TRUE(t.Ring(img.pixel(cx + 14, cy + 3)));
    }
    // Out of counting mode the dead stones and the squares go.
    Board->SetBoardType(taBTNULL);
    Board->refreshBoard();
    EXPECT_TRUE(ViewerWood(img.pixel(40 * 2 + 3, 40 * 4 + 3)));
    EXPECT_TRUE(ViewerWood(img.pixel(40 * 1 + 14, 40 * 2 + 3)));
}

TEST_F(ViewerTest, ContinuationDiscsMarkTheNextMoveAndEveryVariation)
{
    Play({"B[DD]", "W[EE]"});
    Board->GotoStep(-2);
    Play({"W[FF]"});
    Board->GotoStep(-2);
    Play({"W[GG]"});
    Board->GotoStep(-2);
    Board->refreshBoard();
    EXPECT_EQ(Board->CurrentWritedStr, "EEFFGG");
    const QImage& img = Board->BoardBackGround();
    auto disc = [&img](int c) { return Reddish(img.pixel(20 * c + 3, 20 * c + 3)); };
    EXPECT_FALSE(disc(5));
    Board->SetIsShowBranch(true);
    for (int c : {5, 6, 7})
        EXPECT_TRUE(disc(c)) << c;
    // A disc of two thirds of a step: nothing at the cell's corner.
    EXPECT_FALSE(Reddish(img.pixel(100 + 8, 100 + 8)));
    // A move with only a continuation has none.
    Board->GotoStep(-3);
    Board->GotoStep(-2);
    Play({"B[HH]", "W[JJ]"});
    Board->GotoStep(-2);
    EXPECT_EQ(Board->CurrentWritedStr, "");
    EXPECT_FALSE(Reddish(img.pixel(20 * 9 + 3, 20 * 9 + 3)));
}

TEST_F(ViewerTest, MoveNumbersFollowTheWidthAndTheBoardSize)
{
    struct TCase {
        int Width, Size, Number, Pixels;
    };
    const TCase table[] = {
        {800, 19, 9, 22},   {800, 19, 10, 20}, {800, 19, 99, 20},
        {800, 19, 100, 18}, {400, 19, 1, 11},  {800, 9, 1, 46},
    };
    for (const TCase& t : table) {
        Board->resize(t.Width, t.Width);
        Board->SetBoardsize(t.Size);
        const go::TNumberLook look = Board->NumberLook(t.Number, Board->Geometry());
        EXPECT_EQ(look.Font.pixelSize(), t.Pixels) << t.Width << " " << t.Size << " " << t.Number;
        EXPECT_DOUBLE_EQ(look.BoxSide, 0.9 * Board->Geometry().Step());
    }
    // Drawn: white on black, black on white, and the three sizes one above the other.
    Make(800);
    go::TaliasRealBoard& rules = Board->Rules();
    const int numbers[] = {1, 11, 111};
    Board->SetWriteCount(true);
    for (int k = 0; k < 3; ++k) {
        rules.SetPoint(uint8_t(3 + 4 * k), 3, 1);
        Board->Numbers().SetNumber(uint8_t(3 + 4 * k), 3, numbers[k]);
    }
    rules.SetPoint(3, 7, 2);
    Board->Numbers().SetNumber(3, 7, 5);
    Board->refreshBoard();
    const QImage& img = Board->BoardBackGround();
    int heights[3];
    for (int k = 0; k < 3; ++k)
        heights[k] = InkRows(img, QRect(40 * (4 + 4 * k) - 17, 160 - 17, 34, 34), ViewerBright);
    EXPECT_GT(heights[0], heights[1]);
    EXPECT_GT(heights[1], heights[2]);
    EXPECT_GT(heights[2], 8);
    EXPECT_GT(InkRows(img, QRect(160 - 12, 320 - 12, 24, 24), ViewerDark), 8);
    // Numbers off: nothing written, and the number board is emptied.
    Board->SetWriteCount(false);
    EXPECT_EQ(InkRows(img, QRect(160 - 12, 160 - 12, 24, 24), ViewerBright), 0);
    EXPECT_EQ(Board->NumericBoard().Board[3][3], 0);
}

TEST_F(ViewerTest, TheBackBufferStaysUntilTheWidthChanges)
{
    Play({"B[DD]"});
    const QImage first = Board->BoardBackGround();
    Board->refreshBoard();
    EXPECT_EQ(Board->BoardBackGround(), first);
    // Stones fill their squares on the grid step: (10, 10) to (30, 30) for A1 at step 20.
    Play({"W[AA]"});
    const QImage& img = Board->BoardBackGround();
    EXPECT_TRUE(ViewerBright(img.pixel(20, 20)));
    EXPECT_TRUE(ViewerWood(img.pixel(8, 20)) || ViewerDark(img.pixel(8, 20)));
    EXPECT_FALSE(ViewerBright(img.pixel(31, 20)));
    Board->resize(400, 600);
    Board->GotoStep(0);
    EXPECT_EQ(Board->BoardBackGround().size(), QSize(400, 400));
    Board->resize(500, 600);
    Board->GotoStep(0);
    EXPECT_EQ(Board->BoardBackGround().size(), QSize(500, 600));
}
