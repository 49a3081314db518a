/*
 * Walks the tree of shown controls under a window to check its layout, list it or hand each
 * control to a visitor. The three walks share ShownChildren and NamesOf, so a path in a problem
 * names the same control as in a visit or the printed tree. A check first tests each child against
 * its parent, then each pair of siblings, and only then goes down a level. Nothing here lays the
 * window out: callers bring it to its size first, with Resize.
 */
#include "platform/ui/testmain/windowCheck.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QHash>
#include <QWidget>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

#include "platform/ui/windowPlacement.h"

namespace windowfit {

namespace {

QString RectText(const QRect& R)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height());
}

// The visible children that draw something: separate windows, hidden and empty ones left out.
QList<QWidget*> ShownChildren(const QWidget& Parent)
{
    QList<QWidget*> shown;
    for (QObject* o : Parent.children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // isHidden, unlike !isVisible, does not turn true merely because a parent is not shown, so
        // the state of the parents is left to the walk, which never enters a hidden control.
        if (w && !w->isWindow() && !w->isHidden() && !w->geometry().isEmpty())
            shown.append(w);
    }
    return shown;
}

// The names of Shown in a path (NameOf each); where several share a name, each of them gets its
// place among them, from 1: "TCard[2]".
QStringList NamesOf(const QList<QWidget*>& Shown)
{
    QStringList names;
    for (const QWidget* w : Shown)
        names.append(NameOf(*w));
    // Names are counted before one is changed, so that the first of several also gets its number:
    // A, B, A becomes A[1], B, A[2].
    QHash<QString, int> count, seen;
    for (const QString& name : names)
        ++count[name];
    for (QString& name : names) {
        if (count.value(name) > 1)
            name += QStringLiteral("[%1]").arg(++seen[name]);
    }
    return names;
}

bool IsScrollViewport(const QWidget& W)
{
    // The cast of a null parent gives null, so a widget without a parent is no viewport.
    const auto* area = qobject_cast<const QAbstractScrollArea*>(W.parentWidget());
    return area && area->viewport() == &W;
}

bool IsQtPart(const QWidget& W)
{
    return W.objectName().startsWith(QLatin1String("qt_"));
}

bool MayOverlap(const QWidget& W, const QWidget& Parent)
{
    // The geometry is in the parent's coordinates and rect() starts at (0, 0), so equality means
    // the control covers the parent exactly.
    return IsLayered(W) || IsQtPart(W) || W.geometry() == Parent.rect();
}

// A page or frame: a control holding visible controls of its own (not only Qt's inner parts).
bool IsPage(const QWidget& W)
{
    for (const QWidget* c : ShownChildren(W)) {
        if (!IsQtPart(*c))
            return true;
    }
    return false;
}

// One run of the check: Out gathers the problems of all levels while Check calls itself, so a new
// run needs a new TWalk.
struct TWalk {
    TRules Rules;
    QList<TProblem> Out;

