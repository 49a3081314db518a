#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QTcpSocket;

// The event socket of the UI thread: a TCP client whose events arrive on the UI thread while
// its owner does other work. It is used from the UI thread only.
//
// Life: SetActive(true) starts a connection to Host (when set) or Address on Port; OnConnect
// follows when it is made, OnRead whenever bytes arrive. The connection ends by SetActive(false),
// by the peer closing it, or by an error; each ending raises OnDisconnect once, an error first
// raises OnError. Handlers may deactivate or destroy the socket; nothing is raised after the
// socket is destroyed, and the destructor itself raises nothing.
class TClientSocket {
public:
    using TSocketEvent = std::function<void(TClientSocket& Socket)>;
    // ErrorCode is the socket error number (the system's numbering: 10061 refused, 10060 timed
    // out, 11001 host not found, ...). A handler sets it to 0 to mark the error handled;
    // an unhandled error is written to the debug log.
    using TSocketErrorEvent = std::function<void(TClientSocket& Socket, int32_t& ErrorCode)>;

    TClientSocket();
    ~TClientSocket();
    TClientSocket(const TClientSocket&) = delete;
    TClientSocket& operator=(const TClientSocket&) = delete;

    QString Host;    // host name; wins over Address when both are set
    QString Address; // numeric address
    int32_t Port = 0;

    // True from SetActive(true) until the connection ends.
    bool Active() const { return FActive; }
    // true: starts connecting unless active already; false: ends the connection (what was sent
    // still goes out) and raises OnDisconnect when the socket was active.
    void SetActive(bool Value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    // Ends the connection as Close does, but hands the peer what the connection still holds
    // and closes it in order first, waiting at most BoundMs: a program about to end has no
    // event loop left to do it later.
    void CloseSending(int BoundMs);
    // True between OnConnect and the end of the connection.
    bool Connected() const { return FConnected; }

    // Offers Count bytes to the connection; answers the number accepted (all of them, or at
    // most SendCap) or -1 when nothing can be sent (not connected, or SendCap is 0).
    int64_t SendBuf(const char* Data, int64_t Count);
    int64_t SendBytes(const QByteArray& Bytes) { return SendBuf(Bytes.constData(), Bytes.size()); }
    // Bytes received and not yet taken.
    int64_t ReceiveLength() const;
    // Takes every byte received so far.
    QByteArray ReceiveBytes();

    // Test setting: the most bytes one send call accepts (0: every call answers -1, as a full
    // send buffer would); negative means no cap.
    int64_t SendCap = -1;

    TSocketEvent OnConnect;
    TSocketEvent OnDisconnect;
    TSocketEvent OnRead;
    TSocketErrorEvent OnError;

private:
    // Retires a Qt socket that has done its work: it is deleted once control returns to the
    // event loop, after sending what it still holds.
    struct TRetire {
        void operator()(QTcpSocket* Socket) const;
    };

    void HandleConnected();
    void HandleReadyRead();
    void HandleDisconnected();
    void HandleError(int QtError);
    // Ends the connection and raises OnDisconnect once.
    void Finish();

    std::unique_ptr<QTcpSocket, TRetire> FSocket; // the connection of this activation
    bool FActive = false;
    bool FConnected = false;
    std::shared_ptr<bool> FAlive; // false once destroyed, for handlers that destroy the socket
};
