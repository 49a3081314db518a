#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/net/tcpClient.h"
#include "platform/os/settings.h"
#include "platform/rtl/streams.h"

namespace updater {

// The download thread's progress event: Head 1 (the connection verdict, "1" accepted), 2 (the
// file asked for is missing, Msg its name), 3 ("Error"), 4 (total size), 5 (bytes held),
// 6 ("Finish"), 7 (bytes per second and seconds left, joined by a blank).
using TSendOut_Socket = std::function<void(int32_t Head, const QString& Msg)>;

// Fetches files from a download server over one TCP connection. The worker polls the socket,
// cuts the frames ([u32 N][u8 type][N-1 bytes], little-endian), answers the server's
// challenge, and queues each step as a message; the owner receives them on the UI thread
// through OnSendOut, while the worker waits. The finished file is saved under its local name
// or kept in memory.
//
// Created suspended: the owner sets the server, connects, then calls start(). The thread ends
// after CloseTheSocket and then deletes itself, unless FreeOnTerminate was cleared (owners
// that hold it destroy it themselves).
class TDownloadThread : public QThread {
public:
    // Bytes a frame may take, its length field included: larger frames cannot be assembled.
    static constexpr int32_t LocalBufferSize = 153600;
    // The most bytes one read takes before they are parsed.
    static constexpr int64_t ReadLimit = 4 * 1024 * 1024;

    explicit TDownloadThread(const TPlatformSettings& Settings = TPlatformSettings());
    ~TDownloadThread() override;

    void SetIPAndPort(const QString& inIP, int32_t inPort);
    // Connects to the stored server on the caller's thread, waiting up to the connect time-out;
    // a failure queues head 1 with "0".
    void ConnecteTo();
    // Asks for romoteName (with " 0" appended when no speed reports are wanted), holding
    // thelocalSize bytes already; the file is saved as localName at the end mark (empty: kept
    // in memory), and tmpName, when set, holds the bytes held after every chunk (written whole
    // at the first chunk, then grown by each; removed at the end mark).
    void StartToDownloadFile(const QString& romoteName, const QString& localName,
                             const QString& tmpName, int32_t thelocalSize, bool NeedSpeed);
    // Loads a partial file so that the chunks of a resumed download are appended to it.
    void LoadtmpStream(const QString& thePath);
    // The file received, for downloads into memory; read it after "6 Finish".
    TMemoryStream& GetDownloadStream() { return CurrentFileStream; }
    // Empties the buffers, the file held and the undelivered messages; disconnects first
    // unless DisconnectOnClean is cleared.
    void Clean();
    void Disconnect();
    // Disconnects and ends the thread.
    void CloseTheSocket();
    // The bytes of the file held.
    int64_t FSize() const;
    // Whether the connection stands.
    bool Connected() const { return TheSocket.Connected(); }
    // The stored server.
    QString ServerHost() const;
    int32_t ServerPort() const;

    // One pass of the worker: reads what arrives and parses it; answers whether bytes came.
    bool ReadAndParse();
    // Parses newly arrived bytes behind the kept ones; complete frames are acted on.
    void ParseBytes(const QByteArray& Incoming);
    // The delivery step: hands every queued message to OnSendOut, oldest first. Runs on the
    // UI thread.
    void DeliverMessages();
    // Messages queued and not yet delivered, each "head text".
    QStringList PendingMessages() const;
    // Bytes of an incomplete frame kept for the next read.
    int32_t KeptBytes() const;

    // The request frame for a file.
    static QByteArray RequestFrame(const QString& RequestText, int32_t LocalSize);
    // The frame answering the server's challenge.
    static QByteArray AnswerFrame(const QString& Answer);

