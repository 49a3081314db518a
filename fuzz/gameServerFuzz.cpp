// What a logged-in client sends the game server. Two clients log in and play a game; the
// input is the first one's byte stream after the login, cut into reads of sizes taken from
// its first bytes, with the server's clock moved on between reads. A frame that does not hold
// its fields must give EWireError (the session closes the link), never anything worse.
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "devserver/game/gameServer.h"
#include "devserver/game/tests/recordingPeer.h"
#include "devserver/serverContext.h"
#include "fuzz/fuzzTarget.h"

namespace gameServerFuzz {

using namespace devserver;
using namespace devserver::game;
using devserver::game::test::LogInDirectly;
using devserver::game::test::TestAccount;
using devserver::game::test::TRecordingPeer;

namespace {

TDataFolder data()
{
    TDataFolder d;
    d.Accounts = {
        TestAccount("a", 1, 0, TAccountKind::Active), TestAccount("b", 2, 0, TAccountKind::Active),
        TestAccount("t", 3, 1, TAccountKind::Active), TestAccount("i1", 4, 0, TAccountKind::Idle),
        TestAccount("i2", 5, 0, TAccountKind::Idle),  TestAccount("r", 6, 0, TAccountKind::Robot)};
    TGame g;
    g.Id = 1;
    g.White = QStringLiteral("i1");
    g.Black = QStringLiteral("i2");
    g.Type = 4;
    g.Handicap = 3;
    g.Komi = QStringLiteral("0.0");
    g.FreeTime = 300;
    g.Moves = QStringLiteral("B[GG];W[GH];B[HH];W[HG];");
    d.Games = {g};
    return d;
}

struct TEnvironment {
    int Argc = 1;
    char Name[8] = "fuzz";
    char* Argv[2] = {Name, nullptr};
    QCoreApplication* App = new QCoreApplication(Argc, Argv);
};

} // namespace

RADIZ_FUZZ_TARGET(gameServer)
{
    static TEnvironment* env = new TEnvironment;
    (void)env;
    if (Size < 2)
        return 0;
    TServerContext context(TServerClock::TMode::Manual);
    context.State = TServerState(data());
    auto server = std::make_unique<TGameServer>(context, QStringLiteral("frames"));
    server->Listening();
    TGameHall& hall = server->Hall();
    {
        TRecordingPeer peerA, peerB;
        TGameConnection a(hall, peerA), b(hall, peerB);
        if (!LogInDirectly(a, peerA, "a", "pw") || !LogInDirectly(b, peerB, "b", "pw"))
            return 0;
        // The first byte picks the game's kind and whether a runs it against the robot.
        TGameTerms terms;
        terms.Kind = TGameKind(Data[0] % 3);
        terms.FreeTime = 60;
        terms.Handicap = terms.Kind == TGameKind::Capture ? 3 : (Data[0] >> 2) % 4;
        QString fault;
        hall.StartGame(QStringLiteral("a"), Data[0] & 0x80 ? QStringLiteral("r") : "b", terms,
                       fault);
        uint32_t seed = Data[1];
        for (size_t at = 2; at < Size && !peerA.Closing();) {
            seed = seed * 1103515245u + 12345u;
            const size_t n = std::min<size_t>(Size - at, 1 + (seed >> 16) % 64);
            try {
                a.Received(QByteArray(reinterpret_cast<const char*>(Data + at), qsizetype(n)));
            } catch (const EWireError&) {
                break;
            }
            at += n;
            context.Clock.Advance(int64_t(seed % 4000));
        }
        context.Clock.Advance(400000);
        a.Closed();
        b.Closed();
    }
    server.reset();
    return 0;
}

} // namespace gameServerFuzz
