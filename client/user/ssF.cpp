/*
 * Keeps one line of text and draws it centred over a rounded plate, taking the plate and the font
 * size from the widget's present size at each paint.
 */
#include "client/user/ssF.h"

#include <QPainter>

TssFrame::TssFrame(QWidget* AOwner) : TPaintBox(AOwner)
{
    resize(int(DesignWidth), int(DesignHeight));
}

void TssFrame::SetText(const QString& inText)
{
    FText = inText;
    Repaint();
}

void TssFrame::Paint(QPainter& Canvas)
{
    Canvas.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, width(), height());
    Canvas.setOpacity(0.9);
    Canvas.setPen(Qt::NoPen);
    Canvas.setBrush(QColor(0x20, 0x30, 0x48));
    Canvas.drawRoundedRect(all, all.height() / 4, all.height() / 4);
    // Only the plate is translucent; without this the text would be drawn at 0.9 too.
    Canvas.setOpacity(1);
    Canvas.setFont(SizedFont(float(TextFontSize())));
    Canvas.setPen(QColor(0xFF, 0xFF, 0xFF));
    Canvas.drawText(all, Qt::AlignCenter, FText);
}
