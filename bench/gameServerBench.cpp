// The game server. From connect to the end of the game list ("数据读取成功！") for the main
// client's lobby, with 5,000 users and 1,000 games, by the frames path and by the snapshot
// path: paced by the lobby's own 25 ms tick (one frame a tick, as the program runs), and with
// the tick run as fast as the loop turns (what the server, the wire and the decoder take).
// Then one move relayed to both players: in the hall itself (the server's own time), and
// over loopback from the mover's send to both players' receipt.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bench/benchMain.h"
#include "benchLinkClient.h"
#include "client/net/mainhall.h"
#include "common/handshake.h"
#include "devserver/dataFolder.h"
#include "devserver/game/gameServer.h"
#include "devserver/game/tests/recordingPeer.h"
#include "devserver/serverContext.h"
#include "devserver/serverThread.h"
#include "devserver/wire.h"
#include "platform/os/settings.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

using namespace devserver;
using namespace devserver::game;

namespace {

// The games seat users 2 to 2 × Games + 1, so Users must be at least that: 1,000 games reach
// user2001 of 5,000.
constexpr int Users = 5000;
constexpr int Games = 1000;

// A data folder: the account "me" and 4,999 idle users, 2,000 of them in 1,000 games.
class TListData {
public:
    TListData()
    {
        QByteArray accounts = "{\"accounts\": [\n{\"name\": \"me\", \"password\": \"pw\", \"id\": "
                              "1, \"shownName\": \"我\", \"place\": \"北京\", \"role\": 0, "
                              "\"school\": 1, \"rating\": 3300, \"kind\": \"active\"}";
        // Numbering starts at 2 because "me" has ID 1. The values follow from the number, so each
        // run gets the same data: user2 has school 3, rating 1002, 2 wins and 2 losses.
        for (int i = 2; i <= Users; ++i) {
            accounts +=
                QStringLiteral(",\n{\"name\": \"user%1\", \"password\": \"pw\", \"id\": "
                               "%1, \"shownName\": \"棋手%1\", \"place\": \"北京市海淀区\", "
                               "\"role\": 0, \"school\": %2, \"rating\": %3, \"wins\": "
                               "%4, \"losses\": %5, \"kind\": \"idle\"}")
                    .arg(i)
                    .arg(1 + i % 500)
                    .arg(1000 + i % 4000)
                    .arg(i % 300)
                    .arg(i % 200)
                    .toUtf8();
        }
        write("accounts.json", accounts + "]}\n");
        QByteArray games = "{\"games\": [";
        // Each game takes the next two users, so nobody sits in two games: game 1 is user2 against
        // user3, game 1000 is user2000 against user2001. The first argument puts a comma before
        // each game but the first, as JSON requires.
        for (int g = 0; g < Games; ++g) {
            games += QStringLiteral("%1\n{\"id\": %2, \"white\": \"user%3\", \"black\": "
                                    "\"user%4\", \"type\": 0, \"handicap\": 0, \"komi\": "
                                    "\"7.5\", \"status\": 1, \"freeTime\": 1200, \"whiteClock\": "
                                    "1100, \"blackClock\": 1100, \"moves\": \"\"}")
                         .arg(g ? "," : "")
                         .arg(g + 1)
                         .arg(2 + 2 * g)
                         .arg(3 + 2 * g)
                         .toUtf8();
        }
        write("games.json", games + "]}\n");
    }
    QString Path() const { return FDir.path(); }

private:
    void write(const char* Name, const QByteArray& Bytes)
    {
        QFile f(FDir.filePath(QString::fromLatin1(Name)));
        f.open(QIODevice::WriteOnly);
        f.write(Bytes);
    }
    // Deletes the folder when the object goes, so a TListData has to be declared before the server
    // that reads from it.
    QTemporaryDir FDir;
};

// Starts one server for the run and connects a new lobby to it in each iteration. Mode goes into
// the game_lists setting, and the benchmark's argument chooses between the lobby's own timer (1)
// and a tick called by hand (0).
void lists(benchmark::State& State, const char* Mode)
{
    const bool paced = State.range(0) != 0;
    TListData data;
    TServerOptions options;
    options.DataDir = data.Path();
    options.AutoPorts = true;
    options.Settings = {QStringLiteral("game_lists=") + QString::fromLatin1(Mode),
                        QStringLiteral("game_silence_ms=0")};
    TServerThread server(options, TServerClock::TMode::Real);
    QString fault;
    if (!server.Start(fault)) {
        State.SkipWithError(fault.toStdString().c_str());
        return;
    }
    QTemporaryDir folder;
    // The lobby gets an empty temporary folder with a "system" subfolder as its program folder, so
    // the run does not depend on files of an installed client.
    SetProgramFolder(folder.path());
    QDir(folder.path()).mkpath(QStringLiteral("system"));
    TPlatformSettings settings;
    settings.WebPort = server.Port(QStringLiteral("web"));
    const int port = server.Port(QStringLiteral("game"));
    for (auto _ : State) {
        // A new lobby for each pass starts with empty lists. Building it and calling Init() come
        // before the clock starts, so they are not in the reported time.
        TmainhallFrame lobby(settings);
        lobby.Init();
        QElapsedTimer t;
        t.start();
        // The clock is already running here, so connecting and logging in count as part of the
        // load.
        lobby.SetServerInfo(QStringLiteral("127.0.0.1"), port, QStringLiteral("me"),
                            QStringLiteral("pw"));
        // The timer is stopped so that the loop below is the one source of ticks; otherwise the 25
        // ms ticks would come on top of those made by hand.
        if (!paced)
            lobby.Timer1->stop();
        // The label's text is the end signal. It has to match exactly, so a change of that wording
        // in the lobby would make the run stop at the 20 second limit.
        while (lobby.label2->text() != QStringLiteral("数据读取成功！")) {
            if (t.elapsed() > 20000) {
                State.SkipWithError("the lists did not complete");
                return;
            }
            if (!paced)
                lobby.Timer1Timer();
            // The lobby lives on this thread, so its socket and timer events are handled only
            // while this call runs. Without it the label would never change.
            QCoreApplication::processEvents(QEventLoop::AllEvents, paced ? 5 : 0);
        }
        // The time is taken before the lists are checked and the lobby is destroyed, and is given
        // in seconds: 250,000,000 ns become 0.25.
        State.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        // The end text alone does not show that everything came, so both lists are counted as
        // well.
        if (lobby.AllUsers.size() != size_t(Users) || lobby.AllMatches.size() != size_t(Games)) {
            State.SkipWithError("incomplete lists");
            return;
        }
    }
    SetProgramFolder(QString());
}

void BM_GameServerListsByFrames(benchmark::State& State)
{
    lists(State, "frames");
}
// Manual time makes the benchmark report what lists() hands to SetIterationTime instead of the
// whole loop body. The count is fixed at five loads for each argument.
BENCHMARK(BM_GameServerListsByFrames)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("paced")
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_GameServerListsBySnapshot(benchmark::State& State)
{
    lists(State, "snapshot");
}
// Registered just like the frames run, so the two results differ by the game_lists setting alone.
BENCHMARK(BM_GameServerListsBySnapshot)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("paced")
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The server's own part of the frames path: both lists built, compressed and cut into parts.
void BM_GameServerBuildsBothLists(benchmark::State& State)
{
    TListData data;
    // No server thread and no sockets here: the hall is called directly on this thread and its
    // answers land in the recording peer.
    TServerContext context(TServerClock::TMode::Manual);
    context.State = TServerState(LoadDataFolder(data.Path()));
    TGameServer server(context, QStringLiteral("frames"));
    server.Listening();
    test::TRecordingPeer peer;
    TGameConnection me(server.Hall(), peer);
    if (!test::LogInDirectly(me, peer, "me", "pw")) {
        State.SkipWithError("no login");
        return;
    }
    int64_t parts = 0;
    for (auto _ : State) {
        // Cleared in each pass, or the count below would include the frames of earlier passes.
        peer.Sent.clear();
        // Both requests arrive in one block of bytes, so the connection also has to split them.
        // The answers are recorded by the time the call returns, which is why they can be counted
        // at once.
        me.Received(Frame16(OpUserList, TWireWriter().U8(1).Data()) +
                    Frame16(OpGameList, TWireWriter().U8(1).Data()));
        parts = peer.Sent.size();
    }
    State.counters["frames"] = double(parts);
    me.Closed();
}
BENCHMARK(BM_GameServerBuildsBothLists)->Unit(benchmark::kMillisecond);

// Legal moves of a random game, passes when none is left.
QList<QByteArray> randomGame(int Count, quint32 Seed)
{
    TGameBoard board(19);
    // A fixed seed gives the same game each time, so both relay benchmarks, which ask for 300
    // moves with seed 11, send identical moves.
    QRandomGenerator random(Seed);
    QList<QByteArray> moves;
    for (int i = 0; i < Count; ++i) {
        // Black has the even indexes. The relay loops choose the sender by the same parity, so the
        // two must change together.
        const uint8_t colour = i % 2 ? White : Black;
        const auto p = board.RandomLegal(colour, random);
        TPoint pass;
        pass.Type = TPoint::TType::Pass;
        // The move is played on the board before the next one is drawn, since what is legal
        // depends on the position so far.
        board.Play(colour, p ? *p : pass);
        moves << (p ? *p : pass).Text().toLatin1();
    }
    return moves;
}

// Hands each move straight to the mover's connection and looks at what both peers recorded, so
// neither network nor event loop is in the time.
void BM_GameServerRelayInTheHall(benchmark::State& State)
{
    TServerContext context(TServerClock::TMode::Manual);
    TDataFolder d;
    d.Accounts = {test::TestAccount("b", 1, 0, TAccountKind::Active),
                  test::TestAccount("w", 2, 0, TAccountKind::Active)};
    context.State = TServerState(d);
    TGameServer server(context, QStringLiteral("frames"));
    server.Listening();
    TGameHall& hall = server.Hall();
    test::TRecordingPeer peers[2];
    TGameConnection black(hall, peers[0]), white(hall, peers[1]);
    if (!test::LogInDirectly(black, peers[0], "b", "pw") ||
        !test::LogInDirectly(white, peers[1], "w", "pw")) {
        State.SkipWithError("no login");
        return;
    }
    const QList<QByteArray> moves = randomGame(300, 11);
    int32_t game = 0;
    // Starting at the end of the list makes the first iteration open a game through the same
    // branch that later replaces a finished one.
    int next = moves.size();
    for (auto _ : State) {
        if (next == moves.size()) {
            State.PauseTiming();
            // A game number of 0 means none has been started yet. Otherwise Black resigns the old
            // game before the same two players begin another, all with the timing paused.
            if (game)
                black.Received(Frame16(OpResign, TWireWriter().I16(game).Data()));
            QString fault;
            game = hall.StartGame("b", "w", {TGameKind::Normal, 600, 0}, fault);
            next = 0;
            State.ResumeTiming();
        }
        // Emptied before each move, so that the first recorded frame can only be an answer to this
        // one.
        for (auto& p : peers)
            p.Sent.clear();
        TGameConnection& mover = next % 2 ? white : black;
        mover.Received(Frame16(OpMove, TWireWriter().I16(game).Bytes16(moves[next]).Data()));
        ++next;
        // Reads the kind from the third byte of the first frame; an empty record counts as no
        // echo, and is tested first so that the index is valid.
        const auto echoed = [](const test::TRecordingPeer& P) {
            return !P.Sent.isEmpty() && uint8_t(P.Sent[0][2]) == KindMove;
        };
        if (!echoed(peers[0]) || !echoed(peers[1])) {
            State.SkipWithError("no echo");
            return;
        }
    }
    black.Closed();
    white.Closed();
}
BENCHMARK(BM_GameServerRelayInTheHall)->Unit(benchmark::kMicrosecond);

void BM_GameServerRelayOverLoopback(benchmark::State& State)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("accounts.json")));
    f.open(QIODevice::WriteOnly);
    f.write("{\"accounts\": [{\"name\": \"b\", \"password\": \"pw\", \"id\": 1, \"shownName\": "
            "\"B\", \"place\": \"P\", \"role\": 0, \"school\": 1, \"rating\": 3300, \"kind\": "
            "\"active\"}, {\"name\": \"w\", \"password\": \"pw\", \"id\": 2, \"shownName\": "
            "\"W\", \"place\": \"P\", \"role\": 0, \"school\": 1, \"rating\": 3300, \"kind\": "
            "\"active\"}]}");
    // Closing flushes the accounts to disk before the server starts and reads them.
    f.close();
    TServerOptions options;
    options.DataDir = dir.path();
    options.AutoPorts = true;
    options.Settings = {QStringLiteral("game_silence_ms=0")};
    TServerThread server(options, TServerClock::TMode::Real);
    QString fault;
    if (!server.Start(fault)) {
        State.SkipWithError(fault.toStdString().c_str());
        return;
    }
    bench::TLinkBenchClient clients[2];
    const int port = server.Port(QStringLiteral("game"));
    for (auto& [client, name] : {std::pair{&clients[0], "b"}, std::pair{&clients[1], "w"}}) {
        if (!client->LogIn(port, name, BuildLinkAnswer)) {
            State.SkipWithError("no login");
            return;
        }
        // A request and its answer on each link, so both players are known to be served before the
        // first challenge goes out.
        client->Send(Frame16(OpPopulation));
        client->Wait(KindPopulation);
    }
    const QList<QByteArray> moves = randomGame(300, 11);
    int next = moves.size();
    int32_t game = 0;
    // The terms of the challenge, which is completed by the opponent's ID, 2 for "w". The
    // acceptance below repeats the same numbers after a different first byte and ends with the
    // challenger's ID, 1 for "b".
    const QByteArray terms = TWireWriter().U8(1).I16(600).U8(0).U8(3).U8(30).Data();
    for (auto _ : State) {
        if (next == moves.size()) {
            State.PauseTiming();
            if (game) {
                // Both players wait for the end of the old game, so its last frames cannot mix
                // with those of the next.
                clients[0].Send(Frame16(OpResign, TWireWriter().I16(game).Data()));
                clients[0].Wait(KindGameEnded);
                clients[1].Wait(KindGameEnded);
            }
            clients[0].Send(Frame16(OpChallenge, terms + TWireWriter().I32(2).Data()));
            clients[1].Wait(KindChallenge);
            clients[1].Send(
                Frame16(OpAccept, TWireWriter().U8(2).I16(600).U8(0).U8(3).U8(30).I32(1).Data()));
            // The server chooses the game number, so it is read from the start frame. The second
            // player's start is awaited too, because that client sends the second move.
            game = TWireReader(clients[0].Wait(KindStart)).I16();
            clients[1].Wait(KindStart);
            next = 0;
            State.ResumeTiming();
        }
        clients[next % 2].Send(
            Frame16(OpMove, TWireWriter().I16(game).Bytes16(moves[next]).Data()));
        ++next;
        // The waits run one after the other, so an iteration lasts until the later of the two
        // receipts. An empty answer from either ends the run.
        if (clients[0].Wait(KindMove).isEmpty() || clients[1].Wait(KindMove).isEmpty()) {
            State.SkipWithError("no echo");
            return;
        }
    }
}
// Real time is needed because the server works on another thread, which this thread's CPU time
// would leave out.
BENCHMARK(BM_GameServerRelayOverLoopback)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv, {.DummyAudio = true, .Messages = true});
}
