#pragma once
// The relay link: the chat tool's one TCP connection to the main client's local link server
// on 127.0.0.1, over which every chat, roster, announcement and watching request goes out
// and the hall's answers come back. Frames both ways are a signed 16-bit little-endian length
// N and N bytes.
//
// Threads. The link thread (TSingleLocalClient) runs one pass every 25 ms: it takes at most
// one frame from SendFrameList and writes it, reads what has arrived until 5 ms of silence,
// and hands every whole frame to ReceiveFrameList. It touches the lists only inside
// TakeOutgoingFrame and StoreIncomingFrame, each a short section under FrameListLock; it
// never calls into the UI thread and never waits on it. The UI thread queues requests (the
// builders of chat/common.h) and takes received frames, both under the same lock.
//
// Stopping. StopRelayLink asks the thread to end, disconnects the socket so that a read in
// progress returns at once, joins the thread, and only then empties the lists. It works when
// the thread has ended by itself (a failed write, a broken stream) and when it never started
// (a failed connection, or no StartRelayLink at all). It must not be called while the caller
// holds FrameListLock: the thread may be waiting for it.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "chat/chatState.h"
#include "platform/net/shortFrameReader.h"
#include "platform/net/tcpClient.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"

namespace chat {

// The relay link could not be connected.
class ERelayLinkError : public Exception {
public:
    using Exception::Exception;
};

// Asked once a pass for the frame to send; leaves inData empty when there is none.
using TGetTCPSendData = std::function<void(TMemoryStream& inData)>;
// Given each whole received frame, length prefix included, positioned at its start.
using TTCPDataOut = std::function<void(TMemoryStream& OutStream)>;
// The link failed: no connection within the time at start, or a stream that can no longer be
// read (a negative length, more bytes than the receive buffer holds).
using TRelayLinkFailed = std::function<void()>;

// The link thread. Created suspended; ConnectTo connects and starts it.
class TSingleLocalClient {
public:
    static constexpr int32_t ConnectTimeout = 2000; // ms
    static constexpr int32_t ReadTimeout = 5;       // ms of silence that end a read
    static constexpr int32_t PassInterval = 25;     // ms between passes
    static constexpr int64_t BufferSize = TShortFrameReader::BufferSize;

    TSingleLocalClient();
    // Ends the thread as StopRelayLink does.
    ~TSingleLocalClient();
    TSingleLocalClient(const TSingleLocalClient&) = delete;
    TSingleLocalClient& operator=(const TSingleLocalClient&) = delete;

    // Set before ConnectTo.
    QString ServerIP;
    int32_t ServerPort = -1;       // -1: unset; used as an unsigned 16-bit value
    TGetTCPSendData OnGetSendData; // on the link thread
    TTCPDataOut OnDataOut;         // on the link thread
    // Raised once, on the link thread, when a broken stream ends the link; the owner hands it
    // on to its UI thread (a queued call) and must not touch windows from it.
    TRelayLinkFailed OnLinkLost;
    // Raised once, on the link thread, when the connection ends otherwise after the start: the
    // main client closed it or a write failed. Not raised while the link is being stopped.
    TRelayLinkFailed OnLinkDropped;

    // Connects without starting the thread, for tests that drive ExchangeData themselves.
    // False, and nothing done, when ServerIP is empty or ServerPort is -1; raises
    // ERelayLinkError when no connection was made within ConnectTimeout.
    bool Connect();
    // Connect, then start the thread; a failed connection raises ERelayLinkError and leaves
    // the thread unstarted. Does nothing once the thread has been started.
    void ConnectTo();
    // Asks the thread to end after its pass and wakes a read in progress.
    void Terminate();
    // Waits until the thread has ended (at once when it never started).
    void WaitFor();

    // One pass: when connected, writes the frame OnGetSendData gives, reads what has arrived
    // and hands out every whole frame. Answers false when the link has ended: a failed write,
    // or a broken stream (the socket is then closed and OnLinkLost raised).
    bool ExchangeData();
    // The cutting part of a pass: appends Bytes to the receive buffer and hands every whole
    // frame to OnDataOut, in order. A negative length, or bytes that would pass the buffer,
    // end the link as above; answers false then.
    bool ReceiveBytes(const QByteArray& Bytes);

    bool Started() const { return FThread.joinable(); }
    // The thread's loop has ended (by Terminate, a failed write or a broken stream).
    bool Finished() const { return FFinished; }
    bool Connected() const { return theSocket.Connected(); }
    // The receive state; read only while no thread runs passes.
    int32_t BytesRead() const { return FAnyRead ? int32_t(FReader.BytesRead()) : -1; }
    int16_t BytesNeed() const { return int16_t(FReader.BytesNeed()); }
    int32_t CurPos() const { return int32_t(FReader.BytesRead()); }

private:
    void Execute();
    void endBroken();
    void reportDropped();

    TTcpClient theSocket;
    TMemoryStream AStream;     // the frame sent in this pass
    QByteArray theData;        // the bytes read in this pass
    TShortFrameReader FReader; // the receive buffer and the frame being handed out
    bool FAnyRead = false;     // a read has brought bytes
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    std::atomic<bool> FDropReported{false};
    std::mutex FWaitLock;
    std::condition_variable FWake;
    std::thread FThread;
};

// The owner's side of the link, on TChatState.
//
// Empties both lists, makes the link to 127.0.0.1:Port (the platform settings' local_port)
// with the two handlers below, connects and starts it. When the connection is not made
// within 2000 ms, OnFailed is raised at once, on the caller's thread, no thread is left
// running, and the answer is false. Later, a broken stream raises OnFailed once more, on
// the link thread (TSingleLocalClient::OnLinkLost); a connection the main client closes, or a
// failed write, raises OnDropped once, on the link thread.
bool StartRelayLink(TChatState& State, int32_t Port, const TRelayLinkFailed& OnFailed,
                    const TRelayLinkFailed& OnDropped = {});
// Under FrameListLock: empties inData and moves the first frame of SendFrameList into it.
void TakeOutgoingFrame(TChatState& State, TMemoryStream& inData);
// Under FrameListLock: appends a copy of the whole of OutStream to ReceiveFrameList.
void StoreIncomingFrame(TChatState& State, TMemoryStream& OutStream);
// Ends the link and empties both lists; see the header's note on stopping.
void StopRelayLink(TChatState& State);

} // namespace chat
