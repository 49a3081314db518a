#pragma once
// Pictures the programs load by name from their folder: a picture that is not there, or that
// cannot be read, is reported to the list of missing files (platform/rtl/missingFiles.h).

#include <QImage>
#include <QPixmap>
#include <QString>

// The picture of File; a null picture, and the miss reported, when it cannot be had.
QImage LoadPicture(const QString& File);
QPixmap LoadPixmap(const QString& File);
