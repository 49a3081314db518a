#pragma once
// The small text files of the main client's system folder, in the legacy code page.

#include <QString>
#include <QStringList>

// The whole file's text, trimmed; empty when it is missing or cannot be read.
QString TrimmedFileText(const QString& FileName);
// Writes Lines, each ended by CR LF; raises EFOpenError when the file cannot be written.
void WriteTextLines(const QString& FileName, const QStringList& Lines);
