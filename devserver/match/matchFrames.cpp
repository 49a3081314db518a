/*
 * Reads the frames of match clients and builds those the match servers send. Both directions lean
 * on the game server's layout: a request has its match id taken off and the rest handed to the
 * game server's reader, and an outgoing game frame gets the id put in by WithMatch. Frames of the
 * match servers' own are written out field by field. Nothing here keeps state between calls.
 */
#include "devserver/match/matchFrames.h"

#include <QtEndian>

namespace devserver::match {

namespace {

// Opcodes whose frames carry the match id right after the opcode.
bool carriesMatch(uint8_t Opcode)
{
    // Of the match servers' own opcodes, 62 to 76, this list leaves out 70, 71 and 74, which come
    // without a match id. An opcode missing here is read as having none.
    switch (Opcode) {
    case game::OpUserList:
    case game::OpGameList:
    case game::OpPopulation:
    case game::OpNetCheck:
    case game::OpTextNote:
    case game::OpCaptures:
    case game::OpAskTeacher:
    case game::OpTeacherNote:
    case game::OpPosition:
    case game::OpPositionVerdict:
    case OpRoundStart:
    case OpReady:
    case OpHistory:
    case OpMaxBroken:
    case OpPairings:
    case OpContinue:
    case OpJoin:
    case OpLeave:
    case 72: // 320006
    case 73: // 320007
    case OpListsAgain:
    case OpLottery:
        return true;
    default:
        // 330005 to 360002: chat, the game room's requests, watching, verdicts.
        return Opcode >= game::OpSchoolChat && Opcode <= game::OpVerdict;
    }
}

} // namespace

TMatchRequest ReadMatchRequest(const TFrame& Frame)
{
    TMatchRequest q;
    q.Opcode = Frame.Type;
    if (!carriesMatch(Frame.Type)) {
        // The login's frames; the others without a match id read nothing.
        if (Frame.Type <= game::OpPassword)
            static_cast<game::TRequest&>(q) = game::ReadRequest(Frame);
        return q;
    }
    // The id must be taken off first: what then remains has the layout that the game server's
    // reader expects.
    TWireReader r(Frame.Body);
    q.HasMatch = true;
    q.Match = r.I32();
    switch (Frame.Type) {
    case OpHistory:
    case OpPairings:
        q.Status = r.U8();
        return q;
    case OpContinue:
        q.Game = r.I16();
        return q;
    default:
        break;
    }
    // From OpRoundStart on the numbers are the match servers' own, so the game server's reader is
    // not asked about them. The assignment replaces the base part of the request and leaves
    // HasMatch and Match as set above.
    if (Frame.Type < OpRoundStart) {
        const game::TRequest fields = game::ReadRequest(TFrame{Frame.Type, r.Rest()});
        static_cast<game::TRequest&>(q) = fields;
    }
    return q;
}

QByteArray WithMatch(int32_t Match, const QByteArray& Frame)
{
    // [i16 L][kind][fields] becomes [i16 L + 4][kind][i32 match][fields].
    TWireReader r(Frame);
    // The length counts the opcode but not its own two bytes. A frame of length 3, a kind and two
    // bytes, leaves with length 7. Just one header is rewritten, so Frame must hold a single
    // frame.
    const int32_t length = r.I16();
    const uint8_t kind = r.U8();
    return TWireWriter().I16(length + 4).U8(kind).I32(Match).Bytes(r.Rest()).Data();
}

QByteArray MatchLineFrame(int32_t Match, const QByteArray& Line)
{
    return WithMatch(Match, game::Text16Frame(game::KindRawLine, Line));
}

QByteArray LineFrame(const QByteArray& Line)
{
    return game::Text16Frame(KindLine, Line);
}

QByteArray EntryFrame(const TMatchEntry& Entry)
{
    // The time travels as the eight bytes of a little-endian double, while the title is big-endian
    // UTF-16. The order of the calls below is the order on the wire.
    QByteArray time(8, '\0');
    qToLittleEndian<double>(Entry.GameTime, time.data());
    return Frame16(KindEntry, TWireWriter()
                                  .I32(Entry.Id)
                                  .U8(Entry.Round)
                                  .U8(Entry.Rounds)
                                  .I16(Entry.StartDur)
                                  .I32(Entry.TimeToStart)
                                  .I16(Entry.LowScore)
                                  .I16(Entry.HighScore)
                                  .I16(Entry.Fee)
                                  .U8(Entry.Type)
                                  .Utf16Be8(Entry.Title)
                                  .Bytes(time)
                                  .Data());
}

QByteArray ServerCountsFrame(const std::array<int, 3>& Counts)
{
    // The number of servers goes first, then one i16 each: three servers make seven bytes after
    // the kind.
    TWireWriter w;
    w.U8(uint32_t(Counts.size()));
    for (int c : Counts)
        w.I16(c);
    return Frame16(game::KindPopulation, w.Data());
}

QList<QByteArray> MatchListFrames(uint8_t Kind, int32_t Match, const QByteArray& Rows,
                                  bool Compress)
{
    // The match id is put before the rows ahead of the cutting and packing, so it belongs to the
    // list's data. WithMatch would put it into the header of a single frame instead.
    return game::ListFrames(Kind, TWireWriter().I32(Match).Bytes(Rows).Data(), Compress);
}

QByteArray AddressesFrame(const QString& Host, int Port)
{
    // Host "h" and port 7000 give the text "h 7000" with a closing backquote.
    return game::Text16Frame(game::KindAddresses,
                             (Host + u' ' + QString::number(Port) + u'`').toLatin1());
}

QByteArray BadLengthFrames()
{
    // The count of 4 is needed: the text begins with zero bytes, and without a count it would end
    // at the first of them.
    return QByteArray("\x00\x00\xff\xff", 4);
}

} // namespace devserver::match
