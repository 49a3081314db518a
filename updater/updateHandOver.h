#pragma once

#include <QString>
#include <QTimer>

#include "updater/updateBook.h"

namespace updater {

// The main client's side of the update hand-over: once the updater has written its ready
// mark, the updater's own package (which it cannot replace while it runs) is applied here.
// The main form starts it at creation; Timer2 then polls every 5000 ms until one poll finds
// the mark and completes.
class TUpdateHandOver {
public:
    static constexpr int PollInterval = 5000;

    // Program is the program folder.
    explicit TUpdateHandOver(const QString& Program);

    // Starts polling.
    void Start();
    // One tick: without the mark nothing happens; with it the updater's package is applied,
    // the mark deleted and polling stopped. A failure leaves the timer on for the next tick.
    void PollUpdateReady();
    // Applies the updater's own package lines of configs/downloaded.ini.
    void ApplyOwnUpdate();

    bool Polling() const { return Timer2.isActive(); }

    QTimer Timer2;
    forradiz::TUpdateBook Book;
};

} // namespace updater
