#pragma once
// The game clock's value and its rules, apart from any control: a value of 0 or more is main
// time in seconds; below 0 it is byo-yomi, the negative of periods x 1000 + seconds, where the
// periods count the one running and those after it. A clock enters byo-yomi at -3030 (three
// periods of 30 seconds); -1000 is the last period run out.

#include <QString>
#include <cstdint>

namespace play {

// The value a clock enters byo-yomi with.
inline constexpr int32_t ByoyomiStart = -3030;
// The value of a clock whose last period has run out.
inline constexpr int32_t ByoyomiOver = -1000;

// What one second does to the running clock.
struct TClockTick {
    int32_t Value = 0;  // the clock's new value
    bool Check = false; // a seat asks the server to check the time ("CHECK")
};

// The tick: main time counts down and runs into byo-yomi at 1 or 0, each period's seconds
// count down and the next period starts at 30, and the last period stays run out (checked on
// every tick).
TClockTick NextClockValue(int32_t Value);

// Periods left of a byo-yomi value (0 for main time).
int32_t ClockPeriods(int32_t Value);
// Seconds left: main time, or of the running period.
int32_t ClockSeconds(int32_t Value);

// The clock's text: "0:09:05" for 545 s of main time (hours as they come, minutes and seconds
// in two digits), "25/剩余3次读秒" for -3025.
QString ClockText(int32_t Value);

// The countdown sound a seat hears when its own clock is written with Value ("wav/tarno_4.wav"
// on entering the second-to-last period, "dumiao/5.wav" …), or the empty text for none. White
// and black clocks speak their last seconds one apart.
QString CountdownSound(int32_t Value, bool WhiteClock);

// The disconnection wait's text: whole minutes and seconds, two digits each ("05:00").
QString WaitText(int32_t Seconds);

} // namespace play
