#pragma once
// The layout of a drawn board at one control size: the step, the point centres, the stone
// squares, the cells, the star points, and the rules that turn a pointer position into a point.
// Every form of the board control measures with it; a form chooses only whether the one-step
// margin for the labels is kept.

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <cstdint>

namespace go {

// v rounded to the nearest integer, a half going to the even neighbour.
int32_t RoundHalfEven(double v);
// R with its position and size rounded so.
QRect RoundedRect(const QRectF& R);

// The layout of a board of Size lines drawn on a control of Width x Height. Points are 1-based
// (column from the left, row from the top).
class TBoardGeometry {
public:
    TBoardGeometry(int32_t Size, double Width, double Height, bool Margin);

    // Lines per side.
    int32_t Size() const { return FSize; }
    // The one-step margin for the labels is kept: lines at 1 to Size steps.
    bool Margin() const { return FMargin; }
    // The shorter side of the control (the width when the height is not smaller).
    double Side() const { return FSide; }
    // The grid step.
    double Step() const { return FStep; }

    // Whether the column and the row name a point of the board.
    bool OnBoard(int32_t Column, int32_t Row) const;
    // Position of line k (1-based) on either axis.
    double Line(int32_t k) const;
    // The centre of a point.
    QPointF Centre(int32_t Column, int32_t Row) const;
    // The square a stone picture is scaled into, its edges rounded to whole pixels.
    QRect StoneRect(int32_t Column, int32_t Row) const;
    // The square of one step centred on a point.
    QRectF Cell(int32_t Column, int32_t Row) const;

    // The point under a pointer: the nearest line within half a step with the margin, the
    // cell that holds the position without it. False, with nothing written, off the board.
    bool Locate(double X, double Y, int32_t& Column, int32_t& Row) const;
    // The line within half a step of v (exactly half-way matches neither); 0 for none.
    int32_t NearestLine(double v) const;
    // The cell [(i - 1) step, i step) that holds v; 0 for none.
    int32_t CellOf(double v) const;
    // The point key of the pointer ("D16"): bands of one step centred on the lines with the
    // margin, the cells without; empty when the pointer is in no band.
    QString BandKey(double X, double Y) const;

    // The star points of the board size, 1-based (column, row); none for most sizes.
    QList<QPoint> StarPoints() const;

private:
    // The band of v for BandKey; 0 for none.
    int32_t BandOf(double v) const;

    // Lines per side.
    int32_t FSize;
    // The margin is kept.
    bool FMargin;
    // The shorter side.
    double FSide;
    // The grid step.
    double FStep;
};

// The point key of a point: column letter and the row in decimal ("D16").
QString PointKey(int32_t Column, int32_t Row);
// The two coordinate letters of a point, column first ("DQ").
QString PointLetters(int32_t Column, int32_t Row);

} // namespace go
