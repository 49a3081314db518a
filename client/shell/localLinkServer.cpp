/*
 * Links the user's other local programs to the hall through short frames on a loopback port. A
 * link thread with its own event loop owns the listener and the sockets: it appends incoming bytes
 * to each client's buffer and writes out each client's queue. Whoever calls ServeClients cuts
 * frames from those buffers and answers them, turns them into hall commands or relays them through
 * the hooks. The two sides share the client list and the clients' buffers and queues.
 * AllClientsLock is taken before a client's Lock, never after it, and other threads reach a socket
 * only by a call queued to the link thread.
 */
#include "client/shell/localLinkServer.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <condition_variable>
#include <cstring>
#include <unordered_map>

#include "common/common.h"
#include "platform/net/loopbackPeer.h"

namespace {

// The frames the server sends.
const QByteArray HelloFrame("\x01\x00\x01", 3);        // type 1, at connect
// A frame is a 16-bit length, low byte first, that counts the bytes after it, then the kind. The
// size 3 is given explicitly because the zero byte would otherwise end the literal.
const QByteArray NoServerListFrame("\x01\x00\x02", 3); // type 2 without a hall connector
const QByteArray ChatToolGoneFrame("\x01\x00\x2F", 3); // hall kind 47: the chat tool has gone

// The result is signed, so the bytes FF FF read as -1; CheckData relies on this to reject lengths
// above 32767. P must hold two bytes.
int16_t ReadI16(const char* P)
{
    return int16_t(uint8_t(P[0]) | (uint8_t(P[1]) << 8));
}

// Low byte first: 2C 01 00 00 gives 300. The uint8_t casts keep a byte above 7F from being
// sign-extended over the higher ones.
uint32_t ReadU32(const char* P)
{
    return uint32_t(uint8_t(P[0])) | (uint32_t(uint8_t(P[1])) << 8) |
           (uint32_t(uint8_t(P[2])) << 16) | (uint32_t(uint8_t(P[3])) << 24);
}

// Low byte first: 300 is written as 2C 01. Higher bits are dropped silently, so the caller keeps
// Value within 32767.
void AppendI16(QByteArray& Bytes, int32_t Value)
{
    Bytes.append(char(Value & 0xFF)).append(char((Value >> 8) & 0xFF));
}

} // namespace

// --- The link thread --------------------------------------------------------------------------

// Holds the listening socket and the clients' sockets on a thread with its own event loop.
class TLocalLinkThread : public QThread {
public:
    explicit TLocalLinkThread(TLocalLinkServer& Server) : FServer(Server) {}
    ~TLocalLinkThread() override { Finish(); }

    // Starts the thread and waits until it listens or has failed to.
    bool Start(int32_t Port, QString* Error)
    {
        // Set before start(), since run() reads it on the new thread. FStartDone is not set back,
        // so each object serves one start; Listen makes a new one each time.
        FWantedPort = Port;
        start();
        std::unique_lock lock(FStartLock);
        FStarted.wait(lock, [this] { return FStartDone; });
        if (!FListening && Error)
            *Error = FStartError;
        return FListening;
    }

    // Closes every connection, ends the event loop and waits for the thread.
    void Finish()
    {
        if (FListening) {
            // Queued so that quit() runs inside the event loop: a request made before exec() has
            // begun waits there. The sockets are closed on the thread that owns them.
            QMetaObject::invokeMethod(
                FContext,
                [this] {
                    CloseAll();
                    quit();
                },
                Qt::QueuedConnection);
        }
        // Returns at once for a thread that has ended or was not started, so Stop followed by the
        // destructor may run Finish twice.
        wait();
        FListening = false;
        FPort = 0;
    }

    // Asks the thread to write client Id's list, or to close its connection.
    void Post(uint64_t Id, bool Close)
    {
        // FContext points at a local of run(), which is gone after a failed listen, so the flag is
        // tested before the pointer is used.
        if (!FListening)
            return;
        QMetaObject::invokeMethod(
            FContext, [this, Id, Close] { Close ? CloseOne(Id) : Write(Id); },
            Qt::QueuedConnection);
    }

