/*
 * Sends mouse, wheel and touch input to a paint box and compares what reaches its handlers. A
 * recording subclass overrides the handlers and turns mouse calls into strings and gestures into
 * list entries, so that order and arguments can be checked together. Synthetic input goes straight
 * to one widget; the touch and hit-test cases need a window that is shown and exposed first. The
 * remaining cases check the back buffer's lifetime across resizes and the cursor mapping.
 */
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

#include "platform/ui/paintBox.h"
#include "platform/ui/testmain/syntheticInput.h"

namespace {
// Writes down every input call the paint box makes.
class TRecordingBox : public TPaintBox {
public:
    using TPaintBox::BackBuffer;
    using TPaintBox::TPaintBox;

    QStringList Calls;
    QList<TGestureEventInfo> Gestures;
    bool RaiseOnMove = false;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) override
    {
        // The order is button, Shift as 0 or 1, x, y: "down 2 1 11 21" is the right button with
        // Shift held at (11, 21).
        Calls << QStringLiteral("down %1 %2 %3 %4")
                     .arg(int(Button))
                     .arg(Shift.testFlag(Qt::ShiftModifier))
                     .arg(X)
                     .arg(Y);
    }
    void MouseMove(TShiftState, float X, float Y) override
    {
        // Written down before the throw, so a move whose handler fails still leaves its entry.
        Calls << QStringLiteral("move %1 %2").arg(X).arg(Y);
        if (RaiseOnMove)
            throw std::runtime_error("handler fails");
    }
    void MouseUp(TMouseButton Button, TShiftState, float X, float Y) override
    {
        Calls << QStringLiteral("up %1 %2 %3").arg(int(Button)).arg(X).arg(Y);
    }
    void MouseWheel(TShiftState, int32_t WheelDelta, bool& Handled) override
    {
        Calls << QStringLiteral("wheel %1").arg(WheelDelta);
        Handled = true;
    }
    void MouseLeave() override { Calls << QStringLiteral("leave"); }
    void CMGesture(const TGestureEventInfo& EventInfo) override { Gestures << EventInfo; }
};

TEST(PaintBox, MouseWheelAndLeaveBecomeItsOwnOperations)
{
    TRecordingBox box;
    box.resize(100, 100);
    // The half pixel must survive, since the handlers take float coordinates.
    synthetic::MouseMove(&box, {10.5, 20});
    synthetic::Mouse(&box, QEvent::MouseButtonPress, {11, 21}, Qt::RightButton, Qt::RightButton,
                     Qt::ShiftModifier);
    synthetic::MouseUp(&box, {12, 22}, Qt::RightButton);
    synthetic::Wheel(&box, {5, 5}, -240);
    synthetic::Leave(&box);
    EXPECT_EQ(box.Calls,
              QStringList({"move 10.5 20", "down 2 1 11 21", "up 2 12 22", "wheel -240", "leave"}));
}

TEST(PaintBox, AHandlerThatRaisesDoesNotStopLaterInput)
{
    TRecordingBox box;
    box.resize(50, 50);
    // The exception has to be caught inside the box: if it left the event handling, the release
    // below would not be recorded.
    box.RaiseOnMove = true;
    synthetic::MouseMove(&box, {1, 1});
    synthetic::MouseUp(&box, {2, 2});
    EXPECT_EQ(box.Calls, QStringList({"move 1 1", "up 1 2 2"}));
}

TEST(PaintBox, BackBufferFollowsTheControlsSize)
{
    TRecordingBox box;
    // One side of zero is enough to make the buffer a null image.
    box.resize(0, 40);
    EXPECT_TRUE(box.BackBuffer().isNull());
    box.resize(120, 40);
    QImage& first = box.BackBuffer();
    EXPECT_EQ(first.size(), QSize(120, 40));
    // Painting through the reference changes the box's own image; a buffer made anew on each call
    // would lose the red.
    first.fill(Qt::red);
    EXPECT_EQ(box.BackBuffer().pixelColor(3, 3), QColor(Qt::red)) << "kept while the size stays";
    box.resize(80, 30);
    EXPECT_EQ(box.BackBuffer().size(), QSize(80, 30));
}

