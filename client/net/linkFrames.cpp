/*
 * Builds outgoing frames, reads the fields of incoming ones and writes user and game records as
 * text rows. Numbers travel low byte first in both directions. The two sides report trouble
 * differently: TFrameWriter remembers it and answers an empty frame at the end, while TFrameReader
 * throws EReadError at the field that does not fit. The record readers and row writers work in
 * pairs through THallUserRecord and THallGameRecord, and the order of fields in a row is not the
 * order in the frame.
 */
#include "client/net/linkFrames.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"

// ---- TFrameWriter ----

namespace {
constexpr int64_t MaxFrameLength = 32767; // L is a signed 16-bit value
constexpr int32_t MaxText8 = 255;
} // namespace

// The two zero bytes keep the place of the length, which Frame fills in once the size is known.
// The length counts the opcode but not itself: a frame with an opcode alone is 3 bytes long and
// has length 1.
TFrameWriter::TFrameWriter(uint8_t Opcode)
{
    FBytes.reserve(16);
    FBytes.append(2, '\0');
    FBytes.append(char(Opcode));
}

TFrameWriter& TFrameWriter::U8(uint8_t Value)
{
    FBytes.append(char(Value));
    return *this;
}

TFrameWriter& TFrameWriter::I16(int16_t Value)
{
    // Going through the unsigned type makes the split into bytes plain for negative values too: -2
    // is FFFE and is written as FE FF.
    const auto v = uint16_t(Value);
    FBytes.append(char(v & 0xFF));
    FBytes.append(char(v >> 8));
    return *this;
}

TFrameWriter& TFrameWriter::I32(int32_t Value)
{
    const auto v = uint32_t(Value);
    for (int i = 0; i < 4; ++i)
        FBytes.append(char((v >> (8 * i)) & 0xFF));
    return *this;
}

// Writes one byte for each UTF-16 unit, so Text.size() is also the byte count that goes into the
// prefix. Just the low byte is kept: U+4E2D is written as 2D.
void TFrameWriter::textBytes(const QString& Text)
{
    for (const QChar c : Text)
        FBytes.append(char(c.unicode() & 0xFF));
}

TFrameWriter& TFrameWriter::Text8(const QString& Text)
{
    // 255 units still fit the one-byte prefix. A longer text writes nothing and marks the writer
    // invalid for good; later calls of the chain still append, but Frame answers an empty array.
    if (Text.size() > MaxText8) {
        FValid = false;
        return *this;
    }
    U8(uint8_t(Text.size()));
    textBytes(Text);
    return *this;
}

TFrameWriter& TFrameWriter::Text16(const QString& Text)
{
    if (Text.size() > MaxFrameLength) {
        FValid = false;
        return *this;
    }
    I16(int16_t(Text.size()));
    textBytes(Text);
    return *this;
}

bool TFrameWriter::Valid() const
{
    return FValid && FBytes.size() - 2 <= MaxFrameLength;
}

QByteArray TFrameWriter::Frame() const
{
    if (!Valid())
        return {};
    // The length goes into a copy, so the writer keeps its placeholder and can take more fields
    // before Frame is called again.
    QByteArray frame = FBytes;
    const auto length = uint16_t(frame.size() - 2);
    frame[0] = char(length & 0xFF);
    frame[1] = char(length >> 8);
    return frame;
}

TFrameWriter ChallengeFrame(uint8_t Opcode, uint8_t inColor, int16_t freeTime, uint8_t handi,
                            uint8_t kyomicount, uint8_t kyomitime, int32_t inUserid)
{
    TFrameWriter frame(Opcode);
    frame.U8(inColor).I16(freeTime).U8(handi).U8(kyomicount).U8(kyomitime).I32(inUserid);
    return frame;
}

// ---- TFrameReader ----

const char* TFrameReader::take(int64_t Count)
{
    // Comparing with the bytes left, instead of adding Count to FPos, cannot overflow for a huge
    // Count. The position stays where it was when this throws.
    if (Count < 0 || Count > FSize - FPos)
        throw EReadError(QStringLiteral("A field runs past the end of the frame"));
    const char* p = FData + FPos;
    FPos += Count;
    return p;
}

uint8_t TFrameReader::U8()
{
    return uint8_t(*take(1));
}

