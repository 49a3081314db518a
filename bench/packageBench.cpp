// A 50 MB package of 2,000 members, in pairs that do the same work: opening the package (read
// the file, inflate every member into one buffer, read the index) beside reading the file and
// zlib's own inflation of every member into one buffer; and reading 100 members by name from an
// open package (find each, copy its inflated bytes into the target) beside copying the same
// 100 members' bytes into the target without a lookup. Opening and reading 100 members, as a
// screen does, is measured as well, and 100 reads from packages of 1,000 to 16,000 members.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>
#include <zlib.h>

#include "bench/benchSizes.h"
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

// The package on disk, and all its members inflated back to back for the copy baseline.
struct TFixture {
    QTemporaryDir dir;
    QString path;
    QByteArray inflated;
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
        inflated.reserve(int64_t(MemberCount) * MemberSize);
        for (const TPackageMember& m : members)
            inflated += m.Data;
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

// The baseline of BM_OpenPackage: the file read, then zlib alone inflating every member back
// to back into one new buffer, as the package holds them.
static void BM_ReadFileAndInflateAllMembers(benchmark::State& state)
{
    TFixture& f = fixture();
    for (auto _ : state) {
        QFile file(f.path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("package not readable");
            break;
        }
        const QByteArray bytes = file.readAll();
        QByteArray out(int64_t(MemberCount) * MemberSize, Qt::Uninitialized);
        // The members lie back to back from the file's start; each stream ends itself.
        int64_t at = 0, from = 0;
        for (int m = 0; m < MemberCount; ++m) {
            z_stream zs{};
            inflateInit(&zs);
            zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData() + from));
            zs.avail_in = uInt(bytes.size() - from);
            zs.next_out = reinterpret_cast<Bytef*>(out.data() + at);
            zs.avail_out = MemberSize;
            const int rc = inflate(&zs, Z_FINISH);
            at += int64_t(zs.total_out);
            from += int64_t(zs.total_in);
            inflateEnd(&zs);
            if (rc != Z_STREAM_END)
                break;
        }
        if (at != int64_t(MemberCount) * MemberSize)
            state.SkipWithError("the members did not inflate");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(MemberCount) * MemberSize);
}
BENCHMARK(BM_ReadFileAndInflateAllMembers)->Unit(benchmark::kMillisecond);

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

// 100 reads by name from an open package, in both reader forms: each finds its member and
// copies its inflated bytes into the emptied target.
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

// The baseline of BM_Read100: the same 100 members' inflated bytes copied into the emptied
// target, without finding them by name.
static void BM_Copy100(benchmark::State& state)
{
    TFixture& f = fixture();
    for (auto _ : state) {
        TMemoryStream target;
        for (int i = 0; i < ReadCount; ++i) {
            const int64_t member = i * (MemberCount / ReadCount) + 7;
            target.Clear();
            target.WriteBuffer(f.inflated.constData() + member * MemberSize, MemberSize);
        }
        benchmark::DoNotOptimize(target.Memory());
    }
    state.SetItemsProcessed(state.iterations() * ReadCount);
}
BENCHMARK(BM_Copy100)->Unit(benchmark::kMicrosecond);

// 100 reads by name from an open package of State.range(0) members of 1 KB, so that what
// grows is the lookup.
static void BM_Read100FromMembers(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    QList<TPackageMember> members;
    for (int i = 0; i < count; ++i)
        members.append({memberName(i), QByteArray(1024, char('a' + i % 26))});
    const QString path = dir.filePath("small.dat");
    WritePackage(path, members, 1);
    tZipRecord rec;
    rec.Load(path);
    QStringList names;
    for (int i = 0; i < ReadCount; ++i)
        names.append(QStringLiteral("member%1.png")
                         .arg(i * (count / ReadCount) + 7, 4, 10, QLatin1Char('0')));
    for (auto _ : state) {
        TMemoryStream target;
        for (const QString& n : names) {
            if (!rec.LoadFileFromPackage(n, target))
                state.SkipWithError("member not found");
        }
        benchmark::DoNotOptimize(target.Memory());
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_Read100FromMembers)
    ->Apply([](benchmark::internal::Benchmark* B) { bench::Doubling(B, 1'000, 16'000); })
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
