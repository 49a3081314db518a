#pragma once
// A classroom server played by the test on a free loopback port: it takes one connection at a
// time, keeps what it receives and writes what the test tells it to. It runs on the test's
// thread; Wait pumps the events until a condition holds, within a bound.

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <functional>

namespace class_test {

class TScriptedPeer {
public:
    TScriptedPeer()
    {
        FServer.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&FServer, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = FServer.nextPendingConnection()) {
                ++Connections;
                FPeer = s;
                QObject::connect(s, &QTcpSocket::readyRead,
                                 [this, s] { Received += s->readAll(); });
            }
        });
    }

    uint16_t Port() const { return FServer.serverPort(); }
    // Pumps events until Condition holds or TimeoutMs pass; answers whether it held.
    static bool Wait(const std::function<bool()>& Condition, int TimeoutMs = 10000)
    {
        return QTest::qWaitFor(Condition, TimeoutMs);
    }
    // Waits until at least Count bytes have come.
    bool WaitForBytes(qsizetype Count)
    {
        return Wait([&] { return Received.size() >= Count; });
    }
    // Writes Bytes to the connection and waits until they have left.
    bool Send(const QByteArray& Bytes)
    {
        if (!FPeer)
            return false;
        FPeer->write(Bytes);
        return FPeer->waitForBytesWritten(5000) || FPeer->bytesToWrite() == 0;
    }
    void Drop()
    {
        if (FPeer)
            FPeer->disconnectFromHost();
    }

    QByteArray Received; // everything received, in order
    int Connections = 0;

private:
    QTcpServer FServer;
    QTcpSocket* FPeer = nullptr; // the latest connection; owned by the server
};

} // namespace class_test
