// The indicators and the pointer input of the board control: the host's buttons placed on the
// board, hover, press, release, gestures, and the Qt events that lead to them.
#include "go/board/vg_boards.h"

#include <QCursor>
#include <QGestureEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTapGesture>

#include "go/record/qipuText.h"

namespace go {

namespace {

// The property that marks a button wired to a board, and the board it is wired to.
const char* const HandledProperty = "boardIndicatorHandled";
// Lets a later board find the one that holds the button now, to detach it first.
const char* const OwnerProperty = "boardIndicatorOwner";

// Folds keys and held buttons into one set of flags. The indicator handlers compare that set for
// equality, so an additional key such as Alt makes a combination fail to match.
TShiftState ShiftOf(Qt::KeyboardModifiers Keys, Qt::MouseButtons Buttons)
{
    TShiftState s = 0;
    if (Keys & Qt::ShiftModifier)
        s |= ssShift;
    if (Keys & Qt::AltModifier)
        s |= ssAlt;
    if (Keys & Qt::ControlModifier)
        s |= ssCtrl;
    if (Buttons & Qt::LeftButton)
        s |= ssLeft;
    if (Buttons & Qt::RightButton)
        s |= ssRight;
    if (Buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

// Every button other than right and middle counts as left, the extra mouse buttons included.
TMouseButton ButtonOf(Qt::MouseButton Button)
{
    return Button == Qt::RightButton ? mbRight : Button == Qt::MiddleButton ? mbMiddle : mbLeft;
}

} // namespace

// ----- indicators

void TvgWQBoard::WireIndicator(QAbstractButton* Button, bool Force, bool Presses)
{
    // Connects a button to this board once, however often it is called. Force takes it over from
    // another board; without Force a button already wired elsewhere stays there.
    QObject* owner = Button->property(OwnerProperty).value<QObject*>();
    if (owner == this || (Button->property(HandledProperty).toBool() && !Force))
        return;
    // The former board must be let go before the new connection is made, or one click would reach
    // both boards.
    if (owner) {
        QObject::disconnect(Button, nullptr, owner, nullptr);
        Button->removeEventFilter(owner);
    }
    Button->setProperty(HandledProperty, true);
    Button->setProperty(OwnerProperty, QVariant::fromValue<QObject*>(this));
    connect(Button, &QAbstractButton::clicked, this, [this] { IndicatorClick(); });
    // The filter leads the button's presses and releases to IndicatorMouseDown and
    // IndicatorMouseUp through eventFilter; without it only clicks arrive.
    if (Presses)
        Button->installEventFilter(this);
}

QRectF TvgWQBoard::SetIndicatorRect(int32_t i, int32_t j) const
{
    if (FForm.IndicatorsInCellCorner())
        return CornerIndicatorRect(i, j);
    const TBoardGeometry g = Geometry();
    const double s = g.Step();
    // With a margin, line i lies i steps in: at a step of 30, point (4, 16) gets a 20 pixel square
    // from (110, 470), centred on (120, 480). Without one the square starts at (90, 450).
    if (g.Margin())
        return {s * i - s / 3, s * j - s / 3, s / 1.5, s / 1.5};
    return {s * (i - 1), s * (j - 1), s / 1.5, s / 1.5};
}

// Centred on the crossing with or without a margin, because Line already accounts for it.
QRectF TvgWQBoard::HoverIndicatorRect(int32_t i, int32_t j) const
{
    const TBoardGeometry g = Geometry();
    const double s = g.Step();
    return {g.Line(i) - s / 3, g.Line(j) - s / 3, s / 1.5, s / 1.5};
}

// The rectangle SetIndicatorRect gives for point (9, 9), whatever the board size.
QRectF TvgWQBoard::ParkedIndicatorRect() const
{
    if (FForm.IndicatorsInCellCorner())
        return CornerIndicatorRect(9, 9);
    const TBoardGeometry g = Geometry();
    const double t = g.Step();
    const double at = g.Margin() ? 9 * t - t / 3 : 8 * t;
    return {at, at, t / 1.5, t / 1.5};
}

QRectF TvgWQBoard::SetActiveIndicatorRect(int32_t i, int32_t j) const
{
    const TBoardGeometry g = Geometry();
    return {g.Cell(i, j).topLeft(), QSizeF(g.Step() / 3, g.Step() / 3)};
}

QRectF TvgWQBoard::ActiveIndicatorRect(int32_t c, int32_t r) const
{
    if (FForm.IndicatorsInCellCorner())
        return SetActiveIndicatorRect(c, r);
    const TBoardGeometry g = Geometry();
    // Up and left of the crossing: at a step of 42 the square is 14 wide, ends on the vertical
    // line, and runs from 16 to 2 pixels above the horizontal one.
    const double s = g.Step(), d = s / 3, e = 8 * s / 21;
    return {g.Line(c) - d, g.Line(r) - e, d, d};
}

QRectF TvgWQBoard::ActiveIndicator1Rect(int32_t c, int32_t r) const
{
    const TBoardGeometry g = Geometry();
    const double s = g.Step();
    // Twice as large as the small indicator: at a step of 42 it is 28 wide, from 14 left of the
    // point and 16 above it.
    const double x = g.Margin() ? s * c : s * (c - 1), y = g.Margin() ? s * r : s * (r - 1);
    return {x - s / 3, y - 8 * s / 21, 2 * s / 3, 2 * s / 3};
}

QRectF TvgWQBoard::CornerIndicatorRect(int32_t i, int32_t j) const
{
    const TBoardGeometry g = Geometry();
    return {g.Cell(i, j).topLeft(), QSizeF(g.Step() / 1.5, g.Step() / 1.5)};
}

void TvgWQBoard::SetIndicator(QAbstractButton* theIndi, int32_t i, int32_t j)
{
    Guarded(TBoardOp::SetIndicator, "Error in SetIndicator", [&] {
        // A point already hovered or tapped takes precedence over the arguments, which count only
        // while CurX and CurY are still -1.
        if (CurX != -1)
            i = CurX;
        if (CurY != -1)
            j = CurY;
        // Assigned before the null test, so passing null removes the indicator from the board.
        Indicators.selfIndicator = theIndi;
        if (!theIndi)
            return;
        WireIndicator(theIndi, false);
        TBoardIndicators::Place(theIndi, SetIndicatorRect(i, j));
        // Places the button under a pointer already resting on the board, without waiting for the
        // next mouse move.
        FollowPointer();
    });
}

void TvgWQBoard::FollowPointer()
{
    QAbstractButton* indicator = Indicators.selfIndicator;
    if (!indicator)
        return;
    // Away from the board, or during a press, the button has nothing to show.
    if (!underMouse() || MouseIsDown) {
        indicator->hide();
        return;
    }
    const QPointF at = mapFromGlobal(QPointF(QCursor::pos()));
    // Takes the same path as a real move, so CurX, CurY and rememberPos are brought up to date as
    // well.
    MouseMove(0, float(at.x()), float(at.y()));
}

void TvgWQBoard::InstallActiveIndicator(QPointer<QWidget>& Slot, QWidget* theIndi, int32_t i,
                                        int32_t j, bool Second)
{
    Guarded(TBoardOp::SetActiveIndicator, "Error in SetActiveIndicator", [&] {
        // The slot is set before the test, so a null widget empties it and then raises the error.
        Slot = theIndi;
        if (!theIndi)
            throw std::invalid_argument("no indicator");
        // During playback the last step played decides the place, not the arguments.
        if (isPlaying) {
            i = LastStepX;
            j = LastStepY;
        }
        // It only marks: a click over it is the board's (a counting click on the last stone).
        theIndi->setAttribute(Qt::WA_TransparentForMouseEvents);
        TBoardIndicators::Place(theIndi,
                                Second ? ActiveIndicator1Rect(i, j) : SetActiveIndicatorRect(i, j));
        // Stays hidden until SetCurrentActive or ShowLastMoveByCount finds a last move to mark.
        theIndi->hide();
    });
}

void TvgWQBoard::SetActiveIndicator(QWidget* theIndi, int32_t i, int32_t j)
{
    InstallActiveIndicator(Indicators.selfActiveIndicator, theIndi, i, j, false);
}

void TvgWQBoard::SetActiveIndicator1(QWidget* theIndi, int32_t i, int32_t j)
{
    InstallActiveIndicator(Indicators.selfActiveIndicator1, theIndi, i, j, true);
}

// Handles the small indicator only. It runs at the end of SelfDraw and again in paintEvent, so the
// marker follows the current step of the record.
void TvgWQBoard::SetCurrentActive()
{
    Guarded(TBoardOp::SetCurrentActive, "Error in SetCurrentActive", [this] {
        // Without a move, or on a pass, there is no point to mark.
        const TStepNode* node = pu ? pu->GetCurrentStep() : nullptr;
        if (!node || !OnTheBoard(LastMovePoint(*node))) {
            Indicators.HideLastMove();
            return;
        }
        const QPoint at = LastMovePoint(*node);
        if (QWidget* w = Indicators.selfActiveIndicator) {
            TBoardIndicators::ShowAt(w, ActiveIndicatorRect(at.x(), at.y()),
                                     Indicators.isshowIndicator);
        }
    });
}

// Exactly one of the two markers may show: the small one while move numbers are on, the large one
// while they are off. The other is hidden after the switch.
void TvgWQBoard::ShowLastMoveByCount(bool Shown)
{
    Guarded(TBoardOp::SetCurrentActive, "Error in SetCurrentActive", [&] {
        // Without a move, or on a pass, there is no point to mark.
        const TStepNode* node = pu ? pu->GetCurrentStep() : nullptr;
        if (!node || !OnTheBoard(LastMovePoint(*node))) {
            Indicators.HideLastMove();
            return;
        }
        const QPoint at = LastMovePoint(*node);
        QWidget* small = Indicators.selfActiveIndicator;
        QWidget* large = Indicators.selfActiveIndicator1;
        QWidget* other = FWriteCount ? large : small;
        if (QWidget* shown = FWriteCount ? small : large)
            TBoardIndicators::ShowAt(shown,
                                     FWriteCount ? ActiveIndicatorRect(at.x(), at.y())
                                                 : ActiveIndicator1Rect(at.x(), at.y()),
                                     Shown);
        if (other && !other->isHidden())
            other->hide();
    });
}

void TvgWQBoard::IndicatorMouseDown(TShiftState Shift)
{
    // Needs the left button with Shift, Ctrl or both, and nothing else. A plain left press clears
    // the flag.
    NowShiftClicked = Shift == (ssShift | ssLeft) || Shift == (ssCtrl | ssLeft) ||
                      Shift == (ssShift | ssCtrl | ssLeft);
}

void TvgWQBoard::IndicatorMouseUp(TShiftState Shift)
{
    // On release Qt no longer lists the released button among those held, so the keys are compared
    // here without ssLeft.
    const uint8_t method = Shift == ssShift              ? 1
                           : Shift == ssCtrl             ? 2
                           : Shift == (ssShift | ssCtrl) ? 3
                                                         : 0;
    if (method == 0) {
        NowShiftClicked = false;
        return;
    }
    NowShiftClicked = true;
    // Placing by key is open only while the record has fewer than two steps. Otherwise, and
    // without a record, the host is told that the click was invalid.
    if (pu && pu->GetTotalSteps() < 2)
        MouseClick(method);
    else
        SendOut(QStringLiteral("invalidxing"));
}

// If the record already goes on from the current step to the hovered point, moves there and
// returns that step. Null means that there is no such branch and nothing was changed.
TStepNode* TvgWQBoard::FollowContinuation()
{
    TStepNode* node = pu ? pu->GetCurrentStep() : nullptr;
    if (!node || !Geometry().OnBoard(CurX, CurY))
        return nullptr;
    TStepNode* next = node->CheckNode(PointKey(CurX, CurY));
    if (!next)
        return nullptr;
    // The step is made current first, because GotoStep(0) is then called relative to it.
    pu->SetCurrentStep(next);
    GotoStep(0);
    return next;
}

uint8_t TvgWQBoard::ProposalColour() const
{
    // A set stone type overrides the colour to move.
    if (addStonetype == 1 || addStonetype == 2)
        return addStonetype;
    return uint8_t(GetCurrentColor());
}

// Returns true only if the proposal was sent. It goes to the host as text, "STEP " and the point's
// letters.
bool TvgWQBoard::ProposeMove(uint8_t Colour)
{
    // The range tests come first: CurX is -1 before the first hover, and CurX - 1 cast to uint8_t
    // would turn into 254.
    if (!Geometry().OnBoard(CurX, CurY) || !selfBoard->OnBoard(CurX - 1, CurY - 1) ||
        (Colour != 1 && Colour != 2))
        return false;
    if (!selfBoard->inStepCheck(uint8_t(CurX - 1), uint8_t(CurY - 1), Colour, 0))
        return false;
    SendOut(QStringLiteral("STEP ") + PointLetters(CurX, CurY));
    return true;
}

void TvgWQBoard::IndicatorClick()
{
    if (!CanClick)
        return;
    // A known continuation wins over a new move: the host gets "1" and no proposal follows.
    if (FollowContinuation()) {
        SendOut(QStringLiteral("1"));
        return;
    }
    if (ProposesOnClick())
        ProposeMove(ProposalColour());
}

// ----- pointer input

void TvgWQBoard::UpdateIndicatorAt(int32_t i, int32_t j)
{
    // Needs a move indicator to be set, which MouseMove checks before calling. It only ever hides
    // the button, on an occupied point or on a marked one.
    if (selfBoard->OnBoard(i - 1, j - 1) && selfBoard->Board[j - 1][i - 1] != 0)
        Indicators.selfIndicator->hide();
    const TStepNode* node = pu ? pu->GetCurrentStep() : nullptr;
    if (FForm.HidesIndicatorOverMarks() && node && node->CheckInGraph(PointLetters(i, j)))
        Indicators.selfIndicator->hide();
}

void TvgWQBoard::MouseMove(TShiftState Shift, float X, float Y)
{
    (void)Shift;
    Guarded(TBoardOp::MouseMove, "Error in MouseMove", [&] {
        // Without a move indicator nothing below runs, so CurX, CurY, rememberPos and a stroke in
        // progress stay as they were.
        if (!Indicators.selfIndicator)
            return;
        // Shown first and hidden afterwards where the point does not allow a move; the reverse
        // order would undo what UpdateIndicatorAt decides.
        Indicators.selfIndicator->setVisible(NowShowMoveIndicator);
        const TBoardGeometry g = Geometry();
        int32_t i = 0, j = 0;
        if (!g.Locate(X, Y, i, j)) {
            // Over the margin no point is hovered: a click there plays none.
            Indicators.selfIndicator->hide();
            return;
        }
        CurX = i;
        CurY = j;
        UpdateIndicatorAt(i, j);
        TBoardIndicators::Place(Indicators.selfIndicator, HoverIndicatorRect(i, j));
        const float W = float(width());
        if (DrawingType != tdNothing && MouseIsDown) {
            // Both coordinates are divided by the width, so a drawing keeps its shape when the
            // board is resized.
            MouseRealPos = {X / W, Y / W};
            if (DrawingType == tdFree) {
                // Thins out the stroke: a position is kept only when its distance from the last
                // kept one is at least 10. That point is scaled back first, so 0.5 at a width of
                // 600 is compared as 300.
                const bool near = !FSegment.isEmpty() &&
                                  PointDistance(QPoint(RoundHalfEven(X), RoundHalfEven(Y)),
                                                QPoint(RoundHalfEven(FSegment.last().x * W),
                                                       RoundHalfEven(FSegment.last().y * W))) < 10;
                if (near)
                    rememberPos = {X, Y};
                else
                    FSegment.append({X / W, Y / W});
            }
            // Redraws at every step of the drag so that the shape follows the pointer.
            SelfDraw();
        } else {
            // Kept in pixels; MouseDown divides it by the width to get the starting point.
            rememberPos = {X, Y};
            MousePos = g.BandKey(X, Y);
        }
    });
}

void TvgWQBoard::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y)
{
    (void)Button;
    (void)Shift;
    (void)X;
    (void)Y;
    if (!CanClick)
        return;
    // From here MouseMove extends the shape if a tool is chosen, until MouseUp clears the flag.
    MouseIsDown = true;
    const float W = float(width());
    // The start is the last position MouseMove remembered, not the X and Y of the press itself.
    MouseDownPos = {rememberPos.x / W, rememberPos.y / W};
    // A press starts a stroke of its own, whatever an earlier one left.
    FSegment.clear();
}

// A left release serves the first mode that applies: drawing, then letter marks, then shape marks.
// Only when none is on does it count as a move or a counting click.
void TvgWQBoard::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y)
{
    if (!CanClick)
        return;
    if (Button != mbLeft) {
        SecondaryRelease();
        return;
    }
    // Cleared before the two moves below, so they take the hover branch: they refresh CurX, CurY
    // and rememberPos and add nothing to the stroke.
    MouseIsDown = false;
    MouseMove(Shift, X - 1, Y - 1);
    MouseMove(Shift, X, Y);
    if (NowIsDrawing) {
        // MouseClick tells its jobs apart by number: 1 to 3 come from the modifier keys, 4 is a
        // letter, 4 plus the shape a shape mark, 10 plus the tool a drawing.
        if (DrawingType != tdNothing)
            MouseClick(uint8_t(10 + DrawingType));
        SendOut(QStringLiteral("changed"));
        return;
    }
    if (addGraphAlpha) {
        MouseClick(4);
        SendOut(QStringLiteral("changed"));
        return;
    }
    if (addgraphShape) {
        if (CurrentShape != tSNothing)
            MouseClick(uint8_t(4 + CurrentShape));
        SendOut(QStringLiteral("changed"));
        return;
    }
    // A hidden indicator means that the point takes no move, so the release is not passed on.
    // isHidden tells of the button's own state, not of a hidden parent.
    if (Indicators.selfIndicator && !Indicators.selfIndicator->isHidden())
        IndicatorClick();
    // Not an alternative to the click above: a counting board reports the point in either case.
    if (FBoardType == taBTCalc)
        CountingClick(X, Y);
}

// Always laid out with a margin, whatever Geometry() uses, and GestureIndicatorRect computes its
// place to match.
TBoardGeometry TvgWQBoard::GestureGeometry() const
{
    return TBoardGeometry(FBoardSize, width(), height(), true);
}

QRectF TvgWQBoard::GestureIndicatorRect(const TBoardGeometry& G, int32_t i, int32_t j) const
{
    const double s = G.Step();
    return {s * i - s / 3, s * j - s / 3, s / 1.5, s / 1.5};
}

void TvgWQBoard::DoGesture(QPointF Location, bool& Handled)
{
    Guarded(TBoardOp::DoGesture, "Error in DoGesture", [&] {
        const TBoardGeometry g = GestureGeometry();
        int32_t i = 0, j = 0;
        // A tap beside the points leaves Handled as it came in, which is false from event().
        if (!g.Locate(Location.x(), Location.y(), i, j))
            return;
        CurX = i;
        CurY = j;
        Handled = true;
        // On a counting board, or without an indicator, the tap only sets the current point.
        if (FBoardType == taBTCalc || !Indicators.selfIndicator)
            return;
        TBoardIndicators::Place(Indicators.selfIndicator, GestureIndicatorRect(g, i, j));
        // Forced, so an indicator shared by several boards answers to the one tapped last.
        WireIndicator(Indicators.selfIndicator, true);
    });
}

// ----- QWidget

void TvgWQBoard::paintEvent(QPaintEvent*)
{
    Guarded(TBoardOp::Paint, "Error in Paint", [this] {
        // Runs even without a buffer, so the last-move marker is right before the first SelfDraw.
        SetCurrentActive();
        if (BackDrawBuffer.isNull())
            return;
        QPainter p(this);
        // Drawn into the whole rectangle: after a resize the old buffer is stretched until the
        // next SelfDraw makes a new one.
        p.drawImage(rect(), BackDrawBuffer);
    });
}

void TvgWQBoard::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // The layers must cover the whole board at its new size. The back buffer is not rebuilt here.
    for (QWidget* layer : {GraphLayer, DrawingLayer, NumericLayer})
        layer->setGeometry(rect());
}

