#pragma once
// Where a control paints: for checking that a picture keeps its proportions on screen.

#include <QRect>

class QWidget;

namespace windowfit {

// The bounding box, in Widget's coordinates, of the pixels Widget and its children paint over
// a transparent ground (its window background left out); empty when it paints none.
QRect PaintedRect(QWidget& Widget);

} // namespace windowfit
