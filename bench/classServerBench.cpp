// The classroom server: one room of 30 students with Speex voice at real time (the share of
// one core its thread uses), an hour of scripted class made ahead of time, and the seeded
// two-minute class from its countdown to its end with the clock moved on by hand.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtEndian>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "bench/benchMain.h"
#include "devserver/classroom/classData.h"
#include "devserver/classroom/classRecords.h"
#include "devserver/classroom/classRoom.h"
#include "devserver/dataFolder.h"
#include "devserver/devServer.h"
#include "devserver/serverThread.h"
#include "devserver/wire.h"
#include "platform/net/tcpClient.h"

using namespace devserver;
using namespace devserver::classroom;

namespace {

// A game of 30 moves for the board frames.
constexpr char Game[] = "(;SZ[19];B[pd];W[dp];B[pq];W[dd];B[nq];W[qf];B[nc];W[rd];B[qc];W[pf]"
                        ";B[nf];W[pj];B[fc];W[cf];B[db];W[cc];B[cb];W[bb];B[ec];W[ba];B[dc]"
                        ";W[fq];B[cn];W[dn];B[dm];W[en];B[cq];W[cp];B[bp];W[bo])";

// Replaces the file at Path whole. QFile makes no folders, so the missing parents are made first:
// classes/hour.txt goes into a temporary folder that has no classes folder yet.
void write(const QString& Path, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile f(Path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(Bytes);
}

// A data folder of Students accounts and one room of form 44 with an hour of voice.
void makeFolder(const QString& Dir, int Students)
{
    // The JSON is put together by hand, with the comma before every entry but the first, so the
    // array never ends in a comma. For i = 3 the entry has name s3, password p3 and id 5003; the
    // benchmark logs in by the same pattern.
    QByteArray accounts = "{\"accounts\": [\n";
    for (int i = 0; i < Students; ++i)
        accounts += QStringLiteral("%1{\"name\": \"s%2\", \"password\": \"p%2\", \"id\": %3, "
                                   "\"shownName\": \"学生%2\", \"place\": \"本地\", \"role\": 0, "
                                   "\"school\": 101, \"rating\": 1000, \"kind\": \"active\"}\n")
                        .arg(i ? "," : "")
                        .arg(i)
                        .arg(5000 + i)
                        .toUtf8();
    write(Dir + "/accounts.json", accounts + "]}\n");
    // The teacher s0 is also the first of the accounts made above, and the script path has to
    // match the file written below. The room's id 1 is the one the students ask to enter.
    write(Dir + "/classrooms.json",
          R"({"rooms": [{"id": 1, "name": "r", "teacher": "s0", "teacherName": "T", "minRating": 0,
   "capacity": 100, "voice": 44, "script": "classes/hour.txt", "start": "first"}]})");
    write(Dir + "/classes/hour.txt", "0 teacher 1\n0 voice 3600\n");
}

// CPU time used so far by the calling thread alone, in seconds: 2 s and 500,000,000 ns give 2.5.
// It has to be called on the thread being measured, which is why the benchmark passes it through
// server.Run.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void BM_ThirtyStudentsWithSpeexVoiceAtRealTime(benchmark::State& State)
{
    constexpr int Students = 30;
    constexpr int Seconds = 5;
    QTemporaryDir dir;
    makeFolder(dir.path(), Students);
    TServerOptions options;
    options.DataDir = dir.path();
    options.AutoPorts = true;
    options.LogFile = dir.filePath("server.log");
    // The real clock is needed here because the CPU share is taken against wall time; the seeded
    // class below moves its clock with Advance instead.
    TServerThread server(options, TServerClock::TMode::Real);
    QString fault;
    if (!server.Start(fault)) {
        State.SkipWithError(fault.toStdString().c_str());
        return;
    }
    // With AutoPorts the port is not known beforehand, so it is asked for once the server has
    // started.
    const int port = server.Port(QStringLiteral("classroom"));
    std::vector<std::unique_ptr<TTcpClient>> students;
    for (int i = 0; i < Students; ++i) {
        auto c = std::make_unique<TTcpClient>();
        c->Host = QStringLiteral("127.0.0.1");
        c->Port = port;
        // One thread reads all 30 connections in turn, so the wait on a silent one is kept short
        // to let the others be drained in time.
        c->ReadTimeout = 1;
        if (!c->Connect()) {
            State.SkipWithError("no connection");
            return;
        }
        const QByteArray name = QByteArray("s") + QByteArray::number(i);
        const QByteArray password = QByteArray("p") + QByteArray::number(i);
        // The login and the request to enter room 1 go out back to back without waiting for
        // answers. Nothing is read before the timed loop, so the answers count in the bytes
        // received.
        c->Write(Frame32(1, TWireWriter().Bytes8(name).Bytes8(password).Data()));
        c->Write(Frame32(2, TWireWriter().U32(1).Data()));
        students.push_back(std::move(c));
    }
    int64_t received = 0;
    for (auto _ : State) {
        double cpuStart = 0, cpuEnd = 0;
        // CPU time is sampled at both ends and subtracted, which leaves out what starting the
        // server had already used.
        server.Run([&](TDevServer&) { cpuStart = threadSeconds(); });
        QElapsedTimer wall;
        wall.start();
        // The time is checked only between rounds over all the students, so the loop can run a
        // little past 5 s.
        while (wall.elapsed() < Seconds * 1000) {
            for (const auto& c : students)
                received += c->ReadUntilSilent().size();
        }
        server.Run([&](TDevServer&) { cpuEnd = threadSeconds(); });
        // Divided by the wall time that really passed, not by the nominal 5 s: 0.25 s of CPU over
        // 5.0 s is a share of 0.05, shown as 5 percent.
        const double share = (cpuEnd - cpuStart) / (double(wall.elapsed()) / 1000.0);
        State.counters["core_percent"] = 100.0 * share;
    }
    State.counters["bytes_per_second"] = double(received) / Seconds;
}
// The received bytes add up over iterations while the rate divides by a single 5 s span, so the
// count has to stay at one iteration.
BENCHMARK(BM_ThirtyStudentsWithSpeexVoiceAtRealTime)->Iterations(1)->Unit(benchmark::kSecond);

