#pragma once

#include <QByteArray>
#include <QString>

// Text encodings of the stored files. Ansi is the legacy code page (936, GBK) that stands in
// for the system's ANSI code page: the data of the system is Chinese text.
enum class TEncoding { Ansi, UTF8, Unicode /* UTF-16 LE */, BigEndianUnicode };

QString DecodeText(const QByteArray& Bytes, TEncoding Encoding);
QByteArray EncodeText(const QString& Text, TEncoding Encoding);

// The legacy code page both ways.
QString AnsiToString(const QByteArray& Bytes);
QByteArray StringToAnsi(const QString& Text);

// The byte-order mark of an encoding (none for Ansi).
QByteArray Preamble(TEncoding Encoding);
// Finds a byte-order mark at the start of Bytes; answers its length (0 when none) and sets
// Encoding to what it names.
int DetectPreamble(const QByteArray& Bytes, TEncoding& Encoding);
// Decodes file contents: a byte-order mark decides, without one the legacy code page.
QString DecodeFileText(const QByteArray& Bytes);
// The bytes of a file DecodeFileText reads: Text in the legacy code page, unless those bytes
// would open with what reads as a byte-order mark (a first character that encodes to FF FE,
// say), when it is UTF-8 behind its mark; either way DecodeFileText gives Text back.
QByteArray EncodeAnsiFileText(const QString& Text);

// Cuts Text so that its legacy code page form takes at most MaxBytes bytes, never inside a
// character.
QString TruncateAnsi(const QString& Text, int MaxBytes);
