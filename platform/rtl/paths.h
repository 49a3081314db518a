#pragma once

#include <QString>

// The program folder: the executable's folder, unless a test or a setting has set another.
// It always ends with "/".
QString ProgramFolder();
void SetProgramFolder(const QString& Folder);

// A path under the program folder from the stored form "system\newschool.txt": backslashes
// become "/".
QString ProgramPath(const QString& Relative);

// Turns backslashes into "/".
QString NormalizeSlashes(const QString& Path);

// Joins Folder and the outside-supplied Relative and answers the result only when it stays
// inside Folder (no "..", no absolute path, no drive letter); otherwise the empty text.
QString SafeJoin(const QString& Folder, const QString& Relative);
