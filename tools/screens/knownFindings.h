#pragma once
// The list of the findings the tree is known to have (tools/screens/known.txt), one a line:
// the issue that mends it, a blank, and the finding as the tour writes it
// ("<program>/<NN>-<step>: <kind>: <where>: <detail>"). Lines beginning with "#" and blank
// lines are comments. The tour fails on a finding the list lacks and on a line of the list
// that no longer occurs, so the list only shrinks as findings are mended, a line at a time.

#include <QList>
#include <QString>
#include <QStringList>

namespace screens {

struct TKnownLine {
    QString Issue;   // "U-01"
    QString Finding; // the finding's line
};

struct TKnownList {
    QList<TKnownLine> Lines;
    QStringList Faults; // the lines that are neither comments nor "<issue> <finding>"
};

// Reads the text of a list.
TKnownList ReadKnown(const QString& Text);
// The text of a list holding Lines, sorted by issue and then by finding, under Header (a
// comment block, each of its lines given without the leading "# ").
QString WriteKnown(QList<TKnownLine> Lines, const QStringList& Header);
// The program a finding's line belongs to (the text before the first "/").
QString ProgramOf(const QString& Finding);

// What a run found that the list does not hold, and what the list holds that the run no
// longer found, each in the order of Found and of Known; a finding found twice needs two lines.
struct TRatchet {
    QStringList New;
    QStringList Stale;
    bool Holds() const { return New.isEmpty() && Stale.isEmpty(); }
};
TRatchet Compare(const QStringList& Found, const QList<TKnownLine>& Known);

} // namespace screens
