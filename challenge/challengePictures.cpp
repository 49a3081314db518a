/*
 * Paints the challenge screens' backgrounds, icons and buttons with QPainter and supplies the
 * control that shows such a picture. Each painter starts from the transparent image blankPicture
 * returns. Backgrounds, the close button and the notice bar are painted at the size the caller
 * asks for, while the list pictures have fixed pixel sizes and rely on being scaled when drawn.
 * MapPictures and FormPictures fill their lists on the first call and then hand out the same list,
 * so a picture's index is a contract with the code that uses it.
 */
#include "challenge/challengePictures.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <cmath>

namespace challenge {

namespace {

// An empty or zero size is raised to 1 x 1, because QPainter can't paint on a null image. The fill
// is needed since QImage leaves new pixels uninitialised, and what the painters don't cover must
// stay see-through.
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
    // The ellipses reach below the picture (0.72 h + 0.6 h = 1.32 h), so just their tops show as
    // hills.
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
    // The inset leaves room for the 3 pixel pen, half of which falls outside the rectangle;
    // without it the border would be cut at the picture's edge.
    const QRectF r = QRectF(image.rect()).adjusted(4, 4, -4, -4);
    p.setPen(QPen(QColor(0x6B, 0x42, 0x1E), 3));
    p.setBrush(Pressed ? QColor(0xB0, 0x78, 0x3C) : QColor(0xD9, 0x9C, 0x55));
    p.drawRoundedRect(r, r.height() / 4, r.height() / 4);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    // QFont refuses a pixel size of zero or less, hence the lower bound of 1 for very small
    // buttons. A button 60 high has r 52 high and gets 20 pixel letters.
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
    // Setting a picture just schedules a repaint; a null image is allowed and leaves the control
    // blank.
    FPicture = Picture;
    update();
}

void TChallengePicture::paintEvent(QPaintEvent*)
{
    if (FPicture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is stretched to the whole control without keeping its proportions, so a caller
    // who wants them kept must size the control accordingly.
    p.drawImage(rect(), FPicture);
}

void TChallengePicture::mouseReleaseEvent(QMouseEvent* Event)
{
    // Qt sends the release to the control that got the press, even with the mouse elsewhere by
    // then. The position test therefore lets the user cancel a click by dragging off before
    // letting go.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()) &&
        OnClick)
        OnClick();
}

} // namespace challenge

namespace challenge {

namespace {

QFont mapFont(double Pixels)
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(qMax(1, qRound(Pixels)));
    font.setBold(true);
    return font;
}

// A level icon: a round stone with its number; locked grey with a padlock bar, current
// golden, passed green with a star; hovered and pressed brighter and darker.
QImage levelIconPicture(int Number, int State, bool Hover, bool Pressed)
{
    // All icons share one 110 pixel square. State indexes fills unchecked, so it must be 0, 1 or
    // 2.
    const int size = 110;
    QImage image = blankPicture(QSize(size, size));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    static const QColor fills[] = {QColor(0x9A, 0x9A, 0x9A), QColor(0xF2, 0xB1, 0x2E),
                                   QColor(0x4C, 0xAF, 0x50)};
    // Outline and shading are derived from fill, so hover and press have to change it before the
    // pen and the gradient are made.
    QColor fill = fills[State];
    if (Hover)
        fill = fill.lighter(125);
    if (Pressed)
        fill = fill.darker(130);
    const QRectF r(8, 8, size - 16, size - 16);
    p.setPen(QPen(fill.darker(160), 5));
    // The gradient's centre lies up and left of the stone's centre, at (40, 40) instead of (55,
    // 55), which makes the stone look lit from that side.
    QRadialGradient shade(r.center() - QPointF(15, 15), r.width() * 0.7);
    shade.setColorAt(0, fill.lighter(140));
    shade.setColorAt(1, fill);
    p.setBrush(shade);
    p.drawEllipse(r);
    // The picture under the mouse serves every icon, so it carries no number.
    if (Number > 0) {
        p.setFont(mapFont(40));
        p.setPen(State == 0 ? QColor(0xE0, 0xE0, 0xE0) : QColor(Qt::white));
        p.drawText(r, Qt::AlignCenter, QString::number(Number));
    }
    if (State == 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x55, 0x55, 0x55));
        p.drawRoundedRect(QRectF(size / 2.0 - 14, size - 30, 28, 18), 4, 4);
    } else if (State == 2) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xE0, 0x40));
        QPainterPath star;
        // Ten corners, 36 degrees apart, alternate between radius 14 and 6 and make a five-pointed
        // star around (55, 24). The angle starts at -90 degrees, which is upwards because y grows
        // downwards: corner 0 is at (55, 10), corner 1 at about (58.5, 19.1).
        for (int i = 0; i < 10; ++i) {
            const double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 ? 6 : 14;
            const QPointF at(size / 2.0 + rr * std::cos(a), 24 + rr * std::sin(a));
            i == 0 ? star.moveTo(at) : star.lineTo(at);
        }
        p.drawPath(star.simplified());
    }
    return image;
}

