#pragma once
// The play board: the form of the board control that online games are played on (the main
// client's game room, the chat tool's watching frame). A click never places a stone: it is
// proposed to the host as "STEP " and the point, and the stone appears when the host hands
// back the server's echo through ReceiveStep. A move received while an earlier move is shown
// goes to the end of the line and the view stays. The position history is that of the moves
// received, and a proposal is refused only when it would bring back the position two entries
// back (simple ko). While counting, a seat marks only stones of its own colour.
//
// It always keeps the one-step margin round the grid (ShowCor only shows the labels), keeps
// its back buffer until the control's width changes, draws the stones from the two pictures
// its host lends (its own shaded stone for a picture that is missing), letters the
// continuations of the current move on white cells, writes move numbers in the lesson look and
// puts a small last-move marker in the cell's corner while numbers are shown, a large one
// over the stone otherwise. Its record is the play form's (go::forplay::TAliasQipu).
//
// The match board (go::formatch, below) is the play board of the match client's game room: a
// proposal is refused when it would bring back any position of the history of received moves,
// and switching ShowCor keeps the board picture.

#include <QAbstractButton>

#include "go/board/vg_boards.h"

namespace go::forplay {

// What the play board makes and decides.
class TBoardForm : public go::TBoardForm {
public:
    std::unique_ptr<go::TaliasRealBoard> NewRulesBoard(uint8_t Size) const override;
    std::unique_ptr<go::TNewNumericBoard> NewNumericBoard(uint8_t Size) const override;
    TRepetitionRule Repetition() const override { return TRepetitionRule::SecondNewest; }
    bool HistoryOfReceivedMoves() const override { return true; }
    bool UsesMargin(bool ShowCor) const override;
    bool KeepsBackBuffer() const override { return true; }
    bool ThirdStepLabelBoxes() const override { return true; }
    bool GuardsClicksAfterMarkDeletion() const override { return true; }
    bool IndicatorsInCellCorner() const override { return true; }
    bool HidesIndicatorOverMarks() const override { return true; }
    bool RebuildsOnStyle() const override { return true; }
    bool ShowsEveryRemove() const override { return true; }
    bool DeadStringsOfBothColours() const override { return true; }

    // The play board's form.
    static const TBoardForm& Play();
};

// The play board.
class TvgWQBoard : public go::TvgWQBoard {
public:
    explicit TvgWQBoard(QWidget* Owner = nullptr);

    // ----- what the hosts read and write beside the core's public part
    using go::TvgWQBoard::AddBoardShapeString;
    using go::TvgWQBoard::FBoardSize;
    using go::TvgWQBoard::FShowCor;
    using go::TvgWQBoard::getCurrentBoardShape;
    using go::TvgWQBoard::selfBoard;

    // The BoardSize writer under the name the game room calls.
    void SetBoardSize(int32_t Value) { SetBoardsize(Value); }
    // Labels on or off: the size is applied again (RebuildForShowCor) and the record is shown
    // again at the move it stands on, so the stones and the counts stay.
    void SetShowCor(bool Value) override;
    // The record's colour to move after its last added move (the play record's GetLastColor);
    // the colour to play on the rules board for a record of another form.
    int32_t GetLastColor() const;

    // At the end of the line shown (or at the initial position) the move is appended and shown;
    // while an earlier move or a variation is shown it is appended to the end of the line and
    // the view stays. Either way the position after a stone move joins the history.
    void ReceiveStep(const QString& inStr) override;
    // Nothing while counting (the release sends the counting words); else follows a
    // continuation with "1", or proposes "STEP " unless a modifier was held at the press.
    void IndicatorClick() override;
    // The small marker while numbers are shown, else the large one; both hidden while the
    // host's ShowIndicator is off.
    void SetCurrentActive() override;
    // The play board takes no gestures.
    void DoGesture(QPointF Location, bool& Handled) override;
    // While counting, the move indicator lets the pointer through, so that a release over it
    // reaches the board and asks for the point.
    void SetBoardType(TAliasBoardType Value) override;
    void SetIndicator(QAbstractButton* theIndi, int32_t i, int32_t j) override;

    // ----- public fields
    QString CurrentWritedStr; // the continuations lettered by the last redraw, two letters each
    uint8_t mColor = 1;       // the colour of the last proposal

protected:
    // A form derived from this one, with its own policy.
    TvgWQBoard(QWidget* Owner, const TBoardForm& Form);

    // Applies the board size again for the new ShowCor (the rules board starts empty).
    virtual void RebuildForShowCor();

    // ----- drawing
    // The cell, one pixel higher and one wider.
    QRectF StoneBox(const TBoardGeometry& G, int32_t Column, int32_t Row) const override;
    void DrawCountingOverlay(QPainter& P, const TBoardGeometry& G) override;
    void DrawBranchMarks(QPainter& P, const TBoardGeometry& G) override;
    // Washed, at the width / 800 x 30, centred in the cell.
    void DrawLetterMark(QPainter& P, const TBoardGeometry& G, QPointF Centre, QChar Letter,
                        const QColor& Colour) override;
    QColor DrawingFill() const override;
    TNumberLook NumberLook(int32_t n, const TBoardGeometry& G) const override;

    // ----- behaviour
    // addStonetype, else the colour after the record's current move (black at the start).
    uint8_t ProposalColour() const override;
    // Not after a press with a modifier; notes the colour in mColor.
    bool ProposesOnClick() override;
    // "STONE " only over a stone the viewer may mark: any stone for an observer, its own
    // colour's for a seat.
    void CountingClick(float X, float Y) override;
    // The board picture and the redraw fail silently.
    void ReportFailure(TBoardOp Operation, const QString& Text) override;
};

// A marker button a host lends the play board: the move indicator that follows the pointer (a
// translucent disc) or a last-move marker (a red square).
class TBoardMarker : public QAbstractButton {
public:
    enum TKind : uint8_t { Hover, LastMove };
    explicit TBoardMarker(TKind Kind, QWidget* Parent = nullptr);

    TKind Kind() const { return FKind; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    TKind FKind;
};

} // namespace go::forplay

namespace go::formatch {

// What the match board decides otherwise than the play board: the whole history of received
// moves counts for repetition, its first equal entry answering (1-based).
class TBoardForm : public go::forplay::TBoardForm {
public:
    TRepetitionRule Repetition() const override { return TRepetitionRule::WholeHistory; }

    // The match board's form.
    static const TBoardForm& Match();
};

// The match board. Every position a received stone move made since the last Clear refuses a
// proposal that would bring it back, so a cycle of any length is refused and not only the
// simple ko; a game loaded under way starts with an empty history (its host seeds none).
class TvgWQBoard : public go::forplay::TvgWQBoard {
public:
    explicit TvgWQBoard(QWidget* Owner = nullptr);

protected:
    // The first entry equal to s, found through the history's hash and not by walking it.
    bool FindBoardShape(const QString& s, int32_t& Index) const override;
    // Applies the board size again and keeps the board picture as it was: the margin stays
    // with or without labels, so the grid of the kept picture still fits the stones.
    void RebuildForShowCor() override;
};

} // namespace go::formatch
