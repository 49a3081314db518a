// Loading and writing the markup text of a 300-move game with 20 variations.
#include <benchmark/benchmark.h>
#include <random>

#include "go/record/aliasQipu.h"

namespace {

// A 300-move main line with a comment every tenth move and marks every seventh, and 20
// variations of 8 moves spread over it, two of them with a nested variation.
QString gameText()
{
    std::mt19937 rng(11);
    auto point = [&rng] { return uint8_t(1 + rng() % 19); };
    go::TAliasQipu q;
    q.BoardSize = 19;
    QList<go::TStepNode*> main;
    for (int i = 0; i < 300; ++i) {
        main.append(q.AddStep(point(), point(), uint8_t(1 + i % 2)));
        if (i % 10 == 0)
            q.AddCurrentComment(QStringLiteral("第%1手 好棋，注意这里的变化").arg(i + 1));
        if (i % 7 == 0)
            q.AddCurrentGraph(QStringLiteral("0DD"));
    }
    for (int v = 0; v < 20; ++v) {
        go::TStepNode* from = main[10 + v * 14];
        q.SetCurrentStep(from);
        go::TStepNode* first = nullptr;
        for (int k = 0; k < 8; ++k) {
            go::TStepNode* n = q.AddStep(point(), point(), uint8_t(1 + (from->StepCount + k) % 2));
            first = first ? first : n;
            if (k == 0)
                q.AddCurrentComment(QStringLiteral("变化"));
        }
        if (v % 10 == 0) {
            q.SetCurrentStep(first);
            for (int k = 0; k < 4; ++k)
                q.AddStep(point(), point(), uint8_t(1 + k % 2));
        }
    }
    return q.GetContent()->SGFStr();
}

const QString& text()
{
    static const QString t = gameText();
    return t;
}

} // namespace

static void BM_LoadMarkup(benchmark::State& state)
{
    go::TAliasQipu q;
    q.BoardSize = 19;
    for (auto _ : state) {
        // Replaces the tree loaded in the previous round, so freeing it is counted too.
        q.LoadFromString_EX(text());
        benchmark::DoNotOptimize(q.GetContent()->CurrentSub);
    }
    state.SetBytesProcessed(state.iterations() * text().size() * 2);
    state.counters["chars"] = double(text().size());
}
BENCHMARK(BM_LoadMarkup)->Unit(benchmark::kMicrosecond);

static void BM_WriteMarkup(benchmark::State& state)
{
    go::TAliasQipu q;
    q.BoardSize = 19;
    q.LoadFromString_EX(text());
    if (q.GetContent()->SGFStr() != text())
        state.SkipWithError("the text does not write back unchanged");
    for (auto _ : state) {
        q.DrawingDataStream.clear();
        QString out = q.GetContent()->SGFStr();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * text().size() * 2);
}
BENCHMARK(BM_WriteMarkup)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
