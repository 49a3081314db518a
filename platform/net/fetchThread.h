#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class TTcpClient;

// Cuts frames of a 32-bit little-endian length N (the bytes after it), a type byte and N - 1
// bytes of data from received bytes, keeping an incomplete frame for the next bytes. A length
// of 0, or one whose frame would not fit the buffer of BufferSize bytes, breaks the stream:
// nothing after it can be trusted.
class TU32FrameCutter {
public:
    enum class TCut { Frame, Incomplete, Broken };

    explicit TU32FrameCutter(int64_t BufferSize) : FBufferSize(BufferSize) {}

    // Appends Bytes behind what is pending.
    void Append(const QByteArray& Bytes);
    // Looks at the frame at the front. For a Frame, Type and Data (N - 1 bytes, Size of them)
    // point into the pending bytes and stay valid until the next Append, Drop or Clear.
    TCut Peek(uint8_t& Type, const char*& Data, int64_t& Size) const;
    // Removes the whole frame at the front (after a Peek that gave Frame).
    void Drop();
    void Clear();
    // Bytes received and not yet dropped.
    int64_t Pending() const { return FBytes.size() - FPos; }
    int64_t BufferSize() const { return FBufferSize; }

private:
    QByteArray FBytes; // the bytes kept; those before FPos are dropped already
    qsizetype FPos = 0;
    int64_t FBufferSize;
};

// The worker thread of the bulk fetches from a list server: each 20 ms pass runs one step of
// its stage machine (1 connect, 2 read, 0 idle; a form may add its own) and then hands at most
// one queued status line ("code text") to the thread's owner through a blocking queued call
// to OnSendOut, so the owner's handler may write a request on the socket while the worker
// waits. It runs until CloseThread and then frees itself.
class TFetchThread : public QThread {
public:
    // The status event: the line's code and the text after its first blank.
    using TSendOut_Socket = std::function<void(int32_t Head, const QString& Msg)>;
    // Milliseconds on a steady clock; tests pass their own.
    using TClock = std::function<int64_t()>;

    // How long a connection attempt and the silence that ends a read may take (ms).
    static constexpr int32_t ConnectTimeout = 1000;
    static constexpr int32_t ReadTimeout = 10;
    static constexpr int32_t PassInterval = 20;

    ~TFetchThread() override;

    // Takes the addresses ("host port") of inStr, each followed by a backquote and trimmed;
    // text after the last backquote is not taken.
    void SetConnectionInfo(const QString& inStr);
    // Asks the thread to end; it frees itself once its body has returned.
    void CloseThread();

    // Set before the thread starts.
    QString UserName;          // the account name; no connection is made without it
    TSendOut_Socket OnSendOut; // raised on the thread that created this one
    TClock Clock;              // the form's own time limits

    // What is left of the addresses.
    QStringList ConnectionAddress;
    std::atomic<int32_t> Stage{1};

protected:
    // ConnectingStage is the stage while a connection is being made.
    explicit TFetchThread(int32_t ConnectingStage);

    void run() override;
    // One step of a stage other than 1 and 2; nothing by default.
    virtual void OtherStage(int32_t Value);
    // One reading pass of stage 2.
    virtual void CheckData() = 0;
    // A connection has been made.
    virtual void SocketConnected() = 0;

    // One series of connection attempts over the addresses, in random order, each tried once
    // and removed; entries without a blank or without a port of 1 to 65535 are skipped. When
    // none connects: "4 Faild" and idle.
    void ConnecteTo();
    void Queue(const QString& Line) { MsgStack.append(Line); }
    // Hands the oldest queued line to the owner's thread and waits until it is handled.
    void ReportStatus();
    // Ends the thread and waits for it, keeping the owner's events moving; every form's
    // destructor calls it before its own members go.
    void StopAndWait();
    // The owner's handler of a status is running (the worker waits for it meanwhile), so the
    // owner's thread may use the socket; read on the owner's thread.
    bool InStatusCall() const { return FInStatusCall; }

    std::unique_ptr<TTcpClient> TheSocket; // the blocking client
    QStringList MsgStack; // status lines, oldest first; worker side and the synchronised call
    std::atomic<bool> FIsActive{true};

private:
    int32_t FConnectingStage;
    std::atomic<bool> FInStatusCall{false};
};
