// The skin of the standard controls: taken from the program's pictures when they are all
// there, and left out control by control when they are not, so an empty program folder keeps
// the plain controls.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include "platform/ui/skin.h"

namespace {

void Picture(const QString& Path, QColor Fill)
{
    QDir().mkpath(QFileInfo(Path).path());
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Fill);
    ASSERT_TRUE(image.save(Path));
}

TEST(Skin, ButtonsTakeTheProgramsPicturesAndAnEmptyFolderKeepsThePlainLook)
{
    QTemporaryDir folder;
    QWidget plain;
    EXPECT_FALSE(ApplySkin(&plain, folder.path(), QStringLiteral("radiz")));
    EXPECT_TRUE(plain.styleSheet().isEmpty());

    // The button's pictures, not yet the disabled one: no button rule.
    for (const char* name : {"button", "button-1", "button-2"})
        Picture(folder.filePath(QStringLiteral("skin/radiz/%1.png").arg(QLatin1String(name))),
                QColor(0x20, 0x80, 0xD0));
    EXPECT_TRUE(SkinStyleSheet(folder.path(), QStringLiteral("radiz")).isEmpty());
    Picture(folder.filePath(QStringLiteral("skin/radiz/button-3.png")), Qt::gray);
    // Another program's pictures are its own.
    EXPECT_TRUE(SkinStyleSheet(folder.path(), QStringLiteral("Tolquin")).isEmpty());

    QWidget window;
    auto* button = new QPushButton(QStringLiteral("登录"), &window);
    button->setGeometry(0, 0, 80, 30);
    ASSERT_TRUE(ApplySkin(&window, folder.path(), QStringLiteral("radiz")));
    EXPECT_TRUE(window.styleSheet().contains(QLatin1String("QPushButton")));
    EXPECT_FALSE(window.styleSheet().contains(QLatin1String("QProgressBar")));
    window.resize(100, 40);
    window.show();
    // The picture's colour fills the button's middle, away from its caption.
    const QImage shown = button->grab().toImage();
    EXPECT_EQ(shown.pixelColor(4, 15), QColor(0x20, 0x80, 0xD0));
}

TEST(Skin, AFolderTheStyleSheetCouldNotQuoteIsLeftOut)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("a\"b%1"));
    for (const char* name : {"progress", "progress-1"})
        Picture(folder + QStringLiteral("/skin/Tolquin/%1.png").arg(QLatin1String(name)), Qt::blue);
    EXPECT_TRUE(SkinStyleSheet(folder, QStringLiteral("Tolquin")).isEmpty());
}

} // namespace
