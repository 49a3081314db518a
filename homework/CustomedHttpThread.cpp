/*
 * Runs each HTTP GET on a worker thread of its own and hands the result to a handler on the UI
 * thread. A started request gets an entry in the single runner; its worker fetches the body,
 * builds the message and queues a delivery by id, which joins the worker and calls the handler.
 * The entry list has no lock, so starting, delivering, abandoning and releasing belong on the UI
 * thread, where the runner must also be created. Forgetting or destroying a request cancels it and
 * withholds its result.
 */
#include "homework/CustomedHttpThread.h"

#include <QMetaObject>
#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

#include "homework/LogUtils.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"

namespace homework {

// A running request: its thread, and the request itself when the runner owns it.
struct THttpThreadRunner::TEntry {
    uint64_t Id = 0; // names the entry to its delivery, which may come after it is gone
    THttpThread* Thread = nullptr;
    // Empty when the caller owns the request; Thread then points to the caller's object, whose
    // destructor takes the entry out.
    std::unique_ptr<THttpThread> Owned;
    std::thread Worker;
};

namespace {
THttpThreadRunner*& runnerSlot()
{
    static THttpThreadRunner* runner = nullptr;
    return runner;
}
} // namespace

// --- THttpThread ----------------------------------------------------------------------------

THttpThread::THttpThread(int32_t infType, const QString& uri) : FURI(uri), FInfType(infType) {}

THttpThread::~THttpThread()
{
    // The worker still uses this object, so destruction must wait for it. The Exists test keeps a
    // late destructor from creating a new runner.
    if (FStarted && !FFinished && THttpThreadRunner::Exists())
        THttpThreadRunner::GetInstance().Abandon(this);
}

void THttpThread::SetReceiver(QObject* Receiver)
{
    FReceiver = Receiver;
    // Tells a request that never had a receiver, whose result is delivered, from one whose
    // receiver is gone, whose result is dropped.
    FHasReceiver = true;
}

THttpThread* THttpThread::StartFreeing(std::unique_ptr<THttpThread> Thread)
{
    // Ownership passes to the runner's entry, so the returned pointer is good only until the
    // result has been delivered.
    THttpThread* thread = Thread.release();
    thread->FStarted = true;
    THttpThreadRunner::GetInstance().Run(thread, true);
    return thread;
}

void THttpThread::Start()
{
    if (FStarted)
        return;
    FStarted = true;
    THttpThreadRunner::GetInstance().Run(this, false);
}

void THttpThread::Forget()
{
    FForgotten = true;
    // This does not wait: the worker may run on for a while, and the request must outlive it.
    FCancel = true;
}

void THttpThread::Execute()
{
    THttpStreamHandlers handlers;
    QByteArray body;
    const int64_t maxBody = MaxBody;
    handlers.OnData = [&body, maxBody](const QByteArray& Piece) {
        // Zero or less means no limit. With a limit of 100 and 80 bytes held, a piece of 20 is
        // taken and one of 21 refused.
        if (maxBody > 0 && int64_t(body.size()) + Piece.size() > maxBody)
            return false;
        body.append(Piece);
        return true;
    };
    handlers.Cancel = &FCancel;
    const THttpReply reply = HttpGetStream(FURI, handlers, ConnectTimeout, ReadTimeout);
    // The type number leads either way, so for type 7 the handler gets "7 " and the body, or "7
    // error".
    if (reply.Ok)
        FMsg = QString::number(FInfType) + u' ' + AnsiToString(body);
    else
        FMsg = QString::number(FInfType) + QStringLiteral(" error");
}

void THttpThread::DoSendOut()
{
    if (OnSendOut)
        OnSendOut(FMsg);
}

// --- THttpThreadRunner ----------------------------------------------------------------------

THttpThreadRunner& THttpThreadRunner::GetInstance()
{
    THttpThreadRunner*& runner = runnerSlot();
    if (!runner)
        runner = new THttpThreadRunner;
    return *runner;
}

void THttpThreadRunner::ReleaseInstance()
{
    delete runnerSlot();
    runnerSlot() = nullptr;
}

bool THttpThreadRunner::Exists()
{
    return runnerSlot() != nullptr;
}

THttpThreadRunner::THttpThreadRunner()
    : FContext(std::make_unique<QObject>()),
      FEntries(std::make_unique<std::vector<std::unique_ptr<TEntry>>>())
{
}

THttpThreadRunner::~THttpThreadRunner()
{
    // All are cancelled before the first join, so the workers wind down side by side rather than
    // one after another.
    for (auto& entry : *FEntries)
        entry->Thread->FCancel = true;
    for (auto& entry : *FEntries) {
        entry->Worker.join();
        // Must be set before the entries are cleared: an owned request's destructor would
        // otherwise call Abandon on the runner being destroyed.
        entry->Thread->FFinished = true;
    }
    FEntries->clear();
    // No worker runs any more; the deliveries still queued go with the context.
    FContext.reset();
}

int32_t THttpThreadRunner::ThreadCount() const
{
    return static_cast<int32_t>(FEntries->size());
}

void THttpThreadRunner::Run(THttpThread* Thread, bool Owned)
{
    auto entry = std::make_unique<TEntry>();
    entry->Id = ++FLastId;
    entry->Thread = Thread;
    if (Owned)
        entry->Owned.reset(Thread);
    QObject* context = FContext.get();
    const uint64_t id = entry->Id;
    entry->Worker = std::thread([this, Thread, context, id] {
        Thread->Execute();
        // The last act of the worker: the UI thread joins it on delivery.
        QMetaObject::invokeMethod(
            context, [this, id] { Deliver(id); }, Qt::QueuedConnection);
    });
    // The worker may finish before this line, but its delivery is queued to this thread and cannot
    // run until control returns to the event loop.
    FEntries->push_back(std::move(entry));
}

std::unique_ptr<THttpThreadRunner::TEntry>
THttpThreadRunner::TakeEntry(const std::function<bool(const TEntry&)>& Matches)
{
    std::vector<std::unique_ptr<TEntry>>& entries = *FEntries;
    auto found = std::find_if(entries.begin(), entries.end(),
                              [&Matches](const auto& Entry) { return Matches(*Entry); });
    if (found == entries.end())
        return nullptr;
    // The entry leaves the list before it is used, so a handler that starts or destroys requests
    // can change the list freely.
    std::unique_ptr<TEntry> entry = std::move(*found);
    entries.erase(found);
    return entry;
}

void THttpThreadRunner::Deliver(uint64_t Id)
{
    std::unique_ptr<TEntry> entry = TakeEntry([Id](const TEntry& Entry) { return Entry.Id == Id; });
    // An abandoned request has no entry left, though its delivery may still be queued.
    if (!entry)
        return;
    entry->Worker.join();
    THttpThread* thread = entry->Thread;
    // Set before the handler runs, so a handler that destroys its own unowned request does not
    // enter Abandon.
    thread->FFinished = true;
    const bool receiverGone = thread->FHasReceiver && !thread->FReceiver;
    if (!thread->FForgotten && !receiverGone) {
        // An exception must not escape into Qt's event loop, which called this.
        try {
            thread->DoSendOut();
        } catch (const std::exception& e) {
            TLogger::GetInstance().d(
                QStringLiteral("THttpThread"), thread,
                QStringLiteral("the result handler failed: %1").arg(QString::fromUtf8(e.what())));
        } catch (...) {
            TLogger::GetInstance().d(QStringLiteral("THttpThread"), thread,
                                     QStringLiteral("the result handler failed"));
        }
    }
    // An owned request is freed here, with its entry.
}

void THttpThreadRunner::Abandon(THttpThread* Thread)
{
    std::unique_ptr<TEntry> entry =
        TakeEntry([Thread](const TEntry& Entry) { return Entry.Thread == Thread; });
    if (!entry)
        return;
    Thread->Forget();
    // Blocks the caller until Execute returns; the cancel flag set just before is there to shorten
    // that.
    entry->Worker.join();
    Thread->FFinished = true;
}

} // namespace homework
