/*
 * Shows a prompt card with a text and up to two buttons, scaled from a fixed design size to the
 * widget's current size. The type chooses which of the confirm and cancel pictures appear.
 * Construction, a new type and a resize all go through layOut, which recomputes every rectangle
 * from scratch; a new text only refits the font.
 */
#include "classroom/TishiUnit.h"

#include <QResizeEvent>

namespace classroom {

namespace {
// The pictures' design size.
constexpr double PictureWidth = 128;
constexpr double PictureHeight = 53;
} // namespace

TtishiFrame::TtishiFrame(QWidget* AOwner)
    : QWidget(AOwner), Layout1(new QWidget(this)),
      Image1(new TImagePart(Layout1, PaintedCard(QSize(421, 283), QColor(0xFF, 0xFB, 0xF0),
                                                 QColor(0xE0, 0x9A, 0x20)))),
      Layout2(new QWidget(Layout1)), Text1(new TTextPart(Layout2)), Layout3(new QWidget(Layout1)),
      ConfirmImg(
          new TImagePart(Layout3, PaintedCard(QSize(128, 53), QColor(0x3C, 0xB3, 0x71),
                                              QColor(0x2E, 0x8B, 0x57), QStringLiteral("确定")))),
      CancelImg(
          new TImagePart(Layout3, PaintedCard(QSize(128, 53), QColor(0xA0, 0xA0, 0xA0),
                                              QColor(0x80, 0x80, 0x80), QStringLiteral("取消"))))
{
    // The background covers the whole card, so it lets mouse events through instead of taking
    // them.
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    ConfirmImg->setCursor(Qt::PointingHandCursor);
    CancelImg->setCursor(Qt::PointingHandCursor);
    resize(int(DesignWidth), int(DesignHeight));
    // Qt holds back the resize event of a hidden widget until it is shown, so the first layout is
    // made here.
    layOut();
}

void TtishiFrame::SetFType(int32_t Value)
{
    SelfType = Value;
    layOut();
}

void TtishiFrame::SetFText(const QString& Value)
{
    theText = Value;
    Text1->SetText(Value);
    // Same formula as in layOut; change both together. A height of 124 gives 124 / 3 * 0.9 * 0.75
    // = 27.9.
    Text1->SetFontSize(Text1->height() / 3.0 * 0.9 * 0.75);
}

void TtishiFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    layOut();
}

void TtishiFrame::layOut()
{
    // The axes scale separately, so the card may stretch; the button pictures keep their
    // proportions below.
    const double kx = width() / DesignWidth;
    const double ky = height() / DesignHeight;
    Place(Layout1, QRectF(0, 0, width(), height()));
    Place(Image1, QRectF(0, 0, width(), height()));
    Place(Layout2, QRectF(27 * kx, 75 * ky, 368 * kx, 124 * ky));
    // Child rectangles are relative to their parent, so Layout2 must be placed before its size is
    // read here.
    Place(Text1, QRectF(0, 0, Layout2->width(), Layout2->height()));
    Text1->SetFontSize(Text1->height() / 3.0 * 0.9 * 0.75);
    Place(Layout3, QRectF(30 * kx, 203 * ky, 360 * kx, 53 * ky));
    const QRectF strip(0, 0, Layout3->width(), Layout3->height());
    switch (SelfType) {
    case 1: {
        double a = strip.height();
        double b = a * PictureWidth / PictureHeight;
        // Both pictures must fit side by side. A strip of 180 by 53 is narrower than 2 * 128, so b
        // becomes 90 and a 90 * 53 / 128, about 37.3.
        if (strip.width() < 2 * b) {
            b = strip.width() / 2;
            a = b * PictureHeight / PictureWidth;
        }
        const double half = strip.width() / 2;
        Place(ConfirmImg, Centred(QRectF(0, 0, half, strip.height()), QSizeF(b, a)));
        Place(CancelImg, Centred(QRectF(half, 0, half, strip.height()), QSizeF(b, a)));
        ConfirmImg->show();
        CancelImg->show();
        break;
    }
    case 2: {
        double a = strip.height();
        double b = a * PictureWidth / PictureHeight;
        // A single picture has the whole strip, so it shrinks only below one picture's width.
        if (strip.width() < b) {
            b = strip.width();
            a = b * PictureHeight / PictureWidth;
        }
        Place(ConfirmImg, Centred(strip, QSizeF(b, a)));
        ConfirmImg->show();
        CancelImg->hide();
        break;
    }
    case 3:
        ConfirmImg->hide();
        CancelImg->hide();
        break;
    // An unknown type leaves the pictures as the last known type set them.
    default:
        break;
    }
}

} // namespace classroom
