// The match servers, with a match of 100 to 1,600 entrants playing a game a pair. A join
// answered (the entrants, the users and the live games): in the hall itself (the server's own
// time), and over loopback from the client's first request to the last part of the games list;
// a round start and the results history of ten rounds, each with the fitted order of its
// growth. Then the relay of 400 entrants: 200 games with one move a second each for ten seconds
// over loopback, from the mover's send to the receipt by both players; its median is judged against
// 1 ms only where RADIZ_LOAD_STRICT=1 says the machine is given to the run, and printed always.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <vector>

#include "bench/benchMain.h"
#include "benchLinkClient.h"
#include "common/handshake.h"
#include "devserver/devServer.h"
#include "devserver/match/matchHall.h"
#include "devserver/match/matchServer.h"
#include "devserver/match/tests/matchRecording.h"
#include "devserver/serverContext.h"
#include "devserver/serverThread.h"
#include "devserver/wire.h"

using namespace devserver;
using namespace devserver::match;

namespace {

// The match of the relay; the joins, round starts and histories run at sizes from 100 to 1,600
// entrants, with the fitted order of their growth.
constexpr int RelayPlayers = 400;
constexpr int32_t MatchId = 1;
constexpr int RelaySeconds = 10;

double nowMs()
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count()) /
           1e6;
}

// A data folder: the players p0 to p(Players - 1), all entrants of match 1, and a guest who
// watches.
class TMatchData {
public:
    // Terms replaces the match's start ("startsAt": "now") with more of its fields.
    explicit TMatchData(int Players, const QByteArray& Terms = "\"startsAt\": \"now\"")
    {
        QByteArray accounts = "{\"accounts\": [\n";
        QByteArray entrants;
        for (int i = 0; i < Players; ++i) {
            accounts += QStringLiteral("{\"name\": \"p%1\", \"password\": \"pw\", \"id\": %2, "
                                       "\"shownName\": \"棋手%1\", \"place\": \"北京市海淀区\", "
                                       "\"role\": 0, \"school\": %3, \"rating\": %4, \"kind\": "
                                       "\"active\"},\n")
                            .arg(i)
                            .arg(100 + i)
                            .arg(1 + i % 40)
                            .arg(1000 + i * 17 % 4000)
                            .toUtf8();
            entrants += QStringLiteral("%1\"p%2\"").arg(i ? ", " : "").arg(i).toUtf8();
        }
        accounts += "{\"name\": \"guest\", \"password\": \"pw\", \"id\": 1, \"shownName\": "
                    "\"客人\", \"place\": \"北京\", \"role\": 0, \"school\": 1, \"rating\": "
                    "3000, \"kind\": \"active\"}]}\n";
        write("accounts.json", accounts);
        write("matches.json", "{\"matches\": [{\"id\": 1, \"server\": 1, \"title\": \"四百人赛\", "
                              "\"type\": 1, " +
                                  Terms +
                                  ", \"gametime\": "
                                  "\"2026-05-01 09:00:00\", \"entrants\": [" +
                                  entrants + "]}]}\n");
    }
    QString Path() const { return FDir.path(); }

private:
    void write(const char* Name, const QByteArray& Bytes)
    {
        QFile f(FDir.filePath(QString::fromLatin1(Name)));
        f.open(QIODevice::WriteOnly);
        f.write(Bytes);
    }
    QTemporaryDir FDir;
};

QString player(int I)
{
    return QStringLiteral("p%1").arg(I);
}

// The point of move K of a game: black along the first line, white along the third, so no
// stone is ever taken.
QByteArray point(int K)
{
    static const char letters[] = "ABCDEFGHJKLMNOPQRST";
    return QByteArray(1, letters[(K / 2) % 19]) + (K % 2 ? 'C' : 'A');
}

