/*
 * Tests the grid view: how the number of cells a line and the cell height become content height
 * and scroll range, where cells are painted, and which cell a pointer position finds. The fixture
 * ties one list to one bar and gives each added cell its own record and colour. A test sets the
 * layout, adds cells, then reads the values of list and bar, samples pixels of a snapshot or sends
 * mouse moves.
 */
#include <gtest/gtest.h>

#include "common/selfListView2.h"
#include "common/tests/listTestUtils.h"
#include "platform/ui/testmain/syntheticInput.h"

using namespace listtest;

namespace {
class GridList : public ::testing::Test {
protected:
    GridList()
    {
        list.resize(820, 500);
        list.SetFVScrollBar(&bar);
    }

    grid::TSelfListItem* AddCell(int Index, float Width = 184, float Height = 100)
    {
        auto cell = std::make_unique<grid::TSelfListItem>();
        cell->SetFWidth(Width);
        cell->SetFHeight(Height);
        cell->SetData(&records[size_t(Index)]);
        cell->OnDrawItem = log.Painter(Shade(Index));
        return list.Add(std::move(cell));
    }

    grid::TSelfListView list;
    TScrollBar bar;
    TRecords records{};
    TPainterLog log;
};

TEST_F(GridList, OnlyACellThatOpensAGridRowMakesTheContentTaller)
{
    struct Case {
        int32_t PerLine;
        int Cells;
        float Height;
        float ContentHeight;
    };
    // Content height is the number of grid rows, rounded up, times the cell height: 7 cells at 3 a
    // line make 3 rows, 3 * 214 = 642.
    const Case cases[] = {
        {3, 7, 214, 642},                                     // the 1st, 4th and 7th cell
        {1, 4, 100, 400},                                     // a plain column
        {4, 4, 100, 100}, {4, 5, 100, 200}, {0, 3, 100, 300}, // no cells per line counts as one
    };
    for (const Case& c : cases) {
        grid::TSelfListView view;
        view.resize(820, 500);
        view.SetNumPerLine(c.PerLine);
        for (int i = 0; i < c.Cells; ++i) {
            auto cell = std::make_unique<grid::TSelfListItem>();
            cell->SetFHeight(c.Height);
            view.Add(std::move(cell));
        }
        EXPECT_FLOAT_EQ(view.VirtualHeight, c.ContentHeight)
            << c.Cells << " cells, " << c.PerLine << " a line";
    }
}

TEST_F(GridList, TheBarKeepsTheTreeListsRules)
{
    list.SetNumPerLine(3);
    for (int i = 0; i < 7; ++i)
        AddCell(i, 184, 214);
    EXPECT_TRUE(bar.isEnabled());
    // The maximum is the part of the content outside the 500 high view plus a margin of 30, here
    // 172.
    EXPECT_FLOAT_EQ(bar.Max(), 642 - 500 + 30);
}

TEST_F(GridList, CellsStandSideBySideAfterTheirGaps)
{
    list.SetNumPerLine(4);
    list.SetDistance(12);
    for (int i = 0; i < 6; ++i)
        AddCell(i);
    const QImage shot = Snapshot(list);
    // Each left edge is 12 + column * (184 + 12), because a gap also stands before the first cell.
    // Offset 183 is the last pixel column of a cell.
    const int lefts[] = {12, 208, 404, 600};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(shot.pixelColor(lefts[c], 50), Shade(c)) << "cell " << c;
        EXPECT_EQ(shot.pixelColor(lefts[c] - 1, 50), QColor(0xE6, 0xE6, 0xE6)) << "gap " << c;
        EXPECT_EQ(shot.pixelColor(lefts[c] + 183, 50), Shade(c));
    }
    EXPECT_EQ(shot.pixelColor(12, 150), Shade(4)) << "the fifth cell opens the next grid row";
    EXPECT_EQ(shot.pixelColor(208, 150), Shade(5));
    EXPECT_EQ(shot.pixelColor(404, 150), QColor(0xE6, 0xE6, 0xE6));
}

TEST_F(GridList, ThePointerFindsCellsAndShowsTheHandOverThem)
{
    list.SetNumPerLine(4);
    list.SetDistance(12);
    for (int i = 0; i < 6; ++i)
        AddCell(i);
    struct Case {
        QPointF At;
        int Cell; // -1: none
    };
    // At y = 100 two grid rows meet, and the upper cell wins: {392, 100} finds cell 1, not cell 5
    // below it.
    const Case cases[] = {
        {{13, 50}, 0},   {{208, 0}, 1},  {{392, 100}, 1}, // both edges belong to the cell
        {{200, 50}, -1}, {{600, 50}, 3}, {{220, 150}, 5}, {{420, 150}, -1}, {{5, 150}, -1},
    };
    for (const Case& c : cases) {
        synthetic::MouseMove(&list, c.At);
        const TCustomSelfListItem* expected = c.Cell < 0 ? nullptr : list.Items(c.Cell);
        EXPECT_EQ(list.MouseInItem, expected) << c.At.x() << ", " << c.At.y();
        EXPECT_EQ(list.Cursor(), c.Cell < 0 ? TCursor::crDefault : TCursor::crHandPoint);
    }
}

TEST_F(GridList, ExpandingCountsTheHeaderWhenItChecksTheView)
{
    list.SetFHeaderHeight(100);
    for (int i = 0; i < 4; ++i)
        AddCell(i, 184, 100); // 400 high, 500 with the header: fits
    EXPECT_FALSE(bar.isEnabled());
    auto* cell = static_cast<grid::TSelfListItem*>(list.Items(0));
    auto child = std::make_unique<grid::TSelfListItem>();
    child->SetFHeight(50);
    cell->AddItem(std::move(child));
    // Despite the name, true opens the row. Content becomes 400 + 50 = 450, which alone would fit
    // in 500; the header's 100 makes it overflow. The new maximum is the whole content height,
    // with no margin.
    cell->SetFCollapse(true);
    EXPECT_FLOAT_EQ(list.VirtualHeight, 450);
    EXPECT_TRUE(bar.isEnabled());
    EXPECT_FLOAT_EQ(bar.Max(), 450);
}
} // namespace
