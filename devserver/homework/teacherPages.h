#pragma once

// The teacher's pages of the web service host: the submitted issues (list, submission,
// deletion), the students' results of an issue, and the platform homework's teacher list,
// completion pages and school ranking. Replies are GBK text; query values are never used as
// paths. A page that changes an issue checks that the named teacher owns it.
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "devserver/homework/homeworkData.h"
#include "devserver/homework/homeworkState.h"
#include "devserver/homework/teacherData.h"
#include "devserver/webPages.h"

namespace devserver::homework {

class TLibraryState;

// What the list pages answer under "garbage": text that cuts into nothing useful.
// getzuoyelist.php: an issue whose date does not read.
constexpr const char* IssueListGarbage = "t~g~2024-13-45~1`p1`a~00000000000000~-1~0~";
// getxscj.php: a status row whose score is no number.
constexpr const char* StatusGarbage = "s`n`r`x`t`1|0|0~`";

class TTeacherPages {
public:
    TTeacherPages(TTeacherData Teachers, const THomeworkData& Data, const TLibraryState& Libraries,
                  THomeworkState& State);

    const TTeacher* Teacher(const QString& Account) const;
    const TTeacherData& Teachers() const { return FTeachers; }

    // getzuoyelist.php?f=: the teacher's issues, seven "~" fields each, run together; empty
    // for an unknown teacher.
    TPageReply IssueList(const TPageRequest& R) const;
    // sczuoye.php?a=&b=&c=&d=&f=&h=: a new issue with a fresh serial number; "ok", or "fail"
    // with status 400 for a content or date that does not read (403 for an unknown teacher).
    TPageReply Submit(const TPageRequest& R, int64_t Now);
    // delzuoye.php?a=&f=: removes issue a of teacher f; "ok", "fail" with 404 when f has no
    // such issue.
    TPageReply Delete(const TPageRequest& R, int64_t Now);
    // getxscj.php?a=&b=&c=1&p=: the status rows of issue b of teacher a, all on page 1.
    TPageReply StatusRows(const TPageRequest& R) const;
    // homework_test.php?user_name=: the "laoshizuoyelist" lines of a teacher or the
    // "zuoyelist" lines of a student, "nozuoye" or empty.
    TPageReply PlatformList(const TPageRequest& R) const;
    // Myzuoye_test.php?hname=&school_id=&qishu=&curpage=: one page of "studentzuoyelist"
    // lines and the "page" line; empty past the last page or for a teacher not of that school.
    TPageReply StudentCompletion(const TPageRequest& R) const;
    // student_zuoye_test.php?school_id=: the "paihang" lines of the school.
    TPageReply Ranking(const TPageRequest& R) const;

    // A student's result for a teacher's issue (tijiaocj.php): Detail is "n|right|res~moves|..."
    // as the practice frame sends it. The row of that student is replaced or added; false
    // when no teacher has the issue or the detail does not read (nothing changes).
    bool AddResult(const QString& Student, const QString& Serial, int Score, const QString& Detail,
                   const QString& Name, const QString& Rank, const QString& Time);

    // The issues submitted here that Student sees (an issue of one of its classes, or of
    // every class of the teacher for "-1"), the nine fields of the student's list each, in
    // the order they were submitted.
    QList<QStringList> StudentIssues(const QString& Student) const;

private:
    QString freshSerial() const;
    QStringList studentFields(const TTeacher& Teacher, const TTeacherIssue& Issue,
                              const QString& Student) const;

    TTeacherData FTeachers;
    const THomeworkData& FData;
    const TLibraryState& FLibraries;
    THomeworkState& FState;
    // The serials submitted here, in order, with their teacher.
    QList<QPair<QString, QString>> FSubmitted;
};

// The items of a submitted content "src`pkg`file|...", or false when it does not cut into
// such entries (source 1 to 3, plain package and file names).
bool ReadIssueContent(const QString& Content, QList<TIssueItem>& Items);

} // namespace devserver::homework
