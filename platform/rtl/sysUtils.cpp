/*
 * Converts text to numbers and trims blanks. The integer functions share one 64-bit parser, and
 * the 32-bit forms narrow its result through TryStrToInt; they differ only in how they report
 * failure.
 */
#include "platform/rtl/sysUtils.h"

#include <limits>

#include "platform/rtl/exceptions.h"

namespace {
bool parseInt64(const QString& Text, int64_t& Value)
{
    int i = 0;
    const int n = int(Text.size());
    while (i < n && Text[i].unicode() <= 32)
        ++i;
    bool neg = false;
    if (i < n && (Text[i] == u'-' || Text[i] == u'+')) {
        neg = Text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && Text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && Text[i] == u'0' && (Text[i + 1] == u'x' || Text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // A sign or prefix without digits, such as "-" or "$", is a failure, not zero.
    if (i >= n)
        return false;
    uint64_t v = 0;
    // The negative range reaches one further, so "-9223372036854775808" is accepted while the same
    // digits without the sign are not.
    const uint64_t limit = neg ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                               : uint64_t(std::numeric_limits<int64_t>::max());
    for (; i < n; ++i) {
        const char16_t c = Text[i].unicode();
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            return false;
        // Tested before multiplying, so v never wraps. At v = 922337203685477580 with the positive
        // limit, a digit 7 still passes and an 8 is refused.
        if (v > (limit - d) / base)
            return false;
        v = v * base + d;
    }
    // Negating while unsigned lets a magnitude of 2^63 become the smallest int64_t without signed
    // overflow.
    Value = neg ? int64_t(0 - v) : int64_t(v);
    return true;
}

QString notValid(const QString& Text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(Text);
}
} // namespace

int64_t StrToInt64(const QString& Text)
{
    int64_t v;
    if (!parseInt64(Text, v))
        throw EConvertError(notValid(Text));
    return v;
}

bool TryStrToInt(const QString& Text, int32_t& Value)
{
    int64_t v;
    // Hex gets no wraparound either: "$FFFFFFFF" is 4294967295 and is refused, not read as -1.
    // Value stays untouched on failure.
    if (!parseInt64(Text, v) || v < std::numeric_limits<int32_t>::min()
        || v > std::numeric_limits<int32_t>::max())
        return false;
    Value = int32_t(v);
    return true;
}

int32_t StrToInt(const QString& Text)
{
    int32_t v;
    if (!TryStrToInt(Text, v))
        throw EConvertError(notValid(Text));
    return v;
}

int32_t StrToIntDef(const QString& Text, int32_t Default)
{
    int32_t v;
    return TryStrToInt(Text, v) ? v : Default;
}

double StrToFloat(const QString& Text)
{
    bool ok = false;
    // Trimming both ends accepts "1.5 ", whereas the integer forms refuse a trailing blank.
    const double v = Trim(Text).toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(Text));
    return v;
}

QString TrimLeft(const QString& Text)
{
    int i = 0;
    while (i < Text.size() && Text[i].unicode() <= 32)
        ++i;
    return Text.mid(i);
}

QString TrimRight(const QString& Text)
{
    int n = int(Text.size());
    while (n > 0 && Text[n - 1].unicode() <= 32)
        --n;
    return Text.left(n);
}

QString Trim(const QString& Text)
{
    return TrimRight(TrimLeft(Text));
}
