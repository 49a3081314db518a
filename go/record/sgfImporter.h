#pragma once
// The SGF import: a Go problem or game file as the record markup text with its header values.
// The first game tree of the file is read. Its first line of nodes is the main line; that
// line followed by the line of the last variation after it is the main solution line (in the
// problem files the answer, whose first node is named "答案"); every other variation is left
// out. Values are taken as the problem files need them: letters a to z upper-cased and all
// blanks removed, escaped brackets in comments as "】" and "【".

#include <QString>
#include <QStringList>

class TStream;

namespace go {

// Converts the SGF text of the whole stream (from its first byte). Qipu receives the markup
// X0 "<M " X0 X1 "/M>" (X0 the main line, X1 the last variation's line, empty when there is
// none); nine lines are appended to Header: board size (19 without SZ), EV, RE, PC, DT, PW,
// PB, WR, BR. A non-numeric SZ raises EConvertError, and Header and Qipu stay as they were.
void ConvertSgfToQipu(TStream& Sgf, QStringList& Header, QString& Qipu);

// The text of an SGF file: a byte-order mark decides; without one a CA naming UTF-8, one of
// GB2312, GBK and GB18030 (read as GB18030, which they are part of), or any other charset
// Qt's decoders know (HZ-GB-2312 aside, whose names the converter decodes); without a CA,
// UTF-8 when the bytes are valid UTF-8 holding a character beyond ASCII; else the legacy code
// page.
QString DecodeSgfBytes(const QByteArray& Bytes);

// The record letter of an SGF coordinate letter, either case: A to H give "A" to "H", I to S
// "J" to "T", T and U (boards of 20 and 21 lines) "U" and "V"; any other the null character.
QChar SgfLetterToCor(QChar Letter);

// A player name in HZ form: a leading "~{" and a trailing "~}" are removed, every character c
// becomes the byte (c + 128) mod 256, and the bytes are read in the legacy code page.
QString DecodeHzText(const QString& Value);

} // namespace go
