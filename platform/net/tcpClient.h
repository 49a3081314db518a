#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>

// The blocking TCP client of worker threads. One thread reads; any thread may write, connect
// or disconnect. Every write goes out whole under one send lock, so several threads may write
// whole frames to one connection without interleaving them. Disconnect from another thread
// ends a read in progress.
class TTcpClient {
public:
    // The most bytes one read collects unless the caller says otherwise.
    static constexpr int64_t DefaultReadLimit = 16 * 1024 * 1024;

    TTcpClient();
    ~TTcpClient();
    TTcpClient(const TTcpClient&) = delete;
    TTcpClient& operator=(const TTcpClient&) = delete;

    // Set before Connect.
    QString Host; // host name or numeric address
    int32_t Port = 0;
    int32_t ConnectTimeout = 1000; // ms a connection attempt may take (the name lookup aside)
    int32_t ReadTimeout = 10;      // ms of silence that end a read
    int32_t WriteTimeout = 10000;  // ms a write may wait for the peer to take bytes

    // Connects to Host and Port, closing an open connection first. Answers false when no
    // connection was made within ConnectTimeout; LastError says why.
    bool Connect();
    // Closes the connection; safe while another thread reads or writes.
    void Disconnect();
    // True while a connection is open and neither a read nor a check has seen it end.
    bool Connected() const;
    // Looks, without waiting and without taking bytes, whether the peer has closed the
    // connection; a closed connection no longer counts as Connected. Answers true when no
    // connection is open any more.
    bool CheckForDisconnect();
    // Looks, without waiting, whether a read would find something: bytes, or the peer's close.
    // False when no connection is open.
    bool Readable() const;

    // Writes all Count bytes, under the send lock; answers false when the connection failed
    // (it then no longer counts as Connected).
    bool Write(const char* Data, int64_t Count);
    bool Write(const QByteArray& Bytes) { return Write(Bytes.constData(), Bytes.size()); }

    // Reads everything that arrives until the connection has been silent for ReadTimeout ms,
    // the peer has closed it, or MaxBytes have come, and appends it to Into; answers the count.
    // Neither the time-out nor a closed peer is an error.
    int64_t ReadUntilSilent(QByteArray& Into, int64_t MaxBytes = DefaultReadLimit);
    QByteArray ReadUntilSilent(int64_t MaxBytes = DefaultReadLimit);
    // Waits up to ReadTimeout ms for the first byte, then appends what has arrived by then, at
    // most MaxBytes, without waiting for more (for a reader that acts on the bytes as they
    // come); answers the count. Neither the time-out nor a closed peer is an error.
    int64_t ReadArrived(QByteArray& Into, int64_t MaxBytes = DefaultReadLimit);

    QString LastError() const;

private:
    struct THandle;
    std::shared_ptr<THandle> Grab() const;
    // The reads' loop: with WaitForEach, until ReadTimeout of silence; without, after the
    // first wait only what has already arrived.
    int64_t Receive(THandle& Handle, QByteArray& Into, int64_t MaxBytes, bool WaitForEach);
    void SetError(const QString& Text);

    mutable std::mutex FLock;         // guards FHandle and FLastError
    std::shared_ptr<THandle> FHandle; // the open connection; closed when its last user drops it
    QString FLastError;
    std::mutex FSendLock; // one write at a time
};
