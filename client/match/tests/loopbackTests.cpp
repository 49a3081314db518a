// The frame on a real link: a line peer on a free loopback port logs the frame in, sends the
// user list and a pairing that seats the user, and reads the readiness the ready button sends.

#include <QHostAddress>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

#include "client/match/tests/schoolFixture.h"

namespace school_test {
namespace {

// Pumps Frame until Done holds, at most Ticks ticks of 25 ms.
bool PumpUntil(school::TbisaiFrame& Frame, const std::function<bool()>& Done, int Ticks = 400)
{
    for (int i = 0; i < Ticks && !Done(); ++i) {
        Frame.AdvanceTimers(25);
        QCoreApplication::processEvents();
    }
    return Done();
}

TEST(SchoolFrameLoopback, TheLinkLogsInBringsTheTablesAndCarriesReadiness)
{
    TMessageRecorder messages;
    TMessageServiceScope inUse(&messages);
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    TPlatformSettings settings;
    {
        TTestFrame frame(settings);
        frame.SetManualTimers();
        frame.RandomDigit = [] { return 7; };
        frame.Init();
        frame.show();
        frame.SetServerInfo(QStringLiteral("127.0.0.1"), server.serverPort(), QStringLiteral("me"),
                            QStringLiteral("pw"));
        ASSERT_TRUE(server.waitForNewConnection(2000));
        QTcpSocket* peer = server.nextPendingConnection();
        ASSERT_NE(peer, nullptr);
        const QByteArray lines = "200002\r200003\r200004\r210003 --start--\r210003 " +
                                 UserRow("me", "me").toLatin1() + "\r210003 " +
                                 UserRow("opp", "opp").toLatin1() +
                                 "\r210003 --stop--\r210007 --start--\r"
                                 "210007 me me 5200 opp opp 5200 0 0\r210007 --stop--\r";
        peer->write(lines);
        ASSERT_TRUE(peer->waitForBytesWritten(2000));
        ASSERT_TRUE(PumpUntil(frame, [&] { return frame.WorkListView->Count() == 1; }));
        ASSERT_EQ(frame.Lists.AllTables.size(), 1u);
        EXPECT_TRUE(frame.Panel8->isVisible());

        frame.Button2->click();
        QByteArray received;
        ASSERT_TRUE(PumpUntil(frame, [&] {
            peer->waitForReadyRead(5);
            received += peer->readAll();
            return received.contains("310006\r");
        }));
        // The login answers came first; the password went only into its own answer.
        EXPECT_TRUE(received.startsWith("300002 me\r300003 pw\r"));
        EXPECT_EQ(received.count("pw"), 1);
    }
}

} // namespace
} // namespace school_test
