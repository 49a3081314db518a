#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>

namespace devserver {

// The server's clock behind every time limit of the stand-ins (hellos, game clocks, class
// scripts). It counts milliseconds from the server's start: in real mode it runs with the
// wall clock, in manual mode only Advance moves it. Advance works in both modes, so a test
// or a person can move a running server on through the control page.
class TServerClock : public QObject {
public:
    enum class TMode { Real, Manual };
    using TTimerId = uint64_t;

    explicit TServerClock(TMode Mode, QObject* Parent = nullptr);

    TMode Mode() const { return FMode; }
    int64_t Now() const;
    // Moves the clock on by Ms and runs, in order of their times, the calls that fall due.
    void Advance(int64_t Ms);

    // Calls Call when the clock reaches Due (at once on the next turn of the event loop when
    // it already has). Calls due at the same time run in the order they were made.
    TTimerId At(int64_t Due, std::function<void()> Call);
    TTimerId After(int64_t Delay, std::function<void()> Call) { return At(Now() + Delay, Call); }
    void Cancel(TTimerId Id);
    // The number of calls waiting (for the state page and tests).
    int Pending() const { return int(FCalls.size()); }

private:
    using TKey = std::pair<int64_t, TTimerId>;

    void RunDue();
    void Rearm();

    TMode FMode;
    QElapsedTimer FReal;
    int64_t FOffset = 0;
    TTimerId FNextId = 1;
    std::map<TKey, std::function<void()>> FCalls;
    std::unordered_map<TTimerId, TKey> FKeys;
    QTimer FWake;
    bool FRunning = false;
};

// One pending call on the clock, cancelled when the owner goes: sessions hold these so no
// call outlives what it touches.
class TClockTimer {
public:
    explicit TClockTimer(TServerClock& Clock) : FClock(Clock) {}
    ~TClockTimer() { Stop(); }
    TClockTimer(const TClockTimer&) = delete;
    TClockTimer& operator=(const TClockTimer&) = delete;

    // Replaces any pending call.
    void Start(int64_t Delay, std::function<void()> Call);
    void StartAt(int64_t Due, std::function<void()> Call);
    void Stop();
    bool Active() const { return FId != 0; }

private:
    TServerClock& FClock;
    TServerClock::TTimerId FId = 0;
};

} // namespace devserver
