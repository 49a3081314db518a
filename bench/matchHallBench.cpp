// The match hall: a slot pump tick with nothing queued, the main window's marker poll with no
// file, one line added to a diagnostic log of 100,000 lines (appended, and the whole log
// rewritten beside it for comparison), and the join of a large match over loopback, from the
// login's acceptance ("200004") to the tables grid of the match tab, once paced by the real 25 ms
// ticks and once with the ticks run back to back. The match server is scripted in this process (the
// frames built by the local platform server's own builders).
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/benchMain.h"
#include "common/debugLines.h"
#include "devserver/dataFolder.h"
#include "devserver/listRecords.h"
#include "devserver/match/matchFrames.h"
#include "match/hall/matchLaunchRecord.h"
#include "match/hall/newbisaiF.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace {

constexpr int32_t BigMatch = 1;
constexpr int UserCount = 2000;
constexpr int GameCount = 500;

QByteArray frame16(uint8_t Opcode, const QByteArray& Fields = {})
{
    const int16_t length = int16_t(1 + Fields.size());
    return QByteArray(1, char(length & 0xFF)) + char((length >> 8) & 0xFF) + char(Opcode) + Fields;
}

// What the scripted server answers after the login: the match list, and on the join the
// users, the games and the pairing list.
struct TBigMatchFrames {
    QByteArray List, Users, Games, Pairings;

    TBigMatchFrames()
    {
        using namespace devserver::match;
        TMatchEntry entry;
        entry.Id = BigMatch;
        entry.Rounds = 5;
        entry.Title = QStringLiteral("大赛");
        entry.GameTime = 46000;
        List = LineFrame("220004 --start--") + EntryFrame(entry) + LineFrame("220004 --stop--");
        QByteArray users, games, pairings;
        for (int i = 0; i < UserCount; ++i) {
            devserver::TAccount a;
            a.Name = QStringLiteral("p%1").arg(i);
            a.Id = 100 + i;
            a.ShownName = QStringLiteral("棋手%1").arg(i);
            a.Place = QStringLiteral("北京");
            a.School = 1 + i % 40;
            a.Rating = 1000 + i * 17 % 4000;
            users += devserver::UserRecord(a, i < 2 * GameCount ? 5 : 1);
        }
        for (int k = 0; k < GameCount; ++k) {
            devserver::TGame g;
            g.Id = k + 1;
            g.Type = 1;
            g.Komi = QStringLiteral("7.5");
            g.Status = 1;
            g.FreeTime = 600;
            games += devserver::GameRecord(g, 100 + 2 * k, 101 + 2 * k);
            TPairingRow row;
            row.PairId = k + 1;
            row.BlackId = 101 + 2 * k;
            row.WhiteId = 100 + 2 * k;
            row.BlackName = QStringLiteral("p%1").arg(2 * k + 1);
            row.WhiteName = QStringLiteral("p%1").arg(2 * k);
            row.Code = 4;
            pairings += PairingRecord(row);
        }
        for (const QByteArray& f : MatchListFrames(4, BigMatch, users, true))
            Users += f;
        for (const QByteArray& f : MatchListFrames(5, BigMatch, games, true))
            Games += f;
        for (const QByteArray& f : MatchListFrames(KindPairings, BigMatch, pairings, true))
            Pairings += f;
    }
};

// One scripted connection: the text challenge, the login, then the answers by request.
class TScriptedMatchServer {
public:
    explicit TScriptedMatchServer(const TBigMatchFrames& Frames) : FFrames(Frames)
    {
        FServer.listen(QHostAddress::LocalHost, 0);
    }
    int Port() const { return FServer.serverPort(); }
    // Reads what came and answers it; the time the login was accepted.
    void Step(QElapsedTimer& Clock, qint64& AcceptedAt)
    {
        if (!FPeer && FServer.hasPendingConnections()) {
            FPeer = FServer.nextPendingConnection();
            FPeer->write("200001 C\r");
        }
        if (!FPeer)
            return;
        FGot += FPeer->readAll();
        if (!FGreeted) {
            const qsizetype cr = FGot.indexOf('\r');
            if (cr < 0)
                return;
            FGot.remove(0, cr + 1);
            FGreeted = true;
            FPeer->write(frame16(50, QByteArray::fromHex("0100") + "L") + frame16(51) +
                         frame16(52));
        }
        while (FGot.size() >= 2) {
            const int length = uint8_t(FGot[0]) | (uint8_t(FGot[1]) << 8);
            if (FGot.size() < 2 + length)
                break;
            const uint8_t op = length > 0 ? uint8_t(FGot[2]) : 0;
            FGot.remove(0, 2 + length);
            if (op == 5) {
                AcceptedAt = Clock.nsecsElapsed();
                FPeer->write(frame16(54));
            } else if (op == 70) {
                FPeer->write(FFrames.List);
            } else if (op == 8) {
                FPeer->write(FFrames.Users);
            } else if (op == 9) {
                FPeer->write(FFrames.Games);
            } else if (op == 66) {
                FPeer->write(FFrames.Pairings);
            }
        }
        FPeer->flush();
    }

private:
    const TBigMatchFrames& FFrames;
    QTcpServer FServer;
    QTcpSocket* FPeer = nullptr;
    QByteArray FGot;
    bool FGreeted = false;
};

