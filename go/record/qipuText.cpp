#include "go/record/qipuText.h"

namespace go {

QString GetCorLetter(uint8_t Coordinate)
{
    if (Coordinate == 0)
        return QStringLiteral("0");
    if (Coordinate > 21)
        return {};
    // "I" is skipped: 9 is "J".
    return QChar(u'A' + Coordinate - 1 + (Coordinate >= 9 ? 1 : 0));
}

uint8_t GetCorNumber(QChar Letter)
{
    const char16_t c = Letter.toUpper().unicode();
    if (c >= u'A' && c <= u'H')
        return uint8_t(c - u'A' + 1);
    if (c >= u'J' && c <= u'V')
        return uint8_t(c - u'A');
    return 0;
}

} // namespace go
