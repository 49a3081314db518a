/*
 * Checks the cache that turns a package with a text config into named pictures, animation strips
 * and settings. Each test writes packages into a temporary folder, asks the manager of its own
 * context for an item or a package reader, and looks at what was found. Missing or undecodable
 * pictures leave empty results, while a non-numeric setting or a damaged package raises. The
 * manager sits in a slot of the context, so tests do not share cached packages.
 */
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/zipPackage.h"
#include "homework/BitmapManager.h"
#include "homework/homeworkContext.h"
#include "homework/tests/pictureBytes.h"
#include "platform/rtl/exceptions.h"

namespace {

// A PNG picture of Width x Height filled with one colour.
QByteArray pngOf(int Width, int Height, QColor Colour = Qt::red)
{
    return SolidPngBytes({Width, Height}, Colour);
}

class BitmapCacheTest : public ::testing::Test {
protected:
    QString write(const QString& Name, const QList<TPackageMember>& Members)
    {
        const QString path = FDir.filePath(Name);
        WritePackage(path, Members, 1);
        return path;
    }

    QTemporaryDir FDir;
    homework::THomeworkContext FContext;
};

TEST_F(BitmapCacheTest, ReadsPicturesStripsAndSettingsOfTheConfig)
{
    // Each line is a name and its value, split by a backquote. The animation line gives a strip
    // count, then pairs of picture and frame count. The blank before the 3 is deliberate and must
    // not spoil the number.
    const QByteArray config = "titleangle`15\r\n"
                              "titlecolor` 3\r\n"
                              "needsubmit`0\r\n"
                              "PlayBoard`skin\\board.png\r\n"
                              "missing`none.png\r\n"
                              "broken`broken.png\r\n"
                              "animation`4`run.png`5`none.png`2`run.png`0`run.png`99\r\n";
    const QString path =
        write(QStringLiteral("class_1.dat"), {{QStringLiteral("config.txt"), config},
                                              {QStringLiteral("skin\\board.png"), pngOf(40, 30)},
                                              {QStringLiteral("broken.png"), "not a picture"},
                                              {QStringLiteral("run.png"), pngOf(50, 10)}});
    auto& cache = homework::TBitmapManager::GetInstance(FContext);
    homework::TSingleBMPSourceItem* item =
        cache.GetBitmapItemByName(path, QStringLiteral("config.txt"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->TitleAngle(), 15);
    EXPECT_EQ(item->TitleColorPos(), 3);
    EXPECT_FALSE(item->NeedSubmit());
    // A bare member name finds "folder\name"; names ignore letter case.
    ASSERT_NE(item->GetBitmapByName(QStringLiteral("playboard"), 7), nullptr);
    // Index 7 above and index 0 here both find the picture, so the index does not matter for an
    // entry with a single one.
    EXPECT_EQ(item->GetBitmapByName(QStringLiteral("playboard"), 0)->size(), QSize(40, 30));
    // A missing member and one that is no picture both give null without failing the whole load.
    // Strips are not reachable as plain pictures either.
    EXPECT_EQ(item->GetBitmapByName(QStringLiteral("missing"), 0), nullptr);
    EXPECT_EQ(item->GetBitmapByName(QStringLiteral("broken"), 0), nullptr);
    EXPECT_EQ(item->GetBitmapByName(QStringLiteral("animation"), 0), nullptr);
    // Strips: a good one, a missing member, a count below 1 and one above the width.
    EXPECT_EQ(item->AnimationCount(), 4);
    struct Strip {
        int Index;
        int Count;
        bool HasPicture;
    };
    for (const Strip s :
         {Strip{0, 5, true}, Strip{1, 0, false}, Strip{2, 0, false}, Strip{3, 0, false}}) {
        // run.png is 50 wide, so 5 frames fit and 99 do not. A rejected strip keeps its place with
        // count 0 and a null picture, so later indexes do not shift.
        const auto* strip = item->GetAnimationBitmpItem(QStringLiteral("animation"), s.Index);
        ASSERT_NE(strip, nullptr) << s.Index;
        EXPECT_EQ(strip->AnimationCount, s.Count) << s.Index;
        EXPECT_EQ(!strip->AnimationBitmap.isNull(), s.HasPicture) << s.Index;
    }
    // Past the last strip the answer is null. Unlike picture names, strip names must match in
    // letter case.
    EXPECT_EQ(item->GetAnimationBitmpItem(QStringLiteral("animation"), 4), nullptr);
    EXPECT_EQ(item->GetAnimationBitmpItem(QStringLiteral("Animation"), 0), nullptr);

    // The set is cached under the package's file name, whatever member is asked next.
    EXPECT_EQ(cache.GetBitmapItemByName(FDir.filePath(QStringLiteral("CLASS_1.DAT")),
                                        QStringLiteral("other.txt")),
              item);
    // Released, the next call makes a new cache that reads the package again.
    homework::TBitmapManager::ReleaseInstance(FContext);
    // Both cache and item belong to the released manager, so neither is used from here on.
    EXPECT_EQ(FContext.BitmapManagerSlot, nullptr);
    auto& again = homework::TBitmapManager::GetInstance(FContext);
    EXPECT_EQ(again.GetBitmapItemByName(path, QStringLiteral("config.txt"))->TitleAngle(), 15);
}

TEST_F(BitmapCacheTest, FirstMatchWinsAndEmptyPackagesFindNothing)
{
    // The config asks for plain pic.png, yet the member in folder a comes first in the package and
    // matches too, so the 3 x 3 picture wins over the exact name.
    const QString path =
        write(QStringLiteral("two.dat"), {{QStringLiteral("a\\pic.png"), pngOf(3, 3)},
                                          {QStringLiteral("pic.png"), pngOf(5, 5)},
                                          {QStringLiteral("cfg.txt"), "p`pic.png\r\n"}});
    auto& cache = homework::TBitmapManager::GetInstance(FContext);
    const auto* item = cache.GetBitmapItemByName(path, QStringLiteral("cfg.txt"));
    EXPECT_EQ(item->GetBitmapByName(QStringLiteral("p"), 0)->size(), QSize(3, 3));
    // The item and the manager share one reader for the package instead of opening it twice.
    EXPECT_EQ(cache.GetZipRecord(path), item->SourceRecord());

    const QString empty = write(QStringLiteral("empty.dat"), {});
    tZipRecord* record = cache.GetZipRecord(empty);
    TMemoryStream out;
    for (const char* name : {"", "a", "cfg.txt"})
        EXPECT_FALSE(record->LoadFileFromPackage(QString::fromLatin1(name), out)) << name;
    // A package file that does not exist gives an empty reader, not cached.
    tZipRecord* none = cache.GetZipRecord(FDir.filePath(QStringLiteral("none.dat")));
    // The reader itself is not null; only its file list is, so callers must test the list.
    EXPECT_EQ(none->getFileList(), nullptr);
}

TEST_F(BitmapCacheTest, NonNumericSettingsRaiseAndDamagedPackagesRaise)
{
    const QString path =
        write(QStringLiteral("bad.dat"), {{QStringLiteral("config.txt"), "titleangle`x\r\n"}});
    auto& cache = homework::TBitmapManager::GetInstance(FContext);
    EXPECT_THROW(cache.GetBitmapItemByName(path, QStringLiteral("config.txt")), EConvertError);
    // An empty value raises just like a wrong one. The second package has its own file name
    // because the cache goes by that name.
    const QString colour =
        write(QStringLiteral("bad2.dat"), {{QStringLiteral("config.txt"), "titlecolor`\r\n"}});
    EXPECT_THROW(cache.GetBitmapItemByName(colour, QStringLiteral("config.txt")), EConvertError);

    QFile broken(FDir.filePath(QStringLiteral("broken.dat")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a package at all");
    // Closing writes the buffered bytes to disk before the manager opens the file.
    broken.close();
    EXPECT_THROW(cache.GetZipRecord(broken.fileName()), EPackageError);
}

} // namespace