void TvgWQBoard::mousePressEvent(QMouseEvent* Event)
{
    MouseDown(ButtonOf(Event->button()), ShiftOf(Event->modifiers(), Event->buttons()),
              float(Event->position().x()), float(Event->position().y()));
}

void TvgWQBoard::mouseMoveEvent(QMouseEvent* Event)
{
    // Qt sends moves without a held button only while mouse tracking is on, and hovering depends
    // on them.
    MouseMove(ShiftOf(Event->modifiers(), Event->buttons()), float(Event->position().x()),
              float(Event->position().y()));
}

void TvgWQBoard::mouseReleaseEvent(QMouseEvent* Event)
{
    MouseUp(ButtonOf(Event->button()), ShiftOf(Event->modifiers(), Event->buttons()),
            float(Event->position().x()), float(Event->position().y()));
}

void TvgWQBoard::leaveEvent(QEvent* Event)
{
    QWidget::leaveEvent(Event);
    // The pointer left the board; a move indicator lent as another widget's child may have
    // taken it while it is still over the board.
    QAbstractButton* indicator = Indicators.selfIndicator;
    // A button that is the board's own child is hidden whenever this event comes; for any other,
    // the pointer must really be outside the board.
    if (indicator && (isAncestorOf(indicator) || !rect().contains(mapFromGlobal(QCursor::pos()))))
        indicator->hide();
}

