#pragma once

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QWidget>
#include <cstdint>

class QPainter;
class QTouchEvent;

// The mouse button of a press or release.
using TMouseButton = Qt::MouseButton;
// The modifier keys held during an input event.
using TShiftState = Qt::KeyboardModifiers;

// The cursors a control shows.
enum class TCursor : uint8_t {
    crDefault,   // the arrow
    crHandPoint, // the hand pointer over something clickable
};

// The id of the interactive pan gesture, the only gesture the controls handle.
inline constexpr int32_t igiPan = 260;

// Flags of a gesture event: the first and the last event of one gesture.
enum TGestureFlag : uint8_t { gfBegin = 1, gfEnd = 2 };

// One event of a touch gesture.
struct TGestureEventInfo {
    int32_t GestureID = igiPan; // which gesture
    QPointF Location;           // the finger, in the control's coordinates
    uint8_t Flags = 0;          // gfBegin, gfEnd, or neither for a step
    double Time = 0;            // when it happened, in milliseconds on a monotonic clock
};

// A font of Size device-independent pixels (the size unit of the controls' texts).
QFont SizedFont(float Size, const QString& Family = QString());

// Whether Canvas paints on a device that is not a picture of pixels (a printer, or a recorder
// of what is drawn): a control that paints through pictures of its own (a back buffer, cached
// pictures of its rows) paints straight onto such a device instead, so that what it draws
// reaches the device as drawn.
bool PaintsStraight(const QPainter& Canvas);

// A control that draws itself on a canvas and takes input through overridable operations,
// the base of the owner-drawn controls. Qt's input events become calls of MouseDown,
// MouseMove, MouseUp, MouseWheel, MouseLeave and, from a one-finger touch, CMGesture with the
// pan gesture; a touch that does not move is also a click. An exception that a handler lets
// out is stopped here so that it never crosses the event loop.
class TPaintBox : public QWidget {
public:
    explicit TPaintBox(QWidget* AOwner = nullptr);

    // Asks for a repaint; the control paints at the next turn of the event loop.
    void Repaint();

    // Whether the control takes mouse hits; without them the input goes to what lies below.
    bool HitTest() const;
    void SetHitTest(bool Value);

    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);

    // Whether a touch pans (the only interactive gesture); on at creation.
    bool PanGesture() const { return FPanGesture; }
    void SetPanGesture(bool Value);

    // Hands a gesture event to the control as the touch input does.
    void SendGesture(const TGestureEventInfo& Info);

    // How far a touch may move and still count as a tap.
    static constexpr double TapSlop = 3;

protected:
    // The back buffer: an image of the control's size in whole pixels, recreated (with
    // undefined content) when the size differs. Null while the control has no area.
    QImage& BackBuffer();

    virtual void Paint(QPainter& Canvas);
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y);
    virtual void MouseMove(TShiftState Shift, float X, float Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y);
    // WheelDelta is 120 per notch, positive when the wheel turns away from the user.
    virtual void MouseWheel(TShiftState Shift, int32_t WheelDelta, bool& Handled);
    virtual void MouseLeave();
    virtual void CMGesture(const TGestureEventInfo& EventInfo);
    virtual void Resize();

    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    bool touchEvent(QTouchEvent* Event);

    QImage FBackBuffer; // see BackBuffer
    TCursor FCursor = TCursor::crDefault;
    bool FPanGesture = true;
    QPointF FTouchStart;      // where the running touch began
    QPointF FTouchLast;       // where it was last seen
    bool FTouchMoved = false; // it left the tap slop
};