    bool Listening() const { return FListening; }
    int32_t Port() const { return FPort; }

protected:
    void run() override
    {
        // Made inside run() so that both objects belong to this thread and their slots and queued
        // calls run in its event loop.
        QObject context;
        QTcpServer listener;
        FContext = &context;
        FListener = &listener;
        QObject::connect(&listener, &QTcpServer::newConnection, &context, [this] { Accept(); });
        // Only the loopback address: nothing from another machine reaches the link.
        const bool ok =
            listener.listen(QHostAddress(QHostAddress::LocalHost), quint16(FWantedPort));
        {
            std::lock_guard lock(FStartLock);
            FListening = ok;
            // The port is asked back from the listener because a wanted port of 0 lets the system
            // choose one.
            FPort = ok ? int32_t(listener.serverPort()) : 0;
            if (!ok)
                FStartError = QStringLiteral("cannot listen on 127.0.0.1:%1: %2")
                                  .arg(FWantedPort)
                                  .arg(listener.errorString());
            FStartDone = true;
        }
        FStarted.notify_all();
        if (!ok)
            return;
        exec();
        // After Finish this finds no connection left; it matters when the event loop ended another
        // way. It must run while the listener and the context still exist.
        CloseAll();
        FListener = nullptr;
    }

private:
    struct TConnection {
        QTcpSocket* Socket = nullptr;
        TSingleClient* Client = nullptr; // valid until the connection is dropped here
    };

    void Accept()
    {
        while (QTcpSocket* socket = FListener->nextPendingConnection()) {
            // Only the user's own programs reach the hall session through the link.
            if (!IsOwnUsersPeer(uint16_t(FListener->serverPort()), socket->peerPort())) {
                ++FServer.FRefused;
                socket->abort();
                socket->deleteLater();
                continue;
            }
            // Ids are not reused, so a queued Write or CloseOne for a client that has gone finds
            // nothing instead of hitting a newer connection.
            const uint64_t id = ++FLastId;
            QObject::connect(socket, &QTcpSocket::readyRead, FContext, [this, id] { Read(id); });
            QObject::connect(socket, &QTcpSocket::disconnected, FContext, [this, id] { Drop(id); });
            FConnections[id] = TConnection{socket, &FServer.LocalServerConnect(id)};
            // Sends the hello that LocalServerConnect has just queued. The write posted along with
            // it later finds an empty queue and does nothing.
            Write(id);
        }
    }

    void Read(uint64_t Id)
    {
        const auto c = FConnections.find(Id);
        if (c == FConnections.end())
            return;
        const QByteArray bytes = c->second.Socket->readAll();
        if (bytes.isEmpty())
            return;
        bool taken;
        {
            std::lock_guard lock(c->second.Client->Lock);
            taken = c->second.Client->ReceiveData(bytes);
        }
        // Done after the client's lock is released: CloseOne ends in LocalServerDisconnect, which
        // takes the list's lock and frees the client together with its Lock.
        if (!taken)
            CloseOne(Id);
    }

    void Write(uint64_t Id)
    {
        const auto c = FConnections.find(Id);
        if (c == FConnections.end())
            return;
        std::deque<QByteArray> frames;
        {
            std::lock_guard lock(c->second.Client->Lock);
            // The flag is cleared and the queue emptied under the lock QueueForClient holds while
            // it adds and wakes. A frame added later therefore posts a new write, and none is left
            // behind.
            c->second.Client->WritePosted = false;
            frames.swap(c->second.Client->WaitingForSendList);
        }
        // A failed write is ignored: the connection stays until it reports its end.
        for (const QByteArray& f : frames)
            c->second.Socket->write(f);
    }

    void CloseOne(uint64_t Id)
    {
        const auto c = FConnections.find(Id);
        if (c == FConnections.end())
            return;
        QTcpSocket* socket = c->second.Socket;
        // If abort() emits disconnected, Drop runs inside this call and erases the entry, so c
        // must not be used afterwards. The Drop below then finds nothing.
        socket->abort(); // may report the end at once
        Drop(Id);
    }

    // The connection is gone: forgotten here, then its client leaves the list.
    void Drop(uint64_t Id)
    {
        const auto c = FConnections.find(Id);
        if (c == FConnections.end())
            return;
        QTcpSocket* socket = c->second.Socket;
        // Erased first, so a repeated Drop for this id returns early. The socket goes by
        // deleteLater because Drop may be running inside one of its own signals.
        FConnections.erase(c);
        socket->disconnect(FContext);
        socket->deleteLater();
        FServer.LocalServerDisconnect(Id);
    }

