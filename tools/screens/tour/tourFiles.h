#pragma once
// What the tour writes from the results of the programs it has walked (each program's
// <out>/<program>/result.json, tour.h): the index page with every drawing grouped by program,
// each with its step and findings; the findings file, one finding a line; and the known list as
// the tree stands, each finding tagged with the issue that mends it.

#include <QList>
#include <QString>
#include <QStringList>

#include "tools/screens/knownFindings.h"

namespace screens {

// The programs of the tour, in the order of the index page.
const QStringList& TourPrograms();

// One program's result as read back.
struct TProgramResult {
    QString Program;
    QList<TKnownLine> Findings; // each with the issue that mends it
    QStringList Faults;         // steps the road could not reach
    QString Docs;               // the drawing shown in the README, relative to <out>/<program>
    int Drawings = 0;
    bool Read = false; // whether the program's result file was there and readable
};
TProgramResult ReadResult(const QString& Out, const QString& Program);

// The comment block at the head of the known list.
QStringList KnownHeader();

// Writes <out>/index.html, <out>/findings.txt and <out>/known.txt from every program's result
// present, under a lock, so that tours of several programs may end at once.
bool WriteTourFiles(const QString& Out);

// Writes the drawing each program's road chose for the README, scaled to Width, into
// <Folder>/<program>.png.
bool WriteDocsPictures(const QString& Out, const QString& Folder, int Width);

} // namespace screens
