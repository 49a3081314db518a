/*
 * Turns a QTcpSocket into a client with callbacks. SetActive makes a new Qt socket for each
 * connection, and its signals reach the owner's handlers through the Handle methods. Reported
 * endings all go through Finish, which clears the state before it raises OnDisconnect, so a later
 * ending signal finds nothing to do. Because a handler may destroy the object, calls to the owner
 * stand last in their methods, except OnError, after which FAlive is checked.
 */
#include "platform/net/clientSocket.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTcpSocket>
#include <algorithm>

namespace {
// The system's socket error numbers for Qt's error kinds.
int32_t SystemErrorCode(QAbstractSocket::SocketError Error)
{
    switch (Error) {
    case QAbstractSocket::ConnectionRefusedError:
        return 10061;
    case QAbstractSocket::RemoteHostClosedError:
        return 10054;
    case QAbstractSocket::HostNotFoundError:
        return 11001;
    case QAbstractSocket::SocketAccessError:
        return 10013;
    case QAbstractSocket::SocketResourceError:
        return 10055;
    case QAbstractSocket::SocketTimeoutError:
        return 10060;
    case QAbstractSocket::NetworkError:
        return 10050;
    case QAbstractSocket::UnsupportedSocketOperationError:
        return 10045;
    // Error kinds not listed above are reported as 10053.
    default:
        return 10053;
    }
}
} // namespace

void TClientSocket::TRetire::operator()(QTcpSocket* Socket) const
{
    // The connected lambdas hold the TClientSocket, which may be gone before the Qt socket is, so
    // they are cut off before anything else can raise a signal.
    QObject::disconnect(Socket, nullptr, nullptr, nullptr);
    if (Socket->state() == QAbstractSocket::ConnectedState && Socket->bytesToWrite() > 0) {
        // Let the pending bytes go out first; the socket deletes itself when it is closed.
        // Until then the application holds it, so a program ending first still frees it.
        if (QCoreApplication* app = QCoreApplication::instance();
            app && Socket->thread() == app->thread() && !Socket->parent())
            Socket->setParent(app);
        QObject::connect(Socket, &QAbstractSocket::disconnected, Socket, &QObject::deleteLater);
        QObject::connect(Socket, &QAbstractSocket::errorOccurred, Socket, &QObject::deleteLater);
        Socket->disconnectFromHost();
        // The connection may already have ended inside disconnectFromHost; asking twice for
        // deleteLater does no harm.
        if (Socket->state() == QAbstractSocket::UnconnectedState)
            Socket->deleteLater();
        return;
    }
    Socket->abort();
    // Later, not now: this may run inside one of the socket's own signals.
    Socket->deleteLater();
}

TClientSocket::TClientSocket() : FAlive(std::make_shared<bool>(true)) {}

// FSocket is released after this body, and TRetire cuts its signals first, so no handler is called
// from here.
TClientSocket::~TClientSocket()
{
    *FAlive = false;
}

void TClientSocket::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    if (!Value) {
        Finish();
        return;
    }
    // Set before connectToHost, because HandleError ignores errors while FActive is false.
    FActive = true;
    FConnected = false;
    FSocket.reset(new QTcpSocket);
    QTcpSocket* s = FSocket.get();
    QObject::connect(s, &QAbstractSocket::connected, s, [this] { HandleConnected(); });
    QObject::connect(s, &QIODevice::readyRead, s, [this] { HandleReadyRead(); });
    QObject::connect(s, &QAbstractSocket::disconnected, s, [this] { HandleDisconnected(); });
    QObject::connect(s, &QAbstractSocket::errorOccurred, s,
                     [this](QAbstractSocket::SocketError e) { HandleError(e); });
    s->connectToHost(Host.isEmpty() ? Address : Host, static_cast<quint16>(Port));
}

void TClientSocket::HandleConnected()
{
    FConnected = true;
    if (OnConnect)
        OnConnect(*this);
}

void TClientSocket::HandleReadyRead()
{
    if (FActive && OnRead)
        OnRead(*this);
}

void TClientSocket::HandleDisconnected()
{
    if (FActive)
        Finish();
}

void TClientSocket::HandleError(int QtError)
{
    const auto error = static_cast<QAbstractSocket::SocketError>(QtError);
    // A peer that closes the connection is an ordinary ending, reported by the disconnection.
    if (!FActive || error == QAbstractSocket::RemoteHostClosedError)
        return;
    const int32_t number = SystemErrorCode(error);
    // The handler may change code; number keeps the original for the log.
    int32_t code = number;
    // Read before OnError, since the handler may end the connection and so release FSocket.
    const QString text = FSocket ? FSocket->errorString() : QString();
    // This copy keeps the flag readable even when the handler destroys the object, after which no
    // member may be touched.
    const std::shared_ptr<bool> alive = FAlive;
    if (OnError)
        OnError(*this, code);
    if (!*alive)
        return;
    if (code != 0)
        qWarning().noquote()
            << QStringLiteral("socket error %1: %2").arg(QString::number(number), text);
    Finish();
}

void TClientSocket::Finish()
{
    if (!FActive)
        return;
    // The state is cleared and the socket released before the handler runs, so OnDisconnect may
    // start a new connection with SetActive(true).
    FActive = false;
    FConnected = false;
    FSocket.reset();
    if (OnDisconnect)
        OnDisconnect(*this);
}

void TClientSocket::CloseSending(int BoundMs)
{
    if (FSocket && FConnected) {
        QTcpSocket* s = FSocket.get();
        // No event of the socket reaches the owner while it is waited for.
        QObject::disconnect(s, nullptr, nullptr, nullptr);
        s->disconnectFromHost();
        if (s->state() != QAbstractSocket::UnconnectedState)
            s->waitForDisconnected(BoundMs);
    }
    // If the wait ran out, the Qt socket is closing and no longer connected, so TRetire aborts it
    // and drops what is left. Without a connection this is a plain Close.
    Finish();
}

int64_t TClientSocket::SendBuf(const char* Data, int64_t Count)
{
    if (!FConnected || !FSocket || SendCap == 0 || Count < 0)
        return -1;
    // With SendCap 3, an offer of 10 bytes answers 3, and the caller has to offer the other 7
    // again.
    if (SendCap > 0)
        Count = std::min(Count, SendCap);
    // Qt buffers the bytes, so the count says what was accepted, not what has reached the peer.
    const int64_t written = FSocket->write(Data, Count);
    return written < 0 ? -1 : written;
}

int64_t TClientSocket::ReceiveLength() const
{
    return FSocket ? FSocket->bytesAvailable() : 0;
}

QByteArray TClientSocket::ReceiveBytes()
{
    return FSocket ? FSocket->readAll() : QByteArray();
}
