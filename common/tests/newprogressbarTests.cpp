/*
 * Drives the seek bar with synthetic mouse events on its track and checks the layout of its parts
 * and the commands it sends. The fixture registers a style that builds the named parts, MakeBar
 * creates a bar from it and collects its commands in sent, and Press and Release act on the track.
 * A press beside the knob sends a position at once, while a press on the knob starts a drag that
 * sends one when it ends. The style must be registered before a bar is made.
 */
#include <QResizeEvent>
#include <gtest/gtest.h>

#include "common/newprogressbar.h"
#include "platform/ui/testmain/syntheticInput.h"

namespace {
const QString styleName = QStringLiteral("newProgressbar");

// The five parts of the seek bar's style, or all but the knob.
void buildParts(QWidget* Host, bool WithKnob)
{
    // The names matter: Part looks the objects up by them, and Image1 is the track that receives
    // the mouse events.
    new TStyleObject(QStringLiteral("Image1"), Host);
    if (WithKnob)
        new TStyleObject(QStringLiteral("Image2"), Host);
    new TStyleObject(QStringLiteral("rectangle1"), Host);
    new TStyleObject(QStringLiteral("image3"), Host);
    new TStyleObject(QStringLiteral("text1"), Host);
}

class SeekBar : public ::testing::Test {
protected:
    SeekBar()
    {
        RegisterStyle(styleName, [](QWidget* Host) { buildParts(Host, true); });
    }
    // The style is registered by name outside the fixture, so it is taken back before the next
    // test.
    ~SeekBar() override { UnregisterStyle(styleName); }

    // A bar of the given width whose commands are collected.
    std::unique_ptr<TcustomProgressBar> MakeBar(int Width = 352)
    {
        auto bar = std::make_unique<TcustomProgressBar>();
        const QSize old = bar->size();
        bar->resize(Width, 60);
        QResizeEvent resized(bar->size(), old); // a hidden widget gets it only when shown
        QApplication::sendEvent(bar.get(), &resized);
        // The handler writes through this, so a bar must not outlive the fixture. Several bars in
        // one test share the same list.
        bar->OnSendOut = [this](QString& Msg) { sent << Msg; };
        return bar;
    }

    // Gives null when the style has no part of that name.
    static TStyleObject* Part(TcustomProgressBar& Bar, const char* Name)
    {
        return Bar.Content()->FindStyleResource(QString::fromLatin1(Name));
    }

    static void Press(TcustomProgressBar& Bar, float X)
    {
        synthetic::MouseDown(Part(Bar, "Image1"), {X, 10});
    }
    static void Release(TcustomProgressBar& Bar, float X)
    {
        synthetic::MouseUp(Part(Bar, "Image1"), {X, 10});
    }

