/*
 * Drives one repeating tick from either of two clocks, the Qt timer or a millisecond counter moved
 * on by Advance. Both end in Tick, which calls the handler just while the timer is enabled.
 */
#include "go/board/boardTimer.h"

namespace go {

TBoardTimer::TBoardTimer(int32_t Interval) : FInterval(Interval), FTimer(std::make_unique<QTimer>())
{
    FTimer->setInterval(Interval);
    QObject::connect(FTimer.get(), &QTimer::timeout, [this] { Tick(); });
}

TBoardTimer::~TBoardTimer() = default;

void TBoardTimer::Start()
{
    FEnabled = true;
    FElapsed = 0;
    if (!FManual)
        FTimer->start();
}

void TBoardTimer::Stop()
{
    FEnabled = false;
    FTimer->stop();
}

void TBoardTimer::SetInterval(int32_t Milliseconds)
{
    FInterval = Milliseconds;
    FElapsed = 0;
    FTimer->setInterval(Milliseconds);
}

void TBoardTimer::SetManual()
{
    FManual = true;
    FTimer->stop();
}

void TBoardTimer::Advance(int32_t Milliseconds)
{
    if (!FManual)
        return;
    FElapsed += Milliseconds;
    // With an interval of 40, advancing 100 ticks twice and keeps 20. FEnabled is read again each
    // round, so a handler that calls Stop ends the loop.
    while (FEnabled && FInterval > 0 && FElapsed >= FInterval) {
        FElapsed -= FInterval;
        Tick();
    }
}

void TBoardTimer::Tick()
{
    if (FEnabled && OnTimer)
        OnTimer();
}

} // namespace go
