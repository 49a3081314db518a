/*
 * Translates Qt's widget events into the overridable handlers of an owner-drawn control. The event
 * overrides unpack position, button and modifiers and call the handler through guarded, which logs
 * an exception and lets the caller go on. Touches are picked out in event() before QWidget sees
 * them; touchEvent turns them into gesture events and, when the finger stayed within the tap slop,
 * into a click played through the mouse handlers. The default handlers do nothing, so a derived
 * class overrides just what it needs.
 */
#include "platform/ui/paintBox.h"

#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QTouchEvent>
#include <QWheelEvent>
#include <cmath>
#include <exception>

namespace {
// Runs one input or paint handler; what it lets out is reported and stopped, since Qt's
// event loop must never see an exception.
template <class F> void guarded(const char* What, F&& Handler)
{
    // An exception skips the rest of the handler only; statements after the guarded call still
    // run.
    try {
        Handler();
    } catch (const std::exception& e) {
        qWarning("TPaintBox: %s raised: %s", What, e.what());
    } catch (...) {
        qWarning("TPaintBox: %s raised", What);
    }
}
} // namespace

QFont SizedFont(float Size, const QString& Family)
{
    QFont font;
    if (!Family.isEmpty())
        font.setFamily(Family);
    // Rounds to the nearest pixel and stays at 1 or more, since Qt refuses a pixel size of zero:
    // 12.5 gives 13, 0.3 gives 1.
    font.setPixelSize(std::max(1, int(std::lround(Size))));
    return font;
}

TPaintBox::TPaintBox(QWidget* AOwner) : QWidget(AOwner)
{
    // Without tracking Qt sends moves only while a button is held, and hovering would never reach
    // MouseMove.
    setMouseTracking(true);
    // Matches FPanGesture, which starts as true.
    setAttribute(Qt::WA_AcceptTouchEvents, true);
}

void TPaintBox::Repaint()
{
    update();
}

bool TPaintBox::HitTest() const
{
    return !testAttribute(Qt::WA_TransparentForMouseEvents);
}

void TPaintBox::SetHitTest(bool Value)
{
    // The attribute has the opposite sense, hence the negation here and in HitTest.
    setAttribute(Qt::WA_TransparentForMouseEvents, !Value);
}

void TPaintBox::SetCursor(TCursor Value)
{
    if (FCursor == Value)
        return;
    FCursor = Value;
    if (Value == TCursor::crHandPoint)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TPaintBox::SetPanGesture(bool Value)
{
    FPanGesture = Value;
    // Flag and attribute change together; touchEvent tests the flag as well and declines a touch
    // that still arrives.
    setAttribute(Qt::WA_AcceptTouchEvents, Value);
}

void TPaintBox::SendGesture(const TGestureEventInfo& Info)
{
    guarded("CMGesture", [&] { CMGesture(Info); });
}

bool PaintsStraight(const QPainter& Canvas)
{
    // A painter that is not active has no engine and gives false. Any engine type other than the
    // two pixel ones named here counts as straight.
    const QPaintEngine* engine = Canvas.paintEngine();
    return engine && engine->type() != QPaintEngine::Raster &&
           engine->type() != QPaintEngine::OpenGL2;
}

QImage& TPaintBox::BackBuffer()
{
    // The image is replaced only when the size changes, so what was drawn earlier survives calls
    // at the same size. The returned reference is to the member, whose content a later call after
    // a resize discards.
    const QSize size(width(), height());
    if (size.isEmpty())
        FBackBuffer = QImage();
    else if (FBackBuffer.size() != size)
        FBackBuffer = QImage(size, QImage::Format_ARGB32_Premultiplied);
    return FBackBuffer;
}

void TPaintBox::Paint(QPainter&) {}
void TPaintBox::MouseDown(TMouseButton, TShiftState, float, float) {}
void TPaintBox::MouseMove(TShiftState, float, float) {}
void TPaintBox::MouseUp(TMouseButton, TShiftState, float, float) {}
void TPaintBox::MouseWheel(TShiftState, int32_t, bool&) {}
void TPaintBox::MouseLeave() {}
void TPaintBox::CMGesture(const TGestureEventInfo&) {}
void TPaintBox::Resize() {}

void TPaintBox::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPainter canvas(this);
    guarded("Paint", [&] { Paint(canvas); });
}

void TPaintBox::mousePressEvent(QMouseEvent* Event)
{
    const QPointF p = Event->position();
    guarded("MouseDown", [&] { MouseDown(Event->button(), Event->modifiers(), p.x(), p.y()); });
}

void TPaintBox::mouseMoveEvent(QMouseEvent* Event)
{
    const QPointF p = Event->position();
    guarded("MouseMove", [&] { MouseMove(Event->modifiers(), p.x(), p.y()); });
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* Event)
{
    const QPointF p = Event->position();
    guarded("MouseUp", [&] { MouseUp(Event->button(), Event->modifiers(), p.x(), p.y()); });
}

void TPaintBox::wheelEvent(QWheelEvent* Event)
{
    // Unless the handler sets this, the event is left unaccepted and Qt offers it to the parent
    // widget.
    bool handled = false;
    const int32_t delta = Event->angleDelta().y();
    guarded("MouseWheel", [&] { MouseWheel(Event->modifiers(), delta, handled); });
    Event->setAccepted(handled);
}

void TPaintBox::leaveEvent(QEvent*)
{
    guarded("MouseLeave", [&] { MouseLeave(); });
}

void TPaintBox::resizeEvent(QResizeEvent*)
{
    guarded("Resize", [&] { Resize(); });
}

bool TPaintBox::event(QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return touchEvent(static_cast<QTouchEvent*>(Event));
    default:
        return QWidget::event(Event);
    }
}

bool TPaintBox::touchEvent(QTouchEvent* Event)
{
    if (!FPanGesture || Event->points().isEmpty())
        return false;
    TGestureEventInfo info;
    info.Time = double(Event->timestamp());
    const bool cancelled = Event->type() == QEvent::TouchCancel;
    info.Location = cancelled ? FTouchLast : Event->points().first().position();
    switch (Event->type()) {
    case QEvent::TouchBegin:
        info.Flags = gfBegin;
        FTouchStart = info.Location;
        FTouchMoved = false;
        break;
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        info.Flags = gfEnd;
        break;
    default:
        break;
    }
    FTouchLast = info.Location;
    const QPointF moved = info.Location - FTouchStart;
    // Once set, this holds until the next touch begins, so a finger that wanders off and returns
    // is no tap. From (10, 10) to (12, 12) the distance is about 2.83, still a tap; to (13, 13) it
    // is about 4.24, which is not.
    if (std::hypot(moved.x(), moved.y()) > TapSlop)
        FTouchMoved = true;
    // Sent before the click below, so the click's handlers run when the pan has already ended.
    SendGesture(info);
    if (Event->type() == QEvent::TouchEnd && !FTouchMoved) {
        // A tap: the same as a click of the left button where the finger was.
        const float x = info.Location.x(), y = info.Location.y();
        const TShiftState shift = Event->modifiers();
        // A move precedes the press, as with a real mouse, so hover state kept by MouseMove is
        // current when MouseDown runs. The three calls are guarded separately: MouseUp still comes
        // after a MouseDown that throws.
        guarded("MouseMove", [&] { MouseMove(shift, x, y); });
        guarded("MouseDown", [&] { MouseDown(Qt::LeftButton, shift, x, y); });
        guarded("MouseUp", [&] { MouseUp(Qt::LeftButton, shift, x, y); });
    }
    Event->accept();
    return true;
}
