/*
 * Builds the picture module over a temporary folder that holds a single picture file, then checks
 * that five lists still have pictures at all their expected indexes and that the file took its
 * place in one of them.
 */
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "homework/imageData.h"

namespace {

TEST(ImageData, EveryNamedIndexHasAPictureAndFilesReplaceThem)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    ASSERT_TRUE(QDir().mkpath(folder + "images/base_imageList"));
    QImage replacement(7, 5, QImage::Format_ARGB32);
    replacement.fill(Qt::green);
    // The 7 x 5 size is how index 10 later shows that this file was used.
    ASSERT_TRUE(replacement.save(folder + "images/base_imageList/mark.png"));

    const homework::TImageDataModule data(folder);
    struct Case {
        const homework::TImageList* List;
        int Count;
    };
    for (const Case c :
         {Case{&data.base_imageList, 23}, Case{&data.imglst_baseSrc, 9},
          Case{&data.practiceSkin_imageList, 10}, Case{&data.practiceButton_imageList, 16},
          Case{&data.branchTile_imageList, 1}}) {
        ASSERT_GE(c.List->Count(), c.Count);
        for (int i = 0; i < c.Count; ++i)
            EXPECT_FALSE(c.List->Bitmap(i).isNull()) << i;
    }
    // Indexes 0 to 22 are the 23 expected pictures; one past them gives a null image.
    EXPECT_TRUE(data.base_imageList.Bitmap(23).isNull());
    EXPECT_EQ(data.base_imageList.Bitmap(10).size(), QSize(7, 5));
    EXPECT_EQ(data.base_imageList.Bitmap(2).size(), QSize(908, 110));
    // The character strip carries its frame count after a hyphen, frames side by side.
    const QString role = data.practiceSkin_imageList.Name(1);
    // Text without a number after its last hyphen gives 0 here and fails the next check.
    const int frames = role.section(u'-', -1).toInt();
    EXPECT_EQ(frames, homework::TImageDataModule::RoleFrames);
    EXPECT_EQ(data.practiceSkin_imageList.Bitmap(1).width(),
              frames * data.practiceSkin_imageList.Bitmap(1).height());
}

} // namespace
