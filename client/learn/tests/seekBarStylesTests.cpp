// The seek bars' looks that the programs register: the track across the bar, the filled part
// up to the value and the track's own colour beyond it.
#include <QApplication>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "client/learn/progressbar_yy.h"
#include "common/newprogressbar.h"
#include "common/seekBarStyles.h"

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

} // namespace seekBarStylesTests
