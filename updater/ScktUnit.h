#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "platform/os/settings.h"

class TClientSocket;

namespace updater {

// The owner's handler of the update-line client: Leading is the message number of a line
// (LineCodeTable) or one of the event numbers 997 (socket error, Line the code), 998
// ("Connected") and 999 ("Disconnect").
using TLineOut = std::function<void(int32_t Leading, const QString& Line)>;

// Event numbers of TLineOut besides the message numbers.
constexpr int32_t LineSocketError = 997;
constexpr int32_t LineConnected = 998;
constexpr int32_t LineDisconnected = 999;

// Takes a download server, an entry "host port" of the service's list chosen by Random (a
// whole number from 0 to its argument less one), off ServerList into Host and Port; entries
// that name no host and port are dropped on the way. False when none is left.
bool TakeRandomServer(QStringList& ServerList, const std::function<int(int Bound)>& Random,
                      QString& Host, int32_t& Port);

// The message number of a received line by the six-digit code it begins with; 255 for any
// other beginning, the empty line included. A "200001" line is trimmed and loses its code and
// the blank after it, so the challenge text alone remains; every other line is left as it is.
uint8_t LineCodeTable(QString& Line);

// The client side of the text-line links (the update service): connects to one host and port,
// sends lines ended by a carriage return, cuts what arrives into lines, numbers them through
// LineCodeTable and hands them to the owner one per tick of an 8 ms timer. Lines numbered 0, 1
// and 253 reach the owner at once, without waiting for their carriage return. Runs on the UI
// thread.
class TServerMessage {
public:
    explicit TServerMessage(const TPlatformSettings& Settings = TPlatformSettings());
    ~TServerMessage();
    TServerMessage(const TServerMessage&) = delete;
    TServerMessage& operator=(const TServerMessage&) = delete;

    // Connects to the target already stored in ServerName or ServerIP and ServerPort; does
    // nothing without a port and a target.
    void ConnectTo();
    // Connects to SN, or to SIP when SN is empty. A target whose part after its last full stop
    // is all digits is a numeric address; any other is a host name.
    void ConnectTo(const QString& SN, const QString& SIP, int32_t SPort);
    // Sends Line and a carriage return in the legacy code page; dropped while inactive.
    void WriteTo(const QString& Line);
    // Answers the service's challenge text with "300001 " and the answer.
    void Treate_IDN(const QString& Line);
    void Disconnect();
    void saveConsole() {}

    // One tick of the release timer: hands the oldest queued line to the owner.
    void selfTimerTimer();

    // The socket's events, called by the socket (and directly by tests).
    void SocketConnect();
    void SocketDisconnect();
    void SocketRead(const QByteArray& Bytes);
    // Reports the error to the owner and marks it handled.
    void SocketError(int32_t ErrorCode, bool& Handled);

    // Whether the connection is being made or stands.
    bool Active() const;
    // Lines received and not yet released.
    int QueuedLines() const { return int(tempList.size()); }
    QTimer& ReleaseTimer() { return selfTimer; }
    // The socket, for its test setting of the bytes one send takes.
    TClientSocket& Socket() { return *selfSocket; }

    TLineOut OnLineOut;
    int32_t ServerPort = 0; // the port
    QString ServerIP;       // the target when it is a numeric address
    QString ServerName;     // the target when it is a host name
    // True until the socket reports a connection, and again after it reports a disconnection.
    bool DisConnected = true;

private:
    void raise(int32_t Leading, const QString& Line);
    // Offers the unsent bytes to the socket; what it does not take waits for the next tick.
    void flushSend();

    TPlatformSettings FSettings;
    std::unique_ptr<TClientSocket> selfSocket; // the connection; its events arrive here
    QByteArray FUnsent; // bytes of written lines the socket has not taken yet

    QTimer selfTimer; // the release timer, 8 ms, started by the connection
    // Received lines not yet released, with their message numbers, oldest first.
    std::deque<std::pair<int32_t, QString>> tempList;
    // The received bytes after the last carriage return, kept for the next read. Kept as bytes
    // so that a character of the legacy code page split over two reads is decoded whole.
    QByteArray Trail;
};

} // namespace updater
