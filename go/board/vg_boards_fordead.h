#pragma once
// The viewer board: the form of the board control behind the homework program's record viewer
// and the previews of problem sets. The host drives it with Clear, GotoStep and ReceiveStep; it
// keeps its back buffer from one redraw to the next, shows the area marks while counting, marks
// the continuations of the current move with red discs on request and writes move numbers in a
// size that follows the control's width. A click proposes a move for the colour after the
// record's current move; the host's one-move mode lets a single move be proposed on an empty
// line. Its rules board is the full form, whose "23 " report names the stones the last
// replayed move took (CurrentDeadString), which the host hands to the capture effect.
//
// After every navigation the board reports the prisoner counts of the position it shows, so a
// count the replay sets back to nothing reaches the host too. Counting, the mark and drawing
// tools and the board frames are the core's; a mark deletion pauses clicks for half a second,
// letter marks are washed and shrunk to their cell, and ellipses and rectangles are filled
// light grey. A snapshot copies the region of the record's stones into a host's picture.

#include "go/board/stoneEffect.h"
#include "go/board/vg_boards.h"

namespace go::viewer {

// What the viewer board decides: a new size only when it differs, a back buffer that stays
// until the control's width changes, and clicks paused for half a second after a mark
// deletion.
class TBoardForm : public go::TBoardForm {
public:
    bool AcceptsBoardSize(int32_t Value, int32_t Current) const override;
    bool KeepsBackBuffer() const override { return true; }
    bool ThirdStepLabelBoxes() const override { return true; }
    bool GuardsClicksAfterMarkDeletion() const override { return true; }

    // The viewer board's form.
    static const TBoardForm& Viewer();
};

// The record viewer's board.
class TvgWQBoard : public go::TvgWQBoard {
public:
    explicit TvgWQBoard(QWidget* Owner = nullptr);
    ~TvgWQBoard() override;

    // ----- properties
    bool IsShowBranch() const { return FIsShowBranch; }
    // Continuation discs on or off; redraws on a change.
    void SetIsShowBranch(bool Value);
    // Stored only: the board picture and its step follow at the next refreshBoard, hit-testing
    // and the indicators at once.
    void SetShowCor(bool Value) override;

    // ----- host operations
    void GotoStep(int32_t index) override;
    void Undo() override;
    // Shows the capture effect over the stones of a list of point keys ("D4;E4;"); an empty
    // text does nothing.
    void ShowDeadqizi(const QString& instr);
    // A print request; this form accepts it and prints nothing.
    void printout(const QString& info);
    // Redraws, then copies the region of the record's stones, three points wider on every
    // side, stretched into BufferRef made square; BufferRef, or null when there is none.
    QImage* MakeASnapShot();

    // ----- indicators and clicks
    // Presses and releases on the move indicator have no effect of their own here.
    void IndicatorMouseDown(TShiftState Shift) override { (void)Shift; }
    void IndicatorMouseUp(TShiftState Shift) override { (void)Shift; }
    // Puts the last-move indicator (numbers on) or the second one (numbers off) on the move.
    void SetCurrentActive() override;

    // ----- state readers
    // The capture effect.
    const TStoneEffect& CaptureEffect() const { return FCaptureEffect; }
    // The click guard's timer; null until it first runs.
    const TBoardTimer* ClickGuard() const { return selfTimer.get(); }

    // ----- public fields the hosts set and read
    QString CurrentDeadString;         // keys of the stones the last replayed stone move took
    QString CurrentWritedStr;          // continuations marked by the last redraw, two letters each
    bool NowChangeShiftStatus = false; // one-move mode
    uint8_t mColor = 1;                // colour of the last proposal
    QImage* BufferRef = nullptr;       // the snapshot's picture; the host's

protected:
    // ----- drawing
    // Measured with the step of the board picture, so the stones stand on its grid.
    QRectF StoneBox(const TBoardGeometry& G, int32_t Column, int32_t Row) const override;
    void DrawCountingOverlay(QPainter& P, const TBoardGeometry& G) override;
    void DrawBranchMarks(QPainter& P, const TBoardGeometry& G) override;
    // Washed, and shrunk until it fits the cell.
    void DrawLetterMark(QPainter& P, const TBoardGeometry& G, QPointF Centre, QChar Letter,
                        const QColor& Colour) override;
    QColor DrawingFill() const override;
    TNumberLook NumberLook(int32_t n, const TBoardGeometry& G) const override;

    // ----- geometry
    TBoardGeometry GestureGeometry() const override { return Geometry(); }
    QRectF GestureIndicatorRect(const TBoardGeometry& G, int32_t i, int32_t j) const override;
    QRectF ActiveIndicatorRect(int32_t c, int32_t r) const override;

    // ----- behaviour
    uint8_t ProposalColour() const override;
    // One-move mode's say on a click that follows nothing; notes the colour it will propose.
    bool ProposesOnClick() override;
    void OtherRulesMessage(QString& Msg) override;
    void ResetFormState() override;
    void ReportFailure(TBoardOp Operation, const QString& Text) override;

    // A form derived from this one, with its own policy.
    TvgWQBoard(QWidget* Owner, const TBoardForm& Form);

    // The layout the board picture was drawn with (its step is stepSize).
    TBoardGeometry BufferGeometry() const;
    // The moves that continue from the current move when it has variations (BranchMoves),
    // their points noted in CurrentWritedStr.
    QList<const TStepNode*> NoteContinuations();
    // Sends the counts that a replay set back to 0 from the Black and White the host knew.
    void ReportClearedPrisoners(int32_t Black, int32_t White);

    bool FIsShowBranch = false;  // continuation discs shown
    TStoneEffect FCaptureEffect; // the capture effect
};

} // namespace go::viewer
