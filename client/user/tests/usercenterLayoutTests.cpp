/*
 * Tests how the user page lays out its boxes, answers clicks and drags, and swaps its pictures.
 * The first tests call RoundHalfEven and PlanBoxes with worked numbers; the fixture tests drive a
 * real frame, through its handlers or through Qt events, and read back geometry, visibility and
 * the recorded Words. What a click may open depends on the role given to SetUserInfo, so the role
 * tests call that first. Hover and drag checks keep the order enter or press, move, leave or
 * release, because the frame remembers the picture name and the press point between the calls.
 */
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPropertyAnimation>

#include "client/user/tests/usercenterTestUtil.h"
#include "platform/ui/testmain/paintedRect.h"
#include "platform/ui/testmain/syntheticInput.h"
#include "platform/ui/testmain/windowFit.h"

using namespace usercenter_test;

TEST(UsercenterBoxes, RoundingGoesToTheEvenNeighbour)
{
    // Ties go to the even side on both sides of zero: 0.5 gives 0 where rounding away from zero
    // would give 1, and 1.5 gives 2. A negative zero for -0.5 still compares equal to 0.
    const std::pair<double, double> cases[] = {{0.5, 0},   {1.5, 2}, {2.5, 2}, {-0.5, 0},
                                               {-1.5, -2}, {2.4, 2}, {2.6, 3}, {243.33, 243}};
    for (const auto& [value, rounded] : cases)
        EXPECT_EQ(RoundHalfEven(value), rounded) << value;
}

TEST(UsercenterBoxes, ThePlanFollowsTheSizeOfTheFreeArea)
{
    // W and H are the free area. Middle is the right edge of the whole middle area, in these rows
    // L + W; the rectangles use the same x axis.
    struct TCase {
        double W, H, Middle;
        QRectF Game, School, Platform;
    };
    const double L = 388, B = 450;
    // Up to H = 750 one column shares out the height: four gaps of 5 leave (750 - 20) / 3 = 243.33
    // → 243 for a box, and the second starts at 5 + 243 + 5 = 253. Above 750 the boxes keep the
    // 230 passed in and r is the gap. In two columns the platform box gets 800 - 100 - 290 = 410,
    // but never less than its given height.
    const TCase cases[] = {
        // Two columns from 900 on: g = 0, the platform box reaches 100 above the bottom.
        {900, 800, 1288, {388, 30, 450, 230}, {838, 30, 450, 230}, {838, 290, 450, 410}},
        // g = (1001 - 900) / 3 = 33.67 → 34.
        {1001, 500, 1389, {422, 30, 450, 230}, {906, 30, 450, 230}, {906, 290, 450, 230}},
        // One column just below 900: x = (899.9 - 450) / 2 + 388 = 612.95 → 613.
        {899.9, 750, 1287.9, {613, 5, 450, 243}, {613, 253, 450, 243}, {613, 501, 450, 243}},
        // H > 750: r = (790 - 750) / 4 = 10.
        {600, 790, 988, {463, 10, 450, 230}, {463, 250, 450, 230}, {463, 490, 450, 230}},
        // A half: (W - B) / 2 + L = 25 + 388 + 0.5 → 413.5 → 414 (even).
        {501, 700, 889, {414, 5, 450, 227}, {414, 237, 450, 227}, {414, 469, 450, 227}},
        // r = (H - 750) / 4 = 2.5 → 2, the even neighbour.
        {600, 760, 988, {463, 2, 450, 230}, {463, 234, 450, 230}, {463, 466, 450, 230}},
        // Narrow and tall: x from the whole middle area, r = (H - 750) / 3.
        {400, 1050, 788, {169, 100, 450, 230}, {169, 430, 450, 230}, {169, 760, 450, 230}},
    };
    for (const TCase& c : cases) {
        const TBoxPlan plan = PlanBoxes(c.W, c.H, L, c.Middle, B, 230, 230, 230);
        EXPECT_EQ(plan.Game, c.Game) << c.W << " x " << c.H;
        EXPECT_EQ(plan.School, c.School) << c.W << " x " << c.H;
        EXPECT_EQ(plan.Platform, c.Platform) << c.W << " x " << c.H;
        // Tops and heights are rounded separately, so stacked boxes must be checked for overlap.
        // In two columns the school box stands beside the game box and the first check would not
        // hold.
        if (c.W < 900) {
            EXPECT_LE(plan.Game.bottom(), plan.School.top());
            EXPECT_LE(plan.School.bottom(), plan.Platform.top());
        }
    }
}

