// The lobby's two bulk loads: a compressed user list of 5,000 users that arrives in 8 KB
// parts, decoded into its lines; and a snapshot of 5,000 users and 1,000 games, taken from
// its wire frames, inflated and read into user and game records.
#include <QByteArray>
#include <QHash>
#include <benchmark/benchmark.h>
#include <memory>
#include <utility>
#include <vector>

#include "client/net/hallPacketDecoder.h"
#include "client/net/snapshotParser.h"
#include "client/net/tests/netTestUtils.h"
#include "common/matchlist.h"
#include "common/myUtils.h"
#include "common/userlist.h"

namespace {
constexpr int Users = 5000;
constexpr int Games = 1000;
constexpr int PartSize = 8 * 1024;

QByteArray userRecord(int i)
{
    const QByteArray name = "user" + QByteArray::number(i);
    QByteArray r =
        UserRecord(100000 + i, name.constData(), QString::fromUtf16(u"棋手") + QString::number(i),
                   QString::fromUtf16(u"北京市海淀区"));
    // Scores, wins, losses and school differ from user to user, as in a real list.
    for (const auto& [at, v] :
         {std::pair{4, 1000 + i % 4000}, {6, i % 300}, {8, i % 200}, {10, 1 + i % 500}}) {
        r[at] = char(v & 0xFF);
        r[at + 1] = char((v >> 8) & 0xFF);
    }
    return r;
}

QByteArray gameRecord(int i)
{
    return GameRecord(int16_t(i + 1), 100000 + 2 * i, 100000 + 2 * i + 1);
}

// The user list as the frames of kind 4 carry it, each part at most 8 KB.
std::vector<QByteArray> userListParts()
{
    QByteArray records;
    for (int i = 0; i < Users; ++i)
        records += userRecord(i);
    const QByteArray data = char(1) + Deflated(records);
    const int count = int((data.size() + PartSize - 1) / PartSize);
    std::vector<QByteArray> parts;
    for (int p = 0; p < count; ++p) {
        parts.push_back(
            TBytes().u8(4).i16(p + 1).i16(count).raw(data.mid(qsizetype(p) * PartSize, PartSize)));
    }
    return parts;
}

// The snapshot as the server sends it, in frames of at most 8 KB of data.
QByteArray snapshotWire()
{
    TBytes records;
    for (int i = 0; i < Users; ++i)
        records.i16(0).u8(4).raw(userRecord(i));
    for (int i = 0; i < Games; ++i)
        records.i16(0).u8(5).raw(gameRecord(i));
    const QByteArray packed = Deflated(records);
    QByteArray wire = SnapshotFrame(1, TBytes{1}) + SnapshotFrame(2, TBytes().i32(Users + Games));
    for (qsizetype at = 0; at < packed.size(); at += PartSize)
        wire += SnapshotFrame(3, packed.mid(at, PartSize));
    return wire + SnapshotFrame(5);
}

void BM_DecodeCompressedUserList(benchmark::State& State)
{
    const std::vector<QByteArray> parts = userListParts();
    THallPacketDecoder decoder;
    int64_t lines = 0;
    decoder.OnLine = [&lines](QString&) { ++lines; };
    for (auto _ : State) {
        for (const QByteArray& part : parts)
            decoder.DecodeHallPacket(part);
    }
    if (lines != int64_t(State.iterations()) * (Users + 2))
        State.SkipWithError("wrong line count");
    State.counters["parts"] = double(parts.size());
}
BENCHMARK(BM_DecodeCompressedUserList)->Unit(benchmark::kMillisecond);

void BM_LoadSnapshotIntoRecords(benchmark::State& State)
{
    const QByteArray wire = snapshotWire();
    for (auto _ : State) {
        TMemoryStream snapshot;
        TSnapshotParser parser([&snapshot](TMemoryStream& Inflated) {
            snapshot.WriteBuffer(Inflated.Bytes());
            return true;
        });
        parser.UserName = "user1";
        QStringList messages;
        QByteArray reply;
        for (qsizetype at = 0; at < wire.size(); at += 16384)
            parser.Feed(wire.mid(at, 16384), messages, reply);

        std::vector<std::unique_ptr<TSingleUser>> users;
        std::vector<std::unique_ptr<TSingleMatch>> games;
        QHash<int32_t, TSingleUser*> byId;
        users.reserve(Users);
        games.reserve(Games);
        ReadSnapshotRecords(
            snapshot,
            [&](const THallUserRecord& r) {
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
                g->whitePlayer = byId.value(r.whiteId);
                g->blackPlayer = byId.value(r.blackId);
                if (!g->whitePlayer || !g->blackPlayer)
                    return;
                g->handi = r.handi;
                g->komi = r.komi.left(3);
                g->freeTime = r.freeTime;
                g->MatchStatus = TMatchStatus(r.MatchStatus);
                g->MatchType = r.handi == 10 ? tmtLowerClass : TMatchType(r.MatchType);
                games.push_back(std::move(g));
            });
        if (users.size() != Users || games.size() != Games)
            State.SkipWithError("wrong record count");
        benchmark::DoNotOptimize(games.data());
    }
}
BENCHMARK(BM_LoadSnapshotIntoRecords)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
