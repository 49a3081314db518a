// The chat tool's module: the empty chat store, the same bytes every time, which the chat
// store opens as it opens an install's; the head pictures and the bubbles' tails; the package
// of the page templates.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "chat/chatStore.h"
#include "common/zipPackage.h"
#include "platform/rtl/streams.h"
#include "tools/mkassets/assetTable.h"
#include "tools/mkassets/theme.h"

namespace {
// The made picture of that name, or a null image.
QImage Picture(const QList<mkassets::TMadeFile>& Files, const QString& Name)
{
    for (const mkassets::TMadeFile& f : Files) {
        if (f.Name == Name)
            return QImage::fromData(f.Data);
    }
    return QImage();
}
} // namespace

TEST(OstelinAssets, TheChatStoreIsMadeEmptyAndOpensAsTheToolOpensIt)
{
    const mkassets::TModule* module = mkassets::FindModule(QStringLiteral("Ostelin"));
    ASSERT_TRUE(module);
    const QList<mkassets::TMadeFile> files = mkassets::MakeModule(*module);
    // The store, 16 heads, the teachers', classes' and school's pictures, 2 bubble tails, 7
    // group icons, 2 group arrows, 22 tile pictures, the empty tile list, 4 navigation
    // controls in 2 looks and the templates.
    ASSERT_EQ(files.size(), 1 + 16 + 3 + 2 + 7 + 2 + 22 + 1 + 4 * 2 + 1);
    EXPECT_EQ(files[0].Name, QStringLiteral("chat/chat.db"));
    EXPECT_EQ(mkassets::MakeModule(*module)[0].Data, files[0].Data);

    QTemporaryDir dir;
    mkassets::WriteFiles(dir.filePath("Ostelin"), files);
    const QString path = dir.filePath("Ostelin/chat/chat.db");
    chat::TChatStore store(path, QString());
    EXPECT_TRUE(store.NewestMessages(1, 2).empty());
    EXPECT_EQ(store.MaxAnnouncementId(), 0);
    EXPECT_GT(store.InsertMessage(2, 1, QDateTime::currentDateTime(), "hi", 1, 1, "", ""), 0);
}

TEST(OstelinAssets, HeadPicturesAndTailsInTheBubblesColours)
{
    const mkassets::TModule* module = mkassets::FindModule(QStringLiteral("Ostelin"));
    ASSERT_TRUE(module);
    const QList<mkassets::TMadeFile> files = mkassets::MakeModule(*module);
    const auto picture = [&files](const QString& Name) { return Picture(files, Name); };
    for (const QString& name :
         {QStringLiteral("chat/touxiang/0.png"), QStringLiteral("chat/touxiang/15.png"),
          QStringLiteral("chat/touxiang/shi.png"), QStringLiteral("chat/touxiang/banji.png"),
          QStringLiteral("chat/touxiang/shisheng.png")})
        EXPECT_EQ(picture(name).size(), QSize(36, 36)) << name.toStdString();
    const QImage own = picture("chat/liaotian/xiaosanjiao.png");
    const QImage other = picture("chat/liaotian/xiaosanjiao2.png");
    ASSERT_EQ(own.size(), QSize(8, 11));
    ASSERT_EQ(other.size(), QSize(8, 11));
    // The own tail points right from the bubble, the others' left.
    EXPECT_EQ(own.pixel(2, 6), 0xFFA3D4ED);
    EXPECT_EQ(qAlpha(own.pixel(7, 1)), 0);
    EXPECT_EQ(other.pixel(6, 6), 0xFFD5F4A0);
    EXPECT_EQ(qAlpha(other.pixel(1, 1)), 0);
}

