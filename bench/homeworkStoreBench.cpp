// The homework stores and local packages: SearchChapterByClassID over 500 stored chapters of
// five sources each (target under 20 ms); opening a homework.dat of 50 inner packages holding
// 5,000 problems (under 300 ms); the first GetZipRecord of an inner package of 200 problems
// (under 30 ms) and a second one, from the cache (under 10 µs).
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/benchMain.h"
#include "common/zipPackage.h"
#include "homework/DBHelperForChapter.h"
#include "homework/LocalExercise.h"

namespace {
// A problem record of about 1.5 kB whose bytes differ from problem to problem.
QByteArray benchProblem(int Package, int Index)
{
    QByteArray bytes;
    // A step adds 19 to 21 bytes and the loop stops at 1500 or more, so a record ends at 1520 at
    // most and never outgrows this reserve.
    bytes.reserve(1600);
    // Both factors are primes far above the counts used here, so no two package and index pairs
    // share a seed.
    uint32_t x = uint32_t(Package * 7919 + Index * 104729 + 1);
    while (bytes.size() < 1500) {
        x = x * 1664525u + 1013904223u;
        // The modulo keeps both letters within a to s. Seed 1 gives x = 1015568748, whose shifted
        // values 60 and 15496 leave 3 and 11, so the text starts "B[dl];C[comment 748];".
        bytes += "B[" + QByteArray(1, char('a' + (x >> 24) % 19)) +
                 QByteArray(1, char('a' + (x >> 16) % 19)) + "];C[comment " +
                 QByteArray::number(x % 1000) + "];";
    }
    return bytes;
}

// The result is a complete package held in memory, which becomes a single member of the outer one.
// Members are named from q0, so the last of 200 is q199.
QByteArray benchInnerPackage(int Package, int Problems)
{
    QList<TPackageMember> members;
    for (int i = 0; i < Problems; ++i)
        members.append({QStringLiteral("q%1").arg(i), benchProblem(Package, i)});
    return BuildPackage(members, 1);
}

// homework.dat with Packages inner packages of Problems problems each, written once.
QString benchOuterPackage(QTemporaryDir& Dir, int Packages, int Problems)
{
    QList<TPackageMember> members;
    for (int p = 0; p < Packages; ++p)
        members.append({QStringLiteral("p%1.dat").arg(p), benchInnerPackage(p, Problems)});
    const QString path = Dir.filePath(QStringLiteral("homework.dat"));
    WritePackage(path, members, 3);
    return path;
}
} // namespace

static void BM_SearchChapterByClassID500(benchmark::State& state)
{
    // Declared before the store, so the store is destroyed before the folder is removed.
    QTemporaryDir dir;
    homework::TChapterDBHelper store(dir.filePath(QStringLiteral("teachclass.db")));
    for (int c = 0; c < 500; ++c) {
        homework::TSingleChapterItem item(5);
        for (int s = 0; s < 5; ++s) {
            auto source = std::make_unique<homework::TChapterSourceItem>();
            source->SourceName = QStringLiteral("chapter%1_%2.dat").arg(c).arg(s);
            // The size encodes chapter and source: chapter 2, source 3 gives 1000023.
            source->Size = 1000000 + c * 10 + s;
            source->Version = QString::number(s + 1);
            item.SetChapterSource(s, std::move(source));
        }
        // Every chapter gets the same class, so the search has to return all 500.
        item.ClassId = QStringLiteral("17");
        item.ChapterId = QString::number(c);
        item.ChapterName = QStringLiteral("第%1课").arg(c);
        // Stops before the timed loop, so a partly filled table is never measured.
        if (!store.InsertANewChapter(item)) {
            state.SkipWithError("an insert failed");
            return;
        }
    }
    for (auto _ : state) {
        auto list = store.SearchChapterByClassID(17);
        if (list->Count() != 500) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("not every chapter came back");
            break;
        }
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_SearchChapterByClassID500)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_OpenHomeworkDat50x100(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = benchOuterPackage(dir, 50, 100);
    for (auto _ : state) {
        // A new manager for each pass makes the package open again; its destruction is timed as
        // well.
        homework::TLocalExerciseManager manager(path);
        if (!manager.TotalZipRecord()) {
            state.SkipWithError("the package did not read");
            break;
        }
        benchmark::DoNotOptimize(manager.TotalZipRecord());
    }
}
BENCHMARK(BM_OpenHomeworkDat50x100)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_FirstGetZipRecordOf200(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = benchOuterPackage(dir, 3, 200);
    for (auto _ : state) {
        state.PauseTiming();
        // A reused manager would answer from its cache after the first pass, so each pass builds
        // one while the clock is paused.
        auto manager = std::make_unique<homework::TLocalExerciseManager>(path);
        state.ResumeTiming();
        tZipRecord* inner = manager->GetZipRecord(QStringLiteral("p1.dat"));
        benchmark::DoNotOptimize(inner);
        state.PauseTiming();
        TMemoryStream member;
        // Reading the last problem, untimed, proves that the inner package is usable. It must
        // happen before the reset below, while the manager still exists.
        if (!inner->LoadFileFromPackage(QStringLiteral("q199"), member)) {
            state.SkipWithError("the inner package did not read");
            break;
        }
        // Destroyed before timing resumes, so the teardown is not counted.
        manager.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstGetZipRecordOf200)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_SecondGetZipRecordOf200(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = benchOuterPackage(dir, 3, 200);
    homework::TLocalExerciseManager manager(path);
    // This first call, outside the loop, fills the cache; each later call must return the same
    // pointer, not merely an equal record.
    tZipRecord* first = manager.GetZipRecord(QStringLiteral("p1.dat"));
    for (auto _ : state) {
        tZipRecord* again = manager.GetZipRecord(QStringLiteral("p1.dat"));
        if (again != first) {
            state.SkipWithError("the cached record was not returned");
            break;
        }
        benchmark::DoNotOptimize(again);
    }
}
// Without UseRealTime, CPU time decides the number of iterations.
BENCHMARK(BM_SecondGetZipRecordOf200)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv, {.App = bench::TBenchApp::Core});
}
