#include "challenge/challengePictures.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace challenge {

namespace {

QImage blankPicture(QSize Size)
{
    QImage image(Size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QImage ProblemBackground(QSize Size)
{
    QImage image = blankPicture(Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = image.width(), h = image.height();
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0x7F, 0xC8, 0xF0));
    sky.setColorAt(1, QColor(0xD8, 0xF0, 0xFA));
    p.fillRect(image.rect(), sky);
    // Two hills along the bottom.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8C, 0xC8, 0x5A));
    p.drawEllipse(QRectF(-0.2 * w, 0.72 * h, 0.9 * w, 0.6 * h));
    p.setBrush(QColor(0x6E, 0xB4, 0x46));
    p.drawEllipse(QRectF(0.45 * w, 0.78 * h, 0.8 * w, 0.5 * h));
    // The panels behind the board area and behind the hint and counter.
    const double a = w / 1090, b = h / 720;
    p.setBrush(QColor(255, 255, 255, 110));
    p.drawRoundedRect(QRectF(60 * a, 78 * b, 640 * a, 640 * b), 12 * a, 12 * b);
    p.drawRoundedRect(QRectF(730 * a, 92 * b, 330 * a, 220 * b), 12 * a, 12 * b);
    return image;
}

QImage CloseButtonPicture(QSize Size, bool Pressed)
{
    QImage image = blankPicture(Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(image.rect()).adjusted(4, 4, -4, -4);
    p.setPen(QPen(QColor(0x6B, 0x42, 0x1E), 3));
    p.setBrush(Pressed ? QColor(0xB0, 0x78, 0x3C) : QColor(0xD9, 0x9C, 0x55));
    p.drawRoundedRect(r, r.height() / 4, r.height() / 4);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(qMax(1, int(r.height() * 0.4)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("返回地图"));
    return image;
}

QImage NoticeBarPicture(QSize Size)
{
    QImage image = blankPicture(Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9C, 0xE0, 0x8A));
    const QRectF r = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(r, r.height() / 3, r.height() / 3);
    return image;
}

TChallengePicture::TChallengePicture(QWidget* Parent) : QWidget(Parent) {}

void TChallengePicture::SetPicture(const QImage& Picture)
{
    FPicture = Picture;
    update();
}

void TChallengePicture::paintEvent(QPaintEvent*)
{
    if (FPicture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), FPicture);
}

void TChallengePicture::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()) &&
        OnClick)
        OnClick();
}

} // namespace challenge
