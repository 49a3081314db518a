// The dispatch link against scripted loopback peers: line cutting across reads, one line a
// pass, the owner's answers, and a service that is gone.
#include <gtest/gtest.h>

#include <QStringList>
#include <mutex>

#include "client/net/uDispatchServerConnection.h"
#include "platform/net/tests/loopback.h"

namespace {

// What the owner saw: every call, with the line it carried.
struct TOwner {
    // Guards both lists, because a test reads them while the link is still calling the handler.
    std::mutex Lock;
    QStringList Calls;   // the line of every call, empty ones included
    QStringList Answers; // lines to return, one a call
    int Count()
    {
        std::lock_guard<std::mutex> l(Lock);
        return int(Calls.size());
    }
    QStringList Lines()
    {
        // Takes the lock itself, as Count does, so neither may be called by code that already
        // holds it.
        std::lock_guard<std::mutex> l(Lock);
        QStringList out;
        for (const QString& c : Calls)
            if (!c.isEmpty())
                out << c;
        return out;
    }
    TSendOut_Dispatch Handler()
    {
        return [this](QString& OutMsg, QString& SendMsg) {
            std::lock_guard<std::mutex> l(Lock);
            Calls << OutMsg;
            // With no answer left, SendMsg stays as the link passed it.
            if (!Answers.isEmpty())
                SendMsg = Answers.takeFirst();
        };
    }
};

struct DispatchLink : ::testing::Test {
    loopback::TListener Server;
    // Declared ahead of Link, so it is destroyed after Link and the handler's pointer to it holds
    // until then.
    TOwner Owner;
    TDispatchConnection Link;
    loopback::TPeer Peer;

    void Start(int Port)
    {
        Link.ServerIP = QStringLiteral("127.0.0.1");
        Link.ServerPort = Port;
        Link.OnSendOut = Owner.Handler();
        Link.ConnectTo();
    }
    void StartAndAccept()
    {
        Start(Server.Port());
        Peer = Server.Accept();
        ASSERT_TRUE(Peer.Valid());
    }
    // Waits until the owner has been called Passes more times.
    bool WaitPasses(int Passes)
    {
        // The target is relative: with 5 calls so far and Passes 3 it waits for the 8th, so
        // earlier calls do not count.
        const int target = Owner.Count() + Passes;
        return loopback::WaitUntil([&] { return Owner.Count() >= target; });
    }
};

TEST_F(DispatchLink, LineSplitOverTwoReadsIsDeliveredOnceWhole)
{
    StartAndAccept();
    ASSERT_TRUE(Peer.Send("200001 12"));
    // Three passes without a carriage return must bring no line; the half line is kept, not handed
    // on.
    ASSERT_TRUE(WaitPasses(3));
    EXPECT_TRUE(Owner.Lines().isEmpty());
    ASSERT_TRUE(Peer.Send(" 34\r"));
    ASSERT_TRUE(loopback::WaitUntil([&] { return !Owner.Lines().isEmpty(); }));
    ASSERT_TRUE(WaitPasses(3));
    EXPECT_EQ(Owner.Lines(), QStringList{QStringLiteral("200001 12 34")});
}

TEST_F(DispatchLink, TwoLinesOfOneReadComeOnSuccessivePassesAndLineFeedsStay)
{
    StartAndAccept();
    ASSERT_TRUE(Peer.Send("first\r\nsecond\r"));
    ASSERT_TRUE(loopback::WaitUntil([&] { return Owner.Lines().size() == 2; }));
    // Calls is read directly below, so the lock is taken here, and Lines() must not be called
    // while it is held.
    std::lock_guard<std::mutex> l(Owner.Lock);
    const qsizetype at = Owner.Calls.indexOf(QStringLiteral("first"));
    ASSERT_GE(at, 0);
    ASSERT_LT(at + 1, Owner.Calls.size());
    // Only the carriage return ends a line, so the line feed after "first" opens the next one. An
    // empty call between the two would fail this as well.
    EXPECT_EQ(Owner.Calls[at + 1], QStringLiteral("\nsecond"));
}

TEST_F(DispatchLink, OwnersAnswerIsWrittenAsItStands)
{
    // Queued before the link starts, so the first call takes it. The text brings its own carriage
    // return, the last of the 11 bytes read below.
    Owner.Answers << QStringLiteral("300001 5 6\r");
    StartAndAccept();
    EXPECT_EQ(Peer.Receive(11), QByteArray("300001 5 6\r"));
}

TEST_F(DispatchLink, UnreachableServiceStillCallsTheOwnerWithEmptyLines)
{
    Start(loopback::ClosedPort());
    EXPECT_TRUE(Link.Started());
    ASSERT_TRUE(WaitPasses(4));
    EXPECT_TRUE(Owner.Lines().isEmpty());
}

TEST_F(DispatchLink, ServiceClosingAfterALineGivesTheLineThenOneError)
{
    StartAndAccept();
    ASSERT_TRUE(Peer.Send("200002 h`1\r"));
    Peer.Close();
    ASSERT_TRUE(loopback::WaitUntil([&] { return Owner.Lines().size() >= 2; }));
    // Four more passes would reveal a repeated "Error".
    ASSERT_TRUE(WaitPasses(4));
    EXPECT_EQ(Owner.Lines(), (QStringList{QStringLiteral("200002 h`1"), QStringLiteral("Error")}));
}

TEST_F(DispatchLink, WaitingForTerminateEndsTheCalls)
{
    StartAndAccept();
    ASSERT_TRUE(WaitPasses(2));
    Link.WaitingForTerminate = true;
    EXPECT_TRUE(loopback::WaitUntil([&] { return Link.Finished(); }));
}

// Each connection lacks one half of the address, the host or the port, and either gap alone keeps
// it from starting.
TEST(DispatchLinkStart, WithoutAnAddressNothingStarts)
{
    TDispatchConnection noHost;
    noHost.ServerPort = 1;
    noHost.ConnectTo();
    EXPECT_FALSE(noHost.Started());
    TDispatchConnection noPort;
    noPort.ServerIP = QStringLiteral("127.0.0.1");
    noPort.ConnectTo();
    EXPECT_FALSE(noPort.Started());
}

TEST(CrLineReader, KeepsTheTrailAndDecodesWholeLines)
{
    TCrLineReader reader;
    QStringList lines;
    // "中" in the legacy code page is D6 D0; split between two reads it still decodes.
    reader.Append(QByteArray("a\r\xD6", 3), lines);
    EXPECT_EQ(lines, QStringList{QStringLiteral("a")});
    // D0 completes the character begun by D6 and the carriage return ends the line. "a" is still
    // there because Append adds to lines.
    reader.Append(QByteArray("\xD0\r\n", 3), lines);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("a"), QStringLiteral("中")}));
    EXPECT_EQ(reader.Trail(), QByteArray("\n"));
}

} // namespace
