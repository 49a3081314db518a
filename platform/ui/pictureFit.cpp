/*
 * Works out where a picture goes in a room and paints it there. PlacePicture derives a source and
 * a target rectangle from the two scale factors; drawPlaced makes of them a single draw, or for a
 * plate up to nine draws cut along the corners PlateCorner gives. Both DrawPicture overloads share
 * that path and differ only in the painter call they pass in.
 */
#include "platform/ui/pictureFit.h"

#include <QPainter>
#include <algorithm>

TPicturePlacement PlacePicture(QSizeF Picture, const QRectF& Room, TPictureFit Fit)
{
    if (Picture.isEmpty() || Room.isEmpty())
        return {};
    const double across = Room.width() / Picture.width();
    const double down = Room.height() / Picture.height();
    if (Fit == TPictureFit::Plate)
        return {QRectF(QPointF(), Picture), Room};
    if (Fit == TPictureFit::Whole) {
        // The smaller factor makes both sides fit: 200 x 100 in a 100 x 100 room scales by 0.5 to
        // 100 x 50, leaving 25 bare above and below.
        const QSizeF size = Picture * std::min(across, down);
        const QRectF target(Room.center() - QPointF(size.width(), size.height()) / 2, size);
        return {QRectF(QPointF(), Picture), target};
    }
    // The part of the picture of the room's shape, as large as the picture allows.
    const QSizeF taken = Room.size() / std::max(across, down);
    // The larger factor covers the room: 200 x 100 in a 100 x 100 room has factors 0.5 and 1, so
    // 100 x 100 is taken, starting at (50, 0).
    const QRectF source(
        QPointF((Picture.width() - taken.width()) / 2, (Picture.height() - taken.height()) / 2),
        taken);
    return {source, Room};
}

TPlateCorner PlateCorner(QSizeF Picture, const QRectF& Room)
{
    if (Picture.isEmpty() || Room.isEmpty())
        return {};
    const double corner = std::min(Picture.width(), Picture.height()) / 4;
    // Half the room is the limit, so opposite corners may meet but never overlap: a 40 x 80
    // picture has corners of 10, which shrink to 6 in a room of 100 x 12.
    return {corner, std::min({corner, Room.width() / 2, Room.height() / 2})};
}

namespace {
// Draw(target, source) with smooth scaling, when the picture has a place in the room.
template <class TDraw>
void drawPlaced(QPainter& Painter, QSizeF Picture, const QRectF& Room, TPictureFit Fit, TDraw Draw)
{
    const TPicturePlacement place = PlacePicture(Picture, Room, Fit);
    if (place.Target.isEmpty())
        return;
    // Paired with the restore below, so the caller's render hints come back unchanged.
    Painter.save();
    Painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (Fit != TPictureFit::Plate) {
        Draw(place.Target, place.Source);
    } else {
        // Nine parts: three columns and three rows, the outer ones a corner wide.
        const TPlateCorner c = PlateCorner(Picture, Room);
        // Four cuts bound three strips on an axis. Source and target cuts share an index, so a
        // part of the picture lands on its matching part of the room.
        const double sx[] = {0, c.InPicture, Picture.width() - c.InPicture, Picture.width()};
        const double sy[] = {0, c.InPicture, Picture.height() - c.InPicture, Picture.height()};
        const double tx[] = {Room.left(), Room.left() + c.InRoom, Room.right() - c.InRoom,
                             Room.right()};
        const double ty[] = {Room.top(), Room.top() + c.InRoom, Room.bottom() - c.InRoom,
                             Room.bottom()};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                const QRectF target(QPointF(tx[column], ty[row]),
                                    QPointF(tx[column + 1], ty[row + 1]));
                // In a room no larger than two corners the middle strip has no extent and is
                // skipped.
                if (!target.isEmpty())
                    Draw(target, QRectF(QPointF(sx[column], sy[row]),
                                        QPointF(sx[column + 1], sy[row + 1])));
            }
        }
    }
    Painter.restore();
}
} // namespace

void DrawPicture(QPainter& Painter, const QRectF& Room, const QImage& Picture, TPictureFit Fit)
{
    drawPlaced(Painter, Picture.size(), Room, Fit,
               [&](const QRectF& T, const QRectF& S) { Painter.drawImage(T, Picture, S); });
}

void DrawPicture(QPainter& Painter, const QRectF& Room, const QPixmap& Picture, TPictureFit Fit)
{
    drawPlaced(Painter, Picture.size(), Room, Fit,
               [&](const QRectF& T, const QRectF& S) { Painter.drawPixmap(T, Picture, S); });
}