uint16_t TFrameReader::U16()
{
    const char* p = take(2);
    // The casts to uint8_t matter where char is signed: F0 01 has to give 01F0, which is 496, and
    // a sign-extended F0 would set the whole high byte.
    return uint16_t(uint8_t(p[0]) | (uint8_t(p[1]) << 8));
}

int16_t TFrameReader::I16()
{
    return int16_t(U16());
}

uint32_t TFrameReader::U32()
{
    const char* p = take(4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(p[i])) << (8 * i);
    return v;
}

int32_t TFrameReader::I32()
{
    return int32_t(U32());
}

// Count is in bytes, for wide text as well, and CountAt is the position of its prefix. Length is
// set before any check, so a caller sees zero and negative counts, which give an empty text and
// consume nothing after the prefix.
QString TFrameReader::text(int32_t Count, bool Wide, int64_t CountAt, int32_t* Length)
{
    if (Length)
        *Length = Count;
    if (Count <= 0)
        return QString();
    if (Count > Remaining()) {
        // Steps back over the prefix, so a failed text read leaves the reader where it stood
        // before: with the prefix at 5, a count of 10 and 4 bytes left, the position returns from
        // 7 to 5.
        FPos = CountAt;
        throw EReadError(QStringLiteral("A text runs past the end of the frame"));
    }
    const char* p = take(Count);
    return Wide ? DecodeUtf16BeText(p, Count) : QString::fromLatin1(p, Count);
}

QString TFrameReader::Bytes8(int32_t* Length)
{
    // Taken in a statement of its own, because U8 moves the position and the order in which
    // arguments are evaluated is unspecified.
    const int64_t at = FPos;
    return text(U8(), false, at, Length);
}

QString TFrameReader::Bytes16(int32_t* Length)
{
    const int64_t at = FPos;
    return text(I16(), false, at, Length);
}

QString TFrameReader::Utf16Be8(int32_t* Length)
{
    const int64_t at = FPos;
    return text(U8(), true, at, Length);
}

QString TFrameReader::Utf16Be16(int32_t* Length)
{
    const int64_t at = FPos;
    return text(I16(), true, at, Length);
}

QByteArray TFrameReader::Raw(int64_t Count)
{
    const char* p = take(Count);
    // A copy of the bytes, so the result can outlive the frame.
    return QByteArray(p, qsizetype(Count));
}

QByteArray TFrameReader::Rest()
{
    return Raw(Remaining());
}

// ---- records ----

THallUserRecord ReadUserRecord(TFrameReader& Reader)
{
    // The fixed part takes 20 bytes, followed by three texts with one-byte prefixes. Records in a
    // list follow each other without separators, so a wrong width here shifts every record after
    // it.
    THallUserRecord u;
    u.ID = Reader.I32();
    u.levelscore = Reader.I16();
    u.wins = Reader.I16();
    u.lost = Reader.I16();
    u.groupid = Reader.I16();
    u.OnlineStatus = Reader.U8();
    u.brave = Reader.I16();
    u.roleid = Reader.U8();
    u.picID = Reader.I16();
    u.canDare = Reader.U8();
    u.canPlay = Reader.U8();
    u.username = Reader.Bytes8(&u.usernameLength);
    u.aliasname = Reader.Utf16Be8(&u.aliasnameLength);
    u.where = Reader.Utf16Be8(&u.whereLength);
    return u;
}

THallGameRecord ReadGameRecord(TFrameReader& Reader)
{
    // 15 fixed bytes and then the komi text. The id has 16 bits, the two player ids 32.
    THallGameRecord g;
    g.id = Reader.I16();
    g.handi = Reader.U8();
    g.MatchStatus = Reader.U8();
    g.freeTime = Reader.I16();
    g.MatchType = Reader.U8();
    g.whiteId = Reader.I32();
    g.blackId = Reader.I32();
    g.komi = Reader.Bytes8(&g.komiLength);
    return g;
}

