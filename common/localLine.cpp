/*
 * Writes text as digit groups and reads it back. The leading digit of a group tells the reader
 * where the group ends, so no separators are needed.
 */
#include "common/localLine.h"

#include "platform/rtl/sysUtils.h"

QString EncodeLocalLine(const QString& Text)
{
    const QString trimmed = Trim(Text);
    QString out;
    out.reserve(trimmed.size() * 4);
    for (const QChar c : trimmed) {
        const QString code = QString::number(c.unicode());
        // A code unit has one to five decimal digits, so the count is a single digit: U+4E2D is
        // 20013 and gives 520013.
        out += QChar(char16_t(u'0' + code.size()));
        out += code;
    }
    return out;
}

QString DecodeLocalLine(const QString& Line)
{
    const QString text = Trim(Line);
    QString out;
    out.reserve(text.size() / 3);
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t d = text[i].unicode();
        // Also makes sure that the whole group is there before the loop below indexes it.
        if (d < u'1' || d > u'9' || text.size() - i < (d - u'0') + 1)
            return {};
        uint32_t code = 0;
        for (qsizetype k = i + 1; k <= i + (d - u'0'); ++k) {
            const char16_t c = text[k].unicode();
            if (c < u'0' || c > u'9')
                return {};
            // Nine digits at most, which fits 32 bits until the check against 65535.
            code = code * 10 + (c - u'0');
        }
        if (code > 0xFFFF)
            return {};
        out += QChar(char16_t(code));
        i += (d - u'0') + 1;
    }
    return out;
}
