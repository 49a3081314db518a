/*
 * Paints the button, icon, card, wood and stone pictures in code and returns each as a QImage.
 * Blank supplies the transparent canvas, except that StarCard paints over a finished Card and Wood
 * fills an opaque image pixel by pixel. Shapes are given as fractions of a box, so one description
 * serves each size; DrawGlyph holds these descriptions and is shared by Button, Icon, Badge and
 * Mark. Text goes through FittedPixels, which measures with the same Font the painters then draw
 * with. Nothing is kept between calls, and the grain in Wood depends on its arguments alone.
 */
#include "tools/mkassets/theme.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace mkassets::theme {

namespace {
// A point of the unit box mapped into Box.
QPointF at(const QRectF& Box, double X, double Y)
{
    // Fractions outside 0 to 1 are allowed and land outside Box; the Person glyph uses 1.22 to
    // place the lower half of a circle below it.
    return {Box.left() + X * Box.width(), Box.top() + Y * Box.height()};
}

// Joins the points in the order given and closes the outline back to the first one, so callers
// don't repeat the starting point.
QPainterPath polygon(const QRectF& Box, std::initializer_list<std::pair<double, double>> Points)
{
    QPainterPath path;
    bool first = true;
    for (const auto& [x, y] : Points) {
        if (first)
            path.moveTo(at(Box, x, y));
        else
            path.lineTo(at(Box, x, y));
        first = false;
    }
    path.closeSubpath();
    return path;
}

// Ten corners, alternating between the outer radius and 0.45 of it, make the five points. The
// first lies at -90 degrees, which is straight up because y grows downwards, and each next one is
// 36 degrees further round.
QPainterPath starPath(QPointF Centre, double Radius)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? Radius : Radius * 0.45;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt = Centre + QPointF(r * std::cos(a), r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// The square of Box's shorter side, centred in it.
QRectF square(const QRectF& Box)
{
    // Keeps glyphs and discs from being stretched: a box of 60 by 20 gives a square of 20 starting
    // 20 in from the left.
    const double side = std::min(Box.width(), Box.height());
    return {Box.center().x() - side / 2, Box.center().y() - side / 2, side, side};
}

// A small pseudo-random source, the same numbers for the same seed on every machine.
struct TRandom {
    // The whole state of the generator. It must stay an unsigned 32-bit value, since the step
    // below relies on wrapping modulo 2 to the 32nd.
    uint32_t State;
    double Next()
    {
        State = State * 1664525u + 1013904223u;
        // Drops the low eight bits, which repeat soonest in a generator of this kind, and scales
        // the other 24 to a number from 0 up to but not including 1. Wood relies on 1 never coming
        // out when it truncates to whole numbers.
        return double(State >> 8) / double(1u << 24);
    }
};
} // namespace

// Sizes are in pixels, not points, so the screen's resolution doesn't change the picture. Qt
// rejects a pixel size of zero or less, hence the lower bound of 1.
QFont Font(int Pixels, bool Bold)
{
    QFont font(QString::fromLatin1(FontFamily));
    font.setPixelSize(std::max(1, Pixels));
    font.setBold(Bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Tries each size downwards from Max until the text's width plus a margin of 4 and the line's
// height both fit. The search ends at 6, which is returned without being measured, so a long text
// in a small box can still be wider than the box. A Max of 6 or less is returned unmeasured too,
// but at least 1.
int FittedPixels(const QString& Text, QSize Box, int Max, bool Bold)
{
    int pixels = std::max(1, Max);
    while (pixels > 6) {
        const QFontMetricsF metrics(Font(pixels, Bold));
        if (metrics.horizontalAdvance(Text) <= Box.width() - 4 && metrics.height() <= Box.height())
            break;
        --pixels;
    }
    return pixels;
}

QImage Blank(QSize Size)
{
    // A new QImage of a given size holds undefined pixels, so it has to be filled before anything
    // is painted with blending.
    QImage image(Size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QColor StateColour(QColor Accent, TButtonState State)
{
    // Qt's factors are percentages of brightness: lighter(118) multiplies it by 1.18 and
    // darker(125) divides it by 1.25. Disabled ignores the accent, so greyed buttons look alike in
    // every program.
    switch (State) {
    case TButtonState::Hover:
        return Accent.lighter(118);
    case TButtonState::Pressed:
        return Accent.darker(125);
    case TButtonState::Disabled:
        return QColor(DisabledFill);
    case TButtonState::Normal:
        break;
    }
    return Accent;
}

// Paints from back to front: shadow, body, glyph, caption. The glyph takes its room from the left
// of the content area first, and the caption is then fitted to what remains, so that order
// matters.
QImage Button(QSize Size, QColor Accent, TButtonState State, const QString& Caption, TGlyph Glyph)
{
    QImage image = Blank(Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor fill = StateColour(Accent, State);
    const bool pressed = State == TButtonState::Pressed;
    // The half-pixel offset puts the one-pixel border on whole pixels. Two rows are left out of
    // the height: for 80 by 30 the body runs from 0.5 to 28.5, its shadow or its pressed position
    // reaches 29.5, and both stay inside the picture.
    const QRectF body(0.5, pressed ? 1.5 : 0.5, Size.width() - 1.0, Size.height() - 2.0);
    // Low buttons get smaller corners: a body 28 high would give 11.2 and is capped at 8, one 15
    // high gets 6.
    const double radius = std::min(8.0, body.height() / 2.5);
    // A soft shadow under a raised button; a pressed one lies flat.
    if (!pressed && State != TButtonState::Disabled) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 36));
        p.drawRoundedRect(body.translated(0, 1), radius, radius);
    }
    QLinearGradient shade(body.topLeft(), body.bottomLeft());
    // A factor of 100 leaves the colour as it is, so a pressed button loses the bright upper edge
    // and darkens more towards the bottom.
    shade.setColorAt(0, fill.lighter(pressed ? 100 : 108));
    shade.setColorAt(1, fill.darker(pressed ? 108 : 102));
    p.setPen(QPen(fill.darker(118), 1));
    p.setBrush(shade);
    p.drawRoundedRect(body, radius, radius);

    const QColor ink = State == TButtonState::Disabled ? QColor(DisabledInk) : QColor(Qt::white);
    QRectF content = body.adjusted(3, 2, -3, -2);
    if (Glyph != TGlyph::None) {
        // With a caption the glyph gets a square slot as wide as the content is high; alone, it
        // gets the shorter side of the content. The icon is drawn somewhat smaller than its slot,
        // which leaves a gap around it.
        const double side =
            std::min(content.height(), Caption.isEmpty() ? content.width() : content.height());
        const double iconSide = side * (Caption.isEmpty() ? 0.72 : 0.8);
        QRectF icon(0, 0, iconSide, iconSide);
        if (Caption.isEmpty()) {
            icon.moveCenter(content.center());
        } else {
            icon.moveCenter(QPointF(content.left() + side / 2, content.center().y()));
            // The caption is centred in the rest, not in the whole button. In an 80 by 30 button
            // the content is 73 by 24, the glyph's slot takes 24 and the caption keeps 49, tried
            // from 14 pixels downwards.
            content.setLeft(content.left() + side);
        }
        DrawGlyph(p, icon, Glyph, ink);
    }
    if (!Caption.isEmpty()) {
        const int pixels =
            FittedPixels(Caption, content.size().toSize(), int(content.height() * 0.62), true);
        p.setFont(Font(pixels, true));
        p.setPen(ink);
        p.drawText(content, Qt::AlignCenter, Caption);
    }
    return image;
}

// The painter's pen, brush and hints are saved and put back, so a caller can go on drawing with
// its own. Inner details such as a pupil or a door are painted over the shape in the opaque
// Surface colour; they aren't holes through which the ground shows.
void DrawGlyph(QPainter& P, const QRectF& Box, TGlyph Glyph, QColor Colour)
{
    P.save();
    P.setRenderHint(QPainter::Antialiasing);
    const QRectF b = square(Box);
    const double w = b.width();
    // The line's width follows the glyph's size but never falls below one pixel, which takes
    // effect for boxes less than about 8.3 wide.
    const QPen stroke(Colour, std::max(1.0, w * 0.12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Filled shapes without an outline are the starting state. Cases that need lines set the pen
    // themselves, and those that mix both must switch between them in the right order.
    P.setPen(Qt::NoPen);
    P.setBrush(Colour);
    // X0 is the tip and X1 the base here; in triangleRight X0 is the base and X1 the tip. In both,
    // X0 is the left edge.
    auto triangleLeft = [&](double X0, double X1) {
        P.drawPath(polygon(b, {{X1, 0.18}, {X0, 0.5}, {X1, 0.82}}));
    };
    auto triangleRight = [&](double X0, double X1) {
        P.drawPath(polygon(b, {{X0, 0.18}, {X1, 0.5}, {X0, 0.82}}));
    };
    switch (Glyph) {
    case TGlyph::None:
        break;
    case TGlyph::First:
        P.drawRect(QRectF(at(b, 0.16, 0.18), at(b, 0.28, 0.82)));
        triangleLeft(0.3, 0.84);
        break;
    case TGlyph::TenBack:
        // The second triangle's tip at 0.46 reaches into the first one's base at 0.5, so the two
        // read as one sign.
        triangleLeft(0.08, 0.5);
        triangleLeft(0.46, 0.88);
        break;
    case TGlyph::Back:
        triangleLeft(0.22, 0.76);
        break;
    case TGlyph::Forward:
        triangleRight(0.24, 0.78);
        break;
    case TGlyph::TenForward:
        triangleRight(0.12, 0.54);
        triangleRight(0.5, 0.92);
        break;
    case TGlyph::Last:
        triangleRight(0.16, 0.7);
        P.drawRect(QRectF(at(b, 0.72, 0.18), at(b, 0.84, 0.82)));
        break;
    case TGlyph::Numbers: {
        P.setPen(stroke);
        P.setBrush(Qt::NoBrush);
        P.drawLine(at(b, 0.38, 0.14), at(b, 0.3, 0.86));
        P.drawLine(at(b, 0.7, 0.14), at(b, 0.62, 0.86));
        P.drawLine(at(b, 0.14, 0.36), at(b, 0.86, 0.36));
        P.drawLine(at(b, 0.12, 0.64), at(b, 0.84, 0.64));
        break;
    }
    case TGlyph::Eye: {
        QPainterPath eye;
        eye.moveTo(at(b, 0.06, 0.5));
        // A quadratic curve goes only halfway towards its control point: with the corners at 0.5
        // and the control at 0.08 the upper lid peaks at 0.29, and the lower one mirrors it at
        // 0.71.
        eye.quadTo(at(b, 0.5, 0.08), at(b, 0.94, 0.5));
        eye.quadTo(at(b, 0.5, 0.92), at(b, 0.06, 0.5));
        P.drawPath(eye);
        P.setBrush(QColor(Surface));
        P.drawEllipse(at(b, 0.5, 0.5), w * 0.17, w * 0.17);
        P.setBrush(Colour);
        P.drawEllipse(at(b, 0.5, 0.5), w * 0.08, w * 0.08);
        break;
    }
    case TGlyph::Swords:
        P.setPen(stroke);
        P.drawLine(at(b, 0.18, 0.18), at(b, 0.82, 0.82));
        P.drawLine(at(b, 0.82, 0.18), at(b, 0.18, 0.82));
        P.drawLine(at(b, 0.14, 0.62), at(b, 0.38, 0.86));
        P.drawLine(at(b, 0.86, 0.62), at(b, 0.62, 0.86));
        break;
    case TGlyph::Stones:
        P.drawEllipse(QRectF(at(b, 0.06, 0.3), at(b, 0.56, 0.8)));
        P.setPen(QPen(Colour, std::max(1.0, w * 0.08)));
        // The second stone is filled so that it covers the first where they overlap, between 0.44
        // and 0.56; drawn in the other order, it would lie behind.
        P.setBrush(QColor(Surface));
        P.drawEllipse(QRectF(at(b, 0.44, 0.2), at(b, 0.94, 0.7)));
        break;
    case TGlyph::Flag:
        P.drawRect(QRectF(at(b, 0.2, 0.1), at(b, 0.3, 0.9)));
        P.drawPath(polygon(b, {{0.3, 0.12}, {0.86, 0.3}, {0.3, 0.5}}));
        break;
    case TGlyph::Clock:
        P.setPen(stroke);
        P.setBrush(Qt::NoBrush);
        P.drawEllipse(QRectF(at(b, 0.12, 0.12), at(b, 0.88, 0.88)));
        P.drawLine(at(b, 0.5, 0.5), at(b, 0.5, 0.26));
        P.drawLine(at(b, 0.5, 0.5), at(b, 0.68, 0.58));
        break;
    case TGlyph::Check:
        P.setPen(QPen(Colour, std::max(1.0, w * 0.16), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        P.setBrush(Qt::NoBrush);
        P.drawPolyline(QList<QPointF>{at(b, 0.16, 0.52), at(b, 0.4, 0.76), at(b, 0.84, 0.26)});
        break;
    case TGlyph::Cross:
        P.setPen(QPen(Colour, std::max(1.0, w * 0.16), Qt::SolidLine, Qt::RoundCap));
        P.drawLine(at(b, 0.24, 0.24), at(b, 0.76, 0.76));
        P.drawLine(at(b, 0.76, 0.24), at(b, 0.24, 0.76));
        break;
    case TGlyph::Abacus:
        P.setPen(QPen(Colour, std::max(1.0, w * 0.07)));
        for (double y : {0.3, 0.5, 0.7})
            P.drawLine(at(b, 0.1, y), at(b, 0.9, y));
        P.setPen(Qt::NoPen);
        for (const auto& [x, y] :
             {std::pair{0.25, 0.3}, {0.4, 0.3}, {0.6, 0.5}, {0.3, 0.7}, {0.72, 0.7}})
            P.drawEllipse(at(b, x, y), w * 0.09, w * 0.09);
        break;
    case TGlyph::BrokenLink:
        P.setPen(stroke);
        P.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // This arc runs from 60 to 300 degrees and is open to the right; the next runs from -120
        // to 120 and is open to the left, so the gaps face each other.
        P.drawArc(QRectF(at(b, 0.06, 0.3), at(b, 0.46, 0.7)), 60 * 16, 240 * 16);
        P.drawArc(QRectF(at(b, 0.54, 0.3), at(b, 0.94, 0.7)), -120 * 16, 240 * 16);
        P.drawLine(at(b, 0.44, 0.12), at(b, 0.4, 0.26));
        P.drawLine(at(b, 0.56, 0.88), at(b, 0.6, 0.74));
        break;
    case TGlyph::Person:
        P.drawEllipse(QRectF(at(b, 0.32, 0.08), at(b, 0.68, 0.44)));
        // The shoulders are the upper half of a circle whose box goes below the glyph; its centre
        // is at 0.86, so the visible half spans 0.5 to 0.86.
        P.drawPie(QRectF(at(b, 0.14, 0.5), at(b, 0.86, 1.22)), 0, 180 * 16);
        break;
    case TGlyph::Medal:
        P.drawPath(polygon(b, {{0.3, 0.06}, {0.46, 0.06}, {0.56, 0.4}, {0.4, 0.4}}));
        P.drawPath(polygon(b, {{0.54, 0.06}, {0.7, 0.06}, {0.6, 0.4}, {0.44, 0.4}}));
        // Drawn after the ribbons so that the disc covers their lower ends.
        P.drawEllipse(QRectF(at(b, 0.24, 0.38), at(b, 0.76, 0.9)));
        P.setBrush(QColor(Surface));
        P.drawPath(starPath(at(b, 0.5, 0.64), w * 0.16));
        break;
    case TGlyph::Score:
        P.drawRect(QRectF(at(b, 0.12, 0.56), at(b, 0.32, 0.88)));
        P.drawRect(QRectF(at(b, 0.4, 0.34), at(b, 0.6, 0.88)));
        P.drawRect(QRectF(at(b, 0.68, 0.12), at(b, 0.88, 0.88)));
        break;
    case TGlyph::Ratio:
        // The filled part starts at the top and covers 220 degrees counter-clockwise; the full
        // outline drawn afterwards closes the circle around the rest.
        P.drawPie(QRectF(at(b, 0.1, 0.1), at(b, 0.9, 0.9)), 90 * 16, 220 * 16);
        P.setPen(QPen(Colour, std::max(1.0, w * 0.08)));
        P.setBrush(Qt::NoBrush);
        P.drawEllipse(QRectF(at(b, 0.1, 0.1), at(b, 0.9, 0.9)));
        break;
    case TGlyph::Pin: {
        QPainterPath pin;
        pin.moveTo(at(b, 0.5, 0.94));
        pin.cubicTo(at(b, 0.1, 0.52), at(b, 0.16, 0.06), at(b, 0.5, 0.06));
        pin.cubicTo(at(b, 0.84, 0.06), at(b, 0.9, 0.52), at(b, 0.5, 0.94));
        P.drawPath(pin);
        P.setBrush(QColor(Surface));
        P.drawEllipse(at(b, 0.5, 0.38), w * 0.13, w * 0.13);
        break;
    }
    case TGlyph::School:
    case TGlyph::Home:
        P.drawPath(polygon(b, {{0.5, 0.08}, {0.94, 0.38}, {0.06, 0.38}}));
        P.drawRect(QRectF(at(b, 0.14, 0.44), at(b, 0.86, 0.86)));
        P.setBrush(QColor(Surface));
        P.drawRect(QRectF(at(b, 0.42, 0.58), at(b, 0.58, 0.86)));
        break;
    case TGlyph::Star:
        // The centre is below the middle because a star reaches further up than down: the top
        // point is at 0.54 - 0.46 = 0.08 and the lower two end near 0.91, which leaves similar
        // margins.
        P.drawPath(starPath(at(b, 0.5, 0.54), w * 0.46));
        break;
    case TGlyph::Shield: {
        QPainterPath shield;
        shield.moveTo(at(b, 0.5, 0.04));
        shield.lineTo(at(b, 0.92, 0.18));
        shield.cubicTo(at(b, 0.92, 0.6), at(b, 0.74, 0.82), at(b, 0.5, 0.96));
        shield.cubicTo(at(b, 0.26, 0.82), at(b, 0.08, 0.6), at(b, 0.08, 0.18));
        shield.closeSubpath();
        P.drawPath(shield);
        break;
    }
    case TGlyph::Hand:
        P.drawRoundedRect(QRectF(at(b, 0.24, 0.38), at(b, 0.76, 0.94)), w * 0.12, w * 0.12);
        for (int f = 0; f < 4; ++f) {
            // Fingers are 0.1 wide at steps of 0.13, which leaves gaps of 0.03, and the last ends
            // at 0.75, just inside the palm's edge. The outer two start lower; all four end at
            // 0.5, inside the palm, so no seam shows.
            const double x = 0.26 + f * 0.13;
            P.drawRoundedRect(
                QRectF(at(b, x, 0.1 + (f == 0 || f == 3 ? 0.08 : 0)), at(b, x + 0.1, 0.5)),
                w * 0.05, w * 0.05);
        }
        P.drawRoundedRect(QRectF(at(b, 0.06, 0.46), at(b, 0.3, 0.58)), w * 0.05, w * 0.05);
        break;
    case TGlyph::ThumbsUp:
        P.drawRoundedRect(QRectF(at(b, 0.08, 0.44), at(b, 0.26, 0.92)), w * 0.04, w * 0.04);
        P.drawPath(polygon(b, {{0.32, 0.46},
                               {0.5, 0.1},
                               {0.62, 0.16},
                               {0.56, 0.42},
                               {0.9, 0.42},
                               {0.92, 0.56},
                               {0.82, 0.92},
                               {0.32, 0.92}}));
        break;
    case TGlyph::Nod:
        P.drawEllipse(QRectF(at(b, 0.2, 0.16), at(b, 0.8, 0.76)));
        P.setPen(QPen(QColor(Surface), std::max(1.0, w * 0.07), Qt::SolidLine, Qt::RoundCap));
        P.setBrush(Qt::NoBrush);
        // From 200 to 340 degrees is the bottom of the oval, even on both sides of 270, which
        // gives the smile. The larger arc under the head uses the same angles.
        P.drawArc(QRectF(at(b, 0.34, 0.32), at(b, 0.66, 0.62)), 200 * 16, 140 * 16);
        P.setPen(Qt::NoPen);
        P.setBrush(QColor(Surface));
        P.drawEllipse(at(b, 0.38, 0.38), w * 0.04, w * 0.04);
        P.drawEllipse(at(b, 0.62, 0.38), w * 0.04, w * 0.04);
        P.setPen(QPen(Colour, std::max(1.0, w * 0.06), Qt::SolidLine, Qt::RoundCap));
        P.drawArc(QRectF(at(b, 0.1, 0.7), at(b, 0.9, 0.98)), 200 * 16, 140 * 16);
        break;
    case TGlyph::Lock:
        P.setPen(stroke);
        P.setBrush(Qt::NoBrush);
        // The upper half of this oval ends at 0.34, where the two straight legs take over. They
        // run to 0.46, under the body that starts at 0.44 and is painted after them.
        P.drawArc(QRectF(at(b, 0.28, 0.08), at(b, 0.72, 0.6)), 0, 180 * 16);
        P.drawLine(at(b, 0.28, 0.34), at(b, 0.28, 0.46));
        P.drawLine(at(b, 0.72, 0.34), at(b, 0.72, 0.46));
        P.setPen(Qt::NoPen);
        P.setBrush(Colour);
        P.drawRoundedRect(QRectF(at(b, 0.14, 0.44), at(b, 0.86, 0.94)), w * 0.08, w * 0.08);
        P.setBrush(QColor(Surface));
        P.drawEllipse(at(b, 0.5, 0.64), w * 0.07, w * 0.07);
        P.drawRect(QRectF(at(b, 0.47, 0.66), at(b, 0.53, 0.8)));
        break;
    }
    P.restore();
}

QImage Icon(QSize Size, TGlyph Glyph, QColor Colour)
{
    QImage image = Blank(Size);
    QPainter p(&image);
    // The half-pixel inset keeps the smoothed edges of the shape off the picture's border.
    DrawGlyph(p, QRectF(QPointF(0, 0), QSizeF(Size)).adjusted(0.5, 0.5, -0.5, -0.5), Glyph, Colour);
    return image;
}

QImage Caption(QSize Size, const QString& Text, QColor Colour, bool Bold)
{
    QImage image = Blank(Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The size is tried from three quarters of the height downwards, so a short text doesn't fill
    // the picture from top to bottom.
    p.setFont(Font(FittedPixels(Text, Size, int(Size.height() * 0.75), Bold), Bold));
    p.setPen(Colour);
    p.drawText(image.rect(), Qt::AlignCenter, Text);
    return image;
}

QImage Card(QSize Size, QColor Fill, QColor Edge, const QString& Text, QColor TextColour)
{
    QImage image = Blank(Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The border grows with the shorter side, and the body is inset by its full width because half
    // of the pen falls outside the outline. For 200 by 80 the pen is 2 and the stroke covers 1 to
    // 3 from the edge.
    const double pen = std::max(1.0, std::min(Size.width(), Size.height()) / 40.0);
    const QRectF body = QRectF(image.rect()).adjusted(pen, pen, -pen, -pen);
    const double radius = std::min(16.0, body.height() / 4);
    p.setPen(QPen(Edge, pen));
    p.setBrush(Fill);
    p.drawRoundedRect(body, radius, radius);
    if (!Text.isEmpty()) {
        // Keeps the text clear of the rounded corners: that same card has a radius of 16, so the
        // text gets 180 by 72 and is tried from 39 pixels downwards.
        const QRectF inner = body.adjusted(radius / 2, 2, -radius / 2, -2);
        p.setFont(Font(FittedPixels(Text, inner.size().toSize(), int(inner.height() * 0.55), true),
                       true));
        p.setPen(TextColour);
        p.drawText(inner, Qt::AlignCenter, Text);
    }
    return image;
}

QImage StarCard(QSize Size, int Stars)
{
    QImage image = Card(Size, QColor(0xFF, 0xF8, 0xE1), QColor(Gold).darker(115));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The outer stars' centres are 14% of the width from the sides, and four steps of 18% lie
    // between them: 14, 32, 50, 68 and 86 for a width of 100. A radius of at most 0.44 of a step
    // keeps neighbours apart.
    const double first = Size.width() * 0.14;
    const double step = (Size.width() - 2 * first) / 4;
    const double radius = std::min(step * 0.44, Size.height() * 0.24);
    for (int i = 0; i < 5; ++i) {
        p.setPen(QPen(QColor(Gold).darker(140), 2));
        // A count of zero or less greys all five stars, and five or more makes them all gold.
        p.setBrush(i < Stars ? QColor(Gold) : QColor(DisabledFill));
        p.drawPath(starPath(QPointF(first + step * i, Size.height() / 2.0), radius));
    }
    return image;
}

QImage Badge(QSize Size, QColor Colour, TGlyph Glyph)
{
    QImage image = Blank(Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = square(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(Qt::NoPen);
    p.setBrush(Colour);
    p.drawEllipse(disc);
    // Leaves the glyph the middle 60% of the disc. For a disc of 40 that is a square of 24 whose
    // corners are about 17 from the centre, inside the radius of 20, so a glyph that keeps to its
    // box can't stick out.
    const double inset = disc.width() * 0.2;
    DrawGlyph(p, disc.adjusted(inset, inset, -inset, -inset), Glyph, Qt::white);
    return image;
}

QImage Mark(QSize Size, QColor Accent, bool Round, bool Checked)
{
    QImage image = Blank(Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(image.rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(Checked ? Accent : QColor(InkSoft), 1.4));
    // A checked box is filled with the accent and carries a white tick; a radio mark keeps its
    // light face and gets an accent dot, because the dot wouldn't show on an accent ground.
    p.setBrush(Checked && !Round ? Accent : QColor(Surface));
    if (Round)
        p.drawEllipse(box);
    else
        p.drawRoundedRect(box, 3, 3);
    if (Checked && Round) {
        p.setPen(Qt::NoPen);
        p.setBrush(Accent);
        p.drawEllipse(box.center(), box.width() * 0.26, box.height() * 0.26);
    } else if (Checked) {
        DrawGlyph(p, box.adjusted(2, 2, -2, -2), TGlyph::Check, Qt::white);
    }
    return image;
}

QImage Bar(QSize Size, QColor Accent, bool Filled)
{
    QImage image = Blank(Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    if (Filled) {
        shade.setColorAt(0, Accent.lighter(115));
        shade.setColorAt(1, Accent.darker(110));
        // A new painter starts with a black pen, so the filled part has to switch it off or it
        // would get a dark outline.
        p.setPen(Qt::NoPen);
    } else {
        shade.setColorAt(0, QColor(DisabledFill));
        shade.setColorAt(1, QColor(Surface));
        p.setPen(QPen(QColor(Line), 1));
    }
    p.setBrush(shade);
    p.drawRoundedRect(box, 4, 4);
    return image;
}

QImage Wood(QSize Size, QColor Light, QColor Dark, uint32_t Seed)
{
    // The grain runs across; every term repeats over the picture's width and height, so the
    // picture tiles without a seam.
    QImage image(Size, QImage::Format_RGB32);
    // One stream of numbers feeds the waves, the ring counts and then the noise of each pixel.
    // Adding, removing or reordering a call to Next changes the picture for every seed.
    TRandom random{Seed};
    struct TWave {
        int Kx, Ky;
        double Phase, Amp;
    };
    TWave waves[4];
    // Kx comes out as 1 or 2 and Ky as 0 or 1. They must be whole numbers: each wave then
    // completes full cycles across the picture and meets itself at the opposite edge. The braces
    // fix the order of the draws from left to right.
    for (TWave& w : waves)
        w = {1 + int(random.Next() * 2), int(random.Next() * 2), random.Next() * 2 * M_PI,
             0.15 + random.Next() * 0.45};
    // Three bands of rings, from the broad growth rings to the fine lines between them.
    const int broad = 9 + int(random.Next() * 4), middle = 31 + int(random.Next() * 8),
              fine = 97 + int(random.Next() * 20);
    // Held as doubles so that the divisions below aren't done in whole numbers.
    const double W = Size.width(), H = Size.height();
    for (int y = 0; y < Size.height(); ++y) {
        // RGB32 stores one 32-bit value per pixel, which is why a row can be written as QRgb
        // directly.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < Size.width(); ++x) {
            double warp = 0;
            for (const TWave& w : waves)
                warp += w.Amp * std::sin(2 * M_PI * (w.Kx * x / W + w.Ky * y / H) + w.Phase);
            const double v = y / H;
            // The ring counts are whole numbers too, and warp itself repeats, so it may be scaled
            // by 2.2 or 4.1 without opening a seam. The swings add up to at most 0.465 around 0.5,
            // so t stays within 0.035 to 0.965.
            const double t = 0.5 + 0.22 * std::sin(2 * M_PI * broad * v + warp) +
                             0.14 * std::sin(2 * M_PI * middle * v + 2.2 * warp) +
                             0.08 * std::sin(2 * M_PI * fine * v + 4.1 * warp) +
                             0.05 * random.Next() - 0.025;
            // The clamp guards against larger amplitudes; the factor 0.7 keeps the darkest grain
            // short of Dark. With t at 0.5, k is 0.35, and a channel going from 200 to 100 becomes
            // 165.
            const double k = std::clamp(t, 0.0, 1.0) * 0.7;
            const auto mix = [k](int A, int B) { return int(std::lround(A + (B - A) * k)); };
            line[x] = qRgb(mix(Light.red(), Dark.red()), mix(Light.green(), Dark.green()),
                           mix(Light.blue(), Dark.blue()));
        }
    }
    return image;
}

QImage Stone(QSize Size, int Colour, int Style)
{
    QImage image = Blank(Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0.75, 0.75, Size.width() - 1.5, Size.height() - 1.5);
    // Any Colour other than 1 is painted white.
    const bool black = Colour == 1;
    // A faint shadow to the lower right, inside the picture.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(box.adjusted(box.width() * 0.04, box.height() * 0.05, 0, 0));
    // The disc is 3% smaller than the box at the right and the bottom, which leaves a rim of the
    // shadow visible there.
    const QRectF disc = box.adjusted(0, 0, -box.width() * 0.03, -box.height() * 0.03);
    // The gradient's brightest point, up and to the left of the centre. It is about 0.23 of the
    // width away, well inside the radius of 0.5, so the shading spreads over the whole disc.
    const QPointF light(disc.left() + disc.width() * 0.36, disc.top() + disc.height() * 0.32);
    QRadialGradient shade(disc.center(), disc.width() / 2, light);
    switch (Style) {
    case 2: // glossy
        if (black) {
            shade.setColorAt(0, QColor(0x9A, 0x9A, 0xA0));
            shade.setColorAt(0.25, QColor(0x30, 0x30, 0x34));
            shade.setColorAt(1, QColor(0x02, 0x02, 0x04));
        } else {
            shade.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
            shade.setColorAt(0.5, QColor(0xF4, 0xF4, 0xF0));
            shade.setColorAt(1, QColor(0xB4, 0xB4, 0xAE));
        }
        break;
    case 3: // matte slate and shell
        if (black) {
            shade.setColorAt(0, QColor(0x5A, 0x5C, 0x60));
            shade.setColorAt(1, QColor(0x16, 0x18, 0x1A));
        } else {
            shade.setColorAt(0, QColor(0xFB, 0xF8, 0xEE));
            shade.setColorAt(1, QColor(0xD2, 0xCC, 0xBC));
        }
        break;
    case 4: // flat
        // Equal stops give one even tone while the gradient brush below still serves all styles.
        shade.setColorAt(0, black ? QColor(0x22, 0x26, 0x2C) : QColor(0xFA, 0xFA, 0xFA));
        shade.setColorAt(1, black ? QColor(0x22, 0x26, 0x2C) : QColor(0xFA, 0xFA, 0xFA));
        break;
    // Style 1 and any number not listed above end up here.
    default: // soft, as the board control draws its own
        if (black) {
            shade.setColorAt(0, QColor(0x70, 0x70, 0x70));
            shade.setColorAt(0.35, QColor(0x26, 0x26, 0x26));
            shade.setColorAt(1, QColor(0x04, 0x04, 0x04));
        } else {
            shade.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
            shade.setColorAt(0.6, QColor(0xF0, 0xF0, 0xEC));
            shade.setColorAt(1, QColor(0xBE, 0xBE, 0xB8));
        }
        break;
    }
    p.setBrush(shade);
    // White stones get a thin grey rim to stand out from a light ground; black ones need none.
    p.setPen(black ? Qt::NoPen
                   : QPen(QColor(0x80, 0x80, 0x7A), std::max(1.0, disc.width() / 48.0)));
    p.drawEllipse(disc);
    if (Style == 2) {
        // The highlight of a polished stone.
        QRadialGradient gloss(light, disc.width() * 0.22);
        gloss.setColorAt(0, QColor(255, 255, 255, black ? 150 : 200));
        // The highlight is fully transparent at the radius of the ellipse it fills, so it fades
        // out without an edge. The pen is switched off again because a white stone's rim pen would
        // still be set.
        gloss.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(gloss);
        p.drawEllipse(light, disc.width() * 0.22, disc.height() * 0.22);
    }
    return image;
}

} // namespace mkassets::theme
