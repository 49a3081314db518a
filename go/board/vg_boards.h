#pragma once
// TvgWQBoard: the drawn Go board control. This is the shared core of every form of the
// family: it owns a rules board and a move-number board, shows a record its host owns (pu),
// composes the board picture, the stones and the overlays into one back buffer that the widget
// paints, keeps the history of whole-board positions that decides repetition, replays the
// record onto the rules board, turns pointer input into proposals and reports everything to
// its host as words through OnSendOut.
//
// Each form of the board is a subclass in a namespace named for its use that overrides only
// what differs. What it makes and decides comes from the TBoardForm passed to the constructor:
// the rules and number boards, the repetition rule and the kind of history it judges, the
// margin, label, back-buffer and size rules, and the plain answers (the click guard after a
// mark deletion, the move indicator on a received move and over marks, the indicators in the
// cell's corner, a frame drawn alone, label boxes of a third of a step, the style writers'
// rebuild, the counting reports, the board size a frame's marker names). How it draws, where
// it puts the indicators and what a click does are the seams below, the only virtual
// operations of the board:
//
//   drawing passes   FillBoardPicture, DrawGrid, DrawLabels, ColumnLabelBox, RowLabelBox,
//                    DrawStarPoints, StoneBox, RebuildsBoardPicture, DrawCountingOverlay,
//                    DrawFrameOverlays, DrawBranchMarks, ShownMarks, DrawChosenPoints,
//                    DrawLetterMark, DrawOverRecord, DrawingColour, DrawingFill, DrawingStyle,
//                    DrawPendingShape, NumberLook, NumbersAfterGoto
//   indicators       GestureGeometry, GestureIndicatorRect, SetIndicatorRect,
//                    HoverIndicatorRect, ParkedIndicatorRect, SetActiveIndicatorRect,
//                    ActiveIndicatorRect, ActiveIndicator1Rect, UpdateIndicatorAt
//   clicks           IndicatorClick, IndicatorMouseDown, IndicatorMouseUp, ProposalColour,
//                    ProposesOnClick, CountingClick, SecondaryRelease, MouseClick
//   rules and frames OtherRulesMessage, FindBoardShape, writeBoardToImage, FrameBoardSize,
//                    KeepFrameState,
//                    DrawOutBoardImage
//   form state       ResetFormState, SetStoneStyles, ReportFailure
//   whole operations SetBoardsize, SetBoardType, SetShowCor, SetQiziType, SetQiziAndBoardtype,
//                    LoadFromString, ReceiveStep, GotoStep, Undo, SetIndicator,
//                    SetActiveIndicator, SetActiveIndicator1, SetCurrentActive, MouseDown,
//                    MouseMove, MouseUp, DoGesture; an override calls the core for the shared
//                    part
// The shared looks a form's drawing override calls (DrawAreaSquares, DrawBranchLetters,
// DrawCellLetter, the ThirdStep label boxes, LessonNumberLook, DrawShape of boardPaint.h) and
// the shared components (StartClickGuard, LoadStonePackage, TBoardTimer, TStoneEffect) are
// not seams. go/board/README.md names the forms and the seams each one uses.
//
// The board's state is in parts (boardState.h): the host's fields of the tools, the pointer
// and the playback (bases of the board, so a host names them on the board), the indicator
// buttons, the words held during a replay and the position cache (members).
//
// Words go to the host synchronously, and a handler may call back into the board (the host
// plays a proposed move with ReceiveStep from inside its handler). Words raised while the
// rules board is being replayed are held and sent once the position is complete, in order.

#include <QAbstractButton>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <deque>
#include <memory>

#include "common/BasicClass.h"
#include "common/zipPackage.h"
#include "go/board/boardFrame.h"
#include "go/board/boardGeometry.h"
#include "go/board/boardPaint.h"
#include "go/board/boardState.h"
#include "go/board/boardTimer.h"
#include "go/record/New_aliasBoard.h"
#include "go/record/aliasQipu.h"

class QPainter;
class TMemoryStream;

namespace go {

// The button of a pointer event.
enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// Keys and buttons held during a pointer event, one flag each.
enum TShiftFlag : uint16_t {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
};
// A set of TShiftFlag values.
using TShiftState = uint16_t;

// The repetition rules of the forms: which entries of the position history a proposed
// position is compared with.
enum class TRepetitionRule : uint8_t {
    WholeHistory, // every entry; a repeat is answered with the first equal one's 1-based place
    SecondNewest, // the entry at Count - 2 only (simple ko), answered with that 0-based index
    Never,        // none: no position repeats
};

// The fill of the ellipses and rectangles of the record's drawings in the forms that fill them.
inline constexpr QRgb DrawingFillGrey = 0xFFCCCCCC;

// What a form of the board control makes and decides. One stateless instance per form, passed
// to the board's constructor (so the rules board of the right kind exists from the start).
class TBoardForm {
public:
    virtual ~TBoardForm() = default;

