#pragma once
// The local copy of the platform's school list in the system folder: "version.txt" (the
// list's version), "newschool.txt" (id, blank, name a line; read to turn a school id into a
// name) and "newschool1.txt" (id, blank, the list's third field a line).

#include <QString>
#include <QStringList>

class TShellPages;

// The two files' lines from a getschool.php reply: every non-empty trimmed line holds id,
// name and a third field cut at "|".
void SchoolFileLines(const QString& Reply, QStringList& Names, QStringList& Thirds);

// Asks a random mirror for the list's version and refreshes the files when the local copy is
// older, missing or unversioned. SystemFolder ends with "/".
void CheckSchoolListVersion(const QString& SystemFolder, const TShellPages& Pages);
// Fetches the list and rewrites both files; a failed request, or a reply without a school,
// leaves the files as they were.
void RefreshSchoolList(const QString& SystemFolder, const TShellPages& Pages);
