/*
 * Translates between the game link's bytes and the server's values, in both directions. An
 * arriving frame is read by a string of field letters looked up by its opcode. Outgoing frames go
 * through small builders, each of which writes its fields in wire order and wraps them with
 * Frame16 under the kind byte. The functions share no state, and the builders don't check the
 * kind, so the caller must pick one that fits the layout.
 */
#include "devserver/game/gameFrames.h"

#include <algorithm>

#include "devserver/listRecords.h"

namespace devserver::game {

namespace {

// The fields of each opcode, in wire order: g i16 game, u i32 user, s and S u8 statuses,
// b text8, t text16, L the long challenge terms, c the short ones.
const char* layout(uint8_t Opcode)
{
    // Opcodes with the same fields share a case. One that lands in default gets an empty layout,
    // so ReadRequest sets just its Opcode, as for OpAlive.
    switch (Opcode) {
    case OpVersionId:
    case OpUserList:
    case OpGameList:
    case OpRefusal:
    case OpSnapshotUsers:
    case OpSnapshotGames:
        return "s";
    case OpVersion:
        return "sS";
    case OpLoginAnswer:
    case OpAccount:
    case OpPassword:
        return "b";
    case OpChallenge:
    case OpAccept:
    case OpLowChallenge:
    case OpLowAccept:
        return "L";
    case OpCaptureChallenge:
    case OpCaptureAccept:
        return "c";
    case OpSchoolChat:
    case OpAnnouncement:
    case OpTextNote:
    case OpTeacherNote:
        return "t";
    case OpPrivateChat:
        return "ut";
    case OpRoomChat:
    case OpMove:
    case OpMark:
    case OpUnmark:
    case OpResult:
    case OpPosition:
    case OpPositionVerdict:
        return "gt";
    case OpCheck:
    case OpResign:
    case OpDrawOffer:
    case OpUnmarkAll:
    case OpWatch:
    case OpLeaveWatch:
    case OpSubmit:
    case OpCallAdmin:
    case OpPeople:
    case OpGameQuery:
        return "g";
    case OpDrawAnswer:
    case OpCount:
    case OpVerdict:
    case OpGameStatus:
        return "gs";
    case OpAgreeResult:
        return "gst";
    case OpRemoveUser:
    case OpDecline:
        return "u";
    case OpCaptures:
        return "gsS";
    case OpAskTeacher:
        return "gu";
    default:
        return "";
    }
}

} // namespace

// Walks the letters in order, each taking its bytes from the same reader, so a wrong or missing
// letter would shift the fields after it. For OpAgreeResult, "gst" reads two bytes into Game, one
// into Status, then the length and bytes of Text.
TRequest ReadRequest(const TFrame& Frame)
{
    TRequest q;
    q.Opcode = Frame.Type;
    TWireReader r(Frame.Body);
    for (const char* f = layout(Frame.Type); *f; ++f) {
        switch (*f) {
        case 'g':
            q.Game = r.I16();
            break;
        case 'u':
            q.User = r.I32();
            break;
        case 's':
            q.Status = r.U8();
            break;
        case 'S':
            q.Status2 = r.U8();
            break;
        case 'b':
            q.Text = r.Bytes(r.U8());
            break;
        case 't':
            q.Text = r.Bytes(r.I16());
            break;
        case 'L':
        case 'c':
            q.Terms.Colour = r.U8();
            q.Terms.FreeTime = r.I16();
            q.Terms.Handicap = r.U8();
            // The short terms go straight from the handicap to the user; reading two byo-yomi
            // bytes there would eat into the user id.
            if (*f == 'L') {
                q.Terms.ByoCount = r.U8();
                q.Terms.ByoTime = r.U8();
            }
            q.Terms.User = r.I32();
            // The other side is copied to User, where the 'u' layouts put theirs too.
            q.User = q.Terms.User;
            break;
        }
    }
    return q;
}

QList<QByteArray> ListFrames(uint8_t Kind, const QByteArray& Records, bool Compress, int Piece)
{
    // Keeps the division below from dividing by zero when a caller passes 0.
    Piece = std::max(1, Piece);
    // The flag byte is added before the cut, so just the first piece carries it, and the receiver
    // has to join the pieces before inflating them. It also means that at least one frame is sent,
    // even for no records.
    const QByteArray whole = char(Compress ? 1 : 0) + (Compress ? Deflate(Records) : Records);
    // Rounds up: 40000 plain bytes and the flag make 40001, which at 16384 a piece gives 3 frames,
    // the last with 7233 bytes.
    const int count = int((whole.size() + Piece - 1) / Piece);
    QList<QByteArray> frames;
    for (int part = 1; part <= count; ++part) {
        frames << Frame16(Kind, TWireWriter()
                                    .I16(part)
                                    .I16(count)
                                    .Bytes(whole.mid(qsizetype(part - 1) * Piece, Piece))
                                    .Data());
    }
    return frames;
}

QByteArray PopulationFrame(const std::array<int, 5>& Counts)
{
    TWireWriter w;
    w.U8(uint32_t(Counts.size()));
    for (int c : Counts)
        w.I16(c);
    return Frame16(KindPopulation, w.Data());
}

QByteArray Text16Frame(uint8_t Kind, const QByteArray& Text)
{
    return Frame16(Kind, TWireWriter().Bytes16(Text).Data());
}

QByteArray UserTextFrame(uint8_t Kind, int32_t User, const QByteArray& Text)
{
    return Frame16(Kind, TWireWriter().I32(User).Bytes16(Text).Data());
}

QByteArray RoomChatFrame(int32_t Game, int32_t User, const QByteArray& Text)
{
    return Frame16(KindRoomChat, TWireWriter().I16(Game).I32(User).Bytes16(Text).Data());
}

// Takes a QString and encodes it here, while the other text builders expect bytes that are already
// encoded.
QByteArray DeclinedFrame(const QString& ShownName)
{
    return Frame16(KindDeclined, TWireWriter().Bytes16(ToUtf16Be(ShownName)).Data());
}

QByteArray StartFrame(uint8_t Kind, int32_t Game, uint8_t Colour, int32_t FreeTime,
                      uint8_t Handicap, int32_t WhiteId, int32_t BlackId)
{
    TWireWriter w;
    w.I16(Game).U8(Colour).I16(FreeTime).U8(Handicap);
    // The byo-yomi of the room's clocks: three periods of 30 seconds.
    if (Kind != KindStartCapture)
        w.U8(3).U8(30);
    return Frame16(Kind, w.I32(WhiteId).I32(BlackId).Data());
}

QByteArray GameTextFrame(uint8_t Kind, int32_t Game, const QByteArray& Text)
{
    return Frame16(Kind, TWireWriter().I16(Game).Bytes16(Text).Data());
}

QByteArray GameValueFrame(int32_t Game, int32_t Value)
{
    return Frame16(KindGameStage, TWireWriter().I16(Game).I16(Value).Data());
}

QByteArray GameUserFrame(uint8_t Kind, int32_t Game, int32_t User)
{
    return Frame16(Kind, TWireWriter().I16(Game).I32(User).Data());
}

QByteArray GameByteFrame(uint8_t Kind, int32_t Game, uint32_t Value)
{
    return Frame16(Kind, TWireWriter().I16(Game).U8(Value).Data());
}

QByteArray GameFrame(uint8_t Kind, int32_t Game)
{
    return Frame16(Kind, TWireWriter().I16(Game).Data());
}

QByteArray GameBytes8Frame(uint8_t Kind, int32_t Game, const QByteArray& Text)
{
    return Frame16(Kind, TWireWriter().I16(Game).Bytes8(Text).Data());
}

// The clocks go out as signed numbers, white's first, so a byo-yomi value such as -3030 can be
// sent.
QByteArray ClocksFrame(int32_t Game, int32_t WhiteClock, int32_t BlackClock)
{
    return Frame16(KindClocks, TWireWriter().I16(Game).I16(WhiteClock).I16(BlackClock).Data());
}

// The move goes out as a text8, though OpMove brings it in as a text16.
QByteArray MoveFrame(int32_t Game, int32_t WhiteClock, int32_t BlackClock, const QByteArray& Move)
{
    return Frame16(KindMove,
                   TWireWriter().I16(Game).I16(WhiteClock).I16(BlackClock).Bytes8(Move).Data());
}

QByteArray GameStateFrame(uint8_t Kind, int32_t Game, int Target, int32_t WhiteClock,
                          int32_t BlackClock, const QByteArray& Moves)
{
    TWireWriter w;
    w.I16(Game);
    // For the other kinds Target is left out, whatever the caller passed.
    if (Kind == KindRejoinCapture || Kind == KindWatchCapture)
        w.U8(uint32_t(Target));
    return Frame16(Kind, w.I16(WhiteClock).I16(BlackClock).Bytes16(Moves).Data());
}

// Terms.User is not sent: the receiver is told who challenges, in Challenger. Terms read by the
// short layout have both byo-yomi bytes at 0, and those are still written.
QByteArray ChallengeFrame(uint8_t Kind, const TChallengeTerms& Terms, int32_t Challenger)
{
    return Frame16(Kind, TWireWriter()
                             .U8(Terms.Colour)
                             .I16(Terms.FreeTime)
                             .U8(Terms.Handicap)
                             .U8(Terms.ByoCount)
                             .U8(Terms.ByoTime)
                             .I32(Challenger)
                             .Data());
}

QByteArray UserDataFrame(int32_t Rating, int32_t Wins, int32_t Losses, int32_t Courage,
                         bool CanDare, int32_t User)
{
    return Frame16(KindUserData, TWireWriter()
                                     .I16(Rating)
                                     .I16(Wins)
                                     .I16(Losses)
                                     .I16(Courage)
                                     .U8(CanDare ? 1 : 0)
                                     .I32(User)
                                     .Data());
}

} // namespace devserver::game
