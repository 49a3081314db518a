#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "client/net/linkFrames.h"
#include "platform/rtl/streams.h"

class TClientSocket;
class TPlatformSettings;

// One queued outgoing frame.
class TSingleSendNode {
public:
    virtual ~TSingleSendNode() = default;

    QByteArray theBuffer;  // the whole frame: length field, opcode, fields
    int32_t theLength = 0; // the bytes to send, the length field included
};

// A connection to a game server over the event socket of the UI thread: the server's
// one-line text challenge ("200001 " and the challenge, ended by CR) is answered with
// "300001 ", twenty capital letters, " 1" and CR; from then on both sides exchange frames of
// a signed 16-bit little-endian length L, an opcode or kind byte and L - 1 bytes of fields.
// Outgoing frames wait in a queue until the owner calls DoSend (at most one new frame a
// call); incoming bytes are cut into frames, each handed to OnLineOut. The link knows nothing
// of what the frames mean. The forms of the link (the main client's, the match client's)
// differ only in their builders, which queue frames through QueueFrame, their answer to the
// challenge, and what a length field of 0 or less means (LengthPolicy).
class TServerLink {
public:
    // The owner's event: Leading 1 connected, 2 disconnected (also when the link closes the
    // socket itself), 3 a frame is complete (OutData holds exactly its payload, kind byte
    // first), 4 a socket error (followed by 2 when the socket then closes). OutData is the
    // link's own stream, valid only during the call.
    using TLineOut = std::function<void(int32_t Leading, TMemoryStream& OutData)>;

    // Settings names the keys of the challenge answer; it must outlive the link.
    explicit TServerLink(const TPlatformSettings& Settings);
    virtual ~TServerLink();
    TServerLink(const TServerLink&) = delete;
    TServerLink& operator=(const TServerLink&) = delete;

    // Connects to ServerName (or ServerIP) at ServerPort; nothing without a port or a host.
    // The connection completes later through code 1, or fails through 4 and 2.
    void ConnectTo();
    // Closes the socket; its disconnect reports code 2.
    void Disconnect();
    // Sends the unsent tail of a frame the socket took only in part, then at most one queued
    // frame. Nothing while not connected; what the socket refuses stays for the next call.
    void DoSend();

    // Hands the socket the unsent tail and every queued frame, then closes the connection
    // once the peer has them, waiting at most BoundMs (the program's end); the close reports
    // code 2 as Disconnect does.
    void SendAllAndClose(int BoundMs);

    // Queued frames (not counting an unsent tail), oldest first, and their bytes joined.
    int QueuedFrameCount() const { return int(WaitingForSendList.size()); }
    QByteArray QueuedBytes() const;
    // Received bytes not consumed yet (of the challenge line, or of an incomplete frame).
    int64_t PendingBytes() const { return IDNReceived ? LocalBuffer.size() : SelfStrBuffer.size(); }
    // The socket, for the owner's tests (its per-call send cap).
    TClientSocket& Socket() { return *selfSocket; }
    // What the read event does with the bytes it took off the socket: the challenge line
    // first, then frames. Public for the fuzzers and benchmarks, which have no peer.
    void TakeReceivedBytes(const QByteArray& Bytes);

    int32_t ServerPort = 0;    // the port to connect to
    QString ServerIP;          // the address to connect to
    QString ServerName;        // the host name to connect to
    bool DisConnected = true;  // set at creation, not otherwise used
    QString UserName;          // the account name, kept for the owner
    QString PassWord;          // the account password, kept for the owner; never logged
    int64_t DataSizeSent = 0;  // the bytes the socket has accepted
    int32_t ZeroSendCount = 0; // set to 0, not otherwise used
    bool connected = false;    // from the connect event until a disconnect, error or Disconnect
    TLineOut OnLineOut;

protected:
    // What a frame's length field of 0 or less means.
    enum class TLengthPolicy {
        // The main client's servers never send an empty frame: the stream is broken and the
        // link disconnects (code 2), whether the length is 0 or negative.
        DisconnectOnEmpty,
        // The match servers may: a length of 0 is an empty frame (code 3 with an empty
        // stream), handed on as soon as its two length bytes are there; a negative length is
        // a broken stream: code 4, then the socket closes (code 2).
        DeliverEmpty,
    };

    // Appends the frame to the send queue; false (nothing queued) when the frame is invalid.
    bool QueueFrame(const TFrameWriter& Frame);
    // The twenty capital letters that answer the text challenge.
    virtual QString AnswerChallenge(const QString& Challenge) const;

    const TPlatformSettings& FSettings;
    TLengthPolicy LengthPolicy = TLengthPolicy::DisconnectOnEmpty; // set by a form's constructor

private:
    void onConnect();
    void onDisconnect();
    void onRead();
    void onError(int32_t& ErrorCode);
    // Raises OnLineOut; answers false when the handler destroyed the link.
    bool raise(int32_t Leading);
    // The text phase: the challenge line, which may come in pieces; bytes behind its CR are
    // frame bytes.
    void takeText(const QByteArray& Bytes);
    // The frame phase: appends Bytes and hands on every complete frame.
    void takeFrames(const QByteArray& Bytes);
    // Offers Bytes to the socket; answers the count taken, or -1 when it refused them.
    int64_t offer(const QByteArray& Bytes);

