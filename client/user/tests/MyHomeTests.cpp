// The home scene frame: its composition in the four uses, scaling, the shop and menu pages,
// painting into the back buffers, the slides, the gold bar, the timer's words, a switch of
// home and the drawing thread's end, against scripted home pages and packages in a temporary
// program folder.
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QStringEncoder>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

#include "client/user/MyHome.h"
#include "client/user/tests/homeTestKit.h"
#include "client/user/tests/myHomeFixture.h"
#include "common/zipPackage.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/windowFit.h"
#include "updater/tests/updaterTestSupport.h"

namespace {

using hometest::myHomePackage;
using hometest::myHomePng;
using hometest::myHomePublic;
using hometest::TMyHomePages;

using hometest::TUse;

// TEST_F takes the suite's name from the class, so this derived class gives the shared fixture the
// suite name MyHome. The scripted pages and the recorded words that the tests use come from the
// base.
class MyHome : public hometest::TMyHomeTest {};

// Builds one frame for each use and compares the sprite keys as ordered lists, so a sprite in the
// wrong place fails just like a missing one.
TEST_F(MyHome, CompositionOfTheFourUses)
{
    struct TCase {
        TUse Use;
        QStringList Keys;
        bool Thread;
        double Border;
        // What the timer is expected to report once it has run; the ranking use reports nothing.
        QStringList Words;
    };
    const QStringList own = {"0", "b3", "rigthBtn", "t1", "t2", "t3", "t4", "bottomBtn"};
    const QStringList other = {"0", "b3", "t1", "t2", "t3", "t4", "bottomBtn"};
    const QStringList view = {"0", "b3", "t1", "t2", "t3", "t4"};
    const TCase cases[] = {{TUse::Own, own, true, 0, {"loadingok#1"}},
                           {TUse::Other, other, true, 0, {"loadingok#1"}},
                           {TUse::Rank, view, false, 2, {}},
                           {TUse::Share, view, false, 2, {"loadingok#1"}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Use));
        // The recorded words outlive the frame, so those of the previous case have to go before
        // the next one is built.
        Words.clear();
        auto f = Make(c.Use);
        EXPECT_EQ(Keys(f->theImgStreamList), c.Keys);
        EXPECT_EQ(f->theThread != nullptr, c.Thread);
        EXPECT_EQ(f->BorderWidth, c.Border);
        // Compared as two truth values, this checks both directions: the own home must have shop
        // sprites and the other three uses must have none.
        EXPECT_EQ(f->theRightListStream.Count() > 0, c.Use == TUse::Own);
        EXPECT_TRUE(f->isLoading);
        // Ids: the background, the shop button, the tools and the highlight in turn; the
        // home-menu button 0.
        EXPECT_EQ(f->theImgStreamList.Sprite(0)->ImgId, 0);
        // Two of the four uses have no menu button, so the lookup may give null here. The
        // highlight b3 below is in all four key lists and is used without that check.
        if (TImgLoader* b = Find(f->theImgStreamList, QStringLiteral("bottomBtn"))) {
            EXPECT_EQ(b->ImgId, 0);
        }
        EXPECT_FALSE(Find(f->theImgStreamList, QStringLiteral("b3"))->ImgVisible);
        // The timer is moved by hand, without real waiting. At 190 ms nothing may have been
        // reported, at 200 ms the words must be there, and 500 ms more must not add them a second
        // time.
        f->Timer1.Advance(190);
        EXPECT_TRUE(Words.isEmpty());
        f->Timer1.Advance(10);
        EXPECT_EQ(Words, c.Words);
        f->Timer1.Advance(500);
        EXPECT_EQ(Words, c.Words);
    }
}

