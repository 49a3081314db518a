// The classroom link's frame pump: 10 MB of mixed frames (20-byte chat frames and 100 KB voice
// frames) fed to the assembler in reads of random sizes, each body copied out as the link's
// connection takes it; the same through the connection and its queue; and the cost of one
// read while the assembler holds a growing part of a large frame.
#include <QByteArray>
#include <benchmark/benchmark.h>
#include <cstring>
#include <random>
#include <vector>

#include "classroom/TCPCon_Thread.h"
#include "classroom/frameAssembler.h"

namespace {
using classroom::TFrameAssembler;

QByteArray frame(int64_t Total, char Type, std::mt19937& Rng)
{
    QByteArray f(qsizetype(Total), Qt::Uninitialized);
    const uint32_t n = uint32_t(Total - 4);
    for (int i = 0; i < 4; ++i)
        f[i] = char(n >> (8 * i));
    f[4] = Type;
    for (qsizetype i = 5; i < f.size(); ++i)
        f[i] = char(Rng());
    return f;
}

// The stream and its cut into reads.
struct TStream {
    QByteArray Bytes;
    std::vector<int64_t> Reads; // sizes, summing to Bytes.size()
    int64_t Frames = 0;

    TStream()
    {
        std::mt19937 rng(33);
        while (Bytes.size() < 10'000'000) {
            // About one voice frame in fifty; voice carries most of the bytes.
            const bool voice = rng() % 50 == 0;
            Bytes += frame(voice ? 100'000 : 20, voice ? char(99) : char(4), rng);
            ++Frames;
        }
        std::uniform_int_distribution<int64_t> size(1, 64 << 10);
        for (int64_t left = Bytes.size(); left > 0;) {
            const int64_t n = std::min(left, size(rng));
            Reads.push_back(n);
            left -= n;
        }
    }
};

const TStream& stream()
{
    static const TStream s;
    return s;
}

// The bytes the pump moves: every read copied into the assembler's buffer, what is left of a
// read once its whole frames are out moved to the front, and every body copied out (the link's
// connection copies each into a stream of its own; here into one buffer, so no allocation is
// counted). The throughput figure counts those bytes, not the stream's.
void BM_ClassPumpMixedFrames(benchmark::State& State)
{
    const TStream& s = stream();
    TFrameAssembler assembler;
    std::vector<uint8_t> out(TFrameAssembler::BufferSize);
    int64_t bodies = 0, moved = 0;
    const TFrameAssembler::TBodySink sink = [&](const uint8_t* Body, int64_t Size) {
        ++bodies;
        std::memcpy(out.data(), Body, size_t(Size));
        benchmark::ClobberMemory();
        moved += Size;
    };
    for (auto _ : State) {
        assembler.Reset();
        const auto* p = reinterpret_cast<const uint8_t*>(s.Bytes.constData());
        for (const int64_t n : s.Reads) {
            const int64_t before = bodies;
            assembler.Feed(p, n, sink);
            // Within one buffer's room a read is taken in one part: what is held after it
            // was moved to the front when a frame came out of it.
            moved += n + (bodies > before ? std::max<int64_t>(0, assembler.BytesRead()) : 0);
            p += n;
        }
    }
    if (bodies != s.Frames * int64_t(State.iterations()))
        State.SkipWithError("frames were lost");
    State.SetBytesProcessed(moved);
    State.counters["moved_per_byte"] =
        double(moved) / double(int64_t(State.iterations()) * s.Bytes.size());
    State.counters["reads"] = double(s.Reads.size());
}
BENCHMARK(BM_ClassPumpMixedFrames)->Unit(benchmark::kMillisecond);

// A transport that hands out the stream's reads in turn.
class TReplaySocket : public classroom::TClassSocket {
public:
    explicit TReplaySocket(const TStream& S) : FStream(S) {}
    bool Connect(const QString&, uint16_t, int32_t) override { return true; }
    bool Connected() override { return true; }
    bool Write(const QByteArray&) override { return true; }
    QByteArray Read(int32_t) override
    {
        if (FRead == FStream.Reads.size())
            return {};
        const int64_t n = FStream.Reads[FRead++];
        const QByteArray r = FStream.Bytes.mid(qsizetype(FAt), qsizetype(n));
        FAt += n;
        return r;
    }
    bool PeerClosed() override { return false; }
    void Close() override {}
    void Rewind()
    {
        FRead = 0;
        FAt = 0;
    }

private:
    const TStream& FStream;
    size_t FRead = 0;
    int64_t FAt = 0;
};

// The same stream through the connection and the link thread's queue, as the form takes it:
// each read copied in, each body copied into its own stream, queued and taken.
void BM_ClassLinkMixedFrames(benchmark::State& State)
{
    const TStream& s = stream();
    auto socket = std::make_unique<TReplaySocket>(s);
    TReplaySocket& replay = *socket;
    classroom::TThreadForTCP_New link(std::move(socket));
    int64_t bodies = 0;
    for (auto _ : State) {
        replay.Rewind();
        for (size_t i = 0; i < s.Reads.size(); ++i) {
            link.Connector().CheckData();
            while (auto f = link.CheckForData())
                ++bodies;
        }
    }
    if (bodies != s.Frames * int64_t(State.iterations()))
        State.SkipWithError("frames were lost");
    State.SetBytesProcessed(int64_t(State.iterations()) * s.Bytes.size());
}
BENCHMARK(BM_ClassLinkMixedFrames)->Unit(benchmark::kMillisecond);

// One read of 1,000 bytes while the assembler already holds Held bytes of a frame that fills
// the whole buffer: the cost must not depend on Held.
void BM_ClassPumpReadWhileHolding(benchmark::State& State)
{
    const int64_t held = State.range(0);
    std::mt19937 rng(5);
    const QByteArray big = frame(TFrameAssembler::BufferSize, char(99), rng);
    const auto* bytes = reinterpret_cast<const uint8_t*>(big.constData());
    constexpr int64_t Read = 1000;
    TFrameAssembler assembler;
    int64_t at = 0;
    const auto refill = [&] {
        assembler.Reset();
        assembler.Feed(bytes, held, nullptr);
        at = held;
    };
    refill();
    for (auto _ : State) {
        if (at + Read >= big.size()) {
            State.PauseTiming();
            refill();
            State.ResumeTiming();
        }
        assembler.Feed(bytes + at, Read, nullptr);
        at += Read;
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * Read);
}
BENCHMARK(BM_ClassPumpReadWhileHolding)->Arg(4)->Arg(1 << 20)->Arg(4 << 20);
} // namespace

BENCHMARK_MAIN();
