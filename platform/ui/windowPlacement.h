#pragma once
// How every program shows its top-level windows. A window is given its normal size, centred on
// its screen, before it is shown, maximised or not: where no window manager maximises it (or a
// manager refuses), a maximised window still comes up at that size rather than at whatever its
// unplaced children add up to. The normal size is, in this order of choice:
//   1. the size the window is designed for (Design), when the caller names one;
//   2. else the window's minimum size, when it has one;
//   3. else its size hint, when it has a valid one;
//   4. else three quarters of its screen's available area;
// never below the window's minimum size. It is kept inside the screen's available area where
// the minimum allows; a window larger than the area starts at the area's top left corner.

#include <QRect>
#include <QSize>

class QWidget;

// The normal size of Window by the rule above, for a screen whose available area is Available
// (an empty area when no screen is known: the rule's steps 1 to 3 only).
QSize NormalWindowSize(const QWidget& Window, QRect Available, QSize Design = {});
// The geometry of a window of Size centred on Available and kept inside it where it fits.
QRect CentredWindowGeometry(QSize Size, QRect Available);
// Gives Window its normal size, centred on the available area of its screen.
void PlaceNormalWindow(QWidget& Window, QSize Design = {});
// PlaceNormalWindow, then shows Window maximised.
void ShowMaximisedWindow(QWidget& Window, QSize Design = {});
// PlaceNormalWindow, then shows Window at that size.
void ShowNormalWindow(QWidget& Window, QSize Design = {});

// Marks Control as shown over its sibling controls on purpose (a floating panel, a notice, an
// indicator); the tests' window-fit check lets it overlap them.
void MarkLayered(QWidget* Control);
// Whether Control was marked with MarkLayered.
bool IsLayered(const QWidget& Control);
// Marks View as showing a part of its children on purpose, as a scroll area's viewport does (a
// board enlarged to a problem's stones and cut by its frame); the window-fit check lets its
// children reach outside it.
void MarkCropping(QWidget* View);
// Whether View was marked with MarkCropping.
bool IsCropping(const QWidget& View);
