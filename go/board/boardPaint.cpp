/*
 * Produces the board's wood and stone pictures and turns drawing points into painted paths.
 * TStonePictures scales a given stone image, or falls back to ShadedStone, and keeps each result
 * under its colour and size. DrawShape builds one path for the chosen tool; a smoothed free stroke
 * goes through AddFreePath, which asks CurveControlPoints for the bend of each inner stretch.
 * Points are multiplied by a scale on the way to the painter.
 */
#include "go/board/boardPaint.h"

#include <QFileInfo>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

namespace go {

QImage WoodTile()
{
    // A warm board colour with faint grain lines; the same tile every time.
    constexpr int Side = 128;
    QImage tile(Side, Side, QImage::Format_ARGB32_Premultiplied);
    tile.fill(QColor(0xE2, 0xB8, 0x6E));
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    // The fixed start makes the sequence repeatable. Each call of next advances it, so an added or
    // removed call changes every grain after it.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int k = 0; k < 18; ++k) {
        const double y = next() % Side;
        const double wave = 1 + next() % 3;
        QPainterPath grain;
        grain.moveTo(0, y);
        // The sine completes one period over the 128 pixels, so a grain ends at the height where
        // it began and joins the next tile sideways.
        for (int x = 8; x <= Side; x += 8)
            grain.lineTo(x, y + wave * std::sin(x * 2 * M_PI / Side));
        p.setPen(QPen(QColor(0xB8, 0x86, 0x40, 40 + int(next() % 40)), 1 + next() % 2));
        // The second copy, one tile up or down, brings the part that crosses an edge back in at
        // the opposite one: a grain at y 127 with wave 3 reaches 130 and reappears at 2.
        p.drawPath(grain);
        // The tile repeats across; the grain continues on the next copy.
        p.drawPath(grain.translated(0, y > Side / 2 ? -Side : Side));
    }
    return tile;
}

