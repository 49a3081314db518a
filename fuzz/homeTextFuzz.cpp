// The home's text scramble as the client and the local server read stored layouts: any text
// decodes to something or to nothing, and what it decodes to encodes and decodes back to the
// same text, trimmed.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "common/homeText.h"
#include "fuzz/fuzzTarget.h"

namespace homeTextFuzz {

RADIZ_FUZZ_TARGET(homeText)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const QString decoded = DecodeHomeText(text);
    // A scramble holds at least three digits for each code unit it carries.
    if (decoded.size() * 3 > text.size())
        __builtin_trap();
    const QString coded = EncodeHomeText(decoded);
    for (const QChar c : coded) {
        if (c < u'0' || c > u'9')
            __builtin_trap();
    }
    if (DecodeHomeText(coded) != decoded.trimmed())
        __builtin_trap();
    getStringNum(decoded, QStringLiteral("~"));
    return 0;
}

} // namespace homeTextFuzz