// The server's own part: a guest's join (68, 8, 9) of the match, answered with the entrants,
// 401 users and 200 games.
void BM_MatchJoinInTheHall(benchmark::State& State)
{
    const int Players = int(State.range(0));
    const int Games = Players / 2;
    TMatchData data(Players);
    TServerContext context(TServerClock::TMode::Manual);
    context.Log.SetEcho(false);
    context.State = TServerState(LoadDataFolder(data.Path()));
    TMatchHall hall(context);
    hall.Load(context.State.Data());
    std::vector<std::unique_ptr<test::TRecordingPeer>> peers;
    std::vector<std::unique_ptr<TMatchConnection>> players;
    for (int i = 0; i <= Players; ++i) {
        peers.push_back(std::make_unique<test::TRecordingPeer>());
        players.push_back(std::make_unique<TMatchConnection>(hall, *peers.back(), 1));
        const QByteArray name = i < Players ? player(i).toLatin1() : QByteArray("guest");
        if (!test::LogInToMatch(*players.back(), *peers.back(), name, "pw")) {
            State.SkipWithError("no login");
            return;
        }
        if (i < Players)
            players.back()->Received(test::MatchRequest(OpJoin, MatchId));
    }
    QString fault;
    for (int g = 0; g < Games; ++g)
        hall.StartGame(MatchId, player(2 * g), player(2 * g + 1), {game::TGameKind::Normal, 600, 0},
                       fault);
    TMatchConnection& guest = *players.back();
    test::TRecordingPeer& guestPeer = *peers.back();
    const QByteArray join = test::MatchRequest(OpJoin, MatchId) +
                            test::MatchRequest(game::OpUserList, MatchId, QByteArray(1, '\1')) +
                            test::MatchRequest(game::OpGameList, MatchId, QByteArray(1, '\1'));
    int64_t bytes = 0;
    for (auto _ : State) {
        State.PauseTiming();
        for (auto& p : peers)
            p->Sent.clear();
        State.ResumeTiming();
        guest.Received(join);
        State.PauseTiming();
        bytes = 0;
        for (const QByteArray& f : guestPeer.Sent)
            bytes += f.size();
        guest.Received(test::MatchRequest(OpLeave, MatchId));
        State.ResumeTiming();
    }
    State.counters["bytes"] = double(bytes);
    State.SetComplexityN(Players);
    for (auto& c : players)
        c->Closed();
}
BENCHMARK(BM_MatchJoinInTheHall)
    ->RangeMultiplier(2)
    ->Range(100, 1600)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

// The entrants of a ten-round match, logged in and joined, in the hall itself.
struct TRoundHall {
    explicit TRoundHall(int Count) : Players(Count) {}
    const int Players;
    TMatchData Data{Players, "\"startsAt\": 3600, \"rounds\": 10"};
    TServerContext Context{TServerClock::TMode::Manual};
    std::unique_ptr<TMatchHall> Hall;
    std::vector<std::unique_ptr<test::TRecordingPeer>> Peers;
    std::vector<std::unique_ptr<TMatchConnection>> Entrants;

    bool Open()
    {
        Context.Log.SetEcho(false);
        Context.State = TServerState(LoadDataFolder(Data.Path()));
        Hall = std::make_unique<TMatchHall>(Context);
        Hall->Load(Context.State.Data());
        for (int i = 0; i < Players; ++i) {
            Peers.push_back(std::make_unique<test::TRecordingPeer>());
            Entrants.push_back(std::make_unique<TMatchConnection>(*Hall, *Peers.back(), 1));
            if (!test::LogInToMatch(*Entrants.back(), *Peers.back(), player(i).toLatin1(), "pw"))
                return false;
            Entrants.back()->Received(test::MatchRequest(OpJoin, MatchId));
        }
        Clear();
        return true;
    }
    // Forgets the frames sent. Every join and round step is told to all present, so they are
    // N squared small blocks: their memory goes back at once, or the allocator would gather
    // them at the first larger request inside the timed part.
    void Clear()
    {
        for (auto& p : Peers)
            p->Sent.clear();
        malloc_trim(0);
    }
    ~TRoundHall()
    {
        for (auto& c : Entrants)
            c->Closed();
    }
};