    // The rules board of this form's record family.
    virtual std::unique_ptr<TaliasRealBoard> NewRulesBoard(uint8_t Size) const;
    // The move-number board of this form.
    virtual std::unique_ptr<TNewNumericBoard> NewNumericBoard(uint8_t Size) const;
    // The repetition rule of this form (here the whole history).
    virtual TRepetitionRule Repetition() const { return TRepetitionRule::WholeHistory; }
    // Whether the position history is the list of the positions that received moves made
    // (with those the host adds): ReceiveStep appends the position after a stone move, Undo of
    // one drops the newest entry, Clear empties the list and navigation leaves it alone.
    // Otherwise (this form) every replay rebuilds it from the path shown.
    virtual bool HistoryOfReceivedMoves() const { return false; }
    // Whether Shape repeats an entry of History by the rule, Index receiving the answer's
    // number.
    virtual bool FindBoardShape(const QStringList& History, const QString& Shape,
                                int32_t& Index) const;
    // Whether the one-step label margin (and the nearest-point rule) is used.
    virtual bool UsesMargin(bool ShowCor) const { return ShowCor; }
    // Whether coordinate labels are painted into the board picture.
    virtual bool DrawsLabels(bool ShowCor) const { return ShowCor; }
    // Whether the back buffer and the board picture stay from one redraw to the next until the
    // control's width changes; otherwise every redraw rebuilds the board picture.
    virtual bool KeepsBackBuffer() const { return false; }
    // Whether writing BoardSize with Value rebuilds the board (Current: the size now).
    virtual bool AcceptsBoardSize(int32_t Value, int32_t Current) const;
    // Whether a mark deletion (DeleteGraphOnCor) starts the click guard, which switches clicks
    // on again half a second later; otherwise they stay off until the host switches them on.
    virtual bool GuardsClicksAfterMarkDeletion() const { return false; }
    // Whether ReceiveStep hides the move indicator.
    virtual bool HidesIndicatorOnReceive() const { return true; }
    // Whether a board frame being drawn replaces the record's overlays and numbers; otherwise
    // the record's are drawn over it.
    virtual bool FrameHidesRecord() const { return false; }
    // Whether the labels stand in the unrounded boxes of a third of a step
    // (ThirdStepColumnLabelBox, ThirdStepRowLabelBox) rather than in the rounded ones.
    virtual bool ThirdStepLabelBoxes() const { return false; }
    // Whether the move indicator (SetIndicator, and a new board size at (9, 9)) and the first
    // last-move indicator stand with their corner on the corner of the point's cell
    // (CornerIndicatorRect, SetActiveIndicatorRect) rather than where this form puts them.
    virtual bool IndicatorsInCellCorner() const { return false; }
    // Whether the hover also hides the move indicator over a mark of the current move.
    virtual bool HidesIndicatorOverMarks() const { return false; }
    // Whether the stone style writers (SetQiziType, SetQiziAndBoardtype) rebuild the board
    // picture and redraw; otherwise SetQiziType redraws over the picture it has and
    // SetQiziAndBoardtype only stores.
    virtual bool RebuildsOnStyle() const { return false; }
    // Whether every DoRemove shows the areas: it redraws (DrawOutArea) and reports them, a
    // take-back of every mark that found none included. Otherwise the areas are counted
    // without a redraw, and that take-back sends nothing.
    virtual bool ShowsEveryRemove() const { return false; }
    // Whether setDeadString with a method other than 1 and 2 answers the black groups followed
    // by the white ones; otherwise an empty text.
    virtual bool DeadStringsOfBothColours() const { return false; }
    // Whether a board frame's size marker names the board's size (19 lines without one): the
    // board takes that size, and the record's, before the frame's position is shown.
    // Otherwise frames are read at the board's own size and a marker reads as empty points.
    virtual bool FrameSizeFromMarker() const { return false; }

    // The plain form.
    static const TBoardForm& Base();
};

// The operations that catch their own failures and report them (ReportFailure).
enum class TBoardOp : uint8_t {
    Create,
    SetBoardsize,
    InitBoard,
    SelfDraw,
    DrawGraph,
    Paint,
    PutStep,
    SetIndicator,
    SetActiveIndicator,
    SetCurrentActive,
    MouseMove,
    DoGesture,
    ReadFrame,
};

// How a form writes move numbers: the square of the text, its font and its colours.
struct TNumberLook {
    double BoxSide = 0; // side of the text square centred on the point
    QFont Font;         // the font of the number
    QColor OnBlack;     // colour on a black stone
    QColor OnWhite;     // colour on a white stone
};

// The drawn board control, core of every form.
class TvgWQBoard : public QWidget, public TBoardTools, public TBoardPointer, public TBoardPlayback {
public:
    explicit TvgWQBoard(QWidget* Owner = nullptr, const TBoardForm& Form = TBoardForm::Base());
    ~TvgWQBoard() override;
    TvgWQBoard(const TvgWQBoard&) = delete;
    TvgWQBoard& operator=(const TvgWQBoard&) = delete;

