/*
 * Puts a TDevServer on a QThread of its own and lets another thread drive it through blocking
 * calls. FAnchor, an object moved to that thread, is the target they are posted to: Start creates
 * the server through it, Run works on the server, and Stop deletes both. Run, Port and Advance
 * need a Start that answered true.
 */
#include "devserver/serverThread.h"

#include "devserver/devServer.h"
#include "devserver/serverContext.h"
#include "devserver/serverLoop.h"

namespace devserver {

TServerThread::TServerThread(TServerOptions Options, TServerClock::TMode Mode, bool GLibLoop)
    : FOptions(std::move(Options)), FMode(Mode), FGLibLoop(GLibLoop)
{
}

TServerThread::~TServerThread()
{
    Stop();
}

bool TServerThread::Start(QString& Fault)
{
    // The server's thread runs on the loop the program runs on.
    const TServerLoopChoice loop(FGLibLoop);
    FThread.start();
    FAnchor = std::make_unique<QObject>();
    FAnchor->moveToThread(&FThread);
    bool ok = false;
    QMetaObject::invokeMethod(
        FAnchor.get(),
        [&] {
            FServer = new TDevServer(FOptions, FMode);
            FServer->Context().Log.SetEcho(FOptions.LogFile.isEmpty() ? false : true);
            ok = FServer->Start(Fault);
        },
        Qt::BlockingQueuedConnection);
    if (!ok)
        Stop();
    return ok;
}

void TServerThread::Stop()
{
    if (!FThread.isRunning())
        return;
    // The server is deleted on the thread that made it, while its event loop still runs, so this
    // has to come before quit.
    QMetaObject::invokeMethod(
        FAnchor.get(),
        [this] {
            delete FServer;
            FServer = nullptr;
            // The anchor goes with the thread it lives on.
            FAnchor.release()->deleteLater();
        },
        Qt::BlockingQueuedConnection);
    FThread.quit();
    FThread.wait();
}

void TServerThread::Run(const std::function<void(TDevServer&)>& Call)
{
    // The caller waits until Call returns, so references captured by Call stay valid. From the
    // server's own thread this would deadlock.
    QMetaObject::invokeMethod(
        FAnchor.get(), [&] { Call(*FServer); }, Qt::BlockingQueuedConnection);
}

int TServerThread::Port(const QString& Link)
{
    int port = 0;
    Run([&](TDevServer& S) { port = S.Port(Link); });
    return port;
}

void TServerThread::Advance(int64_t Ms)
{
    Run([&](TDevServer& S) { S.Context().Clock.Advance(Ms); });
}

} // namespace devserver
