#pragma once
// The local link: a small TCP server on the loopback address through which the chat tool
// (client kind 4) reaches the hall without a hall connection of its own. Frames both ways are
// a signed 16-bit little-endian length N and N bytes; a client's first payload byte names its
// kind, the second its request.
//
// Threads: one link thread of the server's own holds the listening socket and every client's
// socket; it reads into the client's LocalBuffer and writes what the client's
// WaitingForSendList holds, woken by a queued call. The UI thread's pump takes frames out and
// treats them (ServeClients) and queues answers; it never touches a socket. Locks, always in
// this order: the AllClients lock, then a client's own lock, then the hall out-queue's lock
// (inside the QueueFrameToHall hook). A client is freed only after it has left AllClients,
// under that lock, so the pump never meets a freed one.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TLocalLinkThread;

// One program connected to the local link.
class TSingleClient {
public:
    // The most bytes a client's buffer holds; far above the largest frame (32,769 bytes). A
    // client that sends more before its frames are taken out is closed.
    static constexpr int32_t BufferLimit = 1024 * 1024;

    // What CheckData found.
    enum class TCheck {
        NoFrame, // not yet a whole frame
        Frame,   // one frame taken out
        Broken,  // a length below 1: the stream cannot be read on
    };

    explicit TSingleClient(uint64_t Id = 0) : FId(Id) {}

    // The connection's number on the link thread.
    uint64_t Id() const { return FId; }

    // The calls below are made under Lock.
    // Appends received bytes; false (nothing appended) when the buffer would pass BufferLimit.
    bool ReceiveData(const QByteArray& Bytes);
    // Takes the first whole frame, its length included, into Frame. The bytes are never read
    // past what was received, and the buffer is not scanned: the frame's start moves on, and
    // the bytes left are moved down only once the taken part is the larger one.
    TCheck CheckData(QByteArray& Frame);
    // Bytes received and not yet taken out as frames.
    int32_t BufferLength() const { return int32_t(LocalBuffer.size() - FHead); }

    // The client's kind: 0 until its first frame says; written by the pump, read by the link
    // thread when the connection ends.
    std::atomic<uint8_t> theType{0};
    // Guards LocalBuffer and WaitingForSendList.
    std::recursive_mutex Lock;
    // Whole frames to send, their lengths included, oldest first.
    std::deque<QByteArray> WaitingForSendList;
    // Received bytes; those before FHead are taken out already.
    QByteArray LocalBuffer;
    // The pump asked the link thread to close the connection.
    bool Closing = false;
    // A queued call to the link thread is on its way to write the list.
    std::atomic<bool> WritePosted{false};

private:
    uint64_t FId;
    qsizetype FHead = 0;
};

class TLocalLinkServer {
public:
    // What the link asks of the main window.
    struct THooks {
        std::function<bool()> HallConnected;              // a hall connector exists
        std::function<void(uint8_t Cmd)> SendToServerCMD; // [01 00][cmd] on the connector
        std::function<void(uint8_t Cmd, uint32_t Id)> SendToServerCMD2; // [05 00][cmd][u32]
        // Appends a whole frame to the hall out-queue under its lock; called from the link
        // thread too (the chat tool's frame 47).
        std::function<void(const QByteArray&)> QueueFrameToHall;
        std::function<QByteArray()> SelfInfoData;   // the last self-information frame, whole
        std::function<QByteArray()> ServerListData; // the hall's server list
        std::function<void(const QString&)> MatchClientLine; // a line for the level memo
    };

    // ChatToolOnline is the main window's flag: set by a registration, cleared by the link
    // thread when a kind-4 client goes.
    TLocalLinkServer(std::atomic<bool>& ChatToolOnline, THooks Hooks);
    // Stops the link.
    ~TLocalLinkServer();
    TLocalLinkServer(const TLocalLinkServer&) = delete;
    TLocalLinkServer& operator=(const TLocalLinkServer&) = delete;

    // Starts the link thread listening on 127.0.0.1 (never another address) and Port, address
    // reuse on; Port 0 takes a free port. False, with the reason in Error, when it cannot
    // listen: the program then runs without a local link.
    bool Listen(int32_t Port, QString* Error = nullptr);
    // Closes every connection (each ends as a disconnect does) and ends and joins the thread.
    void Stop();
    bool Listening() const;
    // The port listened on; 0 when not listening.
    int32_t Port() const;

    // The pump's step: one frame of each client, in list order, treated under the AllClients
    // lock and that client's lock. A client whose length field is below 1 is closed.
    void ServeClients();
    // Acts on one whole client frame by its kind and request.
    void TreatLocalClientFrame(TSingleClient& Client, const QByteArray& Frame);
    // Re-frames a chat tool's frame without its kind byte and queues it for the hall:
    // [S - 3][Sub][the S - 4 bytes after kind and sub], S the frame's whole size.
    void RelayClientFrameToHall(const QByteArray& Frame, uint8_t Sub);
    // Queues a copy of Frame for every client of kind Kind.
    void SendToClientsOfKind(uint8_t Kind, const QByteArray& Frame);
    // Queues Frame for Client and wakes the link thread to write it.
    void QueueForClient(TSingleClient& Client, const QByteArray& Frame);

    // Clients connected now, and those of one kind.
    int ClientCount();
    int ClientsOfKind(uint8_t Kind);
    // Connections closed at once because their peer was not a process of this user.
    int RefusedPeers() const { return FRefused; }

    // The link thread's events (also driven by tests and benchmarks without sockets).
    // A connection came: the client is made, listed and sent the hello [01 00][01].
    TSingleClient& LocalServerConnect(uint64_t Id);
    // A connection went: the client leaves AllClients and is freed; a kind-4 client clears
    // ChatToolOnline and queues the hall frame [01 00][2F].
    void LocalServerDisconnect(uint64_t Id);

    // The live clients, oldest first; guarded by AllClientsLock.
    std::vector<std::unique_ptr<TSingleClient>> AllClients;
    std::recursive_mutex AllClientsLock;

private:
    friend class TLocalLinkThread;
    void TreatChatToolRequest(TSingleClient& Client, uint8_t Sub, const QByteArray& Frame);
    bool HallConnected() const { return FHooks.HallConnected && FHooks.HallConnected(); }
    void HallCommand(uint8_t Cmd);
    void HallCommandWithId(uint8_t Cmd, uint32_t Id);
    // Asks the link thread to write Client's list, or to close it.
    void Wake(TSingleClient& Client);

    std::atomic<bool>& FChatToolOnline;
    THooks FHooks;
    QByteArray TreateData; // the frame the pump is about to treat
    std::unique_ptr<TLocalLinkThread> FThread;
    std::atomic<int> FRefused{0};
};
