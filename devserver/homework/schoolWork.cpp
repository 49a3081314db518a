/*
 * Reads the school homework and exercise sets from a JSON seed and answers the student pages from
 * them. Both kinds number their problems as entry id × 100 plus a position from 1, and the pages
 * turn such an id back into entry and position. PartDone and StoreWrong record what students send
 * in; IssueList, WrongBook and StateJson read it back. The seed itself does not change after
 * construction, and what students send is kept in memory only.
 */
#include "devserver/homework/schoolWork.h"

#include <QJsonArray>

#include "devserver/homework/seedFields.h"
#include "devserver/jsonFields.h"

namespace devserver::homework {

namespace {

// The characters that structure the answers: a backquote ends a field, and a carriage return with
// a line feed ends a row. Inside a seeded text they would shift the fields that follow.
const QString SchoolWorkSeparators = QStringLiteral("`\r\n");

QStringList schoolWorkProblems(const TJsonFields& F, TProblemRecords& Problems, const QString& File)
{
    const QStringList files = F.TextList(QStringLiteral("problems"));
    if (files.isEmpty())
        F.Fail(QStringLiteral("problems"), QStringLiteral("no problems"));
    for (const QString& f : files)
        Problems.Get(f, File, F.LineOf(QStringLiteral("problems")));
    return files;
}

// Record id Id × 100 + k: the entry and k, or false.
bool schoolWorkIndex(const QString& Id, int& Owner, int& K)
{
    bool ok = false;
    // "1203" gives entry 12 and position 3. "1200" fails because positions start at 1, and
    // anything below 100 names no entry. Owner and K may be written even when the result is false,
    // so use them only after true.
    const int id = Id.trimmed().toInt(&ok);
    if (!ok || id < 100)
        return false;
    Owner = id / 100;
    K = id % 100;
    return K >= 1;
}

} // namespace

// Students, homework and exercises are read in turn, and faults are reported through the field
// reader with the line numbers gathered while parsing.
TSchoolWorkSeed ParseSchoolWork(const QByteArray& Bytes, const QString& File,
                                TProblemRecords& Problems)
{
    TSchoolWorkSeed seed;
    QHash<QString, int> lines;
    const QJsonObject top = ReadJsonObject(Bytes, File, lines);
    const TJsonFields topFields(top, QString(), lines, File);
    topFields.OnlyKeys({"students", "homework", "exercises"});
    const QJsonObject students = NamedObject(topFields, top, QStringLiteral("students"));
    for (auto it = students.constBegin(); it != students.constEnd(); ++it) {
        if (!IsPlainName(it.key()) || !it.value().isString())
            topFields.Fail(
                QStringLiteral("students"),
                QStringLiteral("\"%1\" needs an account name and a school").arg(it.key()));
        seed.Students.insert(it.key(), it.value().toString());
    }
    const QJsonArray homework = ListOf(topFields, top, QStringLiteral("homework"));
    QSet<int> ids;
    for (int i = 0; i < homework.size(); ++i) {
        const TJsonFields f =
            ObjectAt(homework[i], QStringLiteral("/homework/%1").arg(i), lines, File);
        f.OnlyKeys({"id", "school", "name", "start", "end", "problems"});
        TSchoolIssue issue;
        // With ids up to 999999 and at most 99 problems, the largest record id is 99999999, which
        // fits an int.
        issue.Id = int(f.Int(QStringLiteral("id"), 1, 999999, true));
        if (ids.contains(issue.Id))
            f.Fail(QStringLiteral("id"), QStringLiteral("issue %1 twice").arg(issue.Id));
        ids << issue.Id;
        issue.School = ServedText(f, QStringLiteral("school"), SchoolWorkSeparators, true, false);
        issue.Name = ServedText(f, QStringLiteral("name"), SchoolWorkSeparators, true, false);
        issue.Start = ServedText(f, QStringLiteral("start"), SchoolWorkSeparators);
        issue.End = ServedText(f, QStringLiteral("end"), SchoolWorkSeparators);
        issue.Problems = schoolWorkProblems(f, Problems, File);
        // A position of 100 would run into the next entry: 12 × 100 + 100 is 1300, which reads as
        // entry 13.
        if (issue.Problems.size() > 99)
            f.Fail(QStringLiteral("problems"), QStringLiteral("more than 99 problems"));
        seed.Issues << issue;
    }
    const QJsonArray sets = ListOf(topFields, top, QStringLiteral("exercises"));
    // Issues and sets are numbered apart, so both may have an id 5. Record 501 is then looked up
    // among the issues by Record and among the sets by SetProblem.
    ids.clear();
    for (int i = 0; i < sets.size(); ++i) {
        const TJsonFields f =
            ObjectAt(sets[i], QStringLiteral("/exercises/%1").arg(i), lines, File);
        f.OnlyKeys({"id", "school", "title", "problems", "broken"});
        TExerciseSet set;
        set.Id = int(f.Int(QStringLiteral("id"), 1, 999999, true));
        if (ids.contains(set.Id))
            f.Fail(QStringLiteral("id"), QStringLiteral("set %1 twice").arg(set.Id));
        ids << set.Id;
        set.School = ServedText(f, QStringLiteral("school"), SchoolWorkSeparators, true, false);
        set.Title = ServedText(f, QStringLiteral("title"), SchoolWorkSeparators, true, false);
        set.Problems = schoolWorkProblems(f, Problems, File);
        if (set.Problems.size() > 99)
            f.Fail(QStringLiteral("problems"), QStringLiteral("more than 99 problems"));
        // Broken lists positions from 1, the same count as the last two digits of a record id, and
        // cannot point past the set's problems.
        const QList<int> broken = f.IntList(QStringLiteral("broken"), 1, set.Problems.size());
        set.Broken = QSet<int>(broken.begin(), broken.end());
        seed.Sets << set;
    }
    return seed;
}

// Takes what lies between the first "<M " and the last "/M>": "x<M abc/M>y" gives "abc". A text
// without this pair, or with the closing mark before the opening one, comes back whole. The 3 is
// the length of the opening mark.
QString ExerciseRecordText(const TProblemRecord& Problem)
{
    const qsizetype open = Problem.Text.indexOf(QLatin1String("<M "));
    const qsizetype close = Problem.Text.lastIndexOf(QLatin1String("/M>"));
    if (open < 0 || close < open)
        return Problem.Text;
    return Problem.Text.mid(open + 3, close - open - 3);
}

TSchoolWorkPages::TSchoolWorkPages(TSchoolWorkSeed Seed, std::shared_ptr<TProblemRecords> Problems)
    : FSeed(std::move(Seed)), FProblems(std::move(Problems))
{
}

// Compares ids as text after trimming, so " 12 " finds issue 12 but "012" finds nothing.
const TSchoolIssue* TSchoolWorkPages::issue(const QString& Id) const
{
    for (const TSchoolIssue& i : FSeed.Issues)
        if (QString::number(i.Id) == Id.trimmed())
            return &i;
    return nullptr;
}

// Null covers each way a record id can miss: no problem store, a malformed id, an unknown issue or
// a position past its problems. The position is at least 1 by then, so subtracting 1 gives a valid
// index.
const TProblemRecord* TSchoolWorkPages::problemOfRecord(const QString& RecordId) const
{
    int owner = 0, k = 0;
    if (!FProblems || !schoolWorkIndex(RecordId, owner, k))
        return nullptr;
    const TSchoolIssue* i = issue(QString::number(owner));
    if (!i || k > i->Problems.size())
        return nullptr;
    return &FProblems->Get(i->Problems[k - 1], QString(), 0);
}

TPageReply TSchoolWorkPages::IssueList(const TPageRequest& R) const
{
    const QString student = R.Value(QStringLiteral("a"));
    const QString school = FSeed.Students.value(student);
    QString rows;
    int n = 0;
    for (const TSchoolIssue& i : FSeed.Issues) {
        // An unknown student has an empty school and therefore gets no rows, which ends in
        // "nozuoye".
        if (school.isEmpty() || i.School != school)
            continue;
        // The key must be built just as in PartDone, account and issue id joined by a backquote,
        // or the progress would not be found.
        const int done = FFinished.value(student + u'`' + QString::number(i.Id));
        const QString state =
            done >= i.Problems.size() ? QStringLiteral("已完成") : QStringLiteral("未完成");
        // The first column counts the rows of this answer, not the issues of the seed. Issue 12
        // with 3 of 10 problems done ends its row in "--`12`3`10".
        rows += QStringLiteral("zuoyelist:%1`%2`%3`%4`%5`%6`%7`%8`%9\r\n")
                    .arg(++n)
                    .arg(i.Name, i.Start, i.End, state, QStringLiteral("--"))
                    .arg(i.Id)
                    .arg(done)
                    .arg(i.Problems.size());
    }
    return TPageReply::Text(rows.isEmpty() ? QStringLiteral("nozuoye") : rows);
}

TPageReply TSchoolWorkPages::IssueProblems(const TPageRequest& R) const
{
    const TSchoolIssue* i = issue(R.Value(QStringLiteral("a")));
    if (!i)
        return TPageReply::Text(QStringLiteral("kong"));
    QString text;
    // The second problem of issue 12 is sent as its position 2, the record id 1202 and the
    // problem's name.
    for (qsizetype k = 0; k < i->Problems.size(); ++k)
        text += QStringLiteral("%1`%2`%3`").arg(k + 1).arg(i->Id * 100 + k + 1).arg(i->Problems[k]);
    return TPageReply::Text(text);
}

TPageReply TSchoolWorkPages::Record(const TPageRequest& R) const
{
    const TProblemRecord* p = problemOfRecord(R.Value(QStringLiteral("a")));
    if (!p)
        return TPageReply::Error(404, QStringLiteral("no such record"));
    TPageReply reply;
    // Sends the binary stream of the record, where SetProblem builds a text from its Text.
    reply.Body = p->Stream;
    reply.Type = "application/octet-stream";
    return reply;
}

// The answers are counted, not matched with the issue's problems, and each call adds to the
// earlier count.
TPageReply TSchoolWorkPages::PartDone(const TPageRequest& R)
{
    const TSchoolIssue* i = issue(R.Value(QStringLiteral("a")));
    const QString student = R.Value(QStringLiteral("c"));
    bool number = false;
    const int score = R.Value(QStringLiteral("b")).toInt(&number);
    if (!i || !number || !FSeed.Students.contains(student))
        return TPageReply::Text(QStringLiteral("fail"));
    const QString answers = R.Value(QStringLiteral("d"));
    // Each answer is a record id and its mark, each ended by a backquote.
    const int answered = int(answers.count(u'`') / 2);
    const QString key = student + u'`' + QString::number(i->Id);
    // The cap keeps the count within the issue: 8 done of 10 and 4 more give 10, which IssueList
    // shows as finished.
    FFinished[key] = std::min(int(i->Problems.size()), FFinished.value(key) + answered);
    FParts << TPart{student, answers, i->Id, score};
    return TPageReply::Text(QStringLiteral("ok"));
}

TPageReply TSchoolWorkPages::StoreWrong(const TPageRequest& R)
{
    const TSchoolIssue* i = issue(R.Value(QStringLiteral("b")));
    const QString student = R.Value(QStringLiteral("a"));
    // The problem is looked up only to make sure the record id exists; the entry keeps the id and
    // not the record.
    if (!i || !FSeed.Students.contains(student) || !problemOfRecord(R.Value(QStringLiteral("c"))))
        return TPageReply::Text(QStringLiteral("fail"));
    // The line is kept as a move text only: no separator of the book's lines gets in.
    const QString line = R.Value(QStringLiteral("e"));
    if (line.contains(u'`') || line.contains(u'\n') || line.contains(u'\r'))
        return TPageReply::Text(QStringLiteral("fail"));
    FWrong << TWrong{student, R.Value(QStringLiteral("c")).trimmed(),
                     R.Value(QStringLiteral("d")).trimmed(), line, i->Id};
    return TPageReply::Text(QStringLiteral("ok"));
}

// Rows come in the order they were stored, and the same wrong answer sent twice appears twice. An
// unknown student or issue matches nothing and gets "kong".
TPageReply TSchoolWorkPages::WrongBook(const TPageRequest& R) const
{
    const QString student = R.Value(QStringLiteral("a"));
    const QString id = R.Value(QStringLiteral("b")).trimmed();
    QString text;
    for (const TWrong& w : FWrong)
        if (w.Student == student && QString::number(w.Issue) == id)
            text += QStringLiteral("x`%1`%2`%3\r\n").arg(w.Record, w.Number, w.Line);
    return TPageReply::Text(text.isEmpty() ? QStringLiteral("kong") : text);
}

TPageReply TSchoolWorkPages::SetList(const TPageRequest& R) const
{
    const QString school = R.Value(QStringLiteral("myschoolid")).trimmed();
    QString text;
    for (const TExerciseSet& s : FSeed.Sets)
        if (s.School == school)
            text += s.Title + u'`' + QString::number(s.Id) + u'`';
    // A school without sets gets an empty text here, without a word such as the "kong" of other
    // pages.
    return TPageReply::Text(text);
}

TPageReply TSchoolWorkPages::SetProblems(const TPageRequest& R) const
{
    const QString id = R.Value(QStringLiteral("id")).trimmed();
    QString text;
    for (const TExerciseSet& s : FSeed.Sets)
        if (QString::number(s.Id) == id)
            for (qsizetype k = 0; k < s.Problems.size(); ++k)
                text += QString::number(s.Id * 100 + k + 1) + u'`';
    return TPageReply::Text(text);
}

TPageReply TSchoolWorkPages::SetProblem(const TPageRequest& R) const
{
    int owner = 0, k = 0;
    if (!FProblems || !schoolWorkIndex(R.Value(QStringLiteral("id")), owner, k))
        return TPageReply::Error(404, QStringLiteral("no such problem"));
    for (const TExerciseSet& s : FSeed.Sets) {
        // Set ids are unique, so a position past the end of the right set matches no other set and
        // the loop runs out into the 404.
        if (s.Id != owner || k > s.Problems.size())
            continue;
        const TProblemRecord& p = FProblems->Get(s.Problems[k - 1], QString(), 0);
        // For a position listed as broken the opening tag is left out while the closing one stays,
        // so that answer is not well-formed XML.
        const QString steps = s.Broken.contains(k) ? QString() : QStringLiteral("<Steps>\r\n");
        // The size is filled in before the record text is joined on, so a percent sign in the
        // record is not taken for a placeholder.
        return TPageReply::Text(QStringLiteral("<Qipu size=\"%1\">\r\n").arg(p.BoardSize) + steps +
                                QStringLiteral("<![CDATA[ ") + ExerciseRecordText(p) +
                                QStringLiteral("]]>\r\n</Steps>\r\n</Qipu>\r\n"));
    }
    return TPageReply::Error(404, QStringLiteral("no such problem"));
}

// Lists each part and each wrong answer in the order received. The finished counts are not
// included.
QJsonObject TSchoolWorkPages::StateJson() const
{
    QJsonArray parts, wrong;
    for (const TPart& p : FParts)
        parts.append(QJsonObject{{QStringLiteral("student"), p.Student},
                                 {QStringLiteral("issue"), p.Issue},
                                 {QStringLiteral("score"), p.Score},
                                 {QStringLiteral("answers"), p.Answers}});
    for (const TWrong& w : FWrong)
        wrong.append(QJsonObject{{QStringLiteral("student"), w.Student},
                                 {QStringLiteral("issue"), w.Issue},
                                 {QStringLiteral("record"), w.Record},
                                 {QStringLiteral("number"), w.Number},
                                 {QStringLiteral("line"), w.Line}});
    return {{QStringLiteral("schoolParts"), parts}, {QStringLiteral("wrongAnswers"), wrong}};
}

} // namespace devserver::homework
