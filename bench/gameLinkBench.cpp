// The lobby's two bulk loads: a compressed user list of 5,000 users that arrives in 8 KB
// parts, decoded into its lines; and a snapshot of 5,000 users and 1,000 games, taken from
// its wire frames, inflated and read into user and game records.
#include <QByteArray>
#include <QHash>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include "bench/benchLists.h"
#include "client/net/hallPacketDecoder.h"
#include "client/net/snapshotParser.h"
#include "common/matchlist.h"
#include "common/myUtils.h"
#include "common/userlist.h"

namespace {
using bench::Games;
using bench::Users;

// One decoder serves all iterations, so each pass also checks that it is ready for a new list once
// the last part of the previous one is in.
void BM_DecodeCompressedUserList(benchmark::State& State)
{
    const std::vector<QByteArray> parts = bench::UserListParts(4);
    THallPacketDecoder decoder;
    int64_t lines = 0;
    // The lines are only counted, so the time measured is the decoder's and not that of a
    // consumer.
    decoder.OnLine = [&lines](QString&) { ++lines; };
    for (auto _ : State) {
        for (const QByteArray& part : parts)
            decoder.DecodeHallPacket(part);
    }
    // Each list gives two lines besides its users: with 5,000 users, three iterations must add up
    // to 3 × 5,002 = 15,006 lines.
    if (lines != int64_t(State.iterations()) * (Users + 2))
        State.SkipWithError("wrong line count");
    State.counters["parts"] = double(parts.size());
}
BENCHMARK(BM_DecodeCompressedUserList)->Unit(benchmark::kMillisecond);

void BM_LoadSnapshotIntoRecords(benchmark::State& State)
{
    const QByteArray wire = bench::SnapshotWire();
    for (auto _ : State) {
        TMemoryStream snapshot;
        // The inflated bytes are copied into a stream declared outside the callback, so that the
        // records can be read from it once feeding is over.
        TSnapshotParser parser([&snapshot](TMemoryStream& Inflated) {
            snapshot.WriteBuffer(Inflated.Bytes());
            return true;
        });
        parser.UserName = "user1";
        QStringList messages;
        QByteArray reply;
        // The wire is fed in pieces of 16,384 bytes, as a socket might deliver it; mid() shortens
        // the last piece, so the size need not be a multiple.
        for (qsizetype at = 0; at < wire.size(); at += 16384)
            parser.Feed(wire.mid(at, 16384), messages, reply);

        std::vector<std::unique_ptr<TSingleUser>> users;
        std::vector<std::unique_ptr<TSingleMatch>> games;
        // Holds borrowed pointers: the users vector owns the objects, and they stay put when it
        // grows because it stores unique_ptr.
        QHash<int32_t, TSingleUser*> byId;
        users.reserve(Users);
        games.reserve(Games);
        ReadSnapshotRecords(
            snapshot,
            [&](const THallUserRecord& r) {
                // The first record of an ID wins. A repeated one is skipped, which keeps the index
                // and the vector in step.
                if (byId.contains(r.ID))
                    return;
                auto u = std::make_unique<TSingleUser>();
                u->ID = r.ID;
                u->username = r.username.left(26);
                u->aliasname = r.aliasname.left(26);
                u->levelscore = r.levelscore;
                u->rank = RatingToRankText(r.levelscore);
                u->wins = r.wins;
                u->lost = r.lost;
                u->groupid = r.groupid;
                u->where = r.where;
                u->OnlineStatus = TOnlineStatus(r.OnlineStatus);
                u->brave = r.brave;
                u->roleid = r.roleid;
                u->picID = r.picID;
                u->canDare = r.canDare != 0;
                u->canPlay = r.canPlay != 0;
                byId.insert(r.ID, u.get());
                users.push_back(std::move(u));
            },
            [&](const THallGameRecord& r) {
                auto g = std::make_unique<TSingleMatch>();
                g->id = r.id;
                // value() gives null for an unknown ID, and such a game is dropped. The users must
                // therefore be read before the games that name them.
                g->whitePlayer = byId.value(r.whiteId);
                g->blackPlayer = byId.value(r.blackId);
                if (!g->whitePlayer || !g->blackPlayer)
                    return;
                g->handi = r.handi;
                g->komi = r.komi.left(3);
                g->freeTime = r.freeTime;
                g->MatchStatus = TMatchStatus(r.MatchStatus);
                // A handicap of 10 decides the type by itself, and the type in the record is then
                // ignored.
                g->MatchType = r.handi == 10 ? tmtLowerClass : TMatchType(r.MatchType);
                games.push_back(std::move(g));
            });
        // A skipped duplicate or a game lacking a player shows up here as a short count.
        if (users.size() != Users || games.size() != Games)
            State.SkipWithError("wrong record count");
        benchmark::DoNotOptimize(games.data());
    }
}
BENCHMARK(BM_LoadSnapshotIntoRecords)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
