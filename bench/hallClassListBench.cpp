// The hall's class list: today's list of 500 classes framed into kind-4 parts (target under
// 5 ms), a 100 MB class file from the download page over loopback (target above 200 MB/s),
// and making the seed's recorded classes at start (target under 2 s), with the whole start of
// the server on the seed as its counter.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <memory>
#include <vector>

#include "bench/benchMain.h"
#include "devserver/classroom/classList.h"
#include "devserver/classroom/classRecords.h"
#include "devserver/classroom/classRoom.h"
#include "devserver/classroom/classroomServer.h"
#include "devserver/dataFolder.h"
#include "devserver/devServer.h"
#include "devserver/serverContext.h"
#include "devserver/serverThread.h"
#include "platform/net/httpClient.h"
#include "platform/ui/testmain/testPaths.h"

using namespace devserver;
using namespace devserver::classroom;

namespace {

QString seedDir()
{
    return testpaths::SourcePath(QStringLiteral("devserver/data"));
}

// A file that cannot be opened reads as empty bytes, so the parsers see no content and no error is
// raised here.
QByteArray readSeed(const QString& Name)
{
    QFile f(seedDir() + u'/' + Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_TodayListOf500Classes(benchmark::State& State)
{
    TServerContext context(TServerClock::TMode::Manual);
    TClassRecords records(seedDir() + QStringLiteral("/classes"));
    std::vector<std::unique_ptr<TClassRoom>> rooms;
    // Borrowed pointers in the form TClassList::Load takes; the rooms vector above owns the rooms
    // and must live as long as the list uses them.
    QList<TClassRoom*> listed;
    for (uint32_t i = 1; i <= 500; ++i) {
        // The rooms differ in ID, name and start, while 20 teacher accounts are shared among them.
        // StartAt grows by 60000 a room, so room 500 starts at 30,000,000, well within 32 bits.
        TRoomConfig c;
        c.Id = i;
        c.Name = QStringLiteral("围棋入门示范课第%1讲").arg(i);
        c.Teacher = QStringLiteral("teacher%1").arg(i % 20);
        c.TeacherName = QStringLiteral("王老师");
        c.Capacity = 30;
        c.Form = 42;
        c.StartAt = i * 60000;
        c.LevelLow = QStringLiteral("25级");
        c.LevelHigh = QStringLiteral("1段");
        c.School = 101;
        c.Note = QStringLiteral("复盘一盘对局，讲解布局与中盘。");
        // Each room keeps a function that reads the context's clock, and is given the records too.
        // Both are declared before the rooms and so are destroyed after them.
        rooms.push_back(std::make_unique<TClassRoom>(c, QList<TClassAction>{}, records,
                                                     [&context] { return context.Clock.Now(); }));
        listed << rooms.back().get();
    }
    TClassList list(context);
    // Past classes and files are left empty, so the list has just the 500 rooms to work on.
    list.Load(listed, {}, QList<TClassFile>());
    TAccount account;
    account.Name = QStringLiteral("stu3300");
    account.Rating = 3300;
    int64_t bytes = 0;
    for (auto _ : State) {
        const QList<QByteArray> frames = list.TodayFrames(account);
        // Reset in each pass, so the counter shows the size of one list and not a running total.
        bytes = 0;
        for (const QByteArray& f : frames)
            bytes += f.size();
        benchmark::DoNotOptimize(bytes);
    }
    State.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_TodayListOf500Classes)->Unit(benchmark::kMillisecond);

// The ports are picked at start, so callers have to ask the running server for them by name, as
// the download does for "web".
TServerOptions seedOptions()
{
    TServerOptions o;
    o.DataDir = seedDir();
    o.AutoPorts = true;
    return o;
}

void BM_ClassDownload100MB(benchmark::State& State)
{
    const int64_t size = 100 * 1024 * 1024;
    TServerThread server(seedOptions(), TServerClock::TMode::Real);
    QString fault;
    if (!server.Start(fault)) {
        State.SkipWithError(fault.toStdString().c_str());
        return;
    }
    // One past class of 100 MB in place of the seeded ones.
    server.Run([size](TDevServer& S) {
        auto* classroom = static_cast<TClassroomServer*>(S.Module(QStringLiteral("classroom")));
        TPastClass big;
        big.Id = 7;
        big.DownloadType = 1;
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        // The added i >> 12 shifts the pattern by one every 4,096 bytes. Since 4,096 × 131 is a
        // multiple of 256, the blocks would otherwise be identical; now byte 0 is 0 and byte 4,096
        // is 1. The loop also fills every byte of the uninitialised array.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 131 + (i >> 12));
        // Loading replaces the past classes and files but passes the server's own rooms back in.
        // The file's name must come from ClassFileName(7), because the address below asks for that
        // name.
        classroom->List().Load(classroom->Rooms(), {big}, {TClassFile{7, ClassFileName(7), bytes}});
    });
    // Fetched as the client's download thread fetches it: a streaming GET, the pieces taken
    // as they come.
    const QString url = QStringLiteral("http://127.0.0.1:%1/classdown/get.php?fname=%2&fstart=0")
                            .arg(server.Port("web"))
                            .arg(ClassFileName(7));
    for (auto _ : State) {
        int64_t got = 0;
        THttpStreamHandlers handlers;
        // The pieces are counted and let go, so the client never holds the 100 MB and the time is
        // that of the transfer.
        handlers.OnData = [&got](const QByteArray& Piece) {
            got += Piece.size();
            return true;
        };
        const THttpReply reply = HttpGetStream(url, handlers);
        // A reply can end well and still be short, so the byte count is checked as well as Ok.
        if (!reply.Ok || got != size) {
            State.SkipWithError("short download");
            break;
        }
    }
    // Turns the time into a rate: each iteration counts for 104,857,600 bytes.
    State.SetBytesProcessed(State.iterations() * size);
}
BENCHMARK(BM_ClassDownload100MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SeededRecordedClasses(benchmark::State& State)
{
    // The rooms are parsed first because the past classes are parsed against them.
    const QList<TRoomConfig> rooms =
        ParseClassrooms(readSeed(QStringLiteral("classrooms.json")), QStringLiteral("rooms"));
    const QList<TPastClass> past = ParsePastClasses(readSeed(QStringLiteral("pastclasses.json")),
                                                    QStringLiteral("past"), rooms);
    // The whole start of the server on the seed, once: until every port listens, and until
    // these classes, made meanwhile on a thread of their own, are ready.
    QElapsedTimer started;
    started.start();
    {
        // The block ends the server before the timed loop, so its threads do not compete with the
        // measurement.
        TServerThread server(seedOptions());
        QString fault;
        if (!server.Start(fault)) {
            State.SkipWithError(fault.toStdString().c_str());
            return;
        }
        State.counters["serverStartMs"] = double(started.elapsed());
        server.Run([](TDevServer& S) {
            static_cast<TClassroomServer*>(S.Module(QStringLiteral("classroom")))->List().Files();
        });
        // Measured from the same start as serverStartMs, so it contains that time; the difference
        // is the extra wait for the files.
        State.counters["filesReadyMs"] = double(started.elapsed());
    }
    int64_t bytes = 0;
    for (auto _ : State) {
        // New records in each pass, so none profits from what an earlier pass had already loaded.
        TClassRecords records(seedDir() + QStringLiteral("/classes"));
        bytes = 0;
        for (const TPastClass& p : past) {
            for (const TRoomConfig& r : rooms) {
                // A past class names its room by ID, and the file is made from that room's
                // settings and script. A class whose room is not in the list makes no file.
                if (r.Id != p.Room)
                    continue;
                // The script is read and parsed again for each class, so this work is part of the
                // time, as it is not shared between classes of one room.
                const QList<TClassAction> script =
                    ParseScript(readSeed(r.Script), QStringLiteral("script"));
                bytes += MakePastClassFile(p, r, script, records).size();
            }
        }
    }
    State.counters["classes"] = double(past.size());
    State.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_SeededRecordedClasses)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv, {.App = bench::TBenchApp::Gui, .Offscreen = false});
}