    const TBoardForm& Form() const { return FForm; }

    // ----- properties
    int32_t BoardSize() const { return FBoardSize; }
    // Rebuilds the rules board, the number board and the picture for Value lines (when the
    // form accepts the value); the position shown is empty afterwards, the record untouched.
    virtual void SetBoardsize(int32_t Value);
    int32_t BlackDead() const { return FBlackDead; }
    // Stores a new value and sends "BLACKD " with it.
    void SetBlackDead(int32_t Value);
    int32_t WhiteDead() const { return FWhiteDead; }
    // Stores a new value and sends "WHITED " with it.
    void SetWhiteDead(int32_t Value);
    bool WriteCount() const { return FWriteCount; }
    // Switching numbers on numbers the record up to its current node; redraws.
    void SetWriteCount(bool Value);
    bool ContinueCount() const { return FContinueCount; }
    // Stored only; read by GotoStep.
    void SetContinueCount(bool Value) { FContinueCount = Value; }
    TAliasBoardType BoardType() const { return FBoardType; }
    // Enters or leaves counting and the other modes.
    virtual void SetBoardType(TAliasBoardType Value);
    bool ShowCor() const { return FShowCor; }
    // Labels on or off; a new value re-applies the board size (the position is emptied).
    virtual void SetShowCor(bool Value);
    QString QiziType() const { return FQiziType; }
    // Two digits: the stone style and the board picture number. Any other text raises
    // EConvertError, and nothing after the failing step changes.
    virtual void SetQiziType(const QString& Value);
    // The event of the words to the host; an unassigned event is not raised.
    TSendOut OnSendOut;

    // ----- host operations
    // Keeps the stone pictures (white first); null pictures are drawn as shaded stones.
    void SetQiBuffer(const QImage& WB, const QImage& BB);
    // Shows or hides the last-move indicator; redraws.
    void ShowIndicator(bool ins);
    // Sets the stone style and the board picture number without redrawing.
    virtual void SetQiziAndBoardtype(const QString& Value);
    // Loads a record text into pu and shows the end of its current line; a blank text does
    // nothing.
    virtual void LoadFromString(const QString& inStr);
    // Plays a move text the host accepted (a proposal answered, a move received) into the
    // record and shows it.
    virtual void ReceiveStep(const QString& inStr);
    // Moves through the record (-1 top, -2 back, -3 forward, -4 line start, -5 line end,
    // -6 ten forward, -7 ten back, other values stay) and shows the position.
    virtual void GotoStep(int32_t index);
    // Takes back the current move.
    virtual void Undo();
    // Empties the record, the rules board, the numbers and the history.
    void Clear();
    // Clears the move numbers and redraws.
    void AliasClear();
    // The colour to play on the rules board; 1 without one.
    int32_t GetCurrentColor() const;
    // The record's legacy line text; empty without a record.
    QString SaveToString();
    // The comment of the record's current node.
    void SetComment(const QString& inStr);
    // Rebuilds the board picture and redraws.
    void refreshBoard();
    // Draws the current marks onto the back buffer and brings the marks layer to the front.
    void DrawGraph_Ex();
    // Shows the position after a move string of the legacy line form, playing only what
    // extends the string shown last; the playback overlays when the string is unchanged.
    void DrawOutThings(const QString& Ps);
    // Puts a setup stone of Colour at the 0-based point on the rules board and into the
    // record's current node; false when the point is off the board or there is no record.
    bool AddShapeStone(int32_t Column, int32_t Row, uint8_t Colour);

    // ----- indicators (buttons the host owns, placed on the board)
    // The move indicator that follows the pointer; its clicks propose moves. The point last
    // hovered replaces (i, j) once there is one. A button is wired to the board once: its
    // click, press and release reach IndicatorClick, IndicatorMouseDown and IndicatorMouseUp
    // unless it carries the property "boardIndicatorHandled" already. It shows only over the
    // point under the pointer: placed here or by a new board size, it goes to that point at
    // once when the pointer is over the board and waits hidden otherwise; it hides when the
    // pointer leaves the board or is over no point.
    virtual void SetIndicator(QAbstractButton* theIndi, int32_t i, int32_t j);
    // The last-move indicator (hidden until the next paint); it lets the pointer through to
    // the board.
    virtual void SetActiveIndicator(QWidget* theIndi, int32_t i, int32_t j);
    // The second last-move indicator.
    virtual void SetActiveIndicator1(QWidget* theIndi, int32_t i, int32_t j);
    // Puts the last-move indicator on the current move; run by every paint.
    virtual void SetCurrentActive();
    // The click on the move indicator (also run by a release on the board).
    virtual void IndicatorClick();
    // A press on the move indicator.
    virtual void IndicatorMouseDown(TShiftState Shift);
    // A release on the move indicator: Shift, Ctrl or both ask for a setup stone.
    virtual void IndicatorMouseUp(TShiftState Shift);

