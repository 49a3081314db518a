// The user centre at 1000 x 720, offscreen: a start-up reply of 300 match rows and 1,000
// notice rows (500 school, 500 platform) read and the three lists filled, and the re-layout
// after a size change with those lists (the boxes arranged and their lists filled again).
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "client/user/tests/usercenterHeadless.h"
#include "platform/rtl/paths.h"

namespace {

QString StartUpReply()
{
    QStringList lines{QStringLiteral("userinfo:2012-03-15`0`130`150`21`120`35`28`60`12`90`299`"
                                     "300`0`0`101`北京市第一实验小学")};
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("gamelist:%1`第%1届校内赛`127.0.0.1`8010`2026-12-19 14:00:00`%2`1`"
                                "0`0`0`9999`1`0")
                     .arg(i + 1)
                     .arg(600 + i);
    for (int i = 0; i < 1000; ++i)
        lines << QStringLiteral("%1:%2`<font color=red>第%2号通知</font>`http://127.0.0.1/g/%2.htm`"
                                "2026-12-10`1`0")
                     .arg(i % 2 == 0 ? "xxgglist" : "ptgglist")
                     .arg(i + 1);
    return lines.join(QStringLiteral("\r\n"));
}

struct TCentre {
    QTemporaryDir Folder;
    std::unique_ptr<TusercenterFrame> Frame;

    TCentre() : Frame(usercenter_headless::MakeOfflineFrame(Folder.path())) {}
    bool Full() const
    {
        return Frame->gameListView->Count() == 300 && Frame->xxGGListView->Count() == 500 &&
               Frame->ptGGListView->Count() == 500;
    }
};

void BM_UsercentreStartUpReply(benchmark::State& State)
{
    TCentre c;
    const QString reply = StartUpReply();
    for (auto _ : State) {
        State.PauseTiming();
        usercenter_headless::EmptyStartUpLists(*c.Frame);
        State.ResumeTiming();
        c.Frame->ParseHomeReply(reply);
        benchmark::DoNotOptimize(c.Frame->ptGGListView->Count());
    }
    if (!c.Full())
        State.SkipWithError("the lists do not hold every row");
}

void BM_UsercentreResizeAll(benchmark::State& State)
{
    TCentre c;
    c.Frame->ParseHomeReply(StartUpReply());
    const QSize sizes[2] = {QSize(1600, 1000), QSize(1000, 720)};
    int k = 0;
    for (auto _ : State) {
        c.Frame->resize(sizes[k++ % 2]);
        c.Frame->resizeAll();
        benchmark::DoNotOptimize(c.Frame->gamecenterLayout->geometry());
    }
    if (!c.Full())
        State.SkipWithError("the lists do not hold every row");
}

BENCHMARK(BM_UsercentreStartUpReply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsercentreResizeAll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    SetProgramFolder(folder.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
