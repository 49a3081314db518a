// What a logged-in client sends a match server, and what a client sends its list server. The
// first byte picks the game's kind, the lists' mode and which reader takes the rest: the
// first player's byte stream after its login and join into the match hall (a game with the
// second player running and the match's first round under way, so the rounds' requests of
// readiness, pairings, history and lottery points are read too), or a list-server client's stream
// after the first player's join sent it there. The input is cut into reads of sizes taken from the
// second byte, with the server's clock moved on between reads. A frame that does not hold its
// fields must give EWireError (the session closes the link), never anything worse.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "devserver/match/listServer.h"
#include "devserver/match/matchHall.h"
#include "devserver/match/tests/matchRecording.h"
#include "devserver/serverContext.h"
#include "fuzz/fuzzTarget.h"
#include "fuzzSupport.h"

namespace matchServerFuzz {

using namespace devserver;
using namespace devserver::match;
using devserver::game::test::TestAccount;
using devserver::match::test::LogInToMatch;
using devserver::match::test::MatchRequest;
using devserver::match::test::TRecordingPeer;

namespace {

TDataFolder data()
{
    TDataFolder d;
    d.Accounts = {
        TestAccount("a", 1, 0, TAccountKind::Active), TestAccount("b", 2, 0, TAccountKind::Active),
        TestAccount("t", 3, 1, TAccountKind::Active), TestAccount("m", 4, 2, TAccountKind::Active),
        TestAccount("i", 5, 0, TAccountKind::Idle)};
    return d;
}

} // namespace

RADIZ_FUZZ_TARGET(matchServer)
{
    fuzz::StartHeadlessApplication();
    if (Size < 2)
        return 0;
    TServerContext context(TServerClock::TMode::Manual);
    context.State = TServerState(data());
    QString fault;
    context.Settings.Set(QStringLiteral("match_lists"),
                         Data[0] & 0x40 ? QStringLiteral("bulk") : QStringLiteral("frames"), fault);
    auto hall = std::make_unique<TMatchHall>(context);
    TMatchConfig match;
    match.Id = 1;
    match.Title = QStringLiteral("F");
    match.Type = TMatchGameType(1 + Data[0] % 3);
    match.Entrants = {"a", "b", "t", "m", "i"};
    match.MaxBroken = 60;
    hall->SetMatches({match});
    {
        TRecordingPeer peerA, peerB, peerT, peerList;
        TMatchConnection a(*hall, peerA, 1), b(*hall, peerB, 1), t(*hall, peerT, 1);
        if (!LogInToMatch(a, peerA, "a", "pw") || !LogInToMatch(b, peerB, "b", "pw") ||
            !LogInToMatch(t, peerT, "t", "pw"))
            return 0;
        for (TMatchConnection* c : {&a, &b, &t}) {
            c->Received(MatchRequest(OpJoin, 1));
            c->Received(MatchRequest(game::OpUserList, 1, QByteArray(1, '\1')));
        }
        game::TGameTerms terms;
        terms.Kind = game::TGameKind(Data[0] % 3);
        terms.FreeTime = 60;
        terms.Handicap = terms.Kind == game::TGameKind::Capture ? 3 : (Data[0] >> 2) % 4;
        hall->StartGame(1, QStringLiteral("a"), QStringLiteral("b"), terms, fault);
        t.Received(MatchRequest(game::OpWatch, 1, TWireWriter().I16(1).Data()));

        const bool list = Data[0] & 0x80;
        TListConnection reader(*hall, peerList);
        if (list)
            reader.Started();
        uint32_t seed = Data[1];
        for (size_t at = 2; at < Size && !peerA.Closing();) {
            seed = seed * 1103515245u + 12345u;
            const size_t n = std::min<size_t>(Size - at, 1 + (seed >> 16) % 64);
            const QByteArray piece(reinterpret_cast<const char*>(Data + at), qsizetype(n));
            try {
                if (list)
                    reader.Received(piece);
                else
                    a.Received(piece);
            } catch (const EWireError&) {
                break;
            }
            at += n;
            context.Clock.Advance(int64_t(seed % 4000));
        }
        context.Clock.Advance(400000);
        b.Received(MatchRequest(game::OpCheck, 1, TWireWriter().I16(1).Data()));
        a.Closed();
        b.Closed();
        t.Closed();
    }
    hall.reset();
    return 0;
}

} // namespace matchServerFuzz
