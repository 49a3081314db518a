#pragma once
// The two replies of the homework pages the homework tab reads, without a frame: the issue
// text (a title, the issue id, then the problems and their answers as record texts in
// blocks) and the list reply (tagged rows of issues, students or the school's overview).

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/homeworkReply.h"
#include "common/myUtils_2.h"

namespace learn {

// One issue as its text gives it.
struct THomeworkIssue {
    bool Empty = false;    // the page said "empty": the issue cannot be done
    bool Error = false;    // a block of fewer than 11 lines or an id that is no number
    QString Title;         // line 1
    int32_t Id = 0;        // line 2, trimmed
    QStringList Questions; // the record text of each problem, in order
    QStringList Answers;   // the answer of each problem; as long as Questions
};

// Reads an issue text: line 1 the title; the next line the id, which stays the first line of
// the first block; a line holding "|" closes a block with its text before the first "|"
// (trimmed); a closed block loses its first 11 lines and the rest is joined without a
// separator; blocks alternate problem and answer; lines after the last "|" line are dropped.
// On an error what was read before it stays.
THomeworkIssue ParseHomeworkIssue(const QString& Text);

using ::THomeworkListKind;

// A list reply read.
struct THomeworkListReply {
    THomeworkListKind Kind = THomeworkListKind::Blank;
    // What the personal list shows for the first tag the reply holds (1 issues, 2 students
    // of an issue, 3 overview), or 0 when it holds none.
    int32_t Method = 0;
    QStringList Heads; // column heads 2 to 6 for that tag; empty with Method 0
    // The rows in reply order, each with its kind (1 a student's issue, 2 a teacher's issue,
    // 3 a student of an issue, 4 an overview row).
    std::vector<std::unique_ptr<TzuoyeList>> Rows;
    int32_t Skipped = 0; // tagged rows whose numbers did not read
};

using ::HomeworkRowKind;
// The column heads 2 to 6 and the method of the first tag Reply holds, tested in the order
// "paihang:", "laoshizuoyelist:", "studentzuoyelist:", "zuoyelist:" (the second and third
// hold the fourth); false when it holds none.
bool HomeworkListHeads(const QString& Reply, QStringList& Heads, int32_t& Method);
// The heads of a teacher's issue list and of the overview.
QStringList TeacherIssueHeads();
QStringList OverviewHeads();

// Reads a list reply: each trimmed line that is not empty is cut at its first ":" into a
// tag and a row; the four tags give rows, other lines are passed over.
THomeworkListReply ReadHomeworkList(const QString& Reply);

// ----- school homework

// The record ids of a school issue's problems, in order: the text's backquote-separated
// fields read three at a time, the second of each three being a problem's record id. "kong"
// and a blank text hold none; a record id that is no whole number is passed over.
QStringList ReadSchoolProblems(const QString& Text);

// One line of the wrong-answer book: `, record id, problem number, the wrong line, and fields
// not used.
struct TCuotiRecord {
    QString RecordId; // trimmed
    QString Number;   // the problem's number in its issue, as written
    QString Line;     // the student's line, trimmed
};
// Reads a wrong-answer line (missing fields are empty).
TCuotiRecord ReadCuotiRecord(const QString& Line);
// The lines of a wrong-answer reply that hold a record (blank lines passed over).
QStringList CuotiLines(const QString& Reply);
// A move text cut into the pieces the board plays one by one: every piece up to a "]" with
// "];" in its place ("B[PD]W[QC]" gives "B[PD];" and "W[QC];"); blank pieces and what
// follows the last "]" are dropped.
QStringList LineMoves(const QString& Line);

} // namespace learn
