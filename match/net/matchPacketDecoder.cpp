/*
 * Translates the binary frames of a match server into text lines for the OnLine handler.
 * DecodeMatchPacket takes the first byte as the opcode, and TDecoding::Frame chooses the layout by
 * which the remaining fields are read and written out as a line. Compressed lists take another
 * path: their parts gather in streamBuffer over several frames, and the last part releases a start
 * line, one line a row and a stop line. That buffer is the only state used from one frame to the
 * next. Fields have to be read in frame order even where the line shows them in another order.
 */
#include "match/net/matchPacketDecoder.h"

#include <QtGlobal>
#include <cstring>

#include "client/net/linkFrames.h"
#include "client/net/listParts.h"
#include "common/dayTime.h"
#include "platform/rtl/exceptions.h"

namespace match {

namespace {

// One line as it is built: the fields joined by single blanks.
class TLine {
public:
    // A line without a match id, Code first.
    explicit TLine(const char* Code) : FText(QLatin1String(Code)) {}
    // A line led by the match id.
    TLine(int32_t Match, const char* Code)
    {
        // Only spares a few allocations while a short line grows; a longer line still fits.
        FText.reserve(32);
        AppendNumber(FText, Match);
        FText += QLatin1Char(' ');
        FText += QLatin1String(Code);
    }
    // A line that begins with Lead.
    explicit TLine(const QString& Lead) : FText(Lead) {}

    // Bytes and 16-bit numbers are promoted to this overload, so a byte of 65 is written as "65"
    // and not as the letter A.
    TLine& operator<<(int32_t Value)
    {
        FText += QLatin1Char(' ');
        AppendNumber(FText, Value);
        return *this;
    }
    // An empty Value still adds its blank, which keeps the field's place in the line: an empty
    // last field leaves a trailing blank.
    TLine& operator<<(const QString& Value)
    {
        FText += QLatin1Char(' ');
        FText += Value;
        return *this;
    }
    // Value followed by a backquote, with no blank before it.
    TLine& Tick(int32_t Value)
    {
        AppendNumber(FText, Value);
        FText += QLatin1Char('`');
        return *this;
    }
    // The backquote ends a field and does not separate two, so Tick(5).Tick(7) gives "5`7`" and an
    // empty text gives a lone backquote.
    TLine& Tick(const QString& Value)
    {
        FText += Value;
        FText += QLatin1Char('`');
        return *this;
    }

    // Gives the string itself, for callers that must append without the leading blank that <<
    // writes.
    QString& Text() { return FText; }

private:
    QString FText;
};

// Throws the exception that DecodeMatchPacket catches for short frames, so a field with a bad
// value ends the frame in the same way, and a line not yet passed is lost.
[[noreturn]] void Unreadable(const char* What)
{
    throw EReadError(QLatin1String(What));
}

// The colour letter of a game start: B for 1, W otherwise.
QString StartColour(uint8_t Colour)
{
    return Colour == 1 ? QStringLiteral("B") : QStringLiteral("W");
}

// The colour letter of a challenge: X (free choice) for 0, B for 1, W otherwise.
QString ChallengeColour(uint8_t Colour)
{
    return Colour == 0 ? QStringLiteral("X") : StartColour(Colour);
}

// The decoding of one frame: the reader over its fields and the line handler.
class TDecoding {
public:
    // Keeps references only: the reader, the handler and the buffer must outlive the object, which
    // serves a single frame.
    TDecoding(TFrameReader& Reader, const TSendOut& Out, TMemoryStream& Buffer)
        : r(Reader), FOut(Out), FBuffer(Buffer)
    {
    }

    void Frame(uint8_t Opcode);

private:
    // Without a handler the line is dropped, but the frame has been read all the same and list
    // parts still gather.
    void pass(TLine& Line)
    {
        if (FOut)
            FOut(Line.Text());
    }

