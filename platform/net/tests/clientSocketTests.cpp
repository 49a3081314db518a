/*
 * Drives TClientSocket against a real listener on the loopback address, with both ends in this
 * process. Activation only starts a connection, so the tests set the socket active, poll with
 * WaitUntil until the state they expect appears, and then compare what was recorded.
 * TRecordedSocket puts connect, disconnect and error into one list, which lets a test check their
 * order as well as their number. Received bytes are gathered apart from that list, because the
 * number of read events depends on how the stream happens to be split.
 */
#include <gtest/gtest.h>
#include <memory>

#include "platform/net/clientSocket.h"
#include "platform/net/tests/loopback.h"

using loopback::WaitUntil;

namespace {
// A socket whose events are written down in order.
struct TRecordedSocket {
    TClientSocket Socket;
    QStringList Events;
    QByteArray Received;
    int32_t HandleWith = 0; // what the error handler leaves in the code

    TRecordedSocket()
    {
        // The handlers capture this, so a TRecordedSocket has to stay at its address: a copy or a
        // move would leave them writing to the old object.
        Socket.OnConnect = [this](TClientSocket&) { Events << "connect"; };
        Socket.OnDisconnect = [this](TClientSocket&) { Events << "disconnect"; };
        // Appends instead of assigning, since one message may arrive over several read events.
        Socket.OnRead = [this](TClientSocket& s) { Received += s.ReceiveBytes(); };
        Socket.OnError = [this](TClientSocket&, int32_t& code) {
            // The code is recorded before it is overwritten; the other way round the list would
            // show HandleWith instead of the error raised.
            Events << QStringLiteral("error %1").arg(code);
            code = HandleWith;
        };
    }
    // Connects to the listener and answers the accepted peer.
    loopback::TPeer ConnectTo(const loopback::TListener& Listener)
    {
        Socket.Address = QStringLiteral("127.0.0.1");
        Socket.Port = Listener.Port();
        Socket.SetActive(true);
        // The client can be connected before Accept is called, because the system completes the
        // handshake for a listening port by itself. EXPECT is used since the ASSERT macros cannot
        // return from a function that has a result.
        EXPECT_TRUE(WaitUntil([&] { return Socket.Connected(); }));
        return Listener.Accept();
    }
};
} // namespace

TEST(ClientSocket, ConnectsReadsAndSendsOverLoopback)
{
    loopback::TListener listener;
    TRecordedSocket r;
    loopback::TPeer peer = r.ConnectTo(listener);
    ASSERT_TRUE(peer.Valid());
    EXPECT_TRUE(r.Socket.Active());
    EXPECT_EQ(r.Events, QStringList{"connect"});

    ASSERT_TRUE(peer.Send("hello"));
    EXPECT_TRUE(WaitUntil([&] { return r.Received == "hello"; }));
    EXPECT_EQ(r.Socket.SendBytes("abc"), 3);
    QByteArray got;
    // TCP keeps no message borders, so each pass adds what has come until all three bytes are
    // there.
    EXPECT_TRUE(WaitUntil([&] {
        got += peer.Receive(3, 10);
        return got == "abc";
    }));
}

TEST(ClientSocket, HostNameWinsOverAddress)
{
    loopback::TListener listener;
    TRecordedSocket r;
    r.Socket.Host = QStringLiteral("localhost");
    // If this address were used in spite of Host, the connection would never reach the listener
    // and the wait below would fail.
    r.Socket.Address = QStringLiteral("192.0.2.1"); // reserved for documentation, unroutable
    r.Socket.Port = listener.Port();
    r.Socket.SetActive(true);
    EXPECT_TRUE(WaitUntil([&] { return r.Socket.Connected(); }));
    EXPECT_TRUE(listener.Accept().Valid());
}

TEST(ClientSocket, SendCapLimitsTheBytesOneCallAccepts)
{
    loopback::TListener listener;
    TRecordedSocket r;
    EXPECT_EQ(r.Socket.SendBytes("0123456789"), -1) << "not connected";
    loopback::TPeer peer = r.ConnectTo(listener);

    struct Case {
        int64_t cap;
        int64_t accepted;
    };
    // A cap of -1 means no limit, and a cap above the size changes nothing (20 accepts 10). A cap
    // of 0 answers -1, the same as an unconnected socket, and not 0. The accepted calls add up to
    // 10 + 3 + 10 + 10 = 33 bytes.
    const Case cases[] = {{-1, 10}, {3, 3}, {10, 10}, {20, 10}, {0, -1}};
    QByteArray expected;
    for (const Case& c : cases) {
        r.Socket.SendCap = c.cap;
        EXPECT_EQ(r.Socket.SendBytes("0123456789"), c.accepted) << "cap " << c.cap;
        if (c.accepted > 0)
            expected += QByteArray("0123456789").left(c.accepted);
    }
    QByteArray got;
    EXPECT_TRUE(WaitUntil([&] {
        got += peer.Receive(expected.size() - got.size(), 10);
        return got.size() >= expected.size();
    }));
    EXPECT_EQ(got, expected) << "only the accepted bytes go out";
}