QImage roadDotPicture(int State)
{
    // State picks the colour directly and must be 0 to 2.
    static const QColor fills[] = {QColor(0xB0, 0xA0, 0x90), QColor(0xFF, 0xC8, 0x30),
                                   QColor(0xFF, 0x60, 0x30)};
    QImage image = blankPicture(QSize(24, 24));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(fills[State].darker(150), 2));
    p.setBrush(fills[State]);
    p.drawEllipse(QRectF(3, 3, 18, 18));
    return image;
}

// The walker: a small figure in a red coat; Step 0 stands, 1 and 2 swing the legs.
QImage walkerPicture(int Step)
{
    QImage image = blankPicture(QSize(60, 60));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x33, 0x22, 0x11), 4, Qt::SolidLine, Qt::RoundCap));
    // The swing moves the feet apart or across each other: they stand at x = 24 and 36 at rest, at
    // 16 and 44 in step 1, and at 32 and 28, crossed, in step 2.
    const double swing = Step == 0 ? 0 : (Step == 1 ? 8 : -8);
    p.drawLine(QPointF(30, 40), QPointF(30 - 6 - swing, 56));
    p.drawLine(QPointF(30, 40), QPointF(30 + 6 + swing, 56));
    p.setPen(Qt::NoPen);
    // The coat is painted after the legs to cover their joint at y = 40, as it reaches down to 42.
    p.setBrush(QColor(0xD8, 0x30, 0x30));
    p.drawRoundedRect(QRectF(20, 20, 20, 22), 6, 6);
    p.setBrush(QColor(0xFF, 0xD8, 0xB0));
    p.drawEllipse(QRectF(21, 2, 18, 18));
    return image;
}

// An arrow on a round button: Right points right; State 0 off (grey), 1 on, 2 pressed.
QImage arrowPicture(bool Right, int State)
{
    QImage image = blankPicture(QSize(100, 80));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    static const QColor fills[] = {QColor(0xA8, 0xA8, 0xA8), QColor(0x3C, 0x8C, 0xE0),
                                   QColor(0x1E, 0x5A, 0xA0)};
    p.setPen(QPen(fills[State].darker(150), 3));
    p.setBrush(fills[State]);
    // The points describe the right arrow in the 100 pixel wide picture. The left one is its
    // mirror image, x becoming 100 - x, so the tip moves from 92 to 8 and the tail from 10 to 90.
    QPolygonF arrow({QPointF(10, 26), QPointF(55, 26), QPointF(55, 6), QPointF(92, 40),
                     QPointF(55, 74), QPointF(55, 54), QPointF(10, 54)});
    if (!Right)
        for (QPointF& at : arrow)
            at.setX(100 - at.x());
    p.drawPolygon(arrow);
    return image;
}

} // namespace

QImage MapBackground(QSize Size)
{
    QImage image = blankPicture(Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = image.width(), h = image.height();
    QLinearGradient meadow(0, 0, 0, h);
    meadow.setColorAt(0, QColor(0xB8, 0xE6, 0x8C));
    meadow.setColorAt(1, QColor(0x7C, 0xC0, 0x52));
    p.fillRect(image.rect(), meadow);
    // A river across the map and a few hills.
    const double a = w / 1150, b = h / 750;
    QPainterPath river;
    river.moveTo(0, 600 * b);
    river.cubicTo(300 * a, 520 * b, 700 * a, 720 * b, 1150 * a, 560 * b);
    p.setPen(QPen(QColor(0x6C, 0xB8, 0xE8), 30 * b, Qt::SolidLine, Qt::RoundCap));
    // The river is an open curve drawn by its wide pen alone; a brush would also fill the area
    // between the curve and the line joining its ends.
    p.setBrush(Qt::NoBrush);
    p.drawPath(river);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5E, 0xA8, 0x3C));
    p.drawEllipse(QRectF(-80 * a, -60 * b, 380 * a, 200 * b));
    p.drawEllipse(QRectF(880 * a, -80 * b, 400 * a, 220 * b));
    return image;
}

const std::vector<QImage>& MapPictures()
{
    // The list is built under the language's one-time initialisation of statics and is never
    // deleted, so references to it stay valid and no image is destroyed at program exit. Painting
    // the numbers needs fonts, so the first call must come after the application object exists.
    static const std::vector<QImage>* pictures = [] {
        auto* list = new std::vector<QImage>(size_t(MapPictureCount));
        std::vector<QImage>& l = *list;
        // Icons take three entries per number: icon 1 fills 0 to 2, icon 20 fills 57 to 59, and
        // the road dots follow at 60.
        for (int n = 1; n <= 20; ++n)
            for (int s = 0; s < 3; ++s)
                l[size_t(3 * (n - 1) + s)] = levelIconPicture(n, s, false, false);
        for (int s = 0; s < 3; ++s)
            l[size_t(60 + s)] = roadDotPicture(s);
        // Number 0 makes levelIconPicture leave the number out.
        l[63] = levelIconPicture(0, 1, true, false);
        for (int s = 0; s < 3; ++s)
            l[size_t(64 + s)] = walkerPicture(s);
        for (int s = 0; s < 3; ++s) {
            l[size_t(67 + s)] = arrowPicture(true, s);
            l[size_t(70 + s)] = arrowPicture(false, s);
        }
        // Pressed icons exist in the current state only. They fill 73 to 92, the last entry of the
        // list, so MapPictureCount has to grow with anything added after them.
        for (int n = 1; n <= 20; ++n)
            l[size_t(72 + n)] = levelIconPicture(n, 1, false, true);
        return list;
    }();
    return *pictures;
}

