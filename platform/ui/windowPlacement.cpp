/*
 * Chooses a window's normal size, turns it into a centred rectangle and applies that before the
 * window is shown. Both show functions go through PlaceNormalWindow, which finds the screen and
 * feeds the size into the centring. Separately, two marks are kept on the widgets themselves as
 * dynamic properties, for a layout check to read back.
 */
#include "platform/ui/windowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

QSize NormalWindowSize(const QWidget& Window, QRect Available, QSize Design)
{
    const QSize minimum = Window.minimumSize();
    QSize size;
    if (Design.isValid() && !Design.isEmpty())
        size = Design;
    else if (!minimum.isEmpty())
        size = minimum;
    else if (Window.sizeHint().isValid() && !Window.sizeHint().isEmpty())
        size = Window.sizeHint();
    else if (!Available.isEmpty())
        size = Available.size() * 3 / 4;
    else
        size = QSize(800, 600);
    // The maximum is applied last, so it wins over the design: 1000 x 720 on a window fixed at 343
    // x 96 gives 343 x 96.
    return size.expandedTo(minimum).boundedTo(Window.maximumSize());
}

QRect CentredWindowGeometry(QSize Size, QRect Available)
{
    // With no known area there is nothing to centre on, so the window goes to the origin.
    if (Available.isEmpty())
        return QRect(QPoint(0, 0), Size);
    QRect r(QPoint(0, 0), Size);
    r.moveCenter(Available.center());
    // A window larger than the area starts at its top left corner, so its title and its top
    // left controls stay on the screen.
    r.moveLeft(std::max(r.left(), Available.left()));
    // Runs after centring, which can leave the top above the area when the window is taller than
    // it.
    r.moveTop(std::max(r.top(), Available.top()));
    return r;
}

void PlaceNormalWindow(QWidget& Window, QSize Design)
{
    const QScreen* screen = Window.screen() ? Window.screen() : QGuiApplication::primaryScreen();
    // Without a screen the empty rectangle carries through both calls below.
    const QRect available = screen ? screen->availableGeometry() : QRect();
    Window.setGeometry(
        CentredWindowGeometry(NormalWindowSize(Window, available, Design), available));
}

void ShowMaximisedWindow(QWidget& Window, QSize Design)
{
    PlaceNormalWindow(Window, Design);
    Window.showMaximized();
}

void ShowNormalWindow(QWidget& Window, QSize Design)
{
    PlaceNormalWindow(Window, Design);
    Window.show();
}

namespace {
const char* const LayeredProperty = "radizLayered";
const char* const CroppingProperty = "radizCropping";
} // namespace

void MarkLayered(QWidget* Control)
{
    if (Control)
        Control->setProperty(LayeredProperty, true);
}

bool IsLayered(const QWidget& Control)
{
    // A property that was never set reads as an invalid QVariant, which converts to false.
    return Control.property(LayeredProperty).toBool();
}

void MarkCropping(QWidget* View)
{
    if (View)
        View->setProperty(CroppingProperty, true);
}

bool IsCropping(const QWidget& View)
{
    return View.property(CroppingProperty).toBool();
}
