#pragma once
// The drawing thread of the home scene and of the home's loading screen: every period (20 ms
// for the scene) it asks the UI thread to repaint the paint box, unless the paint box was
// cleared, the thread is paused or a scene is being painted. It never paints itself. Its owner
// clears the paint box, sets Finished and joins it (the destructor does all three) before freeing
// anything the repaint could reach.

#include <QObject>
#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/ui/paintBox.h"

class THomeDrawThread {
public:
    // ScenePainting is the program-wide "a scene is being painted" flag; Period the
    // milliseconds between requests.
    explicit THomeDrawThread(std::atomic<bool>& ScenePainting, int32_t Period = Cadence);
    ~THomeDrawThread();
    THomeDrawThread(const THomeDrawThread&) = delete;
    THomeDrawThread& operator=(const THomeDrawThread&) = delete;

    static constexpr int32_t Cadence = 20; // the scene's milliseconds between requests

    std::atomic<TPaintBox*> thePaintBox{nullptr};
    std::atomic<bool> Finished{false};
    std::atomic<bool> Drawpause{false};

    // Starts the loop (once).
    void Start();
    // Sets Finished, clears the paint box and waits for the loop to end.
    void Stop();
    bool Running() const { return FThread.joinable(); }
    // Repaints that reached the paint box on the UI thread.
    int32_t Repaints() const { return FRepaints; }

private:
    void execute();
    // The UI thread's half of a request.
    void repaint();

    std::atomic<bool>& FScenePainting;
    int32_t FPeriod;
    QObject FContext; // lives on the UI thread; a request still queued dies with it
    std::thread FThread;
    int32_t FRepaints = 0;
};
