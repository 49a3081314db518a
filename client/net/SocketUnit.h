#pragma once
// The main client's text-line link to the school-match server. Its owner (the school-match
// frame) fills in the server and the account, connects it, pumps it from a 25 ms timer with
// CallAction, queues its requests with SendMsgToServer and gets every server line and every
// link word through OnSendOut. The link answers the login dialogue itself (challenge, user
// name, password, the subscription lines), then hands the server's lines on, asks "360008"
// when the link has been idle for 600 calls and gives up 1200 calls after a query nobody
// answered.
//
// Wire form: lines ended by a carriage return both ways, in the legacy code page. Received
// bytes are cut at carriage returns before they are decoded, so a character split over two
// reads is decoded whole; each line is trimmed before it is treated.
//
// Everything runs on the UI thread: connecting blocks for at most ConnectTimeout, reads never
// wait. The link's events fire inside the calls that cause them (ConnecteTo, CallAction,
// SendMsgToServer, DisConnecte). The owner may call DisConnecte or ConnecteTo from one of
// them (the call that raised it then ends without touching the socket again), but never frees
// the link inside one: it frees it after the call has returned.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "common/BasicClass.h"

class TPlatformSettings;

// The connection the link speaks through; the link makes a fresh one for every ConnecteTo.
class TConnectorSocket {
public:
    virtual ~TConnectorSocket() = default;
    // Connects within TimeoutMs; false when no connection was made.
    virtual bool Connect(const QString& Host, int32_t Port, int32_t TimeoutMs) = 0;
    virtual void Disconnect() = 0;
    // True while the connection is open and neither a read nor a write has seen it end.
    virtual bool Connected() const = 0;
    // Writes all of Bytes; false when the connection failed.
    virtual bool Write(const QByteArray& Bytes) = 0;
    // Appends what has arrived to Into and answers the count; never waits when nothing has.
    // A closed peer is no error: Connected answers false afterwards.
    virtual int64_t Read(QByteArray& Into) = 0;
};

// The TCP connection of the link (a blocking client read only when something waits, with a
// read time-out of 1 ms).
std::unique_ptr<TConnectorSocket> NewTcpConnectorSocket();

class TConnector {
public:
    // Settings holds the key of the challenge answer; it must outlive the link.
    explicit TConnector(const TPlatformSettings& Settings);
    ~TConnector();
    TConnector(const TConnector&) = delete;
    TConnector& operator=(const TConnector&) = delete;

    // Connects when not connected, ServerIP is set and ServerPort is not -1: a fresh socket,
    // then Connected and DisType 1. A failure gives "Faild".
    void ConnecteTo();
    // The pump; does nothing before the first ConnecteTo. Writes at most one queued line and
    // treats at most one received line per call.
    void CallAction();
    // Only while connected and for a non-empty Line: with Send, writes it at once (a carriage
    // return appended unless it ends with one); otherwise queues it. Failures are swallowed.
    void SendMsgToServer(const QString& Line, bool Send);
    // Disconnects (DisType 2: no "DisConnect" follows), leaves the login state and empties
    // both queues and the partial line; "Error" when a connection was open.
    void DisConnecte();
    // Only clears Connected, without touching the socket.
    void SetDisconnect() { Connected = false; }

    // Cuts the bytes after Trail at every carriage return: the decoded lines (untrimmed) go
    // to Lines, what follows the last carriage return stays in Trail as bytes.
    static void CutLines(QByteArray& Trail, const QByteArray& Bytes, std::deque<QString>& Lines);

    // Pump calls of an idle logged-in link before the keep-alive query, and pump calls after
    // an unanswered query before the link gives up.
    static constexpr int32_t KeepAliveCalls = 600;
    static constexpr int32_t SilenceCalls = 1200;
    // The most bytes a line may take before its carriage return: more ends the link as a
    // silent server does.
    static constexpr qsizetype TrailLimit = 64 * 1024;

    TSendOut OnSendOut; // every server line and link word, for the owner

    QString ServerIP;              // server host or address
    int32_t ServerPort = -1;       // -1: not set
    QString UserName, PassWord;    // the account of the login; the password is never logged
    bool Connected = false;        // between the connection and its end
    int32_t ConnectTimeout = 5000; // ms a connection attempt may block the window
    // Makes the socket of each connection; tests and the fuzz target give their own.
    std::function<std::unique_ptr<TConnectorSocket>()> SocketFactory = NewTcpConnectorSocket;

    // The link's state, in the order the link keeps it.
    std::deque<QString> commandBuffer;     // received lines not yet treated, oldest first
    QByteArray trail;                      // received bytes after the last carriage return
    int32_t ConnecteStatue = 0;            // 0 login dialogue, 1 logged in
    int32_t DisType = 0;                   // 1 after a connection was made, 2 after DisConnecte
    int32_t EmptyCount = 0;                // 0: no keep-alive pending; else calls since it
    int32_t LastSendCount = 0;             // calls since the last keep-alive query or login
    std::deque<QString> WaitingSendBuffer; // lines waiting to be written, oldest first

private:
    // Treats one received line: the login table, or the line for the owner.
    void treat(const QString& Raw);
    // The socket saw its end: the disconnect event ("DisConnect" unless DisType is 2) and the
    // disconnected status ("Error").
    void socketClosed();
    void raise(const QString& Text);
    void queue(const QString& Line) { WaitingSendBuffer.push_back(Line); }

    const TPlatformSettings& FSettings;
    std::unique_ptr<TConnectorSocket> FSocket; // the current connection's socket
    bool FSocketOpen = false; // a connection stands whose end has not been reported
    uint64_t FGeneration = 0; // raised by ConnecteTo and DisConnecte: a call that sees it
                              // change after an event stops there
};
