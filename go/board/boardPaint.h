#pragma once
// Painting helpers shared by the forms of the board control: the pictures the board makes
// itself when the program's picture files are missing (a wooden board, shaded stones), the
// scaled stone pictures, the free-hand path with its curve control points, and the one
// drawer of shapes.

#include <QHash>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <span>

#include "go/record/qipuTypes.h"

class QPainter;

namespace go {

// The tile of the board's own wooden picture, used where no board picture file is found.
QImage WoodTile();

// A shaded stone of Colour (1 black, 2 white) filling a picture of Width x Height.
QImage ShadedStone(int32_t Width, int32_t Height, uint8_t Colour);

// The two stone pictures a host lends the board, scaled to each size asked for once; a
// missing (null) picture is replaced by a shaded stone.
class TStonePictures {
public:
    // Takes the host's pictures (white first, as the host hands them over).
    void Set(const QImage& White, const QImage& Black);
    // The picture of Colour (1 black, 2 white) at Size.
    const QImage& Picture(uint8_t Colour, QSize Size);

private:
    // The host's pictures, black at 0, white at 1; null when none was given.
    QImage FSource[2];
    // Scaled pictures by colour and size.
    QHash<quint64, QImage> FScaled;
};

// The picture file of a board, decoded once per path.
class TBoardPictureFile {
public:
    // The picture at Path; null when the file is missing or unreadable (looked up again on
    // the next call, so a file that appears later is used).
    const QImage& Load(const QString& Path);

private:
    // The path of FImage.
    QString FPath;
    // The decoded picture.
    QImage FImage;
};

// The control points of the cubic curve from P1 to P2 of a free-hand stroke, smoothed by the
// neighbours P0 and P3; every point is first multiplied by Scale. Repeated points give the
// straight control points of their neighbour.
void CurveControlPoints(TRealPoint P0, TRealPoint P1, TRealPoint P2, TRealPoint P3, float Scale,
                        QPointF& C1, QPointF& C2);

// The distance between two whole-pixel points.
float PointDistance(QPoint P, QPoint Q);

// Adds the free-hand path through Points (fractions of the width W) to Path: one unbroken path
// through every point, a line from the first to the second, a smoothed curve over each inner
// stretch and a line from the last but one to the last. Fewer than two points add nothing.
void AddFreePath(QPainterPath& Path, std::span<const TRealPoint> Points, double W);
void AddFreePath(QPainterPath& Path, const QList<TRealPoint>& Points, double W);

// How DrawShape draws a shape.
struct TShapeStyle {
    QColor Pen;                  // the outline, one pixel wide
    QColor Fill;                 // laid over an ellipse or a rectangle; none when invalid
    bool StraightStroke = false; // a free stroke joins its points by straight lines
    QColor EllipseFill = {};     // laid over an ellipse instead of Fill, when valid
    double FillOpacity = 0.6;    // the opacity of the fill
};

// Draws one shape of Tool, antialiased at opacity 0.8, with Points multiplied by Scale: a line
// between the first two points, the ellipse or the rectangle in the box they span, or a free
// stroke through every point (the free-hand path, or straight lines). The fill goes over the
// outline at its opacity. Fewer points than the tool needs, or another tool, draw nothing.
void DrawShape(QPainter& P, TDrawingType Tool, std::span<const TRealPoint> Points, double Scale,
               const TShapeStyle& Style);

} // namespace go
