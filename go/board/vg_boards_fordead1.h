#pragma once
// The editing board: the form of the board control behind the homework program's record
// editor, both as its main board, on which a teacher enters a record with its variations,
// marks, comments and setup stones, and as its research board (labels off), on which a copy of
// the position is played on. It is the viewer board with what editing wants: setup stones from
// a Shift or Ctrl click on the move indicator (refused with "invalidxing" once the line holds
// two moves), the continuations lettered A, B, C, a repetition rule of simple ko, a board
// picture rebuilt at once when the stone style and picture change, no proposals while
// counting, a move indicator that steps aside from the marks of the current move, and a
// placing effect over a stone just played.

#include "go/board/vg_boards_fordead.h"

namespace go::editor {

// What the editing board decides beside the viewer's rules: simple ko, a move indicator that
// stays when a move is received and steps aside from the marks of the current move.
class TBoardForm : public go::viewer::TBoardForm {
public:
    bool HidesIndicatorOnReceive() const override { return false; }
    TRepetitionRule Repetition() const override { return TRepetitionRule::SecondNewest; }
    bool HidesIndicatorOverMarks() const override { return true; }

    // The editing board's form.
    static const TBoardForm& Editor();
};

// The record editor's board.
class TvgWQBoard : public go::viewer::TvgWQBoard {
public:
    explicit TvgWQBoard(QWidget* Owner = nullptr);

    // Stores the stone style and the board picture number, then rebuilds the picture and
    // redraws.
    void SetQiziAndBoardtype(const QString& Value) override;
    // Shows the placing effect on the point a move text names in brackets ("B[DD]"); a text
    // with no point of the board in brackets shows nothing. A run in progress moves there and
    // starts again.
    void ShowLuozi(const QString& instr);

    // Nothing while counting; follows a continuation of the current move; nothing after a
    // press that asked for a setup stone; else proposes a move for addStonetype, or for the
    // colour after the record's current move.
    void IndicatorClick() override;
    // Shift, Ctrl or both ask for a setup stone, as the core does.
    void IndicatorMouseDown(TShiftState Shift) override;
    void IndicatorMouseUp(TShiftState Shift) override;

    // The placing effect.
    const TStoneEffect& PlacingEffect() const { return FPlacingEffect; }

protected:
    // With labels, the indicator's corner half a step before the point.
    QRectF SetIndicatorRect(int32_t i, int32_t j) const override;
    // Blue letters A, B, C on the continuations, whatever IsShowBranch says.
    void DrawBranchMarks(QPainter& P, const TBoardGeometry& G) override;
    // Unwashed, at 0.8 of a step.
    void DrawLetterMark(QPainter& P, const TBoardGeometry& G, QPointF Centre, QChar Letter,
                        const QColor& Colour) override;
    // Ellipses and rectangles are outlined only.
    QColor DrawingFill() const override { return {}; }
    // The viewer's numbers in a box of 0.7 of a step.
    TNumberLook NumberLook(int32_t n, const TBoardGeometry& G) const override;
    // A failed redraw is reported too.
    void ReportFailure(TBoardOp Operation, const QString& Text) override;

    TStoneEffect FPlacingEffect; // the placing effect

private:
    // What the viewer offers and the editing board does not.
    using go::viewer::TvgWQBoard::BufferRef;
    using go::viewer::TvgWQBoard::IsShowBranch;
    using go::viewer::TvgWQBoard::MakeASnapShot;
    using go::viewer::TvgWQBoard::NowChangeShiftStatus;
    using go::viewer::TvgWQBoard::printout;
    using go::viewer::TvgWQBoard::SetIsShowBranch;
};

} // namespace go::editor
