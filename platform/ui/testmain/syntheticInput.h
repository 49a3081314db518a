#pragma once
// Mouse and wheel input sent straight to a widget, as Qt delivers it, for the tests of the
// controls. Positions are in the widget's coordinates.

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace synthetic {

inline void Mouse(QWidget* W, QEvent::Type Type, QPointF Pos, Qt::MouseButton Button,
                  Qt::MouseButtons Held, Qt::KeyboardModifiers Shift = Qt::NoModifier)
{
    QMouseEvent e(Type, Pos, W->mapToGlobal(Pos), Button, Held, Shift);
    QApplication::sendEvent(W, &e);
}

inline void MouseMove(QWidget* W, QPointF Pos, Qt::MouseButtons Held = Qt::NoButton)
{
    Mouse(W, QEvent::MouseMove, Pos, Qt::NoButton, Held);
}

inline void MouseDown(QWidget* W, QPointF Pos, Qt::MouseButton Button = Qt::LeftButton)
{
    Mouse(W, QEvent::MouseButtonPress, Pos, Button, Button);
}

inline void MouseUp(QWidget* W, QPointF Pos, Qt::MouseButton Button = Qt::LeftButton)
{
    Mouse(W, QEvent::MouseButtonRelease, Pos, Button, Qt::NoButton);
}

// A move to Pos, then a press and a release there.
inline void Click(QWidget* W, QPointF Pos, Qt::MouseButton Button = Qt::LeftButton)
{
    MouseMove(W, Pos);
    MouseDown(W, Pos, Button);
    MouseUp(W, Pos, Button);
}

// Notches of 120, positive away from the user.
inline void Wheel(QWidget* W, QPointF Pos, int Delta)
{
    QWheelEvent e(Pos, W->mapToGlobal(Pos), QPoint(), QPoint(0, Delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(W, &e);
}

inline void Leave(QWidget* W)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(W, &e);
}

} // namespace synthetic