    // ----- pointer input, in control pixels
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y);
    virtual void MouseMove(TShiftState Shift, float X, float Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y);
    // A gesture at Location: moves the move indicator there; Handled is set on the board.
    virtual void DoGesture(QPointF Location, bool& Handled);
    // Applies a tool at the hovered point (MousePos): 0 plays it, 1 to 3 put a setup stone
    // (black, white, the current move's colour) on the first move of a line, 4 a letter mark,
    // 5 to 10 the shape marks 0 to 5, 11 to 13 store a line, ellipse or rectangle from
    // MouseDownPos to MouseRealPos, 14 the free stroke FSegment (discarded below four points).
    // A move of the record at the point is followed instead for the codes below 4.
    virtual void MouseClick(uint8_t method);
    // The two letters of the hovered point when the position shown has a mark there; empty
    // otherwise.
    QString CheckIfHasGraph() const;
    // Removes the mark at a two-letter point from the position shown (the current move, or the
    // initial position), or all its marks for "allgraph"; switches clicks off (the form's
    // click guard, or the host, switches them on again). Nothing is redrawn.
    void DeleteGraphOnCor(const QString& inCor);

    // ----- counting (BoardType taBTCalc): a release proposes "STONE " over a stone and
    // "UNDOR " over an empty point; the host answers with DoRemove
    // Marks the group at a two-letter point dead (theway 1), takes back its mark (2) or every
    // mark (0), keeps BlackDead and WhiteDead in step and sends "CALCCH " with both areas (not
    // when theway 0 found nothing marked, unless the form shows every remove); any other way
    // only counts.
    void DoRemove(uint8_t theway, const QString& inStep);
    // Marks the group at a point key ("D16") dead; its size plus 1000 when black, 0 for none.
    int32_t RemoveDead(const QString& inStep);
    // Takes back the dead mark made last; its size plus 1000 when black, 0 for none.
    int32_t UndoRemove();
    // Takes back the mark of the group holding the point key inStr (exactly that point: "D1"
    // never matches D10 to D19); its size plus 1000 when black, 0 for none.
    int32_t UndoRemove(const QString& inStr);
    // Takes back every dead mark: the black count, "$" and the white count; empty for none.
    QString UndoRemoveAll();
    // Whether a group is marked dead.
    bool CanUnRemove() const;
    // The area of each colour, then a redraw.
    void DrawOutArea(int32_t& BlackMu, int32_t& WhiteMu);
    // The stones of one colour (method 1 black, 2 white) among the two-letter points of
    // instr, one point per group of neighbouring listed stones, each code followed by ";";
    // for another method empty, or both colours, black first, when the form says so.
    QString setDeadString(const QString& instr, int32_t method) const;

    // ----- board frames (the codec of boardFrame.h)
    // Appends a frame of what the board shows; IndexStorage receives the stream's size before.
    void WriteFrameImageToStream(uint32_t TimeStamp, TMemoryStream& OutStream,
                                 int64_t& IndexStorage);
    // Shows the frame at the stream's position (after its time stamp). The whole frame is read
    // and checked against the board first: a short or malformed frame leaves the board as it
    // was and goes to ReportFailure (TBoardOp::ReadFrame), which in this form raises the
    // EReadError to the caller. The stream is left at the frame's end either way.
    void ReadFrameImageFromStream(TMemoryStream& inStream);
    // Packs the rules board's points (this form writes no size marker).
    virtual void writeBoardToImage(TSelfDefinedData& theImage) const;
    // Puts a frame's position onto the rules board, at the size the frame names when the
    // form's frames carry it (FrameSizeFromMarker), else at the board's own size (a marker
    // reads as empty points).
    virtual void DrawOutBoardImage(const TSelfDefinedData& inImage);
    // The pixel place of a mark point: a column letter, then a row letter (counted from the
    // bottom) or a decimal row; (0, 0) for an empty text or no point.
    void GetSPosition(const QString& inStr, QPoint& sPosition) const;

