#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>

#include "platform/net/tests/loopback.h"

// A fetch thread of the form TThread (the lobby's snapshot fetch, the match client's bulk
// fetch) against a scripted server on a free loopback port, on a test clock. The messages it
// delivers are recorded; at "6" a form keeps what the fetch has finished (finished()).
template <class TThread> class TFetchFromServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        thread = new TThread(true);
        thread->UserName = "ab";
        thread->Clock = [this] { return clock.load(); };
        thread->OnSendOut = [this](int32_t Head, const QString& Msg) {
            messages.append(QString::number(Head) + ' ' + Msg);
            if (Head == 6)
                finished();
        };
    }

    void TearDown() override
    {
        if (thread)
            thread->CloseThread();
        EXPECT_TRUE(loopback::WaitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return thread.isNull();
        })) << "the thread frees itself";
    }

    // Keeps the fetch's result as it stands when "6" is delivered.
    virtual void finished() = 0;

    void start(const QString& Addresses)
    {
        thread->SetConnectionInfo(Addresses);
        thread->start();
    }

    QString here() const { return QStringLiteral("127.0.0.1 %1`").arg(server.serverPort()); }

    // Starts the fetch on Addresses and takes the server's side of the connection.
    void accept(const QString& Addresses)
    {
        start(Addresses);
        ASSERT_TRUE(loopback::WaitUntil([&] { return server.hasPendingConnections(); }));
        peer = server.nextPendingConnection();
    }
    void accept() { accept(here()); }

    void write(const QByteArray& Bytes)
    {
        peer->write(Bytes);
        peer->flush();
    }

    bool waitForMessages(qsizetype Count)
    {
        return loopback::WaitUntil([&] { return messages.size() >= Count; });
    }

    std::atomic<int64_t> clock{0};
    QTcpServer server;
    QTcpSocket* peer = nullptr;
    QPointer<TThread> thread;
    QStringList messages;
};