TEST(ClientSocket, PeerCloseRaisesOneDisconnectAndNoError)
{
    loopback::TListener listener;
    TRecordedSocket r;
    loopback::TPeer peer = r.ConnectTo(listener);
    ASSERT_TRUE(peer.Send("last words"));
    // Closing straight after sending lets the data and the end of the stream reach the client
    // together; the bytes must still be delivered, not dropped with the connection.
    peer.Close();
    EXPECT_TRUE(WaitUntil([&] { return !r.Socket.Active(); }));
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(r.Events, (QStringList{"connect", "disconnect"}));
    EXPECT_EQ(r.Received, "last words");
    EXPECT_FALSE(r.Socket.Connected());
    EXPECT_EQ(r.Socket.SendBytes("x"), -1);
}

TEST(ClientSocket, RefusedConnectionRaisesErrorThenDisconnect)
{
    // The event list must be the same for both values: clearing the code in the handler does not
    // suppress the disconnect.
    for (int32_t handleWith : {0, 1}) { // handled, and left unhandled (only logged)
        TRecordedSocket r;
        r.HandleWith = handleWith;
        r.Socket.Address = QStringLiteral("127.0.0.1");
        r.Socket.Port = loopback::ClosedPort();
        r.Socket.SetActive(true);
        // Active is already true while the attempt is still under way; it says nothing about being
        // connected.
        EXPECT_TRUE(r.Socket.Active());
        EXPECT_TRUE(WaitUntil([&] { return !r.Socket.Active(); }));
        EXPECT_EQ(r.Events, (QStringList{"error 10061", "disconnect"}));
    }
}

TEST(ClientSocket, DeactivatingRaisesDisconnectAndStillSendsWhatWasAccepted)
{
    loopback::TListener listener;
    TRecordedSocket r;
    loopback::TPeer peer = r.ConnectTo(listener);
    EXPECT_EQ(r.Socket.SendBytes("bye"), 3);
    r.Socket.SetActive(false);
    // Checked without a wait: the disconnect event has to be raised inside SetActive(false), even
    // though the accepted bytes may still be on their way.
    EXPECT_EQ(r.Events, (QStringList{"connect", "disconnect"})) << "raised at once";
    EXPECT_FALSE(r.Socket.Active());
    r.Socket.SetActive(false);
    EXPECT_EQ(r.Events.size(), 2) << "an inactive socket raises nothing";

    QByteArray got;
    EXPECT_TRUE(WaitUntil([&] {
        got += peer.Receive(3, 10);
        return got == "bye";
    }));
    EXPECT_TRUE(WaitUntil([&] { return peer.SeesClose(10); }));
}

TEST(ClientSocket, ReactivationMakesANewConnection)
{
    loopback::TListener listener;
    TRecordedSocket r;
    loopback::TPeer first = r.ConnectTo(listener);
    r.Socket.SetActive(false);
    // The same socket object and listener are used again, so the data below can only arrive if
    // reading works on the second connection too.
    loopback::TPeer second = r.ConnectTo(listener);
    ASSERT_TRUE(second.Valid());
    ASSERT_TRUE(second.Send("again"));
    EXPECT_TRUE(WaitUntil([&] { return r.Received == "again"; }));
    EXPECT_EQ(r.Events, (QStringList{"connect", "disconnect", "connect"}));
}

TEST(ClientSocket, HandlersMayDestroyTheSocket)
{
    loopback::TListener listener;
    {
        // Destroyed while it reads.
        auto socket = std::make_unique<TClientSocket>();
        // The handler destroys the socket that is calling it, so TClientSocket must not touch its
        // own members once a handler has returned.
        socket->OnRead = [&](TClientSocket&) { socket.reset(); };
        socket->Address = QStringLiteral("127.0.0.1");
        socket->Port = listener.Port();
        socket->SetActive(true);
        ASSERT_TRUE(WaitUntil([&] { return socket->Connected(); }));
        loopback::TPeer peer = listener.Accept();
        // Sent only after the wait above has finished, since that wait dereferences the pointer
        // which the read handler clears.
        ASSERT_TRUE(peer.Send("x"));
        EXPECT_TRUE(WaitUntil([&] { return !socket; }));
    }
    {
        // Destroyed by its error handler, before the disconnection would be raised.
        auto socket = std::make_unique<TClientSocket>();
        bool disconnected = false;
        socket->OnError = [&](TClientSocket&, int32_t& code) {
            // The code is written before the reset, while the socket that passed the reference is
            // still alive.
            code = 0;
            socket.reset();
        };
        socket->OnDisconnect = [&](TClientSocket&) { disconnected = true; };
        socket->Address = QStringLiteral("127.0.0.1");
        socket->Port = loopback::ClosedPort();
        socket->SetActive(true);
        EXPECT_TRUE(WaitUntil([&] { return !socket; }));
        EXPECT_FALSE(disconnected);
    }
    // Let the retired Qt sockets go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
