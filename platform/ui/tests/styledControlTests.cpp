/*
 * Checks how a control builds its parts from a named style and finds them again. A style is a
 * function registered under a name that creates style objects in a host widget; the control looks
 * the name up, runs the function and then raises its event. Parts carry fractional bounds and
 * their own mouse handlers.
 */
#include <gtest/gtest.h>

#include "platform/ui/styledControl.h"
#include "platform/ui/testmain/syntheticInput.h"

namespace {
// A style of two parts, "Track" and "Label".
void buildTwoParts(QWidget* Host)
{
    auto* track = new TStyleObject(QStringLiteral("Track"), Host);
    track->Fill = Qt::blue;
    new TStyleObject(QStringLiteral("Label"), Host);
}

// Registered styles are shared between tests, so each test adds its style and removes it again.
class StyledControl : public ::testing::Test {
protected:
    void SetUp() override { RegisterStyle(QStringLiteral("twoParts"), buildTwoParts); }
    void TearDown() override { UnregisterStyle(QStringLiteral("twoParts")); }
};

TEST_F(StyledControl, PartsAreFoundByNameAndAMissingPartIsNull)
{
    TStyledControl control;
    int applied = 0;
    control.OnApplyStyleLookup = [&] { ++applied; };
    // Style and part names ignore case, while StyleName() keeps the spelling it was made with.
    control.SetStyleLookup(QStringLiteral("TWOPARTS"));
    EXPECT_TRUE(control.StyleApplied());
    EXPECT_EQ(applied, 1);
    ASSERT_NE(control.FindStyleResource(QStringLiteral("track")), nullptr);
    EXPECT_EQ(control.FindStyleResource(QStringLiteral("track"))->StyleName(), "Track");
    EXPECT_NE(control.FindStyleResource(QStringLiteral("Label")), nullptr);
    EXPECT_EQ(control.FindStyleResource(QStringLiteral("Knob")), nullptr);

    control.ApplyStyleLookup();
    EXPECT_EQ(applied, 2);
    EXPECT_EQ(control.findChildren<TStyleObject*>().size(), 2) << "old parts replaced";
}

TEST_F(StyledControl, AStyleTheBookLacksGivesNoPartsAndNoEvent)
{
    TStyledControl control;
    int applied = 0;
    control.OnApplyStyleLookup = [&] { ++applied; };
    control.SetStyleLookup(QStringLiteral("later"));
    EXPECT_FALSE(control.StyleApplied());
    EXPECT_EQ(control.FindStyleResource(QStringLiteral("Track")), nullptr);
    EXPECT_EQ(applied, 0);

    // Registering alone does not touch the control; it keeps the name and finds the style at the
    // next ApplyStyleLookup().
    RegisterStyle(QStringLiteral("later"), buildTwoParts);
    control.ApplyStyleLookup();
    EXPECT_EQ(applied, 1);
    EXPECT_NE(control.FindStyleResource(QStringLiteral("Track")), nullptr);
    UnregisterStyle(QStringLiteral("later"));
}

TEST_F(StyledControl, APartTakesFractionalBoundsAndReportsMouseInItsOwnCoordinates)
{
    TStyledControl control;
    control.resize(300, 60);
    control.SetStyleLookup(QStringLiteral("twoParts"));
    TStyleObject* track = control.FindStyleResource(QStringLiteral("Track"));
    track->SetBounds(QRectF(10.4, 2.5, 200.6, 23.5));
    EXPECT_EQ(track->Bounds(), QRectF(10.4, 2.5, 200.6, 23.5));
    // 10.4 gives 10, 2.5 gives 2, 200.6 gives 201 and 23.5 gives 24, while Bounds() keeps the
    // fractions.
    EXPECT_EQ(track->geometry(), QRect(10, 2, 201, 24)) << "halves to the even neighbour";
    track->SetHeight(30);
    EXPECT_EQ(track->Bounds(), QRectF(10.4, 2.5, 200.6, 30));

    EXPECT_FALSE(track->HitTest()) << "parts take no mouse until asked";
    QStringList seen;
    track->OnMouseDown = [&](TMouseButton, TShiftState, float X, float) {
        seen << QStringLiteral("down %1").arg(X);
    };
    track->OnMouseMove = [&](TShiftState, float X, float) {
        seen << QStringLiteral("move %1").arg(X);
    };
    track->OnMouseUp = [&](TMouseButton, TShiftState, float X, float) {
        seen << QStringLiteral("up %1").arg(X);
    };
    track->OnMouseLeave = [&] { seen << QStringLiteral("leave"); };
    // Sent straight to the part, so its switched-off hit test does not matter. The x stays 15,
    // although the part starts at about 10 in the control.
    synthetic::Click(track, {15, 5});
    synthetic::Leave(track);
    EXPECT_EQ(seen, QStringList({"move 15", "down 15", "up 15", "leave"}));
}
} // namespace