TEST(PaintBox, ATouchPansAndATapAlsoClicks)
{
    TRecordingBox box;
    box.resize(200, 200);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    QPointingDevice* touch = device.get();

    // Each QTest::touchEvent temporary sends its event when the statement ends, so these four
    // statements are four separate events.
    QTest::touchEvent(&box, touch).press(0, {50, 100});
    QTest::touchEvent(&box, touch).move(0, {50, 80});
    QTest::touchEvent(&box, touch).move(0, {50, 40});
    QTest::touchEvent(&box, touch).release(0, {50, 40});
    // One gesture for the press, one for each of the two moves and one for the release; the
    // indexes below rely on it.
    ASSERT_EQ(box.Gestures.size(), 4);
    EXPECT_EQ(box.Gestures[0].Flags, gfBegin);
    EXPECT_EQ(box.Gestures[0].Location, QPointF(50, 100));
    EXPECT_EQ(box.Gestures[1].Flags, 0);
    EXPECT_EQ(box.Gestures[2].Location, QPointF(50, 40));
    EXPECT_EQ(box.Gestures[3].Flags, gfEnd);
    for (const TGestureEventInfo& g : box.Gestures)
        EXPECT_EQ(g.GestureID, igiPan);
    EXPECT_GE(box.Gestures[3].Time, box.Gestures[0].Time);
    EXPECT_TRUE(box.Calls.isEmpty()) << "a pan is no click";

    box.Gestures.clear();
    QTest::touchEvent(&box, touch).press(0, {30, 30});
    QTest::touchEvent(&box, touch).release(0, {31, 30});
    EXPECT_EQ(box.Gestures.size(), 2);
    // One pixel of travel still counts as a tap. The click is reported at the release point (31,
    // 30), not at the press, with a move ahead of it.
    EXPECT_EQ(box.Calls, QStringList({"move 31 30", "down 1 0 31 30", "up 1 31 30"}));

    box.Gestures.clear();
    box.SetPanGesture(false);
    QTest::touchEvent(&box, touch).press(0, {30, 30});
    QTest::touchEvent(&box, touch).release(0, {30, 60});
    EXPECT_TRUE(box.Gestures.isEmpty());
}

TEST(PaintBox, WithoutHitTestTheClickGoesToWhatLiesBelow)
{
    TRecordingBox below;
    below.resize(200, 200);
    // The child covers the top left quarter and is deleted by its parent.
    auto* above = new TRecordingBox(&below);
    above->setGeometry(0, 0, 100, 100);
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));

    // Sent to the window, not to a widget, so that Qt itself picks the widget under (50, 50).
    QTest::mouseClick(below.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(below.Calls.filter("down").isEmpty());
    EXPECT_EQ(above->Calls.filter("down").size(), 1);

    above->SetHitTest(false);
    EXPECT_FALSE(above->HitTest());
    QTest::mouseClick(below.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(below.Calls.filter("down").size(), 1);
    // Still the one press from the first click.
    EXPECT_EQ(above->Calls.filter("down").size(), 1);
}

TEST(PaintBox, TheHandCursorIsShownAndTakenBack)
{
    TRecordingBox box;
    box.SetCursor(TCursor::crHandPoint);
    EXPECT_EQ(box.Cursor(), TCursor::crHandPoint);
    EXPECT_EQ(box.cursor().shape(), Qt::PointingHandCursor);
    box.SetCursor(TCursor::crDefault);
    EXPECT_EQ(box.Cursor(), TCursor::crDefault);
    EXPECT_EQ(box.cursor().shape(), Qt::ArrowCursor);
}
} // namespace
