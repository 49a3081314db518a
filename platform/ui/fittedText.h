#pragma once
// One line of text in a box it must not leave: drawn in the font it is given where it fits,
// otherwise in the same font made just small enough for the box's width. The whole text always
// shows, never cut at the box's edges.

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// The smallest size the text is made; below it the text is cut rather than made unreadable.
constexpr qreal FittedTextMinimumPoints = 6;

// Font itself when Text fits Width on one line, else Font at the largest point size (not below
// FittedTextMinimumPoints) at which it does.
QFont FontToFit(const QFont& Font, const QString& Text, qreal Width);

// Draws Text on one line in Box with the alignment Flags, in the painter's font fitted to
// Box's width; the painter's font is left as it was.
void DrawFittedText(QPainter& Painter, const QRectF& Box, int Flags, const QString& Text);
