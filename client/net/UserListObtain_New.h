#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "client/net/snapshotParser.h"
#include "platform/rtl/streams.h"

class TTcpClient;

// The worker thread that fetches the user and game snapshot from one of the snapshot servers
// named in the line "211103 " ("host port`host port`"). Each 20 ms cycle it runs one step of
// its stage machine (1 connect, 3 wait for the server to speak, 2 read, 0 idle) and hands at
// most one progress message to the UI thread through a blocking queued call to OnSendOut.
// It runs until CloseThread and then frees itself.
class TObtainSocket_New : public QThread {
public:
    // The progress event: the message's code and the text after its first blank.
    using TSendOut_Socket = std::function<void(int32_t Head, const QString& Msg)>;
    // Milliseconds on a steady clock; tests pass their own.
    using TClock = std::function<int64_t()>;

    // The most a connected server may stay silent before the fetch fails.
    static constexpr int64_t ConnectLimit = 3000;

    // Created on the UI thread, which gets the messages; starts at once unless CreateSuspend.
    explicit TObtainSocket_New(bool CreateSuspend);
    ~TObtainSocket_New() override;

    // Takes the addresses of inStr, each followed by a backquote and trimmed; text after the
    // last backquote is not taken.
    void SetConnectionInfo(const QString& inStr);
    // Asks the thread to end; it frees itself once its body has returned.
    void CloseThread();

    // Set before the thread starts.
    QString UserName;          // the account name of the request
    TSendOut_Socket OnSendOut; // raised on the UI thread
    TClock Clock;              // the clock of the connection limit

    // The inflated snapshot; complete when "6 Finish" or "6 finish" arrives.
    TMemoryStream UserAndMatchStream;
    // What is left of the addresses.
    QStringList ConnectionAddress;
    // 1 connect, 2 read, 3 waiting for the connection, 0 idle.
    std::atomic<int32_t> Stage{1};

protected:
    // Another form's thread, with its own output of the finished snapshot.
    TObtainSocket_New(bool CreateSuspend, TSnapshotParser::TSnapshotOutput Output);

    void run() override;

private:
    // One round of connection attempts over the addresses, in random order.
    bool ConnecteTo();
    // Waits for the connected server's first bytes, up to the connection limit.
    void WaitForServer();
    // One reading pass.
    void CheckData();
    // Acts on received bytes and sends the reply they ask for.
    void take(const QByteArray& Bytes);
    void queue(const QString& Msg) { MsgStack.append(Msg); }
    // Hands the oldest queued message to the UI thread and waits until it is handled.
    void deliverOne();

    std::unique_ptr<TTcpClient> TheSocket; // the blocking client
    TSnapshotParser FParser;
    QStringList MsgStack; // messages for the UI thread, oldest first; worker side only
    int64_t ConnectTimePoint = 0;
    bool ConnectionOK = false;
    std::atomic<bool> FIsActive{true};
};
