// The asset tool's work in the build: every module's pictures painted and encoded and its
// sounds synthesised, in memory (BM_MakeAllModules), and the same written into a folder as the
// build does (BM_MakeAndWriteAllModules).
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench/benchMain.h"
#include "tools/mkassets/assetTable.h"

namespace {

void BM_MakeAllModules(benchmark::State& State)
{
    for (auto _ : State) {
        qsizetype files = 0;
        for (const mkassets::TModule& m : mkassets::Modules())
            files += mkassets::MakeModule(m).size();
        benchmark::DoNotOptimize(files);
    }
}
BENCHMARK(BM_MakeAllModules)->Unit(benchmark::kMillisecond);

void BM_MakeAndWriteAllModules(benchmark::State& State)
{
    QTemporaryDir dir;
    for (auto _ : State) {
        for (const mkassets::TModule& m : mkassets::Modules())
            mkassets::WriteFiles(dir.filePath(QString::fromLatin1(m.Program)),
                                 mkassets::MakeModule(m));
    }
}
BENCHMARK(BM_MakeAndWriteAllModules)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv, {.App = bench::TBenchApp::Gui});
}
