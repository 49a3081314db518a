/*
 * Cuts length-prefixed frames out of received bytes, and runs a worker thread that steps a TCP
 * client through stages. Each pass of TFetchThread::run does the work of the current stage and
 * then hands at most one message to the owner's thread. Clearing FIsActive or requesting
 * interruption ends the loop. StopAndWait does both and keeps handling events, because the worker
 * may be waiting in ReportStatus for the owner's thread.
 */
#include "platform/net/fetchThread.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <chrono>
#include <cstring>

#include "platform/net/tcpClient.h"

// Dropped frames are removed here and not in Drop, so a Data pointer from Peek survives Drop but
// not the next Append or Clear.
void TU32FrameCutter::Append(const QByteArray& Bytes)
{
    if (FPos > 0) {
        FBytes.remove(0, FPos);
        FPos = 0;
    }
    FBytes += Bytes;
}

// The little-endian length counts the type byte and the data but not its own four bytes. A length
// of 6 needs 10 pending bytes and gives a Size of 5.
TU32FrameCutter::TCut TU32FrameCutter::Peek(uint8_t& Type, const char*& Data, int64_t& Size) const
{
    if (Pending() < 4)
        return TCut::Incomplete;
    const auto* head = reinterpret_cast<const uint8_t*>(FBytes.constData() + FPos);
    const int64_t n =
        int64_t(head[0]) | int64_t(head[1]) << 8 | int64_t(head[2]) << 16 | int64_t(head[3]) << 24;
    // Judged from the length alone, before the body arrives: 0 leaves no room for the type byte,
    // and the whole frame may not exceed FBufferSize.
    if (n == 0 || n + 4 > FBufferSize)
        return TCut::Broken;
    if (Pending() < n + 4)
        return TCut::Incomplete;
    Type = head[4];
    Data = FBytes.constData() + FPos + 5;
    Size = n - 1;
    return TCut::Frame;
}

void TU32FrameCutter::Drop()
{
    uint8_t type = 0;
    const char* data = nullptr;
    int64_t size = 0;
    // The 5 is the length field and the type byte. An incomplete or broken frame leaves the
    // position where it is.
    if (Peek(type, data, size) == TCut::Frame)
        FPos += qsizetype(size + 5);
}

void TU32FrameCutter::Clear()
{
    FBytes.clear();
    FPos = 0;
}

namespace {
int64_t fetchSteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

TFetchThread::TFetchThread(int32_t ConnectingStage)
    : Clock(fetchSteadyMilliseconds), TheSocket(std::make_unique<TTcpClient>()),
      FConnectingStage(ConnectingStage)
{
    TheSocket->ConnectTimeout = ConnectTimeout;
    TheSocket->ReadTimeout = ReadTimeout;
    // The thread object deletes itself once it has finished, so it must be created with new.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TFetchThread::~TFetchThread()
{
    StopAndWait();
}

void TFetchThread::StopAndWait()
{
    // Normally the thread has ended before it is freed. When its owner frees it while it runs,
    // it is stopped first; the owner's thread keeps handling events meanwhile, so a line the
    // worker is handing over cannot block the two on each other.
    CloseThread();
    while (isRunning() && !wait(10))
        QCoreApplication::processEvents();
    // Closes a connection the worker may still have made after CloseThread.
    TheSocket->Disconnect();
}

void TFetchThread::SetConnectionInfo(const QString& inStr)
{
    ConnectionAddress.clear();
    QString rest = inStr;
    // An entry counts only when a backtick ends it: "a 80`b 81`c" gives "a 80" and "b 81".
    for (qsizetype tick = rest.indexOf(QLatin1Char('`')); tick >= 0;
         tick = rest.indexOf(QLatin1Char('`'))) {
        ConnectionAddress.append(rest.left(tick).trimmed());
        rest = rest.mid(tick + 1);
    }
}

void TFetchThread::CloseThread()
{
    FIsActive = false;
    requestInterruption();
    TheSocket->Disconnect(); // ends a read in progress
}

void TFetchThread::run()
{
    while (FIsActive && !isInterruptionRequested()) {
        switch (const int32_t stage = Stage.load()) {
        case 1:
            ConnecteTo();
            break;
        case 2:
            CheckData();
            break;
        default:
            OtherStage(stage);
            break;
        }
        ReportStatus();
        QThread::msleep(PassInterval);
    }
}

void TFetchThread::OtherStage(int32_t) {}

void TFetchThread::ConnecteTo()
{
    // Stage stays as it is, so the next pass tries again.
    if (UserName.isEmpty())
        return;
    while (!ConnectionAddress.isEmpty() && FIsActive) {
        const int i = int(QRandomGenerator::global()->bounded(ConnectionAddress.size()));
        // Addresses are taken out in random order, so each is tried once. After a full failure the
        // list is empty, and another attempt needs SetConnectionInfo again.
        const QString entry = ConnectionAddress.takeAt(i);
        const qsizetype blank = entry.indexOf(QLatin1Char(' '));
        if (blank < 0)
            continue; // not an address
        bool ok = false;
        const int port = entry.mid(blank + 1).trimmed().toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            continue;
        TheSocket->Host = entry.left(blank);
        TheSocket->Port = port;
        // Set before Connect, so that Stage shows the connecting stage while the call runs.
        Stage = FConnectingStage;
        if (TheSocket->Connect()) {
            SocketConnected();
            return;
        }
        Stage = 0;
        TheSocket->Disconnect();
    }
    Queue(QStringLiteral("4 Faild"));
    Stage = 0;
}

void TFetchThread::ReportStatus()
{
    if (MsgStack.isEmpty())
        return;
    const QString msg = MsgStack.takeFirst();
    // "4 Faild" becomes 4 and "Faild". Without a blank the text is empty, and a head that is not a
    // number becomes 0.
    const qsizetype blank = msg.indexOf(QLatin1Char(' '));
    const int32_t head = (blank < 0 ? msg : msg.left(blank)).toInt();
    const QString text = blank < 0 ? QString() : msg.mid(blank + 1);
    // The call waits until the lambda has run, which is why text can be captured by reference. It
    // must come from the worker: on the object's own thread it would deadlock.
    QMetaObject::invokeMethod(
        this,
        [this, head, &text] {
            // Set on the owner's thread while its handler runs, and only then.
            FInStatusCall = true;
            if (OnSendOut)
                OnSendOut(head, text);
            FInStatusCall = false;
        },
        Qt::BlockingQueuedConnection);
}
