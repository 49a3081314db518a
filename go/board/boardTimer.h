#pragma once
// A timer of the board control: a Qt timer on the UI thread in the running program, or a
// hand-driven one whose clock a test advances, so that timed behaviour is tested without
// waiting.

#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

namespace go {

// A repeating timer: while enabled, OnTimer runs once every Interval milliseconds.
class TBoardTimer {
public:
    explicit TBoardTimer(int32_t Interval);
    ~TBoardTimer();
    TBoardTimer(const TBoardTimer&) = delete;
    TBoardTimer& operator=(const TBoardTimer&) = delete;

    // The tick's handler; an unassigned one is not run.
    std::function<void()> OnTimer;

    // Enables the timer; the next tick comes a whole interval later.
    void Start();
    // Disables it.
    void Stop();
    bool Enabled() const { return FEnabled; }
    int32_t Interval() const { return FInterval; }
    // A new period; an enabled timer keeps running with it, its next tick a whole period on.
    void SetInterval(int32_t Milliseconds);

    // Switches to the hand-driven clock (tests): the Qt timer stops, and ticks come only from
    // Advance.
    void SetManual();
    bool Manual() const { return FManual; }
    // Moves the hand-driven clock on by Milliseconds, ticking at every interval it passes
    // while the timer is enabled.
    void Advance(int32_t Milliseconds);

private:
    // Runs one tick.
    void Tick();

    // The tick period in milliseconds.
    int32_t FInterval;
    // Ticks are due.
    bool FEnabled = false;
    // The clock is driven by Advance.
    bool FManual = false;
    // Milliseconds of the hand-driven clock since the last tick or start.
    int32_t FElapsed = 0;
    // The Qt timer of the running program.
    std::unique_ptr<QTimer> FTimer;
};

} // namespace go
