// Replaying a 300-move game with captures into a cleared 19-line rules board, as a board
// control does on every navigation (moves taken from the record: theWay 1). The game is played
// by the rules first (benchGame.h), so it holds no move a board would refuse, and it captures
// at least 0.3 stones a move.
#include <benchmark/benchmark.h>

#include "bench/benchGame.h"
#include "go/record/New_aliasBoard.h"

namespace {

const bench::TGame& Game()
{
    static const bench::TGame Made = bench::RulesGame(300, 3);
    return Made;
}

// A handler like a board control's: it looks at the prisoner and capture-list codes.
void Handler(QString& Msg)
{
    benchmark::DoNotOptimize(Msg.startsWith(u"22") || Msg.startsWith(u"23"));
}

template <class TBoard> void Replay(benchmark::State& State)
{
    const bench::TGame& g = Game();
    if (g.Moves.size() != 300 || g.CapturesPerMove() < 0.3) {
        State.SkipWithError("the game is not a 300-move game of 0.3 captures a move");
        return;
    }
    TBoard Board(19);
    Board.OnMessage = Handler;
    for (auto _ : State) {
        Board.clear();
        for (const bench::TMove& m : g.Moves)
            Board.inStep(m.x, m.y, m.Colour, 1);
        benchmark::DoNotOptimize(Board.Board[9][9]);
    }
    State.counters["moves"] = double(g.Moves.size());
    State.counters["captured"] = g.Captured;
    State.counters["captured_per_move"] = g.CapturesPerMove();
    State.counters["refused_repeats"] = g.RefusedRepeats;
}

} // namespace

// The full form, which sends "23 " with the captured stones after every move.
static void BM_ReplayFullForm(benchmark::State& State)
{
    Replay<go::TaliasRealBoard>(State);
}
BENCHMARK(BM_ReplayFullForm)->Unit(benchmark::kMicrosecond);

// The work board's form, which does not.
static void BM_ReplayWorkForm(benchmark::State& State)
{
    Replay<go::work::TaliasRealBoard>(State);
}
BENCHMARK(BM_ReplayWorkForm)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
