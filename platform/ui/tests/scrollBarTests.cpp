/*
 * Checks a scroll bar with fractional values that wraps a whole-number Qt bar. Changes made in
 * code and on the Qt bar both reach the value and its OnChange, which the tests use to log what
 * was reported. Values are held between 0 and the maximum less the viewport size.
 */
#include <QHBoxLayout>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <limits>

#include "platform/ui/scrollBar.h"

namespace {
TEST(ScrollBar, ValueStaysInRangeAndEveryChangeIsReportedOnce)
{
    TScrollBar bar;
    QList<double> seen;
    bar.OnChange = [&](TScrollBar* Sender) { seen << Sender->Value(); };
    bar.SetMax(300);
    bar.SetValue(120.5);
    bar.SetValue(120.5);
    bar.SetValue(1000);
    bar.SetValue(-5);
    // The repeated 120.5 is silent, 1000 is cut to 300 and -5 to 0.
    EXPECT_EQ(seen, QList<double>({120.5, 300, 0}));

    seen.clear();
    bar.SetValue(250);
    bar.SetViewportSize(100); // the highest value is now 200
    bar.SetMax(150);          // and now 50
    // Shrinking the range pulls the value along and reports it: 300 - 100 = 200, then 150 - 100 =
    // 50.
    EXPECT_EQ(seen, QList<double>({250, 200, 50}));
    EXPECT_EQ(bar.HighValue(), 50);
}

TEST(ScrollBar, ValuesThatAreNoFiniteNumberAreIgnored)
{
    TScrollBar bar;
    int changes = 0;
    bar.OnChange = [&](TScrollBar*) { ++changes; };
    bar.SetValue(40);
    bar.SetValue(std::numeric_limits<double>::quiet_NaN());
    bar.SetValue(-std::numeric_limits<double>::infinity());
    bar.SetMax(std::numeric_limits<double>::infinity());
    EXPECT_EQ(bar.Value(), 40);
    EXPECT_EQ(bar.Max(), 100);
    // Only the 40 counts; the refused values report nothing.
    EXPECT_EQ(changes, 1);
}

TEST(ScrollBar, DraggingTheBarSetsTheValue)
{
    TScrollBar bar;
    bar.SetMax(500);
    double seen = -1;
    bar.OnChange = [&](TScrollBar* Sender) { seen = Sender->Value(); };
    bar.Bar()->setValue(321); // what a drag of the user does
    EXPECT_EQ(bar.Value(), 321);
    EXPECT_EQ(seen, 321);
    bar.SetValue(10.4);
    EXPECT_EQ(bar.Bar()->value(), 10) << "the Qt bar follows in whole units";
}
TEST(ScrollBar, ALayoutGivesTheBarTheWidthOfTheQtBar)
{
    // Beside a list that takes all the stretch, the bar keeps the room it needs to be seen.
    QWidget box;
    auto* line = new QHBoxLayout(&box);
    line->setContentsMargins(0, 0, 0, 0);
    auto* list = new QWidget(&box);
    auto* bar = new TScrollBar(Qt::Vertical, &box);
    line->addWidget(list, 1);
    line->addWidget(bar);
    box.resize(300, 200);
    box.show();
    // Lays the widgets out now, without waiting for an event.
    line->activate();
    EXPECT_GT(bar->width(), 0);
    EXPECT_EQ(bar->width(), bar->Bar()->sizeHint().width());
    EXPECT_EQ(bar->height(), 200);
    EXPECT_EQ(bar->Bar()->width(), bar->width()) << "the Qt bar fills its holder";
}
} // namespace