// Each row takes one picture away and checks how far the build got. The remaining keys show its
// order: background, shop button, tools, highlight, menu button. The highlight is therefore built
// after the tools although its key stands second in the finished list. Without tools_3.png not
// even t1 and t2 stay, so the tools are added together or not at all.
TEST_F(MyHome, AMissingPictureStopsTheBuildWithItsMessageOnce)
{
    struct TCase {
        const char* Missing;
        QString Message;
        QStringList Keys; // what stays
    };
    const TCase cases[] = {
        {"tools_3.png", QStringLiteral("DrawTools error"), {"0", "rigthBtn"}},
        {"left2.png", QStringLiteral("DrawBj error"), {"0"}},
        {"bg_light01.png",
         QStringLiteral("DrawPlacedBj error"),
         {"0", "rigthBtn", "t1", "t2", "t3", "t4"}},
        {"up2.png",
         QStringLiteral("DrawMenu error"),
         {"0", "b3", "rigthBtn", "t1", "t2", "t3", "t4"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Missing);
        MessageRecorder()->Clear();
        auto f = Make(TUse::Own, 12, 3, -1, c.Missing);
        EXPECT_EQ(MessageRecorder()->Texts(), QStringList{c.Message});
        EXPECT_EQ(Keys(f->theImgStreamList), c.Keys);
        // A build that broke off must not leave the timer running, or it would go on to report a
        // loaded home.
        EXPECT_FALSE(f->Timer1.Enabled());
    }
}

// The scene measures 1000 × 600, so a 500 × 500 area gives ratio 0.5 and a scene of 500 × 300 with
// (500 − 300) ÷ 2 = 100 left above it. The shop panel, 90 × 0.5 = 45 wide, waits just past the
// right edge at x = 500. The menu strip, 118 × 0.5 = 59 high, ends at the scene's lower edge, y =
// 400.
TEST_F(MyHome, SetRatioCentresTheSceneAndParksThePanels)
{
    auto f = Make(TUse::Own);
    f->resize(500, 500);
    f->HomeFrameClientWidth = 500;
    f->HomeFrameClientHeight = 500;
    f->SetRatio(500, 500);
    EXPECT_DOUBLE_EQ(f->Ratio, 0.5);
    EXPECT_EQ(f->Layout1->geometry(), QRect(0, 100, 500, 300));
    EXPECT_EQ(f->PaintBox1->size(), QSize(500, 300));
    EXPECT_EQ(f->Layout3->geometry(), QRect(500, 100, 45, 300));
    EXPECT_FALSE(f->Layout3->isVisible());
    EXPECT_EQ(f->Layout4->geometry(), QRect(0, 400 - 59, 500, 59));
    // The dialog layout: half the scene's height, 450 ÷ 320 as wide, centred.
    EXPECT_EQ(f->DialogLayout->geometry().size(), QSize(211, 150));
}

TEST_F(MyHome, ThePanelsAndCardsLieOverTheSceneNotAsPages)
{
    auto f = Make(TUse::Own);
    f->show();
    f->ShowRightTools();
    // Setting an animation to its full duration moves it to its end values at once, so the panel
    // stands in its final place without the event loop having to run the slide.
    f->FloatAnimation1->setCurrentTime(f->FloatAnimation1->duration());
    // A braced list in a range-for needs one common element type, which is why Layout2 is cast to
    // QWidget* to match the others.
    for (QWidget* w : {static_cast<QWidget*>(f->Layout2), f->DialogLayout, f->ssLayout,
                       f->downloadLayout, f->shareLayout, f->Layout6, f->Layout8})
        w->show();
    EXPECT_TRUE(windowfit::Fits(*f, {.Pages = true}));
    f->ShowBottomMenu();
    f->FloatAnimation2->setCurrentTime(f->FloatAnimation2->duration());
    EXPECT_TRUE(windowfit::Fits(*f, {.Pages = true}));
}

// The frame is constructed directly instead of through Make, so no scene has been built. SetRatio
// then has to keep the ratio at 1 and leave Layout1 alone, yet still centre the dialog layout.
TEST_F(MyHome, SetRatioBeforeTheBackgroundPlacesOnlyTheOverlays)
{
    TMyHomeFrame1 f(Shared);
    const QRect scene = f.Layout1->geometry();
    f.SetRatio(500, 500);
    EXPECT_DOUBLE_EQ(f.Ratio, 1);
    EXPECT_EQ(f.Layout1->geometry(), scene);
    EXPECT_EQ(f.DialogLayout->geometry().center(), f.rect().center());
}

TEST_F(MyHome, ShopPagesWrapAndLeaveGapsEmpty)
{
    // 600 high, 90 wide: (600 − 90 − 80) ÷ 70 = 6.14, six goods a page.
    auto f = Make(TUse::Own, 12, 3, 3);
    ASSERT_EQ(f->RightPageSize(), 6);
    // The first four sprites belong to the panel itself, so the goods on the page begin at index
    // 4.
    const auto goods = [&] {
        QStringList k = Keys(f->theRightListStream);
        return k.mid(4);
    };
    EXPECT_EQ(Keys(f->theRightListStream).mid(0, 4), (QStringList{"0", "up", "down.png", "light"}));
    // Goods 3 is the gap. Its place on the page still counts, so the page ends with 6 and not with
    // 7, and the gap gets no record among the five in RightPlaceObjs.
    EXPECT_EQ(goods(), (QStringList{"1", "2", "4", "5", "6"}));
    EXPECT_EQ(ReadHomeRecords(f->RightPlaceObjs, RightRecordSize).size(), 5u);
    // 11 kinds: two pages.
    f->CurrentPage = -1;
    // With 11 kinds and six a page the last page is 1. Page −1 therefore wraps to 1, and below,
    // page 2 wraps to 0; DrawRightHomeItems writes the corrected number back into CurrentPage.
    f->DrawRightHomeItems();
    EXPECT_EQ(f->CurrentPage, 1);
    EXPECT_EQ(goods(), (QStringList{"7", "8", "9", "10", "11"}));
    f->CurrentPage = 2;
    f->DrawRightHomeItems();
    EXPECT_EQ(f->CurrentPage, 0);
    // Goods 4 is the third one drawn but stands in the fourth place: 71 × 3 + 60 = 273. Had the
    // gap been closed up, it would stand at 71 × 2 + 60 = 202.
    const TImgLoader* third = Find(f->theRightListStream, QStringLiteral("4"));
    ASSERT_NE(third, nullptr);
    EXPECT_FLOAT_EQ(third->ImgPositionY, (66 + 5) * 3 + 60); // the fourth place
    EXPECT_FLOAT_EQ(third->ImgWidth, 66);
}

TEST_F(MyHome, HomeMenuPagesAndTheEnlargedEntry)
{
    // 1000 wide: (1000 − 126) ÷ 114 = 7.67, eight entries a page.
    {
        // Three homes fit on one page of eight, so the list holds the entries alone, without the
        // sprites 0 and up. With ten homes these two come first, followed by eight entries, which
        // makes the count of 10 below.
        auto f = Make(TUse::Own, 2, 3);
        EXPECT_EQ(Keys(f->theBottomListStream), (QStringList{"f3", "f4", "f5"}));
    }
    auto f = Make(TUse::Own, 2, 10);
    ASSERT_EQ(f->BottomPageSize(), 8);
    EXPECT_EQ(Keys(f->theBottomListStream).mid(0, 2), (QStringList{"0", "up"}));
    EXPECT_EQ(f->theBottomListStream.Count(), 10);
    // The entry of home n has the key f(n + 2), so home 1 is f3. A missing entry gives an invalid
    // size, which equals none of the expected ones and so fails the comparison.
    const auto size = [&](int n) {
        const TImgLoader* s = Find(f->theBottomListStream, QStringLiteral("f%1").arg(n + 2));
        return s ? QSizeF(s->ImgWidth, s->ImgHeight) : QSizeF();
    };
    EXPECT_EQ(size(1), QSizeF(114, 108)); // the shown home, enlarged at the build
    // Enlarging adds 10 to the width and the height, 104 × 98 becoming 114 × 108. The calls follow
    // each other without a reset between them, so each has to shrink the entry enlarged before it.
    f->magnifying(2);
    f->magnifying(3);
    EXPECT_EQ(size(1), QSizeF(104, 98));
    EXPECT_EQ(size(2), QSizeF(104, 98));
    EXPECT_EQ(size(3), QSizeF(114, 108));
    EXPECT_FLOAT_EQ(Find(f->theBottomListStream, "f5")->ImgPositionX, 110 * 3 - 62);
    // The second page holds what is left of ten homes after eight: homes 9 and 10, with the keys
    // f11 and f12.
    f->CurrentBottomPage = 1;
    f->DrawBottomMenuItems();
    EXPECT_EQ(Keys(f->theBottomListStream), (QStringList{"0", "up", "f11", "f12"}));
    f->magnifying(9);
    EXPECT_EQ(size(9), QSizeF(114, 108));
    EXPECT_EQ(size(10), QSizeF(104, 98));
    // −1 matches no home, so the call just shrinks the entry that was enlarged.
    f->magnifying(-1);
    EXPECT_EQ(size(9), QSizeF(104, 98));
}

TEST_F(MyHome, PaintingHonoursOpacityVisibilityAndTheLowPixelMode)
{
    auto f = Make(TUse::Own, 2);
    // The drawing thread has to end first: the sprite list is about to be emptied and refilled,
    // and the test does its own painting.
    f->StopDrawThread();
    f->theImgStreamList.Clear();
    // Adds a 4 × 4 picture of one colour, stretched to 100 × 100 at the given x, with x as its
    // key.
    auto add = [&](QColor c, float x, float opacity, bool visible) {
        auto s = f->NewSprite();
        QImage img(4, 4, QImage::Format_ARGB32);
        img.fill(c);
        s->SetImage(std::make_unique<QImage>(img));
        s->ImgPositionX = x;
        s->ImgWidth = 100;
        s->ImgHeight = 100;
        s->ImgOpacity = opacity;
        s->ImgVisible = visible;
        f->theImgStreamList.Add(QString::number(x), std::move(s));
    };
    add(Qt::red, 0, 0.5f, true);
    add(Qt::green, 200, 1, false);
    // Both pixel modes must give the same result. Red at opacity 0.5 gives an alpha of about 255 ×
    // 0.5 = 128 at x = 50; x = 150 lies between the two sprites and x = 250 inside the hidden
    // green one, so both stay transparent.
    for (bool low : {false, true}) {
        SCOPED_TRACE(low);
        f->isLowPixel = low;
        ASSERT_TRUE(f->PaintBox1->PaintNow());
        const QImage b = f->PaintBox1->Buffer();
        // 1000 × 600 scene in 1000 × 600: ratio 1.
        const QColor half = QColor::fromRgba(b.pixel(50, 50));
        EXPECT_NEAR(half.alpha(), 128, 2);
        EXPECT_EQ(qAlpha(b.pixel(150, 50)), 0);
        EXPECT_EQ(qAlpha(b.pixel(250, 50)), 0); // hidden
    }
    // The panels draw at full opacity.
    Find(f->theRightListStream, "0")->ImgOpacity = 0.2f;
    f->Layout3->show();
    ASSERT_TRUE(f->PaintBox2->PaintNow());
    EXPECT_EQ(qAlpha(f->PaintBox2->Buffer().pixel(5, 5)), 255);
    // The flag is shared with the drawing thread, which holds its requests back while it is set,
    // so painting must leave it cleared.
    EXPECT_FALSE(f->Shared.ScenePainting);
}

TEST_F(MyHome, SlidesClearTheirFlagsAndKeepThePanelsApart)
{
    auto f = Make(TUse::Own);
    f->show();
    f->ShowBottomMenu();
    // The flag means that the panel has arrived, not that it was asked for: it stays false during
    // the slide and turns true at the animation's end.
    EXPECT_FALSE(f->BottomToolsIsShow);
    EXPECT_FALSE(Find(f->theImgStreamList, "bottomBtn")->ImgVisible);
    f->FloatAnimation2->setCurrentTime(f->FloatAnimation2->duration());
    EXPECT_TRUE(f->BottomToolsIsShow);
    EXPECT_EQ(f->Layout4->y(), 600 - 118);
    // Opening the shop panel has to close the menu strip and bring back its button. The shop panel
    // stays disabled until its slide ends, so it takes no clicks on the way.
    f->ShowRightTools();
    EXPECT_FALSE(f->RightToolsIsShow);
    EXPECT_FALSE(f->Layout4->isVisible());
    EXPECT_TRUE(Find(f->theImgStreamList, "bottomBtn")->ImgVisible);
    EXPECT_FALSE(f->Layout3->isEnabled());
    f->FloatAnimation1->setCurrentTime(f->FloatAnimation1->duration());
    EXPECT_TRUE(f->RightToolsIsShow);
    EXPECT_TRUE(f->Layout3->isEnabled());
    EXPECT_EQ(f->Layout3->x(), 1000 - 90);
    f->ShowBottomMenu();
    EXPECT_FALSE(f->Layout3->isVisible());
}

TEST_F(MyHome, GoldBarShowsTheLedgerAndSitsRightOfTheIcon)
{
    auto f = Make(TUse::Own);
    EXPECT_DOUBLE_EQ(f->SelfGold, 1234);
    EXPECT_EQ(f->GoldText->text(), QStringLiteral("1234"));
    EXPECT_TRUE(f->Layout6->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The page now answers with something that is no number. The value set by hand, 12.5, has to
    // survive ShowGoldBar.
    Pages.Replies[QStringLiteral("getUserGold.php")] = QStringLiteral("abc");
    f->SetGoldValue(12.5);
    f->ShowGoldBar();
    EXPECT_DOUBLE_EQ(f->SelfGold, 12.5);
    EXPECT_EQ(f->GoldText->text(), QStringLiteral("12.5"));
    // The gap between icon and amount shrinks with the scene: 10 pixels at 1000 wide, 5 at 500.
    // The amount has to follow the icon at each size.
    for (float side : {1000.f, 500.f, 250.f}) {
        f->resize(int(side), int(side * 0.6f));
        f->HomeFrameClientWidth = side;
        f->HomeFrameClientHeight = side * 0.6f;
        f->SetRatio(side, side * 0.6f);
        EXPECT_EQ(f->Layout8->x(), f->Layout6->x() + f->Image1->width() + qRound(10 * f->Ratio));
        EXPECT_EQ(f->Layout8->y(), f->Layout6->y());
    }
    // Until the mouse enters the icon the bar lets mouse events through to the scene. isVisibleTo
    // asks about Layout5 relative to Layout6, so the answer does not depend on the frame being on
    // screen.
    f->IconMouseEnter();
    EXPECT_TRUE(f->Layout5->isVisibleTo(f->Layout6));
    EXPECT_FALSE(f->Layout6->testAttribute(Qt::WA_TransparentForMouseEvents));
    f->GoldBarMouseLeave();
    EXPECT_FALSE(f->Layout5->isVisibleTo(f->Layout6));
}

TEST_F(MyHome, BannerBackButtonAndStatusStripFollowTheScale)
{
    auto f = Make(TUse::Other);
    f->resize(500, 500);
    f->HomeFrameClientWidth = 500;
    f->HomeFrameClientHeight = 500;
    f->SetRatio(500, 500); // ratio 0.5, the scene at (0, 100)
    f->ViewNickName = QStringLiteral("小明");
    f->SetViewName();
    EXPECT_FALSE(f->Layout9->isHidden());
    // At ratio 0.5 the banner is 165 wide, so centring gives (500 − 165) ÷ 2 = 167.5, rounded to
    // 168. Its top lies 15 below the scene's top at 100.
    EXPECT_EQ(f->Layout9->geometry(), QRect(168, 115, 165, 25));
    EXPECT_EQ(f->Layout9->Text, QStringLiteral("小明的房间"));
    EXPECT_DOUBLE_EQ(f->Layout9->FontSize, 15);
    f->HideViewName();
    EXPECT_TRUE(f->Layout9->isHidden());
    f->DrawBackButton();
    EXPECT_EQ(f->Image2->geometry(), QRect(10, 105, 64, 53));
    EXPECT_FALSE(f->Image2->isHidden());
    f->SetSSFrameText(QStringLiteral("请稍候"));
    EXPECT_EQ(f->ssLayout->size(), QSize(216, 29));
    EXPECT_FALSE(f->Layout2->isHidden());
    // The scene is disabled while the status strip is up; HideSSFrame has to enable it again, or
    // the home would stay dead to input.
    EXPECT_FALSE(f->Layout1->isEnabled());
    EXPECT_EQ(f->ssFrame->tishiText(), QStringLiteral("请稍候"));
    // A null text leaves the words already in the strip as they are.
    f->SetSSFrameText(QString());
    EXPECT_EQ(f->ssFrame->tishiText(), QStringLiteral("请稍候"));
    f->HideSSFrame();
    EXPECT_TRUE(f->Layout2->isHidden());
    EXPECT_TRUE(f->Layout1->isEnabled());
    // Another user's home: no shop, no gold bar.
    EXPECT_TRUE(f->Layout6->isHidden());
    EXPECT_EQ(f->theRightListStream.Count(), 0);
}

TEST_F(MyHome, ReloadHomeShowsTheOtherHomeAndHidesTheStripLater)
{
    auto f = Make(TUse::Own);
    // Lets the first build's 200 ms pass, so that the time measured below belongs to the reload
    // alone.
    f->Timer1.Advance(200);
    f->ReloadHome(2);
    EXPECT_EQ(f->currentHomeId, 2);
    EXPECT_EQ(f->Files.loadFileState, 1);
    EXPECT_EQ(f->ssFrame->tishiText(), QStringLiteral("正在努力加载中..."));
    EXPECT_FALSE(f->ssLayout->isHidden());
    EXPECT_EQ(Keys(f->theImgStreamList).mid(0, 3), (QStringList{"0", "b3", "rigthBtn"}));
    EXPECT_NE(Find(f->theBottomListStream, "f4")->ImgWidth, 104); // home 2 enlarged
    // The thread must not stay paused after the switch, or the new home would get no repaints.
    EXPECT_FALSE(f->theThread->Drawpause);
    // The strip stays for 500 ms after the reload: still there at 490, gone 10 ms later.
    f->Timer1.Advance(490);
    EXPECT_FALSE(f->ssLayout->isHidden());
    f->Timer1.Advance(10);
    EXPECT_TRUE(f->ssLayout->isHidden());
}

TEST_F(MyHome, DrawingThreadEndsBeforeTheFrameGoes)
{
    // Repeated because a fault in ending the thread would depend on timing. Rounds 0, 10, 20 and
    // so on let the thread run for 25 ms first; the others stop it right after its start.
    for (int round = 0; round < 100; ++round) {
        auto f = std::make_unique<TMyHomeFrame1>(Shared);
        f->resize(40, 40);
        f->PaintBox1->resize(40, 40);
        f->StratDrawThread();
        THomeDrawThread* t = f->theThread.get();
        // A second start must keep the running thread instead of replacing it.
        f->StratDrawThread();
        EXPECT_EQ(f->theThread.get(), t);
        if (round % 10 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        f->StopDrawThread();
        EXPECT_EQ(f->theThread, nullptr);
        f.reset();
        // Delivers what the thread may still have queued. With the frame already gone, a request
        // left behind for it would show up here.
        QCoreApplication::processEvents();
    }
}

TEST_F(MyHome, DrawingThreadAsksForRepaintsUnlessPaused)
{
    THomePaintBox box;
    box.resize(10, 10);
    // The thread gets this flag at construction and the box as a pointer, so both are declared
    // before it and outlive it.
    std::atomic<bool> painting{false};
    THomeDrawThread t(painting);
    t.thePaintBox = &box;
    t.Start();
    // Polls a condition for up to 300 × 5 ms = 1.5 s, handling events between the checks so that
    // queued requests get delivered.
    const auto until = [](auto cond) {
        for (int i = 0; i < 300 && !cond(); ++i) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return cond();
    };
    EXPECT_TRUE(until([&] { return t.Repaints() >= 2; }));
    // Paused, a scene being painted, the paint box cleared: no request reaches the box.
    const std::function<void(bool)> holds[] = {
        [&](bool On) { t.Drawpause = On; },
        [&](bool On) { painting = On; },
        [&](bool On) { t.thePaintBox = On ? nullptr : &box; },
    };
    for (const auto& hold : holds) {
        hold(true);
        // Requests already on their way when the hold begins may still arrive. They are let
        // through and counted first; after that, 60 ms must leave the count unchanged.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        QCoreApplication::processEvents();
        const int held = t.Repaints();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        QCoreApplication::processEvents();
        EXPECT_EQ(t.Repaints(), held);
        // Releasing each hold must bring the requests back, which also readies the thread for the
        // next one.
        hold(false);
        EXPECT_TRUE(until([&] { return t.Repaints() > held; }));
    }
    t.Stop();
    const int stopped = t.Repaints();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    QCoreApplication::processEvents();
    EXPECT_EQ(t.Repaints(), stopped);
}

} // namespace
