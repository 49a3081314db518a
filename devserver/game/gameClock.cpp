/*
 * Spends thinking time from the main time first, then from one byo-yomi period after another,
 * until the last stands at zero and the clock has run out.
 */
#include "devserver/game/gameClock.h"

#include <algorithm>

namespace devserver::game {

TGameClock::TGameClock(int32_t FreeTimeSeconds)
    : FMainMs(int64_t(std::max<int32_t>(0, FreeTimeSeconds)) * 1000)
{
}

void TGameClock::Charge(int64_t Ms)
{
    if (Ms <= 0)
        return;
    const int64_t fromMain = std::min(Ms, FMainMs);
    FMainMs -= fromMain;
    Ms -= fromMain;
    // From three full periods, 70000 ms use up two and leave 20000 ms of the last, so Value gives
    // -1020.
    while (Ms > 0 && !RunOut()) {
        const int64_t fromPeriod = std::min(Ms, FPeriodMs);
        FPeriodMs -= fromPeriod;
        Ms -= fromPeriod;
        if (FPeriodMs == 0 && FPeriods > 1) {
            --FPeriods;
            FPeriodMs = PeriodMs;
        }
    }
}

void TGameClock::MoveMade()
{
    if (FMainMs == 0 && !RunOut())
        FPeriodMs = PeriodMs;
}

bool TGameClock::RunOut() const
{
    return FMainMs == 0 && FPeriods == 1 && FPeriodMs == 0;
}

int32_t TGameClock::Value() const
{
    if (FMainMs > 0)
        return int32_t(FMainMs / 1000);
    return -(FPeriods * 1000 + int32_t(FPeriodMs / 1000));
}

} // namespace devserver::game
