#pragma once
// The course board: the form of the board control on which the main client's course-lesson
// player shows a recorded lesson frame by frame, and with which it writes the frames of
// lessons stored in the older layout. It is the history board with the lesson looks: the
// labels, the board picture and the click of the history board, the continuation letters,
// drawings and numbers of the lesson boards, the homework board's letter marks and the two
// last-move indicators of the play board. It refuses a move that would bring back any earlier
// position of its history.
//
// A frame carries the board size the caller names (the size marker in the packed position's
// last byte for fewer than 19 lines), and a frame read takes the size its marker names. A
// right click on a drawn line, circle or box offers a one-item menu that deletes just that
// drawing; the drawing tools store a drawing only when the pointer was dragged.

#include <QAction>
#include <QMenu>

#include "go/board/forms/vg_boards_fordead.h"

namespace go::kecheng {

// What the course board makes and decides.
class TBoardForm : public go::history::TBoardForm {
public:
    TRepetitionRule Repetition() const override { return TRepetitionRule::WholeHistory; }
    bool HidesIndicatorOnReceive() const override { return true; }
    bool HidesIndicatorOverMarks() const override { return false; }
    bool RebuildsOnStyle() const override { return false; }
    bool FrameSizeFromMarker() const override { return true; }

    // The course board's form.
    static const TBoardForm& Course();
};

// The course-lesson player's board.
class TvgWQBoard : public go::history::TvgWQBoard {
public:
    explicit TvgWQBoard(QWidget* Owner = nullptr);

    // Labels on or off, made again at once for the board's size (the position stays).
    void SetShowCor(bool Value) override;

    // ----- frames
    using go::TvgWQBoard::WriteFrameImageToStream;
    // Appends a frame of what the board shows, its position the top-left inBoardsize lines of
    // the rules board (1 to 19, at most the board's size) with the size marker below 19 lines.
    void WriteFrameImageToStream(uint32_t TimeStamp, TMemoryStream& OutStream,
                                 int64_t& IndexStorage, int32_t inBoardsize);

    // Prints the record with the header fields of the lesson boards' print text
    // (recordPrintout.h); the record's own header stays.
    void printout(const QString& info);

    // ----- indicators
    // The small marker while numbers are shown, else the large one, on the current move.
    void SetCurrentActive() override;
    // Redraws and hides both last-move indicators until the next redraw; nothing before one
    // was lent.
    void hideIndicator();

    // ----- pointer input
    // Only the left button presses, and the drawing starts where it ends (MouseRealPos).
    void MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    // Any other button: the drawing under the pointer is offered for deletion, else the mark
    // under the pointer ("deletegraph ").
    void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    // The drawing tools store nothing for a press that was not dragged.
    void MouseClick(uint8_t method) override;

    // ----- state readers
    QMenu* PopupMenu() const { return thePopupMenu; }
    QAction* PopupItem() const { return pItem1; }

    // ----- public fields the hosts set
    float theDX = 0; // added to the popup's place
    float theDY = 0;

protected:
    // A form derived from this one, with its own policy.
    TvgWQBoard(QWidget* Owner, const TBoardForm& Form);

    // ----- drawing
    bool RebuildsBoardPicture() const override;
    void DrawBranchMarks(QPainter& P, const TBoardGeometry& G) override;
    // Times bold of one step, centred in the cell, no wash.
    void DrawLetterMark(QPainter& P, const TBoardGeometry& G, QPointF Centre, QChar Letter,
                        const QColor& Colour) override;
    // Ellipses filled green and rectangles grey at half opacity.
    TShapeStyle DrawingStyle(const QColor& Pen, bool Stored) const override;
    // Nothing until the pointer has moved from the press.
    void DrawPendingShape(QPainter& P) override;

    // ----- frames and behaviour
    void writeBoardToImage(TSelfDefinedData& theImage) const override;
    // The frame's last move becomes the last-move point of the playback.
    void KeepFrameState(const TBoardFrame& Frame) override;
    // The stage of a failed size change in the course board's own tags.
    void ReportFailure(TBoardOp Operation, const QString& Text) override;
    void ResetFormState() override;

    // The hit test of a right click at control pixels (X, Y): 1 a line, 2 a circle, 3 a box,
    // 0 nothing; what it hits becomes the selection of the position's drawings.
    int32_t SelectDrawingAt(float X, float Y);
    // The popup item: deletes the selected drawing and shows the position again.
    void DeleteSelectedDrawing();
    // Whether the pointer moved between press and release.
    bool Dragged() const;

private:
    QMenu* thePopupMenu = nullptr; // the one-item menu, a child of the board
    QAction* pItem1 = nullptr;     // its item
    int32_t FFrameSize = 0;        // the size the frame being written names; 0: the board's
};

} // namespace go::kecheng
