#pragma once
// The exercise pages' replies read without a frame (the school's sets, a set's problem ids,
// one problem's text) and where the problem board stands in its square so that the stones'
// corner fills it.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace learn {

// One set of the school's list.
struct TXitiSetRow {
    QString Title;
    int32_t Id = 0;
};
// The set list: backquote-separated fields two at a time, a title and then its id; a pair
// whose id is no whole number is passed over (Skipped counts them).
struct TXitiSetList {
    std::vector<TXitiSetRow> Rows;
    int32_t Skipped = 0;
};
TXitiSetList ReadXitiSets(const QString& Reply);

// A set's problem ids in order: backquote-separated, blank fields and fields that are no
// whole number passed over.
QStringList ReadXitiIds(const QString& Reply);

// One problem as its text gives it.
struct TXitiProblem {
    bool Ok = false; // every marker found and the size is a board size
    int32_t BoardSize = 0;
    QString Record; // the record markup text
};
// Reads a problem text: the size between the character after "size=" and the next double
// quote (2 to 21), then after "<Steps>" and one character, after "CDATA[" and one character,
// the record up to the next "]]>".
TXitiProblem ReadXitiProblem(const QString& Text);

// Where the problem board stands in its square area.
struct TBoardFit {
    double Side = 0; // the board's side
    double X = 0;    // its position in the area; the area clips what lies outside
    double Y = 0;
};
// The board of size N in an area of side S, its stones within the 1-based box Left..Right,
// Top..Bottom (-1 when there are none): boards below 14 lines and boards without stones fill
// the square; larger ones show the stones' part with three lines round it, its far edges kept
// on the area's edges.
TBoardFit FitBoard(int32_t N, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, double S);

} // namespace learn