TEST(UsercenterBoxes, TheTallPlatformBoxKeepsALargerHeight)
{
    // The room left is 500 - 100 - 290 = 110, less than the 300 given as the last argument, so the
    // box keeps 300.
    EXPECT_EQ(PlanBoxes(900, 500, 388, 1288, 450, 230, 230, 300).Platform.height(), 300);
}

using UsercenterLayout = TFrameFixture;

TEST_F(UsercenterLayout, TheFrameArrangesItsBoxesForItsSize)
{
    // 1000 × 720: the free area is 612 × 547, so one column with three heights of 187.
    EXPECT_EQ(Frame->ScreenLayout->geometry(), QRect(388, 33, 612, 547));
    // The height planned for is 547 + 33 = 580, and (580 - 20) / 3 = 186.67 → 187. The tops follow
    // at 5, 5 + 187 + 5 = 197 and 389; x is (612 - 450) / 2 + 388 = 469.
    EXPECT_EQ(Frame->gamecenterLayout->geometry(), QRect(469, 5, 450, 187));
    EXPECT_EQ(Frame->schoolggLayout->geometry(), QRect(469, 197, 450, 187));
    EXPECT_EQ(Frame->pingtaiggLayout->geometry(), QRect(469, 389, 450, 187));
    EXPECT_EQ(Frame->Panel1->height(), 187 - 30);
    // The free width becomes 1600 - 388 = 1212, so two columns with g = (1212 - 900) / 3 = 104.
    // The boxes must return from 187 to 230, so the plan cannot start from their present heights.
    Frame->resize(1600, 1000);
    Frame->resizeAll();
    EXPECT_EQ(Frame->gamecenterLayout->geometry(), QRect(388 + 104, 30, 450, 230));
    EXPECT_EQ(Frame->Layout6->x(), (1600 - 648) / 2);
    EXPECT_EQ(Frame->Layout4->geometry(), QRect(0, 930, 1600, 70));
    EXPECT_EQ(Frame->kechengLayout->size(), QSize(1200, 750));
    EXPECT_EQ(Frame->jiaoxueLayout->geometry(), QRect(0, 0, 1600, 1000));
}

TEST_F(UsercenterLayout, TheDialogBoxesAreMadeHiddenAndTheirClosePicturesHideThem)
{
    const std::pair<QWidget*, QString> boxes[] = {{Frame->guichengLayout, "比赛规程"},
                                                  {Frame->goldLayout, "兑换金币"},
                                                  {Frame->kechengLayout, "课程名称"},
                                                  {Frame->tixingLayout, "新消息"}};
    for (const auto& [box, title] : boxes) {
        // isHidden reads the widget's own flag. isVisible also needs the parents shown, which is
        // why the frame is shown before the checks further down.
        EXPECT_TRUE(box->isHidden());
        EXPECT_FALSE(box->findChildren<QLabel*>().isEmpty());
        bool titled = false;
        for (const QLabel* label : box->findChildren<QLabel*>())
            titled = titled || label->text() == title;
        EXPECT_TRUE(titled) << title.toStdString();
    }
    Frame->show();
    Frame->Image9Click();
    EXPECT_TRUE(Frame->goldLayout->isVisible());
    // The left button's release inside the picture is enough to close the box; no press has to be
    // sent first.
    QMouseEvent press(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Frame->Image85, &press);
    EXPECT_TRUE(Frame->goldLayout->isHidden());
}

namespace {
// What a click did: the menus, the boxes and the words.
struct TClickEffect {
    bool Personal, Social, Notices, Match, Gold;
    QStringList Words;
};
} // namespace

