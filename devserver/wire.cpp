/*
 * Turns fields, frames and lines into bytes and back. The writer appends to one growing array and
 * returns itself so that calls chain; the reader walks a position through its bytes and checks the
 * space before each read. The frame builders use the writer, and PartFrames wraps each part
 * through Frame16. The two stream readers share a pattern: Append holds what arrives, then Next is
 * called until it returns false, since one Append may complete several frames or lines.
 */
#include "devserver/wire.h"

#include <algorithm>
#include <cstring>

#include <QtEndian>

namespace devserver {

// The pointer holds only until the next append, because a resize may move the array. Callers
// therefore write their count first and fill the returned space at once.
char* TWireWriter::Grow(qsizetype Count)
{
    const qsizetype at = FData.size();
    FData.resize(at + Count);
    return FData.data() + at;
}

TWireWriter& TWireWriter::U8(uint32_t Value)
{
    *Grow(1) = char(Value & 0xFF);
    return *this;
}

TWireWriter& TWireWriter::U16(uint32_t Value)
{
    qToLittleEndian<uint16_t>(uint16_t(Value), Grow(2));
    return *this;
}

TWireWriter& TWireWriter::I16(int32_t Value)
{
    // The mask keeps the low 16 bits of the two's complement form: -2 becomes 0xFFFE and is
    // written as FE FF.
    return U16(uint32_t(Value) & 0xFFFF);
}

TWireWriter& TWireWriter::U32(uint32_t Value)
{
    qToLittleEndian<uint32_t>(Value, Grow(4));
    return *this;
}

TWireWriter& TWireWriter::I32(int32_t Value)
{
    return U32(uint32_t(Value));
}

TWireWriter& TWireWriter::Zeros(int Count)
{
    FData.append(QByteArray(Count, '\0'));
    return *this;
}

TWireWriter& TWireWriter::Bytes(const QByteArray& Value)
{
    FData.append(Value);
    return *this;
}

TWireWriter& TWireWriter::Bytes8(const QByteArray& Value)
{
    // Cut before the count is written, so that the count and the bytes after it agree.
    const QByteArray v = Value.left(255);
    U8(uint32_t(v.size()));
    return Bytes(v);
}

TWireWriter& TWireWriter::F64(double Value)
{
    uint64_t bits = 0;
    static_assert(sizeof bits == sizeof Value);
    std::memcpy(&bits, &Value, sizeof bits);
    // Low half first, which makes the whole eight bytes little-endian: 1.0 is written as six zero
    // bytes, then F0 3F.
    return U32(uint32_t(bits)).U32(uint32_t(bits >> 32));
}

TWireWriter& TWireWriter::Bytes16(const QByteArray& Value)
{
    // 32767 is the largest count an i16 can hold; longer values are cut to it.
    const QByteArray v = Value.left(32767);
    I16(int32_t(v.size()));
    return Bytes(v);
}

TWireWriter& TWireWriter::Utf16Be8(const QString& Value)
{
    // 127 characters take 254 bytes; one more would take 256, which no longer fits the u8 count.
    const qsizetype chars = std::min<qsizetype>(Value.size(), 127);
    U8(uint32_t(chars * 2));
    // One growth for the whole text, each character written in place.
    char* out = Grow(chars * 2);
    const ushort* in = Value.utf16();
    for (qsizetype i = 0; i < chars; ++i) {
        *out++ = char(in[i] >> 8);
        *out++ = char(in[i] & 0xFF);
    }
    return *this;
}

TWireWriter& TWireWriter::Latin32(const QString& Value)
{
    QByteArray b;
    b.reserve(Value.size());
    for (QChar c : Value)
        b.append(char(c.unicode() & 0xFF));
    U32(uint32_t(b.size()));
    return Bytes(b);
}

// Runs before FPos moves, so a failed read leaves the position where it was. A negative Count is
// refused too, as Bytes passes on a signed count.
void TWireReader::Need(int64_t Count) const
{
    if (Count < 0 || Remaining() < Count)
        throw EWireError("field runs past the end of the frame");
}

uint8_t TWireReader::U8()
{
    Need(1);
    return uint8_t(FData[FPos++]);
}

uint16_t TWireReader::U16()
{
    Need(2);
    const uint16_t v = qFromLittleEndian<uint16_t>(FData.constData() + FPos);
    FPos += 2;
    return v;
}

int16_t TWireReader::I16()
{
    return int16_t(U16());
}

uint32_t TWireReader::U32()
{
    Need(4);
    const uint32_t v = qFromLittleEndian<uint32_t>(FData.constData() + FPos);
    FPos += 4;
    return v;
}

int32_t TWireReader::I32()
{
    return int32_t(U32());
}

QByteArray TWireReader::Bytes(int64_t Count)
{
    Need(Count);
    const QByteArray b = FData.mid(FPos, Count);
    FPos += Count;
    return b;
}

QByteArray TWireReader::Rest()
{
    return Bytes(Remaining());
}

bool SameBytes(const QByteArray& A, const QByteArray& B)
{
    if (A.size() != B.size())
        return false;
    unsigned char diff = 0;
    // Differences are gathered with OR, so one unequal pair leaves a bit set whatever follows.
    // Only a difference in length is answered early.
    for (qsizetype i = 0; i < A.size(); ++i)
        diff |= uint8_t(A[i]) ^ uint8_t(B[i]);
    return diff == 0;
}

QByteArray ToUtf16Be(const QString& Text)
{
    QByteArray b;
    b.reserve(Text.size() * 2);
    for (QChar c : Text) {
        b.append(char(c.unicode() >> 8));
        b.append(char(c.unicode() & 0xFF));
    }
    return b;
}

QString FromUtf16Be(const QByteArray& Bytes)
{
    QString s;
    for (qsizetype i = 0; i + 1 < Bytes.size(); i += 2)
        s.append(QChar(char16_t((uint8_t(Bytes[i]) << 8) | uint8_t(Bytes[i + 1]))));
    return s;
}

QByteArray Frame32(uint8_t Type, const QByteArray& Body)
{
    return TWireWriter().U32(uint32_t(Body.size() + 1)).U8(Type).Bytes(Body).Data();
}

QByteArray Frame16(uint8_t Kind, const QByteArray& Body)
{
    return TWireWriter().I16(int32_t(Body.size() + 1)).U8(Kind).Bytes(Body).Data();
}

bool TFrameReader::Next(TFrame& Frame)
{
    const int head = FLength == TLength::U32 ? 4 : 2;
    if (FBuffer.size() < head)
        return false;
    int64_t n = FLength == TLength::U32 ? int64_t(qFromLittleEndian<uint32_t>(FBuffer.constData()))
                                        : int64_t(qFromLittleEndian<int16_t>(FBuffer.constData()));
    // Checked before the wait for the body, so a bad length fails as soon as its head is in,
    // without buffering up to it.
    if (n <= 0 || n > FLimit) {
        FBuffer.clear();
        throw EWireError(
            QStringLiteral("frame length %1 outside 1..%2").arg(n).arg(FLimit).toStdString());
    }
    // An I16 length of 5 needs 2 + 5 = 7 bytes held; the body is then 4 bytes, as the length
    // counts the type. Until then nothing is consumed.
    if (FBuffer.size() < head + n)
        return false;
    Frame.Type = uint8_t(FBuffer[head]);
    Frame.Body = FBuffer.mid(head + 1, n - 1);
    FBuffer.remove(0, head + n);
    return true;
}

QByteArray TFrameReader::TakeBuffered()
{
    QByteArray b;
    b.swap(FBuffer);
    return b;
}

void TLineReader::Append(const QByteArray& Bytes)
{
    FBuffer += Bytes;
    // Raised here only while no CR is held; otherwise Next can still hand out the lines already
    // complete and checks each one's length itself.
    if (FBuffer.indexOf('\r') < 0 && FBuffer.size() > FLimit) {
        FBuffer.clear();
        throw EWireError("line too long");
    }
}

bool TLineReader::Next(QByteArray& Line)
{
    const int64_t cr = FBuffer.indexOf('\r');
    if (cr < 0)
        return false;
    if (cr > FLimit) {
        FBuffer.clear();
        throw EWireError("line too long");
    }
    Line = FBuffer.left(cr);
    FBuffer.remove(0, cr + 1);
    // In "a\r\nb\r" the line feed stays behind when "a" is taken and so leads the next line.
    // Dropping it there also works when it arrives in a later Append.
    if (Line.startsWith('\n'))
        Line.remove(0, 1);
    if (Line.endsWith('\n'))
        Line.chop(1);
    return true;
}

QByteArray TLineReader::TakeBuffered()
{
    QByteArray b;
    b.swap(FBuffer);
    return b;
}

QList<QByteArray> PartFrames(uint8_t Kind, const QByteArray& Data, int PartSize)
{
    // The 4 bytes are the two i16 header fields; the frame's own length and kind come on top of
    // PartSize. At least 1 keeps the division below valid.
    const int size = std::max(1, PartSize - 4);
    // Rounds up: with a PartSize of 8192 a part carries 8188 bytes, so 8189 bytes make two parts,
    // the second of one byte.
    const int parts = std::max<int>(1, int((Data.size() + size - 1) / size));
    QList<QByteArray> frames;
    frames.reserve(parts);
    for (int p = 0; p < parts; ++p) {
        TWireWriter w;
        w.I16(p + 1).I16(parts).Bytes(Data.mid(qsizetype(p) * size, size));
        frames << Frame16(Kind, w.Data());
    }
    return frames;
}

} // namespace devserver
