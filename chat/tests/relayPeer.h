#pragma once
// A scripted stand-in for the main client's end of the relay link, for the chat tool's
// tests: it listens on a free loopback port, greets every connection with the hello
// [01 00][01], records every frame the tool sends, answers the registration with a scripted
// own-information frame while it is told the hall is up, answers requests from a table the
// test fills, and writes whatever the test pushes, whole, in pieces, several frames in one
// write, or broken on purpose. It serves one connection at a time on a thread of its own.

#include <QByteArray>
#include <QList>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/tests/loopback.h"

namespace chat::test {

// [u16 N][Payload], N the payload's length.
QByteArray RelayFrame(const QByteArray& Payload);
// Bytes from hex digits ("0200 0401"; blanks are skipped).
QByteArray Hex(const char* Digits);

class TRelayPeer {
public:
    // The receive buffer of the tool's link: SendPastBuffer writes one byte more.
    static constexpr int64_t ClientBufferSize = 5120000;

    TRelayPeer();
    // Stops the thread and closes the connection.
    ~TRelayPeer();
    TRelayPeer(const TRelayPeer&) = delete;
    TRelayPeer& operator=(const TRelayPeer&) = delete;

    int Port() const { return FListener.Port(); }

    // The script. Registration (kind 4, command 1) is answered with SelfInfoFrame, a whole
    // frame, while the hall is up; while it is down (the default) it gets no answer.
    void SetHallUp(const QByteArray& SelfInfoFrame);
    void SetHallDown();
    // A received frame whose payload starts with RequestPrefix is answered with Frames, each
    // written on its own; the first matching row of the table wins.
    void Answer(const QByteArray& RequestPrefix, const QList<QByteArray>& Frames);
    // Later writes go out in pieces of Size bytes (0: whole), GapMs apart.
    void SetPieces(int Size, int GapMs = 0);
    // Bytes written as one write (or in pieces): several frames pushed together are
    // coalesced into one write.
    void Push(const QByteArray& Bytes);
    // A length with its sign bit set, followed by a few bytes.
    void SendNegativeLength();
    // One write of ClientBufferSize + 1 bytes of well-formed frames.
    void SendPastBuffer();
    // Closes the present connection from this side.
    void CloseConnection();
    // Resets it (no lingering: the tool's next write fails), and answers once it is done.
    bool AbortConnection(int BoundMs = 3000);

    // What happened.
    bool Connected() const;
    int Connections() const;
    // Every whole frame the tool sent, in order, length prefix included.
    QList<QByteArray> Received() const;
    // Every byte the tool sent.
    QByteArray ReceivedBytes() const;
    // Bounded waits on conditions (a few seconds by default).
    bool WaitConnected(int BoundMs = 3000) const;
    bool WaitReceived(int Count, int BoundMs = 3000) const;
    // Every pushed byte, and the hello, has been written.
    bool WaitSent(int BoundMs = 3000) const;
    // The tool has closed the connection.
    bool WaitClientClosed(int BoundMs = 3000) const;

private:
    struct TWrite {
        QByteArray Bytes;
        int Piece = 0;
        int GapMs = 0;
    };
    struct TAnswer {
        QByteArray Prefix;
        QList<QByteArray> Frames;
    };

    void Run();
    // Under FLock.
    void queue(const QByteArray& Bytes);
    void takeFrames();
    void answer(const QByteArray& Frame);

    loopback::TListener FListener;
    mutable std::mutex FLock;
    mutable std::condition_variable FChanged;
    loopback::TPeer FPeer; // the present connection; touched by the thread only
    bool FConnected = false;
    bool FClientClosed = false;
    bool FCloseAsked = false;
    bool FAbort = false; // the close asked resets the connection
    bool FStop = false;
    int FConnections = 0;
    bool FHallUp = false;
    QByteArray FSelfInfo;
    std::vector<TAnswer> FAnswers;
    int FPiece = 0;
    int FGapMs = 0;
    std::deque<TWrite> FOut;   // writes not yet made
    bool FWriting = false;     // a write is in progress outside the lock
    QByteArray FInBytes;       // every byte received
    qsizetype FInCut = 0;      // where the next frame starts in FInBytes
    bool FInBroken = false;    // the tool sent a negative length: no more frames
    QList<QByteArray> FFrames; // whole frames received
    std::thread FThread;
};

} // namespace chat::test
