/*
 * Lays out top-level rows as cells, left to right and then down, for painting and for hit tests.
 * Both walk the cells in list order, carrying a column and a running height start, which must grow
 * once per grid row and not once per cell. Here scrollX is the vertical offset and scrollY the
 * horizontal one.
 */
#include "common/selfListView2.h"

#include <cmath>

namespace grid {

TSelfListView::TSelfListView(QWidget* AOwner) : ::TSelfListView(AOwner) {}

// With 3 cells per row, a Count() of 1, 4 or 7 yields the height and 2 or 3 yields 0.
float TSelfListView::AddedHeight(const TCustomSelfListItem* Item) const
{
    // Only a cell that opens a new grid row makes the content taller.
    return (Count() - 1) % perLine() == 0 ? Item->Height() : 0;
}

bool TSelfListView::ExpandOverflows() const
{
    return !Fits();
}

void TSelfListView::DrawRows(QPainter& Canvas)
{
    float start = 0;
    bool stop = false;
    int32_t column = 0;
    float x = float(distance);
    const float viewHeight = float(height());
    for (TCustomSelfListItem* cell : AllItems) {
        if (!cell || cell->parent || !cell->Data())
            continue;
        const float before = start;
        cell->DrawOut(Canvas, QPointF(x, scrollX + start + HeaderHeight()), start, HeaderHeight(),
                      scrollX, viewHeight, stop, 1);
        if (stop)
            break;
        const int32_t next = column + 1;
        if (next < perLine()) {
            // The next cell stays on this grid row.
            start = before;
            column = next;
            // Gap 10 and width 100 put column 1 at 2 * 10 + 100 = 120.
            x = std::nearbyint(float(next + 1) * float(distance) + float(next) * cell->Width());
        } else {
            column = 0;
            x = float(distance);
        }
    }
}

bool TSelfListView::HitsTopRow(TCustomSelfListItem* Row, int32_t& Column, float& start, float X,
                               float Y)
{
    // After this start is the grid row's bottom, hence the subtraction of the height below.
    if (Column == 0)
        start += Row->Height();
    const float bottom = scrollX + start + HeaderHeight();
    const float left = float(Column) * Row->Width() + float(Column + 1) * float(distance) + scrollY;
    const bool hit =
        X >= left && X <= left + Row->Width() && Y >= bottom - Row->Height() && Y <= bottom;
    SetCursor(hit ? TCursor::crHandPoint : TCursor::crDefault);
    if (!hit)
        Column = (Column + 1) % perLine();
    return hit;
}

} // namespace grid