TPlatformSettings benchSettings()
{
    TPlatformSettings settings;
    // The frames' pages are refused at once.
    settings.MainWebHost = settings.RecordHost = settings.LotteryHost = QStringLiteral("127.0.0.1");
    settings.WebPort = 1;
    return settings;
}

void BM_SlotPumpIdle(benchmark::State& State)
{
    const TPlatformSettings settings = benchSettings();
    match::newbisai::TnewbisaiFrame hall(settings, [] {});
    hall.SetManualTimers();
    hall.Init();
    hall.SetServerInfo(QStringLiteral("h"), 0, 7); // a link that never connects
    for (auto _ : State)
        hall.PumpTimer(1);
}
BENCHMARK(BM_SlotPumpIdle)->Unit(benchmark::kMicrosecond);

// Paced: the hall's real timers; unpaced: the ticks back to back.
void joinBigMatch(benchmark::State& State, bool Paced)
{
    static const TBigMatchFrames frames;
    const TPlatformSettings settings = benchSettings();
    for (auto _ : State) {
        TScriptedMatchServer server(frames);
        auto hall = std::make_unique<match::newbisai::TnewbisaiFrame>(settings, [] {});
        if (!Paced)
            hall->SetManualTimers();
        hall->Init();
        hall->SetUserInfo(QStringLiteral("me"), QStringLiteral("pw"), 1, 0, 1);
        hall->resize(1001, 666);
        hall->show();
        hall->SetServerInfo(QStringLiteral("127.0.0.1"), server.Port(), BigMatch);
        QElapsedTimer clock;
        clock.start();
        qint64 accepted = -1;
        const auto shown = [&] {
            const match::newbisai::TLocalRoom* room = hall->FindRoom(BigMatch);
            const match::bisai::TbisaiFrame* f = room ? room->SelfMatchWindow() : nullptr;
            return f && f->Lists.AllTables.size() == size_t(GameCount) &&
                   f->Lists.AllUsers.Count() == UserCount &&
                   f->Lists.AllMatches.Count() == GameCount;
        };
        while (!shown() && clock.elapsed() < 20000) {
            server.Step(clock, accepted);
            QCoreApplication::processEvents(QEventLoop::AllEvents, Paced ? 5 : 0);
            if (!Paced)
                hall->AdvanceTimers(25);
        }
        if (!shown() || accepted < 0) {
            State.SkipWithError("the tables grid was not shown");
            break;
        }
        State.SetIterationTime(double(clock.nsecsElapsed() - accepted) / 1e9);
        hall.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void BM_JoinBigMatchPaced(benchmark::State& State)
{
    joinBigMatch(State, true);
}
BENCHMARK(BM_JoinBigMatchPaced)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_JoinBigMatchUnpaced(benchmark::State& State)
{
    joinBigMatch(State, false);
}
BENCHMARK(BM_JoinBigMatchUnpaced)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_MarkerPollNoFile(benchmark::State& State)
{
    QTemporaryDir folder;
    match::mainf::TMatchMarkerReader reader(folder.filePath(QStringLiteral("opengame.txt")));
    QString text;
    QString problem;
    for (auto _ : State)
        benchmark::DoNotOptimize(reader.Read(text, problem));
}
BENCHMARK(BM_MarkerPollNoFile)->Unit(benchmark::kMicrosecond);

// A diagnostic log of 100,000 lines as a long match leaves it.
QStringList longLog()
{
    QStringList lines;
    lines.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        lines << QStringLiteral("SERVER1 101 230002 %1 3 15 4 stu3300 idle04 0").arg(i);
    return lines;
}

void BM_DiagnosticLineAppend(benchmark::State& State)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("gamedebug.txt"));
    SaveDebugLines(longLog(), file);
    const QString line = QStringLiteral("SERVER1 101 230002 100001 3 15 4 stu3300 idle04 0");
    for (auto _ : State)
        benchmark::DoNotOptimize(AppendDebugLine(file, line));
}
BENCHMARK(BM_DiagnosticLineAppend)->Unit(benchmark::kMicrosecond);

void BM_DiagnosticLogRewrite(benchmark::State& State)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("gamedebug.txt"));
    QStringList lines = longLog();
    for (auto _ : State) {
        lines << QStringLiteral("SERVER1 101 230002 100001 3 15 4 stu3300 idle04 0");
        benchmark::DoNotOptimize(SaveDebugLines(lines, file));
        State.PauseTiming();
        lines.removeLast();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_DiagnosticLogRewrite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv,
                                {.ProgramFolder = true, .Messages = true, .Sounds = true});
}
