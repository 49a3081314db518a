#pragma once
// The preferences file "system/userfile.txt" as every program reads it: lines of key "=" value
// for the keys qizitype, boardtype, yinxiao and limit, and the short profile text handed to
// the frames that draw boards: each known line's value followed by a backquote, in the file's
// order ("1`1`1`0`" for the defaults). The main client trims the values it reads; the match
// client hands them on as they stand.

#include <QString>
#include <QStringList>

// The lines a missing file is created with.
QStringList DefaultProfileLines();
// Whether Line holds one of the four keys anywhere ("boardtype=", "qizitype=", "yinxiao=",
// "limit=").
bool IsProfileLine(const QString& Line);
// What follows the line's first "=", trimmed when Trimmed; empty without one.
QString ProfileValueOf(const QString& Line, bool Trimmed);
// The profile text of the file's lines: the value of every line that counts, each followed by
// a backquote, in the lines' order.
QString ProfileTextOf(const QStringList& Lines, bool TrimValues);
