#include "client/net/UserListObtain_New.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <chrono>

#include "platform/net/tcpClient.h"
#include "platform/rtl/exceptions.h"

namespace {
int64_t steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

TObtainSocket_New::TObtainSocket_New(bool CreateSuspend) : TObtainSocket_New(CreateSuspend, nullptr)
{
}

TObtainSocket_New::TObtainSocket_New(bool CreateSuspend, TSnapshotParser::TSnapshotOutput Output)
    : Clock(steadyMilliseconds), TheSocket(std::make_unique<TTcpClient>()),
      FParser(Output ? std::move(Output) : [this](TMemoryStream& Inflated) {
          // The lobby's form keeps the snapshot as a stream for its loader.
          UserAndMatchStream.Clear();
          UserAndMatchStream.WriteBuffer(Inflated.Bytes());
          UserAndMatchStream.SetPosition(0);
          return true;
      })
{
    TheSocket->ConnectTimeout = 1000;
    TheSocket->ReadTimeout = 10;
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    if (!CreateSuspend)
        start();
}

TObtainSocket_New::~TObtainSocket_New()
{
    // Normally the thread has ended before it is freed. When its owner frees it while it runs,
    // it is stopped first; the UI thread keeps handling events meanwhile, so a message the
    // worker is handing over cannot block the two on each other.
    CloseThread();
    while (isRunning() && !wait(10))
        QCoreApplication::processEvents();
    TheSocket->Disconnect();
}

void TObtainSocket_New::SetConnectionInfo(const QString& inStr)
{
    ConnectionAddress.clear();
    QString rest = inStr;
    for (qsizetype tick = rest.indexOf(QLatin1Char('`')); tick >= 0;
         tick = rest.indexOf(QLatin1Char('`'))) {
        ConnectionAddress.append(rest.left(tick).trimmed());
        rest = rest.mid(tick + 1);
    }
}

void TObtainSocket_New::CloseThread()
{
    FIsActive = false;
    requestInterruption();
    TheSocket->Disconnect(); // ends a read in progress
}

void TObtainSocket_New::run()
{
    FParser.UserName = UserName;
    while (FIsActive && !isInterruptionRequested()) {
        switch (Stage.load()) {
        case 1:
            ConnecteTo();
            break;
        case 2:
            CheckData();
            break;
        case 3:
            WaitForServer();
            break;
        default:
            break;
        }
        deliverOne();
        QThread::msleep(20);
    }
}

bool TObtainSocket_New::ConnecteTo()
{
    if (UserName.isEmpty())
        return false;
    while (!ConnectionAddress.isEmpty() && FIsActive) {
        const int i = int(QRandomGenerator::global()->bounded(ConnectionAddress.size()));
        const QString entry = ConnectionAddress.takeAt(i);
        const qsizetype blank = entry.indexOf(QLatin1Char(' '));
        if (blank < 0)
            continue; // not an address
        bool ok = false;
        const int port = entry.mid(blank + 1).trimmed().toInt(&ok);
        if (!ok)
            continue;
        TheSocket->Host = entry.left(blank);
        TheSocket->Port = port;
        Stage = 3;
        if (TheSocket->Connect()) {
            ConnectTimePoint = Clock();
            return false;
        }
        Stage = 0;
        TheSocket->Disconnect();
    }
    queue(QStringLiteral("4 Faild"));
    Stage = 0;
    return false;
}

void TObtainSocket_New::WaitForServer()
{
    // The connection counts as made once the server speaks (its first frame answers the
    // client at once); a server that accepts and stays silent is given up after the limit.
    const QByteArray bytes = TheSocket->ReadUntilSilent(FParser.BufferSize);
    if (!bytes.isEmpty()) {
        ConnectionOK = true;
        Stage = 2;
        take(bytes);
        return;
    }
    if (Clock() - ConnectTimePoint >= ConnectLimit) {
        queue(QStringLiteral("4 Faild"));
        Stage = 0;
        TheSocket->Disconnect();
    }
}

void TObtainSocket_New::CheckData()
{
    if (!TheSocket->Connected()) {
        // The server closed the link before the snapshot was complete.
        queue(QStringLiteral("4 Faild"));
        Stage = 0;
        return;
    }
    const QByteArray bytes = TheSocket->ReadUntilSilent();
    if (!bytes.isEmpty())
        take(bytes);
}

void TObtainSocket_New::take(const QByteArray& Bytes)
{
    QByteArray reply;
    FParser.Feed(Bytes, MsgStack, reply);
    if (!reply.isEmpty())
        TheSocket->Write(reply);
    if (FParser.Done()) {
        Stage = 0;
        TheSocket->Disconnect();
    }
}

void TObtainSocket_New::deliverOne()
{
    if (MsgStack.isEmpty())
        return;
    const QString msg = MsgStack.takeFirst();
    const qsizetype blank = msg.indexOf(QLatin1Char(' '));
    const int32_t head = (blank < 0 ? msg : msg.left(blank)).toInt();
    const QString text = blank < 0 ? QString() : msg.mid(blank + 1);
    QMetaObject::invokeMethod(
        this,
        [this, head, &text] {
            if (OnSendOut)
                OnSendOut(head, text);
        },
        Qt::BlockingQueuedConnection);
}
