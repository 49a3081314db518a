#pragma once
// The request pool of the problem library: asynchronous HTTP workers fed from a queue of
// tasks, at most one new request a millisecond and at most 21 at once, reporting once when a
// batch has ended. Everything but the transfers themselves runs on the UI thread.
//
// Task URLs are sent as given: callers build their queries with EncodeQueryValue
// (platform/net/httpClient.h) for every value.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "go/board/boardTimer.h"

namespace homework {

class TDHttpTask;

// An asynchronous HTTP client: one long-lived thread of its own performs its GETs, and its
// events arrive on the UI thread (the thread that made it). A destroyed worker raises nothing.
class TDHttpWorker : public QObject {
public:
    TDHttpWorker();
    // Cancels a running request and ends the thread.
    ~TDHttpWorker() override;

    int32_t Id() const { return FId; }
    void* Data = nullptr;            // free for the user
    QString TagString;               // free for the user
    TDHttpTask* TagObject = nullptr; // the task it serves
    QString Tag;                     // free for the user
    bool Busy = false;               // serving a task

    // Time-outs of the connection and of every silence after it (ms).
    int32_t ConnectionTimeout = 10000;
    int32_t ResponseTimeout = 30000;

    // A reply with a status of 200 to 299 arrived whole.
    std::function<void(int32_t Status, const QByteArray& Body)> OnRequestCompleted;
    // The request failed: no connection, a time-out, a broken transfer ("HTTP " and the status
    // for a reply with another status).
    std::function<void(const QString& Error)> OnRequestError;
    // Bytes arrived: the announced length (-1 when none) and the bytes so far.
    std::function<void(int64_t ContentLength, int64_t ReadCount)> OnReceiveData;

    // Starts a GET of Url; its events come later. A request still running is cancelled and
    // raises nothing more.
    void Get(const QString& Url);

private:
    // The thread's loop: waits for a request, performs it, queues its events.
    void Run();

    int32_t FId;                       // from the program's counter, starting at 1
    std::mutex FLock;                  // guards the three fields below
    std::condition_variable FWake;     // a request was given, or the thread is to end
    QString FUrl;                      // the request waiting to be taken
    uint64_t FGiven = 0;               // the number of the latest request given
    bool FStop = false;                // the thread is to end
    std::atomic<uint64_t> FCurrent{0}; // the request whose events still count
    std::atomic<bool> FCancel{false};  // the running transfer is to end
    std::thread FThread;
};

// One request of a batch. The pool owns it from PushTask and frees it after its OnFinish or
// OnOnError returned.
class TDHttpTask {
public:
    TDHttpTask() = default;
    virtual ~TDHttpTask() = default;
    TDHttpTask(const TDHttpTask&) = delete;
    TDHttpTask& operator=(const TDHttpTask&) = delete;

    QString Url;          // the whole request URL
    int32_t Id = 0;       // the caller's number
    void* Data = nullptr; // the caller's object; never freed by the task

    // The reply arrived: the body is in DataString / DataBytes.
    std::function<void(TDHttpTask* Task, const QString& Text)> OnFinish;
    // The request failed, with the client's message ("HTTP " and the status for a reply with an
    // error status).
    std::function<void(const QString& Message)> OnOnError;
    // Progress: the announced length divided by 100, times the bytes read so far.
    std::function<void(float Value)> OnReceiveData;

    // The reply body as received, and decoded from code page 936.
    const QByteArray& DataBytes() const { return FData; }
    QString DataString() const;
    bool Finished() const { return FIsFinished; }

    // Marks the worker busy, points its events at this task, empties the body and starts the
    // GET of Url. No worker: OnOnError "AHttpWorker Not Exist", and nothing else.
    virtual void StartOnWorker(TDHttpWorker* AHttpWorker);

private:
    friend class TDHttpPool;

