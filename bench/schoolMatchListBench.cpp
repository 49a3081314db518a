// The teacher's control centre: a list of 300 school matches read from the page's reply,
// filtered ("仅显示未结束的比赛") and its first screen painted; and the results of a match of
// 2,000 games read, the standings computed and both lists built again.
#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/benchMain.h"
#include "bench/sharedFixture.h"
#include "client/match/tests/centreHall.h"
#include "client/match/uMatchListUnit.h"
#include "common/common.h"
#include "platform/rtl/encoding.h"

namespace {

// Measures how the teacher's frame reads a reply and rebuilds its lists, with no server involved.
// Both benchmarks share one frame, so each puts its own text into Reply before it fetches, and
// sets its filter or opens its match before the timed loop. The frame's clock is fixed at this
// moment and the start times are counted from it, so a run gives the same rows on whatever day it
// is made.
const QDateTime Now(QDate(2026, 5, 1), QTime(9, 0));

// Reply is declared before Frame, so it exists when the frame's answerer is made from it and
// outlives the frame.
struct TTeacherBench : matchcentretest::TCentreHall {
    QByteArray Reply;
    std::unique_ptr<matchcentre::TMatchF> Frame;

    TTeacherBench()
    {
        Frame = std::make_unique<matchcentre::TMatchF>(nullptr, Hall(),
                                                       matchcentretest::AnswerWith(Reply));
        Frame->SetManualTimers();
        Frame->SetClock([] { return Now; });
        Frame->resize(1250, 800);
        Frame->show();
        Frame->findChild<QTabWidget*>()->setCurrentIndex(1);
        Frame->Init();
        Frame->SetUserInfo(QStringLiteral("teacher1"), 1005, 1, 101);
    }
};

TTeacherBench& Bench()
{
    return bench::SharedFixture<TTeacherBench>();
}

QByteArray SchoolList(int Count)
{
    QStringList records;
    for (int i = 0; i < Count; ++i) {
        // Starts lie half an hour apart around Now: of 300 matches, number 0 starts 75 hours
        // before it, number 150 exactly at it and number 299 74.5 hours after.
        const QString start =
            Now.addSecs(qint64(i - Count / 2) * 1800).toString(matchcentre::StartTextFormat);
        records << QStringLiteral("gamelist:%1`第%1届校际围棋公开赛（少儿组）`%2`900`1200`0`3`30`"
                                  "1`%3`3`5`1000`101`64`6199`500`250`%4`300`%5`12`比赛说明")
                       .arg(1000 + i)
                       .arg(start)
                       .arg(i % 2 ? 2 : 0)
                       .arg(i % 3)
                       .arg(i % 5 ? 1 : 0);
    }
    return StringToAnsi(records.join(QStringLiteral("\r\n")));
}

QByteArray ResultLines(int Count)
{
    QStringList lines;
    for (int i = 0; i < Count; ++i) {
        // The two players always differ: a equals b only if 6i + 3 divides by 200, and an odd
        // number cannot. For i = 33 they are 33 and 34.
        const int round = 1 + i % 10, a = i % 200, b = (i * 7 + 3) % 200;
        lines << QStringLiteral("14`%1`%2`棋手%2`%3`%4`%5`棋手%5`%6`%7`%8")
                     .arg(round)
                     .arg(1000 + a)
                     .arg(round * 2 - (a % 3))
                     .arg(2000 + a * 10)
                     .arg(1000 + b)
                     .arg(round * 2 - (b % 2))
                     .arg(2000 + b * 10)
                     .arg(i % 12);
    }
    return StringToAnsi(lines.join(QStringLiteral("\r\n")));
}

// The filter is set once outside the loop; grab() paints the list, so painting is part of the
// time.
void BM_SchoolMatchList300(benchmark::State& State)
{
    TTeacherBench& b = Bench();
    b.Reply = SchoolList(300);
    b.Frame->SchoolFilter()->setCurrentIndex(2);
    for (auto _ : State) {
        b.Frame->FetchSchoolMatches();
        benchmark::DoNotOptimize(b.Frame->SchoolListView()->grab());
    }
    State.counters["rows"] = double(b.Frame->SchoolItems().size());
}
BENCHMARK(BM_SchoolMatchList300)->Unit(benchmark::kMillisecond);

// The id 14 must agree in the reply's rows, the opened game and the fetch, and the 10 in lunshu
// matches the rounds 1 to 10 of ResultLines.
void BM_SchoolMatchResults2000(benchmark::State& State)
{
    TTeacherBench& b = Bench();
    b.Reply = ResultLines(2000);
    matchcentre::tSchoolGame game;
    game.m_id = 14;
    game.lunshu = 10;
    b.Frame->NowSchoolGAmeId = 14;
    b.Frame->OpenResults(game);
    for (auto _ : State)
        b.Frame->FetchResults(14);
    State.counters["games"] = double(b.Frame->Results().size());
    State.counters["players"] = double(b.Frame->Standings().size());
}
BENCHMARK(BM_SchoolMatchResults2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv, {.Finish = bench::EndSharedFixtures});
}
