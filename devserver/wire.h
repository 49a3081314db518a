#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <stdexcept>

// The byte forms every link of the server writes and reads: little-endian integers, counted
// texts, the two frame layouts, and carriage-return lines. They are written here from the
// links' tables, apart from the clients' own builders and decoders.
namespace devserver {

// A received frame or field that does not fit the bytes it came in.
class EWireError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Appends fields to a byte array, in order.
class TWireWriter {
public:
    // Reserve: the bytes the fields are expected to take, made room for at once.
    explicit TWireWriter(qsizetype Reserve = 0) { FData.reserve(Reserve); }

    TWireWriter& U8(uint32_t Value);
    TWireWriter& I16(int32_t Value);
    TWireWriter& U16(uint32_t Value);
    TWireWriter& I32(int32_t Value);
    TWireWriter& U32(uint32_t Value);
    // An 8-byte little-endian IEEE-754 double.
    TWireWriter& F64(double Value);
    TWireWriter& Zeros(int Count);
    TWireWriter& Bytes(const QByteArray& Value);
    // A u8 count, then the bytes (at most 255 are written).
    TWireWriter& Bytes8(const QByteArray& Value);
    // An i16 count, then the bytes.
    TWireWriter& Bytes16(const QByteArray& Value);
    // A u8 byte count, then the text as big-endian UTF-16.
    TWireWriter& Utf16Be8(const QString& Value);
    // A u32 count, then the text one byte per character (its low byte).
    TWireWriter& Latin32(const QString& Value);

    const QByteArray& Data() const { return FData; }

private:
    // Count more bytes at the end, to be written in place.
    char* Grow(qsizetype Count);

    QByteArray FData;
};

// Reads fields from bytes; any read past the end raises EWireError.
class TWireReader {
public:
    explicit TWireReader(QByteArray Data) : FData(std::move(Data)) {}

    uint8_t U8();
    int16_t I16();
    uint16_t U16();
    int32_t I32();
    uint32_t U32();
    QByteArray Bytes(int64_t Count);
    QByteArray Rest();
    int64_t Remaining() const { return FData.size() - FPos; }
    bool AtEnd() const { return Remaining() == 0; }

private:
    void Need(int64_t Count) const;

    QByteArray FData;
    qsizetype FPos = 0;
};

// Whether A and B hold the same bytes, compared without stopping at the first difference (for
// passwords).
bool SameBytes(const QByteArray& A, const QByteArray& B);

// Big-endian UTF-16 bytes of a text, and back (an odd last byte is ignored).
QByteArray ToUtf16Be(const QString& Text);
QString FromUtf16Be(const QByteArray& Bytes);

// [u32 N][type][body], N counting the type byte and the body: the update download servers
// and the snapshot server.
QByteArray Frame32(uint8_t Type, const QByteArray& Body = {});
// [i16 N][kind][body], N counting the kind byte and the body: the hall and the game server.
QByteArray Frame16(uint8_t Kind, const QByteArray& Body = {});

// Data in hall frames of Kind, in parts of at most PartSize bytes with their headers:
// [i16 part from 1][i16 parts][the part's bytes]; empty data is one empty part.
QList<QByteArray> PartFrames(uint8_t Kind, const QByteArray& Data, int PartSize = 8192);

// One frame cut from a stream: its type or kind byte and the bytes after it.
struct TFrame {
    uint8_t Type = 0;
    QByteArray Body;
};

// Cuts frames from the bytes a peer sends. A length of 0 (no type byte), a negative length or
// one beyond Limit is a broken stream: Next raises EWireError and the reader keeps nothing.
class TFrameReader {
public:
    enum class TLength { U32, I16 };
    TFrameReader(TLength Length, int64_t Limit) : FLength(Length), FLimit(Limit) {}

    void Append(const QByteArray& Bytes) { FBuffer += Bytes; }
    // Takes the next whole frame; false while it is incomplete.
    bool Next(TFrame& Frame);
    // Takes the bytes held (a link that leaves frame mode uses them otherwise).
    QByteArray TakeBuffered();
    int64_t Buffered() const { return FBuffer.size(); }

private:
    TLength FLength;
    int64_t FLimit;
    QByteArray FBuffer;
};

// Cuts carriage-return lines from the bytes a peer sends. The CR ends a line and is not
// part of it; a line feed next to it is dropped. A line longer than Limit raises EWireError.
class TLineReader {
public:
    explicit TLineReader(int64_t Limit = 65536) : FLimit(Limit) {}

    void Append(const QByteArray& Bytes);
    bool Next(QByteArray& Line);
    // The bytes after the last complete line, taken out of the reader.
    QByteArray TakeBuffered();

private:
    int64_t FLimit;
    QByteArray FBuffer;
};

} // namespace devserver