// A round start of 400 joined entrants: the pairing (200 tables), "NextRound" to everybody
// and the pairing list that each client then asks for (420001).
void BM_MatchRoundStart(benchmark::State& State)
{
    int64_t bytes = 0;
    for (auto _ : State) {
        State.PauseTiming();
        auto room = std::make_unique<TRoundHall>(int(State.range(0)));
        if (!room->Open()) {
            State.SkipWithError("no login");
            return;
        }
        QString fault;
        State.ResumeTiming();
        room->Hall->RoundStep(MatchId, QStringLiteral("start"), fault);
        for (auto& c : room->Entrants)
            c->Received(test::MatchRequest(OpRoundStart, MatchId));
        State.PauseTiming();
        bytes = 0;
        for (const QByteArray& f : room->Peers.front()->Sent)
            bytes += f.size();
        // The entrants leave outside the time: each leave is told to all the others.
        room.reset();
        State.ResumeTiming();
    }
    State.counters["bytesEach"] = double(bytes);
    State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_MatchRoundStart)
    ->RangeMultiplier(2)
    ->Range(100, 1600)
    ->Iterations(10)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

// The results history of ten rounds of 400 entrants, built and sent to one client (410007).
void BM_MatchResultsHistory(benchmark::State& State)
{
    TRoundHall room(int(State.range(0)));
    if (!room.Open()) {
        State.SkipWithError("no login");
        return;
    }
    QString fault;
    for (int round = 0; round < 10; ++round) {
        room.Hall->RoundStep(MatchId, QStringLiteral("start"), fault);
        room.Hall->RoundStep(MatchId, QStringLiteral("end"), fault);
    }
    room.Clear();
    TMatchConnection& asker = *room.Entrants.front();
    int64_t bytes = 0;
    for (auto _ : State) {
        asker.Received(test::MatchRequest(OpHistory, MatchId, QByteArray(1, '\0')));
        State.PauseTiming();
        bytes = 0;
        for (const QByteArray& f : room.Peers.front()->Sent)
            bytes += f.size();
        room.Peers.front()->Sent.clear();
        // The hall makes the list once a round; forgotten here, every ask makes it again.
        const_cast<TMatch*>(room.Hall->Match(MatchId))->HistoryFrames.clear();
        State.ResumeTiming();
    }
    State.counters["bytes"] = double(bytes);
    State.counters["rows"] = double(room.Hall->Match(MatchId)->Rounds->History().size());
    State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_MatchResultsHistory)
    ->RangeMultiplier(2)
    ->Range(100, 1600)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

// The server with the players logged in, joined and playing a game a pair.
class TRelayRun {
public:
    explicit TRelayRun(int Count, bool GLibLoop = false)
        : Players(Count), Games(Count / 2), FData(Count), FGLibLoop(GLibLoop)
    {
    }
    bool Start(QString& Fault)
    {
        TServerOptions options;
        options.DataDir = FData.Path();
        options.AutoPorts = true;
        options.LogFile = FData.Path() + QStringLiteral("/server.log");
        FServer = std::make_unique<TServerThread>(options, TServerClock::TMode::Real, FGLibLoop);
        if (!FServer->Start(Fault))
            return false;
        Port = FServer->Port(QStringLiteral("match1"));
        Clients.resize(Players);
        for (int i = 0; i < Players; ++i) {
            Clients[size_t(i)] = std::make_unique<bench::TLinkBenchClient>();
            if (!Clients[size_t(i)]->LogIn(Port, player(i).toLatin1(), BuildMatchLinkAnswer)) {
                Fault = QStringLiteral("no login of %1").arg(player(i));
                return false;
            }
            Clients[size_t(i)]->Send(test::MatchRequest(OpJoin, MatchId));
            if (i % 50 == 49)
                DropAll();
        }
        // Every join is in before the games start.
        Clients.back()->Send(test::MatchRequest(game::OpNetCheck, MatchId));
        Clients.back()->Wait(game::KindNetCheck);
        QString fault;
        FServer->Run([&](TDevServer& S) {
            TMatchHall& hall = static_cast<TMatchServer*>(S.Module("match1"))->Hall();
            for (int g = 0; g < Games; ++g) {
                if (hall.StartGame(MatchId, player(2 * g), player(2 * g + 1),
                                   {game::TGameKind::Normal, 3600, 0}, fault) != g + 1)
                    return;
            }
        });
        DropAll();
        if (!fault.isEmpty())
            Fault = fault;
        return fault.isEmpty();
    }
    void DropAll()
    {
        for (auto& c : Clients) {
            if (c)
                c->Drop();
        }
    }

