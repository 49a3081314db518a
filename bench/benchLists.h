#pragma once
// The bulk lists the link benchmarks load: 5,000 users and 1,000 games with values that
// differ from record to record, as the game and match servers' user lists, and the snapshot
// of both as the list server sends it.

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

#include "client/net/tests/netTestUtils.h"

namespace bench {

constexpr int Users = 5000;
constexpr int Games = 1000;
constexpr int PartSize = 8 * 1024; // the most a list part or a snapshot frame carries

inline QByteArray UserRow(int i)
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

inline QByteArray GameRow(int i)
{
    return GameRecord(int16_t(i + 1), 100000 + 2 * i, 100000 + 2 * i + 1);
}

// The compressed user list as the frames of Opcode carry it, each part at most 8 KB; Lead
// goes before the rows (the match servers' lists begin with the match id).
inline std::vector<QByteArray> UserListParts(int Opcode, const QByteArray& Lead = {})
{
    QByteArray records = Lead;
    for (int i = 0; i < Users; ++i)
        records += UserRow(i);
    const QByteArray data = char(1) + Deflated(records);
    const int count = int((data.size() + PartSize - 1) / PartSize);
    std::vector<QByteArray> parts;
    for (int p = 0; p < count; ++p) {
        parts.push_back(TBytes().u8(Opcode).i16(p + 1).i16(count).raw(
            data.mid(qsizetype(p) * PartSize, PartSize)));
    }
    return parts;
}

// The snapshot of every user and game as the list server sends it, in frames of at most
// 8 KB of data.
inline QByteArray SnapshotWire()
{
    TBytes records;
    for (int i = 0; i < Users; ++i)
        records.i16(0).u8(4).raw(UserRow(i));
    for (int i = 0; i < Games; ++i)
        records.i16(0).u8(5).raw(GameRow(i));
    const QByteArray packed = Deflated(records);
    QByteArray wire = SnapshotFrame(1, TBytes{1}) + SnapshotFrame(2, TBytes().i32(Users + Games));
    for (qsizetype at = 0; at < packed.size(); at += PartSize)
        wire += SnapshotFrame(3, packed.mid(at, PartSize));
    return wire + SnapshotFrame(5);
}

} // namespace bench
