#pragma once
// The homework board: the form of the board control that shows one problem of a homework or
// exercise set (the main client's homework and exercise frames, the homework program's
// homework frame, the level challenge's board). A click never proposes a move to the host: it
// follows a move the problem record holds after the current one (showing the reply when there
// is one), reports "NULL" for a point the record does not hold, or, in study mode, plays a
// free move itself. The host judges an answer from three texts: the student's moves
// (GetMyJieda), the accepted answers (GetZhengjie) and the colour of an answer's first move
// (GetFirstColorByRef).
//
// It always keeps the one-step margin round the grid (ShowCor only paints the labels), keeps
// its back buffer until the control's width changes, and refuses a move that would bring back
// any earlier position of its history. Letter marks stand unwashed in their cell; no
// continuation letters are drawn.

#include "go/board/vg_boards.h"

namespace go::forzuoye {

// What the homework board makes and decides.
class TBoardForm : public go::TBoardForm {
public:
    bool UsesMargin(bool ShowCor) const override;
    bool KeepsBackBuffer() const override { return true; }
    bool GuardsClicksAfterMarkDeletion() const override { return true; }
    bool ThirdStepLabelBoxes() const override { return true; }
    bool IndicatorsInCellCorner() const override { return true; }

    // The homework board's form.
    static const TBoardForm& Homework();
};

// The homework board.
class TvgWQBoard : public go::TvgWQBoard {
public:
    explicit TvgWQBoard(QWidget* Owner = nullptr);

    // ----- properties
    // Rebuilds for any size; writing the size the board has (ShowCor's writer does) keeps the
    // position shown.
    void SetBoardsize(int32_t Value) override;

    // ----- host operations
    // Loads a record text into pu without moving or redrawing; the host follows with GotoStep.
    void LoadFromString(const QString& inStr) override;
    // Hides the move indicator until the pointer moves again.
    void HideIndicator();
    // Prints the record with the header fields of a print text (recordPrintout.h); the
    // record's own header stays.
    void printout(const QString& info);

    // ----- answers
    // The student's answer: the move texts of the main line after its head, one after another.
    QString GetMyJieda();
    // The accepted answers: the solution line in braces, then each reference line after the
    // main line in braces.
    QString GetZhengjie();
    // The colour of an answer's first move (1 black, 2 white): the solution line's, else the
    // first reference line's, else black.
    uint8_t GetFirstColorByRef();
    // Each of the three leaves the record at the head of its main line, without a redraw.

    // ----- pointer input
    // The move indicator shows again at every movement (hidden over stones).
    void MouseMove(TShiftState Shift, float X, float Y) override;
    // Follows a move of the record at the hovered point ("1", and "99" after a reply that ends
    // its line); else "NULL" in answer mode, or a free move in study mode (or without a
    // current move), played through ReceiveStep.
    void IndicatorClick() override;

    // ----- public fields the hosts set directly
    bool NowYanjiu = false;      // study mode: a point the record lacks takes a free move
    bool NowIsFirstStep = false; // the next free move opens the answer (GetFirstColorByRef)
    bool FirstIsBlack = true;    // the next free move is black
    uint8_t mColor = 1;          // the colour of the last free move

protected:
    // ----- drawing
    void DrawCountingOverlay(QPainter& P, const TBoardGeometry& G) override;
    // Times bold of one step, centred in the cell, no wash.
    void DrawLetterMark(QPainter& P, const TBoardGeometry& G, QPointF Centre, QChar Letter,
                        const QColor& Colour) override;
    TNumberLook NumberLook(int32_t n, const TBoardGeometry& G) const override;

    // Puts the main line's head current again, as the three answer texts leave the record.
    void BackToMain();
};

} // namespace go::forzuoye
