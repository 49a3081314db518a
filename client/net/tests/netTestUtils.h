#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <zlib.h>

// Bytes written field by field, little-endian, for the frames the tests feed in.
class TBytes {
public:
    TBytes() = default;
    TBytes(std::initializer_list<int> Bytes)
    {
        for (int b : Bytes)
            FData.append(char(b));
    }

    TBytes& u8(int v)
    {
        FData.append(char(v));
        return *this;
    }
    TBytes& i16(int v)
    {
        FData.append(char(v & 0xFF));
        FData.append(char((v >> 8) & 0xFF));
        return *this;
    }
    TBytes& i32(int64_t v)
    {
        for (int i = 0; i < 4; ++i)
            FData.append(char((v >> (8 * i)) & 0xFF));
        return *this;
    }
    TBytes& raw(const QByteArray& b)
    {
        FData += b;
        return *this;
    }
    // One byte a character (Latin-1).
    TBytes& b8(const char* s)
    {
        u8(int(qstrlen(s)));
        FData += s;
        return *this;
    }
    TBytes& b16(const char* s)
    {
        i16(int(qstrlen(s)));
        FData += s;
        return *this;
    }
    // UTF-16 big-endian with a one-byte count of bytes.
    TBytes& w8(const QString& s)
    {
        const QByteArray b = be(s);
        u8(int(b.size()));
        FData += b;
        return *this;
    }
    TBytes& w16(const QString& s)
    {
        const QByteArray b = be(s);
        i16(int(b.size()));
        FData += b;
        return *this;
    }
    static QByteArray be(const QString& s)
    {
        QByteArray b;
        for (QChar c : s) {
            b.append(char(c.unicode() >> 8));
            b.append(char(c.unicode() & 0xFF));
        }
        return b;
    }

    operator QByteArray() const { return FData; }
    const QByteArray& bytes() const { return FData; }

private:
    QByteArray FData;
};

// A game-server frame: the 16-bit length, then the payload.
inline QByteArray HallFrame(const QByteArray& Payload)
{
    return TBytes().i16(int(Payload.size())).raw(Payload);
}

// A snapshot-link frame: the 32-bit length N, the type, then the data.
inline QByteArray SnapshotFrame(int Type, const QByteArray& Data = {})
{
    return TBytes().i32(Data.size() + 1).u8(Type).raw(Data);
}

inline QByteArray Deflated(const QByteArray& Plain)
{
    uLongf len = compressBound(uLong(Plain.size()));
    QByteArray out(qsizetype(len), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &len,
             reinterpret_cast<const Bytef*>(Plain.constData()), uLong(Plain.size()));
    out.resize(qsizetype(len));
    return out;
}

// A user record on the wire, with small distinct values.
inline QByteArray UserRecord(int32_t Id, const char* Name, const QString& Alias = "Al",
                             const QString& Where = "W")
{
    return TBytes()
        .i32(Id)
        .i16(1200) // levelscore
        .i16(3)    // wins
        .i16(4)    // lost
        .i16(77)   // groupid
        .u8(1)     // OnlineStatus
        .i16(90)   // brave
        .u8(0)     // roleid
        .i16(5)    // picID
        .u8(1)     // canDare
        .u8(1)     // canPlay
        .b8(Name)
        .w8(Alias)
        .w8(Where);
}

// The line of that record after its code.
inline QString UserRecordText(int32_t Id, const char* Name, const QString& Alias = "Al",
                              const QString& Where = "W")
{
    return QStringLiteral("%1 %2 %3 1200 3 4 77 %4 1_90 0_5 1 1 1")
        .arg(Id)
        .arg(QLatin1String(Name), Alias, Where);
}

inline QByteArray GameRecord(int16_t Id, int32_t White, int32_t Black, const char* Komi = "6.5")
{
    return TBytes().i16(Id).u8(2).u8(1).i16(600).u8(0).i32(White).i32(Black).b8(Komi);
}

inline QString GameRecordText(int16_t Id, int32_t White, int32_t Black, const char* Komi = "6.5")
{
    return QStringLiteral("%1 %2 %3 2 %4 1 600 0 1").arg(Id).arg(White).arg(Black).arg(Komi);
}
