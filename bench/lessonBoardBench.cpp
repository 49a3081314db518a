// The voice classroom's lesson board replaying a recorded lesson: 1,000 board frames of a
// 300-move game with move numbers (the teacher's board written at every move, three or four
// frames a move), each read from the frame stream and repainted at 800 x 800, offscreen. One
// iteration replays the whole lesson; "frame" is the time of one frame.
#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include "bench/benchGame.h"
#include "bench/benchMain.h"
#include "classroom/vg_boards_lesson.h"
#include "platform/rtl/streams.h"

namespace {

constexpr int FrameCount = 1000;

void BM_ReplayLessonFrames(benchmark::State& State)
{
    // The teacher's board writes the frames.
    go::TAliasQipu lesson;
    go::lesson::TvgWQBoard teacher;
    teacher.resize(800, 800);
    teacher.pu = &lesson;
    teacher.Clear();
    const QStringList moves = bench::MoveTexts(bench::RulesGame(300, 3));
    for (const QString& m : moves)
        teacher.ReceiveStep(m);
    teacher.SetWriteCount(true);
    teacher.GotoStep(-1);
    TMemoryStream frames;
    QList<int64_t> starts;
    for (int f = 0; f < FrameCount; ++f) {
        const int32_t move = f * int32_t(moves.size()) / FrameCount + 1;
        while (lesson.GetCurrentSteps() < move)
            teacher.GotoStep(-3);
        int64_t start = 0;
        teacher.WriteFrameImageToStream(uint32_t(f * 1000), frames, start);
        starts.append(start);
    }

    go::TAliasQipu record;
    go::lesson::TvgWQBoard board;
    board.resize(800, 800);
    board.pu = &record;
    board.JustReadStream = true;
    QImage screen(800, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        for (const int64_t start : starts) {
            frames.SetPosition(start + 4);
            board.ReadFrameImageFromStream(frames);
            board.render(&screen);
        }
        benchmark::DoNotOptimize(screen.constBits());
    }
    State.counters["frame"] =
        benchmark::Counter(double(State.iterations()) * FrameCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (int r = 0; r < 19; ++r)
        for (int c = 0; c < 19; ++c)
            if (board.RulesBoard().Board[r][c] != teacher.RulesBoard().Board[r][c])
                return State.SkipWithError("the last frame does not show the teacher's board");
}

BENCHMARK(BM_ReplayLessonFrames)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv);
}
