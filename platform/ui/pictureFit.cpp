#include "platform/ui/pictureFit.h"

#include <QPainter>
#include <algorithm>

TPicturePlacement PlacePicture(QSizeF Picture, const QRectF& Room, TPictureFit Fit)
{
    if (Picture.isEmpty() || Room.isEmpty())
        return {};
    const double across = Room.width() / Picture.width();
    const double down = Room.height() / Picture.height();
    if (Fit == TPictureFit::Whole) {
        const QSizeF size = Picture * std::min(across, down);
        const QRectF target(Room.center() - QPointF(size.width(), size.height()) / 2, size);
        return {QRectF(QPointF(), Picture), target};
    }
    // The part of the picture of the room's shape, as large as the picture allows.
    const QSizeF taken = Room.size() / std::max(across, down);
    const QRectF source(
        QPointF((Picture.width() - taken.width()) / 2, (Picture.height() - taken.height()) / 2),
        taken);
    return {source, Room};
}

namespace {
// Draw(target, source) with smooth scaling, when the picture has a place in the room.
template <class TDraw>
void drawPlaced(QPainter& Painter, QSizeF Picture, const QRectF& Room, TPictureFit Fit, TDraw Draw)
{
    const TPicturePlacement place = PlacePicture(Picture, Room, Fit);
    if (place.Target.isEmpty())
        return;
    Painter.save();
    Painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Draw(place.Target, place.Source);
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
