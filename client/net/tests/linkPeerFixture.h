#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdint>
#include <gtest/gtest.h>

#include "platform/net/tests/loopback.h"
#include "platform/os/settings.h"
#include "platform/rtl/streams.h"

// A game-server link of the form TLink (the main client's, the match client's) to a scripted
// peer on a free loopback port: the codes and frames it reports are recorded, the peer's side
// is written and read by the test. A form gives the answer it expects to the challenge.
template <class TLink> class TLinkWithPeer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        link.ServerIP = "127.0.0.1";
        link.ServerName = "127.0.0.1";
        link.ServerPort = server.serverPort();
        link.OnLineOut = [this](int32_t Leading, TMemoryStream& OutData) {
            codes.append(Leading);
            if (Leading == 3)
                frames.append(OutData.Bytes());
        };
    }

    // The text the link sends in answer to Challenge.
    virtual QByteArray expectedAnswer(const QString& Challenge) const = 0;

    // Connects and takes the peer's side of the connection.
    void connect()
    {
        link.ConnectTo();
        ASSERT_TRUE(
            loopback::WaitUntil([&] { return server.hasPendingConnections() && link.connected; }));
        peer = server.nextPendingConnection();
        ASSERT_EQ(codes, QList<int32_t>{1});
    }

    void write(const QByteArray& Bytes)
    {
        peer->write(Bytes);
        peer->flush();
    }

    // The bytes the peer has received up to and including Count bytes, or what came in time.
    QByteArray received(qsizetype Count)
    {
        loopback::WaitUntil([&] {
            got += peer->readAll();
            return got.size() >= Count;
        });
        return got;
    }

    // Connects, answers the challenge and reads the answer off the peer.
    void connectInFrameMode()
    {
        connect();
        write("200001 CHALLENGE\r");
        const QByteArray answer = expectedAnswer("CHALLENGE");
        ASSERT_EQ(received(answer.size()), answer);
        got.clear();
    }

    // The link reports code 2 while it is freed, so what its handler fills outlives it.
    QList<int32_t> codes;
    QList<QByteArray> frames;
    TPlatformSettings settings;
    QTcpServer server;
    QTcpSocket* peer = nullptr;
    TLink link{settings};
    QByteArray got;
};
