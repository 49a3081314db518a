/*
 * Answers the teachers' homework requests from one in-memory set of teachers and lends the same
 * issues to the student side. Submit appends an issue to its teacher and notes serial and account
 * in FSubmitted; AddResult later finds the issue by that serial and hangs a student's result on
 * it, which StatusRows and StudentIssues read back. Delete takes an issue out of both places, so
 * the two stay in step. The platform pages read the constant seed data instead, and no submission
 * changes what they show. Submit and Delete report to FState, while AddResult leaves that to its
 * caller.
 */
#include "devserver/homework/teacherPages.h"

#include <QDateTime>
#include <QJsonObject>
#include <algorithm>

#include "devserver/homework/libraryState.h"
#include "devserver/homework/seedFields.h"

namespace devserver::homework {

namespace {

// A line list of the platform's pages.
TPageReply platformLines(const QStringList& Lines)
{
    // The break stands between lines and not after the last one, so an empty list gives an empty
    // text.
    return TPageReply::Text(Lines.join(QStringLiteral("\r\n")));
}

// A whole number of a query from Low (Default when the key is missing or empty), or -1.
int pageNumber(const TPageRequest& R, const QString& Key, int Default)
{
    const QString v = R.Value(Key).trimmed();
    if (v.isEmpty())
        return Default;
    bool ok = false;
    const int n = v.toInt(&ok);
    // "0", "-2", "x" and a number too large for int all end as -1, which no valid page equals, so
    // a caller can tell a bad value from a missing one.
    return ok && n >= 1 ? n : -1;
}

// The longest title and grade a submission may carry.
constexpr qsizetype MaxIssueText = 200;

} // namespace

// Items is cleared first and filled entry by entry, so after false it may still hold the entries
// before the bad one; use it after true only.
bool ReadIssueContent(const QString& Content, QList<TIssueItem>& Items)
{
    Items.clear();
    if (Content.trimmed().isEmpty())
        return false;
    // Empty parts are kept: a "|" at the end leaves an empty last entry, which cuts into one field
    // instead of three and refuses the whole content.
    for (const QString& entry : Content.split(u'|')) {
        const QStringList f = entry.split(u'`');
        if (f.size() != 3)
            return false;
        TIssueItem item;
        item.Source = f[0].trimmed();
        item.Package = f[1].trimmed();
        item.FileName = f[2].trimmed();
        if ((item.Source != u"1" && item.Source != u"2" && item.Source != u"3") ||
            !IsPlainName(item.Package) || !IsPlainName(item.FileName))
            return false;
        Items << item;
    }
    return true;
}

// The teachers are this object's own and change with the requests. The other three are kept as
// references and must outlive it.
TTeacherPages::TTeacherPages(TTeacherData Teachers, const THomeworkData& Data,
                             const TLibraryState& Libraries, THomeworkState& State)
    : FTeachers(std::move(Teachers)), FData(Data), FLibraries(Libraries), FState(State)
{
}

// The pointer reaches into FTeachers: use it within the request and do not keep it past a change
// of the teachers. Null means an unknown account.
const TTeacher* TTeacherPages::Teacher(const QString& Account) const
{
    const auto it = FTeachers.Teachers.constFind(Account);
    return it == FTeachers.Teachers.constEnd() ? nullptr : &*it;
}

TPageReply TTeacherPages::IssueList(const TPageRequest& R) const
{
    const TTeacher* t = Teacher(R.Value(QStringLiteral("f")));
    // Nothing marks where one issue ends: two issues of seven fields give 14 fields with 13 "~"
    // between them, and the reader has to count. This is why Submit refuses a "~" inside a field.
    QStringList fields;
    if (t) {
        for (const TTeacherIssue& issue : t->Issues)
            fields << issue.Fields();
    }
    return TPageReply::Text(fields.join(u'~'));
}

// The serial is the local time read as a number, or one more than the greatest serial if the clock
// is not past it. With N as the greatest, a second submission in the same second gets N + 1.
QString TTeacherPages::freshSerial() const
{
    // The search covers the issues of all teachers, because AddResult looks an issue up by serial
    // alone. A serial that is no number counts as 0.
    qint64 last = 0;
    for (const TTeacher& t : FTeachers.Teachers) {
        for (const TTeacherIssue& issue : t.Issues)
            last = std::max(last, issue.Serial.toLongLong());
    }
    const qint64 now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")).toLongLong();
    return QString::number(std::max(now, last + 1));
}

// Nothing is stored or reported until the teacher, the fields, the date and the content have
// passed, so a refused request leaves no trace here.
TPageReply TTeacherPages::Submit(const TPageRequest& R, int64_t Now)
{
    const QString account = R.Value(QStringLiteral("f"));
    auto it = FTeachers.Teachers.find(account);
    if (it == FTeachers.Teachers.end())
        return TPageReply::Error(403, QStringLiteral("fail"));
    // The list's reader drops the blanks around a field, so they are not kept.
    TTeacherIssue issue;
    issue.Title = R.Value(QStringLiteral("a")).trimmed();
    issue.Grade = R.Value(QStringLiteral("b")).trimmed();
    issue.Date = R.Value(QStringLiteral("c"));
    issue.ClassId = R.Value(QStringLiteral("h")).trimmed();
    // A field that would cut the issue list elsewhere, or that GBK cannot carry, is refused
    // like a content that does not read.
    const QString sep = QStringLiteral("~");
    const bool fieldsRead =
        FieldFault(issue.Title, sep, false).isEmpty() && issue.Title.size() <= MaxIssueText &&
        FieldFault(issue.Grade, sep).isEmpty() && issue.Grade.size() <= MaxIssueText &&
        FieldFault(issue.ClassId, sep, false).isEmpty() && issue.ClassId.size() <= 64;
    // The content is read last, after the cheaper checks, and fills issue.Items as it is checked.
    if (!fieldsRead || !IsDate(issue.Date) ||
        !ReadIssueContent(R.Value(QStringLiteral("d")), issue.Items))
        return TPageReply::Error(400, QStringLiteral("fail"));
    // Taken before the issue joins the list, so the new serial is compared with the earlier ones
    // only. The school comes from the teacher's record, not from the query.
    issue.Serial = freshSerial();
    issue.SchoolId = it->School;
    it->Issues << issue;
    // Issues that came with the constructor's data have no entry here, so StudentIssues does not
    // list them.
    FSubmitted.append({issue.Serial, account});
    FState.Change(QStringLiteral("submit"),
                  QJsonObject{{"teacher", account},
                              {"serial", issue.Serial},
                              {"title", issue.Title},
                              {"grade", issue.Grade},
                              {"date", issue.Date},
                              {"content", issue.Content()},
                              {"class", issue.ClassId}},
                  Now);
    return TPageReply::Text(QStringLiteral("ok"));
}

TPageReply TTeacherPages::Delete(const TPageRequest& R, int64_t Now)
{
    const QString account = R.Value(QStringLiteral("f"));
    const QString serial = R.Value(QStringLiteral("a"));
    auto it = FTeachers.Teachers.find(account);
    if (it != FTeachers.Teachers.end()) {
        for (qsizetype i = 0; i < it->Issues.size(); ++i) {
            if (it->Issues[i].Serial != serial)
                continue;
            it->Issues.removeAt(i);
            // An issue from the constructor's data has no entry, and then this removes nothing.
            // The return below also ends the loop, whose index no longer fits after removeAt.
            FSubmitted.removeIf([&](const auto& S) { return S.first == serial; });
            FState.Change(QStringLiteral("deleteIssue"),
                          QJsonObject{{"teacher", account}, {"serial", serial}}, Now);
            return TPageReply::Text(QStringLiteral("ok"));
        }
    }
    // Another teacher's issue is no issue of this one.
    return TPageReply::Error(404, QStringLiteral("fail"));
}

TPageReply TTeacherPages::StatusRows(const TPageRequest& R) const
{
    const TTeacher* t = Teacher(R.Value(QStringLiteral("a")));
    const int page = pageNumber(R, QStringLiteral("p"), 1);
    QString rows;
    // Page 2 and a page that does not read (-1) both give an empty reply, which is also the answer
    // for an unknown teacher or issue.
    if (t && page == 1) {
        for (const TTeacherIssue& issue : t->Issues) {
            if (issue.Serial != R.Value(QStringLiteral("b")))
                continue;
            for (const TStudentResult& r : issue.Results)
                rows += r.Row();
        }
    }
    return TPageReply::Text(rows);
}

TPageReply TTeacherPages::PlatformList(const TPageRequest& R) const
{
    const auto it = FData.Platform.Accounts.constFind(R.Value(QStringLiteral("user_name")));
    // An unknown account and one marked NoHomework get the same word. A known account with neither
    // that mark nor Rows falls through to an empty text.
    if (it == FData.Platform.Accounts.constEnd() ||
        it->Reply == TPlatformAccount::TReply::NoHomework)
        return TPageReply::Text(QStringLiteral("nozuoye"));
    QStringList lines;
    if (it->Reply == TPlatformAccount::TReply::Rows) {
        // A teacher's issues, or a student's own.
        for (const TPlatformRow& row : it->Rows) {
            if (row.Kind == u"laoshizuoyelist" || row.Kind == u"zuoyelist")
                lines << row.Line();
        }
    }
    return platformLines(lines);
}

TPageReply TTeacherPages::StudentCompletion(const TPageRequest& R) const
{
    const TTeacher* t = Teacher(R.Value(QStringLiteral("hname")));
    if (!t || t->School != R.Value(QStringLiteral("school_id")))
        return TPageReply::Text(QString());
    bool ok = false;
    const int id = R.Value(QStringLiteral("qishu")).toInt(&ok);
    // A qishu that is no number is looked up as 0. An id without pages gives an empty list, so the
    // range check below answers with empty text.
    const QList<QList<TPlatformRow>> pages = FData.Platform.StudentPages.value(ok ? id : 0);
    const int page = pageNumber(R, QStringLiteral("curpage"), 1);
    if (page < 1 || page > pages.size())
        return TPageReply::Text(QString());
    QStringList lines;
    for (const TPlatformRow& row : pages[page - 1])
        lines << row.Line();
    // Pages count from 1, the list from 0: page 2 of 3 sends pages[1] and ends with "page:2`3".
    lines << QStringLiteral("page:%1`%2").arg(page).arg(pages.size());
    return platformLines(lines);
}

TPageReply TTeacherPages::Ranking(const TPageRequest& R) const
{
    QStringList lines;
    for (const TPlatformRow& row :
         FData.Platform.Ranking.value(R.Value(QStringLiteral("school_id"))))
        lines << row.Line();
    return platformLines(lines);
}

QStringList TTeacherPages::studentFields(const TTeacher& Teacher, const TTeacherIssue& Issue,
                                         const QString& Student) const
{
    // A student without a result is listed with score 0, the same as one who scored 0.
    QString score = QStringLiteral("0");
    for (const TStudentResult& r : Issue.Results) {
        if (r.Account == Student)
            score = QString::number(r.Score);
    }
    QStringList items;
    // The item is a copy on purpose: Response and Black are set for this reply, and the stored
    // issue stays as submitted.
    for (TIssueItem item : Issue.Items) {
        if (item.Source == u"2") {
            // The student's list also tells how a library problem is answered and who plays
            // first, from the question as the library holds it now.
            const TLibraryQuestion* q = FLibraries.FindQuestion(QString(), item.FileName);
            // A problem the library no longer holds is still listed, with "0" for both fields.
            item.Response = q && q->HasYingShou == u"1" ? QStringLiteral("1") : QStringLiteral("0");
            item.Black = q ? q->BlackFirst : QStringLiteral("0");
        }
        items << item.Text();
    }
    return {Issue.Title,   Issue.Grade,    Issue.Date, items.join(u'|'), Issue.Serial,
            Issue.ClassId, Issue.SchoolId, score,      Teacher.Name};
}

// The result is built and checked in full before any teacher is touched. In "2|1|1~m|0~k" the
// count is 2, the second part is not read, and the answers start at the third: "1" with moves m,
// "0" with moves k.
bool TTeacherPages::AddResult(const QString& Student, const QString& Serial, int Score,
                              const QString& Detail, const QString& Name, const QString& Rank,
                              const QString& Time)
{
    TStudentResult r;
    r.Account = Student;
    r.Name = Name;
    r.Rank = Rank;
    r.Score = Score;
    r.Time = Time;
    const QStringList parts = Detail.trimmed().split(u'|');
    bool ok = parts.size() >= 2;
    r.Count = ok ? parts[0].trimmed().toInt(&ok) : 0;
    for (qsizetype i = 2; ok && i < parts.size(); ++i) {
        const QString one = parts[i].trimmed();
        // One blank part at the very end is allowed, as a closing "|" leaves it; a blank part
        // elsewhere fails the result check below.
        if (one.isEmpty() && i + 1 == parts.size())
            break;
        // The cut is at the first "~". Without one, left(-1) gives the whole part as the result
        // and the moves stay empty.
        const qsizetype tilde = one.indexOf(u'~');
        TAnswerMark m{one.left(tilde).trimmed(),
                      tilde < 0 ? QString() : one.mid(tilde + 1).trimmed()};
        ok = (m.Result == u"0" || m.Result == u"1") && IsMoveText(m.Moves);
        r.Answers << m;
    }
    // These characters would cut the stored row in the wrong place, so the texts coming from the
    // student's side may not carry them.
    const QString sep = QStringLiteral("`|~");
    ok = ok && r.Count >= 0 && r.Count <= 1000 && FieldFault(Student, sep, false).isEmpty() &&
         FieldFault(Name, sep).isEmpty() && FieldFault(Rank, sep).isEmpty() &&
         FieldFault(Time, sep).isEmpty();
    if (!ok)
        return false;
    for (TTeacher& t : FTeachers.Teachers) {
        for (TTeacherIssue& issue : t.Issues) {
            if (issue.Serial != Serial)
                continue;
            // The old row goes before the new one is appended, so a student has one row per issue,
            // and a repeated try moves it to the end.
            issue.Results.removeIf(
                [&](const TStudentResult& Old) { return Old.Account == Student; });
            issue.Results << r;
            return true;
        }
    }
    return false;
}

// Walking FSubmitted rather than the teachers gives the order of submission across teachers. A
// student without classes sees nothing.
QList<QStringList> TTeacherPages::StudentIssues(const QString& Student) const
{
    QSet<QString> own;
    for (const TSchoolClass& c : FData.School.Classes.value(Student))
        own << c.Id;
    QList<QStringList> list;
    for (const auto& [serial, account] : FSubmitted) {
        const TTeacher* t = Teacher(account);
        if (!t)
            continue;
        for (const TTeacherIssue& issue : t->Issues) {
            if (issue.Serial != serial)
                continue;
            bool sees = own.contains(issue.ClassId);
            // For "-1" one class shared by teacher and student is enough.
            if (issue.ClassId == u"-1") {
                for (const TSchoolClass& c : t->Classes)
                    sees = sees || own.contains(c.Id);
            }
            if (sees)
                list << studentFields(*t, issue, Student);
        }
    }
    return list;
}

} // namespace devserver::homework
