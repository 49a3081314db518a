#pragma once
// The lesson board: the form of the board control that the voice classroom shows. In replay
// mode (JustReadStream) it shows the teacher's board as it arrives in board frames and ignores
// the pointer; in interactive mode it shows a record the host loads, proposes the student's
// moves at the end of the line and plays the moves the host hands back. In choice mode the
// student answers a question by clicking one of the lettered points of the last frame, and
// the board rings the answer.
//
// It never refuses a repeated position, keeps the one-step margin whatever ShowCor says,
// rebuilds only for a new board size, keeps its back buffer, and takes the board size a
// frame's size marker names (writing one itself). Its drawings are blue, ellipses filled green
// and rectangles grey at half opacity; letter marks are washed, numbers and continuation
// letters have the lesson look. Over the record's position it draws the marks of the last
// frame.

#include <array>

#include "go/board/vg_boards.h"

namespace go::lesson {

// What the lesson board makes and decides.
class TBoardForm : public go::TBoardForm {
public:
    std::unique_ptr<go::TaliasRealBoard> NewRulesBoard(uint8_t Size) const override;
    std::unique_ptr<go::TNewNumericBoard> NewNumericBoard(uint8_t Size) const override;
    TRepetitionRule Repetition() const override { return TRepetitionRule::Never; }
    bool UsesMargin(bool ShowCor) const override;
    bool KeepsBackBuffer() const override { return true; }
    bool AcceptsBoardSize(int32_t Value, int32_t Current) const override;
    bool GuardsClicksAfterMarkDeletion() const override { return true; }
    bool IndicatorsInCellCorner() const override { return true; }
    bool FrameSizeFromMarker() const override { return true; }
    // Whether the board has the choice mode: the lettered points of a frame become choices, a
    // click on one sends "CHOOSE ", the answer is ringed, and redraws show the last frame's
    // marks rather than the record's.
    virtual bool ChoiceMode() const { return true; }

    // The lesson board's form.
    static const TBoardForm& Lesson();
};

// The number of choices a frame can bring: one per letter.
inline constexpr int32_t ChoiceCount = 26;

// The voice classroom's lesson board.
class TvgWQBoard : public go::TvgWQBoard {
public:
    explicit TvgWQBoard(QWidget* Owner = nullptr);

    // ----- host operations
    // Rings the point of two coordinate letters, or nothing for an empty text; redraws.
    void SetSelectPosition(const QString& inStr);
    // Rings the point of the choice whose letter is Letter; no such choice removes the ring.
    void checkchosen(const QString& Letter);
    // Prints the record with the header fields of a print text (recordPrintout.h); the
    // record's own header stays.
    void printout(const QString& info);
    // Labels on or off; the board picture is rebuilt at once (the size stays).
    void SetShowCor(bool Value) override;

    // ----- indicators and pointer input
    // Hidden in replay mode.
    void SetIndicator(QAbstractButton* theIndi, int32_t i, int32_t j) override;
    // In replay mode, where the frames place the last-move indicator, it only hides the hover
    // indicator: every redraw ends here, so a board the host has put back into replay mode
    // (and redrawn) shows no hover indicator left over from interactive play.
    void SetCurrentActive() override;
    // In replay mode it only hides the hover indicator.
    void MouseMove(TShiftState Shift, float X, float Y) override;
    // In choice mode a click off every point goes no further, and a click on a choice sends
    // "CHOOSE " with the choice; then the release of the core, which in replay mode never
    // reaches IndicatorClick.
    void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    // Nothing in replay mode: the board proposes no move there.
    void IndicatorClick() override;

    // ----- state readers
    // The lesson board's policy.
    const TBoardForm& LessonForm() const { return static_cast<const TBoardForm&>(Form()); }

    // ----- public fields the hosts set and read
    bool JustReadStream = false; // replay mode: frames are shown, the pointer is ignored
    bool ischoose = false;       // choice mode: a click on a choice answers the question
    bool NowActive = true;       // false: the board paints nothing
    // The choices of the last frame, each the point's two letters, "`" and the letter; the
    // entries a frame does not fill are empty.
    std::array<QString, ChoiceCount> allchoose;
    QString SelectedPosition; // the two letters of the point ringed in red, or empty
    QString CurrentGraphStr;  // the marks of the last frame, as a mark text
    QString CurrentWritedStr; // the points the last redraw lettered, two letters each

protected:
    // A form derived from this one, with its own policy.
    TvgWQBoard(QWidget* Owner, const TBoardForm& Form);

    // ----- drawing
    QRectF ColumnLabelBox(const TBoardGeometry& G, int32_t k, QSizeF Text) const override;
    QRectF RowLabelBox(const TBoardGeometry& G, int32_t k, QSizeF Text) const override;
    void DrawCountingOverlay(QPainter& P, const TBoardGeometry& G) override;
    void DrawBranchMarks(QPainter& P, const TBoardGeometry& G) override;
    // The last frame's marks in choice mode, else the record's.
    QString ShownMarks() const override;
    void DrawLetterMark(QPainter& P, const TBoardGeometry& G, QPointF Centre, QChar Letter,
                        const QColor& Colour) override;
    // The ring of the selected position.
    void DrawOverRecord(QPainter& P, const TBoardGeometry& G) override;
    TShapeStyle DrawingStyle(const QColor& Pen, bool Stored) const override;
    TNumberLook NumberLook(int32_t n, const TBoardGeometry& G) const override;

    // ----- behaviour
    // Proposes only at the end of the line and without a setup press.
    bool ProposesOnClick() override;
    // addStonetype, else the colour after the record's current move.
    uint8_t ProposalColour() const override;
    // The frame's last move, numbers and choices.
    void KeepFrameState(const TBoardFrame& Frame) override;
    // Packs the position with the size marker.
    void writeBoardToImage(TSelfDefinedData& theImage) const override;
    // A frame that cannot be read is shown in a message box like every other failure.
    void ReportFailure(TBoardOp Operation, const QString& Text) override;
    // Clear takes the last frame's marks and choices and the ring with the position.
    void ResetFormState() override;

    // ----- QWidget
    void paintEvent(QPaintEvent* Event) override;

    // The choice at the point of two coordinate letters (the earliest entry); empty for none.
    QString ChoiceAt(const QString& Letters) const;
    // Hides the hover indicator while the board is in replay mode.
    void HideIndicatorInReplay();
};

} // namespace go::lesson
