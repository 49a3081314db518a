/*
 * Shows the tip overlay in a real window and checks its message box, its toast and its scaling. A
 * test builds a TipFixture of a chosen window size, calls ShowDlg or ShowTip and reads the
 * overlay's child widgets. The toast's timer is set to manual, so its time passes only through
 * Advance, and box sizes are read after FinishPopIn.
 */
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

#include "homework/FrameTip.h"
#include "platform/ui/testmain/windowFit.h"

namespace {

// A window with one host layer that covers it and the overlay placed in it.
struct TipFixture {
    explicit TipFixture(QSize Size)
    {
        Window.resize(Size);
        Host = new QWidget(&Window);
        Host->setGeometry(Window.rect());
        Tip = new homework::TTipFrame(nullptr);
        Tip->PlaceIn(Host);
        Tip->Timer1.SetManual();
        Host->show();
        Window.show();
    }

    QWidget Window;
    // Owned by Window through Qt's parent link.
    QWidget* Host = nullptr;
    homework::TTipFrame* Tip = nullptr;
};

TEST(TipFrame, BoxButtonsCallTheirCallbackAndClose)
{
    TipFixture f(QSize(788, 565));
    int sure = 0;
    int cancel = 0;
    // Without a cancel callback, cancel only closes the box.
    f.Tip->ShowDlg(QStringLiteral("删除吗?"), [&] { ++sure; });
    EXPECT_TRUE(f.Tip->lyt_showMessage->isVisible());
    EXPECT_EQ(f.Tip->txt_msgContent->text(), QStringLiteral("删除吗?"));
    EXPECT_EQ(f.Tip->Text4->text(), QStringLiteral("   平台提示"));
    f.Tip->img_cancelBtn->Click();
    EXPECT_EQ(sure, 0);
    EXPECT_FALSE(f.Host->isVisible());
    // The host is hidden by now, so isVisible would be false whatever the box did; isVisibleTo
    // leaves the host out.
    EXPECT_FALSE(f.Tip->lyt_showMessage->isVisibleTo(f.Tip));

    // Confirm runs the confirm callback once, and the callbacks are then forgotten.
    f.Host->show();
    f.Tip->ShowDlg(
        QStringLiteral("again"), [&] { ++sure; }, [&] { ++cancel; });
    f.Tip->img_sureBtn->Click();
    // Straight to the handler: the count stays at 1 because the first press dropped the callback.
    f.Tip->img_sureBtnClick();
    EXPECT_EQ(sure, 1);
    EXPECT_EQ(cancel, 0);
    f.Host->show();
    f.Tip->ShowDlg(QStringLiteral("third"), {}, [&] { ++cancel; });
    f.Tip->img_cancelBtnClick();
    EXPECT_EQ(cancel, 1);
}

TEST(TipFrame, ToastHidesItsHostWhenTheTimerFires)
{
    TipFixture f(QSize(900, 600));
    f.Tip->ShowTip(QStringLiteral("提交成功"), 2000);
    EXPECT_TRUE(f.Tip->lyt_showTip->isVisible());
    f.Tip->Timer1.Advance(1999);
    EXPECT_TRUE(f.Host->isVisible());
    f.Tip->Timer1.Advance(1);
    EXPECT_FALSE(f.Host->isVisible());
    EXPECT_FALSE(f.Tip->lyt_showTip->isVisibleTo(f.Tip));
    EXPECT_FALSE(f.Tip->Timer1.Enabled());
}

TEST(TipFrame, LayersScaleWithTheWindowUpToATenthMore)
{
    struct Case {
        QSize Window;
        QSize Box;
        QSize Toast;
    };
    // Width and height scale apart from 788 x 565. At 394 wide the box's 321 halves to 161 and its
    // height stays 161. At 2000 x 1500 both factors stop at 1.1: 321 becomes 353 and 161 becomes
    // 177.
    for (const Case c :
         {Case{{788, 565}, {321, 161}, {209, 128}}, Case{{394, 565}, {161, 161}, {105, 128}},
          Case{{2000, 1500}, {353, 177}, {230, 141}}}) {
        TipFixture f(c.Window);
        f.Tip->ShowDlg(QStringLiteral("x"), {});
        f.Tip->FinishPopIn();
        EXPECT_EQ(f.Tip->Layout14->size(), c.Box) << c.Window.width();
        EXPECT_EQ(f.Tip->Layout1->size(), c.Toast) << c.Window.width();
        // Centred, bands in proportion to the box's height.
        EXPECT_EQ(f.Tip->Layout14->geometry().center(), f.Tip->rect().center()) << c.Window.width();
        EXPECT_EQ(f.Tip->Rectangle3->height(), int(std::lround(41.0 * c.Box.height() / 161)));
    }
}

TEST(TipFrame, FitsAtItsSmallestAndLargeWindows)
{
    for (const QSize size : {QSize(788, 565), QSize(1600, 1000)}) {
        TipFixture f(size);
        f.Tip->ShowDlg(QStringLiteral("一个相当长的提示信息, 用来检查它放得下"), {});
        f.Tip->FinishPopIn();
        EXPECT_TRUE(windowfit::Fits(f.Window)) << size.width();
    }
}

} // namespace