    void CloseAll()
    {
        // The ids are copied because CloseOne erases from the map, which would break a loop over
        // it.
        std::vector<uint64_t> ids;
        for (const auto& [id, c] : FConnections)
            ids.push_back(id);
        for (uint64_t id : ids)
            CloseOne(id);
        if (FListener)
            FListener->close();
    }

    TLocalLinkServer& FServer;
    int32_t FWantedPort = 0;
    QObject* FContext = nullptr;                            // lives on this thread while it listens
    QTcpServer* FListener = nullptr;                        // likewise
    std::unordered_map<uint64_t, TConnection> FConnections; // this thread only
    uint64_t FLastId = 0;
    std::atomic<bool> FListening{false};
    std::atomic<int32_t> FPort{0};
    std::mutex FStartLock;
    std::condition_variable FStarted;
    bool FStartDone = false;
    QString FStartError;
};

// --- A client ---------------------------------------------------------------------------------

bool TSingleClient::ReceiveData(const QByteArray& Bytes)
{
    // All or nothing: bytes that would push the untaken data past BufferLimit are refused whole,
    // and Read then closes the connection. The sum is 64-bit so it cannot overflow.
    if (int64_t(BufferLength()) + Bytes.size() > BufferLimit)
        return false;
    // The taken part goes once it is the larger one, so each byte is moved at most once more.
    if (FHead > 0 && FHead * 2 >= LocalBuffer.size()) {
        LocalBuffer.remove(0, FHead);
        FHead = 0;
    }
    LocalBuffer.append(Bytes);
    return true;
}

// Takes the oldest whole frame, length field included, by moving FHead past it instead of shifting
// the buffer. With 01 00 01 held, n is 1, three bytes are copied and the buffer is emptied.
// NoFrame leaves everything in place until more bytes come.
TSingleClient::TCheck TSingleClient::CheckData(QByteArray& Frame)
{
    const int32_t held = BufferLength();
    if (held < 2)
        return TCheck::NoFrame;
    const char* start = LocalBuffer.constData() + FHead;
    const int16_t n = ReadI16(start);
    // A length of zero or below leaves no way to find the next frame's start, so the stream cannot
    // be continued.
    if (n < 1)
        return TCheck::Broken;
    if (held < int32_t(n) + 2)
        return TCheck::NoFrame;
    Frame.resize(qsizetype(n) + 2);
    std::memcpy(Frame.data(), start, size_t(n) + 2);
    FHead += qsizetype(n) + 2;
    if (FHead == LocalBuffer.size()) {
        LocalBuffer.resize(0);
        FHead = 0;
    }
    return TCheck::Frame;
}

// --- The server -------------------------------------------------------------------------------

TLocalLinkServer::TLocalLinkServer(std::atomic<bool>& ChatToolOnline, THooks Hooks)
    : FChatToolOnline(ChatToolOnline), FHooks(std::move(Hooks))
{
}

TLocalLinkServer::~TLocalLinkServer()
{
    // The link thread uses the client list and the hooks, so it must end before the members are
    // destroyed.
    Stop();
}

// Also restarts: an earlier link is stopped and its clients dropped first. After a failure FThread
// is empty, so Listening answers false and Port 0.
bool TLocalLinkServer::Listen(int32_t Port, QString* Error)
{
    Stop();
    // Set before the thread starts: its first connection already wakes it through FThread.
    FThread = std::make_unique<TLocalLinkThread>(*this);
    if (!FThread->Start(Port, Error)) {
        FThread.reset();
        return false;
    }
    return true;
}

// Waits for the link thread, which takes AllClientsLock for every client it drops. A caller
// holding that lock, such as a hook run from ServeClients, would wait forever.
void TLocalLinkServer::Stop()
{
    if (FThread) {
        FThread->Finish();
        FThread.reset();
    }
}

bool TLocalLinkServer::Listening() const
{
    return FThread && FThread->Listening();
}

int32_t TLocalLinkServer::Port() const
{
    return FThread ? FThread->Port() : 0;
}

TSingleClient& TLocalLinkServer::LocalServerConnect(uint64_t Id)
{
    auto client = std::make_unique<TSingleClient>(Id);
    // The client lives on the heap, so this reference stays good while the list grows, until
    // LocalServerDisconnect frees it on this same link thread.
    TSingleClient& c = *client;
    {
        std::lock_guard all(AllClientsLock);
        AllClients.push_back(std::move(client));
    }
    QueueForClient(c, HelloFrame);
    return c;
}

