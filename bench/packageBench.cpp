// A 50 MB package of 2,000 members: opening it, reading 100 members by name, and zlib's own
// inflation of the same members for comparison.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>
#include <zlib.h>

#include "common/zipPackage.h"

namespace {
constexpr int MemberCount = 2000;
constexpr int MemberSize = 48 << 10; // inflated; about half of it compresses away
constexpr int ReadCount = 100;

QString memberName(int i)
{
    return QStringLiteral("folder%1\\member%2.png")
        .arg(i % 20, 2, 10, QLatin1Char('0'))
        .arg(i, 4, 10, QLatin1Char('0'));
}

// The package on disk, with each member's stored zlib stream kept for the baseline.
struct TFixture {
    QTemporaryDir dir;
    QString path;
    QList<QByteArray> packed;
    int64_t fileSize = 0;

    TFixture()
    {
        std::mt19937 rng(11);
        QList<TPackageMember> members;
        for (int i = 0; i < MemberCount; ++i) {
            QByteArray data(MemberSize, Qt::Uninitialized);
            for (int k = 0; k < MemberSize; ++k)
                data[k] = (k / 64) % 2 ? char(rng()) : char('a' + k % 7);
            members.append({memberName(i), data});
        }
        path = dir.filePath("big.dat");
        WritePackage(path, members, 1);
        fileSize = QFile(path).size();
        for (const TPackageMember& m : members) {
            uLongf len = compressBound(m.Data.size());
            QByteArray out(int(len), Qt::Uninitialized);
            compress(reinterpret_cast<Bytef*>(out.data()), &len,
                     reinterpret_cast<const Bytef*>(m.Data.constData()), m.Data.size());
            out.resize(int(len));
            packed.append(out);
        }
    }
};

TFixture& fixture()
{
    static TFixture f;
    return f;
}

// The bare names of 100 members spread over the package.
QStringList requests()
{
    QStringList names;
    for (int i = 0; i < ReadCount; ++i)
        names.append(QStringLiteral("member%1.png")
                         .arg(i * (MemberCount / ReadCount) + 7, 4, 10, QLatin1Char('0')));
    return names;
}
} // namespace

static void BM_OpenPackage(benchmark::State& state)
{
    TFixture& f = fixture();
    for (auto _ : state) {
        std::unique_ptr<tZipRecord> rec;
        UpPackage(f.path, rec);
        benchmark::DoNotOptimize(rec.get());
    }
    state.counters["file_MB"] = double(f.fileSize) / (1 << 20);
    state.SetBytesProcessed(state.iterations() * int64_t(MemberCount) * MemberSize);
}
BENCHMARK(BM_OpenPackage)->Unit(benchmark::kMillisecond);

// zlib alone inflating every member into a buffer of the known size.
static void BM_InflateAllMembers(benchmark::State& state)
{
    TFixture& f = fixture();
    QByteArray out(MemberSize, Qt::Uninitialized);
    for (auto _ : state) {
        for (const QByteArray& p : f.packed) {
            uLongf len = MemberSize;
            uncompress(reinterpret_cast<Bytef*>(out.data()), &len,
                       reinterpret_cast<const Bytef*>(p.constData()), p.size());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * int64_t(MemberCount) * MemberSize);
}
BENCHMARK(BM_InflateAllMembers)->Unit(benchmark::kMillisecond);

// zlib alone inflating every member back to back into one new buffer, as a package is held.
static void BM_InflateAllMembersIntoOneBuffer(benchmark::State& state)
{
    TFixture& f = fixture();
    for (auto _ : state) {
        QByteArray out(int64_t(MemberCount) * MemberSize, Qt::Uninitialized);
        int64_t at = 0;
        for (const QByteArray& p : f.packed) {
            uLongf len = MemberSize;
            uncompress(reinterpret_cast<Bytef*>(out.data() + at), &len,
                       reinterpret_cast<const Bytef*>(p.constData()), p.size());
            at += len;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(MemberCount) * MemberSize);
}
BENCHMARK(BM_InflateAllMembersIntoOneBuffer)->Unit(benchmark::kMillisecond);

// Opening the package and reading 100 members by name, as a screen does.
static void BM_OpenAndRead100(benchmark::State& state)
{
    TFixture& f = fixture();
    const QStringList names = requests();
    for (auto _ : state) {
        std::unique_ptr<tZipRecord> rec;
        UpPackage(f.path, rec);
        TMemoryStream target;
        for (const QString& n : names)
            rec->LoadFileFromPackage(n, target);
        benchmark::DoNotOptimize(target.Memory());
    }
}
BENCHMARK(BM_OpenAndRead100)->Unit(benchmark::kMillisecond);

// 100 reads by name from an open package, in both reader forms.
template <class Record> static void BM_Read100(benchmark::State& state)
{
    TFixture& f = fixture();
    std::unique_ptr<Record> rec = std::make_unique<Record>();
    rec->Load(f.path);
    const QStringList names = requests();
    for (auto _ : state) {
        TMemoryStream target;
        for (const QString& n : names) {
            if (!rec->LoadFileFromPackage(n, target))
                state.SkipWithError("member not found");
        }
        benchmark::DoNotOptimize(target.Memory());
    }
    state.SetItemsProcessed(state.iterations() * ReadCount);
}
BENCHMARK(BM_Read100<tZipRecord>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Read100<forzuoye::tZipRecord>)->Unit(benchmark::kMicrosecond);

// zlib inflating the same 100 members, the cost a read by name is measured against.
static void BM_Inflate100(benchmark::State& state)
{
    TFixture& f = fixture();
    QByteArray out(MemberSize, Qt::Uninitialized);
    for (auto _ : state) {
        for (int i = 0; i < ReadCount; ++i) {
            const QByteArray& p = f.packed[i * (MemberCount / ReadCount) + 7];
            uLongf len = MemberSize;
            uncompress(reinterpret_cast<Bytef*>(out.data()), &len,
                       reinterpret_cast<const Bytef*>(p.constData()), p.size());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * ReadCount);
}
BENCHMARK(BM_Inflate100)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
