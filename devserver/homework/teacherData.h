#pragma once

// The teacher side's seed of the homework pages: teachers.json (the teachers, their classes,
// their submitted issues and the students' results) and libraries.json (the problem
// libraries and their questions), read and checked whole at start. A bad line stops the
// server with "file:line: fault" (EDataError).
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "devserver/homework/homeworkData.h"

namespace devserver::homework {

// ----- teachers.json

// One problem of a student's answers: the result word ("1" right, "0" wrong) and the moves,
// each "B[xy];" or "W[xy];".
struct TAnswerMark {
    QString Result;
    QString Moves;
};

// One student's result for an issue, a row of the status page.
struct TStudentResult {
    QString Account;
    QString Name; // the shown name
    QString Rank;
    int Score = 0;
    QString Time;
    int Count = 0; // problems in the issue
    QList<TAnswerMark> Answers;
    int Line = 0;

    int Right() const;
    // acct`name`rank`score`time`count|right|res~moves|...` as the status page sends it.
    QString Row() const;
};

// One issue a teacher submitted: the seven fields of the teacher's issue list, the items
// src`pkg`file, and the results handed in.
struct TTeacherIssue {
    QString Title;
    QString Grade;
    QString Date;            // yyyy-MM-dd
    QList<TIssueItem> Items; // Response and Black unused
    QString Serial;          // 14 digits
    QString ClassId;         // "-1": every class of the teacher
    QString SchoolId;
    QList<TStudentResult> Results;
    int Line = 0;

    // The items as the client sends them: src`pkg`file joined by "|".
    QString Content() const;
    // title, grade, date, content, serial, class, school.
    QStringList Fields() const;
};

struct TTeacher {
    QString Name; // the shown name, the creator of its issues on the students' lists
    QString School;
    QList<TSchoolClass> Classes;
    QList<TTeacherIssue> Issues;
    int Line = 0;
};

struct TTeacherData {
    QMap<QString, TTeacher> Teachers;
};

// {"teachers": {ACCOUNT: {"name", "school", "classes": [{"name", "id"}], "issues": [{"title",
// "grade", "date", "items": [{"source", "package", "file"}], "serial", "class", "school",
// "results": [{"account", "name", "rank", "score", "time", "count", "answers": [{"result",
// "moves"}]}]}]}}}
TTeacherData ParseTeachers(const QByteArray& Bytes, const QString& File);

// Whether Text cuts into moves "B[xy];" / "W[xy];" (a to s), none at all included.
bool IsMoveText(const QString& Text);

// ----- libraries.json

// One question of a library, as the version list gives it, with its record.
struct TLibraryQuestion {
    QString Qid;
    QString FileName; // the editor's form: 14 digits of the time and a number
    QString HasYingShou;
    int Version = 1;
    QString Difficulty;
    QString Xing;
    QString Jie;
    QString BlackFirst;
    QString Record;        // the SGF file of problems/ (the seed) ...
    QByteArray Stream;     // ... or the record stream itself (an upload)
    bool Homework = false; // set as homework: its delete answers "zuoye"
    int Line = 0;

    // The eight fields of the version list, each ended by "|".
    QString VersionFields() const;
};

struct TLibrarySeed {
    int Kid = 0;
    QString Name;
    QString Owner; // the owner's account
    QString Alias; // the owner's shown name
    QList<TLibraryQuestion> Questions;
    int Line = 0;
};

// {"libraries": [{"kid", "name", "owner", "alias", "questions": [{"qid", "file", "yingshou",
// "version", "difficulty", "xing", "jie", "black", "record", "homework"}]}]}
QList<TLibrarySeed> ParseLibraries(const QByteArray& Bytes, const QString& File);

// What a library name must not be to be served: empty, or holding a separator of the lists
// ("~", "`", "|", a blank, ";") or a control character, or without a GBK form.
QString LibraryNameFault(const QString& Name);
// What a question's served field must not be ("|" ends a field of the version list).
QString VersionFieldFault(const QString& Value);

// ----- the teacher side's seed

struct TTeacherSide {
    TTeacherData Teachers;
    QList<TLibrarySeed> Libraries;
};

// Reads teachers.json and libraries.json of Data's folder (a missing file gives nothing of
// it) and checks every issue's problems: sources 1 and 3 in the teacher's homework.dat (lb 2),
// source 2 a question of the library its package names.
TTeacherSide LoadTeacherSide(const THomeworkData& Data);

} // namespace devserver::homework
