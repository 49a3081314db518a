// The play board at 800 x 800, offscreen, on a 300-move game with captures: the server's 301st
// move received (appended, the position after it found apart for the history, the line
// replayed through the rules board, the back buffer recomposed), with move numbers off and
// on; and a proposal (the legality check with the ko lookup and the word to the host).
#include <QApplication>
#include <benchmark/benchmark.h>

#include "bench/benchGame.h"
#include "go/board/forms/vg_boards_forplay.h"
#include "go/record/aliasQipu_forplay.h"

namespace {

// A play board showing the first Moves moves of the game.
struct TGame {
    go::forplay::TAliasQipu Record;
    go::forplay::TvgWQBoard Board;
    go::forplay::TBoardMarker Hover{go::forplay::TBoardMarker::Hover, &Board};
    QStringList Moves = bench::MoveTexts(bench::RulesGame(301, 3));

    explicit TGame(int Shown)
    {
        Board.resize(800, 800);
        Board.SetIndicator(&Hover, 9, 9);
        Board.pu = &Record;
        Board.Clear();
        for (const QString& m : Moves.mid(0, Shown))
            Board.ReceiveStep(m);
    }
};

void ReceiveMove301(benchmark::State& State, bool Numbers)
{
    TGame game(300);
    game.Board.SetWriteCount(Numbers);
    if (game.Board.BlackDead() + game.Board.WhiteDead() == 0)
        State.SkipWithError("the game has no captures");
    for (auto _ : State) {
        game.Board.ReceiveStep(game.Moves[300]);
        State.PauseTiming();
        game.Board.Undo();
        State.ResumeTiming();
    }
    if (game.Board.PositionHistory().size() < 299)
        State.SkipWithError("the history lost the received positions");
}

void BM_ReceiveMove301(benchmark::State& State)
{
    ReceiveMove301(State, false);
}

void BM_ReceiveMove301WithNumbers(benchmark::State& State)
{
    ReceiveMove301(State, true);
}

void BM_Proposal(benchmark::State& State)
{
    TGame game(300);
    int proposals = 0;
    game.Board.OnSendOut = [&proposals](QString& Msg) { proposals += Msg.startsWith(u"STEP "); };
    // The first point a proposal is sent for.
    const go::TBoardGeometry g = game.Board.Geometry();
    for (int k = 0; k < 361 && proposals == 0; ++k) {
        const QPointF c = g.Centre(k % 19 + 1, k / 19 + 1);
        game.Board.MouseMove(0, float(c.x()), float(c.y()));
        game.Board.IndicatorClick();
    }
    proposals = 0;
    for (auto _ : State)
        game.Board.IndicatorClick();
    if (proposals != int(State.iterations()))
        State.SkipWithError("a proposal was not sent");
}

BENCHMARK(BM_ReceiveMove301)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiveMove301WithNumbers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Proposal)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
