/*
 * Carries one TCP connection's traffic between its handler and the socket, applying the fault
 * switches on the way out. Bytes read go to the handler; what it sends gathers in FReply, Flush
 * makes a batch of that in FOut, and Pump writes the batches in order, pausing on FPumpTimer.
 * Sessions waiting for a flush share a list kept per thread, so a session has to be used on its
 * own thread. Close lets the queue run out and Abort drops it; both end in Finish, which
 * unregisters the session and has it deleted later.
 */
#include "devserver/session.h"

#include <QAbstractEventDispatcher>
#include <QHostAddress>
#include <QTcpSocket>
#include <algorithm>
#include <utility>
#include <vector>

#include "devserver/serverContext.h"
#include "devserver/wire.h"

namespace devserver {

namespace {
// Below this many unsent bytes a handler that feeds a big reply is asked for more.
constexpr int64_t DrainedMark = 256 * 1024;
// The pause between the pieces of a split frame.
constexpr int SplitPauseMs = 2;

// The sessions of this thread with a reply to flush, in the order their first unit was
// queued. One posted call flushes them all, so that a frame told to a thousand connections
// costs one event rather than one a connection. A session that goes is nulled in both lists.
struct TPendingFlushes {
    std::vector<TSession*> Queued;
    std::vector<TSession*>* Flushing = nullptr;
    bool Posted = false;
};
thread_local TPendingFlushes pendingFlushes;

void forgetPendingFlush(TSession* Session)
{
    TPendingFlushes& p = pendingFlushes;
    std::replace(p.Queued.begin(), p.Queued.end(), Session, static_cast<TSession*>(nullptr));
    if (p.Flushing)
        std::replace(p.Flushing->begin(), p.Flushing->end(), Session,
                     static_cast<TSession*>(nullptr));
}
} // namespace

// Must not be nested: an inner run would reset Flushing, and a session destroyed after that would
// stay as a dangling pointer in the outer list. That is why the read handler tests Flushing first.
// When the read handler gets here before the posted call, that call just finds an empty list.
void TSession::FlushPending()
{
    TPendingFlushes& p = pendingFlushes;
    p.Posted = false;
    std::vector<TSession*> sessions;
    // Units sent during the flush land in the emptied Queued, so the vector being walked doesn't
    // change size; with Posted already false they post a new call.
    sessions.swap(p.Queued);
    p.Flushing = &sessions;
    for (TSession*& s : sessions) {
        if (TSession* session = std::exchange(s, nullptr))
            session->Flush();
    }
    p.Flushing = nullptr;
}

TSession::TSession(TServerContext& Context, QTcpSocket* Socket, const QString& Link, int Mirror,
                   QObject* Parent)
    : QObject(Parent), FContext(Context), FSocket(Socket), FId(Context.NextSessionId()),
      FLink(Link), FMirror(Mirror), FOpenedAt(Context.Clock.Now())
{
    FSocket->setParent(this);
    FSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    FPeer = FSocket->peerAddress().toString() + u':' + QString::number(FSocket->peerPort());
    // "slow" is timed on this real clock, since the context's clock may be one that is moved by
    // hand.
    FReal.start();
    FPumpTimer.setSingleShot(true);
    FPumpTimer.setTimerType(Qt::PreciseTimer);
    connect(&FPumpTimer, &QTimer::timeout, this, [this] { Pump(); });
    connect(FSocket, &QTcpSocket::readyRead, this, [this] {
        const QByteArray bytes = FSocket->readAll();
        if (FClosed || !FHandler || bytes.isEmpty())
            return;
        // Exceptions are stopped here because Qt does not support throwing out of a slot; the
        // fault ends this connection and no other.
        try {
            FHandler->Received(bytes);
        } catch (const EWireError& e) {
            Abort(QStringLiteral("broken input: %1").arg(QString::fromStdString(e.what())));
        } catch (const std::exception& e) {
            Abort(QStringLiteral("fault while handling input: %1")
                      .arg(QString::fromStdString(e.what())));
        }
        // The replies to what came are whole once it is handled: they go out now rather than
        // a turn of the loop later, which polls every connection of the thread once more.
        if (!pendingFlushes.Flushing)
            FlushPending();
    });
    connect(FSocket, &QTcpSocket::bytesWritten, this, [this] {
        // The handler is asked for more only when nothing waits here and the socket holds under
        // 262144 bytes, which bounds what a big reply keeps in memory.
        if (!FClosed && FHandler && FOut.empty() && FReply.isEmpty() &&
            FSocket->bytesToWrite() < DrainedMark)
            FHandler->Drained();
    });
    connect(FSocket, &QTcpSocket::disconnected, this, [this] { Finish(); });
    connect(FSocket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // An error that leaves the socket connected does not end the session.
        if (FSocket->state() != QAbstractSocket::ConnectedState)
            Finish();
    });
}

TSession::~TSession()
{
    // Without this a later FlushPending would call Flush on a deleted session.
    forgetPendingFlush(this);
    if (FRegistered)
        FContext.Sessions.Remove(this);
}