    // ----- state readers
    // The composed picture the widget paints.
    const QImage& BoardBackGround() const { return BackDrawBuffer; }
    // The board picture (wood, grid, labels, star points).
    const QImage& BoardPicture() const { return qipanBmp; }
    // The rules board holding the shown position.
    const TaliasRealBoard& RulesBoard() const { return *selfBoard; }
    // The move numbers.
    const TNewNumericBoard& NumericBoard() const { return *NewNumericBoard; }
    // The position history, oldest first: the positions after each stone move on the path
    // from the start of the record to its current node, or those of the moves received
    // (HistoryOfReceivedMoves).
    const QStringList& PositionHistory() const { return BoardShapeString.List(); }
    // The layout at the control's current size.
    TBoardGeometry Geometry() const;
    // The stone package read at creation by the forms that read one; null when none.
    const ::forzuoye::tZipRecord* StonePackage() const { return qiziFilePackage.get(); }
    // The move indicator, null when none.
    QAbstractButton* MoveIndicator() const { return Indicators.selfIndicator; }
    // The layers over the back buffer.
    QWidget* graphLayer() const { return GraphLayer; }
    QWidget* drawingLayer() const { return DrawingLayer; }
    QWidget* numericLayer() const { return NumericLayer; }

    // ----- public fields the hosts set and read (with those of the tools, the pointer and
    // the playback, boardState.h)
    TAliasQipu* pu = nullptr;                   // the record shown; the host's
    int32_t CountStart = 0;                     // subtracted from the move numbers drawn
    TAliasBoardType OriBoardType = taBTNothing; // the mode to return to after counting
    QString FPrjPath;                           // the program folder, ending in "/"

protected:
    // ----- redraw passes, in the order SelfDraw runs them
    // Recomposes the back buffer and repaints; Frame is a board frame being drawn.
    void SelfDraw(const TBoardFrame* Frame = nullptr);
    // Rebuilds the board picture.
    void InitBoard();
    // Fills the board picture: the program's picture file tiled, or the board's own wood.
    virtual void FillBoardPicture(QPainter& P);
    // The grid lines.
    virtual void DrawGrid(QPainter& P, const TBoardGeometry& G);
    // The coordinate labels (column letters along the top, row numbers down the left).
    virtual void DrawLabels(QPainter& P, const TBoardGeometry& G);
    // Label k's box along the top, and down the left.
    virtual QRectF ColumnLabelBox(const TBoardGeometry& G, int32_t k, QSizeF Text) const;
    virtual QRectF RowLabelBox(const TBoardGeometry& G, int32_t k, QSizeF Text) const;
    // The star points.
    virtual void DrawStarPoints(QPainter& P, const TBoardGeometry& G);
    // The stones of the rules board.
    void DrawStones(QPainter& P, const TBoardGeometry& G);
    // One stone picture of Colour (1 black, 2 white) at the 1-based point, in its StoneBox.
    void DrawStoneAt(QPainter& P, const TBoardGeometry& G, int32_t Column, int32_t Row,
                     uint8_t Colour);
    // The square a stone picture fills; this form rounds it to whole pixels.
    virtual QRectF StoneBox(const TBoardGeometry& G, int32_t Column, int32_t Row) const;
    // Whether this redraw rebuilds the board picture (the form's back-buffer rule).
    virtual bool RebuildsBoardPicture() const;
    // The area marks while counting; this form draws none.
    virtual void DrawCountingOverlay(QPainter& P, const TBoardGeometry& G);
    // The drawing, drawings and marks of a board frame being drawn (its numbers are on the
    // number board by then).
    virtual void DrawFrameOverlays(QPainter& P, const TBoardFrame& Frame);
    // The marks of the continuations of the current node; this form draws none.
    virtual void DrawBranchMarks(QPainter& P, const TBoardGeometry& G);
    // The mark text a redraw draws over the record's position: the marks of the position
    // shown (the current node's, or the initial position's).
    virtual QString ShownMarks() const;
    // Marks of a mark string: shapes 0 to 4 and letters a to z.
    void DrawGraph(QPainter& P, const QString& Text);
    // Chosen-point markers drawn before the marks; false stops DrawGraph. This form has none.
    virtual bool DrawChosenPoints(const TBoardGeometry& G);
    // One letter mark.
    virtual void DrawLetterMark(QPainter& P, const TBoardGeometry& G, QPointF Centre, QChar Letter,
                                const QColor& Colour);
    // What is drawn over the record's marks and drawings; this form draws nothing.
    virtual void DrawOverRecord(QPainter& P, const TBoardGeometry& G);
    // The record's drawings of the position shown.
    void DrawRecordDrawings(QPainter& P);
    // A drawing list with pen Pen, red from the Selected drawing on.
    void DrawDrawingList(QPainter& P, const TDrawingList& List, QColor Pen,
                         TDrawingSelection Selected = {});
    // Colour of the drawings: at the initial position or on a node.
    virtual QColor DrawingColour(bool AtInitial) const;
    // The fill inside ellipses and rectangles, laid at opacity 0.6 over their outline; none
    // when invalid, as in this form.
    virtual QColor DrawingFill() const { return {}; }
    // How the drawings of pen Pen are drawn: the stored ones of the record and of a frame
    // (Stored), or a drawing in progress. This form fills stored ellipses and rectangles with
    // DrawingFill and leaves a drawing in progress unfilled.
    virtual TShapeStyle DrawingStyle(const QColor& Pen, bool Stored) const;
    // The drawing in progress (the drawing tools): blue, at whole pixels.
    virtual void DrawPendingShape(QPainter& P);
    // The drawing in progress of a board frame.
    void DrawFrameDrawing(QPainter& P, const TFrameDrawing& D);
    // The move numbers on the stones.
    void DrawMoveNumbers(QPainter& P);
    // How number n is written.
    virtual TNumberLook NumberLook(int32_t n, const TBoardGeometry& G) const;
    // The playback marks (currentGs).
    void DrawPlayingGraph(QPainter& P);
    // The playback drawing records (oldPoints).
    void DrawPlayingDrawings(QPainter& P);
    // The playback overlays drawn over the current back buffer.
    void RedrawPlayingOverlays();

