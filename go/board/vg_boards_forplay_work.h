#pragma once
// The study board: the form of the board control on the homework program's free-study,
// lesson-listening and problem-viewer screens. A click follows a move of the record or
// proposes a new one (no chosen points, no exercise state, no automatic reply). It always
// draws the labels in the labelled layout, keeps its back buffer between redraws, letters the
// next moves of a branching node A, B, C, shows the area count while counting, takes the
// board size from the size marker of a recorded frame and switches clicks on again by itself
// after a mark deletion. Its rules board never sends "23 ".

#include "go/board/vg_boards.h"

namespace go::study {

// What the study board makes and decides.
class TBoardForm : public go::TBoardForm {
public:
    std::unique_ptr<go::TaliasRealBoard> NewRulesBoard(uint8_t Size) const override;
    bool UsesMargin(bool ShowCor) const override;
    bool DrawsLabels(bool ShowCor) const override;
    bool KeepsBackBuffer() const override { return true; }
    bool ThirdStepLabelBoxes() const override { return true; }
    bool GuardsClicksAfterMarkDeletion() const override { return true; }
    bool IndicatorsInCellCorner() const override { return true; }
    // A frame is drawn alone.
    bool FrameHidesRecord() const override { return true; }
    bool FrameSizeFromMarker() const override { return true; }

    // The study board's form.
    static const TBoardForm& Study();
};

// The study board.
class TvgWQBoard : public go::TvgWQBoard {
public:
    // Reads the stone package; a damaged one raises to the caller.
    explicit TvgWQBoard(QWidget* Owner = nullptr);

    using go::TvgWQBoard::selfBoard;

    int32_t qipanType = 1;    // not read by the board
    QString CurrentWritedStr; // the points the last branch pass lettered, two letters each
    uint8_t mColor = 1;       // the colour of the move last tested by an indicator click

    // Draws the move numbers onto the back buffer and brings the numbers layer to the front.
    void repaintCount();

    // Both set the stone style's letter and the board picture number, then rebuild the picture
    // and redraw.
    void SetQiziType(const QString& Value) override;
    void SetQiziAndBoardtype(const QString& Value) override;
    // Follows a move of the record at the point (unless a colour is forced with addStonetype),
    // else proposes a move: addStonetype, or the colour after the current move's.
    void IndicatorClick() override;

protected:
    QRectF StoneBox(const TBoardGeometry& G, int32_t Column, int32_t Row) const override;
    void DrawCountingOverlay(QPainter& P, const TBoardGeometry& G) override;
    void DrawBranchMarks(QPainter& P, const TBoardGeometry& G) override;
    void DrawLetterMark(QPainter& P, const TBoardGeometry& G, QPointF Centre, QChar Letter,
                        const QColor& Colour) override;
    TNumberLook NumberLook(int32_t n, const TBoardGeometry& G) const override;
    void NumbersAfterGoto() override {}
    // Creation and a new board size let their failures reach the caller.
    void ReportFailure(TBoardOp Operation, const QString& Text) override;
};

} // namespace go::study
