// The work board jumping from the first move to move 300 of a 300-move game (a replay of the
// whole path into the rules board, the history rebuilt, the back buffer recomposed) and the
// widget painted, at 800 x 800, offscreen. A second run draws the move numbers as well.
#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include "bench/benchGame.h"
#include "bench/benchMain.h"
#include "go/board/vg_boards_fordead_work_forstudent.h"

namespace {

void Run(benchmark::State& State, bool Numbers)
{
    go::TAliasQipu record;
    go::work::TvgWQBoard board;
    board.resize(800, 800);
    board.pu = &record;
    board.Clear();
    for (const QString& m : bench::MoveTexts(bench::RulesGame(300, 3)))
        board.ReceiveStep(m);
    board.SetWriteCount(Numbers);
    QImage screen(800, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        State.PauseTiming();
        board.GotoStep(-1);
        State.ResumeTiming();
        board.GotoStep(-5);
        board.render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
    if (board.PositionHistory().size() != 300)
        State.SkipWithError("the history does not hold the path");
}

void BM_GotoStep300AndRepaint(benchmark::State& State)
{
    Run(State, false);
}

void BM_GotoStep300AndRepaintWithNumbers(benchmark::State& State)
{
    Run(State, true);
}

BENCHMARK(BM_GotoStep300AndRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GotoStep300AndRepaintWithNumbers)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv);
}
