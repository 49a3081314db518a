// The match client's bulk loads and its busiest frame: a compressed user list of 5,000 users
// arriving in 8 KB parts, decoded into its lines; 10,000 move frames decoded; and the bulk
// fetch's snapshot of 5,000 users and 1,000 games taken from its frames, inflated and turned
// into the lines of TCPRealdata.
#include <QByteArray>
#include <benchmark/benchmark.h>
#include <vector>

#include "bench/benchLists.h"
#include "client/net/snapshotParser.h"
#include "match/net/matchListObtain.h"
#include "match/net/matchPacketDecoder.h"

namespace {
using bench::Games;
using bench::Users;

constexpr int Moves = 10000;

void BM_MatchDecodeCompressedUserList(benchmark::State& State)
{
    const std::vector<QByteArray> parts = bench::UserListParts(4, TBytes().i32(7));
    match::TMatchPacketDecoder decoder;
    int64_t lines = 0;
    decoder.OnLine = [&lines](QString&) { ++lines; };
    for (auto _ : State) {
        for (const QByteArray& part : parts)
            decoder.DecodeMatchPacket(part);
    }
    if (lines != int64_t(State.iterations()) * (Users + 2))
        State.SkipWithError("wrong line count");
    State.counters["parts"] = double(parts.size());
}
BENCHMARK(BM_MatchDecodeCompressedUserList)->Unit(benchmark::kMillisecond);

void BM_MatchDecodeMoveFrames(benchmark::State& State)
{
    // Moves of a game with byo-yomi clocks, as opcode 31 brings them.
    std::vector<QByteArray> frames;
    frames.reserve(Moves);
    for (int i = 0; i < Moves; ++i) {
        const char move[3] = {char('A' + i % 19), char('A' + (i / 19) % 19), 0};
        frames.push_back(
            TBytes().u8(31).i32(7).i16(12).i16(600 - i % 600).i16(-3030 + i % 30).b8(move));
    }
    match::TMatchPacketDecoder decoder;
    int64_t chars = 0;
    decoder.OnLine = [&chars](QString& Line) { chars += Line.size(); };
    for (auto _ : State) {
        for (const QByteArray& frame : frames)
            decoder.DecodeMatchPacket(frame);
    }
    if (chars == 0)
        State.SkipWithError("no lines");
}
BENCHMARK(BM_MatchDecodeMoveFrames)->Unit(benchmark::kMillisecond);

void BM_MatchFetchListsToLines(benchmark::State& State)
{
    const QByteArray wire = bench::SnapshotWire();
    for (auto _ : State) {
        QString realdata;
        TSnapshotParser parser([&realdata](TMemoryStream& Inflated) {
            realdata = match::MatchListLines(Inflated);
            return true;
        });
        parser.UserName = "user1";
        QStringList messages;
        QByteArray reply;
        for (qsizetype at = 0; at < wire.size(); at += 16384)
            parser.Feed(wire.mid(at, 16384), messages, reply);
        if (!parser.Finished() || realdata.count(QLatin1String("\r\n")) != Users + Games + 4)
            State.SkipWithError("wrong lines");
        benchmark::DoNotOptimize(realdata.data());
    }
}
BENCHMARK(BM_MatchFetchListsToLines)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
