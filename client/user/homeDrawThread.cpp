/*
 * A worker loop sleeps, checks the flags and queues repaint on the thread of FContext. Stop clears
 * the paint box before it joins the loop, so a request queued earlier finds no box.
 */
#include "client/user/homeDrawThread.h"

#include <QMetaObject>
#include <chrono>
#include <exception>

#include <QtGlobal>

THomeDrawThread::THomeDrawThread(std::atomic<bool>& ScenePainting, int32_t Period)
    : FScenePainting(ScenePainting), FPeriod(Period)
{
}

THomeDrawThread::~THomeDrawThread()
{
    Stop();
}

void THomeDrawThread::Start()
{
    if (FThread.joinable())
        return;
    Finished = false;
    FThread = std::thread([this] { execute(); });
}

void THomeDrawThread::Stop()
{
    thePaintBox = nullptr;
    Finished = true;
    if (FThread.joinable())
        FThread.join();
}

void THomeDrawThread::execute()
{
    while (!Finished) {
        std::this_thread::sleep_for(std::chrono::milliseconds(FPeriod));
        // Stop may have been called during the sleep.
        if (Finished)
            break;
        if (!thePaintBox.load() || Drawpause || FScenePainting)
            continue;
        QMetaObject::invokeMethod(
            &FContext, [this] { repaint(); }, Qt::QueuedConnection);
    }
}

void THomeDrawThread::repaint()
{
    // Checked again, since the state may have changed while the request was queued.
    TPaintBox* box = thePaintBox.load();
    if (!box || Finished)
        return;
    // An exception must not escape into Qt's event loop.
    try {
        box->Repaint();
        ++FRepaints;
    } catch (const std::exception& e) {
        qWarning("TDrawThread.Execute error: %s", e.what());
    }
}
