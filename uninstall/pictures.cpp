/*
 * Paints the backgrounds and buttons into images and shows them in a control that forwards mouse
 * input. The painted caption strip and close box have to agree with the coordinates the form's
 * handlers test. TImage passes whole-pixel positions to whichever of its callbacks are set.
 */
#include "uninstall/pictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {
int coordinate(qreal Value)
{
    // Rounding down keeps 21.7 in row 21, inside the strip, and turns -0.5 into -1, outside it;
    // truncation would give 0.
    return qFloor(Value);
}
} // namespace

QFont PictureFont(int Pixels, bool Bold)
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(Pixels);
    font.setBold(Bold);
    return font;
}

QImage PaintBackground(QSize Size, const QString& Caption, bool CloseBox)
{
    QImage image(Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgba(uninstallLook::Body));
    QPainter p(&image);
    p.fillRect(QRect(0, 0, Size.width(), 22), QColor::fromRgba(uninstallLook::Caption));
    p.setPen(Qt::white);
    p.setFont(PictureFont(12, true));
    // At a width of 407 the text box covers columns 8 to 374 and ends before the close box.
    p.drawText(QRect(8, 0, Size.width() - 40, 22), Qt::AlignLeft | Qt::AlignVCenter, Caption);
    if (CloseBox) {
        // A cross in the box the mouse handlers take as the close box.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(392, 4), QPointF(402, 14));
        p.drawLine(QPointF(402, 4), QPointF(392, 14));
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    p.setPen(QColor::fromRgba(uninstallLook::Caption));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the rectangle's size, so 406 × 154 frames the
    // full 407 × 155.
    p.drawRect(QRect(0, 0, Size.width() - 1, Size.height() - 1));
    return image;
}

QImage PaintButton(const QString& Text, QRgb Fill)
{
    QImage image(70, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgba(uninstallLook::Body));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(Fill));
    // The half-pixel inset keeps the smoothed edge inside the image. The corners keep the Body
    // colour and blend into the background.
    p.drawRoundedRect(QRectF(0.5, 0.5, 69, 23), 5, 5);
    p.setPen(Qt::white);
    p.setFont(PictureFont(14, true));
    p.drawText(QRect(0, 0, 70, 24), Qt::AlignCenter, Text);
    return image;
}

TImage::TImage(QWidget* Parent, const QRect& Bounds, const QImage& APicture)
    : QWidget(Parent), Picture(APicture)
{
    setGeometry(Bounds);
    // Without tracking, moves arrive only while a button is held and hovering could not highlight
    // anything.
    setMouseTracking(true);
}

void TImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(QPoint(0, 0), Picture);
}

void TImage::mousePressEvent(QMouseEvent* Event)
{
    // Calling an empty std::function throws, so an event without a handler is dropped here.
    if (OnMouseDown)
        OnMouseDown(Event->button(), coordinate(Event->position().x()),
                    coordinate(Event->position().y()));
}

void TImage::mouseMoveEvent(QMouseEvent* Event)
{
    if (OnMouseMove)
        OnMouseMove(Event->buttons(), coordinate(Event->position().x()),
                    coordinate(Event->position().y()));
}

void TImage::mouseReleaseEvent(QMouseEvent* Event)
{
    if (OnMouseUp)
        OnMouseUp(Event->button(), coordinate(Event->position().x()),
                  coordinate(Event->position().y()));
}