    // ----- looks several forms share; a form's override calls one of these
    // The area count while counting: a square of half a step in the owner's colour on area
    // points, and dead stones drawn again with the square of the area they lie in.
    void DrawAreaSquares(QPainter& P, const TBoardGeometry& G);
    // The letters A, B, C ... on the next move and the first moves of the variations (a point
    // labelled once), placed by Align in the point's cell, on a white cell when OnWhite;
    // answers the keys of the labelled points.
    QString DrawBranchLetters(QPainter& P, const TBoardGeometry& G, const QFont& Font,
                              const QColor& Colour, Qt::Alignment Align = Qt::AlignCenter,
                              bool OnWhite = false);
    // The continuation letters of the lesson look: blue Times bold of the width / 800 x 30 on
    // a white cell, centred across and set to its bottom; answers the keys.
    QString DrawLessonBranchLetters(QPainter& P, const TBoardGeometry& G);
    // A letter mark in Times bold of PixelSize, placed by Align in the point's cell; the cell is
    // washed white at opacity Wash first (0: not washed).
    void DrawCellLetter(QPainter& P, const TBoardGeometry& G, QPointF Centre, QChar Letter,
                        const QColor& Colour, double PixelSize, Qt::Alignment Align, double Wash);
    // The font of letter marks: Times bold of PixelSize, at least one pixel.
    static QFont MarkLetterFont(double PixelSize);
    // The label boxes of a third of a step, unrounded: a column letter's box on the top edge
    // when the text is higher than the box, else two pixels below it.
    static QRectF ThirdStepColumnLabelBox(const TBoardGeometry& G, int32_t k, QSizeF Text);
    static QRectF ThirdStepRowLabelBox(const TBoardGeometry& G, int32_t k, QSizeF Text);
    // Numbers of the lesson look: a box of BoxSide steps, the size from the control's width,
    // white on black.
    TNumberLook LessonNumberLook(int32_t n, const TBoardGeometry& G, double BoxSide) const;
    // The font size of the lesson looks: Size at a control 800 pixels wide.
    double WidthScaled(double Size) const { return width() / 800.0 * Size; }

    // ----- geometry seams
    // The layout used to locate a gesture.
    virtual TBoardGeometry GestureGeometry() const;
    // Where a gesture on point (i, j) of that layout puts the move indicator.
    virtual QRectF GestureIndicatorRect(const TBoardGeometry& G, int32_t i, int32_t j) const;
    // Where SetIndicator puts the move indicator for point (i, j).
    virtual QRectF SetIndicatorRect(int32_t i, int32_t j) const;
    // Where the hover puts the move indicator.
    virtual QRectF HoverIndicatorRect(int32_t i, int32_t j) const;
    // Where a new board size parks the move indicator.
    virtual QRectF ParkedIndicatorRect() const;
    // Where SetActiveIndicator puts the last-move indicator for point (i, j).
    virtual QRectF SetActiveIndicatorRect(int32_t i, int32_t j) const;
    // Where the last-move indicators go for the move at (c, r).
    virtual QRectF ActiveIndicatorRect(int32_t c, int32_t r) const;
    virtual QRectF ActiveIndicator1Rect(int32_t c, int32_t r) const;
    // The move indicator with its corner on the corner of point (i, j)'s cell, two thirds of a
    // step wide: where the forms that put it there place it for SetIndicator, and for a new
    // board size at (9, 9).
    QRectF CornerIndicatorRect(int32_t i, int32_t j) const;
    // The last-move indicators chosen by the move numbers: the first (ActiveIndicatorRect)
    // while they are written, else the second (ActiveIndicator1Rect), on the current move and
    // shown when Shown; the other is hidden, and both are without a current move or on a pass.
    void ShowLastMoveByCount(bool Shown);
    // Whether At is a point of the board (a pass's move is not).
    bool OnTheBoard(QPoint At) const
    {
        return At.x() >= 1 && At.y() >= 1 && At.x() <= FBoardSize && At.y() <= FBoardSize;
    }