    // The text forms; a negative count ends the frame.
    QString b8() { return r.Bytes8(); }
    // An 8-bit count cannot be negative, so b8 and w8 need no check like that of b16 and w16.
    QString w8() { return r.Utf16Be8(); }
    QString b16()
    {
        // A count of 0 is valid and gives an empty text; only a negative one is refused.
        int32_t n = 0;
        QString text = r.Bytes16(&n);
        if (n < 0)
            Unreadable("A text has a negative count");
        return text;
    }
    QString w16()
    {
        int32_t n = 0;
        QString text = r.Utf16Be16(&n);
        if (n < 0)
            Unreadable("A text has a negative count");
        return text;
    }
    // A moment, as days since 30 December 1899 in an 8-byte double.
    QString dt()
    {
        // Takes the bytes from last to first, so the lowest byte comes first in the frame whatever
        // the byte order of the machine. The cast to uint8_t keeps a byte of 0x80 or more from
        // being sign-extended over the bits already gathered. The bytes 00 00 00 00 00 00 F0 3F
        // give 1.0, which is 31 December 1899.
        const QByteArray bytes = r.Raw(8);
        quint64 bits = 0;
        for (int i = 7; i >= 0; --i)
            bits = (bits << 8) | uint8_t(bytes[i]);
        // Copying the bits is the defined way to view an integer as a double; a pointer cast would
        // break the aliasing rules.
        double days = 0;
        std::memcpy(&days, &bits, sizeof days);
        QString text;
        if (!DaysToText(days, text))
            Unreadable("A date is out of range");
        return text;
    }

    // The shapes of the frames, named by their fields after the match id m.
    void matchOnly(int32_t m, const char* Code);
    // Code and one i32 (the match id or another number), with no match id in front.
    void noMatchId(const char* Code);
    void game(const char* Code);
    void gameByte(const char* Code);
    void gameNumber16(const char* Code);
    void gameText8(const char* Code);
    void gameText16(const char* Code);
    void gameUser(const char* Code, bool UserFirst);
    void gameClocksMoves(const char* Code);
    void gameTargetClocksMoves(const char* Code, bool TargetFirst);
    void numberText(const char* Code);
    void gameStart(const char* Code);
    void captureStart();
    void challenge(const char* Code);
    void userRow(const char* Code);
    void gameRow(const char* Code);
    // One pairing row's fields; Blank puts a blank before the first.
    void pairRow(TLine& Line, bool Blank);
    void entry(const char* Code);
    void list(uint8_t Opcode);

