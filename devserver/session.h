#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

class QTcpSocket;

namespace devserver {

class TServerContext;
class TSession;

// What one stand-in does with one connection. The session calls it on the server thread;
// a handler may send, close or abort from any of these calls.
class TLinkHandler {
public:
    virtual ~TLinkHandler() = default;
    // The connection is open and registered.
    virtual void Started() {}
    // Bytes arrived. A broken frame may raise EWireError: the session logs it and aborts.
    virtual void Received(const QByteArray& Bytes) = 0;
    // What was written has left the session's queue (for handlers that feed big replies).
    virtual void Drained() {}
    // The connection is gone.
    virtual void Closed() {}
    // Adds what the link keeps of the connection to its entry of "/_dev/state".
    virtual void AddState(QJsonObject& Session) const { (void)Session; }
};

// One connection to one link. Everything it sends goes through its own write queue, which
// applies the general fault switches: "split" writes each frame or line in pieces 2 ms
// apart, "coalesce" writes a reply's frames in one write, "drop=N" closes after N frames or
// lines, "slow=MS" holds each reply back MS, and a connection that does not read what it
// is sent is closed once its queue passes the write-queue limit, without holding up others.
class TSession : public QObject {
public:
    TSession(TServerContext& Context, QTcpSocket* Socket, const QString& Link, int Mirror,
             QObject* Parent);
    ~TSession() override;

    uint64_t Id() const { return FId; }
    const QString& Link() const { return FLink; }
    // The mirror (1 to 5) whose address the peer connected to; 0 for other addresses.
    int Mirror() const { return FMirror; }
    QString Peer() const;
    // The account on this connection, once the link knows it.
    const QString& User() const { return FUser; }
    void SetUser(const QString& User);
    int64_t OpenedAt() const { return FOpenedAt; }
    TServerContext& Context() { return FContext; }

    void SetHandler(std::unique_ptr<TLinkHandler> Handler);
    TLinkHandler* Handler() const { return FHandler.get(); }
    // Registers the session and starts its handler.
    void Start();

    // Queues one frame or line. The frames queued during one event go out as one reply.
    void Send(const QByteArray& Unit);
    // Closes once what is queued has gone out.
    void Close(const QString& Why);
    // Closes now, dropping what is queued.
    void Abort(const QString& Why);
    bool Closing() const { return FClosing || FClosed; }
    // Bytes queued here or in the socket's buffer.
    int64_t Pending() const;

    // The switches of this link, for this connection's user when it is known.
    std::optional<QString> Switch(const QString& Name) const;
    bool On(const QString& Name) const { return Switch(Name).has_value(); }
    int64_t Number(const QString& Name, int64_t Default = 0) const;

    // One log line naming the link, the connection and its user.
    void Log(const QString& Text) const;

private:
    // Flushes every session of this thread that has queued a reply since the last call.
    static void FlushPending();

    struct TBatch {
        QList<QByteArray> Units;
        int64_t NotBefore = 0; // real milliseconds
        int Split = 0;
        bool Coalesce = false;
        int Unit = 0;
        int64_t Offset = 0;
    };

    void Flush();
    void Pump();
    // Counts one unit sent; answers false once the connection closes after it.
    bool UnitSent();
    // Writes to the socket; with Flush, hands what is written to the system and applies the
    // write-queue limit.
    void WriteBytes(const QByteArray& Bytes, bool Flush = true);
    void Finish();

    TServerContext& FContext;
    QTcpSocket* FSocket;
    std::unique_ptr<TLinkHandler> FHandler;
    uint64_t FId;
    QString FLink;
    int FMirror;
    QString FUser;
    QString FPeer;
    int64_t FOpenedAt;
    QList<QByteArray> FReply;
    bool FFlushPosted = false;
    std::deque<TBatch> FOut;
    int64_t FQueued = 0;
    QTimer FPumpTimer;
    QElapsedTimer FReal;
    int64_t FSentUnits = 0;
    bool FClosing = false;
    bool FClosed = false;
    bool FRegistered = false;
};

// Every open session, by id.
class TSessions {
public:
    void Add(TSession* Session) { FAll.insert(Session->Id(), Session); }
    void Remove(TSession* Session) { FAll.remove(Session->Id()); }
    QList<TSession*> All() const;
    QList<TSession*> OfLink(const QString& Link) const;
    QList<TSession*> OfUser(const QString& User) const;
    // Aborts the sessions of a link (empty: every link) and user (empty: every user).
    int Drop(const QString& Link, const QString& User, const QString& Why);

private:
    QHash<uint64_t, TSession*> FAll;
};

} // namespace devserver
