/*
 * Runs queued HTTP GETs on a set of worker threads and hands the results back on the UI thread. A
 * pushed task waits in the queue until a scheduler tick moves it to the running list and binds it
 * to an idle worker, whose thread does the transfer and posts progress, then completion or error,
 * as queued calls. The task passes these to its caller's handlers, frees the worker and tells the
 * pool, which lowers the pending count and destroys the task. A second timer reports the batch
 * once that count is zero. Pool and task state has no lock and relies on staying on the UI thread.
 */
#include "homework/uDHttpPool.h"

#include <QMetaObject>
#include <algorithm>
#include <exception>

#include "homework/LogUtils.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/encoding.h"

namespace homework {

namespace {
// The next worker id; workers are made on the UI thread only.
int32_t nextWorkerId()
{
    static int32_t last = 0;
    return ++last;
}

bool IsSuccess(int32_t Status)
{
    return Status >= 200 && Status < 300;
}

// Runs a caller's handler; a failure in it is logged and goes no further.
template <class F> void RunHandler(const TDHttpTask* Task, const char* Event, F&& Handler)
{
    // The exception has to stop here: the Do... methods call Ended after this, and skipping that
    // would leave the worker busy, the task unfreed and the pending count above zero.
    try {
        Handler();
    } catch (const std::exception& e) {
        TLogger::GetInstance().d(
            QStringLiteral("TDHttpTask"), Task,
            QStringLiteral("%1 failed: %2").arg(QLatin1String(Event), QString::fromUtf8(e.what())));
    } catch (...) {
        TLogger::GetInstance().d(QStringLiteral("TDHttpTask"), Task,
                                 QStringLiteral("%1 failed").arg(QLatin1String(Event)));
    }
}
} // namespace

// --- TDHttpWorker ---------------------------------------------------------------------------

TDHttpWorker::TDHttpWorker() : FId(nextWorkerId())
{
    FThread = std::thread([this] { Run(); });
}

TDHttpWorker::~TDHttpWorker()
{
    {
        std::lock_guard<std::mutex> guard(FLock);
        FStop = true;
        // FStop is seen only between requests, so a transfer in progress has to be ended through
        // FCancel.
        FCancel = true;
    }
    FWake.notify_all();
    // Blocks the calling thread until HttpGetStream has returned and Run has left its loop; the
    // thread uses this object's fields up to then.
    FThread.join();
}

void TDHttpWorker::Get(const QString& Url)
{
    {
        std::lock_guard<std::mutex> guard(FLock);
        FUrl = Url;
        // Requests are not queued. Two calls before the thread wakes make FGiven 2, and Run then
        // takes number 2 with the second URL; the first is never sent.
        ++FGiven;
        FCurrent = FGiven;
        // A request still running gives way to this one.
        FCancel = true;
    }
    FWake.notify_all();
}

void TDHttpWorker::Run()
{
    uint64_t taken = 0;
    for (;;) {
        QString url;
        int32_t connectTimeout = 0;
        int32_t responseTimeout = 0;
        {
            std::unique_lock<std::mutex> lock(FLock);
            // Comparing counters instead of waiting for a bare signal means that a Get made during
            // a transfer is noticed on the next pass, although nobody was waiting when it
            // notified.
            FWake.wait(lock, [&] { return FStop || FGiven > taken; });
            if (FStop)
                return;
            taken = FGiven;
            url = FUrl;
            // Reset under the same lock that Get holds when it sets the flag. A Get after this
            // point sets it again and cancels this transfer; a reset outside the lock could wipe
            // out that cancel.
            FCancel = false;
            connectTimeout = ConnectionTimeout;
            responseTimeout = ResponseTimeout;
        }
        const uint64_t serial = taken;
        // Events of a request that was replaced, or of a destroyed worker, are dropped.
        auto post = [this, serial](auto&& Event) {
            QMetaObject::invokeMethod(
                this,
                [this, serial, event = std::move(Event)] {
                    // Checked on delivery, not on posting: if request 1 has its completion queued
                    // when Get makes FCurrent 2, the late event finds 2 instead of 1 and is
                    // dropped.
                    if (FCurrent == serial)
                        event();
                },
                Qt::QueuedConnection);
        };
        QByteArray body;
        THttpStreamHandlers handlers;
        handlers.OnData = [&body](const QByteArray& Piece) {
            body.append(Piece);
            return true;
        };
        handlers.OnProgress = [&post, this](int64_t Received, int64_t Total) {
            post([this, Received, Total] {
                // The order changes here: the transfer reports received before total, the handler
                // takes the total first.
                if (OnReceiveData)
                    OnReceiveData(Total, Received);
            });
        };
        handlers.Cancel = &FCancel;
        const THttpReply reply = HttpGetStream(url, handlers, connectTimeout, responseTimeout);
        if (reply.Ok) {
            // The body travels inside the event, because the loop may be on its next request, with
            // a new buffer, by the time the UI thread runs it.
            post([this, status = reply.Status, body = std::move(body)] {
                if (OnRequestCompleted)
                    OnRequestCompleted(status, body);
            });
        } else {
            // A 404 reply gives "HTTP 404". With status 0, or a 200 whose transfer broke off, the
            // client's own message is used.
            const QString error = reply.Status > 0 && !IsSuccess(reply.Status)
                                      ? QStringLiteral("HTTP %1").arg(reply.Status)
                                      : reply.Error;
            post([this, error] {
                if (OnRequestError)
                    OnRequestError(error);
            });
        }
    }
}

// --- TDHttpTask -----------------------------------------------------------------------------

QString TDHttpTask::DataString() const
{
    return AnsiToString(FData);
}

void TDHttpTask::StartOnWorker(TDHttpWorker* AHttpWorker)
{
    if (!AHttpWorker) {
        if (OnOnError)
            RunHandler(this, "OnOnError",
                       [this] { OnOnError(QStringLiteral("AHttpWorker Not Exist")); });
        return;
    }
    FWorker = AHttpWorker;
    AHttpWorker->Busy = true;
    // Replaces the callbacks of the worker's previous task, which the pool may have freed already.
    // They must be in place before Get, which can lead to events at once.
    AHttpWorker->OnRequestCompleted = [this](int32_t, const QByteArray& Body) {
        DoRequestCompleted(Body);
    };
    AHttpWorker->OnRequestError = [this](const QString& Message) { DoRequestError(Message); };
    AHttpWorker->OnReceiveData = [this](int64_t ContentLength, int64_t ReadCount) {
        DoReceiveData(ContentLength, ReadCount);
    };
    FData.clear();
    AHttpWorker->TagObject = this;
    AHttpWorker->Get(Url);
}

void TDHttpTask::DoRequestCompleted(const QByteArray& Body)
{
    // Stored before OnFinish so that the handler can read DataBytes and DataString; both end with
    // the task, so a handler that needs the body later must copy it.
    FData = Body;
    if (OnFinish)
        RunHandler(this, "OnFinish", [this] { OnFinish(this, QString()); });
    Ended(false);
}

void TDHttpTask::DoRequestError(const QString& Message)
{
    if (OnOnError)
        RunHandler(this, "OnOnError", [this, &Message] { OnOnError(Message); });
    Ended(true);
}

void TDHttpTask::DoReceiveData(int64_t ContentLength, int64_t ReadCount)
{
    // A reply without an announced length comes with -1 and raises no progress.
    if (ContentLength > 0 && OnReceiveData) {
        const float value = static_cast<float>(ContentLength / 100.0 * ReadCount);
        RunHandler(this, "OnReceiveData", [this, value] { OnReceiveData(value); });
    }
}

void TDHttpTask::Ended(bool Failed)
{
    // Set after the handler has run, so Finished is still false inside OnFinish and OnOnError.
    FIsFinished = true;
    // The worker's events stay pointed at this task until its next task: the event running
    // now is the last one of this request.
    if (FWorker) {
        FWorker->Busy = false;
        FWorker->TagObject = nullptr;
    }
    // The pool frees the task: nothing of it may be touched after this call.
    if (FOnEnded)
        FOnEnded(this, Failed);
}

// --- TDHttpQueue ----------------------------------------------------------------------------

std::unique_ptr<TDHttpTask> TDHttpQueue::Dequeue()
{
    if (FItems.empty())
        return nullptr;
    std::unique_ptr<TDHttpTask> task = std::move(FItems.front());
    FItems.pop_front();
    return task;
}

// --- TDHttpPool -----------------------------------------------------------------------------

TDHttpPool::TDHttpPool()
    : FTimer(std::make_unique<go::TBoardTimer>(1)),
      FCheckComplete(std::make_unique<go::TBoardTimer>(10))
{
    FTimer->OnTimer = [this] { OnScheduleTimer(); };
    FCheckComplete->OnTimer = [this] { OnCheckCompleteTimer(); };
    for (int32_t i = 0; i < InitialWorkers; ++i)
        FHttpWorkerList.push_back(std::make_unique<TDHttpWorker>());
}

TDHttpPool::~TDHttpPool()
{
    FTimer->Stop();
    FCheckComplete->Stop();
    // The workers go first: their threads end and their queued events are dropped, so no
    // task hears anything while it is freed.
    FHttpWorkerList.clear();
    FRunning.clear();
    FQueue.Clear();
}

void TDHttpPool::PushTask(std::unique_ptr<TDHttpTask> ATask)
{
    if (!ATask)
        return;
    // The stamp decides later whether the end of this task counts; TaskEnded compares it with the
    // batch current at that time.
    ATask->FBatch = FBatch;
    ATask->FOnEnded = [this](TDHttpTask* Task, bool Failed) { TaskEnded(Task, Failed); };
    FQueue.Enqueue(std::move(ATask));
    ++FPending;
    FCheckComplete->Start();
    // Wakes a scheduler that went to rest on an empty queue. Before Start, tasks just collect in
    // the queue.
    if (FStarted && !FTimer->Enabled())
        FTimer->Start();
}

void TDHttpPool::Start()
{
    FError = false;
    FStarted = true;
    FTimer->Start();
}

void TDHttpPool::Stop(bool IsClearTasks)
{
    FError = false;
    FStarted = false;
    FTimer->Stop();
    FCheckComplete->Stop();
    FPending = 0;
    // Tasks still running or left in the queue keep the old number. A later Start runs the queued
    // ones as well, but their ends change neither FPending nor FError.
    ++FBatch;
    if (IsClearTasks)
        FQueue.Clear();
}

void TDHttpPool::OnScheduleTimer()
{
    if (FQueue.Count() == 0) {
        // Nothing to start: the scheduler rests until a task is pushed.
        FTimer->Stop();
        return;
    }
    TDHttpWorker* worker = nullptr;
    for (const auto& candidate : FHttpWorkerList) {
        if (!candidate->Busy) {
            worker = candidate.get();
            break;
        }
    }
    // The pool grows by one worker when all are busy: with 10 serving, the next task gets an 11th.
    // At 21 the task stays queued and the timer keeps ticking until a worker is free.
    if (!worker) {
        if (WorkerCount() >= MaxWorkers)
            return;
        FHttpWorkerList.push_back(std::make_unique<TDHttpWorker>());
        worker = FHttpWorkerList.back().get();
    }
    // Listed before it starts, so that the pool owns the task during the request and TaskEnded can
    // find it. One task leaves the queue per tick.
    FRunning.push_back(FQueue.Dequeue());
    FRunning.back()->StartOnWorker(worker);
}

void TDHttpPool::OnCheckCompleteTimer()
{
    if (FPending > 0)
        return;
    const QString result = FError ? QStringLiteral("ERROR") : QStringLiteral("OK");
    // Stopped before the handler runs: the handler may push a new batch, which starts this timer
    // again, and a stop afterwards would silence that batch. FError stays set until Start or Stop
    // clears it.
    FCheckComplete->Stop();
    if (OnAllTaskFinish)
        OnAllTaskFinish(result);
}

void TDHttpPool::TaskEnded(TDHttpTask* Task, bool Failed)
{
    // Without this test a task outliving Stop would take the new count from 0 to -1, or end the
    // next batch's count one task early.
    if (Task->FBatch == FBatch) {
        --FPending;
        if (Failed)
            FError = true;
    }
    const auto found = std::find_if(FRunning.begin(), FRunning.end(),
                                    [Task](const auto& Running) { return Running.get() == Task; });
    // Destroys the task whose FOnEnded is being called right now, so this has to stay the last
    // step.
    if (found != FRunning.end())
        FRunning.erase(found);
}

} // namespace homework
