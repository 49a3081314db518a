// The match centre: FillAllMatch over 500 matches (sorted, 500 rows made, the first screen
// painted); a repaint of the list at 1000 x 600 with 500 rows whose pictures are cached; and
// one step of a fling over the same list.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/benchMain.h"
#include "bench/sharedFixture.h"
#include "client/match/tests/centreHall.h"
#include "client/match/uMatchListUnit.h"
#include "common/common.h"
#include "platform/ui/scrollBar.h"

namespace {

struct TCentreBench : matchcentretest::TCentreHall {
    std::unique_ptr<matchcentre::TMatchF> Frame;

    TCentreBench()
    {
        Level = 3000;
        Gold = 100;
        Frame = std::make_unique<matchcentre::TMatchF>(nullptr, Hall());
        Frame->SetManualTimers();
        Frame->resize(1010, 649); // the list: 1000 x 600
        Frame->show();
        Frame->Init();
    }

    void Announce(int Count)
    {
        List.Clear();
        for (int i = 0; i < Count; ++i) {
            auto m = std::make_unique<TMatchClass>();
            m->MatchIndexNumber = 1000 + i;
            m->MatchName = QStringLiteral("第%1届校际围棋公开赛（少儿组）").arg(i);
            m->StartTime = QDateTime(QDate(2026, 5, 1), QTime(9, 0)).addSecs(i * 600);
            m->HighScore = 9999;
            m->GameType = 1;
            m->TimeToStart = 1000 + i;
            m->Status = uint8_t(i % 3 == 0);
            List.Add(QString::number((i * 7919) % 100000), std::move(m));
        }
    }
};

TCentreBench& Bench()
{
    return bench::SharedFixture<TCentreBench>();
}

void BM_FillAllMatch500(benchmark::State& State)
{
    TCentreBench& b = Bench();
    for (auto _ : State) {
        State.PauseTiming();
        b.Announce(500);
        State.ResumeTiming();
        b.Frame->FillAllMatch();
        b.Frame->GameListView()->grab();
    }
}
BENCHMARK(BM_FillAllMatch500)->Unit(benchmark::kMillisecond);

void BM_RepaintCached500(benchmark::State& State)
{
    TCentreBench& b = Bench();
    b.Announce(500);
    b.Frame->FillAllMatch();
    matchcentre::TSelfListView* view = b.Frame->GameListView();
    view->grab(); // every visible picture cached
    for (auto _ : State)
        benchmark::DoNotOptimize(view->grab());
    State.counters["width"] = view->width();
    State.counters["height"] = view->height();
}
BENCHMARK(BM_RepaintCached500)->Unit(benchmark::kMillisecond);

void BM_FlingStep500(benchmark::State& State)
{
    TCentreBench& b = Bench();
    b.Announce(500);
    b.Frame->FillAllMatch();
    matchcentre::TSelfListView* view = b.Frame->GameListView();
    TScrollBar* bar = b.Frame->GameListBar();
    view->grab();
    for (auto _ : State) {
        State.PauseTiming();
        // A fast upward pan from the middle: the fling starts at its strongest step.
        bar->SetValue(5000);
        TGestureEventInfo pan;
        pan.Location = QPointF(50, 400);
        pan.Flags = gfBegin;
        pan.Time = 0;
        view->SendGesture(pan);
        pan.Location = QPointF(50, 300);
        pan.Flags = gfEnd;
        pan.Time = 90;
        view->SendGesture(pan);
        State.ResumeTiming();
        // The step scrolls the bar; the host repaints what the new offset shows.
        view->AutoScrollTimer();
        view->grab();
    }
}
BENCHMARK(BM_FlingStep500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv, {.Finish = bench::EndSharedFixtures});
}
