#pragma once
// The pictures the match frames' table tiles are drawn with, written into a program folder as
// the asset tool lays them out: the room plate, the six table plates and the five seat marks.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>

namespace bench {

// Writes them under Folder/radiz, the seat marks StoneSide pixels square.
inline void WriteTilePictures(const QString& Folder, int StoneSide)
{
    QDir(Folder).mkpath(QStringLiteral("radiz"));
    const auto picture = [&Folder](const QString& Name, int Width, int Height, QColor Colour) {
        QImage image(Width, Height, QImage::Format_RGB32);
        image.fill(Colour);
        image.save(Folder + QStringLiteral("/radiz/") + Name);
    };
    picture(QStringLiteral("room.bmp"), 184, 214, QColor(240, 240, 240));
    for (int n = 1; n <= 6; ++n)
        picture(QStringLiteral("ban%1.bmp").arg(n), 70, 70, QColor(220, 180, 120));
    for (int n = 1; n <= 5; ++n)
        picture(QStringLiteral("gs%1.bmp").arg(n), StoneSide, StoneSide, QColor(60, 160, 90));
}

} // namespace bench
