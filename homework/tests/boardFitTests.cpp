#include <algorithm>
#include <gtest/gtest.h>

#include "homework/boardFit.h"
#include "homework/chapterSource.h"

namespace homework {
namespace {

struct TFitCase {
    const char* Name;
    int32_t Size;
    boardFit::TStoneExtents Stones;
    QSizeF Area;
    int32_t Left, Top, Right, Bottom, N;
    double Side, X, Y;
    QPointF Shift;
};

template <size_t N, class TRule> void ExpectFits(const TFitCase (&Cases)[N], TRule Rule)
{
    for (const TFitCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        const boardFit::TBoardFit f = Rule(c.Size, c.Stones, c.Area);
        EXPECT_EQ(f.Left, c.Left);
        EXPECT_EQ(f.Top, c.Top);
        EXPECT_EQ(f.Right, c.Right);
        EXPECT_EQ(f.Bottom, c.Bottom);
        EXPECT_EQ(f.N, c.N);
        EXPECT_NEAR(f.Side, c.Side, 0.01);
        EXPECT_NEAR(f.X, c.X, 0.01);
        EXPECT_NEAR(f.Y, c.Y, 0.01);
        EXPECT_EQ(f.AreaShift, c.Shift);
    }
}

TEST(BoardFit, PracticeRule)
{
    const TFitCase cases[] = {
        // A small board fills the smaller side, centred.
        {"9 lines", 9, {3, 3, 7, 7}, {600, 500}, 0, 0, 20, 20, 20, 500, 50, 0, {}},
        // Columns 3 to 7, rows 2 to 5: left 0, right 10, top 0, bottom 8, n 10.
        {"corner", 19, {3, 2, 7, 5}, {600, 600}, 0, 0, 10, 8, 10, 1200, 0, 0, {}},
        // Columns 2 to 17: right 20 with left 0, the whole board.
        {"whole", 19, {2, 4, 17, 9}, {600, 600}, 0, 0, 20, 20, 20, 600, 0, 0, {}},
        // Stones in the far corner: the board's far edges meet the area's.
        {"far corner",
         19,
         {14, 15, 18, 18},
         {600, 600},
         11,
         12,
         20,
         20,
         9,
         1333.33,
         -733.33,
         -733.33,
         {}},
        // A region of at most 6 lines is drawn as 6.
        {"small region",
         19,
         {8, 8, 9, 9},
         {600, 600},
         5,
         5,
         12,
         12,
         7,
         1714.29,
         -428.57,
         -428.57,
         {}},
        // The area shift: left > 0 and right 20, taller than wide moves down...
        {"shift down",
         19,
         {10, 2, 18, 6},
         {600, 700},
         7,
         0,
         20,
         9,
         13,
         923.08,
         -323.08,
         0,
         {0, 50}},
        // ... wider than tall moves right ...
        {"shift right",
         19,
         {10, 2, 18, 6},
         {700, 600},
         7,
         0,
         20,
         9,
         13,
         923.08,
         -323.08,
         0,
         {50, 0}},
        // ... but a region from column 0, or one short of column 20, stays put.
        {"left 0", 19, {3, 2, 18, 6}, {600, 700}, 0, 0, 20, 20, 20, 600, 0, 50, {}},
        {"right 18", 19, {10, 2, 15, 6}, {600, 700}, 7, 0, 18, 9, 11, 1090.91, -381.82, 0, {}},
    };
    ExpectFits(cases, boardFit::PracticeFit);
}

TEST(BoardFit, StudyRule)
{
    const TFitCase cases[] = {
        // At the area's top left corner, not centred.
        {"9 lines", 9, {3, 3, 7, 7}, {600, 500}, 0, 0, 20, 20, 20, 500, 0, 0, {}},
        // Columns 4 to 8 give left 1 here (the practice rule gives 0).
        {"columns 4 to 8", 19, {4, 4, 8, 8}, {600, 600}, 1, 1, 11, 11, 10, 1200, -60, -60, {}},
        {"columns 3 to 7", 19, {3, 2, 7, 5}, {600, 600}, 0, 0, 10, 8, 10, 1200, 0, 0, {}},
        // No area shift in the study rule.
        {"far side", 19, {10, 2, 18, 6}, {600, 700}, 7, 0, 20, 9, 13, 923.08, -323.08, 0, {}},
    };
    ExpectFits(cases, boardFit::StudyFit);
    EXPECT_EQ(boardFit::PracticeFit(19, {4, 4, 8, 8}, {600, 600}).Left, 0);
}

TEST(BoardFit, PreviewRule)
{
    // The preview's area is square: its side is the smaller of the case's two.
    const auto preview = [](bool ShowAll) {
        return [ShowAll](int32_t Size, const boardFit::TStoneExtents& Stones, QSizeF Area) {
            return boardFit::PreviewFit(Size, Stones, ShowAll,
                                        std::min(Area.width(), Area.height()));
        };
    };
    const TFitCase cases[] = {
        {"columns 2 to 8", 19, {2, 1, 8, 5}, {160, 160}, 0, 0, 11, 8, 11, 261.82, 0, 0, {}},
        // The board is moved so its right edge meets the area's.
        {"columns 12 to 18",
         19,
         {12, 1, 18, 5},
         {160, 160},
         9,
         0,
         20,
         8,
         11,
         261.82,
         -101.82,
         0,
         {}},
        {"rows 12 to 18", 19, {2, 12, 8, 18}, {160, 160}, 0, 9, 11, 20, 11, 261.82, 0, -101.82, {}},
        // Columns 4 to 17 give a width of 19: the whole board.
        {"columns 4 to 17", 19, {4, 4, 17, 8}, {160, 160}, 0, 0, 20, 20, 20, 160, 0, 0, {}},
        {"13 lines", 13, {2, 1, 5, 5}, {160, 160}, 0, 0, 20, 20, 20, 160, 0, 0, {}},
        {"no stones", 19, {}, {160, 160}, 0, 0, 2, 2, 2, 1440, 0, 0, {}},
    };
    ExpectFits(cases, preview(false));
    const TFitCase whole[] = {
        {"shown whole", 19, {2, 1, 8, 5}, {160, 160}, 0, 0, 20, 20, 20, 160, 0, 0, {}},
    };
    ExpectFits(whole, preview(true));
}

TEST(ChapterSource, StoredNamesAreUrlSafeBase64UnderTheDataFolder)
{
    EXPECT_EQ(chapterSource::StoredFileName("?\?>"), "qmvr/Pz8-");
    EXPECT_EQ(chapterSource::StoredFileName("?\??"), "qmvr/Pz8_");
    EXPECT_EQ(chapterSource::StoredFileName("a"), "qmvr/YQ==");
    EXPECT_EQ(chapterSource::StoredFileName(QStringLiteral("练习")), "qmvr/57uD5Lmg");
    EXPECT_EQ(chapterSource::StoredFileName("../x"), "qmvr/Li4veA==");
    EXPECT_EQ(chapterSource::StoredFileName({}), QString());
}

} // namespace
} // namespace homework
