#pragma once
// The line logs the clients keep of what their server links delivered, written to text files
// of one line each, every line ended by CR LF, in the legacy code page.

#include <QString>
#include <QStringList>

// Writes Lines whole to FileName through a temporary file renamed into place, so an earlier
// copy stays whole until the new one is; false when it cannot be written.
bool SaveDebugLines(const QStringList& Lines, const QString& FileName);
// Appends one line to FileName, which is created when missing; false when it cannot.
bool AppendDebugLine(const QString& FileName, const QString& Line);
