#pragma once
// The dispatch link: a short-lived worker thread that exchanges carriage-return-ended text
// lines with the dispatch service, whose only job is to name the hall server. The link knows
// nothing of the lines' meaning: every received line goes to the owner, and whatever line the
// owner returns is sent.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/net/tcpClient.h"

// Splits received bytes into lines ended by a carriage return. Only the carriage return is
// removed; a line feed after it stays at the front of the next line. Each line is decoded
// from the legacy code page once it is whole, so a character split over two reads is not
// broken. Also reads the hall's text phase.
class TCrLineReader {
public:
    // Appends Bytes and moves every complete line, in order, to Lines.
    void Append(const QByteArray& Bytes, QStringList& Lines);
    // Bytes after the last carriage return, kept for the next read.
    const QByteArray& Trail() const { return FTrail; }
    void Clear() { FTrail.clear(); }

private:
    QByteArray FTrail;
};

// OutMsg carries the received line (empty when none is waiting); the owner sets SendMsg to a
// line to send, or leaves it empty.
using TSendOut_Dispatch = std::function<void(QString& OutMsg, QString& SendMsg)>;

class TDispatchConnection {
public:
    TDispatchConnection();
    // Ends the loop and waits for the thread, which finishes its pass within milliseconds.
    ~TDispatchConnection();
    TDispatchConnection(const TDispatchConnection&) = delete;
    TDispatchConnection& operator=(const TDispatchConnection&) = delete;

    // Set by the owner before ConnectTo.
    QString ServerIP;
    int32_t ServerPort = -1;       // -1: none
    TSendOut_Dispatch OnSendOut;   // raised on the link's thread every pass
    int32_t ConnectTimeout = 2000; // ms
    int32_t ReadTimeout = 5;       // ms of silence that end a read
    int32_t PassInterval = 25;     // ms between passes

    // Returns at once without an address. Otherwise connects (the caller waits at most
    // ConnectTimeout; a failure is ignored), records FirstConnectTime and starts the thread.
    void ConnectTo();
    // Ends the loop after the current pass, without waiting for it.
    void Terminate();

    std::atomic<bool> WaitingForTerminate{false}; // set by the owner to end the loop
    QDateTime FirstConnectTime;                   // when ConnectTo ran
    bool Started() const { return FThread.joinable(); }
    // Whether the thread has left its loop.
    bool Finished() const { return FFinished; }
    // Whether the socket holds an open connection.
    bool Connected() const { return theSocket.Connected(); }

private:
    void Execute();
    void ReadPass();
    void DispatchPass();
    bool Ending() const { return FTerminated || WaitingForTerminate; }

    TTcpClient theSocket;
    std::deque<QString> WaitingForSendList;   // lines to write; the thread's alone
    std::deque<QString> WaitingForTreateList; // received lines for the owner; the thread's alone
    TCrLineReader trail;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    std::mutex FWaitLock; // with FWake, lets Terminate cut the pause between passes short
    std::condition_variable FWake;
    std::thread FThread;
};