    TFrameReader& r;
    const TSendOut& FOut;
    TMemoryStream& FBuffer;
};

void TDecoding::matchOnly(int32_t m, const char* Code)
{
    TLine line(m, Code);
    pass(line);
}

void TDecoding::noMatchId(const char* Code)
{
    TLine line(Code);
    line << r.I32();
    pass(line);
}

void TDecoding::game(const char* Code)
{
    const int32_t m = r.I32();
    TLine line(m, Code);
    line << r.I16();
    pass(line);
}

// The ids go into locals first, because the line must begin with the match id and the frame must
// be read in order. The chain then holds a single read, so the order of evaluation cannot mix up
// the fields. The other shapes keep to this too.
void TDecoding::gameByte(const char* Code)
{
    const int32_t m = r.I32();
    const int16_t g = r.I16();
    TLine line(m, Code);
    line << g << r.U8();
    pass(line);
}

void TDecoding::gameNumber16(const char* Code)
{
    const int32_t m = r.I32();
    const int16_t g = r.I16();
    TLine line(m, Code);
    line << g << r.I16();
    pass(line);
}

void TDecoding::gameText8(const char* Code)
{
    const int32_t m = r.I32();
    const int16_t g = r.I16();
    TLine line(m, Code);
    line << g << b8();
    pass(line);
}

void TDecoding::gameText16(const char* Code)
{
    const int32_t m = r.I32();
    const int16_t g = r.I16();
    TLine line(m, Code);
    line << g << b16();
    pass(line);
}

// The frame holds the game before the user in both cases; UserFirst changes only the line. With
// match 5, game 3 and user 1001, opcode 24 gives "5 240006 3 1001" and opcode 48 gives "5 280001
// 1001 3".
void TDecoding::gameUser(const char* Code, bool UserFirst)
{
    const int32_t m = r.I32();
    const int16_t g = r.I16();
    const int32_t user = r.I32();
    TLine line(m, Code);
    if (UserFirst)
        line << user << g;
    else
        line << g << user;
    pass(line);
}

void TDecoding::gameClocksMoves(const char* Code)
{
    const int32_t m = r.I32();
    // The declarators of one declaration are evaluated from left to right, so the white value is
    // read before the black one.
    const int16_t g = r.I16(), white = r.I16(), black = r.I16();
    TLine line(m, Code);
    line << g << white << black << b16();
    pass(line);
}

// The frame has the target between the game id and the clocks for both opcodes; TargetFirst only
// moves it in the line. With match 5, game 3, target 10 and clocks 600 and 540, opcode 7 gives "5
// 211005 3 10 600 540" and opcode 28 gives "5 251019 3 600 540 10", each followed by the moves.
void TDecoding::gameTargetClocksMoves(const char* Code, bool TargetFirst)
{
    const int32_t m = r.I32();
    const int16_t g = r.I16();
    const uint8_t target = r.U8();
    const int16_t white = r.I16(), black = r.I16();
    const QString moves = b16();
    TLine line(m, Code);
    if (TargetFirst)
        line << g << target << white << black << moves;
    else
        line << g << white << black << target << moves;
    pass(line);
}

void TDecoding::numberText(const char* Code)
{
    const int32_t m = r.I32();
    const int32_t a = r.I32();
    TLine line(m, Code);
    line << a << b16();
    pass(line);
}

void TDecoding::gameStart(const char* Code)
{
    const int32_t m = r.I32();
    const int16_t g = r.I16();
    const uint8_t colour = r.U8();
    const int16_t mainTime = r.I16();
    const uint8_t handicap = r.U8(), a = r.U8(), b = r.U8();
    // White comes before black in both the frame and the line, the reverse of the order in
    // Send_360007.
    const int32_t white = r.I32(), black = r.I32();
    TLine line(m, Code);
    line << g << StartColour(colour) << mainTime << handicap << a << b << white << black;
    pass(line);
}

// Differs from gameStart in having one target byte where that has the handicap and two more bytes,
// so the two cannot share a reader.
void TDecoding::captureStart()
{
    const int32_t m = r.I32();
    const int16_t g = r.I16();
    const uint8_t colour = r.U8();
    const int16_t mainTime = r.I16();
    const uint8_t target = r.U8();
    const int32_t white = r.I32(), black = r.I32();
    TLine line(m, "231004");
    line << g << StartColour(colour) << mainTime << target << white << black;
    pass(line);
}

// The user id is last in the frame and first in the line. Match 5, colour 0, the values 30, 0, 3,
// 20 and user 1001 give "5 230002 1001 X 30 0 3 20" for opcode 42.
void TDecoding::challenge(const char* Code)
{
    const int32_t m = r.I32();
    const uint8_t colour = r.U8();
    const int16_t a = r.I16();
    const uint8_t b = r.U8(), c = r.U8(), d = r.U8();
    const int32_t user = r.I32();
    TLine line(m, Code);
    line << user << ChallengeColour(colour) << a << b << c << d;
    pass(line);
}

// The record's text is appended straight to the string, so the blank after the code has to be
// added by hand. A record cut short throws before pass, and no partial line goes out.
void TDecoding::userRow(const char* Code)
{
    const int32_t m = r.I32();
    TLine line(m, Code);
    line.Text() += QLatin1Char(' ');
    AppendUserRecordLine(line.Text(), ReadUserRecord(r));
    pass(line);
}

void TDecoding::gameRow(const char* Code)
{
    const int32_t m = r.I32();
    TLine line(m, Code);
    line.Text() += QLatin1Char(' ');
    AppendGameRecordLine(line.Text(), ReadGameRecord(r));
    pass(line);
}

// The frame begins with pair and record, but the line ends with them, so the whole row is read
// before anything is written.
void TDecoding::pairRow(TLine& Line, bool Blank)
{
    const int32_t pair = r.I32(), record = r.I32(), first = r.I32(), second = r.I32();
    const int16_t firstRating = r.I16(), secondRating = r.I16();
    const uint8_t table = r.U8();
    const int16_t result = r.I16();
    const QString firstName = w8();
    const QString secondName = w8();
    // A list row already ends in a blank after its code, and a second one would put an empty field
    // in front. The line of opcode 59 ends with the code itself and needs the blank.
    if (Blank)
        Line << first;
    else
        AppendNumber(Line.Text(), first);
    Line << firstName << firstRating << second << secondName << secondRating << table << result
         << pair << record;
}

// Writes the row that Tgame::SetValue_Ex parses, so the order and number of fields must match
// there. The match id is the first field of the row and does not stand before the code: "220004
// 5`1`6`120`" begins the entry of match 5, round 1 of 6. Each read has a statement of its own,
// which fixes the order.
void TDecoding::entry(const char* Code)
{
    TLine line(Code);
    line.Text() += QLatin1Char(' ');
    line.Tick(r.I32()); // gameId, the match id
    line.Tick(r.U8());  // lunci
    line.Tick(r.U8());  // rounds
    line.Tick(r.I16()); // startDur
    line.Tick(r.I32()); // timeTostart
    line.Tick(r.I16()); // lowScore
    line.Tick(r.I16()); // highScore
    line.Tick(r.I16()); // fee
    line.Tick(r.U8());  // gametype
    line.Tick(w8());    // title
    line.Tick(dt());    // gametime
    pass(line);
}

// Passes nothing until the last part has arrived. Then data holds the inflated list: the match id
// once, followed by rows up to the end with no count.
void TDecoding::list(uint8_t Opcode)
{
    QByteArray data;
    switch (GatherListPart(FBuffer, r, data)) {
    case TListPart::MoreToCome:
        return;
    case TListPart::NotInflated:
        // The match id is inside the lost data: no line can name the match.
        qWarning("match list of opcode %d does not inflate; its lines are dropped", Opcode);
        return;
    case TListPart::Complete:
        break;
    }
    // Frame calls this method for 4, 5, 57 and 69 only, so the last branch stands for 69. A
    // further list opcode needs its code here and its row layout in the switch below.
    const char* code = Opcode == 4    ? "210003"
                       : Opcode == 5  ? "210004"
                       : Opcode == 57 ? "210007"
                                      : "220010";
    TFrameReader rows(data);
    // pairRow and w8 read through the member r. In this object r is the frame that carried the
    // part; inner has the same handler and buffer but reads from the inflated rows.
    TDecoding inner(rows, FOut, FBuffer);
    const int32_t m = rows.I32();
    // Every line begins "m code "; the start and stop lines end there.
    const QString lead = TLine(m, code).Text() + QLatin1Char(' ');
    {
        // Sent even when no row follows, so an empty list arrives as a start line and a stop line.
        TLine start(lead);
        start.Text() += QLatin1String("--start--");
        pass(start);
    }
    // A row cut short throws out of this loop: the rows before it have already been passed, and
    // the stop line is not sent.
    while (!rows.AtEnd()) {
        TLine line(lead);
        switch (Opcode) {
        case 4:
            AppendUserRecordLine(line.Text(), ReadUserRecord(rows));
            break;
        case 5:
            AppendGameRecordLine(line.Text(), ReadGameRecord(rows));
            break;
        case 57:
            inner.pairRow(line, false);
            break;
        default: {
            // These two numbers lead the row but close the line, and the round stands first there.
            // The row is therefore read into locals before the first Tick.
            const int32_t a = rows.I32(), b = rows.I32();
            const uint8_t lunci = rows.U8();
            const int32_t blackId = rows.I32();
            const QString blackName = inner.w8();
            const int16_t blackScore = rows.I16(), blackLevel = rows.I16();
            const int32_t whiteId = rows.I32();
            const QString whiteName = inner.w8();
            const int16_t whiteScore = rows.I16(), whiteLevel = rows.I16();
            const int16_t result = rows.I16(), blackPoints = rows.I16(), whitePoints = rows.I16();
            line.Tick(lunci).Tick(blackId).Tick(blackName).Tick(blackScore).Tick(blackLevel);
            line.Tick(whiteId).Tick(whiteName).Tick(whiteScore).Tick(whiteLevel).Tick(result);
            line.Tick(blackPoints).Tick(whitePoints).Tick(a).Tick(b);
            break;
        }
        }
        pass(line);
    }
    TLine stop(lead);
    stop.Text() += QLatin1String("--stop--");
    pass(stop);
}

void TDecoding::Frame(uint8_t Opcode)
{
    switch (Opcode) {
    case 1: {
        // The code carries its own trailing blank because the text is appended directly. Opcodes 3
        // and 50 do the same.
        TLine line("211103 ");
        line.Text() += b16();
        pass(line);
        break;
    }
    case 3: {
        TLine line("251111 ");
        // The byte is the number of values to follow. A count of 3 with 4, 5 and 6 gives "251111
        // 4|5|6|", and a count of 0 gives the code and its blank alone.
        for (int i = r.U8(); i > 0; --i) {
            AppendNumber(line.Text(), r.I16());
            line.Text() += QLatin1Char('|');
        }
        pass(line);
        break;
    }
    case 4:
    case 5:
    case 57:
    case 69:
        list(Opcode);
        break;
    case 6:
        gameClocksMoves("210005");
        break;
    case 7:
        gameTargetClocksMoves("211005", true);
        break;
    case 8:
        gameClocksMoves("212005");
        break;
    case 9: {
        const int32_t m = r.I32();
        TLine line(m, "260001");
        line << b16();
        pass(line);
        break;
    }
    case 10:
        numberText("230005");
        break;
    case 11:
        numberText("230006");
        break;
    // The line has the user before the game, the reverse of the frame, so both are read before the
    // line is built.
    case 12: {
        const int32_t m = r.I32();
        const int16_t g = r.I16();
        const int32_t user = r.I32();
        TLine line(m, "230007");
        line << user << g << b16();
        pass(line);
        break;
    }
    // This message is read as UTF-16, unlike the byte texts of opcodes 9 to 12.
    case 13: {
        const int32_t m = r.I32();
        TLine line(m, "230008");
        line << w16();
        pass(line);
        break;
    }
    case 14:
        gameStart("230004");
        break;
    case 15:
        captureStart();
        break;
    case 16:
        gameStart("232004");
        break;
    case 17:
        userRow("240001");
        break;
    case 18: {
        const int32_t m = r.I32();
        TLine line(m, "240002");
        line << r.I32();
        pass(line);
        break;
    }
    case 19:
        gameRow("240003");
        break;
    case 20:
        gameRow("241003");
        break;
    case 21:
        gameRow("242003");
        break;
    case 22:
        gameText16("240004");
        break;
    case 23:
        gameNumber16("240005");
        break;
    case 24:
        gameUser("240006", false);
        break;
    case 25:
        gameUser("240007", false);
        break;
    case 26:
        gameClocksMoves("250019");
        break;
    case 27:
        game("250023");
        break;
    case 28:
        gameTargetClocksMoves("251019", false);
        break;
    case 29:
        gameClocksMoves("252019");
        break;
    case 30: {
        const int32_t m = r.I32();
        const int16_t g = r.I16(), white = r.I16(), black = r.I16();
        TLine line(m, "250005");
        line << g << white << black;
        pass(line);
        break;
    }
    // Has the fields of gameClocksMoves except that the text has an 8-bit count, so that helper
    // would misread its length.
    case 31: {
        const int32_t m = r.I32();
        const int16_t g = r.I16(), white = r.I16(), black = r.I16();
        TLine line(m, "250001");
        line << g << white << black << b8();
        pass(line);
        break;
    }
    case 32:
        gameByte("250012");
        break;
    case 33:
        game("250010");
        break;
    case 34:
        gameByte("250011");
        break;
    case 35:
        gameText8("250013");
        break;
    case 36:
        gameText8("250014");
        break;
    case 37:
        gameUser("250021", false);
        break;
    case 38:
        gameUser("250024", false);
        break;
    case 39:
        gameText8("250030");
        break;
    case 40:
        game("250031");
        break;
    case 42:
        challenge("230002");
        break;
    case 43:
        challenge("231002");
        break;
    case 44:
        challenge("232002");
        break;
    case 45:
        // A user has left the match for good: the game he left and his id.
        gameUser("240012", false);
        break;
    // Two fields change places besides the user id: e is read after d but written before it. Match
    // 5 with 1, 2, 3, 4, then 9 and user 1001 gives "5 240008 1001 1 2 3 9 4".
    case 46: {
        const int32_t m = r.I32();
        const int16_t a = r.I16(), b = r.I16(), c = r.I16(), d = r.I16();
        const uint8_t e = r.U8();
        const int32_t user = r.I32();
        TLine line(m, "240008");
        line << user << a << b << c << e << d;
        pass(line);
        break;
    }
    case 47:
        // The word after the code is constant; the frame supplies only the match id.
        matchOnly(r.I32(), "260008 IMH");
        break;
    case 48:
        gameUser("280001", true);
        break;
    case 50: {
        TLine line("200001 ");
        line.Text() += b16();
        pass(line);
        break;
    }
    // Opcodes 51, 52 and 54 read no field after the opcode, and the line is the code alone.
    case 51: {
        TLine line("200002");
        pass(line);
        break;
    }
    case 52: {
        TLine line("200003");
        pass(line);
        break;
    }
    case 53:
        numberText("220001");
        break;
    case 54: {
        TLine line("200004");
        pass(line);
        break;
    }
    case 55: {
        const int32_t m = r.I32();
        // The empty code leaves just the match id and a blank, so the text itself supplies the
        // rest of the line: match 5 and "x y" give "5 x y".
        TLine line(m, "");
        line.Text() += b16();
        pass(line);
        break;
    }
    case 56: {
        const int32_t m = r.I32();
        TLine line(m, "510007 ");
        // The number of values follows from the frame's length. With none the line ends after the
        // code's blank, and a remainder of one to three bytes throws, which drops the whole line.
        while (!r.AtEnd())
            line.Tick(r.I32());
        pass(line);
        break;
    }
    case 58: {
        const int32_t m = r.I32();
        TLine line(m, "210006");
        line << r.I32();
        pass(line);
        break;
    }
    case 59: {
        const int32_t m = r.I32();
        TLine line(m, "210107");
        pairRow(line, true);
        pass(line);
        break;
    }
    case 60: {
        const int32_t m = r.I32();
        TLine line(m, "210009");
        line << r.U8();
        pass(line);
        break;
    }
    case 61:
        entry("220004");
        break;
    // The text is handed on unchanged as a complete line, so no code or match id is put before it.
    case 62: {
        QString text = b16();
        if (FOut)
            FOut(text);
        break;
    }
    case 63:
        noMatchId("220005");
        break;
    case 64:
    case 65: {
        const int32_t m = r.I32();
        const uint8_t a = r.U8();
        // The code leads here and the match id is an ordinary field after it, unlike the lines of
        // opcodes 75 and 76.
        TLine line(Opcode == 64 ? "220006" : "220007");
        line << m << a << r.I32();
        pass(line);
        break;
    }
    case 66:
        noMatchId("220008");
        break;
    case 67:
        entry("220009");
        break;
    case 68:
        noMatchId("220015");
        break;
    case 70:
        matchOnly(r.I32(), "220011");
        break;
    case 71:
        matchOnly(r.I32(), "220012");
        break;
    case 72: {
        const int32_t m = r.I32();
        const uint8_t a = r.U8();
        TLine line("220013");
        // The moment holds a blank between date and time, so it fills two places when the line is
        // split at blanks.
        line << m << a << dt();
        pass(line);
        break;
    }
    case 73:
        gameNumber16("220014"); // the games done and allowed: two i16 after the match id
        break;
    case 74:
        matchOnly(r.I32(), "220016");
        break;
    case 75:
    case 76: {
        const int32_t m = r.I32();
        const int32_t a = r.I32();
        TLine line(m, Opcode == 75 ? "220017" : "220018");
        line << a << r.I32();
        pass(line);
        break;
    }
    default:
        break; // 0, 2, 41, 49 and every opcode above 76
    }
}

} // namespace

void TMatchPacketDecoder::DecodeMatchPacket(const QByteArray& Frame)
{
    if (Frame.isEmpty())
        return;
    // The reader keeps its own reference to the bytes, so a handler that drops the caller's
    // frame while a line is handled cannot pull them away.
    const QByteArray bytes = Frame;
    TFrameReader reader(bytes);
    try {
        // Reading the opcode leaves the reader at the first field. The TDecoding object lasts for
        // this frame only, while streamBuffer belongs to the decoder and keeps the parts of an
        // unfinished list for the next call.
        TDecoding(reader, OnLine, streamBuffer).Frame(reader.U8());
    } catch (const EReadError&) {
        // The frame is shorter than its fields, or holds a field that does not read: the rest
        // of it is dropped.
    }
}

// Forwards to the other overload, so empty and short frames are treated alike for both kinds of
// input.
void TMatchPacketDecoder::DecodeMatchPacket(const TMemoryStream& Frame)
{
    DecodeMatchPacket(Frame.Bytes());
}

} // namespace match
