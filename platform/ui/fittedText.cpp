#include "platform/ui/fittedText.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace {

qreal advance(const QFont& Font, const QString& Text)
{
    return QFontMetricsF(Font).horizontalAdvance(Text);
}

} // namespace

QFont FontToFit(const QFont& Font, const QString& Text, qreal Width)
{
    const qreal needed = advance(Font, Text);
    if (needed <= Width || Text.isEmpty() || !(Width > 0))
        return Font;
    QFont font = Font;
    // A font given in pixels is measured and made smaller in points like any other.
    const qreal size = Font.pointSizeF() > 0 ? Font.pointSizeF() : QFontInfo(Font).pointSizeF();
    qreal points = std::max(FittedTextMinimumPoints, size * Width / needed);
    font.setPointSizeF(points);
    // Glyph advances do not scale exactly with the size: small steps down close the gap.
    while (points > FittedTextMinimumPoints && advance(font, Text) > Width) {
        points = std::max(FittedTextMinimumPoints, points - 0.25);
        font.setPointSizeF(points);
    }
    return font;
}

void DrawFittedText(QPainter& Painter, const QRectF& Box, int Flags, const QString& Text)
{
    const QFont given = Painter.font();
    Painter.setFont(FontToFit(given, Text, Box.width()));
    Painter.drawText(Box, Flags | Qt::TextSingleLine, Text);
    Painter.setFont(given);
}
