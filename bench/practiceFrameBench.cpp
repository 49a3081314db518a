// The practice frame at 1100 x 817, offscreen: one 19-line problem of 60 moves loaded from its
// record stream (read, fitted, taken to its first position and the frame painted), a resize
// of the frame between two sizes with the board refitted, refreshed and painted, and one
// board word judged right with the effect's start (picture and sound files present). The
// platform homework frame: a list reply of 500 rows read and shown.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench/benchGame.h"
#include "bench/benchMain.h"
#include "go/record/aliasQipu_fordead_work.h"
#include "homework/homeworkContext.h"
#include "homework/lylf.h"
#include "homework/skinList.h"
#include "homework/zuoyeF.h"
#include "platform/media/sound.h"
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

// One "CHOSENOK" judged: the message, the effect's first picture loaded and sized, the sound
// asked for (a recorder takes it), the result kept and its mark shown.
void BM_JudgeWordWithEffect(benchmark::State& State)
{
    TBenchFrame f;
    QDir(f.Dir.path()).mkpath(QStringLiteral("donghua"));
    for (int n = 1; n <= 6; ++n) {
        QImage picture(300, 300, QImage::Format_ARGB32);
        picture.fill(Qt::yellow);
        picture.save(f.Context.ProgramFolder + QStringLiteral("donghua/b%1%2.png").arg(n).arg(1));
    }
    for (int m = 1; m <= 5; ++m) {
        QFile sound(f.Context.ProgramFolder + QStringLiteral("donghua/dui-%1.wav").arg(m));
        if (sound.open(QIODevice::WriteOnly))
            sound.write(QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) + QByteArray(28, '\0'));
    }
    TSoundRecorder recorder;
    SetSoundRecorder(&recorder);
    f.Context.PracticeWorkMode = true;
    f.Frame->LoadTeacherExercise(&Problem(), false, 1);
    for (auto _ : State) {
        QString word = QStringLiteral("CHOSENOK");
        f.Frame->JudgeBoardMessage(word);
        benchmark::DoNotOptimize(f.Frame->Image10->Picture().constBits());
        State.PauseTiming();
        f.Frame->HideAnswerEffect();
        f.Frame->CloseSoundPlayers();
        recorder.Files.clear();
        State.ResumeTiming();
    }
    SetSoundRecorder(nullptr);
    if (f.Frame->FAnswerArray.value(0) != 1)
        State.SkipWithError("the word was not judged right");
}

// A reply of 500 list rows read into rows, shown in the skinned list and the frame painted.
void BM_HomeworkListOf500Rows(benchmark::State& State)
{
    homework::THomeworkContext context;
    context.CurrentRoleId = QStringLiteral("0");
    homework::TzuoyeFrame frame(context, nullptr);
    frame.resize(homework::TzuoyeFrame::DesignWidth, homework::TzuoyeFrame::DesignHeight);
    QStringList lines;
    for (int i = 0; i < 500; ++i)
        lines << QStringLiteral("zuoyelist:%1`第%1期`2026-01-01`2026-02-01`未完成`%2`%1`0`10")
                     .arg(i)
                     .arg(i % 101);
    QImage screen(frame.size(), QImage::Format_ARGB32_Premultiplied);
    const QString reply = lines.join(QStringLiteral("\r\n"));
    for (auto _ : State) {
        homework::TzuoyeRows rows;
        homework::ReadHomeworkListReply(reply, rows);
        frame.zuoyeList = std::move(rows);
        frame.ShowHomeworkList();
        frame.render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
    if (frame.ulbx_platformWork->Count() != 500)
        State.SkipWithError("the rows were not shown");
}

BENCHMARK(BM_LoadProblemAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JudgeWordWithEffect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeworkListOf500Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeRefitAndPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv, {.Messages = true});
}