void TLocalLinkServer::LocalServerDisconnect(uint64_t Id)
{
    std::lock_guard all(AllClientsLock);
    for (auto it = AllClients.begin(); it != AllClients.end(); ++it) {
        if ((*it)->Id() != Id)
            continue;
        // A departing chat tool is marked offline and reported to the hall. The hook runs on the
        // link thread with the list locked, so it must not wait for a thread that wants that lock.
        if ((*it)->theType == 4) {
            FChatToolOnline = false;
            if (FHooks.QueueFrameToHall)
                FHooks.QueueFrameToHall(ChatToolGoneFrame);
        }
        // Freed here, under the list's lock, once it has left the list.
        AllClients.erase(it);
        return;
    }
}

int TLocalLinkServer::ClientCount()
{
    std::lock_guard all(AllClientsLock);
    return int(AllClients.size());
}

int TLocalLinkServer::ClientsOfKind(uint8_t Kind)
{
    std::lock_guard all(AllClientsLock);
    int n = 0;
    for (const auto& c : AllClients)
        n += c->theType == Kind ? 1 : 0;
    return n;
}

// Posts at most one write at a time: three frames queued before the link thread gets round to it
// cause one Post, and that Write sends all three.
void TLocalLinkServer::Wake(TSingleClient& Client)
{
    if (FThread && !Client.WritePosted.exchange(true))
        FThread->Post(Client.Id(), false);
}

void TLocalLinkServer::QueueForClient(TSingleClient& Client, const QByteArray& Frame)
{
    // While a frame is being treated, ServeClients already holds this lock on the same thread, so
    // Lock must allow being taken again by its holder.
    std::lock_guard lock(Client.Lock);
    Client.WaitingForSendList.push_back(Frame);
    Wake(Client);
}

void TLocalLinkServer::SendToClientsOfKind(uint8_t Kind, const QByteArray& Frame)
{
    std::lock_guard all(AllClientsLock);
    for (const auto& c : AllClients) {
        if (c->theType == Kind)
            QueueForClient(*c, Frame);
    }
}

// Handles at most one frame per client in each call, so a busy client cannot hold up the others;
// the rest waits for the next call. The list stays locked throughout, which keeps the link thread
// from freeing a client in use and guards the shared TreateData.
void TLocalLinkServer::ServeClients()
{
    std::lock_guard all(AllClientsLock);
    for (const auto& c : AllClients) {
        std::lock_guard lock(c->Lock);
        if (c->Closing)
            continue;
        switch (c->CheckData(TreateData)) {
        case TSingleClient::TCheck::Frame:
            try {
                TreatLocalClientFrame(*c, TreateData);
            } catch (const std::exception&) {
                // A frame that cannot be acted on is dropped; the client stays.
            }
            break;
        case TSingleClient::TCheck::Broken:
            // The client stays in the list until the link thread drops it. The flag keeps later
            // calls from reading its broken buffer or posting the close again.
            c->Closing = true;
            if (FThread)
                FThread->Post(c->Id(), true);
            break;
        case TSingleClient::TCheck::NoFrame:
            break;
        }
    }
}

// Without a hall connector the command is dropped and the client is not told.
void TLocalLinkServer::HallCommand(uint8_t Cmd)
{
    if (HallConnected() && FHooks.SendToServerCMD)
        FHooks.SendToServerCMD(Cmd);
}

void TLocalLinkServer::HallCommandWithId(uint8_t Cmd, uint32_t Id)
{
    if (HallConnected() && FHooks.SendToServerCMD2)
        FHooks.SendToServerCMD2(Cmd, Id);
}

