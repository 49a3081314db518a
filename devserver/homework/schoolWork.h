#pragma once

// The school's own homework on the problem-library host ("/qipuku/zuoye/...") and the school's
// exercise sets on the web host ("/dudizuzaduz/mobile/..."), as the main client's homework
// page and exercise frames read them, seeded from homework/schoolwork.json and the problems
// of homework/problems/. The parts each student sends and his wrong answers are kept in
// memory and shown on the state page.
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

#include "devserver/homework/homeworkRecords.h"
#include "devserver/webPages.h"

namespace devserver::homework {

// One issue of school homework: problem k (1-based) is the record Id × 100 + k.
struct TSchoolIssue {
    int Id = 0;
    QString School, Name, Start, End;
    QStringList Problems; // file names under homework/problems/
};
// One exercise set: problem k (1-based) has the id Id × 100 + k; a problem listed in Broken
// answers a text without its "<Steps>" marker.
struct TExerciseSet {
    int Id = 0;
    QString School, Title;
    QStringList Problems;
    QSet<int> Broken;
};
struct TSchoolWorkSeed {
    QHash<QString, QString> Students; // account → school id
    QList<TSchoolIssue> Issues;
    QList<TExerciseSet> Sets;
};

// Reads the seed; a fault raises EDataError naming File and the line. Every problem named is
// read through Problems, so a file that is missing or no problem fails at start.
TSchoolWorkSeed ParseSchoolWork(const QByteArray& Bytes, const QString& File,
                                TProblemRecords& Problems);

class TSchoolWorkPages {
public:
    TSchoolWorkPages(TSchoolWorkSeed Seed, std::shared_ptr<TProblemRecords> Problems);

    // getzuoyelist.php?a=: "zuoyelist:" rows of the student's school, or "nozuoye".
    TPageReply IssueList(const TPageRequest& R) const;
    // getzuoyetimu.php?a=: three fields a problem, the record id second; "kong" for none.
    TPageReply IssueProblems(const TPageRequest& R) const;
    // getqipu.php?a=: the record stream of a problem.
    TPageReply Record(const TPageRequest& R) const;
    // wanchengzuoye_new.php?a=&b=&c=&d=: records the part and moves the student's count on.
    TPageReply PartDone(const TPageRequest& R);
    // sccuoti.php?b=&c=&a=&d=&e=: stores one wrong answer.
    TPageReply StoreWrong(const TPageRequest& R);
    // chacuoti.php?b=&a=: "x`record id`number`line" lines, or "kong".
    TPageReply WrongBook(const TPageRequest& R) const;
    // xuexiaoxiti.htm?myschoolid=: title and id pairs of the school's sets.
    TPageReply SetList(const TPageRequest& R) const;
    // getxiti.php?id=: the problem ids of a set.
    TPageReply SetProblems(const TPageRequest& R) const;
    // getxitiqipu.php?id=: one problem with its size, "<Steps>" and its record in "CDATA[".
    TPageReply SetProblem(const TPageRequest& R) const;

    // The parts and the wrong answers received.
    QJsonObject StateJson() const;
    const TSchoolWorkSeed& Seed() const { return FSeed; }

private:
    struct TPart {
        QString Student, Answers;
        int Issue = 0, Score = 0;
    };
    struct TWrong {
        QString Student, Record, Number, Line;
        int Issue = 0;
    };
    const TSchoolIssue* issue(const QString& Id) const;
    const TProblemRecord* problemOfRecord(const QString& RecordId) const;

    TSchoolWorkSeed FSeed;
    std::shared_ptr<TProblemRecords> FProblems;
    QHash<QString, int> FFinished; // "student`issue" → problems answered
    QList<TPart> FParts;
    QList<TWrong> FWrong;
};

// The record markup of a problem's answer tree on its main line, as the exercise board
// follows it: the text inside the main solution line's block.
QString ExerciseRecordText(const TProblemRecord& Problem);

} // namespace devserver::homework
