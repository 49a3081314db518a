/*
 * Exercises the client end of the relay link over loopback connections: connecting, cutting the
 * byte stream into frames, sending, and the ways a link ends. A frame is a two-byte little-endian
 * payload length followed by the payload, so 0200 0423 carries the bytes 04 23. Some tests let the
 * client run its own thread and poll the TChatState lists, which that thread shares, under
 * FrameListLock. Others use TDrivenLink, which connects without a thread and calls ExchangeData
 * itself, so that pass numbers and buffer levels can be checked exactly.
 */
#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "chat/chatState.h"
#include "chat/localClient.h"
#include "chat/tests/relayPeer.h"

using namespace chat;
using chat::test::Hex;
using chat::test::RelayFrame;
using chat::test::TRelayPeer;

namespace {
// Polls Condition until it holds, at most BoundMs.
bool WaitFor(const std::function<bool()>& Condition, int BoundMs = 3000)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tried before the clock is read, so one that already holds returns at once.
    // A condition that can never hold turns the call into a pause of about BoundMs.
    while (!Condition()) {
        if (timer.elapsed() > BoundMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

QList<QByteArray> Received(TChatState& State)
{
    // The link's thread appends to this list while the test runs. Copying it under the lock lets
    // callers index and compare the result without holding the lock themselves.
    std::lock_guard<std::recursive_mutex> lock(State.FrameListLock);
    return QList<QByteArray>(State.ReceiveFrameList.begin(), State.ReceiveFrameList.end());
}

// Counts frames queued for sending, not received ones. A frame leaves the count when a pass takes
// it for writing, which may be before the peer has read it.
size_t Waiting(TChatState& State)
{
    std::lock_guard<std::recursive_mutex> lock(State.FrameListLock);
    return State.SendFrameList.size();
}

// A link connected to the stand-in without its thread: the test runs the passes, and each
// frame handed out is recorded with the number of the pass that handed it out.
struct TDrivenLink {
    TRelayPeer Peer;
    TChatState State;
    TSingleLocalClient Client;
    QList<QByteArray> Frames;
    QList<int> FramePass;
    int Pass = 0;
    int Lost = 0;

    TDrivenLink()
    {
        Client.ServerIP = "127.0.0.1";
        Client.ServerPort = Peer.Port();
        // The callbacks capture this, so the object must stay where it was built. With nothing
        // queued F stays empty, and the pass writes nothing.
        Client.OnGetSendData = [this](TMemoryStream& F) { TakeOutgoingFrame(State, F); };
        Client.OnDataOut = [this](TMemoryStream& F) {
            Frames << F.Bytes();
            FramePass << Pass;
        };
        Client.OnLinkLost = [this] { ++Lost; };
        EXPECT_TRUE(Client.Connect());
        EXPECT_TRUE(Peer.WaitConnected());
        // The hello is taken first, so every test starts with an empty buffer.
        EXPECT_TRUE(RunUntil([this] { return Frames.size() == 1; }));
        // value(0) gives an empty array when no hello came, so a failed wait above shows up as a
        // mismatch here and not as an access outside the list.
        EXPECT_EQ(Frames.value(0), Hex("0100 01"));
        Frames.clear();
        FramePass.clear();
    }
    bool RunPass()
    {
        // Counted up before the exchange, because OnDataOut runs inside it and must record the
        // number of the current pass.
        ++Pass;
        return Client.ExchangeData();
    }
    // Runs passes until Condition holds (bounded); each pass reads until 5 ms of silence.
    bool RunUntil(const std::function<bool()>& Condition, int BoundMs = 3000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!Condition()) {
            if (timer.elapsed() > BoundMs)
                return false;
            // The result is ignored on purpose: a condition may wait for the loss of the link
            // itself, and on a dead link the time bound still ends the loop.
            RunPass();
        }
        return true;
    }
    // Bytes the client has taken: those of the frames handed out and those it holds.
    int64_t Taken() const
    {
        // Handing out a frame moves its bytes from the buffer to Frames, header included, so the
        // sum grows only by what was read. After 0400 it is 2 + 0; once 01020304 has followed it
        // is 0 + 6.
        int64_t n = Client.CurPos();
        for (const QByteArray& f : Frames)
            n += f.size();
        return n;
    }
    // Pushes bytes from the stand-in and runs passes until the client has taken them all and
    // holds HeldAfter of them.
    bool Feed(const QByteArray& Bytes, int64_t HeldAfter)
    {
        // The target is fixed before the push. WaitSent then holds the passes back until all the
        // bytes are written, so a piece given to one Feed is not split by a slow writer.
        const int64_t want = Taken() + Bytes.size();
        Peer.Push(Bytes);
        return Peer.WaitSent() && RunUntil([&] { return Taken() == want; }) &&
               Client.CurPos() == HeldAfter;
    }
};
} // namespace

TEST(RelayLink, TheHelloIsAnsweredByTheRegistrationAndTheOwnInformationFollows)
{
    TRelayPeer peer;
    const QByteArray selfInfo = RelayFrame(Hex("03 0A000000"));
    peer.SetHallUp(selfInfo);
    TChatState state;
    int failed = 0;
    ASSERT_TRUE(StartRelayLink(state, peer.Port(), [&] { ++failed; }));
    ASSERT_TRUE(WaitFor([&] { return Received(state).size() == 1; }));
    EXPECT_EQ(Received(state)[0], Hex("0100 01"));
    // The dispatcher's answer to the hello.
    {
        std::lock_guard<std::recursive_mutex> lock(state.FrameListLock);
        // Removing the hello brings the list back to empty, so the later wait for size 1 can only
        // be met by the own information. The list must not be changed without the lock while the
        // link's thread runs.
        state.ReceiveFrameList.pop_front();
        ASSERT_TRUE(SendRegistration(state));
    }
    ASSERT_TRUE(peer.WaitReceived(1));
    EXPECT_EQ(peer.ReceivedBytes(), Hex("0200 0401"));
    ASSERT_TRUE(WaitFor([&] { return Received(state).size() == 1; }));
    EXPECT_EQ(Received(state)[0], selfInfo);
    StopRelayLink(state);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(state.theLocalClient, nullptr);
}

TEST(RelayLink, RequestsGoOutOneAPassInQueuedOrderAndAnswersComeBack)
{
    TRelayPeer peer;
    // The peer sends this answer when it receives the payload 04 23, which is what SendCmd
    // produces for 35 (hex 23).
    peer.Answer(Hex("0423"), {RelayFrame(Hex("2E 05000000 0100"))});
    TChatState state;
    ASSERT_TRUE(StartRelayLink(state, peer.Port(), {}));
    SendCmd(state, 35);
    SendCmdInt(state, 19, 7);
    SendCmd(state, 9);
    ASSERT_TRUE(peer.WaitReceived(3));
    // A command is 04 and its number; SendCmdInt adds a four-byte little-endian value. For 19 and
    // 7 that makes 04 13 07000000, six bytes, hence the length 0600.
    EXPECT_EQ(peer.Received(),
              (QList<QByteArray>{Hex("0200 0423"), Hex("0600 0413 07000000"), Hex("0200 0409")}));
    ASSERT_TRUE(WaitFor([&] { return Received(state).size() == 2; }));
    EXPECT_EQ(Received(state)[1], RelayFrame(Hex("2E 05000000 0100")));
}

TEST(RelayLink, FramesInPiecesAcrossPassesAreHandedOutOnceAndWhole)
{
    TRelayPeer peer;
    TChatState state;
    ASSERT_TRUE(StartRelayLink(state, peer.Port(), {}));
    ASSERT_TRUE(WaitFor([&] { return Received(state).size() == 1; }));
    // One byte at a time, each longer apart than a pass.
    peer.SetPieces(1, 40);
    // Seven bytes at 40 ms apart take about 280 ms, well within the wait. The second frame has
    // length 0: it has no payload, but must still be handed out as its two header bytes.
    peer.Push(Hex("0300 0A0B0C") + Hex("0000"));
    ASSERT_TRUE(WaitFor([&] { return Received(state).size() == 3; }));
    EXPECT_EQ(Received(state),
              (QList<QByteArray>{Hex("0100 01"), Hex("0300 0A0B0C"), Hex("0000")}));
}

TEST(RelayLink, TwoFramesOfOneReadAreHandedOutInOnePassInOrder)
{
    TDrivenLink link;
    ASSERT_TRUE(link.Feed(Hex("0200 1F20") + Hex("0100 21"), 0));
    EXPECT_EQ(link.Frames, (QList<QByteArray>{Hex("0200 1F20"), Hex("0100 21")}));
    ASSERT_EQ(link.FramePass.size(), 2);
    // Equal pass numbers show that a pass goes on cutting frames until the buffer holds no
    // complete one, rather than leaving the second for the next pass.
    EXPECT_EQ(link.FramePass[0], link.FramePass[1]);
    EXPECT_EQ(link.Client.BytesNeed(), -1);
}

TEST(RelayLink, AFrameWhosePayloadOrLengthComesLaterIsHandedOutWhole)
{
    struct {
        const char* name;
        QList<QByteArray> pieces;
        // Bytes left in the client's buffer after the piece of the same index; both lists must
        // have the same length.
        QList<int64_t> heldAfter;
    } cases[] = {
        {"length first, payload later", {Hex("0400"), Hex("0102"), Hex("0304")}, {2, 4, 0}},
        {"length bytes split", {Hex("04"), Hex("00 0102 0304")}, {1, 0}},
        {"payload of length 0", {Hex("00"), Hex("00")}, {1, 0}},
        {"a frame and the start of the next", {Hex("0100 55 03"), Hex("00 0607 08")}, {1, 0}},
    };
    for (const auto& c : cases) {
        TDrivenLink link;
        QByteArray whole;
        for (int i = 0; i < c.pieces.size(); ++i) {
            whole += c.pieces[i];
            ASSERT_TRUE(link.Feed(c.pieces[i], c.heldAfter[i])) << c.name << " piece " << i;
            if (i == 0) {
                // The last case already completes its first frame in the opening piece, 0100 55,
                // and keeps the 03 that begins the next length. The other cases have handed out
                // nothing yet.
                EXPECT_LE(link.Frames.size(), 1) << c.name;
            }
        }
        QList<QByteArray> want;
        // Cuts the joined pieces independently of the client. For 0100 55 0300 060708 the first n
        // is 1, giving 3 bytes, and the second is 3, giving 5. The pieces of a case must add up to
        // whole frames, or whole[at + 1] would read past the end.
        for (qsizetype at = 0; at < whole.size();) {
            const int n = uint8_t(whole[at]) | uint8_t(whole[at + 1]) << 8;
            want << whole.mid(at, n + 2);
            at += n + 2;
        }
        EXPECT_EQ(link.Frames, want) << c.name;
    }
}

TEST(RelayLink, ThePartsOfAFrameLeaveItsLengthWaitingInTheBuffer)
{
    TDrivenLink link;
    EXPECT_EQ(link.Client.BytesNeed(), -1);
    ASSERT_TRUE(link.Feed(Hex("0500 01"), 3));
    // BytesNeed is the payload length from the header and does not shrink as payload arrives: it
    // is 5 although one of the five bytes is already there. BytesRead counts header and payload, 2
    // + 1. With no length pending BytesNeed is -1.
    EXPECT_EQ(link.Client.BytesNeed(), 5);
    EXPECT_EQ(link.Client.BytesRead(), 3);
    EXPECT_TRUE(link.Frames.isEmpty());
    ASSERT_TRUE(link.Feed(Hex("02030405"), 0));
    EXPECT_EQ(link.Frames, QList<QByteArray>{Hex("0500 0102030405")});
}

TEST(RelayLink, APassSendsAtMostOneFrameAndNothingWhenNothingIsQueued)
{
    TDrivenLink link;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(link.RunPass());
    SendCmd(link.State, 40);
    SendCmd(link.State, 9);
    SendCmdInt(link.State, 31, 3);
    ASSERT_TRUE(link.RunPass());
    EXPECT_EQ(Waiting(link.State), 2u);
    ASSERT_TRUE(link.RunPass());
    EXPECT_EQ(Waiting(link.State), 1u);
    ASSERT_TRUE(link.RunPass());
    EXPECT_EQ(Waiting(link.State), 0u);
    ASSERT_TRUE(link.Peer.WaitReceived(3));
    // The passes before anything was queued wrote nothing: the first bytes are the first frame.
    EXPECT_EQ(link.Peer.ReceivedBytes(),
              Hex("0200 0428") + Hex("0200 0409") + Hex("0600 041F 03000000"));
}

TEST(RelayLink, ConnectToWithoutHostOrPortDoesNothing)
{
    TRelayPeer peer;
    for (const auto& [host, port] :
         {std::pair<QString, int>{"", peer.Port()}, std::pair<QString, int>{"127.0.0.1", -1}}) {
        TSingleLocalClient client;
        client.ServerIP = host;
        client.ServerPort = port;
        // Returns quietly, without the ERelayLinkError that a refused connection raises, so a
        // caller has to ask Started or Connected to learn that nothing happened.
        client.ConnectTo();
        EXPECT_FALSE(client.Started());
        EXPECT_FALSE(client.Connected());
        EXPECT_FALSE(client.Connect());
    }
    EXPECT_EQ(peer.Connections(), 0);
}

TEST(RelayLink, ARefusedConnectionTellsTheOwnerAndStartsNoThread)
{
    TChatState state;
    SendCmd(state, 9);
    int failed = 0;
    EXPECT_FALSE(StartRelayLink(state, loopback::ClosedPort(), [&] { ++failed; }));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(state.theLocalClient, nullptr);
    // The frame queued before the attempt is gone: a failed start empties the send list, so old
    // requests do not go out on a later link.
    EXPECT_EQ(Waiting(state), 0u);
    TSingleLocalClient client;
    client.ServerIP = "127.0.0.1";
    client.ServerPort = loopback::ClosedPort();
    EXPECT_THROW(client.ConnectTo(), ERelayLinkError);
    EXPECT_FALSE(client.Started());
    // Stopping after the failure, twice, is harmless.
    StopRelayLink(state);
    StopRelayLink(state);
}

TEST(RelayLink, StopWorksWithoutAStartAndAfterTheStandInClosed)
{
    {
        TChatState state;
        SendCmd(state, 9);
        StopRelayLink(state);
        EXPECT_EQ(Waiting(state), 0u);
    }
    TRelayPeer peer;
    TChatState state;
    int failed = 0;
    ASSERT_TRUE(StartRelayLink(state, peer.Port(), [&] { ++failed; }));
    ASSERT_TRUE(WaitFor([&] { return Received(state).size() == 1; }));
    peer.CloseConnection();
    // An orderly close by the peer only clears Connected. The thread keeps running idle passes,
    // which is why Finished is still false below, and the failure callback is not called.
    ASSERT_TRUE(WaitFor([&] { return !state.theLocalClient->Connected(); }));
    // Later passes do nothing; what is queued stays until the link is stopped.
    SendCmd(state, 9);
    EXPECT_FALSE(state.theLocalClient->Finished());
    StopRelayLink(state);
    EXPECT_EQ(state.theLocalClient, nullptr);
    EXPECT_EQ(Waiting(state), 0u);
    EXPECT_TRUE(Received(state).isEmpty());
    EXPECT_EQ(failed, 0);
}

TEST(RelayLink, AConnectionTheMainClientClosesIsReportedOnceButAStopIsNot)
{
    for (const bool closeIt : {true, false}) {
        TRelayPeer peer;
        TChatState state;
        // Atomic because the link's thread counts while the test thread polls.
        std::atomic<int> dropped{0}, failed{0};
        ASSERT_TRUE(StartRelayLink(
            state, peer.Port(), [&] { ++failed; }, [&] { ++dropped; }));
        ASSERT_TRUE(WaitFor([&] { return Received(state).size() == 1; }));
        if (closeIt) {
            peer.CloseConnection();
            ASSERT_TRUE(WaitFor([&] { return dropped.load() == 1; }));
            SendCmd(state, 9); // a later write fails: told no more
            // A fixed pause, its result unused: it gives the thread time to try the queued frame,
            // so that a second report would be seen in the count.
            WaitFor([] { return false; }, 150);
        }
        StopRelayLink(state);
        EXPECT_EQ(dropped.load(), closeIt ? 1 : 0) << closeIt;
        EXPECT_EQ(failed.load(), 0);
    }
}

TEST(RelayLink, AFailedWriteEndsTheThreadAndStopStillWorks)
{
    TRelayPeer peer;
    TChatState state;
    // Built by hand instead of with StartRelayLink, because the test needs its own step between
    // taking a frame and writing it.
    auto client = std::make_unique<TSingleLocalClient>();
    client->ServerIP = "127.0.0.1";
    client->ServerPort = peer.Port();
    std::atomic<bool> reset{false};
    // The stand-in resets the connection just before the first frame is taken for writing.
    client->OnGetSendData = [&](TMemoryStream& F) {
        TakeOutgoingFrame(state, F);
        // The callback also runs on passes with nothing queued, so the size check waits for a real
        // frame. The flag limits the reset to one.
        if (F.Size() > 0 && !reset) {
            reset = true;
            peer.AbortConnection();
        }
    };
    client->OnDataOut = [&](TMemoryStream& F) { StoreIncomingFrame(state, F); };
    client->ConnectTo();
    state.theLocalClient = std::move(client);
    ASSERT_TRUE(peer.WaitConnected());
    SendCmd(state, 9);
    ASSERT_TRUE(WaitFor([&] { return state.theLocalClient->Finished(); }));
    EXPECT_TRUE(reset);
    EXPECT_FALSE(state.theLocalClient->Connected());
    // Queued after the thread has ended, so no pass can take it; the stop has to clear it.
    SendCmd(state, 40);
    StopRelayLink(state);
    EXPECT_EQ(state.theLocalClient, nullptr);
    EXPECT_EQ(Waiting(state), 0u);
}

TEST(RelayLink, ANegativeLengthEndsTheLinkAsLostOnce)
{
    TRelayPeer peer;
    TChatState state;
    std::atomic<int> failed{0};
    ASSERT_TRUE(StartRelayLink(state, peer.Port(), [&] { ++failed; }));
    ASSERT_TRUE(WaitFor([&] { return Received(state).size() == 1; }));
    // FFFF read as a signed 16-bit length is -1. The good frame ahead of it in the same push must
    // still be handed out, while 0102 after it must not.
    peer.Push(Hex("0100 07") + Hex("FFFF 0102"));
    ASSERT_TRUE(WaitFor([&] { return failed == 1; }));
    EXPECT_TRUE(peer.WaitClientClosed());
    ASSERT_TRUE(WaitFor([&] { return state.theLocalClient->Finished(); }));
    EXPECT_EQ(Received(state), (QList<QByteArray>{Hex("0100 01"), Hex("0100 07")}));
    StopRelayLink(state);
    EXPECT_EQ(failed, 1);
}

TEST(RelayLink, BytesPastTheBufferEndTheLinkAsLost)
{
    TDrivenLink link;
    // The buffer holds exactly its size: an unfinished frame up to the last byte is kept.
    QByteArray fits;
    const QByteArray whole = RelayFrame(QByteArray(32000, 'x'));
    // The strict comparison stops one frame early, so tail is at least 1 and at most one frame of
    // 32002 bytes, and fits ends up exactly BufferSize long.
    while (fits.size() + whole.size() < TSingleLocalClient::BufferSize)
        fits += whole;
    const int64_t tail = TSingleLocalClient::BufferSize - fits.size();
    fits += whole.left(tail);
    // Integer division drops the unfinished frame at the end and leaves the number of whole ones.
    const qsizetype frames = fits.size() / whole.size();
    ASSERT_TRUE(link.Client.ReceiveBytes(fits));
    EXPECT_EQ(link.Frames.size(), frames);
    EXPECT_EQ(link.Client.CurPos(), tail);
    EXPECT_EQ(link.Lost, 0);
    // A read that would not fit is refused whole, and ends the link.
    EXPECT_FALSE(
        link.Client.ReceiveBytes(QByteArray(TSingleLocalClient::BufferSize - tail + 1, 0)));
    // With tail bytes held, the read of BufferSize - tail + 1 comes to one byte too many. None of
    // it is used, so the frame count stays as it was.
    EXPECT_EQ(link.Lost, 1);
    EXPECT_EQ(link.Frames.size(), frames);
    EXPECT_TRUE(link.Peer.WaitClientClosed());
    EXPECT_FALSE(link.RunPass());
    EXPECT_EQ(link.Lost, 1);
}

TEST(RelayLink, AWriteOfMoreThanTheBufferIsCutOrEndsTheLinkNeverOverrun)
{
    TDrivenLink link;
    link.Peer.SendPastBuffer();
    // 156 whole frames of 32769 bytes and 8037 bytes of the next. Read together, they would
    // pass the buffer and end the link; read in parts (a pause of the writer), they are cut.
    const int64_t rest = TRelayPeer::ClientBufferSize + 1 - 156 * 32769;
    ASSERT_TRUE(link.RunUntil(
        [&] {
            // Either outcome is accepted, as it depends on how the reads fall. The loss is tested
            // first because a lost link may have handed out fewer than 156 frames.
            return link.Lost > 0 || (link.Frames.size() == 156 && link.Client.CurPos() == rest);
        },
        10000));
    // 32769 is the two header bytes plus 32767, the largest length a signed 16-bit field can hold.
    for (const QByteArray& f : link.Frames)
        EXPECT_EQ(f.size(), 32769);
    if (link.Lost > 0) {
        EXPECT_TRUE(link.Peer.WaitClientClosed());
    }
    EXPECT_EQ(link.Lost, link.Lost > 0 ? 1 : 0);
}

TEST(RelayLink, TwoToolsInOneProcessKeepTheirOwnLists)
{
    TRelayPeer peerA, peerB;
    TChatState a, b;
    ASSERT_TRUE(StartRelayLink(a, peerA.Port(), {}));
    ASSERT_TRUE(StartRelayLink(b, peerB.Port(), {}));
    ASSERT_TRUE(WaitFor([&] { return Received(a).size() == 1 && Received(b).size() == 1; }));
    SendCmd(a, 35);
    SendCmd(b, 40);
    ASSERT_TRUE(peerA.WaitReceived(1));
    ASSERT_TRUE(peerB.WaitReceived(1));
    EXPECT_EQ(peerA.Received(), QList<QByteArray>{Hex("0200 0423")});
    EXPECT_EQ(peerB.Received(), QList<QByteArray>{Hex("0200 0428")});
    peerB.Push(RelayFrame(Hex("63")));
    ASSERT_TRUE(WaitFor([&] { return Received(b).size() == 2; }));
    // The frame pushed to b must not appear here: lists and client belong to a TChatState, with
    // nothing shared between two of them in one process.
    EXPECT_EQ(Received(a).size(), 1);
}
