#pragma once
// Whether a window fits at a size: every visible control lies inside its parent, and no two
// visible siblings overlap, unless one of them is layered.
//
// The rule, checked by walking the widget tree from the window down:
// - A control is visible when it and every parent up to the window are not hidden
//   (isVisibleTo). Hidden controls, and the controls inside them, are not checked. A control of
//   empty size draws nothing and is not checked either (its children are neither).
// - Inside its parent: the control's geometry lies within the parent's rectangle. The children
//   of a scroll area's viewport are exempt (the content scrolls), and so are the children of a
//   control marked with MarkCropping (platform/ui/windowPlacement.h), a view that shows a part
//   of its content on purpose; their own children are not.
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
// - Pages (with Pages set): two siblings that each hold visible controls of their own are
//   pages or frames; where two of them overlap, the one behind shows through wherever the one
//   in front draws nothing, so they are a problem even when one fills the parent or holds the
//   other, unless one of them is marked with MarkLayered.
// Separate windows (menus, dialogs) are not part of the window.

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace windowfit {

// One problem: the control by its path from the window (NameOf each; where shown siblings share
// a name, each has its place among them from 1, as in "TCard[2]") and what is wrong, with the
// geometries.
struct TProblem {
    QString Path;
    QString Detail;
    QString Text() const { return Path + u' ' + Detail; }
};

struct TRules {
    bool Pages = false; // also two overlapping pages, as above
};

// Every problem, in the order of the walk.
QList<TProblem> ProblemsOf(const QWidget& Window, TRules Rules = {});
// Every problem, one line each (TProblem::Text).
QStringList Problems(const QWidget& Window);
// Resizes Window to Size and delivers the resize and layout events it causes.
void Resize(QWidget& Window, QSize Size);
// Every visible control with its geometry, indented by depth: for reading what a window shows.
QString Tree(const QWidget& Window);
// A control's name in a path: its object name, or its class name (its own, not the nearest
// one with a meta-object) when it has none.
QString NameOf(const QWidget& Widget);
// Calls Visit for the window and every visible control in it that draws something (as the
// rule above has it), parents before their children, with its path from the window.
void VisitShown(QWidget& Window,
                const std::function<void(QWidget& Widget, const QString& Path)>& Visit);

} // namespace windowfit
