#pragma once
// The history board: the form of the board control on which the main client's game-history
// frame replays a user's recorded games, lets the user try moves and variations, mark, draw
// and count on the position, and prints the record.
//
// It always keeps the one-step margin round the grid; ShowCor only decides whether the
// coordinate labels exist, and those are label controls placed on the board rather than text
// painted into the board picture. One move indicator follows the pointer (hidden over stones
// and over the marks of the current move, kept when a move is received) and one last-move
// indicator stands in the corner of the current move's cell. A proposal is refused only when
// it would bring back the position before the opponent's last move (simple ko). A move that
// takes stones can show the capture effect over them, a stone just played the placing effect.

#include <QAbstractButton>
#include <QPointer>

#include "go/board/stoneEffect.h"
#include "go/board/vg_boards.h"

namespace go::history {

// What the history board makes and decides.
class TBoardForm : public go::TBoardForm {
public:
    TRepetitionRule Repetition() const override { return TRepetitionRule::SecondNewest; }
    bool UsesMargin(bool ShowCor) const override;
    bool DrawsLabels(bool ShowCor) const override;
    bool KeepsBackBuffer() const override { return true; }
    bool AcceptsBoardSize(int32_t Value, int32_t Current) const override;
    bool GuardsClicksAfterMarkDeletion() const override { return true; }
    bool HidesIndicatorOnReceive() const override { return false; }
    bool IndicatorsInCellCorner() const override { return true; }
    bool HidesIndicatorOverMarks() const override { return true; }
    bool RebuildsOnStyle() const override { return true; }

    // The history board's form.
    static const TBoardForm& History();
};

// The game history's board.
class TvgWQBoard : public go::TvgWQBoard {
public:
    explicit TvgWQBoard(QWidget* Owner = nullptr);
    ~TvgWQBoard() override;

    // ----- properties
    // A new size rebuilds the board; the labels are made again for the size whenever ShowCor
    // is on, so writing the same size (or toggling ShowCor) keeps the stones shown.
    void SetBoardsize(int32_t Value) override;
    // Places one coordinate label: a row label (Column 0) down the left edge, a column label
    // (Row 0) along the top, a third of a step before its line; its text is the row number
    // when isNumber, else the column letter.
    void SetLabel(QAbstractButton* Label, int32_t Column, int32_t Row, bool isNumber);

    // ----- effects and printing
    // The capture effect over the points of a list of keys ("D4;Q16;"): a picture of one step
    // over each of the first 101, frames 1 to 9 every 40 ms, gone at the tenth tick.
    void ShowDeadqizi(const QString& instr);
    // The placing effect on the point of a move text ("B[dd]"): frames 1 to 8 every 20 ms.
    void ShowLuozi(const QString& instr);
    // Prints the record with the header fields of a print text of nine fields (page scheme,
    // moves, "1" for coordinates, black, white, a number, match name, time, result) up to the
    // move shown; the record's own header stays as it was.
    void printout(const QString& info);

    // ----- clicks
    // While counting: "UNDOR " over a stone marked dead, "STONE " over any other stone,
    // nothing over an empty point. Otherwise follows a continuation with "1", or proposes
    // "STEP " unless the press asked for a setup stone.
    void IndicatorClick() override;
    // A tap moves the move indicator there, or while counting asks as the click does.
    void DoGesture(QPointF Location, bool& Handled) override;

    // ----- state readers
    // The coordinate labels on the board, column labels first; empty while ShowCor is off.
    QList<QAbstractButton*> Labels() const;
    const TStoneEffect& CaptureEffect() const { return FCaptureEffect; }
    TStoneEffect& CaptureEffect() { return FCaptureEffect; }
    const TStoneEffect& PlacingEffect() const { return FPlacingEffect; }
    TStoneEffect& PlacingEffect() { return FPlacingEffect; }

    // ----- public fields the hosts set and read
    QString CurrentDeadString;  // keys of the stones the last replayed move took
    bool NowHasDrawing = false; // the current move carried drawings at the last redraw
    uint8_t mColor = 1;         // the colour of the last proposal

protected:
    // A form derived from this one, with its own policy.
    TvgWQBoard(QWidget* Owner, const TBoardForm& Form);

    // ----- drawing
    // While the last redraw found drawings on the current move the picture is rebuilt too.
    bool RebuildsBoardPicture() const override;
    // Notes whether the current move has drawings.
    void DrawOverRecord(QPainter& P, const TBoardGeometry& G) override;
    // Area squares while counting.
    void DrawCountingOverlay(QPainter& P, const TBoardGeometry& G) override;
    // Unwashed Times bold of 0.8 step, centred in the cell.
    void DrawLetterMark(QPainter& P, const TBoardGeometry& G, QPointF Centre, QChar Letter,
                        const QColor& Colour) override;
    // Blue letters A, B, C on the continuations.
    void DrawBranchMarks(QPainter& P, const TBoardGeometry& G) override;
    // Stored drawings on a move are filled grey at 0.3; those of the initial position are
    // outlined only.
    TShapeStyle DrawingStyle(const QColor& Pen, bool Stored) const override;
    TNumberLook NumberLook(int32_t n, const TBoardGeometry& G) const override;

    // ----- behaviour
    // The counting words of IndicatorClick at the released point.
    void CountingClick(float X, float Y) override;
    // Not after a press with a modifier; notes the colour in mColor.
    bool ProposesOnClick() override;
    // addStonetype, else the colour after the record's current move.
    uint8_t ProposalColour() const override;
    // Keeps the "23 " list of the stones a replayed move took.
    void OtherRulesMessage(QString& Msg) override;
    void ResetFormState() override;

    // The labels follow a new size of the control.
    void resizeEvent(QResizeEvent* Event) override;
    // Removes the coordinate labels, then makes them for the current size when ShowCor.
    void RemakeLabels();
    // The counting word for the 1-based point, sent when there is one.
    void CountingWordAt(int32_t Column, int32_t Row);

private:
    QList<QPointer<QAbstractButton>> FLabels; // the coordinate labels, column labels first
    TStoneEffect FCaptureEffect;              // the capture effect (QiziTimer)
    TStoneEffect FPlacingEffect;              // the placing effect (luozitimer)
};

} // namespace go::history