    // ----- behaviour seams
    // Decides, while hovering point (i, j), whether the move indicator hides; this form hides
    // it over a stone.
    virtual void UpdateIndicatorAt(int32_t i, int32_t j);
    // What follows the redraw of a GotoStep that replayed: the numbers layer to the front
    // with move numbers on, else the number board cleared.
    virtual void NumbersAfterGoto();
    // The colour a proposal is checked for: addStonetype, else the colour to play.
    virtual uint8_t ProposalColour() const;
    // Whether a click that follows no continuation goes on to propose; this form: always.
    virtual bool ProposesOnClick() { return true; }
    // The counting click of a left release: "STONE " over a stone, "UNDOR " over an empty
    // point, with the point's two letters.
    virtual void CountingClick(float X, float Y);
    // A release of a button other than the left one: "deletegraph " and the point of the mark
    // under the pointer.
    virtual void SecondaryRelease();
    // Rules-board codes other than "22 " and "6"; this form leaves them unchanged.
    virtual void OtherRulesMessage(QString& Msg);
    // Resets the form's own state at Clear, before the redraw.
    virtual void ResetFormState() {}
    // Sets the style of the stone controls a host placed on the board; the board makes none.
    virtual void SetStoneStyles(uint8_t a) { (void)a; }
    // A failure inside Operation, Text naming it: a message box, except that a frame that
    // cannot be read (ReadFrame) reaches the caller. A form that stays silent for an operation
    // returns; one that lets it reach the caller rethrows (throw;).
    virtual void ReportFailure(TBoardOp Operation, const QString& Text);

    // ----- moves and the history
    // Plays one move unit of a move text onto the rules board; true when it was a stone move
    // (the history records the position after it).
    bool PutStep(const QString& Unit);
    // Plays a move of Colour at the 1-based point or the row code of 250 to 253, then the
    // setup stones of a text of colour-letter-letter units; true for a stone move.
    bool PlaceMove(uint8_t Colour, uint8_t Column, uint8_t Row, QStringView Setup);
    // Clears the rules board and replays the path from the start of the record to Node,
    // rebuilding the history from it.
    void ReplayPath(const TStepNode* Node);
    // The position string after the path from the start of the record to Node, played on a
    // rules board of its own: the board shown, its counts and its words are left alone. Empty
    // when Node's own move places no stone (a pass, a handicap, a point off the board).
    QString ShapeAtEndOf(const TStepNode* Node) const;
    // Whether a received move extends the line shown: the record stands at its initial
    // position, or its current move ends a top-level line.
    bool ExtendsShownLine() const;
    // Appends the position after a received move, Added, to a history of received moves
    // (HistoryOfReceivedMoves); nothing for a move that places no stone, or for a history that
    // follows the path.
    void NoteReceivedPosition(const TStepNode* Added);
    // The current position string: one digit per point, rows from the top.
    QString getCurrentBoardShape() const;
    // The position string of a rules board.
    static QString BoardShape(const TaliasRealBoard& Rules);
    // Appends a position string to the history.
    void AddBoardShapeString(const QString& s);
    // Whether s repeats an entry of the history: the form's rule (a form whose rule needs
    // state of its own overrides this instead).
    virtual bool FindBoardShape(const QString& s, int32_t& Index) const;
    // The rules board's OnMessage handler: "22 " prisoners, "6" the repetition question.
    void HandleRulesMessage(QString& Msg);
    // Follows a continuation of the current node at the hovered point: makes it current and
    // shows it; the node followed, or null.
    TStepNode* FollowContinuation();
    // Sends "STEP " and the hovered point when the rules board accepts a Colour stone there.
    bool ProposeMove(uint8_t Colour);
    // Whether the record stands at its initial position (or there is none).
    bool AtInitialPosition() const;
    // Copies the rules board's points to Board_For_Draw.
    void CopyToDrawBoard();
    // Empties the rules board for a new position; its dead marks go with the old one.
    void ClearPosition();
    // The drawings of the position shown, kept for the initial position in the record's root
    // (which the record saves and loads); null without a record.
    TDrawingList* ShownDrawings() const;

    // ----- counting and frames
    // The area count into the two counts.
    void CountArea(int32_t& BlackMu, int32_t& WhiteMu);
    // What the board shows as a board frame.
    TBoardFrame CurrentFrame(uint32_t TimeStamp) const;
    // The board size a frame with this position is checked against: the size its marker
    // names (19 lines without one) when the form's frames carry it, else the board's own.
    virtual int32_t FrameBoardSize(const TSelfDefinedData& Position) const;
    // What the form keeps of a frame that was read and checked, once its position and numbers
    // are on the board and before it is drawn; this form keeps nothing.
    virtual void KeepFrameState(const TBoardFrame& Frame);