TEST_F(UsercenterLayout, NavigationFollowsTheRoles)
{
    using TClick = void (TusercenterFrame::*)();
    // Role 1 is a teacher, 5 an account under a penalty and 6 a parent. Image4 shows why a control
    // is listed more than once: it sends Chat for role 0, opens the social menu for a teacher and
    // does nothing for 5 and 6.
    struct TCase {
        int32_t Role;
        const char* Control;
        TClick Click;
        TClickEffect Effect;
    };
    const QStringList none;
    const QStringList chat{QStringLiteral("Chat")};
    const QStringList room{QStringLiteral("room")};
    // The refusal belongs to the control, not to its target: a parent is refused the gold box
    // through Image15 but gets it through Image9, and is refused the room through Image16 but gets
    // it through Image17.
    const TCase cases[] = {
        {0, "Image4", &TusercenterFrame::Image4Click, {false, false, true, true, false, chat}},
        {1, "Image4", &TusercenterFrame::Image4Click, {false, true, true, true, false, none}},
        {0, "Image2", &TusercenterFrame::Image2Click, {true, false, true, true, false, none}},
        {6, "Image2", &TusercenterFrame::Image2Click, {false, false, true, true, false, none}},
        {6, "Image4", &TusercenterFrame::Image4Click, {false, false, true, true, false, none}},
        {5, "Image4", &TusercenterFrame::Image4Click, {false, false, true, true, false, none}},
        {6, "Image15", &TusercenterFrame::Image15Click, {false, false, true, true, false, none}},
        {0, "Image15", &TusercenterFrame::Image15Click, {false, false, true, true, true, none}},
        {6, "Image16", &TusercenterFrame::Image16Click, {false, false, true, true, false, none}},
        {0, "Image16", &TusercenterFrame::Image16Click, {false, false, true, true, false, room}},
        {6, "Image17", &TusercenterFrame::Image17Click, {false, false, true, true, false, room}},
        {6, "Image1", &TusercenterFrame::Image1Click, {false, false, false, true, false, none}},
        {6, "Image3", &TusercenterFrame::Image3Click, {false, false, true, false, false, none}},
        {6, "Image9", &TusercenterFrame::Image9Click, {false, false, true, true, true, none}},
        {6, "Image43", &TusercenterFrame::Image43Click, {false, false, true, true, false, chat}},
    };
    for (const TCase& c : cases) {
        // A case must not see the clicks before it: Image1 hides the notice boxes, and the next
        // row expects them visible again.
        Make();
        Frame->show();
        Frame->SetUserInfo(QStringLiteral("u"), QString(), c.Role, 23, QStringLiteral("p"));
        (Frame.get()->*c.Click)();
        const TClickEffect& e = c.Effect;
        const std::string what = std::to_string(c.Role) + " " + c.Control;
        EXPECT_EQ(Frame->Layout53->isVisible(), e.Personal) << what;
        EXPECT_EQ(Frame->Layout54->isVisible(), e.Social) << what;
        EXPECT_EQ(Frame->schoolggLayout->isVisible(), e.Notices) << what;
        EXPECT_EQ(Frame->pingtaiggLayout->isVisible(), e.Notices) << what;
        EXPECT_EQ(Frame->gamecenterLayout->isVisible(), e.Match) << what;
        EXPECT_EQ(Frame->goldLayout->isVisible(), e.Gold) << what;
        EXPECT_EQ(Words, e.Words) << what;
        Words.clear();
    }
}

TEST_F(UsercenterLayout, AParentIsRefusedThePersonalPagesButKeepsTheValues)
{
    Frame->show();
    Frame->SetUserInfo(QStringLiteral("u"), QString(), 6, 23, QStringLiteral("p"));
    Frame->Image5Click();
    Frame->Image7Click();
    Frame->Image8Click();
    EXPECT_TRUE(Frame->paihangLayout->isHidden());
    EXPECT_TRUE(Frame->xitiLayout->isHidden());
    EXPECT_TRUE(Frame->jiaoxueLayout->isHidden());
    Frame->BeansClick(2);
    EXPECT_TRUE(Frame->douziLayout->isVisible());
    // The role changes on the same frame and the same click now works, so the refusal has to be
    // decided at the click and not when the frame is made.
    Frame->SetUserInfo(QStringLiteral("u"), QString(), 0, 23, QStringLiteral("p"));
    Frame->Image5Click();
    EXPECT_TRUE(Frame->paihangLayout->isVisible());
}

