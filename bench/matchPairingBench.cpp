// The control centre's pairing editor with a school of 500 students: 256 entrants seated at
// random on 128 empty tables and the three lists redrawn (their first screens painted); and
// the school list of 500 rebuilt under a level range and a name filter.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRandomGenerator>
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

// "ok " and 500 students of levels spread from 0 to 7000.
QByteArray Students()
{
    QString reply = QStringLiteral("ok ");
    // The level is i * 137 wrapped at 7000, so neighbours in the list differ widely: student 51
    // gets 6987 and student 52 gets 7124 - 7000 = 124.
    for (int i = 0; i < 500; ++i)
        reply += QStringLiteral("%1`学生%2号`%3`").arg(10000 + i).arg(i).arg((i * 137) % 7000);
    return StringToAnsi(reply);
}

// One window serves both benchmarks, so each calls Prepare to put the pairing lists into a known
// state before its own work. Frame is built on Hall() of the base, which is constructed before it
// and destroyed after it.
struct TPairingBench : matchcentretest::TCentreHall {
    std::unique_ptr<matchcentre::TMatchF> Frame;
    std::vector<matchcentre::TbisaiPlayer> School;

    TPairingBench()
    {
        const QByteArray students = Students();
        // Every request is answered in place with Ok, and only the getyh.php one gets a body. The
        // lambda holds its own copy of the reply, since the frame keeps using it after this
        // constructor has returned.
        Frame = std::make_unique<matchcentre::TMatchF>(
            nullptr, Hall(), [students](const QString& Url, int32_t, int32_t) {
                THttpReply reply;
                reply.Ok = true;
                if (Url.contains(QLatin1String("getyh.php")))
                    reply.Body = students;
                return reply;
            });
        Frame->SetManualTimers();
        Frame->resize(1400, 900);
        Frame->show();
        Frame->findChild<QTabWidget*>()->setCurrentIndex(1);
        Frame->Init();
        Frame->SetUserInfo(QStringLiteral("teacher1"), 1005, 1, 101);
        Frame->Editor().Name->setText(QStringLiteral("校内赛"));
        // Gives 0 to Bound - 1 from Qt's global generator, which is not seeded here, so the
        // seating differs from run to run.
        Frame->PairingRandom = [](int32_t Bound) {
            return QRandomGenerator::global()->bounded(Bound);
        };
        Frame->NowSchoolGAmeId = 18;
        Frame->OpenPairingEditor();
        Frame->AdvanceTimers(500);
        // The same bytes parsed once more, so that Prepare can refill the lists without a request.
        School = matchcentre::ReadSchoolStudents(AnsiToString(students)).Players;
    }

    // 256 of the students as selected entrants and 128 empty tables.
    void Prepare()
    {
        Frame->ClearPairingEditor();
        matchcentre::TPairingLists& l = Frame->Pairing();
        l.SetSchoolStudents(School);
        // Two entrants a table fill the 128 tables exactly. The index is not checked: School must
        // hold at least 256 students.
        for (size_t i = 0; i < 256; ++i)
            l.allStudentList[i]->isSelected = true;
        l.MoveToEntrants({});
        l.SelectAllEntrants();
        l.GenerateTables(128);
    }
};

TPairingBench& Bench()
{
    return bench::SharedFixture<TPairingBench>();
}

void BM_PairingRandomSeating500(benchmark::State& State)
{
    TPairingBench& b = Bench();
    for (auto _ : State) {
        // Seating fills the tables, so each pass needs fresh empty ones, made outside the time.
        State.PauseTiming();
        b.Prepare();
        State.ResumeTiming();
        b.Frame->Pairing().SeatAtRandom(b.Frame->PairingRandom);
        b.Frame->RebuildTableList();
        b.Frame->RebuildEntrantList();
        b.Frame->RebuildStudentList();
        // grab() renders the layer at once; no event loop runs here that would paint it later.
        benchmark::DoNotOptimize(b.Frame->PairingLayer()->grab());
    }
    State.counters["tables"] = double(b.Frame->TableItems().size());
    State.counters["students"] = double(b.Frame->StudentItems().size());
    State.counters["entrants"] = double(b.Frame->EntrantItems().size());
}
BENCHMARK(BM_PairingRandomSeating500)->Unit(benchmark::kMillisecond);

void BM_PairingSchoolList500(benchmark::State& State)
{
    TPairingBench& b = Bench();
    b.Prepare();
    // Prepare has made 256 students entrants; they go back first, so that the filters work on the
    // whole school.
    b.Frame->Pairing().MoveToSchool(true);
    // The filters are set before the loop, which keeps whatever their change signals start out of
    // the time.
    b.Frame->LowLevelChoice()->setCurrentIndex(5);
    b.Frame->HighLevelChoice()->setCurrentIndex(31);
    b.Frame->NameFilter()->setText(QStringLiteral("1"));
    for (auto _ : State) {
        b.Frame->RebuildStudentList();
        benchmark::DoNotOptimize(b.Frame->StudentBar()->parentWidget()->grab());
    }
    State.counters["shown"] = double(b.Frame->StudentItems().size());
}
BENCHMARK(BM_PairingSchoolList500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The fixture owns a window, and widgets must be gone before the QApplication is, hence the
    // Finish step.
    return bench::RunBenchmarks(argc, argv, {.Finish = bench::EndSharedFixtures});
}
