// Inflating a 10 MB zlib stream through DecompressStream (into a target that grows, its size
// not known) beside zlib's own uncompress of the same stream into a buffer of the known size:
// the pair does the same inflation, so the difference is what DecompressStream adds. Copying a
// sized 10 MB stream with CopySizedStream is measured alone.
#include <QByteArray>
#include <benchmark/benchmark.h>
#include <random>
#include <zlib.h>

#include "common/myUtils.h"

namespace {
// Text-like data that compresses about 3:1, like the packages' members.
const QByteArray& plainData()
{
    static const QByteArray data = [] {
        std::mt19937 rng(7);
        QByteArray d;
        d.reserve(10 << 20);
        const char* words[] = {"B[dd];", "W[pp];", "<C 好棋 >", "qipu", "zuoye ", "\r\n"};
        while (d.size() < (10 << 20)) {
            d += words[rng() % 6];
            d += char('a' + rng() % 26);
        }
        return d;
    }();
    return data;
}

const QByteArray& packedData()
{
    static const QByteArray packed = [] {
        uLongf len = compressBound(plainData().size());
        QByteArray out(int(len), '\0');
        compress(reinterpret_cast<Bytef*>(out.data()), &len,
                 reinterpret_cast<const Bytef*>(plainData().constData()), plainData().size());
        out.resize(int(len));
        return out;
    }();
    return packed;
}
} // namespace

static void BM_DecompressStream(benchmark::State& state)
{
    TMemoryStream src(packedData());
    for (auto _ : state) {
        TMemoryStream target;
        DecompressStream(target, src);
        benchmark::DoNotOptimize(target.Memory());
    }
    state.SetBytesProcessed(state.iterations() * plainData().size());
}
BENCHMARK(BM_DecompressStream)->Unit(benchmark::kMillisecond);

static void BM_ZlibUncompress(benchmark::State& state)
{
    const QByteArray& packed = packedData();
    for (auto _ : state) {
        QByteArray out(plainData().size(), Qt::Uninitialized);
        uLongf len = out.size();
        uncompress(reinterpret_cast<Bytef*>(out.data()), &len,
                   reinterpret_cast<const Bytef*>(packed.constData()), packed.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * plainData().size());
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

static void BM_CopySizedStream(benchmark::State& state)
{
    QByteArray src(8, '\0');
    const int64_t n = plainData().size();
    for (int i = 0; i < 8; ++i)
        src[i] = char(n >> (8 * i));
    src += plainData();
    TMemoryStream source(src);
    for (auto _ : state) {
        source.SetPosition(0);
        TMemoryStream target;
        CopySizedStream(source, target);
        benchmark::DoNotOptimize(target.Memory());
    }
    state.SetBytesProcessed(state.iterations() * n);
}
BENCHMARK(BM_CopySizedStream)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