TEST_F(UsercenterLayout, TheTwoMenusAreExclusiveAndPlacedByTheirButtons)
{
    Frame->show();
    Frame->SetUserInfo(QStringLiteral("t"), QString(), 1, 23, QStringLiteral("p"));
    Frame->Image2Click();
    EXPECT_TRUE(Frame->Layout53->isVisible());
    // A menu starts 30 left of its button's place in the bar, 100 for Image2 and 257 for Image4.
    // Adding the bar's own x keeps it there when the bar is centred anew.
    EXPECT_EQ(Frame->Layout53->x(), Frame->Layout6->x() + 100 - 30);
    Frame->Image4Click();
    EXPECT_TRUE(Frame->Layout54->isVisible());
    EXPECT_FALSE(Frame->Layout53->isVisible());
    EXPECT_EQ(Frame->Layout54->x(), Frame->Layout6->x() + 257 - 30);
    // This click closes the other menu and opens Layout53 again; otherwise the last click would
    // open it instead of closing it.
    Frame->Image2Click();
    EXPECT_FALSE(Frame->Layout54->isVisible());
    Frame->Image2Click();
    EXPECT_FALSE(Frame->Layout53->isVisible());
}

TEST_F(UsercenterLayout, AChoiceOfAMenuClosesTheMenu)
{
    Frame->show();
    Frame->SetUserInfo(QStringLiteral("t"), QString(), 1, 23, QStringLiteral("p"));
    const std::pair<TUserPicture*, void (TusercenterFrame::*)()> choices[] = {
        {Frame->Image40, &TusercenterFrame::Image2Click},
        {Frame->Image41, &TusercenterFrame::Image2Click},
        {Frame->Image42, &TusercenterFrame::Image2Click},
        {Frame->Image106, &TusercenterFrame::Image2Click},
        {Frame->Image43, &TusercenterFrame::Image4Click},
        {Frame->Image47, &TusercenterFrame::Image4Click},
    };
    // The menu buttons toggle, so opening a menu for the next choice works only if the choice
    // before has closed it.
    for (const auto& [choice, open] : choices) {
        (Frame.get()->*open)();
        QWidget* menu = choice->parentWidget();
        ASSERT_TRUE(menu->isVisible());
        synthetic::Click(choice, QPointF(10, 10));
        EXPECT_TRUE(menu->isHidden()) << choice->objectName().toStdString();
    }
}

TEST_F(UsercenterLayout, DraggingMovesTheBoxByTheSummedDifferences)
{
    Frame->show();
    // Another box is put on top first, so that the press must be what brings the match box to the
    // end of the children, where Qt keeps the topmost one.
    Frame->pingtaiggLayout->raise();
    const QPoint start = Frame->gamecenterLayout->pos();
    Frame->BoxMouseDown(Frame->Layout12, 10, 10);
    EXPECT_TRUE(Frame->IsMouseDown);
    EXPECT_EQ(Frame->Layout12->cursor().shape(), Qt::SizeAllCursor);
    EXPECT_EQ(Frame->mainLayout->children().last(), Frame->gamecenterLayout);
    // Positions are relative to the handle, which moves along with its box, so the press point
    // stays (10, 10). The moves add 15 - 10 = 5 and 13 - 10 = 3, then 12 - 10 = 2 and 4 - 10 = -6.
    // Storing the last position in oldX and oldY would spoil the sum.
    Frame->BoxMouseMove(Frame->Layout12, 15, 13);
    Frame->BoxMouseMove(Frame->Layout12, 12, 4);
    EXPECT_EQ(Frame->oldX, 10);
    EXPECT_EQ(Frame->oldY, 10);
    Frame->BoxMouseUp(Frame->Layout12);
    EXPECT_FALSE(Frame->IsMouseDown);
    EXPECT_EQ(Frame->Layout12->cursor().shape(), Qt::ArrowCursor);
    Frame->BoxMouseMove(Frame->Layout12, 40, 40);
    EXPECT_EQ(Frame->gamecenterLayout->pos(), start + QPoint(5 + 2, 3 - 6));
}

TEST_F(UsercenterLayout, LeavingTheControlEndsTheDrag)
{
    Frame->show();
    const QPoint start = Frame->schoolggLayout->pos();
    Frame->BoxMouseDown(Frame->Panel2, 5, 5);
    // Sent as a real Qt event, so the path from the control to the frame is tested too. Without
    // this end of the drag the next move would shift the box by 45.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(Frame->Panel2, &leave);
    EXPECT_FALSE(Frame->IsMouseDown);
    Frame->BoxMouseMove(Frame->Panel2, 50, 50);
    EXPECT_EQ(Frame->schoolggLayout->pos(), start);
}

