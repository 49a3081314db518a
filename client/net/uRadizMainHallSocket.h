#pragma once
// The hall link: a worker thread that owns one TCP connection to the hall server named by
// the dispatch service. The connection opens with a text phase (the hall's challenge line
// and the answer), then both sides exchange frames of a signed 16-bit little-endian length N
// and N bytes, the first of which is the frame's kind. The connector passes every received
// frame to its owner, asks the owner for one frame to send on every pass, and marks itself
// lost when the socket closes or no hello has been answered for 20 seconds. It never
// reconnects by itself: the owner drops a lost connector and makes a new one.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "client/net/uDispatchServerConnection.h"
#include "platform/net/shortFrameReader.h"
#include "platform/net/tcpClient.h"
#include "platform/os/settings.h"
#include "platform/rtl/streams.h"

namespace hall {
// The link's states; the TCP link uses the first two, the datagram ones are never entered.
// (A namespace of their own: the lobby's user records name other states alike.)
enum TLinkStatus : uint8_t {
    tsIdle,
    tsTCPConnecting,
    tsTCPConnected,
    tsTCPError,
    tsUDPConnecting,
    tUDPConnected,
};
} // namespace hall

using TTCPDataOut = std::function<void(TMemoryStream& OutStream)>;
using TGetTCPSendData = std::function<void(TMemoryStream& inData)>;
using TSendOut_Status = std::function<void(const QString& Msg)>;
using TUDPDataOut = TTCPDataOut;
// Milliseconds on a steady clock; tests drive their own.
using THallClock = std::function<int64_t()>;

// The hall's frames are cut by the shared reader of 16-bit length frames.
using THallFrameReader = TShortFrameReader;

class TMainHallConnector {
public:
    static constexpr int64_t HelloLimitMs = 20000;

    // Settings give the hall's challenge key; Clock (default: the steady clock) times the
    // hello limit.
    explicit TMainHallConnector(const TPlatformSettings& Settings, THallClock Clock = {});
    // Ends the loop and waits for the thread, which finishes its pass within milliseconds.
    ~TMainHallConnector();
    TMainHallConnector(const TMainHallConnector&) = delete;
    TMainHallConnector& operator=(const TMainHallConnector&) = delete;

    // Set by the owner before ConnectTo.
    QString UserName, PassWord;
    QString TCPServerIP;
    int32_t TCPServerPort = -1;       // -1: none
    TTCPDataOut OnDataTruck;          // every complete frame, on the connector's thread
    TGetTCPSendData OnGetTCPSendData; // once per binary pass, on the connector's thread
    TSendOut_Status OnSendOut;        // never raised by the TCP link
    TUDPDataOut OnUDPData;            // never raised by the TCP link
    int32_t ConnectTimeout = 3000;    // ms
    int32_t ReadTimeout = 5;          // ms of silence that end a read
    int32_t PassInterval = 25;        // ms between passes

    // Returns at once unless the account, the host and the port are all set. Otherwise
    // connects (a failure marks the link lost) and starts the thread whatever the outcome.
    void ConnectTo();
    // Ends the loop after the current pass, without waiting for it.
    void Terminate();

    // Text phase: with Send false the line waits for the next pass; with Send true it is
    // written at once, a carriage return added when it lacks one. Empty lines are ignored.
    void SendMsgToServer(const QString& Line, bool Send);

    // Frame builders; each writes one whole frame at once from the caller's thread, and a
    // failed write is ignored.
    // [N][01][u8 L1][name][u8 L2][password]; nothing unless both texts hold 1 to 255 characters.
    void SendLogin(const QString& User, const QString& Password);
    // The hello answer [n + 3][03][i16 n][n bytes]; restarts the hello limit first.
    void SayHelloToSever(const QByteArray& Bytes, int16_t n);
    void SendToServerCMD(uint8_t cmd);               // [01 00][cmd]
    void SendToServerCMD(uint8_t cmd, uint8_t cmd2); // [02 00][cmd][cmd2]
    void SendToServerCMD2(uint8_t cmd, uint32_t id); // [05 00][cmd][u32 id]
    void GetClassRoomList_Today();                   // [01 00][02]
    void SendToServer(const QByteArray& Frame);      // a ready frame as it is

    // The link is lost: set once, never cleared.
    bool NowDisconnected() const { return FNowDisconnected; }
    hall::TLinkStatus SelfStatus() const { return FSelfStatus; }
    // The challenge has been answered: the binary phase.
    bool IDNSend() const { return FIDNSend; }
    // When the last hello was answered (clock milliseconds); creation time until then.
    int64_t LastReceiveHelloTime() const { return FLastReceiveHelloTime; }
    bool Started() const { return FThread.joinable(); }
    // Passes run so far, lost ones included.
    int64_t PassCount() const { return FPassCount; }

private:
    void Execute();
    void TcpPass();
    void BinaryPhase();
    void TextPhase();
    void WriteFrame(const QByteArray& Frame);
    void MarkLost() { FNowDisconnected = true; }

    TPlatformSettings FSettings;
    THallClock FClock;
    TTcpClient theTCPSocket;
    std::atomic<hall::TLinkStatus> FSelfStatus{hall::tsIdle};
    std::atomic<bool> FIDNSend{false};
    std::atomic<bool> FNowDisconnected{false};
    std::atomic<int64_t> FLastReceiveHelloTime{0};
    TCrLineReader trail; // text phase: bytes after the last carriage return
    std::mutex FSendBufferLock;
    std::deque<QString> WaitingSendBuffer; // text lines for the next pass
    THallFrameReader FReader;
    TMemoryStream Astream; // the frame the owner hands over to send
    std::atomic<int64_t> FPassCount{0};
    std::atomic<bool> FTerminated{false};
    std::mutex FWaitLock;
    std::condition_variable FWake;
    std::thread FThread;
};
