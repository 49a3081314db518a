#pragma once

#include <cstdint>

namespace devserver::game {

// One player's clock, kept in milliseconds and told in the room's form: 0 or more is main
// time in whole seconds; below 0 is byo-yomi, -(periods * 1000 + seconds), where periods
// counts the period under way and those after it. Main time runs out into -3030 (three
// periods of 30 seconds); a period that runs out takes the next; -1000 is the last one run
// out.
class TGameClock {
public:
    static constexpr int Periods = 3;
    static constexpr int64_t PeriodMs = 30000;

    explicit TGameClock(int32_t FreeTimeSeconds = 0);

    // Takes Ms of thinking off the clock.
    void Charge(int64_t Ms);
    // A move was made: a period under way starts again at its full length.
    void MoveMade();
    // The last period has run out.
    bool RunOut() const;
    // The value in the room's form.
    int32_t Value() const;

private:
    // Main time left.
    int64_t FMainMs;
    // Periods left, the one under way included (1 to Periods).
    int FPeriods = Periods;
    // What is left of the period under way.
    int64_t FPeriodMs = PeriodMs;
};

} // namespace devserver::game