TEST_F(UsercenterLayout, ADialogBoxIsRaisedAndNotMoved)
{
    Frame->show();
    Frame->ShowMessages();
    Frame->ShowDiary();
    const QPoint start = Frame->MessageLayout->pos();
    Frame->BoxMouseDown(Frame->MessagePanel, 5, 5);
    EXPECT_FALSE(Frame->IsMouseDown);
    Frame->BoxMouseMove(Frame->MessagePanel, 50, 50);
    EXPECT_EQ(Frame->MessageLayout->pos(), start);
    // Raised above the diary box shown after it.
    const QObjectList& order = Frame->children();
    EXPECT_GT(order.indexOf(Frame->MessageLayout), order.indexOf(Frame->rijiLayout));
}

TEST_F(UsercenterLayout, TheHomeButtonPulses)
{
    QList<int> widths;
    // 24 ticks cover a full pulse and a new start: 15 steps down from 58 to 30, 6 up from 35 to
    // 60, and 3 down again.
    for (int i = 0; i < 24; ++i) {
        Frame->Timer4Timer();
        widths << Frame->Image16->width();
        const QRect g = Frame->Image16->geometry();
        EXPECT_EQ(g.width(), g.height());
        // The button stays centred in a 60 by 60 place at (248, 432). At width 35, x is 12.5 + 248
        // = 260.5, which goes to the even 260.
        EXPECT_EQ(g.x(), int(RoundHalfEven((60 - g.width()) / 2.0 + 248)));
        EXPECT_EQ(g.y(), int(RoundHalfEven((60 - g.height()) / 2.0 + 432)));
    }
    QList<int> expected;
    for (int w = 58; w >= 30; w -= 2)
        expected << w;
    for (int w = 35; w <= 60; w += 5)
        expected << w;
    expected << 58 << 56 << 54;
    EXPECT_EQ(widths, expected);
}

TEST_F(UsercenterLayout, HoverPicturesComeFromTheirFilesAndAMissingOneKeepsThePicture)
{
    // The program folder holds no picture yet: nothing changes.
    Frame->PictureEnter(Frame->Image1);
    EXPECT_TRUE(Frame->Image1->PictureFile().isEmpty());
    // ImgName holds the file last looked for, even when it was missing; PictureFile tells what is
    // really shown.
    EXPECT_TRUE(Frame->ImgName.endsWith(QStringLiteral("tb/a1-1.png")));
    Picture(QStringLiteral("a1-1"), 0xFFFF0000);
    Picture(QStringLiteral("a1"), 0xFF00FF00);
    Picture(QStringLiteral("3-1"), 0xFF0000FF);
    Frame->PictureEnter(Frame->Image1);
    EXPECT_TRUE(Frame->Image1->PictureFile().endsWith(QStringLiteral("tb/a1-1.png")));
    EXPECT_EQ(Frame->Image1->pixmap().toImage().pixel(1, 1), 0xFFFF0000);
    Frame->PictureLeave(Frame->Image1);
    EXPECT_TRUE(Frame->Image1->PictureFile().endsWith(QStringLiteral("tb/a1.png")));
    Frame->PictureEnter(Frame->Image107);
    EXPECT_TRUE(Frame->Image107->PictureFile().endsWith(QStringLiteral("tb/3-1.png")));
    // The close picture's normal form is missing: the hover form stays.
    Frame->PictureLeave(Frame->Image107);
    EXPECT_TRUE(Frame->Image107->PictureFile().endsWith(QStringLiteral("tb/3-1.png")));
    EXPECT_TRUE(Frame->ImgName.endsWith(QStringLiteral("tb/3.png")));
}

