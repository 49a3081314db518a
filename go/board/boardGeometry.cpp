/*
 * Converts between board points and control pixels. The constructor derives one step from the
 * shorter side, and the other measurements build on it: Line and Centre go from 1-based points to
 * pixels, Locate and BandKey from pixels back to points. With the margin, lines stand on whole
 * steps; without it, a line runs through the middle of its one-step cell. The lookups from pixels
 * use 0 for no line.
 */
#include "go/board/boardGeometry.h"

#include <algorithm>
#include <cmath>

#include "go/record/qipuText.h"

namespace go {

int32_t RoundHalfEven(double v)
{
    // nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5
    // gives 4.
    return int32_t(std::nearbyint(v));
}

QRect RoundedRect(const QRectF& R)
{
    return QRect(RoundHalfEven(R.x()), RoundHalfEven(R.y()), RoundHalfEven(R.width()),
                 RoundHalfEven(R.height()));
}

TBoardGeometry::TBoardGeometry(int32_t Size, double Width, double Height, bool Margin)
    : FSize(std::max(Size, 1)), FMargin(Margin), FSide(Height >= Width ? Width : Height)
{
    // FSize is at least 1, so the divisor is never zero. Nineteen lines on 400 pixels with the
    // margin give 400 / 20 = 20.
    FStep = FSide / (Margin ? FSize + 1 : FSize);
}

bool TBoardGeometry::OnBoard(int32_t Column, int32_t Row) const
{
    return Column >= 1 && Row >= 1 && Column <= FSize && Row <= FSize;
}

double TBoardGeometry::Line(int32_t k) const
{
    return FMargin ? k * FStep : (k - 1) * FStep + FStep / 2;
}

QPointF TBoardGeometry::Centre(int32_t Column, int32_t Row) const
{
    return {Line(Column), Line(Row)};
}

QRect TBoardGeometry::StoneRect(int32_t Column, int32_t Row) const
{
    const QPointF c = Centre(Column, Row);
    const double h = FStep / 2;
    // Rounding the edges instead of the width lets neighbouring stones meet. With the margin and a
    // step of 20.4, column 1 spans 10 to 31 and column 2 spans 31 to 51.
    const int32_t left = RoundHalfEven(c.x() - h), top = RoundHalfEven(c.y() - h);
    return QRect(left, top, RoundHalfEven(c.x() + h) - left, RoundHalfEven(c.y() + h) - top);
}

QRectF TBoardGeometry::Cell(int32_t Column, int32_t Row) const
{
    const QPointF c = Centre(Column, Row);
    return {c.x() - FStep / 2, c.y() - FStep / 2, FStep, FStep};
}

int32_t TBoardGeometry::NearestLine(double v) const
{
    if (FStep <= 0)
        return 0;
    const double q = v / FStep;
    const int32_t i = int32_t(std::floor(q + 0.5));
    // At q = 2.5 the candidate is 3, but the distance is exactly 0.5, so the result is 0.
    return i >= 1 && i <= FSize && std::abs(q - i) < 0.5 ? i : 0;
}

int32_t TBoardGeometry::CellOf(double v) const
{
    if (FStep <= 0 || v < 0)
        return 0;
    const int32_t i = int32_t(std::floor(v / FStep)) + 1;
    return i <= FSize ? i : 0;
}

bool TBoardGeometry::Locate(double X, double Y, int32_t& Column, int32_t& Row) const
{
    const int32_t c = FMargin ? NearestLine(X) : CellOf(X);
    const int32_t r = FMargin ? NearestLine(Y) : CellOf(Y);
    if (c == 0 || r == 0)
        return false;
    Column = c;
    Row = r;
    return true;
}

int32_t TBoardGeometry::BandOf(double v) const
{
    if (!FMargin)
        return CellOf(v);
    if (FStep <= 0)
        return 0;
    // Unlike NearestLine, a half-way position belongs to the higher line: 2.5 steps give 3.
    const int32_t k = int32_t(std::floor(v / FStep + 0.5));
    return k >= 1 && k <= FSize ? k : 0;
}

QString TBoardGeometry::BandKey(double X, double Y) const
{
    const int32_t c = BandOf(X), r = BandOf(Y);
    return c && r ? PointKey(c, r) : QString();
}

QList<QPoint> TBoardGeometry::StarPoints() const
{
    switch (FSize) {
    case 15:
    case 17:
    case 19: {
        // For 19 lines these are 4, 10 and 16, giving nine points.
        const int32_t lines[3] = {4, (FSize + 1) / 2, FSize - 3};
        QList<QPoint> points;
        for (int32_t c : lines)
            for (int32_t r : lines)
                points.append(QPoint(c, r));
        return points;
    }
    case 13:
        return {{7, 7}, {4, 4}, {10, 4}, {4, 10}, {10, 10}};
    case 11:
        return {{3, 3}, {9, 3}, {6, 6}, {3, 9}, {9, 9}};
    case 9:
        return {{3, 3}, {7, 3}, {5, 5}, {3, 7}, {7, 7}};
    default:
        return {};
    }
}

QString PointKey(int32_t Column, int32_t Row)
{
    return GetCorLetter(uint8_t(Column)) + QString::number(Row);
}

QString PointLetters(int32_t Column, int32_t Row)
{
    return GetCorLetter(uint8_t(Column)) + GetCorLetter(uint8_t(Row));
}

} // namespace go
