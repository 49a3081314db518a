// The work board jumping from the first move to move 300 of a 300-move game (a replay of the
// whole path into the rules board, the history rebuilt, the back buffer recomposed) and the
// widget painted, at 800 x 800, offscreen. A second run draws the move numbers as well.
#include <QApplication>
#include <QImage>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>

#include "go/board/vg_boards_fordead_work_forstudent.h"
#include "go/record/qipuText.h"

namespace {

// The move texts of a game of 300 random legal moves (seeded), with fights and captures.
QStringList Game()
{
    QStringList moves;
    std::mt19937 random(3);
    go::work::TaliasRealBoard board(19);
    board.OnMessage = [](QString& Msg) {
        if (Msg == u"6")
            Msg.clear();
    };
    uint8_t colour = 1, lastX = 9, lastY = 9;
    while (moves.size() < 300) {
        uint8_t x = random() % 19, y = random() % 19;
        if (random() % 4 != 0) {
            x = uint8_t(std::clamp(int(lastX) + int(random() % 5) - 2, 0, 18));
            y = uint8_t(std::clamp(int(lastY) + int(random() % 5) - 2, 0, 18));
        }
        if (board.inStep(x, y, colour, 0)) {
            moves.append(QString(colour == 1 ? "B[" : "W[") + go::GetCorLetter(x + 1) +
                         go::GetCorLetter(y + 1) + "]");
            colour = uint8_t(3 - colour);
            lastX = x;
            lastY = y;
        }
    }
    return moves;
}

void Run(benchmark::State& State, bool Numbers)
{
    go::TAliasQipu record;
    go::work::TvgWQBoard board;
    board.resize(800, 800);
    board.pu = &record;
    board.Clear();
    for (const QString& m : Game())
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
