// The game room loading a 300-move game it joins (LoadStepsBuffer), offscreen with its board
// at 800 x 800: the record read, the board at the last move, and the scratch board replaying
// the game to seed the two newest positions into the board's history. Each iteration starts
// from a room reset by ClearAll, as a reused room is.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "bench/benchGame.h"
#include "bench/benchMain.h"
#include "client/play/gameboard.h"
#include "go/board/forms/vg_boards_forplay.h"
#include "go/record/aliasQipu_forplay.h"

namespace {

void BM_LoadStepsBuffer300(benchmark::State& State)
{
    const QString game = bench::MoveTexts(bench::RulesGame(300, 3)).join(u';') + u';';
    // The room's board square is the smaller side of its board area.
    play::TMatchWindow room(nullptr);
    room.resize(800 + 290, 830);
    room.show();
    room.StartShowBoard();
    room.Setboardtype(taBTObserve);
    if (room.selfBoard->width() != 800)
        State.SkipWithError("the board is not 800 pixels wide");
    for (auto _ : State) {
        room.LoadStepsBuffer(game);
        State.PauseTiming();
        if (room.selfBoard->PositionHistory().size() != 2)
            State.SkipWithError("the history was not seeded");
        room.ClearAll();
        room.Setboardtype(taBTObserve);
        State.ResumeTiming();
    }
}
BENCHMARK(BM_LoadStepsBuffer300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv);
}
