#pragma once
// One class file's transfer: a streaming GET on a thread of its own that appends the reply to
// the class file. The owner opens the file (SetDownloadInfo, on its own thread) before the
// thread starts; only the thread writes it. Its events reach the owner on the owner's thread
// through queued calls: "Begin", "Finish" once the file holds the whole class, and "Error "
// with the bytes on disk when the transfer failed or ended short. A pause sets the stop flag;
// no event follows it. The thread is joined when the object goes.

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace learn {

// An event of the transfer, as a text.
using TSendOut_Download = std::function<void(QString Msg)>;

class TSingleDownload {
public:
    // Events go to OnSendOut through queued calls on Receiver's thread; none after Receiver
    // is gone.
    TSingleDownload(QObject* Receiver, TSendOut_Download OnSendOut);
    // Stops a running transfer and joins the thread.
    ~TSingleDownload();
    TSingleDownload(const TSingleDownload&) = delete;
    TSingleDownload& operator=(const TSingleDownload&) = delete;

    // Opens FileSavePath (made when missing), takes its size as StartValue, makes the address
    // inAddress followed by that size and starts the thread. False, with nothing started, when
    // the file cannot be opened.
    bool SetDownloadInfo(const QString& inAddress);
    // Ends the transfer soon; no event follows.
    void PauseTheDownload();
    // Bytes in the file now; read whole from any thread.
    int64_t CurrentWorkCount() const { return FWorkCount.load(); }

    QString FileSavePath; // the class file, set before SetDownloadInfo
    int64_t FileSize = 0; // the class's whole size; 0 when not known
    int32_t ConnectTimeout = 5000;
    int32_t ReadTimeout = 15000; // a silence this long (ms) fails the transfer
    QString theFilePath;         // the full address, ending with the resume offset
    int64_t StartValue = 0;      // bytes in the file when the transfer started

private:
    void Execute();
    void SendOut(const QString& Msg);

    QPointer<QObject> FReceiver;
    TSendOut_Download FOnSendOut;
    QFile FFile;
    std::atomic<int64_t> FWorkCount{0};
    // Shared with the queued events, which a pause silences even when already posted.
    std::shared_ptr<std::atomic<bool>> DisconnectedByForce =
        std::make_shared<std::atomic<bool>>(false);
    std::thread FThread;
};

} // namespace learn
