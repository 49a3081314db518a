// Importing a 1 MB SGF collection of real-sized games, one file a game as the practice screen
// opens them, and collections of 64 to 1,024 such games with the order of growth fitted. The games
// come from a seeded generator: GB2312 files with Chinese names and comments, 150 to 350 moves, a
// few variations.
#include <benchmark/benchmark.h>
#include <random>

#include "bench/benchSizes.h"
#include "go/record/sgfImporter.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/streams.h"

namespace {

QString point(std::mt19937& Rng)
{
    const char16_t x = char16_t(u'a' + Rng() % 19);
    const char16_t y = char16_t(u'a' + Rng() % 19);
    return QString(QChar(x)) + QChar(y);
}

// Moves from Colour on, each its own node, a line break every ten.
void appendMoves(QString& Sgf, std::mt19937& Rng, int Count, int Colour)
{
    static const QStringList comments{"好棋，这里是本局的要点", "黑棋应该先补一手",
                                      "白棋的反击很严厉", "此手是败着\\]", "双方的必然进行"};
    for (int i = 0; i < Count; ++i) {
        Sgf += (Colour + i) % 2 ? u";W[" : u";B[";
        Sgf += point(Rng) + u']';
        if (Rng() % 30 == 0)
            Sgf += QStringLiteral("C[") + comments[Rng() % comments.size()] + u']';
        if (i % 10 == 9)
            Sgf += u'\n';
    }
}

QByteArray game(std::mt19937& Rng)
{
    static const QStringList names{"李明", "王小虎", "陈一鸣", "张诚", "刘运", "赵天宇"};
    QString sgf = QStringLiteral("(;GM[1]FF[4]CA[gb2312]SZ[19]KM[7.5]EV[第%1届少儿围棋赛]"
                                 "DT[2024-05-%2]PB[%3]BR[3段]PW[%4]WR[4段]RE[B+R]\n")
                      .arg(Rng() % 30 + 1)
                      .arg(Rng() % 28 + 1)
                      .arg(names[Rng() % names.size()], names[Rng() % names.size()]);
    const int moves = 150 + int(Rng() % 200);
    const int branchAt = moves - 10 - int(Rng() % 40);
    appendMoves(sgf, Rng, branchAt, 0);
    for (int v = 0, n = 1 + int(Rng() % 3); v < n; ++v) {
        sgf += u"\n(";
        appendMoves(sgf, Rng, v == 0 ? moves - branchAt : 4 + int(Rng() % 12), branchAt);
        sgf += u')';
    }
    sgf += u")\n";
    return StringToAnsi(sgf);
}

// Games of the collection, about 1 MB together.
const QList<QByteArray>& collection()
{
    static const QList<QByteArray> games = [] {
        std::mt19937 rng(2024);
        QList<QByteArray> g;
        for (qsizetype bytes = 0; bytes < 1024 * 1024;) {
            g.append(game(rng));
            bytes += g.last().size();
        }
        return g;
    }();
    return games;
}

// Count games from the same generator.
QList<QByteArray> games(int Count)
{
    std::mt19937 rng(2024);
    QList<QByteArray> g;
    for (int i = 0; i < Count; ++i)
        g.append(game(rng));
    return g;
}

void importAll(const QList<QByteArray>& Games)
{
    for (const QByteArray& g : Games) {
        TMemoryStream file(g);
        QStringList header;
        QString qipu;
        go::ConvertSgfToQipu(file, header, qipu);
        benchmark::DoNotOptimize(qipu.data());
    }
}

} // namespace

static void BM_ImportSgfCollection(benchmark::State& state)
{
    int64_t bytes = 0;
    for (const QByteArray& g : collection())
        bytes += g.size();
    for (auto _ : state)
        importAll(collection());
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["games"] = double(collection().size());
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ImportSgfCollection)->Unit(benchmark::kMillisecond);

static void BM_ImportSgfGames(benchmark::State& state)
{
    const QList<QByteArray> collection = games(int(state.range(0)));
    for (auto _ : state)
        importAll(collection);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ImportSgfGames)
    ->Apply([](benchmark::internal::Benchmark* B) { bench::Doubling(B, 64, 1'024); })
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
