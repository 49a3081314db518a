#pragma once
// The shared picture lists the student and chapter frames take their pictures from by index.
// Every picture is painted at creation in the size the frames show it; each list names its
// pictures, and the practice skin's character strips carry their frame count after a hyphen
// ("role-8").

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

namespace homework {

class TImageList {
public:
    // Pictures of this list are replaced by ProgramFolder + "images/" + list name + "/" +
    // picture name + ".png" when such a file exists and decodes; an empty folder replaces none.
    TImageList(QString ListName, QString ProgramFolder)
        : FListName(std::move(ListName)), FFolder(std::move(ProgramFolder))
    {
    }

    int Count() const { return int(FItems.size()); }
    // Picture Index; a null picture out of range.
    QImage Bitmap(int Index) const;
    // The name of picture Index; empty out of range.
    QString Name(int Index) const;
    void Add(const QString& Name, QImage Picture);

private:
    QString FListName;
    QString FFolder;
    std::vector<QImage> FItems;
    QStringList FNames;
};

class TImageDataModule {
public:
    // ProgramFolder (ending in "/") may hold pictures that replace the painted ones.
    explicit TImageDataModule(const QString& ProgramFolder = {});

    // The base pictures: 2 the course shelf, 3 the chapter tile, 4 to 7 the category tiles
    // (root, sub, root chosen, sub chosen), 10 the chosen mark, 11 and 12 the download marks
    // (not downloaded, downloaded), 13 to 20 the chapter page's play, pause, forward and
    // backward buttons each followed by its greyed twin, 21 and 22 the previous and next page.
    TImageList base_imageList;
    // The course list's pictures.
    TImageList cpur_imageList;
    // The arranging frame's menu pictures: 0 to 5 normal and chosen pairs, 6 and 8.
    TImageList imglst_baseSrc;
    // The practice skin: 0 background, 1 the character strip ("role-<frames>"), 2 wrong, 3
    // right, 4 and 5 submit, 6 and 7 study, 8 and 9 complete (normal, hover).
    TImageList practiceSkin_imageList;
    // The practice buttons in normal/hover pairs: previous, next, redo, answer, study, back,
    // then the solution panel's step back and step forward.
    TImageList practiceButton_imageList;
    // The exercise branch tile.
    TImageList branchTile_imageList;

    // Frames of the practice character strip.
    static constexpr int RoleFrames = 8;
};

// Picture Index of the base list of Images; a null picture without the module.
QImage BasePicture(const TImageDataModule* Images, int Index);

// The pictures of the work lists' rows.
// A row's background, the rows of a list forming one plate: Index 0 the top row, rounded by
// Radius above, 2 the bottom one, rounded below, 1 the others, square; Overlap is how far a
// rounded end's plate runs past the row, so that its other corners are cut off square.
QImage ListRowPicture(QSize Size, double Radius, int Overlap, int Index);
// A row's button: a green plate rounded by Radius with a white arrow pointing right, filling
// Arrow (the tip at the middle of its right side).
QImage RowButtonPicture(QSize Size, double Radius, const QRectF& Arrow, bool Hover);
// The round orange back button with a white arrow pointing left.
QImage RoundBackPicture(bool Hover);

} // namespace homework
