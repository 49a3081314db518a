// The window-fit check of the tests and the normal size every program gives its windows.
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/ui/testmain/windowFit.h"
#include "platform/ui/windowPlacement.h"

namespace {

// Geometry is in Parent's coordinates. Parent owns and deletes the result, so callers never free
// it. A child made before its window is shown appears with it; one added later needs its own
// show().
QWidget* Child(QWidget* Parent, const QRect& Geometry, const char* Name)
{
    auto* w = new QWidget(Parent);
    w->setObjectName(QLatin1String(Name));
    w->setGeometry(Geometry);
    return w;
}

TEST(WindowFit, FlagsControlsOutsideTheirParentAndPartlyOverlappingSiblings)
{
    // Each case puts A and B in a fresh 200 x 100 window. Partly overlapping: A ends at x = 60 and
    // B starts at 50, so 10 columns are shared. Past the right edge: 180 + 30 = 210, over 200. The
    // backdrop case counts one fault, for B reaching 230; that B also sticks out of A adds no
    // second one.
    const struct {
        const char* Why;
        QRect A, B;
        bool LayerA;
        int Problems;
    } cases[] = {
        {"side by side, touching", {0, 0, 50, 20}, {50, 0, 50, 20}, false, 0},
        {"partly overlapping", {0, 0, 60, 20}, {50, 0, 50, 20}, false, 1},
        {"one marked as a layer", {0, 0, 60, 20}, {50, 0, 50, 20}, true, 0},
        {"one drawn on the other", {0, 0, 100, 40}, {10, 10, 20, 10}, false, 0},
        {"a backdrop filling the parent", {0, 0, 200, 100}, {150, 50, 80, 20}, false, 1},
        {"past the right edge", {0, 0, 50, 20}, {180, 0, 30, 20}, false, 1},
        {"past the top", {0, -1, 50, 20}, {60, 0, 30, 20}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        QWidget window;
        window.resize(200, 100);
        QWidget* a = Child(&window, c.A, "a");
        Child(&window, c.B, "b");
        // Marking one of the two is enough to excuse the pair.
        if (c.LayerA)
            MarkLayered(a);
        // The check passes over hidden controls, so the window must be shown before it is asked.
        window.show();
        EXPECT_EQ(windowfit::Problems(window).size(), c.Problems)
            << windowfit::Problems(window).join(u'\n').toStdString();
        EXPECT_EQ(bool(windowfit::Fits(window)), c.Problems == 0);
    }
}

TEST(WindowFit, HiddenEmptyScrolledAndCroppedControlsAreNotFaults)
{
    QWidget window;
    window.resize(200, 100);
    Child(&window, {0, 0, 100, 50}, "shown");
    // Were it visible, this control would overlap "shown" and end at x = 350 in a window 200 wide.
    Child(&window, {50, 20, 300, 50}, "hidden")->hide();
    Child(&window, {50, 20, 0, 0}, "empty");
    auto* area = new QScrollArea(&window);
    area->setGeometry(100, 0, 100, 100);
    auto* content = new QWidget;
    content->resize(90, 400);
    // The area takes ownership of the content and leaves it 400 high in a frame of 100, so most of
    // it is scrolled out of sight.
    area->setWidget(content);
    // Inside the hidden control, nothing is looked at.
    Child(window.findChild<QWidget*>(QStringLiteral("hidden")), {0, 0, 900, 900}, "inner");
    // A view showing a corner of its content on purpose, as a scroll area's viewport does.
    QWidget* view = Child(&window, {0, 50, 100, 50}, "view");
    // The board below starts at -300 and is cut by the view on its left and top; this mark is what
    // excuses it.
    MarkCropping(view);
    Child(view, {-300, -300, 400, 400}, "board");
    window.show();
    EXPECT_TRUE(windowfit::Fits(window)) << windowfit::Problems(window).join(u'\n').toStdString();
    // What is inside the content is checked against it.
    Child(content, {80, 0, 20, 20}, "cut")->show();
    // The late child ends at 80 + 20 = 100 in content 90 wide, which is the one fault; all
    // controls before it still add none.
    EXPECT_EQ(windowfit::Problems(window).size(), 1);
    EXPECT_TRUE(windowfit::Problems(window).value(0).contains(QStringLiteral("/cut ")));
    EXPECT_TRUE(windowfit::Tree(window).contains(QStringLiteral("shown (0, 0, 100 x 50)")));
}

TEST(WindowFit, SiblingsOfOneNameAreToldApartByTheirPlace)
{
    QWidget window;
    window.resize(200, 100);
    // Each mark ends at 90 + 20 = 110 in a card 100 wide. The first also reaches over the second
    // card, but they are not siblings, so there is one fault per card.
    for (int i = 0; i < 2; ++i)
        Child(Child(&window, {i * 100, 0, 100, 50}, "card"), {90, 0, 20, 20}, "mark");
    Child(&window, {0, 50, 100, 50}, "footer");
    window.show();
    const QStringList problems = windowfit::Problems(window);
    // An assertion that stops the test here keeps the indexing below within the list.
    ASSERT_EQ(problems.size(), 2) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(problems[0].startsWith(QStringLiteral("QWidget/card[1]/mark ")))
        << problems[0].toStdString();
    EXPECT_TRUE(problems[1].startsWith(QStringLiteral("QWidget/card[2]/mark ")))
        << problems[1].toStdString();
    // A name without a twin gets no number.
    EXPECT_TRUE(windowfit::Tree(window).contains(QStringLiteral("\n  footer (")));
}

TEST(WindowPlacement, NormalSizeIsTheDesignTheMinimumTheHintOrPartOfTheScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    QWidget plain;
    // With no design, minimum or layout, the screen decides: 1920 * 3 / 4 = 1440 and 1080 * 3 / 4
    // = 810.
    EXPECT_EQ(NormalWindowSize(plain, screen), QSize(1440, 810));
    EXPECT_EQ(NormalWindowSize(plain, screen, QSize(1000, 720)), QSize(1000, 720));
    QWidget laidOut;
    auto* layout = new QVBoxLayout(&laidOut);
    layout->addWidget(new QLabel(QStringLiteral("text")));
    EXPECT_EQ(NormalWindowSize(laidOut, screen), laidOut.sizeHint());
    QWidget least;
    least.setMinimumSize(800, 600);
    EXPECT_EQ(NormalWindowSize(least, screen), QSize(800, 600));
    // Never below the minimum, whatever the design says.
    EXPECT_EQ(NormalWindowSize(least, screen, QSize(640, 700)), QSize(800, 700));
    QWidget fixed;
    // A fixed size sets minimum and maximum alike, so the maximum cuts the larger design down.
    fixed.setFixedSize(343, 96);
    EXPECT_EQ(NormalWindowSize(fixed, screen, QSize(1000, 720)), QSize(343, 96));
}

TEST(WindowPlacement, WindowsAreCentredAndAWindowLargerThanTheScreenStartsAtItsCorner)
{
    EXPECT_EQ(CentredWindowGeometry(QSize(1000, 720), QRect(0, 0, 1920, 1080)),
              QRect(460, 180, 1000, 720));
    // Plain centring would give (0, -10), outside an area that starts at (100, 50); both
    // coordinates are pulled back to that corner and the size stays whole.
    EXPECT_EQ(CentredWindowGeometry(QSize(1000, 720), QRect(100, 50, 800, 600)),
              QRect(100, 50, 1000, 720));
    QWidget window;
    window.setMinimumSize(800, 600);
    PlaceNormalWindow(window);
    EXPECT_EQ(window.size(), QSize(800, 600));
    const QRect available = window.screen()->availableGeometry();
    EXPECT_EQ(window.geometry(), CentredWindowGeometry(QSize(800, 600), available));
    ShowMaximisedWindow(window);
    EXPECT_TRUE(window.isMaximized());
    window.showNormal();
    // Only lower bounds are checked after restoring, as the minimum size guarantees no more than
    // that.
    EXPECT_GE(window.width(), 800);
    EXPECT_GE(window.height(), 600);
}

} // namespace