    std::unique_ptr<TClientSocket> selfSocket; // the non-blocking client socket
    TMemoryStream MyLocalStream;               // the unsent tail of a frame; empty when none
    QByteArray LocalBuffer;  // received bytes not yet consumed as frames; grows as needed
    int16_t BytesNeed = -1;  // the length field of the frame being assembled; -1 none
    int32_t BytesRead = -1;  // unconsumed bytes in LocalBuffer; -1 before the first read
    int32_t CurPos = 0;      // the write position in LocalBuffer
    TMemoryStream DataTruck; // the payload of the frame just completed
    std::deque<std::unique_ptr<TSingleSendNode>> WaitingForSendList; // oldest first
    bool IDNReceived = false;     // the challenge has been answered: frame mode
    QByteArray SelfStrBuffer;     // text-phase bytes kept until their line is complete
    std::shared_ptr<bool> FAlive; // false once destroyed, for handlers that destroy the link
};

// The main client's link to the game server, with one builder for every command it sends.
// Each builder queues one frame; the parameters are cut to their fields' widths. A builder
// whose frame would leave the signed 16-bit length range, or whose login text has more than
// 255 code units, queues nothing. Texts go as the low byte of each code unit, so callers send
// non-ASCII texts in their Base64 form.
class TServerData : public TServerLink {
public:
    using TServerLink::TServerLink;

    void Send_900001(uint8_t inId);
    void Send_900002(uint8_t HighVersion, uint8_t LowVersion);
    void Send_300001(const QString& inIDN);
    void Send_300002(const QString& inUsername);
    void Send_300003(const QString& inPassword);
    void Send_310003();
    void Send_310004();
    void Send_310005();
    void Send_330002(uint8_t inColor, int16_t freeTime, uint8_t handi, uint8_t kyomicount,
                     uint8_t kyomitime, int32_t inUserid);
    void Send_330004(uint8_t inColor, int16_t freeTime, uint8_t handi, uint8_t kyomicount,
                     uint8_t kyomitime, int32_t inUserid);
    void Send_330005(const QString& Msg);
    void Send_330006(int32_t inUserid, const QString& Msg);
    void Send_330007(int16_t gameid, const QString& Msg);
    void Send_350001(int16_t gameid, const QString& Msg);
    void Send_350005(int16_t gameId);
    void Send_350007(int16_t gameid);
    void Send_350010(int16_t gameid);
    void Send_350011(int16_t gameid, uint8_t status);
    void Send_350012(int16_t gameId, uint8_t status);
    void Send_350013(int16_t gameId, const QString& msg);
    void Send_350030(int16_t gameId, const QString& msg);
    void Send_350031(int16_t gameid);
    void Send_350014(int16_t gameId, const QString& msg);
    void Send_350015(int16_t gameId, uint8_t status, const QString& msg);
    void Send_350019(int16_t gameid);
    void Send_350020(int16_t gameid);
    void Send_350022(int16_t gameid);
    void Send_350023(int16_t gameid);
    void Send_350024(int16_t gameid);
    void Send_360001(const QString& Msg);
    void Send_360002(int16_t gameId, uint8_t status);
    void Send_360004(int32_t inuserId);
    void Send_360007(int32_t bUserid, int32_t wUserid, int16_t freeTime, uint8_t handi,
                     uint8_t kyomi, uint8_t kyomiTime);
    void Send_331002(int32_t inUserId, uint8_t color, int16_t freeTime, uint8_t handi);
    void Send_331004(int32_t inUserId, uint8_t color, int16_t freeTime, uint8_t handi);
    void Send_331005(uint8_t Status);
    void Send_332002(uint8_t inColor, int16_t freeTime, uint8_t handi, uint8_t kyomicount,
                     uint8_t kyomitime, int32_t inUserid);
    void Send_332004(uint8_t inColor, int16_t freeTime, uint8_t handi, uint8_t kyomicount,
                     uint8_t kyomitime, int32_t inUserid);
    void Send_360008();
    void Send_330008(int32_t inUserid);
    void Send_350002(int16_t gameid);
    void Send_350102(int16_t gameid, uint8_t status);
    void Send_320001(const QString& msg);
    void Send_350025(int16_t gameId, uint8_t bKilled, uint8_t wKilled);
    void Send_380001(int32_t inUserid, int16_t inGameId);
    void Send_390001(const QString& msg);
    void Send_410001();
    void Send_410002();
    void Send_410003();
    void Send_800001(int16_t gameid, const QString& msg);
    void Send_360003(int16_t Gameid, const QString& msg);
    void Send_351111();

private:
    // The frames of the challenge commands: colour, free time, handicap, byo-yomi count and
    // time, user id.
    void challenge(uint8_t Opcode, uint8_t inColor, int16_t freeTime, uint8_t handi,
                   uint8_t kyomicount, uint8_t kyomitime, int32_t inUserid);
    // The frames of a game id alone, and of a game id and a text.
    void game(uint8_t Opcode, int16_t gameid);
    void gameText(uint8_t Opcode, int16_t gameid, const QString& msg);
};