TEST_F(UsercenterLayout, APictureIsDrawnWholeAtItsOwnProportions)
{
    // The exchange button's place is 120 by 32; a square-ish picture in it stays square-ish.
    Picture(QStringLiteral("a15"), 0xFF00AA00);
    ASSERT_TRUE(Frame->Image15->LoadPicture(Folder.path() + QStringLiteral("/tb/a15.png")));
    ASSERT_EQ(Frame->Image15->size(), QSize(120, 32));
    const QSize picture = Frame->Image15->pixmap().size();
    const QRect painted = windowfit::PaintedRect(*Frame->Image15);
    EXPECT_EQ(painted.height(), 32);
    // At 32 high, one pixel of width changes the ratio by 1 / 32 = 0.031, so the tolerance of 0.05
    // covers one pixel of rounding.
    EXPECT_NEAR(double(painted.width()) / painted.height(),
                double(picture.width()) / picture.height(), 0.05);
    EXPECT_NEAR(painted.center().x(), 60, 1);
}

TEST_F(UsercenterLayout, TheFriendsPictureLoopsWhileHovered)
{
    Picture(QStringLiteral("a11"), 0xFF00FF00);
    Picture(QStringLiteral("a11-1"), 0xFFFF0000);
    Frame->PictureEnter(Frame->Image43);
    Frame->Image43Animation.Advance(250);
    EXPECT_TRUE(Frame->Image43->PictureFile().endsWith(QStringLiteral("tb/a11-1.png")));
    Frame->Image43Animation.Advance(250);
    EXPECT_TRUE(Frame->Image43->PictureFile().endsWith(QStringLiteral("tb/a11.png")));
    // This step takes the loop back to the hover picture, so the a11 found afterwards comes from
    // leaving and not from where the loop stood.
    Frame->Image43Animation.Advance(250);
    Frame->PictureLeave(Frame->Image43);
    EXPECT_FALSE(Frame->Image43Animation.Enabled());
    EXPECT_TRUE(Frame->Image43->PictureFile().endsWith(QStringLiteral("tb/a11.png")));
}

TEST_F(UsercenterLayout, TheSchoolNameScrollsToAnEndSetFromItsWidth)
{
    Frame->schoolName->setText(QStringLiteral("第一实验小学"));
    Frame->init();
    // Measured after init, which sets the font the width depends on. A width of 96 would give an
    // end of -(96 + 289) / 2 = -192.5, rounded to the even -192.
    const double width =
        QFontMetricsF(Frame->schoolName->font()).horizontalAdvance(QStringLiteral("第一实验小学"));
    EXPECT_EQ(Frame->FloatAnimation1->startValue().toPoint(), QPoint(289, 0));
    EXPECT_EQ(Frame->FloatAnimation1->endValue().toPoint().x(),
              int(RoundHalfEven(-(width + 289) / 2)));
    EXPECT_EQ(Frame->FloatAnimation1->duration(), 10000);
    EXPECT_EQ(Frame->FloatAnimation1->loopCount(), -1);
    EXPECT_EQ(Frame->schoolName->font().family(), QStringLiteral("微软雅黑"));
}

TEST_F(UsercenterLayout, TheMainPageFitsAWideFrame)
{
    Frame->show();
    // The sizes cover both arrangements: 1600 - 388 = 1212 gives two columns, 1200 - 388 = 812
    // gives one.
    for (const QSize size : {QSize(1600, 1000), QSize(1200, 760)}) {
        windowfit::Resize(*Frame, size);
        Frame->resizeAll();
        EXPECT_TRUE(windowfit::Fits(*Frame));
    }
}

TEST_F(UsercenterLayout, AFrameShownBeforeInitShowsItsLists)
{
    // As the shell does it: the frame is placed and shown, then init makes the lists.
    QWidget place;
    place.resize(1200, 800);
    place.show();
    // Declared after place, so it is destroyed first and leaves its parent; in the other order
    // place would delete a child that lives on the stack.
    TusercenterFrame frame(&place, TPlatformSettings(), Folder.path(),
                           [](const QString&, int32_t, int32_t) { return THttpReply(); });
    EXPECT_EQ(frame.size(), QSize(1200, 800));
    frame.show();
    // In Qt a child made under a parent already shown stays hidden until it is shown itself, so
    // init has to show the lists it makes.
    frame.init();
    EXPECT_TRUE(frame.gameListView->isVisible());
    EXPECT_TRUE(frame.ptGGListView->isVisible());
    // Arranged for the place's size: one column, (800 - 173 + 33 - 20) / 3 = 213.33 high.
    EXPECT_EQ(frame.gamecenterLayout->geometry(), QRect(569, 5, 450, 213));
}