QString TSession::Peer() const
{
    return FPeer;
}

void TSession::SetUser(const QString& User)
{
    FUser = User;
    // A drop set for this user alone applies as soon as the user is known.
    const auto drop = Switch(QStringLiteral("drop"));
    // Only drop=0 is handled here; positive counts are left to UnitSent. The session may thus be
    // closed on return, so callers check Closing() before going on.
    if (drop && drop->toLongLong() == 0)
        Abort(QStringLiteral("drop"));
}

void TSession::SetHandler(std::unique_ptr<TLinkHandler> Handler)
{
    FHandler = std::move(Handler);
}

void TSession::Start()
{
    FContext.Sessions.Add(this);
    FRegistered = true;
    Log(QStringLiteral("connected from %1 (mirror %2)").arg(FPeer).arg(FMirror));
    const auto drop = Switch(QStringLiteral("drop"));
    if (drop && drop->toLongLong() == 0) {
        Abort(QStringLiteral("drop"));
        return;
    }
    if (FHandler)
        FHandler->Started();
}

void TSession::Send(const QByteArray& Unit)
{
    if (FClosing || FClosed || Unit.isEmpty())
        return;
    FReply.append(Unit);
    // FQueued covers FReply and FOut together; WriteBytes takes the bytes off again.
    FQueued += Unit.size();
    if (!FFlushPosted) {
        FFlushPosted = true;
        QObject* dispatcher = QAbstractEventDispatcher::instance();
        if (!dispatcher) {
            QMetaObject::invokeMethod(
                this, [this] { Flush(); }, Qt::QueuedConnection);
            return;
        }
        TPendingFlushes& p = pendingFlushes;
        p.Queued.push_back(this);
        if (!p.Posted) {
            p.Posted = true;
            QMetaObject::invokeMethod(
                dispatcher, [] { FlushPending(); }, Qt::QueuedConnection);
        }
    }
}

void TSession::Flush()
{
    FFlushPosted = false;
    if (FReply.isEmpty() || FClosed)
        return;
    TBatch batch;
    batch.Units.swap(FReply);
    // The switches are read once per reply, at flush time. With slow=100 and a flush at 500 ms the
    // batch may go at 600, and later batches wait behind it even if they are due.
    batch.NotBefore = FReal.elapsed() + Number(QStringLiteral("slow"));
    batch.Split = int(Number(QStringLiteral("split")));
    batch.Coalesce = On(QStringLiteral("coalesce"));
    FOut.push_back(std::move(batch));
    // An active timer means the front batch is being held or is between two pieces; pumping now
    // would cut a split pause short.
    if (!FPumpTimer.isActive())
        Pump();
}

void TSession::WriteBytes(const QByteArray& Bytes, bool Flush)
{
    // From here the bytes count in the socket's bytesToWrite instead, so Pending() doesn't count
    // them twice.
    FQueued -= Bytes.size();
    FSocket->write(Bytes);
    if (!Flush)
        return;
    // The limit check below may abort the session, so Pump looks at FClosed after each write.
    FSocket->flush();
    if (FSocket->bytesToWrite() > FContext.Settings.Number(QStringLiteral("write_queue_limit")))
        Abort(QStringLiteral("write queue limit passed (%1 bytes unsent)")
                  .arg(FSocket->bytesToWrite()));
}

bool TSession::UnitSent()
{
    ++FSentUnits;
    const auto drop = Switch(QStringLiteral("drop"));
    // With drop=3 the third unit still goes out, as disconnectFromHost sends what was written
    // first; the rest is discarded. Clearing FOut destroys the batch Pump may hold by reference,
    // so on false it must return at once.
    if (drop && drop->toLongLong() > 0 && FSentUnits >= drop->toLongLong()) {
        Log(QStringLiteral("drop after %1 sent").arg(FSentUnits));
        FOut.clear();
        FReply.clear();
        FQueued = 0;
        FClosing = true;
        FSocket->disconnectFromHost();
        return false;
    }
    return true;
}