    void DoRequestCompleted(const QByteArray& Body);
    void DoRequestError(const QString& Message);
    void DoReceiveData(int64_t ContentLength, int64_t ReadCount);
    // Ends the task after its event: finished, worker free, and the pool told (which frees it).
    void Ended(bool Failed);

    QByteArray FData;                // the reply body
    bool FIsFinished = false;        // its event has been raised
    TDHttpWorker* FWorker = nullptr; // the worker serving it
    uint64_t FBatch = 0;             // the pool's batch it belongs to
    // The pool's ending of the task; frees it.
    std::function<void(TDHttpTask* Task, bool Failed)> FOnEnded;
};

// Tasks waiting for a worker, first in first out; it owns them.
class TDHttpQueue {
public:
    void Enqueue(std::unique_ptr<TDHttpTask> ATask) { FItems.push_back(std::move(ATask)); }
    // The first task, or none when the queue is empty.
    std::unique_ptr<TDHttpTask> Dequeue();
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    // Frees every task.
    void Clear() { FItems.clear(); }

private:
    std::deque<std::unique_ptr<TDHttpTask>> FItems;
};

// A batch runs from the first PushTask through Start to OnAllTaskFinish. Each batch has a
// number: Stop ends the batch, so tasks of an ended batch that still run end normally but
// count against nothing of the next one.
class TDHttpPool {
public:
    static constexpr int32_t InitialWorkers = 10;
    static constexpr int32_t MaxWorkers = 21;

    TDHttpPool();
    ~TDHttpPool();
    TDHttpPool(const TDHttpPool&) = delete;
    TDHttpPool& operator=(const TDHttpPool&) = delete;

    // Queues ATask for the current batch and switches the completion check on; no task:
    // nothing.
    void PushTask(std::unique_ptr<TDHttpTask> ATask);
    // Clears the error mark and starts scheduling.
    void Start();
    // Clears the error mark, switches both timers off and ends the batch (its pending count
    // is dropped); with IsClearTasks the queued tasks are freed without raising their events.
    void Stop(bool IsClearTasks);

    // Once per batch: "OK", or "ERROR" when a task of the batch failed. The handler may Stop
    // the pool and push a new batch; it must not destroy the pool.
    std::function<void(const QString& Result)> OnAllTaskFinish;

    // The scheduler (1 ms) and the completion check (10 ms); tests drive them by hand.
    go::TBoardTimer& ScheduleTimer() { return *FTimer; }
    go::TBoardTimer& CheckCompleteTimer() { return *FCheckComplete; }
    int32_t WorkerCount() const { return static_cast<int32_t>(FHttpWorkerList.size()); }
    TDHttpWorker* Worker(int32_t Index) const { return FHttpWorkerList[Index].get(); }
    int32_t QueueCount() const { return FQueue.Count(); }
    // Tasks started and not yet ended, of any batch.
    int32_t RunningCount() const { return static_cast<int32_t>(FRunning.size()); }
    // Tasks of the current batch pushed and not yet ended.
    int32_t PendingCount() const { return FPending; }
    bool HasError() const { return FError; }

private:
    void OnScheduleTimer();
    void OnCheckCompleteTimer();
    // The pool's part of a task's ending; frees the task.
    void TaskEnded(TDHttpTask* Task, bool Failed);

    std::unique_ptr<go::TBoardTimer> FTimer;                    // the scheduler
    std::unique_ptr<go::TBoardTimer> FCheckComplete;            // the completion check
    TDHttpQueue FQueue;                                         // tasks waiting for a worker
    std::vector<std::unique_ptr<TDHttpWorker>> FHttpWorkerList; // 10 at first, at most 21
    std::vector<std::unique_ptr<TDHttpTask>> FRunning;          // tasks started on a worker
    int32_t FPending = 0;  // tasks of the current batch pushed and not yet ended
    bool FError = false;   // a task of the current batch failed
    bool FStarted = false; // Start was called and no Stop since
    uint64_t FBatch = 1;   // the current batch's number
};

} // namespace homework