bool TvgWQBoard::event(QEvent* Event)
{
    if (Event->type() == QEvent::Gesture) {
        auto* gesture = static_cast<QGestureEvent*>(Event);
        if (auto* tap = static_cast<QTapGesture*>(gesture->gesture(Qt::TapGesture))) {
            if (tap->state() == Qt::GestureFinished) {
                // The hot spot is in screen coordinates and has to be mapped to the board.
                const QPointF at =
                    tap->hasHotSpot() ? mapFromGlobal(tap->hotSpot()) : tap->position();
                bool handled = false;
                DoGesture(at, handled);
                // A tap that hit no point is left unaccepted, so Qt can offer it to the parent
                // widget.
                gesture->setAccepted(tap, handled);
            }
            // The earlier states of a tap are consumed too, though only the finished one acts.
            return true;
        }
    }
    return QWidget::event(Event);
}

bool TvgWQBoard::eventFilter(QObject* Watched, QEvent* Event)
{
    // Presses and releases are only observed: the event goes on to the button, which still emits
    // the clicked signal that IndicatorClick is wired to.
    if (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(Event);
        const TShiftState shift = ShiftOf(e->modifiers(), e->buttons());
        if (Event->type() == QEvent::MouseButtonPress)
            IndicatorMouseDown(shift);
        else
            IndicatorMouseUp(shift);
    }
    return QWidget::eventFilter(Watched, Event);
}

} // namespace go
