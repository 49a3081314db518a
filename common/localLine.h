#pragma once

#include <QString>

// The digit line encoding of the update files and of some web-service fields. It hides
// nothing: every UTF-16 code unit becomes one digit giving the length of its decimal code,
// then that code ("abc" is 297298299).

// Trims Text and writes each code unit as its digit count and its decimal code. Never fails.
QString EncodeLocalLine(const QString& Text);
// The reverse of EncodeLocalLine on the trimmed Line. Any malformation (a group cut short, a
// count or code that is not decimal, a code above 65535) gives the empty text; never raises.
QString DecodeLocalLine(const QString& Line);