namespace {
// Writes Value in decimal at At and answers the end: at most 11 units.
char16_t* putNumber(char16_t* At, int32_t Value)
{
    char16_t digits[12];
    int at = 12;
    // Negated in 64 bits, because -2147483648 has no positive counterpart in int32_t; its
    // magnitude 2147483648 fits uint32_t. The digits are then filled in from the back, and the do
    // loop gives 0 its one digit.
    auto v = uint32_t(Value < 0 ? -int64_t(Value) : Value);
    do {
        digits[--at] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (Value < 0)
        digits[--at] = u'-';
    for (; at < 12; ++at)
        *At++ = digits[at];
    return At;
}

char16_t* putText(char16_t* At, const QString& Text)
{
    const auto* from = reinterpret_cast<const char16_t*>(Text.constData());
    return std::copy(from, from + Text.size(), At);
}

// A row written straight into the line's storage: room for Numbers numbers, Units units of
// text and the separators is made once, and the line is cut back to what was written.
class TRowWriter {
public:
    TRowWriter(QString& Line, int Numbers, qsizetype Units) : FLine(Line), FStart(Line.size())
    {
        // 12 units for a number are its longest form, 11, and a separator. Units has to include
        // the blank after each text. Nothing checks these bounds while writing, so a new field
        // needs its room added by the caller.
        FLine.resize(FStart + Numbers * 12 + Units);
        FAt = reinterpret_cast<char16_t*>(FLine.data()) + FStart;
        FBegin = FAt;
    }
    // The line has its right length only after this has run; until then it ends in unused room. It
    // must not be resized while the writer lives, as FAt points into its storage.
    ~TRowWriter() { FLine.truncate(FStart + (FAt - FBegin)); }
    TRowWriter(const TRowWriter&) = delete;
    TRowWriter& operator=(const TRowWriter&) = delete;

    // Value, then Separator (none when 0).
    TRowWriter& Number(int32_t Value, char16_t Separator = u' ')
    {
        FAt = putNumber(FAt, Value);
        if (Separator)
            *FAt++ = Separator;
        return *this;
    }
    TRowWriter& Text(const QString& Value)
    {
        FAt = putText(FAt, Value);
        *FAt++ = u' ';
        return *this;
    }

private:
    QString& FLine;
    qsizetype FStart;
    char16_t* FBegin = nullptr;
    char16_t* FAt = nullptr;
};
} // namespace

void AppendNumber(QString& Line, int32_t Value)
{
    char16_t digits[12];
    const qsizetype n = putNumber(digits, Value) - digits;
    Line.append(reinterpret_cast<const QChar*>(digits), n);
}

void AppendUserRecordLine(QString& Line, const THallUserRecord& u, int32_t Flag)
{
    // The 3 is for the blanks after the three texts. Two pairs are tied by an underscore: status
    // 1, brave 20, role 2 and picture 35 give "1_20 2_35". The last number has no separator, so
    // the row ends without a blank.
    TRowWriter row(Line, 13, u.username.size() + u.aliasname.size() + u.where.size() + 3);
    row.Number(u.ID).Text(u.username).Text(u.aliasname);
    row.Number(u.levelscore).Number(u.wins).Number(u.lost).Number(u.groupid).Text(u.where);
    row.Number(u.OnlineStatus, u'_').Number(u.brave).Number(u.roleid, u'_').Number(u.picID);
    row.Number(u.canDare).Number(Flag).Number(u.canPlay, 0);
}

void AppendGameRecordLine(QString& Line, const THallGameRecord& g, bool FinalOne)
{
    TRowWriter row(Line, 9, g.komi.size() + 1);
    row.Number(g.id).Number(g.whiteId).Number(g.blackId).Number(g.handi).Text(g.komi);
    row.Number(g.MatchStatus).Number(g.freeTime);
    // With FinalOne a constant 1 follows the match type: type 3 ends the row as "3 1" instead of
    // "3".
    if (FinalOne)
        row.Number(g.MatchType).Number(1, 0);
    else
        row.Number(g.MatchType, 0);
}

QString UserRecordLine(const THallUserRecord& User)
{
    QString line;
    AppendUserRecordLine(line, User);
    return line;
}

QString GameRecordLine(const THallGameRecord& Game)
{
    QString line;
    AppendGameRecordLine(line, Game);
    return line;
}

// ---- inflation ----

bool InflateToStream(TMemoryStream& Target, TMemoryStream& Compressed, int64_t Cap)
{
    return InflateZlib(Target, Compressed, TInflateOptions{Cap, 0, false});
}
