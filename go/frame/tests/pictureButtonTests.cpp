// The picture buttons: which picture each state loads, and what a missing one keeps.
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "go/frame/pictureButton.h"

namespace {

// Drives go::TPictureButton with synthetic events and checks what it reports through Shown() or
// paints into an image. The fixture writes small PNG files into a temporary folder, hands that
// folder to the button through SetFolder, and then sends pointer events straight to the widget.
// Googletest builds a new fixture for every test, so pictures written by one test are absent from
// the next, and a picture counts as missing simply because the test never wrote it.
class PictureButton : public ::testing::Test {
protected:
    // Name comes without its extension: "a31-1" becomes a31-1.png in Dir.
    void Picture(const QString& Name, const QColor& Colour)
    {
        QImage i(8, 8, QImage::Format_ARGB32);
        i.fill(Colour);
        i.save(Dir.filePath(Name + QStringLiteral(".png")));
    }
    // QTemporaryDir::path() has no trailing slash, so one is added for the file names to follow.
    QString Folder() const { return Dir.path() + u'/'; }
    // sendEvent delivers before it returns, so an expectation can follow at once and the event can
    // live on the stack. Types other than Enter and Leave are built as left-button mouse events.
    static void Send(QWidget& W, QEvent::Type Type)
    {
        if (Type == QEvent::Enter) {
            QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QApplication::sendEvent(&W, &e);
        } else if (Type == QEvent::Leave) {
            QEvent e(QEvent::Leave);
            QApplication::sendEvent(&W, &e);
        } else {
            // Qt's buttons argument is the state after the event: left is held after a press, and
            // nothing after a release.
            QMouseEvent e(Type, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                          Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(&W, &e);
        }
    }
    QTemporaryDir Dir;
};

} // namespace

TEST_F(PictureButton, APushButtonShowsHoverPressedAndPlainPictures)
{
    for (const char* name : {"a31", "a31-1", "a31-2"})
        Picture(QString::fromLatin1(name), Qt::gray);
    go::TPictureButton b(QStringLiteral("a31"), QStringLiteral("回退一手"),
                         go::TPictureButton::Push);
    b.resize(30, 30);
    int clicks = 0, entered = 0;
    b.OnClick = [&] { ++clicks; };
    b.OnEnter = [&] { ++entered; };
    EXPECT_TRUE(b.Shown().isEmpty());
    b.SetFolder(Folder());
    EXPECT_EQ(b.Shown(), QStringLiteral("a31.png"));
    Send(b, QEvent::Enter);
    EXPECT_EQ(b.Shown(), QStringLiteral("a31-1.png"));
    EXPECT_EQ(entered, 1);
    Send(b, QEvent::MouseButtonPress);
    EXPECT_EQ(b.Shown(), QStringLiteral("a31-2.png"));
    Send(b, QEvent::MouseButtonRelease);
    // The release goes back to the plain picture, not to a31-1.png, although no Leave has been
    // sent yet.
    EXPECT_EQ(b.Shown(), QStringLiteral("a31.png"));
    EXPECT_EQ(clicks, 1);
    Send(b, QEvent::Leave);
    EXPECT_EQ(b.Shown(), QStringLiteral("a31.png"));
}

TEST_F(PictureButton, AMissingPictureKeepsTheOneShownAndSelectionButtonsIgnoreThePointer)
{
    Picture(QStringLiteral("a6"), Qt::gray);
    Picture(QStringLiteral("a6-2"), Qt::red);
    Picture(QStringLiteral("a35"), Qt::gray);
    go::TPictureButton push(QStringLiteral("a35"), QStringLiteral("自动摆棋"),
                            go::TPictureButton::HoverOnly);
    push.SetFolder(Folder());
    Send(push, QEvent::Enter); // no a35-1.png
    EXPECT_EQ(push.Shown(), QStringLiteral("a35.png"));
    go::TPictureButton mode(QStringLiteral("a6"), QStringLiteral("黑白交替"),
                            go::TPictureButton::Selection);
    mode.SetFolder(Folder());
    mode.SetSelected(true);
    EXPECT_EQ(mode.Shown(), QStringLiteral("a6-2.png"));
    // A button that followed the pointer would fall back to a6.png on the Leave.
    Send(mode, QEvent::Enter);
    Send(mode, QEvent::Leave);
    EXPECT_EQ(mode.Shown(), QStringLiteral("a6-2.png"));
    mode.SetSelected(false);
    EXPECT_EQ(mode.Shown(), QStringLiteral("a6.png"));

    // Without any picture the button draws its caption.
    go::TPictureButton bare(QStringLiteral("a99"), QStringLiteral("悔棋"),
                            go::TPictureButton::Push);
    bare.resize(30, 30);
    bare.SetFolder(Folder());
    QImage face(30, 30, QImage::Format_ARGB32);
    face.fill(Qt::transparent);
    // The default render flags paint the window background over the transparent fill. That matters
    // because qGray ignores alpha, so a pixel left transparent would count as dark.
    bare.render(&face);
    int dark = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 2; x < 28; ++x)
            dark += qGray(face.pixel(x, y)) < 100;
    EXPECT_GT(dark, 5);
}

TEST_F(PictureButton, APictureOfAnotherShapeIsDrawnWholeAtItsOwnProportions)
{
    // A 36 x 32 replay picture on a 30 x 30 button: as wide as the button, bare above and below.
    QImage wide(36, 32, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    wide.save(Dir.filePath(QStringLiteral("a28.png")));
    go::TPictureButton b(QStringLiteral("a28"), QStringLiteral("最后手"), go::TPictureButton::Push);
    b.resize(30, 30);
    b.SetFolder(Folder());
    QImage face(30, 30, QImage::Format_ARGB32);
    face.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, so uncovered pixels keep alpha 0.
    // Scaled by 30/36, the picture is 30 wide and about 26.7 high, which leaves rows 0 and 29
    // bare.
    b.render(&face, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(face.pixelColor(15, 0).alpha(), 0);
    EXPECT_EQ(face.pixelColor(15, 29).alpha(), 0);
    EXPECT_EQ(face.pixelColor(15, 15), QColor(Qt::red));
    EXPECT_EQ(face.pixelColor(0, 15), QColor(Qt::red));
}
