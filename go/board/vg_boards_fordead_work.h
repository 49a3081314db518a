#pragma once
// The right-answer board: the form of the board control on which the homework program's
// teacher side previews a problem and its answer. It is the work board without the timed
// reply. A click on a move that asks for chosen points picks one and judges the picks so far;
// a click on a continuation of the record plays that move and the record's reply at once and
// reports both ("FSTEP "); a click that matches no move of the record is reported ("NULL",
// then "FSTEP ") before it is proposed for the colour to play. The picks stay while the host
// moves through the record, until it clears the board or shows another answer. A mark
// deletion pauses clicks for half a second.

#include "go/board/vg_boards_fordead_work_forstudent.h"

namespace go::answer {

// Whether Point is not yet among the two-letter points of T (true for a blank T or one of odd
// length); letters compare without regard to case.
inline bool IsNewChosenPoint(const QString& T, const QString& Point)
{
    return FindChosenPoint(T, Point) != 0;
}
// The picks P against the answer A: -1 when a pick is no answer point (or either has an odd
// tail), 1 when every pick is an answer point and answer points remain, 0 when the picks are
// the answer.
inline int32_t CompareChosenPoints(const QString& P, const QString& A)
{
    return CompareChosenPointSets(P, A);
}

// What the right-answer board decides beside the work board's forms: clicks paused for half a
// second after a mark deletion.
class TBoardForm : public go::work::TBoardForm {
public:
    bool GuardsClicksAfterMarkDeletion() const override { return true; }

    // The right-answer board's form.
    static const TBoardForm& Answer();
};

// The teacher's right-answer board.
class TvgWQBoard : public go::work::TvgWQBoard {
public:
    explicit TvgWQBoard(QWidget* Owner = nullptr);

    // The click on the move indicator: a chosen point judged; a continuation followed with
    // "FSTEP " and the record's reply played at once with its own "FSTEP "; a point of no
    // continuation reported with "NULL" and "FSTEP " in the colour to play; then, unless the
    // current move goes on, "STEP " when the rules board takes a stone of that colour there.
    void IndicatorClick() override;
    // The chosen-point answer of the position shown (the initial position's there) as picked.
    void SetCurrentChosenPoint() override;

protected:
    // Makes Followed the current move, reports it, and plays and reports its reply.
    void PlayFollowed(go::TStepNode* Followed);
};

} // namespace go::answer
