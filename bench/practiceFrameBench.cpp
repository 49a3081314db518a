// The practice frame at 1100 x 817, offscreen: one 19-line problem of 60 moves loaded from its
// record stream (read, fitted, taken to its first position and the frame painted), and a
// resize of the frame between two sizes with the board refitted, refreshed and painted.
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench/benchGame.h"
#include "go/record/aliasQipu_fordead_work.h"
#include "homework/homeworkContext.h"
#include "homework/lylf.h"
#include "platform/ui/messageBox.h"

namespace {

// A problem of 60 legal moves.
homework::TPuStreamList& Problem()
{
    static homework::TPuStreamList list;
    if (list.Count() == 0) {
        go::work::TAliasQipu record;
        record.BoardSize = 19;
        for (const QString& m : bench::MoveTexts(bench::RulesGame(60, 7)))
            record.AddToLast(m);
        auto stream = std::make_unique<TMemoryStream>();
        record.SaveToStream(*stream);
        list.AddObject(QStringLiteral("1"), std::move(stream));
    }
    return list;
}

struct TBenchFrame {
    QTemporaryDir Dir;
    homework::THomeworkContext Context;
    std::unique_ptr<homework::TlylFrame> Frame;
    QImage Screen{homework::TlylFrame::DesignWidth, homework::TlylFrame::DesignHeight,
                  QImage::Format_ARGB32_Premultiplied};

    TBenchFrame()
    {
        Context.ProgramFolder = Dir.path() + u'/';
        Frame = std::make_unique<homework::TlylFrame>(Context, nullptr);
        Frame->resize(homework::TlylFrame::DesignWidth, homework::TlylFrame::DesignHeight);
        Frame->prepare();
    }
};

void BM_LoadProblemAndPaint(benchmark::State& State)
{
    TBenchFrame f;
    for (auto _ : State) {
        f.Frame->LoadTeacherExercise(&Problem(), false, 1);
        f.Frame->render(&f.Screen);
        benchmark::DoNotOptimize(f.Screen.constBits());
    }
    if (f.Frame->selfPu->GetTotalSteps() != 60)
        State.SkipWithError("the problem did not load");
}

void BM_ResizeRefitAndPaint(benchmark::State& State)
{
    TBenchFrame f;
    f.Frame->LoadTeacherExercise(&Problem(), false, 1);
    bool small = false;
    for (auto _ : State) {
        small = !small;
        f.Frame->resize(small ? QSize(1000, 760) : QSize(1100, 817));
        f.Frame->resizeFrame();
        f.Frame->render(&f.Screen);
        benchmark::DoNotOptimize(f.Screen.constBits());
    }
}

BENCHMARK(BM_LoadProblemAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeRefitAndPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TMessageRecorder recorder;
    SetMessageService(&recorder);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