void BM_AnHourOfScriptedClassAheadOfTime(benchmark::State& State)
{
    const int form = int(State.range(0));
    // An hour of voice with a board frame every ten seconds, a note every minute, a pause
    // every ten minutes.
    QByteArray script = "0 teacher 1\n0 voice 3600\n";
    // Times are in milliseconds and the move number runs from 1 to 30 and starts over: s = 290
    // gives "290500 board game1.sgf 30", s = 300 gives move 1 again. That makes 360 board lines.
    for (int s = 0; s < 3600; s += 10)
        script += QStringLiteral("%1 board game1.sgf %2\n")
                      .arg(s * 1000 + 500)
                      .arg(s / 10 % 30 + 1)
                      .toUtf8();
    for (int m = 0; m < 60; ++m)
        script += QStringLiteral("%1 note 李明 张华\n").arg(m * 60000 + 700).toUtf8();
    // Each pause lasts 30 s, from 900 ms to 30,900 ms after its ten-minute mark. The lines are
    // grouped by kind, so the times in the script start over with each group.
    for (int m = 0; m < 60; m += 10)
        script += QStringLiteral("%1 pause 1\n%2 pause 0\n")
                      .arg(m * 60000 + 900)
                      .arg(m * 60000 + 30900)
                      .toUtf8();
    script += "3599000 end 1\n";
    const QList<TClassAction> actions = ParseScript(script, QStringLiteral("hour.txt"));
    TRoomConfig config;
    config.Id = 1;
    config.Teacher = QStringLiteral("teacher1");
    config.TeacherName = QStringLiteral("王老师");
    config.Capacity = 30;
    config.Form = form;
    TAccount student;
    student.Name = QStringLiteral("stu3300");
    student.ShownName = QStringLiteral("小明");
    QTemporaryDir dir;
    // The name has to be the one the script's board lines use, in the folder the records are
    // opened on.
    write(dir.filePath("game1.sgf"), Game);
    TClassRecords records(dir.path());
    int64_t bytes = 0, frames = 0;
    for (auto _ : State) {
        const QList<TTimedFrame> all = RenderClass(config, actions, records, student, 3600000);
        frames = all.size();
        // Set back for each iteration, so that both counters describe one rendered hour however
        // many iterations run.
        bytes = 0;
        for (const TTimedFrame& f : all)
            bytes += f.Frame.size();
        benchmark::DoNotOptimize(bytes);
    }
    State.counters["frames"] = double(frames);
    State.counters["megabytes"] = double(bytes) / 1e6;
}
BENCHMARK(BM_AnHourOfScriptedClassAheadOfTime)
    ->Arg(42)
    ->Arg(41)
    ->Arg(43)
    ->Arg(44)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// A student of the classroom link on a blocking client: requests written whole, the server's
