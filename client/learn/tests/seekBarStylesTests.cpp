// The seek bars' looks that the programs register: the track across the bar, the filled part
// up to the value and the track's own colour beyond it.
#include <QApplication>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "client/learn/progressbar_yy.h"
#include "common/newprogressbar.h"
#include "common/seekBarStyles.h"
#include "platform/ui/styledControl.h"

namespace seekBarStylesTests {

TEST(SeekBarStyles, TheBarsShowTheirFilledPartUpToTheValueAndTheTrackBeyond)
{
    RegisterSeekBarStyles();
    struct Case {
        const char* Name;
        std::function<std::unique_ptr<TSeekBarBase>()> Make;
        QSize Size;
        QPoint Filled, Track; // a point before the value, and one after it
    };
    const Case cases[] = {
        {"lesson",
         [] { return std::make_unique<TcustomProgressBar>(); },
         {704, 48},
         {170, 24},
         {600, 24}},
        {"replay",
         [] { return std::make_unique<yy::TCustomProgressbar>(); },
         {499, 57},
         {100, 28},
         {400, 28}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TSeekBarBase> bar = c.Make();
        bar->resize(c.Size);
        bar->show();
        bar->Setmax(100);
        bar->Setvalue(50);
        const QImage shot = bar->grab().toImage();
        const QColor filled = shot.pixelColor(c.Filled), track = shot.pixelColor(c.Track);
        EXPECT_EQ(filled, QColor(0x2F, 0x7B, 0xD6));
        EXPECT_EQ(track, QColor(0xD6, 0xDE, 0xE8));
    }
    UnregisterStyle(QStringLiteral("newProgressbar"));
    UnregisterStyle(QStringLiteral("customProgressbar_yy"));
}

// The replay's bar is as wide as the board and short: its track is painted at the bar's own
// size and its knob keeps its proportions, inside the bar.
TEST(SeekBarStyles, TheReplayBarsPicturesKeepTheirProportionsAtTheBarsShape)
{
    RegisterSeekBarStyles();
    for (const QSize size : {QSize(962, 34), QSize(300, 57)}) {
        SCOPED_TRACE(size.width());
        yy::TCustomProgressbar bar;
        bar.resize(size);
        bar.show();
        bar.Setmax(100);
        bar.Setvalue(50);
        const TStyleObject* track = bar.Content()->FindStyleResource(QStringLiteral("Image1"));
        TStyleObject* knob = bar.Content()->FindStyleResource(QStringLiteral("image5"));
        ASSERT_TRUE(track && knob);
        EXPECT_EQ(track->Picture.size(), track->size());
        EXPECT_TRUE(QRect(QPoint(0, 0), bar.size()).contains(knob->geometry()));
        // The knob's ink: 24 by 48 in its picture of 30 by 60.
        const QImage shot = knob->grab().toImage();
        QRect ink;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y) == Qt::white)
                    ink |= QRect(x, y, 1, 1);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_NEAR(double(ink.width()) / ink.height(), 0.5, 0.1);
    }
    UnregisterStyle(QStringLiteral("newProgressbar"));
    UnregisterStyle(QStringLiteral("customProgressbar_yy"));
}

} // namespace seekBarStylesTests
