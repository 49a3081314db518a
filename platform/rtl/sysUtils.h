#pragma once

#include <QString>
#include <cstdint>

// Number conversions in the runtime's manner: leading blanks are allowed, then an optional
// sign and decimal digits, or "$"/"0x" and hex digits. Failures raise EConvertError.
int32_t StrToInt(const QString& Text);
int64_t StrToInt64(const QString& Text);
int32_t StrToIntDef(const QString& Text, int32_t Default);
bool TryStrToInt(const QString& Text, int32_t& Value);
double StrToFloat(const QString& Text);

// Trims every character with a code of 32 or below at both ends (or one end).
QString Trim(const QString& Text);
QString TrimLeft(const QString& Text);
QString TrimRight(const QString& Text);
