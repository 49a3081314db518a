/*
 * Turns the binary frames of the game-server link into numbered text lines and hands them to
 * OnLine one by one. OnHallSocketData queues a payload, and DecodeNextFrame later takes out the
 * oldest. DecodeHallPacket then chooses the fields by the first byte, reads them in frame order
 * and joins them in line order, which often differs. User and game lists arrive in parts that
 * collect in streamBuffer_1 between frames, so frames have to be decoded in the order they came.
 * The debug copy stands apart: decoding does not write to it.
 */
#include "client/net/hallPacketDecoder.h"

#include "client/net/linkFrames.h"
#include "client/net/listParts.h"
#include "common/debugLines.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/paths.h"

namespace {
// Fields of one or two bytes widen to int32_t on the way in, so a byte of 65 is written as "65"
// and not as the letter A.
QString text(int32_t Value)
{
    return QString::number(Value);
}

// Lets join treat texts and numbers alike; the text comes back by reference, without a copy.
const QString& text(const QString& Value)
{
    return Value;
}

// Code followed by each field, a blank before every field.
template <class... TFields> QString join(const char* Code, const TFields&... Fields)
{
    // The fold below runs from left to right, so the fields stand in argument order:
    // join("280001", 77, 12) gives "280001 77 12". An empty text still gets its blank, which then
    // ends the line or doubles the next one.
    QString line = QLatin1String(Code);
    ((line += QLatin1Char(' '), line += text(Fields)), ...);
    return line;
}

// The colour letter of a game start: B for 1, W otherwise.
QString startColour(uint8_t Colour)
{
    return Colour == 1 ? QStringLiteral("B") : QStringLiteral("W");
}

// The colour letter of a challenge: X (free choice) for 0, B for 1, W otherwise.
QString challengeColour(uint8_t Colour)
{
    return Colour == 0 ? QStringLiteral("X") : startColour(Colour);
}
} // namespace

void THallPacketDecoder::OnHallSocketData(int32_t Leading, TMemoryStream& OutData)
{
    switch (Leading) {
    case 3:
        SocketDataList.push_back(OutData.Bytes());
        break;
    case 2:
    case 4:
        // This goes past the queue: OnLine gets the word ahead of the lines of frames that are
        // still waiting.
        pass(QStringLiteral("ERROR"));
        break;
    default:
        break;
    }
}

bool THallPacketDecoder::DecodeNextFrame()
{
    if (SocketDataList.empty())
        return false;
    // The frame leaves the queue before it is decoded, so a line handler that calls
    // DecodeNextFrame again gets the following frame and not this one a second time.
    const QByteArray frame = std::move(SocketDataList.front());
    SocketDataList.pop_front();
    DecodeHallPacket(frame);
    return true;
}

void THallPacketDecoder::DecodeHallPacket(TMemoryStream& Packet)
{
    DecodeHallPacket(Packet.Bytes());
}

// Takes the line by value, which gives the handler a text of its own to change. Without a handler
// the line is dropped.
void THallPacketDecoder::pass(QString Line) const
{
    if (OnLine)
        OnLine(Line);
}

