/*
 * Turns the server state's listed users and games into the binary records the lobby reads.
 * ForEachListedRecord walks the state once and hands each record with its type to a callback;
 * SnapshotRecords is such a walk that frames every record and joins them into one block. Deflate
 * is a separate step, applied by the caller to finished bytes.
 */
#include "devserver/listRecords.h"

#include <QSet>
#include <zlib.h>

#include "devserver/wire.h"

namespace devserver {

// The order and width of these calls are the wire format, so a field moved or widened here shifts
// everything after it for the reader. The name goes out as Latin-1, which cannot carry Chinese;
// the shown name and place go as UTF-16.
QByteArray UserRecord(const TAccount& Account, int OnlineStatus)
{
    return TWireWriter(24 + Account.Name.size() +
                       2 * (Account.ShownName.size() + Account.Place.size()))
        .I32(Account.Id)
        .I16(Account.Rating)
        .I16(Account.Wins)
        .I16(Account.Losses)
        .I16(Account.School)
        .U8(uint32_t(OnlineStatus))
        .I16(Account.Courage)
        .U8(uint32_t(Account.Role))
        .I16(Account.Picture)
        .U8(Account.CanDare ? 1 : 0)
        .U8(Account.CanPlay ? 1 : 0)
        .Bytes8(Account.Name.toLatin1())
        .Utf16Be8(Account.ShownName)
        .Utf16Be8(Account.Place)
        .Data();
}

QByteArray GameRecord(const TGame& Game, int32_t WhiteId, int32_t BlackId)
{
    return TWireWriter()
        .I16(Game.Id)
        .U8(uint32_t(Game.Handicap))
        .U8(uint32_t(Game.Status))
        .I16(Game.FreeTime)
        .U8(uint32_t(Game.Type))
        .I32(WhiteId)
        .I32(BlackId)
        .Bytes8(Game.Komi.toLatin1())
        .Data();
}

void ForEachListedRecord(const TServerState& State,
                         const std::function<void(uint8_t, const QByteArray&)>& Record)
{
    const QList<TGame> games = State.ListedGames();
    // A listed user is playing when it plays a listed game (status 5), else in the hall (1).
    QSet<QString> playing;
    for (const TGame& g : games)
        playing << g.White << g.Black;
    for (const TAccount* a : State.ListedUsers())
        Record(SnapshotUserType, UserRecord(*a, playing.contains(a->Name) ? 5 : 1));
    for (const TGame& g : games) {
        // A game holds its players by name but its record needs their ids, so a game with a player
        // who has no account is left out.
        const TAccount* white = State.FindAccount(g.White);
        const TAccount* black = State.FindAccount(g.Black);
        if (white && black)
            Record(SnapshotGameType, GameRecord(g, white->Id, black->Id));
    }
}

QByteArray SnapshotRecord(uint8_t Type, const QByteArray& Record)
{
    // A record of 10 bytes gets the length 11 and takes 13 bytes in all.
    return TWireWriter().U16(uint32_t(Record.size() + 1)).U8(Type).Bytes(Record).Data();
}

QByteArray SnapshotRecords(const TServerState& State, int32_t* Count)
{
    QByteArray out;
    int32_t count = 0;
    ForEachListedRecord(State, [&](uint8_t Type, const QByteArray& Record) {
        out += SnapshotRecord(Type, Record);
        ++count;
    });
    if (Count)
        *Count = count;
    return out;
}

QByteArray Deflate(const QByteArray& Bytes)
{
    // compressBound gives the worst case, so the output buffer cannot be too small. compress2
    // takes size as the room available and sets it to the bytes written, which the resize below
    // trims to.
    uLongf size = compressBound(uLong(Bytes.size()));
    QByteArray out(qsizetype(size), '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(Bytes.constData()), uLong(Bytes.size()),
                  Z_BEST_SPEED) != Z_OK)
        return {};
    out.resize(qsizetype(size));
    return out;
}

} // namespace devserver