    TSendOut_Socket OnSendOut;
    // Clean disconnects first (the main client's downloads); the updater clears it to fetch
    // file after file over one connection.
    bool DisconnectOnClean = true;
    // The thread deletes itself once its body has ended.
    bool FreeOnTerminate = true;

protected:
    void run() override;

private:
    // Acts on one whole frame; answers false when its payload is too short for its type.
    bool ActOnFrame(uint8_t Type, const char* Payload, int32_t Length);
    // A frame that cannot be assembled: the kept bytes are dropped, the link is closed and the
    // owner told "Error".
    void BrokenStream();
    // The end mark: checks the size, saves the file, reports.
    void FinishFile();
    // Keeps Count bytes of an incomplete frame for the next read.
    void Keep(const char* Bytes, int64_t Count);
    // Completes the kept frame from the front of the new bytes (Work and Held move past what
    // it takes) and acts on it once whole; false when its length or its payload is refused.
    bool CompleteKeptFrame(const char*& Work, int64_t& Held);
    // After a chunk: brings the partial file up to the bytes held.
    void KeepPartialFile(const char* Chunk, int32_t Length);
    // Lets go of the partial file of the current request.
    void ClosePartialFile();
    void Queue(int32_t Head, const QString& Msg);
    void SendFrame(const QByteArray& Frame);
    // Runs the delivery step on the UI thread and waits for it (or for the end of the thread).
    void HandToOwner();
    void ResetFrames();
    // Ends the worker's loop and wakes it from its waits.
    void StopRunning();

    TPlatformSettings FSettings;
    TTcpClient TheSocket;          // connect time-out 1000 ms, read time-out 10 ms
    QByteArray myLocalStream;      // the bytes of one read, parsed where they lie
    QByteArray LocalBuffer;        // the bytes of an incomplete frame, at most LocalBufferSize
    int32_t BytesRead = -1;        // bytes held not yet consumed; -1 before the first read
    int32_t BytesNeed = -1;        // length field of the frame being decoded; -1 when none
    int32_t curPos = 0;            // bytes kept in LocalBuffer
    QStringList DownloadFileList;  // emptied by Clean
    std::atomic<bool> OnRun{true}; // the body runs while it is true
    std::atomic<bool> FStepQueued{false}; // a message other than progress was queued

    // Guards everything the parse touches, so the owner may request, resume or clean while
    // the worker runs.
    mutable std::mutex FDataLock;
    QString CurrentDownloadingFile;   // the name requested from the server
    QString CurrentFileSaveName;      // where the finished file goes; empty: memory only
    int64_t CurrentFileTotalSize = 0; // the size the server announced
    bool FSizeAnnounced = false;      // whether it announced one for this file
    TMemoryStream CurrentFileStream;  // the file received so far
    QString CurrentFileTmpPath;       // partial file kept up to each chunk; empty: none
    std::unique_ptr<QFile> FTmpFile;  // the partial file, from its request's first chunk
    bool FTmpFailed = false;          // a write to it failed: it is left as it stands
    QString theIP;                    // server host or address
    int32_t thePort = 0;              // server port

    // Messages waiting for the owner, oldest first; under its own lock.
    mutable std::mutex FMsgLock;
    std::deque<std::pair<int32_t, QString>> MsgStack;

    // The worker's waits: the delivery hand-over and the pause between passes.
    std::mutex FWakeLock;
    std::condition_variable FWake;
    uint64_t FDeliveriesAsked = 0; // delivery steps posted by the worker
    uint64_t FDeliveriesDone = 0;  // delivery steps run on the UI thread
    bool FRequested = false;       // a request was sent: the idle pause ends
};

// The percentage a progress text shows for Held of Total bytes: Held × 10000 ÷ Total cut to an
// integer, divided by 100, in its shortest decimal form, with "%" ("52.31%" for 52310 of
// 100000). Empty when Total is not positive.
QString DownloadPercentText(int64_t Held, int64_t Total);
// The speed text of message 7, from its text "bytes-per-second seconds-left".
QString DownloadSpeedText(const QString& Msg);

} // namespace updater