    QStringList sent;
};

// At width 352 the knob's centre runs from 17 to 335, a span of 318. X 100 gives (100 - 17) / 318
// * 1200 = 313.2, sent as 313. Clicks outside the span, such as 10 and 340, are held to its ends.
// Other widths scale: at 704, X 352 counts as 176, the middle.
TEST_F(SeekBar, AClickOnTheTrackJumpsAndSendsThePosition)
{
    struct Case {
        int Width;
        float X;
        const char* Sent;
    };
    // In order: each click moves the knob the next one must miss.
    const Case cases[] = {
        {352, 176, "pos 600"}, {352, 10, "pos 0"}, {352, 340, "pos 1200"},
        {352, 100, "pos 313"}, {352, 17, "pos 0"}, {352, 335, "pos 1200"},
        {704, 352, "pos 600"}, {704, 20, "pos 0"}, {176, 88, "pos 600"},
    };
    std::unique_ptr<TcustomProgressBar> bar;
    for (const Case& c : cases) {
        // A new width needs a new bar; rows of the same width go on with the knob where the last
        // click left it.
        if (!bar || bar->width() != c.Width) {
            bar = MakeBar(c.Width);
            bar->Setmax(1200);
        }
        sent.clear();
        Press(*bar, c.X);
        Release(*bar, c.X);
        EXPECT_EQ(sent, QStringList({c.Sent})) << "width " << c.Width << ", X " << c.X;
    }
}

// The filled part ends at the knob's centre, 12 to the right of its left edge. For 29 of 100 the
// centre is 17 + 0.29 * 318 = 109.22 and the knob starts at 97.22. At value 0 the filled width is
// 0 instead of 17. The percentage is cut, not rounded: 1 of 60 is 1.67 and shows 1%.
TEST_F(SeekBar, TheLayoutFollowsTheValue)
{
    struct Case {
        int32_t Max;
        int32_t Value;
        double Knob;
        double Filled;
        const char* Text;
    };
    const Case cases[] = {
        {1200, 0, 5, 0, "0%"},           {1200, 600, 164, 176, "50%"},
        {1200, 1200, 323, 335, "100%"}, // the knob stops at Width - 29
        {100, 29, 97.22, 109.22, "29%"}, {60, 1, 10.3, 22.3, "1%"},
    };
    auto bar = MakeBar();
    for (const Case& c : cases) {
        bar->Setmax(c.Max);
        bar->Setvalue(c.Value);
        SCOPED_TRACE(c.Text);
        EXPECT_NEAR(Part(*bar, "Image2")->Bounds().x(), c.Knob, 0.01);
        EXPECT_EQ(Part(*bar, "Image2")->Bounds().size(), QSizeF(24, 24));
        EXPECT_NEAR(Part(*bar, "rectangle1")->Bounds().width(), c.Filled, 0.01);
        EXPECT_EQ(Part(*bar, "text1")->Text(), c.Text);
    }
    EXPECT_EQ(Part(*bar, "rectangle1")->Bounds().topLeft(), QPointF(5, 4));
    EXPECT_EQ(Part(*bar, "Image1")->Bounds().height(), 24);
    EXPECT_EQ(Part(*bar, "text1")->FontSize(), 14);
    EXPECT_FALSE(Part(*bar, "image3")->Visible());

    // Half the width halves the sizes: the track goes from 24 to 12, and the font would be 7 but
    // is held at 8.
    auto small = MakeBar(176);
    EXPECT_EQ(Part(*small, "text1")->FontSize(), 8) << "never below 8";
    EXPECT_EQ(Part(*small, "Image1")->Bounds().height(), 12);
}

TEST_F(SeekBar, AMaximumOfZeroIsTakenAsAHundredAndNothingDividesByIt)
{
    auto bar = MakeBar();
    bar->Setvalue(30);
    bar->Setmax(0);
    EXPECT_EQ(bar->max(), 100);
    EXPECT_EQ(Part(*bar, "text1")->Text(), "30%");
    // The middle of the track gives 50, so the replaced maximum also serves the clicks, not just
    // the text.
    Press(*bar, 176);
    EXPECT_EQ(sent, QStringList({"pos 50"}));

    auto flat = MakeBar(0); // no width: no scale to divide by either
    flat->Setmax(0);
    synthetic::MouseDown(Part(*flat, "Image1"), {0, 0});
    EXPECT_EQ(sent.last(), "pos 0");
}

TEST_F(SeekBar, ADragSendsOnePositionWhenTheKnobIsReleased)
{
    auto bar = MakeBar();
    bar->Setmax(1200);
    bar->Setvalue(600); // knob from 164 to 188
    Press(*bar, 170);
    EXPECT_TRUE(bar->Dragging());
    EXPECT_TRUE(sent.isEmpty());
    // A held knob grows from 24 to 28 and keeps its left edge.
    EXPECT_EQ(Part(*bar, "Image2")->Bounds(), QRectF(164, -2, 28, 28));
    EXPECT_TRUE(Part(*bar, "image3")->Visible());

    // The knob's centre follows the pointer, not the point where it was gripped: (255.5 - 17) /
    // 318 * 1200 is 900.
    synthetic::MouseMove(Part(*bar, "Image1"), {255.5, 10}, Qt::LeftButton);
    EXPECT_EQ(bar->value(), 900);
    bar->Setvalue(100); // playback during the drag is ignored
    EXPECT_EQ(bar->value(), 900);
    EXPECT_TRUE(sent.isEmpty());
    Release(*bar, 255.5);
    EXPECT_EQ(sent, QStringList({"pos 900"}));
    EXPECT_FALSE(bar->Dragging());
    EXPECT_FALSE(Part(*bar, "image3")->Visible());

    // 240 lies left of the knob, so this is a click that jumps. It moves the knob under the
    // pointer, and the same X then starts a drag.
    Press(*bar, 240); // the knob now stands from 243.5
    EXPECT_EQ(sent.last(), "pos 842") << "841.5 rounds to the even neighbour";
    Press(*bar, 240); // the knob now stands from 228.1
    ASSERT_TRUE(bar->Dragging());
    synthetic::Leave(Part(*bar, "Image1"));
    EXPECT_EQ(sent.last(), "pos 842") << "leaving the track ends the drag";
    EXPECT_EQ(sent.size(), 3);
    EXPECT_FALSE(bar->Dragging());
}

// At value 0 the knob covers 5 to 29, so X 15 is over it without any button held. The bubble is 40
// wide and starts at -3, which centres it on the knob at 17.
TEST_F(SeekBar, TheBubbleShowsWhileThePointerIsOverTheKnob)
{
    auto bar = MakeBar();
    synthetic::MouseMove(Part(*bar, "Image1"), {15, 10});
    EXPECT_TRUE(bar->MouseOnKnob());
    EXPECT_TRUE(Part(*bar, "image3")->Visible());
    EXPECT_EQ(Part(*bar, "image3")->Bounds(), QRectF(-3, 6, 40, 30));
    synthetic::Leave(Part(*bar, "Image1"));
    EXPECT_FALSE(Part(*bar, "image3")->Visible());
}

TEST_F(SeekBar, AStyleWithoutTheKnobNeverStartsADrag)
{
    // Replaces the style of the fixture, since the name is the same; the bar made next is built
    // without the knob.
    RegisterStyle(styleName, [](QWidget* Host) { buildParts(Host, false); });
    auto bar = MakeBar();
    bar->Setmax(1200);
    Press(*bar, 10); // where the knob would be
    EXPECT_FALSE(bar->Dragging());
    EXPECT_EQ(sent, QStringList({"pos 0"}));
    Release(*bar, 10);
    synthetic::Leave(Part(*bar, "Image1"));
    // Neither the release nor the leave adds a command, because no drag was started.
    EXPECT_EQ(sent, QStringList({"pos 0"}));
}

TEST_F(SeekBar, WithoutItsStyleTheBarStillKeepsItsValues)
{
    UnregisterStyle(styleName);
    auto bar = MakeBar();
    EXPECT_EQ(bar->max(), 60);
    // A value other than 0 is set first, so that the reset by Clear can be seen.
    bar->Setvalue(20);
    bar->Clear();
    EXPECT_EQ(bar->max(), 1200);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->Content()->FindStyleResource(QStringLiteral("Image1")), nullptr);
}
} // namespace
