// The level map at 1600 x 1000, offscreen: building the 20 icons and 19 roads of a big level
// from the shipped icon positions and fitting them to the size, and painting the whole map.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/benchMain.h"
#include "challenge/chuangguanF.h"
#include "platform/rtl/paths.h"

namespace {

// The asset tool's positions (the bench runs from the build folder or names it).
QByteArray ShippedPositions()
{
    for (const QString& at : {QStringLiteral("assets/Pindrel/cgpz.txt"),
                              QStringLiteral("build/assets/Pindrel/cgpz.txt")}) {
        QFile f(at);
        if (f.open(QIODevice::ReadOnly))
            return f.readAll();
    }
    return {};
}

THttpReply ProgressPage()
{
    return THttpReply{true, 200, QByteArray("3`8`1`20`3`7"), {}};
}

// A map of the student at big level 3 with 7 passed, sized 1600 x 1000, before its icons exist.
std::unique_ptr<challenge::TTchuangguanFrame> NewMap()
{
    auto map = std::make_unique<challenge::TTchuangguanFrame>(
        nullptr, TPlatformSettings(), [](const QString&) { return ProgressPage(); },
        [](int) { return 0; });
    map->SetManualTimers();
    map->resize(1600, 1000);
    map->init();
    map->SetUserid(QStringLiteral("stu3300"));
    return map;
}

void BM_ChallengeMapBuildAndFit(benchmark::State& State)
{
    if (!NewMap()->PositionsFault.isEmpty()) {
        State.SkipWithError("no cgpz.txt: run from the build folder after the assets are made");
        return;
    }
    for (auto _ : State) {
        State.PauseTiming();
        auto map = NewMap();
        map->LastDaguan = 3;
        map->LastXiaoguan = 7;
        State.ResumeTiming();
        map->initxiaoguan();
        map->reziseall();
        benchmark::DoNotOptimize(map->allguan.back()->geometry());
        State.PauseTiming();
        if (map->allguan.size() != 20 || map->allline.size() != 19)
            State.SkipWithError("the map was not built");
        map.reset();
        State.ResumeTiming();
    }
}

void BM_ChallengeMapRepaint(benchmark::State& State)
{
    auto map = NewMap();
    map->FetchProgress();
    if (map->allguan.size() != 20) {
        State.SkipWithError("no cgpz.txt: run from the build folder after the assets are made");
        return;
    }
    QImage canvas(map->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        map->render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
}

BENCHMARK(BM_ChallengeMapBuildAndFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChallengeMapRepaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv,
                                {.ProgramFolder = true, .Prepare = [](const QString& Folder) {
                                     // The map reads cgpz.txt from the current folder.
                                     const QByteArray positions = ShippedPositions();
                                     QDir::setCurrent(Folder);
                                     if (!positions.isEmpty()) {
                                         QFile f(QDir(Folder).filePath(QStringLiteral("cgpz.txt")));
                                         if (f.open(QIODevice::WriteOnly))
                                             f.write(positions);
                                     }
                                 }});
}