// Frame is whole: length in bytes 0 and 1, kind in byte 2, request in byte 3. The kind also
// settles theType, which later decides who receives SendToClientsOfKind and what a disconnect
// reports.
void TLocalLinkServer::TreatLocalClientFrame(TSingleClient& Client, const QByteArray& Frame)
{
    // A frame without its request byte says nothing.
    if (Frame.size() < 4)
        return;
    const auto kind = uint8_t(Frame[2]);
    const auto request = uint8_t(Frame[3]);
    switch (kind) {
    case 1:
        Client.theType = request;
        if (request == 1) {
            QByteArray answer = NoServerListFrame;
            const QByteArray list =
                HallConnected() && FHooks.ServerListData ? FHooks.ServerListData() : QByteArray();
            // A list too long for one frame cannot be sent; the client hears there is none.
            if (HallConnected() && list.size() + 1 <= 32767) {
                answer.clear();
                // The length counts the kind byte too: a list of 300 bytes gives 301, written 2D
                // 01, then 02 and the list. Hence the largest list that fits is 32766 bytes.
                AppendI16(answer, int32_t(list.size()) + 1);
                answer.append(char(2)).append(list);
            }
            QueueForClient(Client, answer);
        }
        break;
    case 3:
        if (request == 1) {
            Client.theType = 3;
            if (FHooks.MatchClientLine)
                FHooks.MatchClientLine(QStringLiteral("a match connect ok"));
        }
        break;
    case 4:
        // Set on every chat tool frame, not just on registration, so the end of the connection is
        // reported to the hall in either case.
        Client.theType = 4;
        TreatChatToolRequest(Client, request, Frame);
        break;
    default:
        break;
    }
}

// Most requests become a hall command whose number differs from the sub-command; others are
// relayed with their fields untouched. The caller has checked that Frame holds at least four
// bytes, so fields is not negative.
void TLocalLinkServer::TreatChatToolRequest(TSingleClient& Client, uint8_t Sub,
                                            const QByteArray& Frame)
{
    // The fields after the kind and the sub-command.
    const qsizetype fields = Frame.size() - 4;
    const char* field = Frame.constData() + 4;
    switch (Sub) {
    case 1:
        // Registration counts only while a hall connector exists.
        if (HallConnected()) {
            FChatToolOnline = true;
            // Queued as it stands, so the hook must supply a whole frame with its length. When it
            // is empty the tool is still registered but gets no answer.
            const QByteArray self = FHooks.SelfInfoData ? FHooks.SelfInfoData() : QByteArray();
            if (!self.isEmpty())
                QueueForClient(Client, self);
        }
        break;
    case 2:
        HallCommand(18);
        break;
    case 3:
        HallCommand(20);
        break;
    case 4:
        HallCommand(21);
        break;
    case 5:
        // The class id: a u32 when four bytes follow (as the chat tool sends it), else one
        // byte; any other length says nothing.
        if (fields == 4)
            HallCommandWithId(22, ReadU32(field));
        else if (fields == 1)
            HallCommandWithId(22, uint8_t(field[0]));
        break;
    case 9:
        HallCommand(25);
        break;
    case 10:
    case 14:
    case 19:
    case 33: {
        if (fields < 4)
            break;
        // 10 becomes 30 and 14 becomes 31, while 19 and 33 keep their number. The id is the first
        // four bytes; further ones are ignored.
        const uint8_t cmd = Sub == 10 ? 30 : Sub == 14 ? 31 : Sub;
        HallCommandWithId(cmd, ReadU32(field));
        break;
    }
    case 23:
        HallCommand(23);
        break;
    case 6:
    case 7:
    case 8:
    case 31:
    case 32:
    case 34:
    case 35:
    case 36:
    case 40:
        RelayClientFrameToHall(Frame, Sub);
        break;
    case 45:
    case 46:
        // Both carry two 16-bit values, which the relay also logs; a shorter frame is dropped.
        if (fields >= 4)
            RelayClientFrameToHall(Frame, Sub);
        break;
    default:
        break;
    }
}

// Rebuilds the frame for the hall without the link's kind byte, so the sub-command becomes the
// kind. The eight bytes 06 00 04 2D and four of fields become seven: 05 00 2D and the same four.
// Unlike HallCommand, it does not test for a connector.
void TLocalLinkServer::RelayClientFrameToHall(const QByteArray& Frame, uint8_t Sub)
{
    const qsizetype size = Frame.size();
    if (size < 4)
        return;
    if ((Sub == 45 || Sub == 46) && size >= 8) {
        const QString values = QStringLiteral("%1,%2")
                                   .arg(ReadI16(Frame.constData() + 4))
                                   .arg(ReadI16(Frame.constData() + 6));
        WriteHallLog(
            (Sub == 45 ? QStringLiteral("User Look On::") : QStringLiteral("User leave a game::")) +
            values);
    }
    QByteArray out;
    out.reserve(size - 1);
    // The old length was size - 2; one byte less follows now, hence size - 3.
    AppendI16(out, int32_t(size - 3));
    out.append(char(Sub));
    out.append(Frame.constData() + 4, size - 4);
    if (FHooks.QueueFrameToHall)
        FHooks.QueueFrameToHall(out);
}
