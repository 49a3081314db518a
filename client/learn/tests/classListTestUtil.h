/*
 * Joins small encoders into complete messages, so a test sets the fields it cares about and leaves
 * the rest at their defaults. Numbers go low byte first, while the wide texts go high byte first.
 * Text lengths count bytes, not characters. The order of the terms in each Bytes() is the record
 * layout itself, so it must change together with the readers under test.
 */
#pragma once
// The hall's classroom messages as the tests build them: live and downloadable class records,
// frames of pairs and the download answer, each in the hall's byte layout.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtEndian>
#include <bit>
#include <cstdint>

#include "common/dayTime.h"
#include "platform/rtl/encoding.h"

namespace classlist_test {

inline QByteArray u8(uint8_t v)
{
    return QByteArray(1, char(v));
}
inline QByteArray u16(uint16_t v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
inline QByteArray u32(uint32_t v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
inline QByteArray days(const QDateTime& When)
{
    QByteArray b(8, '\0');
    // The bits of the day count are copied unchanged; converting the value to an integer would
    // lose the time of day.
    qToLittleEndian(std::bit_cast<uint64_t>(DateTimeToDays(When)), b.data());
    return b;
}
// Big-endian UTF-16 bytes.
inline QByteArray wide(const QString& Text)
{
    QByteArray b;
    for (QChar c : Text) {
        // The high byte goes first, so "A" becomes 00 41.
        b += char(c.unicode() >> 8);
        b += char(c.unicode() & 0xFF);
    }
    return b;
}
inline QByteArray wide8(const QString& Text)
{
    const QByteArray w = wide(Text);
    // One byte holds the length, so a text may have at most 127 UTF-16 units; 128 would make 256
    // bytes and wrap to 0.
    return u8(uint8_t(w.size())) + w;
}
// A plain text: its bytes in the legacy code page, as the hall sends it.
inline QByteArray plain8(const QString& Text)
{
    // The length is taken after the conversion, because a character can need more than one byte in
    // the code page.
    const QByteArray p = StringToAnsi(Text);
    return u8(uint8_t(p.size())) + p;
}

// A live class as the tests describe it.
struct TLiveClass {
    int32_t RID = 1;
    QString Name = QStringLiteral("课");
    uint8_t Type = 0;
    QString Teacher = QStringLiteral("t1");
    QString TeacherShown = QStringLiteral("老师");
    QString Low = QStringLiteral("10K"), High = QStringLiteral("1D");
    int32_t School = 0;
    uint16_t Now = 3, Max = 30;
    uint8_t Status = 0;
    QDateTime Start = QDateTime(QDate(2016, 8, 8), QTime(14, 30));
    QString Ip = QStringLiteral("127.0.0.1");
    int32_t Port = 8004;
    QString Note = QStringLiteral("说明");
    uint8_t DurType = 0;
    QString Password;
    bool Enterable = true;

    QByteArray Bytes() const
    {
        // The note is encoded first because its byte length, two bytes wide here, goes in front of
        // it.
        const QByteArray note = wide(Note);
        return u32(uint32_t(RID)) + wide8(Name) + u8(Type) + plain8(Teacher) + wide8(TeacherShown) +
               plain8(Low) + plain8(High) + u32(uint32_t(School)) + u16(Now) + u16(Max) +
               u8(Status) + days(Start) + plain8(Ip) + u32(uint32_t(Port)) +
               u16(uint16_t(note.size())) + note + u8(DurType) + plain8(Password) +
               u8(Enterable ? 1 : 0);
    }
};

// A downloadable class.
struct TPastClass {
    int32_t RID = 1;
    QString Name = QStringLiteral("回顾");
    uint8_t Type = 0;
    QString Teacher = QStringLiteral("t1");
    QString TeacherShown = QStringLiteral("老师");
    QString Low = QStringLiteral("10K"), High = QStringLiteral("1D");
    int32_t School = 0;
    int32_t Size = 1000;
    QString Note;
    QDateTime Start = QDateTime(QDate(2016, 8, 8), QTime(14, 30));

    QByteArray Bytes() const
    {
        const QByteArray note = wide(Note);
        // Unlike the live record, a four-byte size stands in place of the head counts and status,
        // and the start time comes last, after the note.
        return u32(uint32_t(RID)) + wide8(Name) + u8(Type) + plain8(Teacher) + wide8(TeacherShown) +
               plain8(Low) + plain8(High) + u32(uint32_t(School)) + u32(uint32_t(Size)) +
               u16(uint16_t(note.size())) + note + days(Start);
    }
};

// The download answer (kind 16).
inline QByteArray DownloadAnswer(int32_t RID, uint8_t Answer, const QString& Text)
{
    // Latin-1 gives one byte per character, so Text must stay within it. RID 20, answer 0 and
    // "a`b" give 14 00 00 00, 00, 03 00, 61 60 62.
    const QByteArray t = Text.toLatin1();
    return u32(uint32_t(RID)) + u8(Answer) + u16(uint16_t(t.size())) + t;
}

} // namespace classlist_test
