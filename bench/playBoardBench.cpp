// The play board at 800 x 800, offscreen, on a 300-move game with captures: the server's 301st
// move received (appended, the position after it found apart for the history, the line
// replayed through the rules board, the back buffer recomposed), with move numbers off and
// on; and a proposal (the legality check with the ko lookup and the word to the host). The
// match board: a proposal at move 500 of a game, whose every earlier position is looked up;
// and the match room loading a 300-move game under way at 800 x 800 (LoadStepsBuffer).
#include <QApplication>
#include <benchmark/benchmark.h>

#include "bench/benchGame.h"
#include "bench/benchMain.h"
#include "client/play/gameboard.h"
#include "go/board/forms/vg_boards_forplay.h"
#include "go/record/aliasQipu_forplay.h"

namespace {

// A board of the form TBoard showing the first Shown moves of a rules-played game of Total
// moves.
template <class TBoard> struct TShownGame {
    go::forplay::TAliasQipu Record;
    TBoard Board;
    go::forplay::TBoardMarker Hover{go::forplay::TBoardMarker::Hover, &Board};
    QStringList Moves;

    TShownGame(int Shown, int Total) : Moves(bench::MoveTexts(bench::RulesGame(Total, 3)))
    {
        Board.resize(800, 800);
        Board.SetIndicator(&Hover, 9, 9);
        Board.pu = &Record;
        Board.Clear();
        for (const QString& m : Moves.mid(0, Shown))
            Board.ReceiveStep(m);
    }
};

// The play board at move 300 of a game of 301.
struct TGame : TShownGame<go::forplay::TvgWQBoard> {
    explicit TGame(int Shown) : TShownGame(Shown, 301) {}
};

// Clicks the board until a proposal is sent, then measures the proposals at that point;
// Proposals counts them.
template <class TBoard> void MeasureProposals(benchmark::State& State, TBoard& Board)
{
    int proposals = 0;
    Board.OnSendOut = [&proposals](QString& Msg) { proposals += Msg.startsWith(u"STEP "); };
    // The first point a proposal is sent for.
    const go::TBoardGeometry g = Board.Geometry();
    for (int k = 0; k < 361 && proposals == 0; ++k) {
        const QPointF c = g.Centre(k % 19 + 1, k / 19 + 1);
        Board.MouseMove(0, float(c.x()), float(c.y()));
        Board.IndicatorClick();
    }
    proposals = 0;
    for (auto _ : State)
        Board.IndicatorClick();
    if (proposals != int(State.iterations()))
        State.SkipWithError("a proposal was not sent");
}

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
    MeasureProposals(State, game.Board);
}

void BM_MatchProposalAtMove500(benchmark::State& State)
{
    TShownGame<go::formatch::TvgWQBoard> game(500, 500);
    if (game.Board.PositionHistory().size() < 500)
        State.SkipWithError("the history does not hold 500 positions");
    MeasureProposals(State, game.Board);
}

void BM_MatchRoomLoad300(benchmark::State& State)
{
    const QString moves =
        bench::MoveTexts(bench::RulesGame(300, 3)).join(u';') + QStringLiteral(";");
    play::TMatchWindow room(nullptr, {}, play::TRoomPolicy::Match());
    room.SetManualTimers();
    // The board's area is the room less the right-hand column of 290 and the row of 30 below.
    room.resize(800 + 290, 800 + 30);
    room.show();
    room.StartShowBoard();
    room.Setboardtype(taBTSelfblack);
    if (room.selfBoard->width() != 800)
        State.SkipWithError("the board is not 800 x 800");
    for (auto _ : State) {
        State.PauseTiming();
        room.ClearAll();
        State.ResumeTiming();
        room.LoadStepsBuffer(moves);
    }
    if (room.selfPu->Count() != 300)
        State.SkipWithError("the game was not loaded whole");
    room.FreeAll();
}

BENCHMARK(BM_ReceiveMove301)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiveMove301WithNumbers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Proposal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchProposalAtMove500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchRoomLoad300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv);
}
