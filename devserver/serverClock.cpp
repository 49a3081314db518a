/*
 * Keeps the waiting calls in a map ordered by due time and then id, so the front entry is the next
 * to run, and one single-shot timer wakes the event loop for it. At, Cancel and RunDue end in
 * Rearm, which sets the timer for the new front entry.
 */
#include "devserver/serverClock.h"

#include <algorithm>

namespace devserver {

TServerClock::TServerClock(TMode Mode, QObject* Parent) : QObject(Parent), FMode(Mode)
{
    FReal.start();
    FWake.setSingleShot(true);
    FWake.setTimerType(Qt::PreciseTimer);
    connect(&FWake, &QTimer::timeout, this, [this] { RunDue(); });
}

int64_t TServerClock::Now() const
{
    return FOffset + (FMode == TMode::Real ? FReal.elapsed() : 0);
}

void TServerClock::Advance(int64_t Ms)
{
    if (Ms > 0)
        FOffset += Ms;
    RunDue();
}

TServerClock::TTimerId TServerClock::At(int64_t Due, std::function<void()> Call)
{
    const TTimerId id = FNextId++;
    const TKey key{Due, id};
    FCalls.emplace(key, std::move(Call));
    FKeys.emplace(id, key);
    Rearm();
    return id;
}

void TServerClock::Cancel(TTimerId Id)
{
    const auto it = FKeys.find(Id);
    if (it == FKeys.end())
        return;
    FCalls.erase(it->second);
    FKeys.erase(it);
    Rearm();
}

void TServerClock::RunDue()
{
    // A call may advance the clock or schedule more; the outer loop takes care of both.
    if (FRunning)
        return;
    FRunning = true;
    while (!FCalls.empty() && FCalls.begin()->first.first <= Now()) {
        // The entry leaves both maps before its call runs, so a call that cancels its own id finds
        // nothing to erase.
        auto node = FCalls.extract(FCalls.begin());
        FKeys.erase(node.key().second);
        if (node.mapped())
            node.mapped()();
    }
    FRunning = false;
    Rearm();
}

void TServerClock::Rearm()
{
    if (FRunning)
        return;
    if (FCalls.empty()) {
        FWake.stop();
        return;
    }
    const int64_t wait = FCalls.begin()->first.first - Now();
    if (FMode == TMode::Manual && wait > 0) {
        FWake.stop();
        return;
    }
    // An overdue call has a negative wait, raised to 0. A wait of two days is cut to one; RunDue
    // then finds nothing due and rearms.
    FWake.start(int(std::clamp<int64_t>(wait, 0, 24 * 3600 * 1000)));
}

void TClockTimer::Start(int64_t Delay, std::function<void()> Call)
{
    StartAt(FClock.Now() + Delay, std::move(Call));
}

void TClockTimer::StartAt(int64_t Due, std::function<void()> Call)
{
    Stop();
    FId = FClock.At(Due, [this, Call = std::move(Call)] {
        // Cleared before Call, so that Call may start this timer again and keep the new id.
        FId = 0;
        Call();
    });
}

void TClockTimer::Stop()
{
    if (FId != 0)
        FClock.Cancel(FId);
    FId = 0;
}

} // namespace devserver