// The roster's group arrows point right at a closed group and down at an open one: a
// triangle's ink lies towards its base, away from its tip. The navigation controls' two looks
// are apart, and the four controls look apart from one another.
TEST(OstelinAssets, GroupArrowsAndNavigationPictures)
{
    const mkassets::TModule* module = mkassets::FindModule(QStringLiteral("Ostelin"));
    ASSERT_TRUE(module);
    const QList<mkassets::TMadeFile> files = mkassets::MakeModule(*module);
    struct TInk {
        int Left = 0, Right = 0, Top = 0, Bottom = 0;
    };
    const auto ink = [&files](const char* Name) {
        const QImage arrow = Picture(files, QString::fromLatin1(Name));
        TInk t;
        for (int y = 0; y < arrow.height(); ++y)
            for (int x = 0; x < arrow.width(); ++x) {
                const int a = qAlpha(arrow.pixel(x, y));
                (2 * x < arrow.width() ? t.Left : t.Right) += a;
                (2 * y < arrow.height() ? t.Top : t.Bottom) += a;
            }
        return t;
    };
    const TInk closed = ink("chat/title/xiaojiantou1-1.png");
    const TInk open = ink("chat/title/xiaojiantou1-2.png");
    EXPECT_GT(2 * closed.Left, 3 * closed.Right);
    EXPECT_GT(2 * open.Top, 3 * open.Bottom);

    QList<QImage> looks;
    for (const char* name : {"roster", "classes", "notices", "history"}) {
        SCOPED_TRACE(name);
        const QString base = QStringLiteral("chat/nav/") + QString::fromLatin1(name);
        const QImage rest = Picture(files, base + QStringLiteral(".png"));
        const QImage active = Picture(files, base + QStringLiteral("-1.png"));
        ASSERT_EQ(rest.size(), QSize(40, 40));
        ASSERT_EQ(active.size(), QSize(40, 40));
        // At rest the glyph stands on the bar itself; checked, on the accent's square.
        EXPECT_EQ(qAlpha(rest.pixel(3, 20)), 0);
        EXPECT_EQ(active.pixel(3, 20), mkassets::theme::AccentOstelin);
        for (const QImage& other : looks)
            EXPECT_NE(rest, other);
        looks << rest;
    }
}

TEST(OstelinAssets, TheAnnouncementPageIsPackedWhereTheEditorReadsIt)
{
    const mkassets::TModule* module = mkassets::FindModule(QStringLiteral("Ostelin"));
    ASSERT_TRUE(module);
    QTemporaryDir dir;
    mkassets::WriteFiles(dir.filePath("Ostelin"), mkassets::MakeModule(*module));
    std::unique_ptr<forzuoye::tZipRecord> record;
    forzuoye::UpPackage(dir.filePath("Ostelin/chat/chat.dat"), record);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->version, 1);
    TMemoryStream page;
    ASSERT_TRUE(record->LoadFileFromPackage(QStringLiteral("gonggao.htm"), page));
    const QString text = QString::fromUtf8(page.Bytes());
    EXPECT_TRUE(text.startsWith(QLatin1String("<html>")));
    EXPECT_TRUE(text.contains(QLatin1String("id=\"tcontent\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("发布公告")));
}

TEST(OstelinAssets, TheClassPanesTilesAndTheEmptyListPicture)
{
    const mkassets::TModule* module = mkassets::FindModule(QStringLiteral("Ostelin"));
    ASSERT_TRUE(module);
    const QList<mkassets::TMadeFile> files = mkassets::MakeModule(*module);
    const auto picture = [&files](const QString& Name) { return Picture(files, Name); };
    const QImage student = picture("chat/tiles/0.png");
    const QImage teacher = picture("chat/tiles/21.png");
    ASSERT_EQ(student.size(), QSize(80, 80));
    ASSERT_EQ(teacher.size(), QSize(80, 80));
    EXPECT_NE(student, teacher);
    EXPECT_NE(student, picture("chat/tiles/1.png"));
    const QImage empty = picture("chat/tiles/empty.png");
    ASSERT_EQ(empty.size(), QSize(160, 100));
    // A frame around a see-through middle with a faint figure.
    EXPECT_EQ(qAlpha(empty.pixel(20, 50)), 0);
    EXPECT_GT(qAlpha(empty.pixel(2, 50)), 0);
}
