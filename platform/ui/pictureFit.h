#pragma once
// How a picture is drawn into a room of another shape: always at its own proportions. A picture
// stretched to a room's shape squeezes whatever is painted into it (a caption, a face, a stone);
// instead it is drawn whole, as large as the room allows and centred in it, or it fills the
// room and only its middle part, of the room's shape, is taken. A plate (a rounded panel, a
// framed row) keeps its corners and stretches only its edges and middle.

#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <cstdint>

class QPainter;

enum class TPictureFit : uint8_t {
    Whole, // the whole picture, centred; the room's edges may stay bare (a caption, an icon)
    Fill,  // the whole room, the picture's middle part taken (a backdrop)
    Plate, // the whole room, the corners at their own size, edges and middle stretched (a plate)
};

// The part of a picture of Picture's size that is taken and where in Room it is drawn.
struct TPicturePlacement {
    QRectF Source;
    QRectF Target;
};

// Where a picture of size Picture goes in Room by Fit; empty rectangles for an empty picture or
// room. A plate's placement is the whole picture over the whole room; PlateCorner tells the
// corners' size.
TPicturePlacement PlacePicture(QSizeF Picture, const QRectF& Room, TPictureFit Fit);

// A plate's corner: its side in the picture (a quarter of the picture's shorter side) and in
// Room (the same, or less when the room is smaller than two corners).
struct TPlateCorner {
    double InPicture = 0;
    double InRoom = 0;
};
TPlateCorner PlateCorner(QSizeF Picture, const QRectF& Room);

// Draws Picture into Room by Fit, smoothly scaled.
void DrawPicture(QPainter& Painter, const QRectF& Room, const QImage& Picture,
                 TPictureFit Fit = TPictureFit::Whole);
void DrawPicture(QPainter& Painter, const QRectF& Room, const QPixmap& Picture,
                 TPictureFit Fit = TPictureFit::Whole);
