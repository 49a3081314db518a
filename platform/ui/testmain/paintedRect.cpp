/*
 * Finds where a widget draws by rendering it on a transparent image and uniting each pixel whose
 * alpha is not zero.
 */
#include "platform/ui/testmain/paintedRect.h"

#include <QImage>
#include <QWidget>

namespace windowfit {

QRect PaintedRect(QWidget& Widget)
{
    QImage image(Widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    Widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Starts null: uniting a null QRect with a pixel gives just that pixel, so (3,4) and then
    // (5,4) make a box 3 x 1.
    QRect painted;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 0)
                painted |= QRect(x, y, 1, 1);
        }
    }
    return painted;
}

} // namespace windowfit
