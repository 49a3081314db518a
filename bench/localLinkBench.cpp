// The local link of the chat tool: a client's reader taking 1,000 frames in turn out of one
// buffer of 1 MiB, and one pump step serving 50 connected clients with one frame each (a
// relayed request of the chat tool, queued for a hall side that counts it).
#include <QCoreApplication>
#include <atomic>
#include <benchmark/benchmark.h>
#include <memory>
#include <thread>
#include <vector>

#include "bench/benchMain.h"
#include "client/shell/localLinkServer.h"
#include "platform/net/tests/loopback.h"

namespace {

// 1,000 frames of 1,048 bytes, and zeros to 1 MiB (the end of the buffer holds no frame).
QByteArray Buffer()
{
    QByteArray frame("\x16\x04\x04\x06", 4); // length 1,046, kind 4, sub 6
    frame.append(QByteArray(1044, 'm'));
    QByteArray buffer = frame.repeated(1000);
    buffer.append(QByteArray(TSingleClient::BufferLimit - buffer.size(), '\0'));
    return buffer;
}

void BM_CheckData1000FramesOf1MiB(benchmark::State& State)
{
    const QByteArray buffer = Buffer();
    QByteArray frame;
    int64_t frames = 0;
    for (auto _ : State) {
        State.PauseTiming();
        auto client = std::make_unique<TSingleClient>();
        client->ReceiveData(buffer);
        State.ResumeTiming();
        for (int i = 0; i < 1000; ++i) {
            client->CheckData(frame);
            benchmark::DoNotOptimize(frame.constData());
        }
        frames += 1000;
        State.PauseTiming();
        client.reset();
        State.ResumeTiming();
    }
    State.counters["per_frame"] = benchmark::Counter(
        double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CheckData1000FramesOf1MiB)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_PumpTick50Clients(benchmark::State& State)
{
    std::atomic<bool> online{false};
    int64_t relayed = 0;
    TLocalLinkServer link(online, TLocalLinkServer::THooks{
                                      [] { return true; },
                                      [](uint8_t) {},
                                      [](uint8_t, uint32_t) {},
                                      [&](const QByteArray& Frame) { relayed += Frame.size(); },
                                      [] { return QByteArray(); },
                                      [] { return QByteArray(); },
                                      [](const QString&) {},
                                  });
    if (!link.Listen(0)) {
        State.SkipWithError("the link does not listen");
        return;
    }
    std::vector<loopback::TPeer> peers;
    for (int i = 0; i < 50; ++i)
        peers.push_back(loopback::ConnectTo(link.Port()));
    for (const loopback::TPeer& p : peers)
        p.Receive(3);
    const QByteArray frame = QByteArray::fromHex("1400040601000000") + QByteArray(14, 'c');
    const auto allHaveAFrame = [&] {
        std::lock_guard lock(link.AllClientsLock);
        if (link.AllClients.size() != peers.size())
            return false;
        for (const auto& c : link.AllClients) {
            std::lock_guard own(c->Lock);
            if (c->BufferLength() < frame.size())
                return false;
        }
        return true;
    };
    for (auto _ : State) {
        State.PauseTiming();
        for (const loopback::TPeer& p : peers)
            p.Send(frame);
        while (!allHaveAFrame())
            std::this_thread::yield();
        State.ResumeTiming();
        link.ServeClients();
    }
    State.counters["relayed_bytes"] = double(relayed);
}
// The frames' way to the buffers takes far longer than the step itself, so the count is fixed.
BENCHMARK(BM_PumpTick50Clients)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The link thread's event loop needs the application object.
    return bench::RunBenchmarks(argc, argv, {.App = bench::TBenchApp::Core});
}