QImage ShadedStone(int32_t Width, int32_t Height, uint8_t Colour)
{
    // A zero or negative size becomes 1, because a painter needs a non-null image.
    QImage img(std::max(Width, 1), std::max(Height, 1), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset leaves room for the one-pixel outline, which would otherwise be cut off
    // at the picture's edge.
    const QRectF box(0.5, 0.5, img.width() - 1.0, img.height() - 1.0);
    // The light comes from the upper left.
    QRadialGradient shade(
        box.center(), box.width() / 2,
        QPointF(box.left() + box.width() * 0.36, box.top() + box.height() * 0.32));
    if (Colour == 1) {
        shade.setColorAt(0, QColor(0x70, 0x70, 0x70));
        shade.setColorAt(0.35, QColor(0x26, 0x26, 0x26));
        shade.setColorAt(1, QColor(0x04, 0x04, 0x04));
        p.setPen(Qt::NoPen);
    } else {
        shade.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
        shade.setColorAt(0.6, QColor(0xF0, 0xF0, 0xEC));
        shade.setColorAt(1, QColor(0xBE, 0xBE, 0xB8));
        p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
    }
    p.setBrush(shade);
    p.drawEllipse(box);
    return img;
}

void TStonePictures::Set(const QImage& White, const QImage& Black)
{
    FSource[0] = Black;
    FSource[1] = White;
    // The keys hold colour and size but not the source picture, so without this the old pictures
    // would still be returned.
    FScaled.clear();
}

// The reference points into the hash. A later call of Picture may insert and move the entries, and
// Set removes them, so use or copy the result before either.
const QImage& TStonePictures::Picture(uint8_t Colour, QSize Size)
{
    const int index = Colour == 1 ? 0 : 1;
    // Colour sits at bit 40, width starts at bit 20 and height fills the low 20 bits. The mask
    // keeps the height out of the width's bits.
    const quint64 key = (quint64(index) << 40) | (quint64(uint32_t(Size.width())) << 20) |
                        quint64(uint32_t(Size.height()) & 0xFFFFF);
    auto found = FScaled.constFind(key);
    if (found != FScaled.constEnd())
        return *found;
    const QImage& source = FSource[index];
    QImage scaled = source.isNull()
                        ? ShadedStone(Size.width(), Size.height(), index == 0 ? 1 : 2)
                        : source.scaled(Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return *FScaled.insert(key, scaled);
}

const QImage& TBoardPictureFile::Load(const QString& Path)
{
    // A decoded picture is kept while the path stays the same, so later changes to the file are
    // not picked up.
    if (Path != FPath || FImage.isNull()) {
        FPath = Path;
        FImage = QFileInfo::exists(Path) ? QImage(Path) : QImage();
    }
    return FImage;
}

void CurveControlPoints(TRealPoint P0, TRealPoint P1, TRealPoint P2, TRealPoint P3, float Scale,
                        QPointF& C1, QPointF& C2)
{
    auto scaled = [Scale](TRealPoint p) { return QPointF(p.x * Scale, p.y * Scale); };
    const QPointF p0 = scaled(P0), p1 = scaled(P1), p2 = scaled(P2), p3 = scaled(P3);
    // The segment midpoints set the direction of the curve. q1 and q2 divide the lines between
    // them in proportion to the segment lengths, and shifting those lines onto p1 and p2 gives the
    // control points. Adjoining curves thus share a tangent at their common point and meet without
    // a corner.
    const QPointF m1 = (p0 + p1) / 2, m2 = (p1 + p2) / 2, m3 = (p2 + p3) / 2;
    auto length = [](QPointF d) { return float(std::hypot(d.x(), d.y())); };
    const float l1 = length(p1 - p0), l2 = length(p2 - p1), l3 = length(p3 - p2);
    // When both segments have no length, 0 replaces a division by zero.
    const float k1 = l1 + l2 > 0 ? l1 / (l1 + l2) : 0;
    const float k2 = l2 + l3 > 0 ? l2 / (l2 + l3) : 0;
    const QPointF q1 = m1 + (m2 - m1) * k1;
    const QPointF q2 = m2 + (m3 - m2) * k2;
    C1 = m2 + p1 - q1;
    C2 = m2 + p2 - q2;
}

float PointDistance(QPoint P, QPoint Q)
{
    const float dx = float(P.x() - Q.x()), dy = float(P.y() - Q.y());
    return std::sqrt(dx * dx + dy * dy);
}

void AddFreePath(QPainterPath& Path, std::span<const TRealPoint> Points, double W)
{
    const qsizetype m = qsizetype(Points.size());
    if (m < 2)
        return;
    auto at = [&](qsizetype k) { return QPointF(Points[k].x * W, Points[k].y * W); };
    // Five points give a line from 0 to 1, curves from 1 to 2 and 2 to 3, and a line from 3 to 4.
    // The end stretches stay straight because they lack an outer neighbour.
    Path.moveTo(at(0));
    Path.lineTo(at(1));
    // Every inner stretch is a curve smoothed by the points on either side of it, so the path
    // runs through every point of the stroke.
    for (qsizetype i = 1; i + 2 < m; ++i) {
        QPointF c1, c2;
        CurveControlPoints(Points[i - 1], Points[i], Points[i + 1], Points[i + 2], float(W), c1,
                           c2);
        Path.cubicTo(c1, c2, at(i + 1));
    }
    // With exactly two points the opening line has already reached the end.
    if (m > 2)
        Path.lineTo(at(m - 1));
}

void AddFreePath(QPainterPath& Path, const QList<TRealPoint>& Points, double W)
{
    AddFreePath(Path, std::span<const TRealPoint>(Points), W);
}

void DrawShape(QPainter& P, TDrawingType Tool, std::span<const TRealPoint> Points, double Scale,
               const TShapeStyle& Style)
{
    const auto at = [Scale](TRealPoint p) { return QPointF(p.x * Scale, p.y * Scale); };
    QPainterPath path;
    const bool box = Tool == tdCircle || Tool == tdRectangle;
    if (Tool == tdFree && !Style.StraightStroke) {
        AddFreePath(path, Points, Scale);
    } else if (Tool == tdFree) {
        for (size_t k = 0; k < Points.size(); ++k)
            k == 0 ? path.moveTo(at(Points[k])) : path.lineTo(at(Points[k]));
    } else if (Points.size() >= 2 && Tool == tdLine) {
        path.moveTo(at(Points[0]));
        path.lineTo(at(Points[1]));
    } else if (Points.size() >= 2 && box) {
        // A drag may run up or to the left; normalized swaps the edges so that width and height
        // are not negative.
        const QRectF r = QRectF(at(Points[0]), at(Points[1])).normalized();
        Tool == tdCircle ? path.addEllipse(r) : path.addRect(r);
    }
    // A lone point in a straight stroke leaves only a move, and an unhandled tool leaves an empty
    // path; neither is drawn.
    if (path.elementCount() < 2)
        return;
    P.save();
    P.setRenderHint(QPainter::Antialiasing);
    P.setOpacity(0.8);
    P.strokePath(path, QPen(Style.Pen, 1));
    const QColor fill =
        Tool == tdCircle && Style.EllipseFill.isValid() ? Style.EllipseFill : Style.Fill;
    if (box && fill.isValid()) {
        // This replaces the outline's 0.8 and does not multiply with it. The fill also covers the
        // inner half of the outline.
        P.setOpacity(Style.FillOpacity);
        P.fillPath(path, fill);
    }
    P.restore();
}

} // namespace go
