// The download thread: a 20 MB file from a loopback peer that sends 64 KB chunks, received
// and saved as the updater does (target at least 200 MB/s, and at least 40 % of its
// baseline, a plain loopback copy of the same reply); and the cost of parsing one 64 KB chunk
// of an announced file while 0, 16 or 48 MB are already held, which must not grow with the
// bytes held.
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "bench/benchMain.h"
#include "updater/DownloadUnit.h"

namespace {
constexpr int64_t FileSize = 20 << 20;
constexpr int64_t ChunkSize = 64 << 10;

QByteArray frame(uint8_t Type, const QByteArray& Payload)
{
    QByteArray out(5, Qt::Uninitialized);
    qToLittleEndian<uint32_t>(uint32_t(Payload.size() + 1), out.data());
    out[4] = char(Type);
    return out + Payload;
}

QByteArray u32(uint32_t Value)
{
    QByteArray out(4, Qt::Uninitialized);
    qToLittleEndian<uint32_t>(Value, out.data());
    return out;
}

bool sendAll(int Fd, const QByteArray& Bytes)
{
    qsizetype done = 0;
    while (done < Bytes.size()) {
        const ssize_t n =
            ::send(Fd, Bytes.constData() + done, size_t(Bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// A download server on a thread of its own: accepts one client, says it is accepted, and
// answers every request with the whole file in 64 KB chunks.
class TPeer {
public:
    TPeer()
    {
        FListen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FListen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(FListen, 1);
        socklen_t len = sizeof a;
        ::getsockname(FListen, reinterpret_cast<sockaddr*>(&a), &len);
        Port = ntohs(a.sin_port);
        QByteArray chunk(ChunkSize, 'x');
        for (int64_t at = 0; at < FileSize; at += ChunkSize)
            FReply += frame(5, chunk);
        FReply = frame(4, u32(uint32_t(FileSize))) + FReply + frame(6, {});
        FThread = std::thread([this] { Serve(); });
    }
    ~TPeer()
    {
        ::shutdown(FListen, SHUT_RDWR);
        ::close(FListen);
        if (FClient >= 0)
            ::shutdown(FClient, SHUT_RDWR);
        FThread.join();
        if (FClient >= 0)
            ::close(FClient);
    }

    int32_t Port = 0;
    // The bytes of the answer to one request.
    qsizetype ReplySize() const { return FReply.size(); }

private:
    void Serve()
    {
        FClient = ::accept(FListen, nullptr, nullptr);
        if (FClient < 0 || !sendAll(FClient, frame(8, u32(1))))
            return;
        QByteArray in;
        char buffer[4096];
        while (true) {
            const ssize_t n = ::recv(FClient, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            in.append(buffer, n);
            while (in.size() >= 4) {
                const uint32_t size = qFromLittleEndian<uint32_t>(in.constData());
                if (in.size() < qsizetype(size) + 4)
                    break;
                in.remove(0, size + 4);
                if (!sendAll(FClient, FReply))
                    return;
            }
        }
    }

    int FListen = -1;
    std::atomic<int> FClient{-1};
    QByteArray FReply;
    std::thread FThread;
};

// Runs the event loop, as the updater's window does, until Done says so or 10 s have passed;
// the download thread's messages are delivered in it. False on the time-out.
bool runUntil(QEventLoop& Loop, const std::function<bool()>& Done)
{
    QTimer guard;
    guard.setSingleShot(true);
    bool late = false;
    QObject::connect(&guard, &QTimer::timeout, &Loop, [&] {
        late = true;
        Loop.quit();
    });
    guard.start(10000);
    while (!Done() && !late)
        Loop.exec();
    return !late;
}

// A client socket connected to the peer, past its verdict frame; -1 when it cannot be made.
int connectPlain(int32_t Port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(Port));
    char verdict[9];
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::recv(fd, verdict, sizeof verdict, MSG_WAITALL) != ssize_t(sizeof verdict)) {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

// The updater's whole work on one file: the request, the size, 320 chunks of 64 KB, the end
// mark, and the file saved under its name; the main thread runs the event loop that the
// progress messages are delivered in, as the updater's window does.
static void BM_Download20MB(benchmark::State& state)
{
    TPeer peer;
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("big.zip"));
    updater::TDownloadThread thread;
    thread.FreeOnTerminate = false;
    thread.DisconnectOnClean = false;
    QEventLoop loop;
    bool accepted = false, finished = false, failed = false;
    thread.OnSendOut = [&](int32_t Head, const QString& Msg) {
        accepted = accepted || (Head == 1 && Msg == u"1");
        finished = finished || Head == 6;
        failed = failed || Head == 3;
        if (accepted || finished || failed)
            loop.quit();
    };
    thread.SetIPAndPort(QStringLiteral("127.0.0.1"), peer.Port);
    thread.ConnecteTo();
    thread.start();
    if (!runUntil(loop, [&] { return accepted; })) {
        state.SkipWithError("no verdict");
        return;
    }
    for (auto _ : state) {
        finished = false;
        thread.StartToDownloadFile(QStringLiteral("big.zip"), saved, QString(), 0, true);
        if (!runUntil(loop, [&] { return finished || failed; }) || failed) {
            state.SkipWithError("no end mark, or the file was not saved");
            break;
        }
        state.PauseTiming();
        if (thread.FSize() != FileSize || QFileInfo(saved).size() != FileSize)
            state.SkipWithError("wrong size");
        thread.Clean();
        // Each round saves a new file, as the updater saves each package once.
        QFile::remove(saved);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * FileSize);
    thread.CloseTheSocket();
}
BENCHMARK(BM_Download20MB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Baseline: the same request to the same peer and its reply (the same 20 MB in the same 64 KB
// chunk frames) read with plain blocking reads of 64 KB into a buffer of the reply's size:
// nothing parsed, nothing saved, no thread.
static void BM_LoopbackCopy20MB(benchmark::State& state)
{
    TPeer peer;
    const int fd = connectPlain(peer.Port);
    if (fd < 0) {
        state.SkipWithError("no connection");
        return;
    }
    const QByteArray request = frame(1, u32(7) + "big.zip" + u32(0));
    QByteArray reply(peer.ReplySize(), Qt::Uninitialized);
    for (auto _ : state) {
        if (!sendAll(fd, request)) {
            state.SkipWithError("the request was not sent");
            break;
        }
        int64_t got = 0;
        while (got < reply.size()) {
            const int64_t want = std::min<int64_t>(ChunkSize, reply.size() - got);
            const ssize_t n = ::recv(fd, reply.data() + got, size_t(want), 0);
            if (n <= 0)
                break;
            got += n;
        }
        if (got != reply.size()) {
            state.SkipWithError("the reply was cut short");
            break;
        }
    }
    ::close(fd);
    state.SetBytesProcessed(state.iterations() * FileSize);
}
BENCHMARK(BM_LoopbackCopy20MB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// One 64 KB chunk parsed while state.range(0) MB of a file announced 16 MB larger are held.
static void BM_ChunkAfterHeld(benchmark::State& state)
{
    const int64_t held = state.range(0) << 20;
    const QByteArray chunk = frame(5, QByteArray(ChunkSize, 'y'));
    updater::TDownloadThread thread;
    thread.FreeOnTerminate = false;
    auto refill = [&] {
        thread.Clean();
        thread.ParseBytes(frame(4, u32(uint32_t(held + (16 << 20)))));
        for (int64_t at = 0; at < held; at += ChunkSize)
            thread.ParseBytes(chunk);
    };
    refill();
    int64_t parsed = 0;
    for (auto _ : state) {
        thread.ParseBytes(chunk);
        if (++parsed % 256 == 0) {
            state.PauseTiming();
            refill();
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(state.iterations() * ChunkSize);
}
BENCHMARK(BM_ChunkAfterHeld)->Arg(0)->Arg(16)->Arg(48)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv, {.App = bench::TBenchApp::Core});
}
