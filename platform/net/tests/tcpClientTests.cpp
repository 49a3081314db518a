#include <QElapsedTimer>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "platform/net/tcpClient.h"
#include "platform/net/tests/loopback.h"

namespace {
// A client connected to the listener, and the accepted peer.
struct TLink {
    TTcpClient Client;
    loopback::TPeer Peer;

    explicit TLink(const loopback::TListener& Listener, int32_t ReadTimeout = 20)
    {
        Client.Host = QStringLiteral("127.0.0.1");
        Client.Port = Listener.Port();
        Client.ReadTimeout = ReadTimeout;
        EXPECT_TRUE(Client.Connect()) << Client.LastError().toStdString();
        Peer = Listener.Accept();
        EXPECT_TRUE(Peer.Valid());
    }
};

QByteArray Pattern(qsizetype Size)
{
    QByteArray bytes(Size, Qt::Uninitialized);
    for (qsizetype i = 0; i < Size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}
} // namespace

TEST(TcpClient, WritesAndReadsWhatHasArrivedUntilSilent)
{
    loopback::TListener listener;
    TLink link(listener);
    EXPECT_TRUE(link.Client.Connected());
    EXPECT_TRUE(link.Client.ReadUntilSilent().isEmpty()) << "silence alone ends a read";
    EXPECT_FALSE(link.Client.Readable());

    ASSERT_TRUE(link.Peer.Send("abc"));
    ASSERT_TRUE(link.Peer.Send("def"));
    EXPECT_TRUE(loopback::WaitUntil([&] { return link.Client.Readable(); }));
    EXPECT_EQ(link.Client.ReadUntilSilent(), "abcdef");
    EXPECT_FALSE(link.Client.Readable());
    EXPECT_TRUE(link.Client.Write(QByteArray("xyz")));
    EXPECT_EQ(link.Peer.Receive(3), "xyz");
    EXPECT_TRUE(link.Client.Connected());
    EXPECT_FALSE(link.Client.CheckForDisconnect());
}

TEST(TcpClient, ReadArrivedTakesWhatHasComeWithoutWaitingForSilence)
{
    loopback::TListener listener;
    // A silence this long would end ReadUntilSilent only after the bound below.
    constexpr int32_t SilenceMs = 30000;
    TLink link(listener, SilenceMs);
    ASSERT_TRUE(link.Peer.Send("abc"));
    ASSERT_TRUE(link.Peer.Send("def"));
    QByteArray got = "kept ";
    QElapsedTimer timer;
    timer.start();
    // The first wait ends with the first byte; what has arrived by then is taken.
    while (got.size() < 11 && timer.elapsed() < SilenceMs / 2)
        link.Client.ReadArrived(got, 1024);
    EXPECT_EQ(got, "kept abcdef");
    EXPECT_LT(timer.elapsed(), SilenceMs / 2);
    // At most MaxBytes.
    ASSERT_TRUE(link.Peer.Send("0123456789"));
    QByteArray limited;
    EXPECT_EQ(link.Client.ReadArrived(limited, 4), 4);
    EXPECT_EQ(limited, "0123");
    // Silence gives nothing after the time-out; a closed peer nothing at once.
    link.Client.ReadTimeout = 20;
    EXPECT_EQ(link.Client.ReadUntilSilent(), "456789");
    QByteArray none;
    EXPECT_EQ(link.Client.ReadArrived(none), 0);
    EXPECT_TRUE(link.Client.Connected());
    link.Peer.Close();
    link.Client.ReadTimeout = SilenceMs;
    timer.restart();
    EXPECT_EQ(link.Client.ReadArrived(none), 0);
    EXPECT_LT(timer.elapsed(), SilenceMs / 2);
    EXPECT_FALSE(link.Client.Connected());
    EXPECT_TRUE(none.isEmpty());
}

TEST(TcpClient, OneReadTakesAStreamThatKeepsComingAndStopsAtItsLimit)
{
    loopback::TListener listener;
    TLink link(listener, 1000);
    const QByteArray data = Pattern(6 * 1024 * 1024);
    // The peer is held up by full socket buffers until the read drains them, so the bytes
    // keep coming for as long as the read takes them.
    std::thread sender([&] { link.Peer.Send(data); });
    QByteArray head;
    EXPECT_EQ(link.Client.ReadUntilSilent(head, 1024 * 1024), 1024 * 1024);
    const QByteArray rest = link.Client.ReadUntilSilent();
    sender.join();
    EXPECT_EQ(head + rest, data);
}

TEST(TcpClient, ClosedPeerEndsTheReadWithoutError)
{
    loopback::TListener listener;
    // A silence this long never ends the read here: only the close can, well before it.
    constexpr int32_t SilenceMs = 30000;
    TLink link(listener, SilenceMs);
    ASSERT_TRUE(link.Peer.Send("tail"));
    EXPECT_FALSE(link.Client.CheckForDisconnect()) << "pending bytes are not taken";
    link.Peer.Close();
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(link.Client.ReadUntilSilent(), "tail");
    EXPECT_LT(timer.elapsed(), SilenceMs / 2) << "the close, not the silence, ended the read";
    EXPECT_FALSE(link.Client.Connected());
    EXPECT_TRUE(link.Client.CheckForDisconnect());
    EXPECT_FALSE(link.Client.Write(QByteArray("x")));
}

TEST(TcpClient, CheckForDisconnectSeesAClosedPeer)
{
    loopback::TListener listener;
    TLink link(listener);
    EXPECT_FALSE(link.Client.CheckForDisconnect());
    link.Peer.Close();
    EXPECT_TRUE(loopback::WaitUntil([&] { return link.Client.CheckForDisconnect(); }));
    EXPECT_FALSE(link.Client.Connected());
    EXPECT_FALSE(link.Client.Readable()) << "an ended connection has nothing to read";
}

TEST(TcpClient, FailedConnectionsAnswerFalseWithinTheirTimeOut)
{
    TTcpClient client;
    client.Host = QStringLiteral("127.0.0.1");
    client.Port = loopback::ClosedPort();
    EXPECT_FALSE(client.Connect());
    EXPECT_FALSE(client.LastError().isEmpty());
    EXPECT_FALSE(client.Connected());

    // A listener whose queue is full takes no further connection: the attempt times out.
    loopback::TListener full(0);
    std::vector<std::unique_ptr<TTcpClient>> queued;
    for (int i = 0; i < 2; ++i) {
        queued.push_back(std::make_unique<TTcpClient>());
        queued.back()->Host = QStringLiteral("127.0.0.1");
        queued.back()->Port = full.Port();
        queued.back()->ConnectTimeout = 200;
        queued.back()->Connect();
    }
    client.Port = full.Port();
    client.ConnectTimeout = 200;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(client.Connect());
    // Not before the time-out; the upper bound is a multiple of it, for a busy machine.
    EXPECT_GE(timer.elapsed(), client.ConnectTimeout - 50);
    EXPECT_LT(timer.elapsed(), 10 * client.ConnectTimeout);
    EXPECT_TRUE(client.LastError().contains("timed out")) << client.LastError().toStdString();

    client.Host.clear();
    EXPECT_FALSE(client.Connect());
}

TEST(TcpClient, WritersOnSeveralThreadsNeverInterleaveFrames)
{
    loopback::TListener listener;
    TLink link(listener);
    constexpr int Threads = 4, Frames = 40, FrameSize = 64 * 1024;
    std::vector<std::thread> writers;
    for (int t = 0; t < Threads; ++t) {
        writers.emplace_back([&, t] {
            // [u32 length][length bytes, each the writer's number]
            QByteArray frame(4 + FrameSize, static_cast<char>('A' + t));
            const uint32_t n = FrameSize;
            std::memcpy(frame.data(), &n, 4);
            for (int f = 0; f < Frames; ++f)
                link.Client.Write(frame);
        });
    }
    const QByteArray all = link.Peer.Receive(qsizetype(Threads) * Frames * (4 + FrameSize), 10000);
    for (std::thread& w : writers)
        w.join();
    ASSERT_EQ(all.size(), qsizetype(Threads) * Frames * (4 + FrameSize));
    int counts[Threads] = {};
    for (qsizetype at = 0; at < all.size(); at += 4 + FrameSize) {
        uint32_t n;
        std::memcpy(&n, all.constData() + at, 4);
        ASSERT_EQ(n, uint32_t(FrameSize)) << "frame at " << at;
        const char owner = all[at + 4];
        ASSERT_GE(owner, 'A');
        ASSERT_LT(owner, 'A' + Threads);
        ASSERT_EQ(all.mid(at + 4, FrameSize), QByteArray(FrameSize, owner)) << "frame at " << at;
        ++counts[owner - 'A'];
    }
    for (int count : counts)
        EXPECT_EQ(count, Frames);
}

TEST(TcpClient, DisconnectFromAnotherThreadEndsARead)
{
    loopback::TListener listener;
    TLink link(listener, 20000);
    auto reading = std::async(std::launch::async, [&] { return link.Client.ReadUntilSilent(); });
    link.Client.Disconnect();
    // Well before the 20 s of silence that would end it otherwise.
    ASSERT_EQ(reading.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(reading.get().isEmpty());
    EXPECT_FALSE(link.Client.Connected());
    EXPECT_TRUE(link.Peer.SeesClose());
}