    void Check(const QWidget& Parent, const QString& Path)
    {
        const QList<QWidget*> shown = ShownChildren(Parent);
        const QStringList names = NamesOf(shown);
        // Worked out anew at each level: it frees the direct children from the bounds test only,
        // while their overlaps and their own children are still checked.
        const bool scrolls = IsScrollViewport(Parent) || IsCropping(Parent);
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (!scrolls && !Parent.rect().contains(shown[i]->geometry()))
                Out.append({Path + u'/' + names[i],
                            QStringLiteral("%1 reaches outside its parent (%2 x %3)")
                                .arg(RectText(shown[i]->geometry()))
                                .arg(Parent.width())
                                .arg(Parent.height())});
        }
        for (qsizetype i = 0; i < shown.size(); ++i) {
            // Starting at i + 1 takes each pair once, (0,1), (0,2), (1,2), and reports it under
            // the sibling that comes first in the parent's list.
            for (qsizetype j = i + 1; j < shown.size(); ++j)
                CheckPair(Parent, Path, {shown[i], names[i]}, {shown[j], names[j]});
        }
        for (qsizetype i = 0; i < shown.size(); ++i)
            Check(*shown[i], Path + u'/' + names[i]);
    }

    struct TNamed {
        const QWidget* W;
        QString Name;
    };

    void CheckPair(const QWidget& Parent, const QString& Path, const TNamed& NA, const TNamed& NB)
    {
        const QWidget& A = *NA.W;
        const QWidget& B = *NB.W;
        if (!A.geometry().intersects(B.geometry()))
            return;
        // Must come before the exemptions below, which would let a page pass that fills the parent
        // or contains the other. The return keeps a pair to one problem.
        if (Rules.Pages && !IsLayered(A) && !IsLayered(B) && IsPage(A) && IsPage(B)) {
            Out.append({Path + u'/' + NA.Name,
                        QStringLiteral("%1 and its sibling page %2 %3 are both shown")
                            .arg(RectText(A.geometry()), NB.Name, RectText(B.geometry()))});
            return;
        }
        if (MayOverlap(A, Parent) || MayOverlap(B, Parent) || A.geometry().contains(B.geometry()) ||
            B.geometry().contains(A.geometry()))
            return;
        // Left here are partial overlaps: 10 x 10 at (0, 0) against 10 x 10 at (5, 5) is reported,
        // against 3 x 3 at (2, 2) it is not. The texts go in with one arg call, so a % in an
        // object name is not taken for a place marker.
        Out.append({Path + u'/' + NA.Name,
                    QStringLiteral("%1 overlaps its sibling %2 %3")
                        .arg(RectText(A.geometry()), NB.Name, RectText(B.geometry()))});
    }
};

void Describe(const QWidget& Parent, int Depth, QString& Out)
{
    const QList<QWidget*> shown = ShownChildren(Parent);
    const QStringList names = NamesOf(shown);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        Out += QString(2 * Depth, u' ') + names[i] + u' ' + RectText(shown[i]->geometry());
        if (IsLayered(*shown[i]))
            Out += QStringLiteral(" layered");
        Out += u'\n';
        Describe(*shown[i], Depth + 1, Out);
    }
}

// The siblings are listed before Visitor sees the first of them. Visitor must not delete one still
// to come, as the list holds plain pointers; the children of a control are listed only after its
// own visit, so changes to them count.
void Visit(QWidget& Parent, const QString& Path,
           const std::function<void(QWidget& Widget, const QString& Path)>& Visitor)
{
    const QList<QWidget*> shown = ShownChildren(Parent);
    const QStringList names = NamesOf(shown);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QString path = Path + u'/' + names[i];
        Visitor(*shown[i], path);
        Visit(*shown[i], path, Visitor);
    }
}

} // namespace

QString NameOf(const QWidget& W)
{
    if (!W.objectName().isEmpty())
        return W.objectName();
    // The control's own class, also where it declares no meta-object of its own.
    int status = 0;
    // typeid gives the dynamic type, since QWidget is polymorphic. The demangled text is allocated
    // with malloc and belongs to the caller, hence std::free below, which also accepts null.
    char* name = abi::__cxa_demangle(typeid(W).name(), nullptr, nullptr, &status);
    QString out = status == 0 && name ? QString::fromLatin1(name)
                                      : QString::fromLatin1(W.metaObject()->className());
    std::free(name);
    return out.remove(QStringLiteral("(anonymous namespace)::"));
}

QList<TProblem> ProblemsOf(const QWidget& Window, TRules Rules)
{
    TWalk walk{Rules, {}};
    // The window itself is tested against nothing; it only gives the first part of each path.
    walk.Check(Window, NameOf(Window));
    return walk.Out;
}

QStringList Problems(const QWidget& Window)
{
    QStringList lines;
    for (const TProblem& p : ProblemsOf(Window))
        lines.append(p.Text());
    return lines;
}

void VisitShown(QWidget& Window,
                const std::function<void(QWidget& Widget, const QString& Path)>& Visitor)
{
    Visitor(Window, NameOf(Window));
    Visit(Window, NameOf(Window), Visitor);
}

void Resize(QWidget& Window, QSize Size)
{
    Window.resize(Size);
    // Layouts that were invalidated place their controls on the next event loop pass.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

QString Tree(const QWidget& Window)
{
    // rect() and not geometry(), so the first line does not depend on where the window stands on
    // the screen.
    QString out = NameOf(Window) + u' ' + RectText(Window.rect()) + u'\n';
    Describe(Window, 1, out);
    return out;
}

} // namespace windowfit
