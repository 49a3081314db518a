// The clocks: the tick table, the texts, the time checks, the countdown sounds, and the wait
// for a disconnected opponent.
#include "fakeOwner.h"

#include <QLabel>

#include "client/play/roomClock.h"

namespace room_test {
namespace {

using play::ClockText;
using play::CountdownSound;
using play::NextClockValue;

// Checks the clock from its pure functions up to whole rooms. A clock is one integer: from zero up
// it is main time in seconds, below zero it packs the periods left and the seconds left in the
// current one, as -(periods * 1000 + seconds). The first tests feed such values straight to the
// tick, text and sound functions. The rest set a clock in a room, advance its timers and compare
// the CHECK words and sounds that result, emptying both stores beforehand because setting up a
// game can fill them.
TEST(RoomClock, TickTable)
{
    struct Case {
        int32_t Value, Next;
        bool Check;
    };
    // Main time enters the first period at 3 periods of 30 s, from 1 as well as from 0. A period
    // shows its zero for one tick before the next begins: -3001, -3000, -2030. The last one has no
    // successor, so -1000 stays put and asks for a check on each tick.
    const Case cases[] = {
        {600, 599, false},     {2, 1, false},         {1, -3030, true},     {0, -3030, true},
        {-3030, -3029, false}, {-3001, -3000, false}, {-3000, -2030, true}, {-2000, -1030, true},
        {-1001, -1000, false}, {-1000, -1000, true},
    };
    for (const Case& c : cases) {
        const play::TClockTick t = NextClockValue(c.Value);
        EXPECT_EQ(t.Value, c.Next) << c.Value;
        EXPECT_EQ(t.Check, c.Check) << c.Value;
    }
}

TEST(RoomClock, Texts)
{
    // 545 is 9 * 60 + 5. In byoyomi -3025 splits into 3 periods and 25 seconds, and -1000 still
    // counts as one period left. A wait below zero is shown as zero.
    EXPECT_EQ(ClockText(545), "0:09:05");
    EXPECT_EQ(ClockText(0), "0:00:00");
    EXPECT_EQ(ClockText(36000), "10:00:00");
    EXPECT_EQ(ClockText(-3025), "25/剩余3次读秒");
    EXPECT_EQ(ClockText(-1000), "0/剩余1次读秒");
    EXPECT_EQ(play::WaitText(300), "05:00");
    EXPECT_EQ(play::WaitText(-1), "00:00");
}

TEST(RoomClock, CountdownSoundsBySecondsLeft)
{
    struct Case {
        int32_t Value;
        const char* White;
        const char* Black;
    };
    // The second argument picks the column. The spoken countdown belongs to the last period, and
    // the two columns are one second apart: with 6 s left White hears 5.wav while Black still
    // hears the dang sound, and with 5 s left White hears 4.wav and Black 5.wav. Plain main time
    // such as 20 or 6 is silent even though the digits look like a countdown.
    const Case cases[] = {
        {-3030, "wav/tarno_3.wav", "wav/tarno_3.wav"},
        {-2030, "wav/tarno_4.wav", "wav/tarno_4.wav"},
        {-1030, "wav/tarno_5.wav", "wav/tarno_5.wav"},
        {-3020, "wav/tarno_6.wav", "wav/tarno_6.wav"},
        {-2010, "wav/tarno_7.wav", "wav/tarno_7.wav"},
        {-1008, "wav/dang1.wav", "wav/dang1.wav"},
        {-1007, "wav/dang1.wav", "wav/dang1.wav"},
        {-1006, "dumiao/5.wav", "wav/dang1.wav"},
        {-1005, "dumiao/4.wav", "dumiao/5.wav"},
        {-1001, "dumiao/0.wav", "dumiao/1.wav"},
        {-1000, "", ""},
        {-1009, "", ""},
        {-1011, "", ""},
        {-1019, "", ""},
        {-1021, "", ""},
        {20, "", ""},
        {6, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountdownSound(c.Value, true), QString(c.White)) << c.Value;
        EXPECT_EQ(CountdownSound(c.Value, false), QString(c.Black)) << c.Value;
    }
}

using ClockTest = RoomTest;

TEST_F(ClockTest, MainTimeRunsIntoByoyomiWithATimeCheck)
{
    for (int start : {1, 0}) {
        TFakeOwner owner;
        owner.NewGame(taBTSelfwhite);
        // Black moves first in a new game, so black's clock is the one running, and the check goes
        // out although this seat is White.
        owner.Room->SetblackTime(start);
        owner.TakeWords();
        owner.Room->AdvanceTimers(1000);
        EXPECT_EQ(owner.Room->bpTimeText->text(), "30/剩余3次读秒") << start;
        EXPECT_EQ(owner.TakeWords(), QStringList{"CHECK"}) << start;
        // The bar shows time used, not time left, so a fresh period of 30 s stands at 0.
        EXPECT_EQ(owner.Room->bptime->maximum(), 30);
        EXPECT_EQ(owner.Room->bptime->value(), 0);
    }
}

TEST_F(ClockTest, PeriodChangeChecksOnceAndTheOwnSeatHearsIt)
{
    Owner->NewGame(taBTSelfblack);
    R().SetblackTime(-3001);
    Owner->TakeWords();
    TakeSounds();
    // The two ticks go from -3001 to -3000 and then to -2030; just the second crosses into a new
    // period, hence one check and the sound for -2030.
    R().AdvanceTimers(2000);
    EXPECT_EQ(R().blackTime(), -2030);
    EXPECT_EQ(Owner->TakeWords(), QStringList{"CHECK"});
    EXPECT_EQ(TakeSounds(), QStringList{"wav/tarno_4.wav"});
}

TEST_F(ClockTest, TheLastPeriodRunOutChecksOnEntryAndEverySecond)
{
    Owner->NewGame(taBTSelfblack);
    R().SetblackTime(-1001);
    Owner->TakeWords();
    // The tick function asks for no check when -1001 becomes -1000, yet the room must send one on
    // arrival. The three ticks after it stay at -1000 and send one each.
    R().AdvanceTimers(1000);
    EXPECT_EQ(Owner->TakeWords(), QStringList{"CHECK"});
    R().AdvanceTimers(3000);
    EXPECT_EQ(Owner->TakeWords(), (QStringList{"CHECK", "CHECK", "CHECK"}));
    EXPECT_EQ(R().blackTime(), -1000);
}

TEST_F(ClockTest, OnlyTheClockToMoveRunsAndATickRepaintsNoBoard)
{
    Owner->NewGame(taBTSelfblack);
    // White's time comes first, then black's, then the move. Black has just played, so white's
    // clock runs from 600 to 597 and black's stays at 590.
    Owner->Line("250001 12 600 590 B[QD]");
    const QImage before = Owner->Board().BoardBackGround().copy();
    // The cache key changes when the image is altered, even if the same pixels are drawn again, so
    // it catches a needless repaint that comparing with the copy would miss.
    const qint64 key = Owner->Board().BoardBackGround().cacheKey();
    R().AdvanceTimers(3000);
    EXPECT_EQ(Owner->Board().BoardBackGround().cacheKey(), key);
    EXPECT_EQ(R().whiteTime(), 597);
    EXPECT_EQ(R().blackTime(), 590);
    EXPECT_EQ(R().wpTimeText->text(), "0:09:57");
    EXPECT_EQ(R().wptime->value(), 3);
    EXPECT_EQ(Owner->Board().BoardBackGround(), before);
}

TEST_F(ClockTest, AWatchingRoomNeverChecksNorSpeaks)
{
    Owner->Join(taBTObserve, "B[QD];");
    // White is to move after B[QD], so this clock really runs. The values 1 and -1001 are ones at
    // which a playing seat would send a check.
    R().SetwhiteTime(1);
    TakeSounds();
    R().AdvanceTimers(1000);
    R().SetwhiteTime(-1001);
    R().AdvanceTimers(3000);
    EXPECT_TRUE(Owner->TakeWords().isEmpty());
    EXPECT_TRUE(TakeSounds().isEmpty());
}

TEST_F(ClockTest, WritingTheSameValueTwicePlaysOnce)
{
    Owner->NewGame(taBTSelfwhite);
    TakeSounds();
    R().SetwhiteTime(-1006);
    R().SetwhiteTime(-1006);
    EXPECT_EQ(TakeSounds(), QStringList{"dumiao/5.wav"});
    // The other side's clock is silent for this seat.
    R().SetblackTime(-1006);
    EXPECT_TRUE(TakeSounds().isEmpty());
}

TEST_F(ClockTest, TheWaitForADisconnectedOpponent)
{
    Owner->NewGame(taBTSelfblack);
    Owner->TakeWords();
    TakeSounds();
    // The word names the side that dropped. The panel is placed by it: x is 170 for white here and
    // 18 for black in the next test.
    Owner->Line("250021 12 white");
    EXPECT_EQ(R().brokentimeText->text(), "05:00");
    EXPECT_FALSE(R().brokenLayout->isHidden());
    EXPECT_EQ(R().brokenLayout->x(), 170);
    EXPECT_EQ(Owner->Log().last(), "对手断线，请等待5分钟！");
    EXPECT_EQ(TakeSounds(), QStringList{"wav/tarno_27.wav"});
    EXPECT_FALSE(R().Timer1->Enabled());
    EXPECT_EQ(R().brokenType, 1);

    // No move goes out while waiting.
    QString step = "STEP QD";
    R().BoardMessageHandler(step);
    // 300 - 294 leaves 6 s, still without a check, and the attempted move has left no word either.
    // From 5 s left a check goes out each second, and it goes on at zero: the 6 s after the first
    // check cover 4, 3, 2, 1, 0 and one tick more, while the text stays at 00:00.
    R().AdvanceTimers(294000);
    EXPECT_TRUE(Owner->TakeWords().isEmpty());
    EXPECT_EQ(R().brokentimeText->text(), "00:06");
    R().AdvanceTimers(1000);
    EXPECT_EQ(Owner->TakeWords(), QStringList{"CHECK"});
    R().AdvanceTimers(6000);
    EXPECT_EQ(Owner->TakeWords().size(), 6);
    EXPECT_EQ(R().brokentimeText->text(), "00:00");
    EXPECT_EQ(R().brokenType, 3);

    Owner->Line("240005 12 1");
    EXPECT_EQ(Owner->Log().last(), "对手断线回来了，对局继续！");
    EXPECT_TRUE(TakeSounds().contains("wav/tarno_28.wav"));
    EXPECT_TRUE(R().Timer1->Enabled());
    EXPECT_TRUE(R().brokenLayout->isHidden());
    R().BoardMessageHandler(step);
    EXPECT_EQ(Owner->TakeWords(), QStringList{"STEP QD"});

    // A second break starts from the full wait again.
    Owner->Line("250021 12 white");
    EXPECT_EQ(R().brokentimeText->text(), "05:00");
}

TEST_F(ClockTest, TheWaitFollowsTheOwnersSettingAndTheSeat)
{
    // 90 s is not a whole number of minutes: the log line rounds down to 1 while the panel shows
    // 01:30.
    R().SetMaxBrokenTime(90);
    Owner->NewGame(taBTSelfwhite);
    Owner->Line("250021 12 black");
    EXPECT_EQ(Owner->Log().last(), "对手断线，请等待1分钟！");
    EXPECT_EQ(R().brokentimeText->text(), "01:30");
    EXPECT_EQ(R().brokenLayout->x(), 18);
}

TEST_F(ClockTest, AWatchingRoomOnlyStopsItsClockOnABreak)
{
    Owner->Join(taBTObserve, "B[QD];");
    // Without a running clock at this point, finding it stopped after the break would prove
    // nothing.
    ASSERT_TRUE(R().Timer1->Enabled());
    const QStringList log = Owner->Log();
    Owner->Line("250021 12 white");
    EXPECT_FALSE(R().Timer1->Enabled());
    EXPECT_TRUE(R().brokenLayout->isHidden());
    EXPECT_FALSE(R().selfBroken);
    EXPECT_EQ(Owner->Log(), log);
}

} // namespace
} // namespace room_test
