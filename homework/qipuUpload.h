#pragma once
// TQipuUpload: one multipart post of the library editor's upload pump on a worker thread of its
// own. Its begin, the request body's progress and its end reach the UI thread as queued calls
// on the owner's context; freeing it cancels a post under way, waits for the worker, and
// nothing more is raised.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "platform/net/httpClient.h"

namespace homework {

class TQipuUpload {
public:
    static constexpr int32_t ConnectTimeout = 5000; // ms
    static constexpr int32_t ReadTimeout = 15000;   // ms of silence

    struct TEvents {
        std::function<void()> OnBegin;
        std::function<void(int64_t Sent, int64_t Total)> OnProgress;
        std::function<void(const THttpReply& Reply)> OnEnd;
    };

    explicit TQipuUpload(QObject* Context);
    ~TQipuUpload();
    TQipuUpload(const TQipuUpload&) = delete;
    TQipuUpload& operator=(const TQipuUpload&) = delete;

    // Posts the fields and the record as the file part "content" ("tmp.tmp",
    // "application/octet-stream") to Url; a post still under way is cancelled first.
    void Post(const QString& Url, const QList<THttpFormField>& Fields, const QByteArray& Record,
              TEvents Events);
    // A post is under way (its end not yet raised).
    bool Running() const { return FRunning; }

private:
    void cancel();

    QObject* FContext;
    std::thread FThread;
    std::shared_ptr<std::atomic<bool>> FCancel; // the running post's, shared with its worker
    bool FRunning = false;
};

} // namespace homework