    // ----- shared components
    // Reads the stone package beside the program, when present and none is held yet; a
    // damaged package raises.
    void LoadStonePackage();
    // Switches clicks off and starts the click guard, whose ticks (every 500 ms) switch them
    // on again.
    void StartClickGuard();

    // ----- the cache of DrawOutThings
    // Whether the cache holds s at the current board size; its position is then put onto the
    // rules board with its colour to play.
    bool FindCachedBoard(const QString& s);
    // Stores the position the rules board holds as the position of s.
    void StoreCachedBoard(const QString& s);

    // ----- words and failures
    // Sends a word to the host (held while a replay runs).
    void SendOut(const QString& Word);
    // Sends the words held during a replay.
    void FlushWords();
    // Runs Body; a failure inside is reported with Text and the board carries on.
    template <class F> void Guarded(TBoardOp Operation, const char* Text, F&& Body);
    // Keeps a last-move indicator in Slot and puts it, hidden, at (i, j) (the second
    // indicator's place when Second); a missing button is reported.
    void InstallActiveIndicator(QPointer<QWidget>& Slot, QWidget* theIndi, int32_t i, int32_t j,
                                bool Second);
    // Wires a move indicator button to this board once (or again when Force): its click, and
    // its presses and releases unless Presses is false.
    void WireIndicator(QAbstractButton* Button, bool Force, bool Presses = true);
    // After the move indicator was placed elsewhere than under the pointer: it follows the
    // pointer when that is over the board (and no button is held), else it hides.
    void FollowPointer();

    // ----- QWidget
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

    // ----- fields
    int32_t FBoardSize = 19;                           // lines per side
    int32_t FBlackDead = 0;                            // black stones captured so far
    int32_t FWhiteDead = 0;                            // white stones captured so far
    bool FWriteCount = false;                          // move numbers shown
    bool FContinueCount = false;                       // numbers along the whole path
    bool FShowCor = true;                              // labels and their margin
    TAliasBoardType FBoardType = taBTNULL;             // interaction mode
    QString FQiziType = QStringLiteral("3");           // stone style
    uint8_t FBoardImgType = 2;                         // number of the board picture
    float stepSize = 0;                                // grid step of the last board picture
    float realwidth = 0;                               // shorter side at the last board picture
    TBoardIndicators Indicators;                       // the host's indicator buttons
    std::unique_ptr<TaliasRealBoard> selfBoard;        // rules board
    std::unique_ptr<TNewNumericBoard> NewNumericBoard; // move numbers
    TSqureBoard Board_For_Draw;                        // the position before the latest change
    QImage BackDrawBuffer;                             // the composed picture Paint shows
    QImage qipanBmp;                                   // the board picture
    TStonePictures Stones;                             // the stone pictures, scaled per size
    TBoardPictureFile BoardPictureFile;                // the decoded board picture file
    QImage FWoodTile;                                  // the board's own wood, made on first use
    TPositionHistory BoardShapeString;                 // the position history
    QWidget* GraphLayer = nullptr;                     // layer of the chosen-point markers
    QWidget* DrawingLayer = nullptr;                   // layer over the marks
    QWidget* NumericLayer = nullptr;                   // layer over the drawings
    QString OldPuStr;         // the move string last shown by DrawOutThings
    TPositionCache AllImages; // the positions DrawOutThings played
    std::unique_ptr<::forzuoye::tZipRecord> qiziFilePackage; // the stone package, when read
    std::unique_ptr<TBoardTimer> selfTimer;                  // the click guard, made on first use

private:
    const TBoardForm& FForm;
    // The words raised during a replay.
    THeldWords FHeldWords;
};

template <class F> void TvgWQBoard::Guarded(TBoardOp Operation, const char* Text, F&& Body)
{
    try {
        Body();
    } catch (const std::exception&) {
        ReportFailure(Operation, QString::fromLatin1(Text));
    }
}

// Chosen-point lists: two-character point codes written one after another, compared without
// regard to case.
// 0 when Pair is one of the codes of List, -1 when not, for a blank List or an odd tail.
int32_t FindChosenPoint(const QString& List, const QString& Pair);
// -1 when a code of First is not among the codes of Second (or either has an odd tail); 1 when
// every code is found and codes of Second remain; 0 when both hold the same codes.
int32_t CompareChosenPointSets(const QString& First, const QString& Second);

// The moves that continue from Node when it has variations: its next move first, then the
// first move of every variation from the leftmost; empty without variations.
QList<const TStepNode*> BranchMoves(const TStepNode* Node);
// The first code of each group of neighbouring points among the two-letter codes of List, in
// upper case, each followed by ";"; empty for a list of fewer than two characters.
QString PickGroupPoints(const QString& List);
// The letter a letter tool adds after the marks of Graph: the one after the last letter mark,
// "a" when there is none or the last is "z".
QChar NextMarkLetter(const QString& Graph);

} // namespace go
