#include "platform/ui/testmain/windowFit.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QWidget>
#include <cstdio>

#include "platform/ui/windowPlacement.h"

namespace windowfit {

namespace {

QString NameOf(const QWidget& W)
{
    return W.objectName().isEmpty() ? QString::fromLatin1(W.metaObject()->className())
                                    : W.objectName();
}

QString RectText(const QRect& R)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height());
}

// The visible children that draw something: separate windows, hidden and empty ones left out.
QList<const QWidget*> ShownChildren(const QWidget& Parent)
{
    QList<const QWidget*> shown;
    for (const QObject* o : Parent.children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        if (w && !w->isWindow() && !w->isHidden() && !w->geometry().isEmpty())
            shown.append(w);
    }
    return shown;
}

bool IsScrollViewport(const QWidget& W)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(W.parentWidget());
    return area && area->viewport() == &W;
}

bool IsQtPart(const QWidget& W)
{
    return W.objectName().startsWith(QLatin1String("qt_"));
}

bool MayOverlap(const QWidget& W, const QWidget& Parent)
{
    return IsLayered(W) || IsQtPart(W) || W.geometry() == Parent.rect();
}

void Check(const QWidget& Parent, const QString& Path, QStringList& Out)
{
    const QList<const QWidget*> shown = ShownChildren(Parent);
    const bool scrolls = IsScrollViewport(Parent);
    for (const QWidget* w : shown) {
        const QString path = Path + u'/' + NameOf(*w);
        if (!scrolls && !Parent.rect().contains(w->geometry()))
            Out.append(QStringLiteral("%1 %2 reaches outside its parent (%3 x %4)")
                           .arg(path, RectText(w->geometry()))
                           .arg(Parent.width())
                           .arg(Parent.height()));
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QWidget& a = *shown[i];
        if (MayOverlap(a, Parent))
            continue;
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            const QWidget& b = *shown[j];
            if (MayOverlap(b, Parent) || !a.geometry().intersects(b.geometry()) ||
                a.geometry().contains(b.geometry()) || b.geometry().contains(a.geometry()))
                continue;
            Out.append(QStringLiteral("%1/%2 %3 overlaps its sibling %4 %5")
                           .arg(Path, NameOf(a), RectText(a.geometry()), NameOf(b),
                                RectText(b.geometry())));
        }
    }
    for (const QWidget* w : shown)
        Check(*w, Path + u'/' + NameOf(*w), Out);
}

void Describe(const QWidget& Parent, int Depth, QString& Out)
{
    for (const QWidget* w : ShownChildren(Parent)) {
        Out += QString(2 * Depth, u' ') + NameOf(*w) + u' ' + RectText(w->geometry());
        if (IsLayered(*w))
            Out += QStringLiteral(" layered");
        Out += u'\n';
        Describe(*w, Depth + 1, Out);
    }
}

} // namespace

QStringList Problems(const QWidget& Window)
{
    QStringList problems;
    Check(Window, NameOf(Window), problems);
    return problems;
}

testing::AssertionResult Fits(const QWidget& Window)
{
    if (qEnvironmentVariableIsSet("RADIZ_WINDOW_TREE"))
        std::printf("%s\n", qPrintable(Tree(Window)));
    const QStringList problems = Problems(Window);
    if (problems.isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << NameOf(Window).toStdString() << " at " << Window.width() << " x " << Window.height()
           << ":\n  " << problems.join(QStringLiteral("\n  ")).toStdString();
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
    QString out = NameOf(Window) + u' ' + RectText(Window.rect()) + u'\n';
    Describe(Window, 1, out);
    return out;
}

} // namespace windowfit
