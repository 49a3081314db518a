#pragma once
// The download of one announcement package: a thread that GETs the file from the
// announcement file server, and, on the UI thread, saves a whole reply into the announcement
// folder and says "workend". "begin", "end" and "error" go out from the thread itself.

#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <cstdint>

#include "common/BasicClass.h"

class TThreadHttp : public QThread {
    Q_OBJECT

public:
    // The largest package kept (bytes).
    static constexpr int64_t MaxPackageSize = 16 * 1024 * 1024;

    // Fetches Url into Folder + FileName; the save step and "workend" run on Receiver's
    // thread. The thread starts at once.
    TThreadHttp(const QString& Url, const QString& Folder, const QString& FileName,
                QObject* Receiver, TSendOut OnSendOut);
    // Waits for the thread's end; a save step not yet run is dropped.
    ~TThreadHttp() override;

    const QString& FileName() const { return FFileName; }
    int64_t GetFileCount() const { return getCount; }

protected:
    void run() override;

private:
    void Send(const char* Word);
    // Writes the bytes through a temporary file renamed into place; false when it cannot.
    bool SaveReply(const QByteArray& Bytes);

    QString FUrl, FFolder, FFileName;
    QObject* FReceiver;
    TSendOut FOnSendOut;
    std::atomic<bool> FDropped{false};
    std::atomic<int64_t> getCount{0};
};
