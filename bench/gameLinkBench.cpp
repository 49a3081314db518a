// The lobby's two bulk loads: a compressed user list of 5,000 users that arrives in 8 KB
// parts, decoded into its lines; and a snapshot of 5,000 users and 1,000 games, taken from
// its wire frames, inflated and read into user and game records.
#include <QByteArray>
#include <QHash>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include <zlib.h>

#include "client/net/hallPacketDecoder.h"
#include "client/net/snapshotParser.h"
#include "common/matchlist.h"
#include "common/myUtils.h"
#include "common/userlist.h"

namespace {
constexpr int Users = 5000;
constexpr int Games = 1000;
constexpr int PartSize = 8 * 1024;

void put16(QByteArray& b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray& b, int64_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

void putBe(QByteArray& b, const QString& s)
{
    b.append(char(s.size() * 2));
    for (QChar c : s) {
        b.append(char(c.unicode() >> 8));
        b.append(char(c.unicode() & 0xFF));
    }
}

QByteArray userRecord(int i)
{
    QByteArray b;
    put32(b, 100000 + i);
    for (int v : {1000 + i % 4000, i % 300, i % 200, 1 + i % 500})
        put16(b, v);
    b.append(char(i % 7));
    put16(b, 100);
    b.append(char(i % 3));
    put16(b, i % 40);
    b.append(char(1));
    b.append(char(1));
    const QByteArray name = "user" + QByteArray::number(i);
    b.append(char(name.size()));
    b += name;
    putBe(b, QString::fromUtf16(u"棋手") + QString::number(i));
    putBe(b, QString::fromUtf16(u"北京市海淀区"));
    return b;
}

QByteArray gameRecord(int i)
{
    QByteArray b;
    put16(b, i + 1);
    b.append(char(i % 10));
    b.append(char(1));
    put16(b, 1200);
    b.append(char(0));
    put32(b, 100000 + 2 * i);
    put32(b, 100000 + 2 * i + 1);
    b.append(char(3));
    b += "6.5";
    return b;
}

QByteArray deflated(const QByteArray& Plain)
{
    uLongf len = compressBound(uLong(Plain.size()));
    QByteArray out(qsizetype(len), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &len,
             reinterpret_cast<const Bytef*>(Plain.constData()), uLong(Plain.size()));
    out.resize(qsizetype(len));
    return out;
}

// The user list as the frames of kind 4 carry it, each part at most 8 KB.
std::vector<QByteArray> userListParts()
{
    QByteArray records;
    for (int i = 0; i < Users; ++i)
        records += userRecord(i);
    const QByteArray data = char(1) + deflated(records);
    const int count = int((data.size() + PartSize - 1) / PartSize);
    std::vector<QByteArray> parts;
    for (int p = 0; p < count; ++p) {
        QByteArray frame(1, char(4));
        put16(frame, p + 1);
        put16(frame, count);
        frame += data.mid(qsizetype(p) * PartSize, PartSize);
        parts.push_back(frame);
    }
    return parts;
}

// The snapshot as the server sends it, in frames of at most 8 KB of data.
QByteArray snapshotWire()
{
    QByteArray records;
    for (int i = 0; i < Users; ++i) {
        put16(records, 0);
        records.append(char(4));
        records += userRecord(i);
    }
    for (int i = 0; i < Games; ++i) {
        put16(records, 0);
        records.append(char(5));
        records += gameRecord(i);
    }
    const QByteArray packed = deflated(records);
    const auto frame = [](int Type, const QByteArray& Data) {
        QByteArray f;
        put32(f, Data.size() + 1);
        f.append(char(Type));
        return f + Data;
    };
    QByteArray wire = frame(1, QByteArray(1, char(1)));
    QByteArray count;
    put32(count, Users + Games);
    wire += frame(2, count);
    for (qsizetype at = 0; at < packed.size(); at += PartSize)
        wire += frame(3, packed.mid(at, PartSize));
    return wire + frame(5, {});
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
