#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>

#include "devserver/serverState.h"

namespace devserver {

// The user and game records of the lists, field by field in the wire order and widths the
// lobby reads. The snapshot and the game server's lists are both made from these, from the
// same state, so both paths give the same users and games.
QByteArray UserRecord(const TAccount& Account, int OnlineStatus);
QByteArray GameRecord(const TGame& Game, int32_t WhiteId, int32_t BlackId);

// Record types in the snapshot (and the kinds of the game server's lists' records).
constexpr uint8_t SnapshotUserType = 4;
constexpr uint8_t SnapshotGameType = 5;

// Every listed user's record with its status (5 playing a listed game, 1 in the hall), then
// every listed game's record: Record receives each with its type.
void ForEachListedRecord(const TServerState& State,
                         const std::function<void(uint8_t Type, const QByteArray& Record)>& Record);

// One record in the snapshot's form: [u16 length][u8 type][record], the length counting the
// type byte and the record.
QByteArray SnapshotRecord(uint8_t Type, const QByteArray& Record);

// The snapshot before compression: [u16 length][u8 type][record] for every listed user, then
// every listed game, the length counting the type byte and the record; Count receives the
// number of records.
QByteArray SnapshotRecords(const TServerState& State, int32_t* Count = nullptr);

// The zlib form of Bytes (what the snapshot and the game server's lists carry); empty when
// zlib fails. The fastest level: the lists are made on the server thread while clients wait,
// and on their repeated records a higher level costs more a byte the longer the list grows.
QByteArray Deflate(const QByteArray& Bytes);

} // namespace devserver
