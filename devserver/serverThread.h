#pragma once

#include <QString>
#include <QThread>
#include <functional>
#include <memory>

#include "devserver/serverClock.h"
#include "devserver/serverOptions.h"

namespace devserver {

class TDevServer;

// Runs a TDevServer on a thread of its own, so that a test or a benchmark can talk to it
// with blocking clients from its own thread. The server's clock is manual unless asked.
class TServerThread {
public:
    // GLibLoop runs the thread on the GLib event loop instead of the servers' own (to compare).
    explicit TServerThread(TServerOptions Options,
                           TServerClock::TMode Mode = TServerClock::TMode::Manual,
                           bool GLibLoop = false);
    ~TServerThread();

    bool Start(QString& Fault);
    void Stop();

    // Runs Call on the server's thread and waits for it.
    void Run(const std::function<void(TDevServer&)>& Call);
    int Port(const QString& Link);
    // Moves the server's clock on (and runs what falls due) on its thread.
    void Advance(int64_t Ms);

private:
    TServerOptions FOptions;
    TServerClock::TMode FMode;
    bool FGLibLoop;
    QThread FThread;
    std::unique_ptr<QObject> FAnchor;
    TDevServer* FServer = nullptr;
};

} // namespace devserver