void TSession::Pump()
{
    while (!FOut.empty() && !FClosed) {
        TBatch& b = FOut.front();
        const int64_t now = FReal.elapsed();
        if (b.NotBefore > now) {
            FPumpTimer.start(int(b.NotBefore - now));
            return;
        }
        // With split=2 a unit of 5 bytes goes as 2, 2 and 1: Offset runs 0, 2, 4, and at 6 the
        // next unit begins. One piece is written per call, and the timer brings the next.
        if (b.Split > 0) {
            const QByteArray& unit = b.Units[b.Unit];
            WriteBytes(unit.mid(b.Offset, b.Split));
            if (FClosed)
                return;
            b.Offset += b.Split;
            if (b.Offset >= unit.size()) {
                b.Offset = 0;
                ++b.Unit;
                if (!UnitSent())
                    return;
            }
            if (b.Unit >= b.Units.size())
                FOut.pop_front();
            if (!FOut.empty()) {
                FPumpTimer.start(SplitPauseMs);
                return;
            }
            break;
        }
        if (b.Coalesce) {
            // Only what a drop lets through goes out.
            const auto drop = Switch(QStringLiteral("drop"));
            int64_t allowed = b.Units.size();
            // With drop=5, 3 units sent and 4 in the batch, 2 are joined and written; the other 2
            // only leave the FQueued count, and UnitSent then closes at 5.
            if (drop && drop->toLongLong() > 0)
                allowed = std::min<int64_t>(allowed, drop->toLongLong() - FSentUnits);
            QByteArray all;
            for (int i = 0; i < allowed; ++i)
                all += b.Units[i];
            for (int i = int(allowed); i < b.Units.size(); ++i)
                FQueued -= b.Units[i].size();
            WriteBytes(all);
            if (FClosed)
                return;
            for (int i = 0; i < allowed; ++i) {
                if (!UnitSent())
                    return;
            }
            FOut.pop_front();
            continue;
        }
        // A reply's units are written one by one and handed to the system together, so a
        // burst of replies costs one system call per connection and turn of the loop.
        TBatch batch = std::move(b);
        // The batch was moved to a local, so it outlives the clearing of FOut by UnitSent or
        // Abort.
        FOut.pop_front();
        for (qsizetype i = 0; i < batch.Units.size(); ++i) {
            WriteBytes(batch.Units[i], i + 1 == batch.Units.size());
            if (FClosed || !UnitSent())
                return;
        }
    }
    // Completes a Close that found batches still waiting.
    if (FClosing && FOut.empty() && !FClosed)
        FSocket->disconnectFromHost();
}

void TSession::Close(const QString& Why)
{
    if (FClosing || FClosed)
        return;
    Log(QStringLiteral("closing: %1").arg(Why));
    // Flushing first moves FReply into FOut, so the test below sees all that is unsent. If batches
    // remain, Pump disconnects after the last one.
    Flush();
    FClosing = true;
    if (FOut.empty())
        FSocket->disconnectFromHost();
}

void TSession::Abort(const QString& Why)
{
    if (FClosed)
        return;
    Log(QStringLiteral("closed at once: %1").arg(Why));
    FOut.clear();
    FReply.clear();
    FQueued = 0;
    FClosing = true;
    FSocket->abort();
    // abort() may already have led here through the disconnected signal; FClosed makes the second
    // call do nothing.
    Finish();
}

void TSession::Finish()
{
    if (FClosed)
        return;
    // Set first, so calls coming back from the handler's Closed() find the session closed. It also
    // leaves the registry before that call, so the handler no longer finds it there.
    FClosed = true;
    FPumpTimer.stop();
    Log(QStringLiteral("disconnected"));
    if (FRegistered) {
        FContext.Sessions.Remove(this);
        FRegistered = false;
    }
    if (FHandler)
        FHandler->Closed();
    // Finish can run inside a signal of the socket or a call from the handler, both owned by this
    // object, so deletion waits for the event loop.
    deleteLater();
}

int64_t TSession::Pending() const
{
    return FQueued + (FClosed ? 0 : FSocket->bytesToWrite());
}

std::optional<QString> TSession::Switch(const QString& Name) const
{
    return FContext.Switches.Get(FLink, FUser, Name);
}

int64_t TSession::Number(const QString& Name, int64_t Default) const
{
    return FContext.Switches.Number(FLink, FUser, Name, Default);
}

void TSession::Log(const QString& Text) const
{
    // The two-string arg fills %2 and %3 in one pass, so a percent marker inside the user name or
    // Text is not replaced.
    FContext.Log.Line(
        FLink,
        QStringLiteral("#%1 %2%3").arg(FId).arg(FUser.isEmpty() ? QString() : FUser + u' ', Text));
}

QList<TSession*> TSessions::All() const
{
    QList<TSession*> list = FAll.values();
    // QHash has no dependable order; sorting by id makes the result repeatable.
    std::sort(list.begin(), list.end(),
              [](const TSession* a, const TSession* b) { return a->Id() < b->Id(); });
    return list;
}

QList<TSession*> TSessions::OfLink(const QString& Link) const
{
    QList<TSession*> list;
    for (TSession* s : All()) {
        if (s->Link() == Link)
            list << s;
    }
    return list;
}

QList<TSession*> TSessions::OfUser(const QString& User) const
{
    QList<TSession*> list;
    for (TSession* s : All()) {
        if (s->User() == User)
            list << s;
    }
    return list;
}

int TSessions::Drop(const QString& Link, const QString& User, const QString& Why)
{
    int count = 0;
    // All() is a copy, so Abort may remove sessions from FAll during the loop, and the pointers
    // hold because deletion is deferred.
    for (TSession* s : All()) {
        if ((Link.isEmpty() || s->Link() == Link) && (User.isEmpty() || s->User() == User)) {
            s->Abort(Why);
            ++count;
        }
    }
    return count;
}

} // namespace devserver
