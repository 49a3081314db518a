#pragma once
// How the student's boards are fitted to a problem's stones: which part of the board shows,
// how large the board is drawn and where it lies in its area. The practice frame, the study
// frame, the student's preview cards and the teacher's preview cells each have their own
// rule; they differ on purpose and stay separate functions.

#include <QPointF>
#include <QSizeF>
#include <cstdint>

namespace homework::boardFit {

// The extents of a record's stones, 1-based lines; -1 while the record has none.
struct TStoneExtents {
    int32_t Left = -1;
    int32_t Top = -1;
    int32_t Right = -1;
    int32_t Bottom = -1;
};

// Where the board goes in its area.
struct TBoardFit {
    double Side = 0; // the board's side in pixels
    double X = 0;    // the board's top left corner in the area
    double Y = 0;
    int32_t Left = 0; // the visible region in lines of a 20-unit board
    int32_t Top = 0;
    int32_t Right = 20;
    int32_t Bottom = 20;
    int32_t N = 20;       // the units of the region's larger side, at least 6
    bool Cropped = false; // only a region of the board shows
    QPointF AreaShift;    // how far the board area moves from its laid-out position
};

// The practice frame's rule on a board of BoardSize lines in an area of Area pixels.
TBoardFit PracticeFit(int32_t BoardSize, const TStoneExtents& Stones, QSizeF Area);
// The study frame's rule.
TBoardFit StudyFit(int32_t BoardSize, const TStoneExtents& Stones, QSizeF Area);
// The teacher's preview cell on a square of Side pixels: boards under 14 lines, and every
// board with ShowAll, whole; otherwise the stones with three lines around them, enlarged so
// the larger span takes 18 of the board's 20 units, unless the span reaches 19 lines.
TBoardFit TeacherPreviewFit(int32_t BoardSize, const TStoneExtents& Stones, double Side,
                            bool ShowAll);
// The preview cards' rule, in a square area of Side pixels: boards below 14 lines and ShowAll
// show whole; otherwise the stones with three lines round them, the board moved so that its
// right and bottom edges never end inside the area.
TBoardFit PreviewFit(int32_t BoardSize, const TStoneExtents& Stones, bool ShowAll, double Side);

// The teacher's problem board on a square area of Side pixels: boards under 14 lines whole;
// otherwise the stones with three lines around them, the larger span (at least 6) taking the
// area's side on a board of 20 units, unless the span reaches 19; the board moved so that its
// right and bottom edges never end inside the area.
TBoardFit ProblemBoardFit(int32_t BoardSize, const TStoneExtents& Stones, double Side);

} // namespace homework::boardFit
