// The user centre at 1000 x 720, offscreen: a start-up reply of 300 match rows and 1,000
// notice rows (500 school, 500 platform) read and the three lists filled, and the re-layout
// after a size change with those lists (the boxes arranged and their lists filled again).
// The match box: one tick of the countdown over 200 matches with no boundary crossed and
// with one crossed (the list rebuilt), and the painting of its 20 visible rows. The messages
// box: a page of 200 messages of mixed lengths laid out (the rows' heights) and its visible
// rows painted.
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/benchMain.h"
#include "client/user/tests/usercenterHeadless.h"
#include "platform/rtl/paths.h"

namespace {

QString StartUpReply()
{
    QStringList lines{QStringLiteral("userinfo:2015-03-08`0`130`150`21`120`35`28`60`12`90`299`"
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

// 200 matches; the first starts in First seconds, the others far later.
void FillMatches(TusercenterFrame& F, int32_t First)
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("gamelist:%1`第%1届校内赛`127.0.0.1`8010`2026-12-19 14:00:00`%2`1`"
                                "5`%3`0`9999`1`0")
                     .arg(i + 1)
                     .arg(i == 0 ? First : 1000000000)
                     .arg(i % 3 == 0 ? 1 : 0);
    F.ParseHomeReply(lines.join(QStringLiteral("\r\n")));
}

void BM_UsercentreCountdownQuiet(benchmark::State& State)
{
    TCentre c;
    FillMatches(*c.Frame, 1000000000);
    for (auto _ : State) {
        c.Frame->Timer3Timer();
        benchmark::DoNotOptimize(c.Frame->gameList.front()->timeTostart);
    }
    if (c.Frame->gameList.size() != 200 || c.Frame->gameList.front()->hasChanged)
        State.SkipWithError("a boundary was crossed");
}

void BM_UsercentreCountdownRebuild(benchmark::State& State)
{
    TCentre c;
    FillMatches(*c.Frame, 901);
    for (auto _ : State) {
        State.PauseTiming();
        c.Frame->gameList.front()->timeTostart = 901;
        State.ResumeTiming();
        c.Frame->Timer3Timer();
        benchmark::DoNotOptimize(c.Frame->gameItemList.front());
    }
    if (c.Frame->gameListView->Count() != 200 || !c.Frame->gameList.front()->hasChanged)
        State.SkipWithError("the list was not rebuilt");
}

void BM_UsercentreMatchPaint(benchmark::State& State)
{
    TCentre c;
    FillMatches(*c.Frame, 5000);
    TSelfListView* list = c.Frame->gameListView;
    list->resize(list->width(), 26 + 20 * 30); // the header and 20 rows
    QImage canvas(list->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        // Every visible row painted anew, as after a rebuild.
        for (TSelfListItem* row : c.Frame->gameItemList)
            row->Invalidate();
        list->render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
}

void BM_UsercentreMessagePage(benchmark::State& State)
{
    TCentre c;
    // Mixed lengths: from a few characters to several lines of the box.
    for (int i = 0; i < 200; ++i) {
        auto m = std::make_unique<TMessage>();
        m->messageid = QString::number(i + 1);
        m->aliasname = QStringLiteral("同学%1").arg(i);
        m->username = QStringLiteral("stu%1").arg(i);
        m->messagedate = QStringLiteral("2026-12-16");
        m->content = QString(3 + (i * 37) % 160, u'棋');
        c.Frame->MessageList.push_back(std::move(m));
    }
    c.Frame->ShowMessages(); // the box shown; its list holds the records already
    TSelfListView* list = c.Frame->MessageListView;
    QImage canvas(list->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        c.Frame->AddPagedRows(TPagedKind::Messages);
        list->render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
    if (list->Count() != 200)
        State.SkipWithError("the list does not hold every message");
}

BENCHMARK(BM_UsercentreStartUpReply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsercentreCountdownQuiet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UsercentreCountdownRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsercentreMatchPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsercentreResizeAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsercentreMessagePage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv, {.ProgramFolder = true});
}
