#pragma once

// The seed of the homework pages: the data folder's homework/ folder, read and checked whole
// at start. A bad line stops the server with "file:line: fault" (EDataError).
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

#include "devserver/homework/homeworkRecords.h"

namespace devserver::homework {

// ----- resource packages (packages.txt and packages/)

// One line of packages.txt: "lb name version folder".
struct TPackageEntry {
    int Mode = 1; // 1 student, 2 teacher
    QString Name; // the package file name, ending in ".dat" or ".db"
    int Version = 0;
    // The folder under packages/ it is built from; "-" (a database only): an empty file,
    // which the program opens as a new database.
    QString Folder;
    int Line = 0;
};

// packages.txt: a line per package, "#" lines are comments.
QList<TPackageEntry> ParsePackageList(const QByteArray& Bytes, const QString& File);

struct TPackagePlan;

// One problem of AllTimu.txt with the line it stands on.
struct TClassifyProblem {
    QStringList Fields; // the thirteen fields, ExerciseID first
    int Line = 0;
    QString Package() const { return Fields.value(3); }
    QString File() const { return Fields.value(2); }
};

// One member of a package as the folder describes it; the bytes are made at start.
struct TMemberPlan {
    enum class TKind {
        File,   // a file of the folder as it is
        Text,   // a text file of the folder (UTF-8), stored in GBK
        Record, // the record stream of a problem (Source: its SGF file in problems/)
        Cover,  // a cover picture painted with its title and number (Number)
        Skin,   // a skin picture painted (a frame's backdrop)
        Strip,  // an animation strip of Number frames side by side
        Inner,  // a package of its own (Inner), its bytes the member
    };
    QString Name; // the member name, "\" between folder parts
    TKind Kind = TKind::File;
    QString Source; // File, Text: the file's path; Record: the problem's file name
    int Number = 0;
    std::shared_ptr<const TPackagePlan> Inner;
};

// A package as its folder describes it: members in name order.
struct TPackagePlan {
    QString Name;
    QList<TMemberPlan> Members;
    // The member names of its inner packages (a ".outer" folder), by inner package name.
    QHash<QString, QSet<QString>> InnerMembers;
    // The problems of its AllTimu.txt (a category package), checked against the problem
    // packages once every folder is read; ClassifyFile names the file in faults.
    QList<TClassifyProblem> ClassifyProblems;
    QString ClassifyFile;
};

// What the special texts of a package folder say.
//   problems.txt  one SGF file of problems/ a line: a record member named by the file's main
//                 name (the text before its first "."); the list itself is no member.
//   index.txt     one picture member a line (the covers of bookIcon.dat); a name the folder
//                 has no file for is painted as the cover with its line number.
//   config.txt    the settings of a lesson skin: "titleangle`N", "titlecolor`N",
//                 "needsubmit`0|1", "animation`n`member`frames..." and "picture`member"
//                 lines; a member the folder has no file for is painted (a strip of its
//                 frames, or a skin backdrop).
//   alltype.txt, AllTimu.txt  the category tree and problems of classify.dat.
// The SGF files of problems.txt with their lines.
QList<QPair<QString, int>> ParseProblemList(const QByteArray& Bytes, const QString& File);
QStringList ParseCoverIndex(const QByteArray& Bytes, const QString& File);

// total.txt beside the inner packages of a ".outer" folder: the school's textbook tree, JSON
// whose root object's "children" are the books ("name", "value" an inner package's name,
// "children" its lessons), each lesson a leaf whose "value" names a ".txt" list of the
// package: problem names ("c01.CTN") one a line.
struct TTextbookBook {
    QString Package;
    QStringList Lists;
};
QList<TTextbookBook> ParseTextbookTree(const QByteArray& Bytes, const QString& File);

struct TSkinConfig {
    QStringList Pictures;              // picture members, in order
    QList<QPair<QString, int>> Strips; // animation members and their frame counts
};
TSkinConfig ParseSkinConfig(const QByteArray& Bytes, const QString& File);

// The category tree of alltype.txt: the number of children of each root, roots 1 to 8.
QList<int> ParseClassifyTypes(const QByteArray& Bytes, const QString& File);
// AllTimu.txt, checked against the tree (every category field "0" or a child of its root).
QList<TClassifyProblem> ParseClassifyProblems(const QByteArray& Bytes, const QString& File,
                                              const QList<int>& Children);

// ----- platform homework (platform.json)

// One row of the list of homework_all.php.
struct TPlatformRow {
    QString Kind; // "zuoyelist", "laoshizuoyelist", "studentzuoyelist" or "paihang"
    QString Id;
    QString Name;
    QString StartDate;
    QString EndDate;
    QString Finish;
    QString Score;
    int ZuoyeId = 0;
    int Finished = 0;
    int Total = 0;
    // The student a row of the teacher's views stands for ("account", optional): a score
    // the student sends shows on it.
    QString Account;
    // kind ":" and the nine fields joined by "`".
    QString Line() const;
};

struct TPlatformAccount {
    enum class TReply { Rows, NoHomework, Empty };
    TReply Reply = TReply::Rows;
    QList<TPlatformRow> Rows;
};

struct TPlatformProblem {
    QString Question; // SGF files of problems/
    QString Answer;
    int Line = 0;
};

struct TPlatformHomework {
    int Id = 0;
    QString Title;
    QList<TPlatformProblem> Problems;
};

// The most problems a platform homework of the seed holds (the program keeps 20).
constexpr int MaxPlatformProblems = 40;

struct TPlatformData {
    QMap<QString, TPlatformAccount> Accounts;
    QMap<int, TPlatformHomework> Homework;
    // The "studentzuoyelist" rows of a platform homework by its zuoyeid, page by page.
    QMap<int, QList<QList<TPlatformRow>>> StudentPages;
    // The "paihang" rows of each school, by school id.
    QMap<QString, QList<TPlatformRow>> Ranking;
};
TPlatformData ParsePlatformHomework(const QByteArray& Bytes, const QString& File);

// ----- school homework (school.json)

struct TSchoolClass {
    QString Name;
    QString Id;
};

// One problem of an issue: source "1" (textbook), "2" (library) or "3" (category).
struct TIssueItem {
    QString Source;
    QString Package; // without ".dat"
    QString FileName;
    QString Response; // source "2": "1" free play, "0" an ordinary problem
    QString Black;    // source "2": "0" black first
    int Line = 0;
    // src`pkg`file, and `resp`black for source "2".
    QString Text() const;
};

struct TIssue {
    QString Title;
    QString Grade;
    QString Date; // yyyy-MM-dd
    QList<TIssueItem> Items;
    QString Serial; // 14 digits
    QString ClassId;
    QString SchoolId;
    QString Score;
    QString Creator;
    // The nine fields of the issue list, the items joined by "|".
    QStringList Fields() const;
};

struct TSchoolData {
    QMap<QString, QList<TSchoolClass>> Classes;
    QMap<QString, QList<TIssue>> Issues;
    // The problem records of the library host by file name: SGF files of problems/.
    QMap<QString, QString> Records;
    QHash<QString, int> Lines; // the line of each record, by "/records/NAME"
};
TSchoolData ParseSchoolHomework(const QByteArray& Bytes, const QString& File);

// ----- answer checks (answers.json)

// The moves that count as a right free-play answer, by problem file name: each a text of
// moves "B[XY];" or "W[XY];" back to back.
struct TAnswerData {
    QMap<QString, QStringList> Answers;
    QHash<QString, int> Lines;
};
TAnswerData ParseAnswers(const QByteArray& Bytes, const QString& File);

// ----- the whole folder

struct THomeworkData {
    QString Dir; // the data folder's homework/ folder
    QList<TPackageEntry> Packages;
    // What each listed folder builds, by folder name ("-" not among them).
    QHash<QString, std::shared_ptr<const TPackagePlan>> Plans;
    TPlatformData Platform;
    TSchoolData School;
    TAnswerData Answers;
    // Every problem the folder names, read and checked.
    std::shared_ptr<TProblemRecords> Problems;
};

// The bytes of the seed file Name of the homework folder Dir (Present false: no such file).
QByteArray ReadHomeworkSeed(const QString& Dir, const QString& Name, bool& Present);

// Whether homework.dat of lb Mode holds the problem FileName (by its main name) in its inner
// package Package ("NAME.dat").
bool HoldsProblem(const THomeworkData& D, int Mode, const QString& Package,
                  const QString& FileName);

// Reads and checks Dir/homework (a missing folder or file gives nothing of it). The accounts
// it names are not checked against accounts.json: a test may give the seed other accounts.
THomeworkData LoadHomeworkData(const QString& Dir);

} // namespace devserver::homework
