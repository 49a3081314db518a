#pragma once
// The pictures and sounds the programs asked for by name and did not find. Every loader of a
// named file reports a miss here (and still does what it did without the file), so that one
// list holds every miss of a run: the screen tour reads it after each step. Safe from any
// thread.

#include <QString>
#include <QStringList>

// Notes that File was asked for and not found (or could not be read).
void ReportMissingFile(const QString& File);
// Whether File, which a program asks for by name, is there (a file, not a folder); a miss is
// reported.
bool AskedFileExists(const QString& File);
// Every file reported since the last Take, each once, in the order first reported; the list
// is then emptied.
QStringList TakeMissingFiles();
