/*
 * Turns text into groups of decimal digits and back. Each group carries its own two counts, so the
 * decoder steps over the filler without knowing what was drawn, and different scrambles of one
 * text decode alike. Both directions trim first, so blanks at the ends do not survive a round
 * trip.
 */
#include "common/homeText.h"

#include <QRandomGenerator>

QString EncodeHomeText(const QString& Text, const THomeTextRandom& Random)
{
    // One generator a thread, seeded from the system's: the shared one locks for every digit.
    thread_local QRandomGenerator own(QRandomGenerator::global()->generate());
    // bounded() leaves its upper bound out, hence High + 1; a given Random includes both ends.
    const auto draw = [&Random](int Low, int High) {
        return Random ? Random(Low, High) : own.bounded(Low, High + 1);
    };
    const QString text = Text.trimmed();
    QString out;
    out.reserve(text.size() * 12);
    for (const QChar c : text) {
        // The code's digits, the last first.
        char16_t code[5];
        int length = 0;
        // Testing length == 0 makes code 0 still give one digit, since the decoder refuses a digit
        // count of 0.
        for (uint32_t v = c.unicode(); length == 0 || v > 0; v /= 10)
            code[length++] = char16_t(u'0' + v % 10);
        // With a filler count of 3, "a" (97) may become 2, 3, 508, 97, that is 2350897.
        out += QChar(char16_t(u'0' + length));
        const int filler = draw(1, 9);
        out += QChar(char16_t(u'0' + filler));
        for (int i = 0; i < filler; ++i)
            out += QChar(char16_t(u'0' + draw(0, 9)));
        while (length > 0)
            out += QChar(code[--length]);
    }
    return out;
}

QString DecodeHomeText(const QString& Text)
{
    const QString text = Text.trimmed();
    const auto digit = [&text](qsizetype At) {
        const char16_t c = text[At].unicode();
        return c >= u'0' && c <= u'9' ? int(c - u'0') : -1;
    };
    QString out;
    qsizetype at = 0;
    while (at < text.size()) {
        if (text.size() - at < 2)
            return QString();
        const int length = digit(at);
        const int filler = digit(at + 1);
        // Refuses a non-digit (-1) or a zero count, and a group cut short, so the indexing below
        // stays in range. The filler digits themselves are not looked at.
        if (length <= 0 || filler < 0 || text.size() - at < length + filler + 2)
            return QString();
        at += 2 + filler;
        uint32_t code = 0;
        for (int i = 0; i < length; ++i) {
            const int d = digit(at + i);
            if (d < 0)
                return QString();
            // Nine digits at most, so the value fits 32 bits until the range check.
            code = code * 10 + uint32_t(d);
        }
        if (code > 0xFFFF)
            return QString();
        out += QChar(char16_t(code));
        at += length;
    }
    return out;
}

int32_t getStringNum(const QString& Text, const QString& Ch)
{
    if (Ch.size() != 1)
        return 0;
    return int32_t(Text.count(Ch[0]));
}
