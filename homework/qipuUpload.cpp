/*
 * Runs one multipart post at a time on a worker thread and hands its events to the thread of the
 * context object as queued calls. Post ends the previous post through cancel, then gives the new
 * one a stop flag shared by this object, the worker and the queued calls.
 */
#include "homework/qipuUpload.h"

#include <QMetaObject>

namespace homework {

TQipuUpload::TQipuUpload(QObject* Context) : FContext(Context) {}

TQipuUpload::~TQipuUpload()
{
    cancel();
}

void TQipuUpload::cancel()
{
    // The flag goes up before the join, so that the request can stop early; the join then waits
    // until the worker no longer uses this object.
    if (FCancel)
        FCancel->store(true);
    if (FThread.joinable())
        FThread.join();
    FCancel.reset();
    FRunning = false;
}

void TQipuUpload::Post(const QString& Url, const QList<THttpFormField>& Fields,
                       const QByteArray& Record, TEvents Events)
{
    cancel();
    // Calls still queued by the previous post hold their own flag, already true, so they stay
    // silent after this post starts.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    FCancel = stop;
    FRunning = true;
    QObject* context = FContext;
    // Every event checks the flag on the UI thread: a cancelled post raises nothing more.
    const auto queue = [context, stop](std::function<void()> Call) {
        QMetaObject::invokeMethod(
            context,
            [stop, Call = std::move(Call)] {
                if (!stop->load())
                    Call();
            },
            Qt::QueuedConnection);
    };
    FThread = std::thread([this, queue, stop, Url, Fields, Record, events = std::move(Events)] {
        if (events.OnBegin)
            queue(events.OnBegin);
        THttpStreamHandlers sending;
        sending.Cancel = stop.get();
        // The bar moves in whole per cents: one event per hundredth of the body at most.
        int64_t reported = -1;
        sending.OnSent = [&](int64_t Sent, int64_t Total) {
            if (!events.OnProgress || Total <= 0)
                return;
            // Of 5000 bytes, 100 to 149 sent all give step 2 and raise one event; starting from -1
            // lets step 0 through.
            const int64_t step = Sent * 100 / Total;
            if (step == reported)
                return;
            reported = step;
            const auto progress = events.OnProgress;
            queue([progress, Sent, Total] { progress(Sent, Total); });
        };
        const QList<THttpFormFile> files = {{QStringLiteral("content"), QStringLiteral("tmp.tmp"),
                                             Record, QStringLiteral("application/octet-stream")}};
        const THttpReply reply =
            HttpPostMultipart(Url, Fields, files, sending, ConnectTimeout, ReadTimeout);
        const auto end = events.OnEnd;
        // FRunning falls before OnEnd runs, so the handler already sees Running() false.
        queue([this, end, reply] {
            FRunning = false;
            if (end)
                end(reply);
        });
    });
}

} // namespace homework
