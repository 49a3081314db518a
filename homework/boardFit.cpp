#include "homework/boardFit.h"

#include <algorithm>

namespace homework::boardFit {
namespace {

// The far side of a region: three lines beyond the stones, or the board's edge.
int32_t FarEdge(int32_t Extreme)
{
    return Extreme < 16 ? Extreme + 3 : 20;
}

// The side and offset of a cropped region in a square of S pixels; the board is moved so its
// right (bottom) edge meets the area's when it would end inside it.
void PlaceRegion(TBoardFit& Fit, double S)
{
    Fit.N = std::max({Fit.Right - Fit.Left, Fit.Bottom - Fit.Top, 6});
    Fit.Side = S / Fit.N * 20;
    Fit.X = -Fit.Left * Fit.Side / 20;
    Fit.Y = -Fit.Top * Fit.Side / 20;
    if (Fit.Side + Fit.X < S)
        Fit.X = S - Fit.Side;
    if (Fit.Side + Fit.Y < S)
        Fit.Y = S - Fit.Side;
}

} // namespace

TBoardFit PracticeFit(int32_t BoardSize, const TStoneExtents& Stones, QSizeF Area)
{
    const double s = std::min(Area.width(), Area.height());
    TBoardFit fit;
    auto whole = [&] {
        fit = TBoardFit{};
        fit.Side = s;
        fit.X = (Area.width() - s) / 2;
        fit.Y = (Area.height() - s) / 2;
        return fit;
    };
    if (BoardSize <= 13)
        return whole();
    fit.Left = Stones.Left >= 5 ? Stones.Left - 3 : 0;
    fit.Top = Stones.Top >= 5 ? Stones.Top - 3 : 0;
    fit.Right = FarEdge(Stones.Right);
    fit.Bottom = FarEdge(Stones.Bottom);
    const int32_t w = fit.Right - fit.Left, h = fit.Bottom - fit.Top;
    if (w == 19 || w == 20 || h == 19 || h == 20)
        return whole();
    fit.Cropped = true;
    PlaceRegion(fit, s);
    // The area is centred on its smaller side only for a region that starts away from the
    // first column and runs to the last one (left > 0, right = 20): it moves down by half the
    // excess height when taller than wide, right by half the excess width when wider than
    // tall. Every other region keeps the area where the layout put it.
    if (fit.Left > 0 && fit.Right == 20) {
        if (Area.height() > Area.width())
            fit.AreaShift.setY((Area.height() - Area.width()) / 2);
        else if (Area.width() > Area.height())
            fit.AreaShift.setX((Area.width() - Area.height()) / 2);
    }
    return fit;
}

TBoardFit StudyFit(int32_t BoardSize, const TStoneExtents& Stones, QSizeF Area)
{
    const double s = std::min(Area.width(), Area.height());
    TBoardFit fit;
    if (BoardSize <= 13) {
        fit.Side = s;
        return fit;
    }
    fit.Left = Stones.Left > 3 ? Stones.Left - 3 : 0;
    fit.Top = Stones.Top > 3 ? Stones.Top - 3 : 0;
    fit.Right = FarEdge(Stones.Right);
    fit.Bottom = FarEdge(Stones.Bottom);
    fit.Cropped = true;
    PlaceRegion(fit, s);
    return fit;
}

// The stones with three lines around them on a square of Side pixels, the larger span (at
// least MinSpan) taking Units of the board's 20; the board moved so its right and bottom
// edges never end inside the area. Not cropped when the region spans 19 lines or more.
static TBoardFit WidenedRegionFit(const TStoneExtents& Stones, double Side, int32_t Units,
                                  int32_t MinSpan)
{
    TBoardFit fit;
    fit.Side = Side;
    TBoardFit box;
    box.Left = Stones.Left > 3 ? Stones.Left - 3 : 0;
    box.Top = Stones.Top > 3 ? Stones.Top - 3 : 0;
    box.Right = Stones.Right < 16 ? Stones.Right + 3 : 20;
    box.Bottom = Stones.Bottom < 16 ? Stones.Bottom + 3 : 20;
    const int32_t w = box.Right - box.Left, h = box.Bottom - box.Top;
    if (w >= 19 || h >= 19 || std::max(w, h) <= 0)
        return fit;
    box.N = std::max({w, h, MinSpan});
    box.Cropped = true;
    box.Side = Side / box.N * Units;
    const double unit = box.Side / 20;
    box.X = -box.Left * unit;
    box.Y = -box.Top * unit;
    if (box.Side + box.X < Side)
        box.X += Side - (box.Side + box.X);
    if (box.Side + box.Y < Side)
        box.Y += Side - (box.Side + box.Y);
    return box;
}

TBoardFit TeacherPreviewFit(int32_t BoardSize, const TStoneExtents& Stones, double Side,
                            bool ShowAll)
{
    if (BoardSize < 14 || ShowAll) {
        TBoardFit fit;
        fit.Side = Side;
        return fit;
    }
    return WidenedRegionFit(Stones, Side, 18, 0);
}

} // namespace homework::boardFit

namespace homework::boardFit {

TBoardFit PreviewFit(int32_t BoardSize, const TStoneExtents& Stones, bool ShowAll, double Side)
{
    TBoardFit fit;
    fit.Side = Side;
    if (BoardSize < 14 || ShowAll)
        return fit;
    fit.Left = Stones.Left > 3 ? Stones.Left - 3 : 0;
    fit.Top = Stones.Top > 3 ? Stones.Top - 3 : 0;
    fit.Right = Stones.Right < 16 ? Stones.Right + 3 : 20;
    fit.Bottom = Stones.Bottom < 16 ? Stones.Bottom + 3 : 20;
    const int32_t w = fit.Right - fit.Left, h = fit.Bottom - fit.Top;
    if (w == 19 || w == 20 || h == 19 || h == 20) {
        fit = TBoardFit{};
        fit.Side = Side;
        return fit;
    }
    fit.N = std::max(w, h);
    fit.Cropped = true;
    fit.Side = Side / fit.N * 18;
    const double unit = fit.Side / 20;
    fit.X = -fit.Left * unit;
    fit.Y = -fit.Top * unit;
    if (fit.X + fit.Side < Side)
        fit.X += Side - (fit.X + fit.Side);
    if (fit.Y + fit.Side < Side)
        fit.Y += Side - (fit.Y + fit.Side);
    return fit;
}

} // namespace homework::boardFit

namespace homework::boardFit {

TBoardFit ProblemBoardFit(int32_t BoardSize, const TStoneExtents& Stones, double Side)
{
    if (BoardSize < 14) {
        TBoardFit fit;
        fit.Side = Side;
        return fit;
    }
    return WidenedRegionFit(Stones, Side, 20, 6);
}

} // namespace homework::boardFit
