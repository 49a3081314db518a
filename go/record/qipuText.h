#pragma once

#include <QString>
#include <cstdint>

namespace go {

// Coordinate letters of the record texts: 0 is "0", 1 to 21 are "A" to "V" without "I";
// any other number gives the empty text.
QString GetCorLetter(uint8_t Coordinate);
// "A" to "H" give 1 to 8, "J" to "V" give 9 to 21, in either case; anything else 0.
uint8_t GetCorNumber(QChar Letter);

} // namespace go