    const int Players;
    const int Games;
    int Port = 0;
    std::vector<std::unique_ptr<bench::TLinkBenchClient>> Clients;

private:
    TMatchData FData;
    bool FGLibLoop;
    std::unique_ptr<TServerThread> FServer;
};

// The sizes of the runs over loopback: 100 to 1,600 entrants, each twice the one before, timed
// by the benchmark itself.
void overLoopbackSizes(benchmark::internal::Benchmark* B)
{
    B->RangeMultiplier(2)->Range(100, 1600)->Iterations(20)->UseManualTime()->Complexity()->Unit(
        benchmark::kMillisecond);
}

// Starts Run, of State's size, and logs Guest in to it; false, with State skipped, when
// either fails.
bool startWithGuest(benchmark::State& State, TRelayRun& Run, bench::TLinkBenchClient& Guest)
{
    State.SetComplexityN(State.range(0));
    QString fault;
    if (!Run.Start(fault)) {
        State.SkipWithError(fault.toStdString().c_str());
        return false;
    }
    if (!Guest.LogIn(Run.Port, "guest", BuildMatchLinkAnswer)) {
        State.SkipWithError("no login of the guest");
        return false;
    }
    return true;
}

// A guest's join over loopback: from its first request to the last part of the games list.
void BM_MatchJoinOverLoopback(benchmark::State& State)
{
    TRelayRun run(int(State.range(0)));
    bench::TLinkBenchClient guest;
    if (!startWithGuest(State, run, guest))
        return;
    const QByteArray join = test::MatchRequest(OpJoin, MatchId) +
                            test::MatchRequest(game::OpUserList, MatchId, QByteArray(1, '\1')) +
                            test::MatchRequest(game::OpGameList, MatchId, QByteArray(1, '\1'));
    for (auto _ : State) {
        const double from = nowMs();
        guest.Send(join);
        // The games list is the last: its final part has part == count.
        bool done = false;
        while (!done) {
            const QByteArray body = guest.Wait(game::KindGameList);
            if (body.isNull()) {
                State.SkipWithError("no games list");
                return;
            }
            done = qFromLittleEndian<int16_t>(body.constData()) ==
                   qFromLittleEndian<int16_t>(body.constData() + 2);
        }
        State.SetIterationTime((nowMs() - from) / 1000);
        guest.Send(test::MatchRequest(OpLeave, MatchId));
        run.DropAll();
        guest.Send(test::MatchRequest(game::OpNetCheck, MatchId));
        guest.Wait(game::KindNetCheck);
    }
}
BENCHMARK(BM_MatchJoinOverLoopback)->Apply(overLoopbackSizes);

// A guest's arrival told to every other entrant over loopback: from its join request to the
// last of the others reading the arrival notice, with the server on the servers' event loop
// or (the pair) on the GLib one.
void arrivalToldToAll(benchmark::State& State, bool GLibLoop)
{
    TRelayRun run(int(State.range(0)), GLibLoop);
    bench::TLinkBenchClient guest;
    if (!startWithGuest(State, run, guest))
        return;
    for (auto _ : State) {
        run.DropAll();
        const double from = nowMs();
        guest.Send(test::MatchRequest(OpJoin, MatchId));
        for (auto& c : run.Clients) {
            if (c->Wait(game::KindUserEnters).isNull()) {
                State.SkipWithError("an entrant was not told of the arrival");
                return;
            }
        }
        State.SetIterationTime((nowMs() - from) / 1000);
        guest.Send(test::MatchRequest(OpLeave, MatchId));
        guest.Send(test::MatchRequest(game::OpNetCheck, MatchId));
        guest.Wait(game::KindNetCheck);
    }
}
void BM_MatchArrivalToldToAll(benchmark::State& State)
{
    arrivalToldToAll(State, false);
}
void BM_MatchArrivalToldToAllOnGLib(benchmark::State& State)
{
    arrivalToldToAll(State, true);
}
BENCHMARK(BM_MatchArrivalToldToAll)->Apply(overLoopbackSizes);
BENCHMARK(BM_MatchArrivalToldToAllOnGLib)->Apply(overLoopbackSizes);

