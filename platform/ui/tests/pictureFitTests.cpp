#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "platform/ui/pictureFit.h"

namespace {

TEST(PictureFit, APictureKeepsItsProportionsInEveryRoom)
{
    struct TCase {
        QSizeF Picture;
        QRectF Room;
        TPictureFit Fit;
        QRectF Source;
        QRectF Target;
    };
    const TCase cases[] = {
        // A wide caption in a tall button: whole, centred from top to bottom.
        {{100, 40}, {0, 0, 99, 120}, TPictureFit::Whole, {0, 0, 100, 40}, {0, 40.2, 99, 39.6}},
        // A tall picture in a wide room: whole, centred from side to side.
        {{60, 62}, {10, 0, 120, 31}, TPictureFit::Whole, {0, 0, 60, 62}, {55, 0, 30, 31}},
        // The same shape: the room exactly.
        {{210, 250}, {5, 5, 105, 125}, TPictureFit::Whole, {0, 0, 210, 250}, {5, 5, 105, 125}},
        // A backdrop in a wider room: the room filled, the picture's middle band taken.
        {{750, 475}, {0, 0, 950, 475}, TPictureFit::Fill, {0, 50, 750, 375}, {0, 0, 950, 475}},
        // A backdrop in a taller room: its middle columns taken.
        {{100, 50}, {0, 0, 50, 50}, TPictureFit::Fill, {25, 0, 50, 50}, {0, 0, 50, 50}},
        // Nothing to draw, or no room.
        {{0, 0}, {0, 0, 50, 50}, TPictureFit::Whole, {}, {}},
        {{10, 10}, {0, 0, 0, 50}, TPictureFit::Fill, {}, {}},
    };
    for (const TCase& c : cases) {
        const TPicturePlacement p = PlacePicture(c.Picture, c.Room, c.Fit);
        const std::string name = std::to_string(c.Picture.width()) + " in " +
                                 std::to_string(c.Room.width()) + "x" +
                                 std::to_string(c.Room.height());
        for (auto [got, want] : {std::pair{p.Source, c.Source}, std::pair{p.Target, c.Target}}) {
            EXPECT_NEAR(got.x(), want.x(), 1e-9) << name;
            EXPECT_NEAR(got.y(), want.y(), 1e-9) << name;
            EXPECT_NEAR(got.width(), want.width(), 1e-9) << name;
            EXPECT_NEAR(got.height(), want.height(), 1e-9) << name;
        }
        if (!p.Target.isEmpty()) {
            EXPECT_NEAR(p.Target.width() / p.Target.height(), p.Source.width() / p.Source.height(),
                        1e-9)
                << name;
            EXPECT_TRUE(c.Room.contains(p.Target)) << name;
        }
    }
}

TEST(PictureFit, AWholeCaptionLeavesTheRoomBareAroundItAndFillCoversIt)
{
    QImage caption(100, 40, QImage::Format_ARGB32);
    caption.fill(Qt::red);
    QImage room(99, 120, QImage::Format_ARGB32);
    room.fill(Qt::white);
    {
        QPainter p(&room);
        DrawPicture(p, QRectF(room.rect()), caption);
    }
    EXPECT_EQ(room.pixelColor(50, 60), QColor(Qt::red));
    EXPECT_EQ(room.pixelColor(50, 20), QColor(Qt::white));
    EXPECT_EQ(room.pixelColor(50, 100), QColor(Qt::white));
    {
        QPainter p(&room);
        DrawPicture(p, QRectF(room.rect()), QPixmap::fromImage(caption), TPictureFit::Fill);
    }
    EXPECT_EQ(room.pixelColor(50, 20), QColor(Qt::red));
    EXPECT_EQ(room.pixelColor(1, 118), QColor(Qt::red));
}

TEST(PictureFit, APlateKeepsItsCornersAndBorderInAWiderRoom)
{
    // A 40 by 20 plate: white, a black border, its top left corner (a quarter of 20) red.
    QImage plate(40, 20, QImage::Format_ARGB32);
    plate.fill(Qt::white);
    {
        QPainter p(&plate);
        p.setPen(Qt::black);
        p.drawRect(0, 0, 39, 19);
        p.fillRect(0, 0, 5, 5, Qt::red);
    }
    for (const QRectF room : {QRectF(0, 0, 120, 40), QRectF(0, 0, 30, 60)}) {
        QImage shot(room.size().toSize(), QImage::Format_ARGB32);
        shot.fill(Qt::green);
        {
            QPainter p(&shot);
            DrawPicture(p, room, plate, TPictureFit::Plate);
        }
        const int w = shot.width(), h = shot.height();
        // The corner at its own size, the border on every side, the middle filled.
        EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::red)) << w;
        EXPECT_EQ(shot.pixelColor(7, 2), QColor(Qt::white)) << w;
        EXPECT_EQ(shot.pixelColor(2, 7), QColor(Qt::white)) << w;
        for (const QPoint edge : {QPoint(w - 1, h / 2), QPoint(w / 2, h - 1), QPoint(0, h / 2)})
            EXPECT_EQ(shot.pixelColor(edge), QColor(Qt::black)) << w << " " << edge.x();
        EXPECT_EQ(shot.pixelColor(w / 2, h / 2), QColor(Qt::white)) << w;
    }
    // A room smaller than two corners: the corners shrink to half the room.
    const TPlateCorner c = PlateCorner({40, 20}, QRectF(0, 0, 6, 30));
    EXPECT_EQ(c.InPicture, 5);
    EXPECT_EQ(c.InRoom, 3);
}

} // namespace
