// The main client's voice-classroom list, offscreen: today's list of 500 classes read from
// the hall's joined message, sorted and page 1 filled (again, and on a new frame whose items
// the fill makes); a search over those 500 classes; and
// a local list of 200 classes loaded at the start.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench/benchMain.h"
#include "classroom/localClasses.h"
#include "client/learn/ClassroomListUnit.h"
#include "client/learn/tests/classListTestUtil.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/streams.h"
#include "platform/ui/messageBox.h"

namespace {

using namespace classlist_test;

QByteArray TodayOf(int Count)
{
    QByteArray bytes;
    for (int k = 0; k < Count; ++k) {
        TLiveClass c;
        c.RID = k + 1;
        c.Name = QStringLiteral("公开课第%1讲").arg(k + 1);
        c.TeacherShown = QStringLiteral("老师%1").arg(k % 37);
        c.Status = uint8_t(k % 5);
        c.Enterable = k % 3 != 0;
        c.Start = QDateTime(QDate(2016, 8, 8), QTime(8, 0)).addSecs(k * 60);
        c.Password = k % 7 == 0 ? QStringLiteral("pw") : QString();
        bytes += c.Bytes();
    }
    return bytes;
}

// A program folder of its own, the message recorder and a frame made on it.
struct TBenchFrame {
    TBenchFrame()
    {
        SetProgramFolder(Dir.path() + u'/');
        SetMessageService(&Messages);
    }
    ~TBenchFrame() { SetMessageService(nullptr); }
    std::unique_ptr<learn::TClassroomFrame> Make()
    {
        auto frame = std::make_unique<learn::TClassroomFrame>(nullptr);
        frame->resize(1100, 700);
        frame->show();
        frame->InitFrame();
        return frame;
    }
    QTemporaryDir Dir;
    TMessageRecorder Messages;
};

void BM_Today500ReadSortedAndFilled(benchmark::State& State)
{
    TBenchFrame bench;
    auto frame = bench.Make();
    const QByteArray today = TodayOf(500);
    for (auto _ : State) {
        TMemoryStream in(today);
        frame->ReadAllRoomForToday(in);
        benchmark::DoNotOptimize(frame->Items(1).size());
    }
    if (frame->Items(1).size() != 500)
        State.SkipWithError("page 1 does not show the 500 classes");
}

// The same on a new frame each time, whose items are all made by the fill.
void BM_Today500FirstFill(benchmark::State& State)
{
    TBenchFrame bench;
    const QByteArray today = TodayOf(500);
    for (auto _ : State) {
        State.PauseTiming();
        auto frame = bench.Make();
        State.ResumeTiming();
        TMemoryStream in(today);
        frame->ReadAllRoomForToday(in);
        benchmark::DoNotOptimize(frame->Items(1).size());
        State.PauseTiming();
        frame.reset();
        State.ResumeTiming();
    }
}

void BM_Search500(benchmark::State& State)
{
    TBenchFrame bench;
    auto frame = bench.Make();
    TMemoryStream in(TodayOf(500));
    frame->ReadAllRoomForToday(in);
    bool odd = false;
    for (auto _ : State) {
        // A teacher's shown name that keeps 14 of the 500 classes, then another.
        frame->SearchEdit->setText(odd ? QStringLiteral("老师3") : QStringLiteral("老师36"));
        odd = !odd;
        frame->SearchClick();
        benchmark::DoNotOptimize(frame->Items(1).size());
    }
}

void BM_Local200LoadedAtStart(benchmark::State& State)
{
    TBenchFrame bench;
    TStringList lines;
    for (int k = 0; k < 200; ++k) {
        TSingleRoom r;
        r.RID = k + 1;
        r.RName = QStringLiteral("回顾课第%1讲").arg(k + 1);
        r.StartT = QDateTime(QDate(2016, 8, 8), QTime(8, 0)).addDays(-k);
        r.DownloadStatus = 4;
        r.CurrentPercentage = 0.5f;
        r.FileSize = 400000;
        r.HttpAddress = QStringLiteral("http://127.0.0.1:3000/download");
        r.ServerPath = QStringLiteral("Source%1.dat").arg(k + 1);
        lines.Add(classroom::LocalClassLine(r));
    }
    QDir().mkpath(ProgramPath(QStringLiteral("vexa")));
    SaveEncodedList(lines, ProgramPath(QStringLiteral("vexa/localData.dat")));
    auto frame = bench.Make();
    for (auto _ : State) {
        frame->InitFrame();
        benchmark::DoNotOptimize(frame->Local().size());
    }
    if (frame->Local().size() != 200)
        State.SkipWithError("the local list does not hold its 200 classes");
}

} // namespace

BENCHMARK(BM_Today500ReadSortedAndFilled)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Today500FirstFill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Search500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Local200LoadedAtStart)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv);
}