// 200 games with one move a second each, ten seconds over loopback.
void BM_MatchRelayOverLoopback(benchmark::State& State)
{
    TRelayRun run(RelayPlayers);
    const int Players = run.Players;
    const int Games = run.Games;
    QString fault;
    if (!run.Start(fault)) {
        State.SkipWithError(fault.toStdString().c_str());
        return;
    }
    for (auto& c : run.Clients)
        ::fcntl(c->Fd, F_SETFL, ::fcntl(c->Fd, F_GETFL, 0) | O_NONBLOCK);
    std::vector<pollfd> fds;
    for (auto& c : run.Clients)
        fds.push_back(pollfd{c->Fd, POLLIN, 0});
    for (auto _ : State) {
        // Game g moves at g * 5 ms into each second.
        const int moves = RelaySeconds;
        std::vector<std::vector<double>> sent(Games, std::vector<double>(size_t(moves), 0));
        std::vector<int> nextMove(Games, 0);
        // Echoes each player has read of its game, and when the first of the two came.
        std::vector<int> echoes(Players, 0);
        std::vector<std::vector<int>> seen(Games, std::vector<int>(size_t(moves), 0));
        std::vector<double> latencies;
        const double start = nowMs() + 100;
        int pending = Games * moves;
        int errors = 0;
        while (pending > 0 && nowMs() < start + (RelaySeconds + 5) * 1000.0) {
            const double now = nowMs();
            double nextDue = now + 50;
            for (int g = 0; g < Games; ++g) {
                const int k = nextMove[size_t(g)];
                if (k >= moves)
                    continue;
                const double due = start + k * 1000.0 + g * 5.0;
                if (due <= now) {
                    bench::TLinkBenchClient& mover = *run.Clients[size_t(2 * g + k % 2)];
                    sent[size_t(g)][size_t(k)] = nowMs();
                    mover.Send(test::MatchRequest(
                        game::OpMove, MatchId, TWireWriter().I16(g + 1).Bytes16(point(k)).Data()));
                    ++nextMove[size_t(g)];
                } else {
                    nextDue = std::min(nextDue, due);
                }
            }
            const int wait = std::max(0, int(nextDue - nowMs()));
            if (::poll(fds.data(), nfds_t(fds.size()), wait) <= 0)
                continue;
            for (size_t i = 0; i < fds.size(); ++i) {
                if (!(fds[i].revents & POLLIN))
                    continue;
                bench::TLinkBenchClient& c = *run.Clients[i];
                if (!c.Pump())
                    ++errors;
                uint8_t kind = 0;
                QByteArray body;
                while (c.Take(kind, body)) {
                    if (kind == game::KindRawLine)
                        ++errors; // ERRORSTEP
                    if (kind != game::KindMove)
                        continue;
                    const int g = qFromLittleEndian<int16_t>(body.constData() + 4) - 1;
                    const int k = echoes[i]++;
                    if (g != int(i) / 2 || k >= moves) {
                        ++errors;
                        continue;
                    }
                    if (++seen[size_t(g)][size_t(k)] == 2) {
                        latencies.push_back(nowMs() - sent[size_t(g)][size_t(k)]);
                        --pending;
                    }
                }
            }
        }
        std::sort(latencies.begin(), latencies.end());
        const auto at = [&](double P) {
            return latencies.empty()
                       ? 0.0
                       : latencies[std::min(latencies.size() - 1, size_t(P * latencies.size()))];
        };
        const double p50 = at(0.5), p99 = at(0.99);
        State.SetIterationTime(p50 / 1000);
        State.counters["p50_ms"] = p50;
        State.counters["p99_ms"] = p99;
        State.counters["relays"] = double(latencies.size());
        State.counters["errors"] = double(errors + pending);
        std::printf("match relay: %zu moves of %d games, p50 %.3f ms, p99 %.3f ms, %d errors; "
                    "%s the 1 ms target (judged with RADIZ_LOAD_STRICT=1)\n",
                    latencies.size(), Games, p50, p99, errors + pending,
                    p50 < 1.0 ? "meets" : "misses");
        if (errors + pending > 0)
            State.SkipWithError("moves were lost or refused");
        else if (qEnvironmentVariableIntValue("RADIZ_LOAD_STRICT") == 1 && p50 >= 1.0)
            State.SkipWithError("the relay's median is above 1 ms");
    }
}
BENCHMARK(BM_MatchRelayOverLoopback)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv, {.App = bench::TBenchApp::Core});
}
