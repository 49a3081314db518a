// Replaying a 300-move game with captures into a cleared 19-line rules board, as a board
// control does on every navigation (moves taken from the record: theWay 1).
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

#include "go/record/New_aliasBoard.h"

namespace {

// One move of the game: 0-based point and colour.
struct TMove {
    uint8_t x, y, Colour;
};

// A game of 300 random legal moves (seeded), with the number of stones it captures.
struct TGame {
    std::vector<TMove> Moves;
    int32_t Captured = 0;
};

const TGame& Game()
{
    static const TGame Made = [] {
        TGame g;
        std::mt19937 Random(3);
        go::work::TaliasRealBoard Board(19);
        // Every position counts as new; the prisoner reports give the captures.
        Board.OnMessage = [&g](QString& Msg) {
            if (Msg == u"6")
                Msg.clear();
            else if (Msg.startsWith(u"22 "))
                g.Captured += Msg.mid(5).toInt();
        };
        // Most moves answer near the last one, so fights and captures happen.
        uint8_t Colour = 1, LastX = 9, LastY = 9;
        while (g.Moves.size() < 300) {
            uint8_t x = Random() % 19, y = Random() % 19;
            if (Random() % 4 != 0) {
                x = uint8_t(std::clamp(int(LastX) + int(Random() % 5) - 2, 0, 18));
                y = uint8_t(std::clamp(int(LastY) + int(Random() % 5) - 2, 0, 18));
            }
            if (Board.inStep(x, y, Colour, 0)) {
                g.Moves.push_back({x, y, Colour});
                Colour = 3 - Colour;
                LastX = x;
                LastY = y;
            }
        }
        return g;
    }();
    return Made;
}

// A handler like a board control's: it looks at the prisoner and capture-list codes.
void Handler(QString& Msg)
{
    benchmark::DoNotOptimize(Msg.startsWith(u"22") || Msg.startsWith(u"23"));
}

template <class TBoard> void Replay(benchmark::State& State)
{
    const TGame& g = Game();
    TBoard Board(19);
    Board.OnMessage = Handler;
    for (auto _ : State) {
        Board.clear();
        for (const TMove& m : g.Moves)
            Board.inStep(m.x, m.y, m.Colour, 1);
        benchmark::DoNotOptimize(Board.Board[9][9]);
    }
    State.counters["moves"] = double(g.Moves.size());
    State.counters["captured"] = g.Captured;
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
