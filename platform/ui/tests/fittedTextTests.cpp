/*
 * Tests that a text too wide for its space gets a smaller font, and that drawing it keeps to its
 * box. The first test measures fonts with the same advance helper that sets some of the widths;
 * the second draws on an image and looks for dark pixels, so it judges the result and not the
 * calculation.
 */
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "platform/ui/fittedText.h"

namespace {

QFont font14()
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(14);
    return font;
}

qreal advance(const QFont& Font, const QString& Text)
{
    // QFontMetricsF measures in fractions, so a width equal to the advance is not blurred by
    // rounding to whole pixels.
    return QFontMetricsF(Font).horizontalAdvance(Text);
}

TEST(FittedText, ATextKeepsItsFontWhereItFitsAndShrinksJustEnoughWhereNot)
{
    const QFont font = font14();
    const QString name = QStringLiteral("机器人小智[9级]");
    const QString points = QStringLiteral("12 /(小分 34)");
    // The second case gives exactly the advance of the text, which still counts as fitting. Width
    // 0 leaves the font alone, whereas the narrow but real width 3 further down shrinks it to the
    // minimum.
    const struct {
        QString Text;
        qreal Width;
        bool Shrinks;
    } cases[] = {
        {name, advance(font, name) + 1, false},
        {name, advance(font, name), false},
        {name, 120, true},
        {points, 67, true},
        {QString(), 10, false},
        {name, 0, false}, // no room: nothing to fit to
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.toStdString() + " in " + std::to_string(c.Width));
        const QFont fitted = FontToFit(font, c.Text, c.Width);
        if (!c.Shrinks) {
            // The whole font is compared, not only its size: a text that fits must get its font
            // back unchanged.
            EXPECT_EQ(fitted, font);
            continue;
        }
        EXPECT_LT(fitted.pointSizeF(), font.pointSizeF());
        EXPECT_EQ(fitted.family(), font.family());
        EXPECT_LE(advance(fitted, c.Text), c.Width);
        // Just enough: half a point larger would not fit.
        QFont larger = fitted;
        larger.setPointSizeF(fitted.pointSizeF() + 0.5);
        EXPECT_GT(advance(larger, c.Text), c.Width);
    }
    // A box far too narrow: the smallest size, and no smaller.
    EXPECT_EQ(FontToFit(font, name, 3).pointSizeF(), FittedTextMinimumPoints);
}

TEST(FittedText, DrawingStaysInTheBoxAndLeavesThePainterFont)
{
    QImage image(300, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font14());
    painter.setPen(Qt::black);
    const QRectF box(60, 5, 120, 25);
    DrawFittedText(painter, box, Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("机器人小智[9级]"));
    // DrawFittedText has to shrink the font for this text, so this shows that the painter gets its
    // own font back.
    EXPECT_EQ(painter.font(), font14());
    painter.end();
    // Both start beyond the image, at 300 and -1, so the first dark pixel replaces both, and right
    // stays -1 when nothing was drawn. The limit of 128 passes over the faint edges of smoothed
    // letters.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0) << "the text is drawn";
    // The box runs from x 60 to 180, so dark pixels must lie in 60 to 179, and must span more than
    // 96 of its 120.
    EXPECT_GE(left, int(box.left()));
    EXPECT_LT(right, int(box.right()));
    // Most of the box is used: the text is made no smaller than it needs.
    EXPECT_GT(right - left, int(box.width() * 0.8));
}

} // namespace
