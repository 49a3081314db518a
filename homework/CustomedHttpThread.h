#pragma once
// One-shot web requests of the homework program: each a GET on a worker thread whose result
// reaches its owner on the UI thread once, as the caller's number, a blank and the page (or
// the number and " error").
//
// The request sends its URL as given. Every caller builds the query with EncodeQueryValue
// (platform/net/httpClient.h) for each value it puts in, names and ids from servers and users
// included, so that no value can add keys or change the path.

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/BasicClass.h"

namespace homework {

class THttpThreadRunner;

class THttpThread {
public:
    // A request for uri, not started yet; infType starts its result text.
    THttpThread(int32_t infType, const QString& uri);
    // A request its owner kept: forgets it and waits for its worker to end.
    virtual ~THttpThread();
    THttpThread(const THttpThread&) = delete;
    THttpThread& operator=(const THttpThread&) = delete;

    // Receives the result on the UI thread. A handler that raises is logged; it is not called
    // again.
    TSendOut OnSendOut;
    // Time-outs of the connection and of every silence after it (ms).
    int32_t ConnectTimeout = 10000;
    int32_t ReadTimeout = 30000;
    // The most body bytes taken; a longer body fails the request. 0: no limit.
    int64_t MaxBody = 0;

    // The object whose handler receives the result: once it is destroyed, the result is
    // dropped. Without one, the result is always delivered (unless forgotten).
    void SetReceiver(QObject* Receiver);

    // Starts a request that frees itself: the runner owns it from now on and frees it on the
    // UI thread after its result was delivered or dropped. Answers it, for Forget, valid until
    // OnSendOut returns or until Forget.
    static THttpThread* StartFreeing(std::unique_ptr<THttpThread> Thread);
    // Starts a request its owner keeps and destroys.
    void Start();
    // Drops the result and sets the cancel flag, so that the transfer ends soon. A freeing
    // request may be freed at any time after.
    void Forget();
    // Whether the worker has ended (a kept request).
    bool Finished() const { return FFinished; }
    int32_t InfType() const { return FInfType; }
    QString URI() const { return FURI; }

protected:
    // The worker thread's work: the GET, and FMsg set from its outcome.
    virtual void Execute();
    // On the UI thread: hands FMsg to OnSendOut.
    virtual void DoSendOut();

    QString FMsg;     // the result text
    QString FURI;     // the whole request URL, query included
    int32_t FInfType; // the caller's number, first in the result

private:
    friend class THttpThreadRunner;

    std::atomic<bool> FCancel{false}; // the transfer is to end
    bool FForgotten = false;          // the result is dropped
    bool FStarted = false;            // handed to the runner
    bool FFinished = false;           // the worker has ended and the result was handled
    bool FHasReceiver = false;        // SetReceiver was called
    QPointer<QObject> FReceiver;      // the receiving object, null once destroyed
};

// Runs the request threads of the program and joins every one of them when released: no
// request thread outlives the program. Made on the UI thread by the first request; the
// program releases it before it ends.
class THttpThreadRunner {
public:
    static THttpThreadRunner& GetInstance();
    // Cancels every running request, waits for their threads, and frees the requests it owns
    // without delivering their results.
    static void ReleaseInstance();
    static bool Exists();

    // Threads running or waiting to be joined.
    int32_t ThreadCount() const;

private:
    friend class THttpThread;
    struct TEntry;

    THttpThreadRunner();
    ~THttpThreadRunner();
    // Starts Thread's worker; Owned says whether the runner frees it.
    void Run(THttpThread* Thread, bool Owned);
    // On the UI thread, after the worker of entry Id ended.
    void Deliver(uint64_t Id);
    // A kept request is being destroyed: cancels and joins its worker.
    void Abandon(THttpThread* Thread);
    // Takes the entry that Matches out of the list; none when no entry matches.
    std::unique_ptr<TEntry> TakeEntry(const std::function<bool(const TEntry&)>& Matches);

    std::unique_ptr<QObject> FContext; // receives the deliveries on the UI thread
    std::unique_ptr<std::vector<std::unique_ptr<TEntry>>> FEntries; // started, not yet joined
    uint64_t FLastId = 0;                                           // the id of the latest entry
};

} // namespace homework