// Each case reads its fields into locals before it builds the line. Declarators separated by
// commas are evaluated from left to right, but the order of function arguments is unspecified, so
// several reads placed directly inside one join call could swap fields.
void THallPacketDecoder::DecodeHallPacket(const QByteArray& Packet)
{
    if (Packet.isEmpty())
        return;
    // The reader works on its own reference to the bytes, so a handler that queues or drops
    // frames while a line is handled cannot pull them away.
    const QByteArray bytes = Packet;
    TFrameReader r(bytes);
    // This is the length prefix as read, not the size of the decoded text. A 16-bit prefix is
    // signed: FF FF gives -1 and an empty text, which is why the cases test for n > 0 and not for
    // n != 0.
    int32_t n = 0; // the count of the text just read
    try {
        const uint8_t kind = r.U8();
        switch (kind) {
        case 1: {
            const QString addresses = r.Bytes16(&n);
            if (n > 0)
                pass(QStringLiteral("211103 ") + addresses);
            break;
        }
        case 3: {
            const uint8_t count = r.U8();
            if (count == 0)
                break;
            // Each number is followed by a bar, the last one too: a count of 2 with 5 and 7 gives
            // "251111 5|7|". The line is passed after the loop, so a frame that ends among the
            // numbers passes nothing.
            QString line = QStringLiteral("251111 ");
            for (int i = 0; i < count; ++i)
                line += text(r.I16()) + QLatin1Char('|');
            pass(line);
            break;
        }
        case 4:
            gatherListPart(r, QStringLiteral("210003"), true);
            break;
        case 5:
            gatherListPart(r, QStringLiteral("210004"), false);
            break;
        case 6:
        case 8: {
            const int16_t game = r.I16(), white = r.I16(), black = r.I16();
            const QString moves = r.Bytes16(&n);
            const char* code = kind == 6 ? "210005" : "212005";
            // Without moves the line stops after black and has no blank at its end: "210005 12 600
            // 590". Kinds 26, 28 and 29 join the moves even when they are empty, so their lines
            // then end in a blank.
            pass(n > 0 ? join(code, game, white, black, moves) : join(code, game, white, black));
            break;
        }
        case 7: {
            const int16_t game = r.I16();
            const uint8_t target = r.U8();
            const int16_t white = r.I16(), black = r.I16();
            const QString moves = r.Bytes16(&n);
            pass(n > 0 ? join("211005", game, target, white, black, moves)
                       : join("211005", game, target, white, black));
            break;
        }
        case 9: {
            const QString notice = r.Bytes16(&n);
            if (n > 0)
                pass(join("260001", notice));
            break;
        }
        case 10:
        case 11: {
            const int32_t user = r.I32();
            const QString msg = r.Bytes16(&n);
            if (n > 0)
                pass(join(kind == 10 ? "230005" : "230006", user, msg));
            break;
        }
        case 12: {
            const int16_t game = r.I16();
            const int32_t user = r.I32();
            const QString msg = r.Bytes16(&n);
            // The frame carries the game before the user; the line has the user first.
            if (n > 0)
                pass(join("230007", user, game, msg));
            break;
        }
        case 13: {
            // The one message here sent as big-endian UTF-16; its prefix counts bytes, not
            // characters.
            const QString msg = r.Utf16Be16(&n);
            if (n > 0)
                pass(join("230008", msg));
            break;
        }
        case 14:
        case 16: {
            const int16_t game = r.I16();
            const uint8_t colour = r.U8();
            const int16_t freeTime = r.I16();
            const uint8_t handi = r.U8(), byoCount = r.U8(), byoTime = r.U8();
            const int32_t white = r.I32(), black = r.I32();
            pass(join(kind == 14 ? "230004" : "232004", game, startColour(colour), freeTime, handi,
                      byoCount, byoTime, white, black));
            break;
        }
        case 15: {
            const int16_t game = r.I16();
            const uint8_t colour = r.U8();
            const int16_t freeTime = r.I16();
            const uint8_t target = r.U8();
            const int32_t white = r.I32(), black = r.I32();
            pass(join("231004", game, startColour(colour), freeTime, target, white, black));
            break;
        }
        case 17: {
            const THallUserRecord u = ReadUserRecord(r);
            // All three texts have to be present, since the line is split by blanks alone: an
            // empty one would leave two blanks in a row where a field is expected.
            if (u.usernameLength > 0 && u.aliasnameLength > 0 && u.whereLength > 0)
                pass(join("240001", UserRecordLine(u)));
            break;
        }
        case 18:
            pass(join("240002", r.I32()));
            break;
        case 19:
        case 20:
        case 21: {
            const THallGameRecord g = ReadGameRecord(r);
            const char* code = kind == 19 ? "240003" : kind == 20 ? "241003" : "242003";
            // The same rule as for users: the komi text stands in the middle of the row, so a
            // record without one passes no line.
            if (g.komiLength > 0)
                pass(join(code, GameRecordLine(g)));
            break;
        }
        case 22: {
            const int16_t game = r.I16();
            const QString result = r.Bytes16(&n);
            if (n > 0)
                pass(join("240004", game, result));
            break;
        }
        case 23:
        case 32:
        case 34: {
            const int16_t game = r.I16();
            // Just the chosen branch reads, so kind 23 consumes two bytes and may be negative,
            // while kinds 32 and 34 consume one byte, 0 to 255. Both widen to one type for join.
            const int32_t value = kind == 23 ? int32_t(r.I16()) : int32_t(r.U8());
            pass(join(kind == 23 ? "240005" : kind == 32 ? "250012" : "250011", game, value));
            break;
        }
        case 24:
        case 25:
        case 37:
        case 38: {
            const int16_t game = r.I16();
            const int32_t user = r.I32();
            const char* code = kind == 24   ? "240006"
                               : kind == 25 ? "240007"
                               : kind == 37 ? "250021"
                                            : "250024";
            pass(join(code, game, user));
            break;
        }
        case 26:
        case 29: {
            const int16_t game = r.I16(), white = r.I16(), black = r.I16();
            const QString moves = r.Bytes16();
            pass(join(kind == 26 ? "250019" : "252019", game, white, black, moves));
            break;
        }
        case 27:
        case 33:
        case 40: {
            const int16_t game = r.I16();
            pass(join(kind == 27 ? "250023" : kind == 33 ? "250010" : "250031", game));
            break;
        }
        case 28: {
            const int16_t game = r.I16();
            const uint8_t target = r.U8();
            const int16_t white = r.I16(), black = r.I16();
            const QString moves = r.Bytes16();
            // The target comes second in the frame but goes behind black in this line, unlike in
            // kind 7, where it keeps its place after the game.
            pass(join("251019", game, white, black, target, moves));
            break;
        }
        case 30: {
            const int16_t game = r.I16(), white = r.I16(), black = r.I16();
            pass(join("250005", game, white, black));
            break;
        }
        case 31: {
            const int16_t game = r.I16(), white = r.I16(), black = r.I16();
            const QString move = r.Bytes8(&n);
            if (n > 0)
                pass(join("250001", game, white, black, move));
            break;
        }
        case 35:
        case 36:
        case 39: {
            const int16_t game = r.I16();
            const QString data = r.Bytes8(&n);
            if (n > 0)
                pass(join(kind == 35 ? "250013" : kind == 36 ? "250014" : "250030", game, data));
            break;
        }
        case 42:
        case 43:
        case 44: {
            const uint8_t colour = r.U8();
            const int16_t freeTime = r.I16();
            const uint8_t handi = r.U8(), byoCount = r.U8(), byoTime = r.U8();
            const int32_t challenger = r.I32();
            const char* code = kind == 42 ? "230002" : kind == 43 ? "231002" : "232002";
            // The challenger is the last field of the frame and the first of the line. The colour
            // goes through challengeColour, because 0 has a letter of its own here, while a game
            // start writes W for it.
            pass(join(code, challenger, challengeColour(colour), freeTime, handi, byoCount,
                      byoTime));
            break;
        }
        case 45:
            pass(QStringLiteral("240012"));
            break;
        case 46: {
            const int16_t score = r.I16(), wins = r.I16(), lost = r.I16(), brave = r.I16();
            const uint8_t canDare = r.U8();
            const int32_t user = r.I32();
            // The user moves to the front, and canDare and brave change places: score 1500, wins
            // 10, lost 4, brave 2, canDare 1, user 77 become "240008 77 1500 10 4 1 2".
            pass(join("240008", user, score, wins, lost, canDare, brave));
            break;
        }
        case 47:
            pass(QStringLiteral("260008 IMH"));
            break;
        case 48: {
            const int16_t game = r.I16();
            const int32_t user = r.I32();
            pass(join("280001", user, game));
            break;
        }
        case 50: {
            const QString challenge = r.Bytes16(&n);
            if (n > 0)
                pass(join("200001", challenge));
            break;
        }
        case 51:
            pass(QStringLiteral("200002"));
            break;
        case 52:
            pass(QStringLiteral("200003"));
            break;
        case 53: {
            const int32_t user = r.I32();
            const QString msg = r.Bytes16(&n);
            if (n > 0)
                pass(join("220001", user, msg));
            break;
        }
        case 54:
            pass(QStringLiteral("200004"));
            break;
        case 55: {
            const QString line = r.Bytes16(&n);
            // The text is the whole line as it stands; no code is put in front of it.
            if (n > 0)
                pass(line);
            break;
        }
        default:
            break; // 0, 2, 41, 49 and every kind above 55
        }
    } catch (const EReadError&) {
        // The frame is shorter than its fields: the rest of it is dropped.
    }
}