// frames ([u32 N][type][N - 1 bytes]) cut from what arrives.
class TStudent {
public:
    bool Connect(int Port)
    {
        FClient.Host = QStringLiteral("127.0.0.1");
        FClient.Port = Port;
        FClient.ReadTimeout = 5;
        return FClient.Connect();
    }
    void Send(const QByteArray& Frame) { FClient.Write(Frame); }
    // Reads frames until Wanted takes one; false when none comes within 10 s.
    bool Until(const std::function<bool(uint8_t Type, const QByteArray& Body)>& Wanted)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000) {
            while (FBuffer.size() - FAt >= 4) {
                const int64_t n = qFromLittleEndian<uint32_t>(FBuffer.constData() + FAt);
                // A frame still arriving is left until more bytes come. A length of zero has no
                // type byte to cut, so it stays at the front and the call ends at its time limit.
                if (n == 0 || FBuffer.size() - FAt - 4 < n)
                    break;
                const uint8_t type = uint8_t(FBuffer[FAt + 4]);
                const QByteArray body = FBuffer.mid(FAt + 5, n - 1);
                // N counts the type byte but not its own four bytes: N = 5 means a body of 4 bytes
                // and a step of 9.
                FAt += 4 + n;
                ++Frames;
                if (Wanted(type, body))
                    return true;
            }
            // The buffer is shifted once per read rather than once per frame; FAt marks what is
            // already used in between.
            FBuffer.remove(0, FAt);
            FAt = 0;
            FClient.ReadUntilSilent(FBuffer);
        }
        return false;
    }
    // Whether a frame is a status line (type 4) that starts with Prefix.
    static bool IsStatus(uint8_t Type, const QByteArray& Body, const QString& Prefix)
    {
        // The text follows a four-byte length, so a shorter body cannot be read as a status line.
        if (Type != 4 || Body.size() < 4)
            return false;
        TWireReader r(Body);
        return FromUtf16Be(r.Bytes(r.U32())).startsWith(Prefix);
    }

    // Counts every whole frame cut from the stream, whether or not it was the one waited for.
    int64_t Frames = 0;

private:
    TTcpClient FClient;
    QByteArray FBuffer;
    qsizetype FAt = 0;
};

// The seed's two-minute class (form 42, ten board frames, homework, a choice, the end) for
// one student, from the connection through the countdown to the voice after the end line,
// the server's clock moved on by hand: 80 s, then the homework, then 60 s. Run from the
// source root, where the seed folder is devserver/data.
void BM_SeededClassFromCountdownToEnd(benchmark::State& State)
{
    if (!QFileInfo::exists(QStringLiteral("devserver/data/classrooms.json"))) {
        State.SkipWithError("run from the source root: devserver/data is not here");
        return;
    }
    int64_t frames = 0;
    for (auto _ : State) {
        // Each iteration needs a server of its own, since the previous one's clock has been moved
        // past the end of the class.
        TServerOptions options;
        options.DataDir = QStringLiteral("devserver/data");
        options.AutoPorts = true;
        TServerThread server(options);
        QString fault;
        if (!server.Start(fault)) {
            State.SkipWithError(fault.toStdString().c_str());
            return;
        }
        QElapsedTimer wall;
        wall.start();
        TStudent s;
        const auto room = [](uint8_t Type) { return Frame32(Type, TWireWriter().U32(1).Data()); };
        // Returns the writer rather than its bytes, so that the homework request can add its text
        // after the room and the name.
        const auto user = [] { return TWireWriter().U32(1).Latin32(QStringLiteral("stu3300")); };
        bool ok = s.Connect(server.Port(QStringLiteral("classroom")));
        s.Send(Frame32(1, TWireWriter().Bytes8("stu3300").Bytes8("pass3300").Data()));
        // Once a step has failed, ok keeps the later waits from running, so a broken run does not
        // spend 10 s on each of them.
        ok = ok && s.Until([](uint8_t T, const QByteArray&) { return T == 1; });
        s.Send(room(2));
        ok = ok && s.Until([](uint8_t T, const QByteArray& B) {
            return TStudent::IsStatus(T, B, QStringLiteral("300005"));
        });
        // The clock is moved only after the status line has come, so the student is already being
        // answered when the 80 s pass.
        server.Advance(10000 + 70000);
        ok = ok && s.Until([](uint8_t T, const QByteArray& B) {
            return T == 99 && !B.isEmpty() && uint8_t(B[0]) == 46;
        });
        s.Send(Frame32(7, user().Data()));
        s.Send(Frame32(8, user().Latin32(QStringLiteral("STEP B[rh]")).Data()));
        s.Send(room(9));
        s.Send(Frame32(11));
        ok = ok && s.Until([](uint8_t T, const QByteArray&) { return T == 10; });
        // Moved on only after the type 10 frame has arrived, which keeps the homework exchange
        // ahead of the class's end.
        server.Advance(60000);
        ok = ok && s.Until([](uint8_t T, const QByteArray& B) {
            return TStudent::IsStatus(T, B, QStringLiteral("300012"));
        });
        s.Send(Frame32(11));
        ok = ok && s.Until([](uint8_t T, const QByteArray&) { return T == 10; });
        // The span runs from before the connection to the last awaited frame; starting and
        // stopping the server are left out, hence the manual time.
        State.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
        if (!ok) {
            State.SkipWithError("the class did not run to its end");
            return;
        }
        frames = s.Frames;
    }
    State.counters["frames"] = double(frames);
}
BENCHMARK(BM_SeededClassFromCountdownToEnd)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv, {.App = bench::TBenchApp::Gui, .Offscreen = false});
}
