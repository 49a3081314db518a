#pragma once
// The grid list: the tree list with its top-level rows laid out as cells, several side by
// side on each grid row with a gap before every cell. All cells of a grid share one size.

#include "common/selfListView.h"

namespace grid {

// A cell of the grid: the tree list's row, field for field.
using TSelfListItem = ::TSelfListItem;

class TSelfListView : public ::TSelfListView {
public:
    explicit TSelfListView(QWidget* AOwner = nullptr);

    // Cells per grid row; hosts set it before adding cells. Values below 1 count as 1.
    int32_t NumPerLine() const { return num_per_line; }
    void SetNumPerLine(int32_t inValue) { num_per_line = inValue; }
    // The gap in pixels before every cell of a grid row.
    int32_t Distance() const { return distance; }
    void SetDistance(int32_t inValue) { distance = inValue; }

protected:
    float AddedHeight(const TCustomSelfListItem* Item) const override;
    bool ExpandOverflows() const override;
    QColor BufferColor() const override { return QColor(0xE6, 0xE6, 0xE6); }
    void DrawRows(QPainter& Canvas) override;
    bool HitsTopRow(TCustomSelfListItem* Row, int32_t& Column, float& start, float X,
                    float Y) override;

private:
    // The cells per grid row as the layout uses them.
    int32_t perLine() const { return std::max<int32_t>(1, num_per_line); }

    int32_t num_per_line = 1; // cells per grid row
    int32_t distance = 10;    // gap before every cell, in pixels
};

} // namespace grid
