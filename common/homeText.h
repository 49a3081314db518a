#pragma once
// The home's text scramble, in which every line of a stored or uploaded home layout travels:
// each UTF-16 code unit becomes a group of decimal digits (the code's digit count, a filler
// count, that many filler digits, the code). The client writes and reads it, and the local
// platform server reads the layouts it stores.

#include <QString>
#include <cstdint>
#include <functional>

// Draws a whole number from Low to High (both included); the filler of the scramble.
using THomeTextRandom = std::function<int(int Low, int High)>;

// The scramble of Text, trimmed first: digits only. Random draws the filler (the process's
// generator when none is given).
QString EncodeHomeText(const QString& Text, const THomeTextRandom& Random = {});
// The text a scramble holds, trimmed first; the empty text for any malformed input (a group
// cut short, a character other than a digit where a count or a code stands, a count digit of
// 0, a code above 65535).
QString DecodeHomeText(const QString& Text);
// How many positions of Text hold the one-character text Ch (0 when Ch is not one character).
int32_t getStringNum(const QString& Text, const QString& Ch);