namespace {

// The side scroll at Height of its unrolled 525: a parchment between two wooden rods.
QImage scrollPicture(int Height)
{
    QImage image = blankPicture(QSize(210, Height));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The rods shrink when the scroll is too short for two of 22 pixels. At height 43 each is 21.5
    // high, they meet in the middle and the parchment is skipped; at 220 the parchment runs from y
    // = 11 to 209, its ends hidden behind the rods.
    const double w = image.width(), h = image.height(), rod = qMin(22.0, h / 2);
    p.setPen(QPen(QColor(0xA8, 0x84, 0x4C), 2));
    p.setBrush(QColor(0xF6, 0xE7, 0xC1));
    if (h > 2 * rod)
        p.drawRect(QRectF(12, rod / 2, w - 24, h - rod));
    p.setPen(Qt::NoPen);
    QLinearGradient wood(0, 0, 0, rod);
    wood.setColorAt(0, QColor(0xB5, 0x6A, 0x2C));
    wood.setColorAt(1, QColor(0x6E, 0x3A, 0x12));
    p.setBrush(wood);
    p.drawRoundedRect(QRectF(0, 0, w, rod), rod / 2, rod / 2);
    // Moving the painter instead of the rectangle carries the wood gradient along. Drawn at the
    // bottom without this, the second rod would lie past the gradient's end and be one flat dark
    // colour.
    p.translate(0, h - rod);
    p.drawRoundedRect(QRectF(0, 0, w, rod), rod / 2, rod / 2);
    return image;
}

// The animation switch: a rounded button reading "动画" with a lamp, lit when On.
QImage switchPicture(bool On, bool Pressed)
{
    QImage image = blankPicture(QSize(290, 110));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = On ? QColor(0x4C, 0xAF, 0x50) : QColor(0x9E, 0x9E, 0x9E);
    if (Pressed)
        fill = fill.darker(130);
    const QRectF r = QRectF(image.rect()).adjusted(3, 3, -3, -3);
    p.setPen(QPen(fill.darker(160), 4));
    p.setBrush(fill);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(On ? QColor(0xFF, 0xEB, 0x3B) : QColor(0x61, 0x61, 0x61));
    // The lamp sits at the centre of the rounded right end. With r from 3 to 287 across and 104
    // high, it is centred at x = 235 and starts at 207, while the text's area ends at 183, so the
    // two don't touch.
    p.drawEllipse(QPointF(r.right() - r.height() / 2, r.center().y()), 28, 28);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(48);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(r.left() + 20, r.top(), r.width() - r.height() - 20, r.height()),
               Qt::AlignCenter, QStringLiteral("动画"));
    return image;
}

} // namespace

QImage FormBackground(QSize Size)
{
    QImage image = blankPicture(Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = image.width(), h = image.height(), a = w / 1350, b = h / 844;
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0x4F, 0xA8, 0xE0));
    sky.setColorAt(0.6, QColor(0xC6, 0xE8, 0xF8));
    sky.setColorAt(1, QColor(0x9C, 0xD0, 0x6A));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8F, 0xB8, 0xD8));
    p.drawEllipse(QRectF(-100 * a, 560 * b, 700 * a, 400 * b));
    p.drawEllipse(QRectF(800 * a, 580 * b, 700 * a, 380 * b));
    // The ground strip comes last so that it covers the lower parts of the hills, which reach
    // below its top edge at 780 b.
    p.setBrush(QColor(0x78, 0xB8, 0x48));
    p.drawRect(QRectF(0, 780 * b, w, h - 780 * b));
    return image;
}

const std::vector<QImage>& FormPictures()
{
    static const std::vector<QImage>* pictures = [] {
        auto* list = new std::vector<QImage>(size_t(FormPictureCount));
        std::vector<QImage>& l = *list;
        // The four heights are those the main form gives a scroll 210 wide: 210 x 750 / 300 = 525,
        // then about 358, 220 and 43 for the factors 512, 314 and 62. Changing one side alone
        // would distort the rods.
        l[0] = scrollPicture(525);
        l[1] = scrollPicture(358);
        l[2] = scrollPicture(220);
        l[3] = scrollPicture(43);
        // On and off are two entries apart, and the pressed picture follows its normal one; the
        // form's mouse handlers name these indexes directly.
        l[4] = switchPicture(true, false);
        l[5] = switchPicture(true, true);
        l[6] = switchPicture(false, false);
        l[7] = switchPicture(false, true);
        return list;
    }();
    return *pictures;
}

} // namespace challenge
