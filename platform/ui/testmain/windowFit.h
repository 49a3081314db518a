#pragma once
// Whether a window fits at a size: every visible control lies inside its parent, and no two
// visible siblings overlap, unless one of them is layered.
//
// The rule, checked by walking the widget tree from the window down:
// - A control is visible when it and every parent up to the window are not hidden
//   (isVisibleTo). Hidden controls, and the controls inside them, are not checked. A control of
//   empty size draws nothing and is not checked either (its children are neither).
// - Inside its parent: the control's geometry lies within the parent's rectangle. The children
//   of a scroll area's viewport are exempt (the content scrolls); their own children are not.
// - No overlap: the geometries of two visible siblings do not intersect (touching edges do not
//   intersect), unless the two are layered on purpose:
//   - one of them fills its parent exactly (a backdrop, or a layer over the whole parent such as
//     a board's mark layer), or
//   - one of them wholly contains the other (a backdrop with the other drawn on it, such as a
//     text on its box), or
//   - one of them was marked with MarkLayered (platform/ui/windowPlacement.h) by the code that
//     builds it: a panel, notice or indicator shown over other controls on purpose.
//   Two controls that only partly overlap, neither of them marked, are a problem.
//   Qt's own inner parts (object names beginning with "qt_") are exempt from the overlap test;
//   they are still checked against their parent.
// Separate windows (menus, dialogs) are not part of the window.

#include <QSize>
#include <QStringList>
#include <gtest/gtest.h>

class QWidget;

namespace windowfit {

// Every problem, one line each, naming the controls by their path from the window (object
// names, or class names where a control has none) and their geometries.
QStringList Problems(const QWidget& Window);
// Success when Problems is empty; else the problems, with the size of the window. With
// RADIZ_WINDOW_TREE set in the environment it also prints the window's Tree.
testing::AssertionResult Fits(const QWidget& Window);
// Resizes Window to Size and delivers the resize and layout events it causes.
void Resize(QWidget& Window, QSize Size);
// Every visible control with its geometry, indented by depth: for reading what a window shows.
QString Tree(const QWidget& Window);

} // namespace windowfit
