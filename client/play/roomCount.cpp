/*
 * Turns a board into the texts exchanged when a game is counted, and results into the lines the
 * room shows. Packing and map reading both put four points in a byte and five bytes in a group,
 * but a group is a column when packing and a row when reading. CountResult and LookUpResultCode
 * share MarginText, so a margin reads the same from either. Nothing is kept between calls.
 */
#include "client/play/roomCount.h"

#include "go/record/qipuText.h"

namespace play {

TPackedPosition PackPosition(const TPointTable& Points)
{
    TPackedPosition packed{};
    for (int32_t column = 0; column < 19; ++column)
        for (int32_t row = 0; row < 19; ++row) {
            // The mask stops a value from spilling into the next row's bits. A white stone (2) at
            // 0-based column 2, row 6 goes to byte 11, shifted by 4, and adds 32.
            const uint8_t value = Points[size_t(row)][size_t(column)] & 3;
            const size_t byte = size_t(5 * column + row / 4);
            packed[byte] = uint8_t(packed[byte] | (value << (2 * (row % 4))));
        }
    return packed;
}

QString PackedText(const TPackedPosition& Packed)
{
    QString text;
    for (uint8_t b : Packed)
        text += QString::number(b) + u'`';
    return text;
}

bool ReadDeadStoneMap(const QString& Map, QStringList& Points)
{
    Points.clear();
    const QStringList fields = Map.split(u'`');
    // A map ending in "`" splits into 96 fields; the empty last one is not read.
    if (fields.size() < 95)
        return false;
    TPointTable table{};
    for (int32_t f = 0; f < 95; ++f) {
        bool ok = false;
        const int32_t value = fields[f].trimmed().toInt(&ok);
        if (!ok || value < 0 || value > 255)
            return false;
        const int32_t row = f / 5;
        for (int32_t i = 0; i < 4; ++i) {
            // Field 7 with value 16 gives row 1 and, at i = 2, column 10 holding 1. A group has 20
            // places, so its last one is off the board and skipped.
            const int32_t column = 4 * (f % 5) + i;
            if (column < 19)
                table[size_t(row)][size_t(column)] = uint8_t((value >> (2 * i)) & 3);
        }
    }
    // Reached only after all 95 fields were read, so a late bad field still leaves Points empty.
    for (int32_t column = 0; column < 19; ++column)
        for (int32_t row = 0; row < 19; ++row)
            if (table[size_t(row)][size_t(column)] == 1)
                Points << go::GetCorLetter(uint8_t(column + 1)) +
                              go::GetCorLetter(uint8_t(row + 1));
    return true;
}

TCountedResult CountResult(int32_t BlackArea, int32_t WhiteArea, int32_t BlackCaptures,
                           int32_t WhiteCaptures, const QString& Komi)
{
    int32_t komi = 0;
    if (Komi == u"7.5")
        komi = 7;
    else if (Komi == u"6.5")
        komi = 6;
    const int32_t white = WhiteArea + WhiteCaptures + komi;
    const int32_t black = BlackArea + BlackCaptures;
    TCountedResult r;
    r.WhiteMu = QString::number(white) + QStringLiteral(".5");
    r.BlackMu = QString::number(black);
    QString margin;
    // White's half point is not in the integers: 70 against 65 is a black lead of 4.5, hence the 1
    // taken off. Equal integers give white "+0.5", so no count is a draw.
    if (black > white)
        margin = u'-' + QString::number(black - white - 1) + QStringLiteral(".5");
    else
        margin = u'+' + QString::number(white - black) + QStringLiteral(".5");
    r.Wire = r.WhiteMu + u':' + r.BlackMu + u':' + margin;
    r.Info = MarginText(margin);
    return r;
}

QString MarginText(const QString& Margin)
{
    // Margin must begin with its sign: the first character is dropped, and anything but "+" reads
    // as a black win.
    const QString m = Margin.trimmed();
    return (m.startsWith(u'+') ? QStringLiteral("白胜") : QStringLiteral("黑胜")) + m.mid(1) +
           QStringLiteral("目");
}

TResultCode LookUpResultCode(const QString& Code)
{
    const QString c = Code.trimmed();
    if (c == u"0")
        return {QStringLiteral("黑中盘胜"), TWinner::Black, QStringLiteral("wav/tarno_15.wav"),
                false, true};
    if (c == u"1")
        return {QStringLiteral("白中盘胜"), TWinner::White, QStringLiteral("wav/tarno_16.wav"),
                false, true};
    if (c == u"3")
        return {QStringLiteral("白超时负"), TWinner::Black, QStringLiteral("wav/tarno_18.wav"),
                true, true};
    if (c == u"4")
        return {QStringLiteral("黑超时负"), TWinner::White, QStringLiteral("wav/tarno_17.wav"),
                true, true};
    if (c == u"5")
        return {QStringLiteral("和棋"), TWinner::Draw, {}, false, false};
    if (c == u"8")
        return {QStringLiteral("对局已提交网管老师判决，对局裁判结果将在次日公布！"),
                TWinner::Pending, QStringLiteral("wav/tarno_29.wav"), false, false};
    // A lone sign is no margin and falls through to the last return.
    if (c.size() > 1 && c.startsWith(u'+'))
        return {MarginText(c), TWinner::White, QStringLiteral("wav/tarno_23.wav"), false, false};
    if (c.size() > 1 && c.startsWith(u'-'))
        return {MarginText(c), TWinner::Black, QStringLiteral("wav/tarno_22.wav"), false, false};
    return {c, TWinner::None, {}, false, false};
}

} // namespace play