// Collects parts over several calls and passes nothing until GatherListPart reports something
// other than MoreToCome. Both kinds of list share streamBuffer_1, so one list has to be complete
// before the parts of another begin.
void THallPacketDecoder::gatherListPart(TFrameReader& Reader, const QString& Code, bool Users)
{
    QByteArray list;
    // A list that does not inflate is passed as an empty one.
    if (GatherListPart(streamBuffer_1, Reader, list) == TListPart::MoreToCome)
        return;

    // A second reader runs over the inflated list, which holds records back to back with no count,
    // so the end of the bytes ends the rows. An empty list still passes its start and stop lines.
    // A record cut short throws to the catch in DecodeHallPacket: the rows before it stay passed,
    // and no stop line follows.
    TFrameReader records(list);
    const QString lead = Code + QLatin1Char(' ');
    pass(lead + QStringLiteral("--start--"));
    while (!records.AtEnd()) {
        QString line = lead;
        if (Users)
            AppendUserRecordLine(line, ReadUserRecord(records));
        else
            AppendGameRecordLine(line, ReadGameRecord(records));
        pass(std::move(line));
    }
    pass(lead + QStringLiteral("--stop--"));
}

// Passing a line to OnLine does not record it; the copy holds just what is handed in here.
void THallPacketDecoder::LogHallLine(const QString& Line)
{
    if (!tttList)
        tttList = std::make_unique<TStringList>();
    tttList->Add(Line);
}

bool THallPacketDecoder::saveDebugFile() const
{
    // The test has to come first: the list does not exist until a line has been logged.
    return tttList &&
           SaveDebugLines(tttList->Lines(), ProgramFolder() + QStringLiteral("debugfile_new.txt"));
}
