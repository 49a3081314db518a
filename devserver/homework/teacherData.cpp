/*
 * Reads the teacher side's two JSON seeds into plain structs and refuses them at the first fault,
 * with the line at which it was found. Parsing runs top down: each entry is checked for its shape,
 * then its fields, then its nested lists, and a path such as "/teachers/x/issues/0" is carried
 * along to look up line numbers. LoadTeacherSide parses both files first and only then checks that
 * the problems named by the issues exist, because an issue may point into a library. The row and
 * field builders join values without escaping, so they depend on the separator checks made while
 * parsing.
 */
#include "devserver/homework/teacherData.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "devserver/dataFolder.h"
#include "devserver/homework/seedFields.h"
#include "devserver/jsonFields.h"

namespace devserver::homework {

namespace {

// The separators of the teacher's lists: "~" between fields, "`" inside the problems field and
// the rows, "|" between problems.
const QString TeacherSeparators = QStringLiteral("~`|");

// The serial stays text throughout, so leading zeros survive. The pattern is static and so is
// built once, on the first call.
bool isSerial(const QString& Text)
{
    static const QRegularExpression serial(QStringLiteral("^[0-9]{14}$"));
    return serial.match(Text).hasMatch();
}

// Builds one result and checks it against itself: the number of answers must match the count, and
// the score must follow from the right answers. Both checks need the whole answer list, so they
// come after the loop.
TStudentResult studentResult(const QJsonValue& V, const QString& Path,
                             const QHash<QString, int>& Lines, const QString& File)
{
    const TJsonFields f = ObjectAt(V, Path, Lines, File);
    f.OnlyKeys({"account", "name", "rank", "score", "time", "count", "answers"});
    TStudentResult r;
    r.Line = Lines.value(Path, 1);
    r.Account = ServedText(f, QStringLiteral("account"), TeacherSeparators, true, false);
    r.Name = ServedText(f, QStringLiteral("name"), TeacherSeparators, true, false);
    r.Rank = ServedText(f, QStringLiteral("rank"), TeacherSeparators);
    r.Score = int(f.Int(QStringLiteral("score"), 0, 100, true));
    r.Time = ServedText(f, QStringLiteral("time"), TeacherSeparators);
    r.Count = int(f.Int(QStringLiteral("count"), 0, 1000, true));
    // An absent list reads as empty, which passes only with a count of 0. The raw object is handed
    // over beside f because ListOf looks the key up there and uses f only to report a fault.
    const QJsonArray answers = ListOf(f, V.toObject(), QStringLiteral("answers"));
    for (int i = 0; i < answers.size(); ++i) {
        const TJsonFields a =
            ObjectAt(answers[i], QStringLiteral("%1/answers/%2").arg(Path).arg(i), Lines, File);
        a.OnlyKeys({"result", "moves"});
        TAnswerMark m;
        m.Result = a.Text(QStringLiteral("result"), true);
        // Right() counts the "1" marks and Row() sends the word unchanged, so no other word may
        // get through here.
        if (m.Result != u"0" && m.Result != u"1")
            a.Fail(QStringLiteral("result"), QStringLiteral("\"result\" is \"1\" or \"0\""));
        m.Moves = a.Text(QStringLiteral("moves"), false);
        // An empty text passes, so an answer may come without moves.
        if (!IsMoveText(m.Moves))
            a.Fail(QStringLiteral("moves"),
                   QStringLiteral("\"moves\" are moves B[xy]; or W[xy]; back to back"));
        r.Answers << m;
    }
    // Row() sends the count and the marks side by side, so the two must agree. The score below
    // also divides by this count.
    if (r.Answers.size() != r.Count)
        f.Fail(QStringLiteral("answers"),
               QStringLiteral("%1 answers for a count of %2").arg(r.Answers.size()).arg(r.Count));
    // The score is the practice frame's: the share of right answers in hundredths, halves to
    // even, a score of 0 sent as 1; the teacher's view shows it beside the rate of right ones.
    const int due = r.Count == 0 ? 0 : int(std::nearbyint(100.0 * r.Right() / r.Count));
    // With 1 right of 8 the share is 12.5 and the due score 12; with 3 of 8 it is 37.5 and the due
    // score 38. With nothing right the due score is 0, and both 0 and 1 are accepted for it. A
    // count of 0 is given a due score of 0 beforehand, which avoids dividing by zero.
    if ((r.Score == 1 ? 0 : r.Score) != due)
        f.Fail(QStringLiteral("score"), QStringLiteral("score %1 for %2 right of %3 (due: %4)")
                                            .arg(r.Score)
                                            .arg(r.Right())
                                            .arg(r.Count)
                                            .arg(due));
    return r;
}

// Reads one submitted issue with its items and results. Only the form of an item is checked here;
// whether its problem exists is left to LoadTeacherSide, which has the libraries at hand by then.
TTeacherIssue teacherIssue(const QJsonValue& V, const QString& Path,
                           const QHash<QString, int>& Lines, const QString& File)
{
    const TJsonFields f = ObjectAt(V, Path, Lines, File);
    f.OnlyKeys({"title", "grade", "date", "items", "serial", "class", "school", "results"});
    TTeacherIssue issue;
    issue.Line = Lines.value(Path, 1);
    issue.Title = ServedText(f, QStringLiteral("title"), TeacherSeparators, true, false);
    issue.Grade = ServedText(f, QStringLiteral("grade"), TeacherSeparators);
    issue.Date = f.Text(QStringLiteral("date"), true);
    if (!IsDate(issue.Date))
        f.Fail(QStringLiteral("date"), QStringLiteral("\"date\" is yyyy-MM-dd"));
    issue.Serial = f.Text(QStringLiteral("serial"), true);
    if (!isSerial(issue.Serial))
        f.Fail(QStringLiteral("serial"), QStringLiteral("\"serial\" is 14 digits"));
    issue.ClassId = ServedText(f, QStringLiteral("class"), TeacherSeparators, true, false);
    issue.SchoolId = ServedText(f, QStringLiteral("school"), TeacherSeparators, true, false);
    const QJsonArray items = ListOf(f, V.toObject(), QStringLiteral("items"));
    if (items.isEmpty())
        f.Fail(QStringLiteral("items"), QStringLiteral("an issue has items"));
    for (int k = 0; k < items.size(); ++k) {
        const QString kpath = QStringLiteral("%1/items/%2").arg(Path).arg(k);
        const TJsonFields t = ObjectAt(items[k], kpath, Lines, File);
        t.OnlyKeys({"source", "package", "file"});
        TIssueItem item;
        // The line is stored with the item because the line table is local to ParseTeachers, while
        // LoadTeacherSide still has to name the line when a problem is not found.
        item.Line = Lines.value(kpath, 1);
        item.Source = t.Text(QStringLiteral("source"), true);
        if (item.Source != u"1" && item.Source != u"2" && item.Source != u"3")
            t.Fail(QStringLiteral("source"), QStringLiteral("\"source\" is 1, 2 or 3"));
        item.Package = t.Text(QStringLiteral("package"), true);
        item.FileName = t.Text(QStringLiteral("file"), true);
        // Plain names exclude "~", "`" and "|", which is what lets Content() join these fields
        // without escaping. They also exclude slashes and "..", and the package later becomes part
        // of a .dat file name.
        if (!IsPlainName(item.Package) || !IsPlainName(item.FileName))
            t.Fail(QStringLiteral("package"),
                   QStringLiteral("\"package\" and \"file\" are plain names"));
        issue.Items << item;
    }
    const QJsonArray results = ListOf(f, V.toObject(), QStringLiteral("results"));
    for (int k = 0; k < results.size(); ++k)
        issue.Results << studentResult(results[k], QStringLiteral("%1/results/%2").arg(Path).arg(k),
                                       Lines, File);
    return issue;
}

} // namespace

// Counted from the marks on each call rather than stored, so it cannot drift from Answers.
int TStudentResult::Right() const
{
    int n = 0;
    for (const TAnswerMark& m : Answers)
        n += m.Result == u"1" ? 1 : 0;
    return n;
}

// Three separators nest here: "`" between the head fields, "|" between count, right answers and
// marks, and "~" inside a mark. Two answers, the first right with the move B[aa]; and the second
// wrong without moves, end the row as "`2|1|1~B[aa];|0~`". The closing "`" is there even when
// there are no marks.
QString TStudentResult::Row() const
{
    QStringList marks;
    for (const TAnswerMark& m : Answers)
        marks << m.Result + u'~' + m.Moves;
    QStringList head{Account, Name, Rank, QString::number(Score), Time};
    return head.join(u'`') + u'`' + QString::number(Count) + u'|' + QString::number(Right()) +
           u'|' + marks.join(u'|') + u'`';
}

// Two items give, for example, "1`p1`a.sgf|2`7`b.sgf". The order of the items is kept.
QString TTeacherIssue::Content() const
{
    QStringList entries;
    for (const TIssueItem& i : Items)
        entries << QStringList{i.Source, i.Package, i.FileName}.join(u'`');
    return entries.join(u'|');
}

// The order is the contract with whoever reads the list by position. Content() is one field here
// although it holds "`" and "|" itself, so the fields have to be parted by something else, such as
// "~".
QStringList TTeacherIssue::Fields() const
{
    return {Title, Grade, Date, Content(), Serial, ClassId, SchoolId};
}

// "B[aa];W[sd];" passes, while "B[ta];" fails because t lies beyond s, and "B[aa]" fails for want
// of its semicolon. The pattern leaves no room for "~", "`" or "|", so moves need no separator
// check of their own before they go into a row.
bool IsMoveText(const QString& Text)
{
    static const QRegularExpression moves(QStringLiteral("^([BW]\\[[a-s]{2}\\];)*$"));
    return moves.match(Text).hasMatch();
}

TTeacherData ParseTeachers(const QByteArray& Bytes, const QString& File)
{
    TTeacherData d;
    QHash<QString, int> lines;
    const QJsonObject top = ReadJsonObject(Bytes, File, lines);
    const TJsonFields topFields(top, QString(), lines, File);
    topFields.OnlyKeys({"teachers"});
    // Kept outside the loop over teachers, so a serial must be unique in the whole file and not
    // just within one teacher's issues.
    QSet<QString> serials;
    const QJsonObject teachers = NamedObject(topFields, top, QStringLiteral("teachers"));
    for (auto it = teachers.constBegin(); it != teachers.constEnd(); ++it) {
        const QString path = QStringLiteral("/teachers/") + it.key();
        const TJsonFields t = ObjectAt(it.value(), path, lines, File);
        if (!IsPlainName(it.key()))
            t.Fail(QString(), QStringLiteral("\"%1\" is no account name").arg(it.key()));
        t.OnlyKeys({"name", "school", "classes", "issues"});
        TTeacher teacher;
        teacher.Line = lines.value(path, 1);
        teacher.Name = ServedText(t, QStringLiteral("name"), TeacherSeparators, true, false);
        teacher.School = ServedText(t, QStringLiteral("school"), TeacherSeparators, true, false);
        const QJsonArray classes = ListOf(t, it.value().toObject(), QStringLiteral("classes"));
        // Started afresh for each teacher, so two teachers may both have a class with the same id.
        QSet<QString> classIds;
        for (int i = 0; i < classes.size(); ++i) {
            const TJsonFields c =
                ObjectAt(classes[i], QStringLiteral("%1/classes/%2").arg(path).arg(i), lines, File);
            c.OnlyKeys({"name", "id"});
            const TSchoolClass cls{
                ServedText(c, QStringLiteral("name"), TeacherSeparators, true, false),
                ServedText(c, QStringLiteral("id"), TeacherSeparators, true, false)};
            // "-1" is refused as a class id because an issue uses it to mean every class of its
            // teacher.
            if (cls.Id == u"-1" || classIds.contains(cls.Id))
                c.Fail(QStringLiteral("id"),
                       QStringLiteral("class id \"%1\" twice or \"-1\"").arg(cls.Id));
            classIds << cls.Id;
            teacher.Classes << cls;
        }
        const QJsonArray issues = ListOf(t, it.value().toObject(), QStringLiteral("issues"));
        for (int i = 0; i < issues.size(); ++i) {
            const QString ipath = QStringLiteral("%1/issues/%2").arg(path).arg(i);
            TTeacherIssue issue = teacherIssue(issues[i], ipath, lines, File);
            // Thrown directly with the issue's stored line, since the field reader for this entry
            // lived inside teacherIssue and is gone by now.
            if (serials.contains(issue.Serial))
                throw EDataError(File, issue.Line,
                                 QStringLiteral("serial %1 twice").arg(issue.Serial));
            serials << issue.Serial;
            teacher.Issues << issue;
        }
        d.Teachers.insert(it.key(), teacher);
    }
    return d;
}

// ----- libraries.json

QString LibraryNameFault(const QString& Name)
{
    if (Name.size() > 64)
        return QStringLiteral("is longer than 64 characters");
    return FieldFault(Name, QStringLiteral("~`| ;"), false);
}

// Unlike a library name, an empty value is accepted here, and "|" is the only separator refused.
QString VersionFieldFault(const QString& Value)
{
    if (Value.size() > 64 * 1024)
        return QStringLiteral("is longer than 64 K characters");
    return FieldFault(Value, QStringLiteral("|"));
}

// The extra "|" closes the last field, so a reader can cut at each one. Empty fields keep their
// place: with xing and jie empty a row may read "q1|a.sgf|0|3|2|||1|".
QString TLibraryQuestion::VersionFields() const
{
    const QStringList f{Qid,        FileName, HasYingShou, QString::number(Version),
                        Difficulty, Xing,     Jie,         BlackFirst};
    return f.join(u'|') + u'|';
}

// Reads the libraries in file order. Kids must be unique across the file, file names only within
// their library. Only the name of a question's record is taken from the seed; Stream stays empty.
QList<TLibrarySeed> ParseLibraries(const QByteArray& Bytes, const QString& File)
{
    QList<TLibrarySeed> list;
    QHash<QString, int> lines;
    const QJsonObject top = ReadJsonObject(Bytes, File, lines);
    const QJsonArray libraries = JsonTopList(top, QStringLiteral("libraries"), lines, File);
    QSet<int> kids;
    QSet<QString> names;
    for (int i = 0; i < libraries.size(); ++i) {
        const QString path = QStringLiteral("/libraries/%1").arg(i);
        const TJsonFields f = ObjectAt(libraries[i], path, lines, File);
        f.OnlyKeys({"kid", "name", "owner", "alias", "questions"});
        TLibrarySeed lib;
        lib.Line = lines.value(path, 1);
        // The upper bound is the largest 32-bit int, so the cast loses nothing.
        lib.Kid = int(f.Int(QStringLiteral("kid"), 1, 2147483647, true));
        if (kids.contains(lib.Kid))
            f.Fail(QStringLiteral("kid"), QStringLiteral("kid %1 twice").arg(lib.Kid));
        kids << lib.Kid;
        lib.Name = f.Text(QStringLiteral("name"), true);
        const QString nameFault = LibraryNameFault(lib.Name);
        if (!nameFault.isEmpty())
            f.Fail(QStringLiteral("name"), QStringLiteral("\"name\" ") + nameFault);
        lib.Owner = f.Text(QStringLiteral("owner"), true);
        if (!IsPlainName(lib.Owner))
            f.Fail(QStringLiteral("owner"), QStringLiteral("\"owner\" is an account name"));
        lib.Alias = ServedText(f, QStringLiteral("alias"), QStringLiteral("`"), true, false);
        const QJsonArray questions =
            ListOf(f, libraries[i].toObject(), QStringLiteral("questions"));
        QSet<QString> files;
        for (int k = 0; k < questions.size(); ++k) {
            const QString qpath = QStringLiteral("%1/questions/%2").arg(path).arg(k);
            const TJsonFields q = ObjectAt(questions[k], qpath, lines, File);
            q.OnlyKeys({"qid", "file", "yingshou", "version", "difficulty", "xing", "jie", "black",
                        "record", "homework"});
            TLibraryQuestion question;
            question.Line = lines.value(qpath, 1);
            question.Qid = q.Text(QStringLiteral("qid"), true);
            question.FileName = q.Text(QStringLiteral("file"), true);
            if (!IsPlainName(question.Qid) || !IsPlainName(question.FileName))
                q.Fail(QStringLiteral("file"),
                       QStringLiteral("\"qid\" and \"file\" are plain names"));
            // LoadTeacherSide finds a question by library and file name, so the pair has to be
            // unique.
            if (files.contains(question.FileName))
                q.Fail(QStringLiteral("file"),
                       QStringLiteral("\"%1\" twice in a library").arg(question.FileName));
            files << question.FileName;
            question.HasYingShou = q.Text(QStringLiteral("yingshou"), true);
            question.BlackFirst = q.Text(QStringLiteral("black"), true);
            for (const QString* v : {&question.HasYingShou, &question.BlackFirst}) {
                if (*v != u"0" && *v != u"1")
                    q.Fail(QStringLiteral("yingshou"),
                           QStringLiteral("\"yingshou\" and \"black\" are \"0\" or \"1\""));
            }
            question.Version = int(q.Int(QStringLiteral("version"), 1, 1000000, true));
            // Read as a number for the range check, then kept as text because VersionFields()
            // sends it as text.
            question.Difficulty = QString::number(q.Int(QStringLiteral("difficulty"), 0, 5, true));
            // One pass serves both fields: the key that is read also picks the member that
            // receives the value.
            for (const char* key : {"xing", "jie"}) {
                const QString k8 = QString::fromLatin1(key);
                const QString v = q.Text(k8, false);
                const QString fault = VersionFieldFault(v);
                if (!fault.isEmpty())
                    q.Fail(k8, QStringLiteral("\"%1\" %2").arg(k8, fault));
                (k8 == u"xing" ? question.Xing : question.Jie) = v;
            }
            question.Record = q.Text(QStringLiteral("record"), true);
            question.Homework = q.Bool(QStringLiteral("homework"), false);
            lib.Questions << question;
        }
        list << lib;
    }
    return list;
}

// ----- the teacher side's seed

TTeacherSide LoadTeacherSide(const THomeworkData& Data)
{
    TTeacherSide side;
    bool present = false;
    const QString teachersFile = QStringLiteral("homework/teachers.json");
    const QByteArray teachers =
        ReadHomeworkSeed(Data.Dir, QStringLiteral("teachers.json"), present);
    if (present)
        side.Teachers = ParseTeachers(teachers, teachersFile);
    const QString librariesFile = QStringLiteral("homework/libraries.json");
    const QByteArray libraries =
        ReadHomeworkSeed(Data.Dir, QStringLiteral("libraries.json"), present);
    if (present)
        side.Libraries = ParseLibraries(libraries, librariesFile);
    // Kids are unique, so the first library that matches decides the answer. The kid is compared
    // as text, so a package "07" does not match kid 7.
    const auto libraryHolds = [&side](const QString& Kid, const QString& FileName) {
        for (const TLibrarySeed& lib : side.Libraries) {
            if (QString::number(lib.Kid) == Kid)
                return std::any_of(
                    lib.Questions.begin(), lib.Questions.end(),
                    [&](const TLibraryQuestion& Q) { return Q.FileName == FileName; });
        }
        return false;
    };
    // The const view keeps the range loop from detaching the shared map.
    for (const TTeacher& t : std::as_const(side.Teachers.Teachers)) {
        for (const TTeacherIssue& issue : t.Issues) {
            for (const TIssueItem& item : issue.Items) {
                // Source 2 names a library by its kid; the sources 1 and 3 name a package, looked
                // up as "p1.dat" for a package p1.
                const bool library = item.Source == u"2";
                const bool found =
                    library ? libraryHolds(item.Package, item.FileName)
                            : HoldsProblem(Data, 2, item.Package + QStringLiteral(".dat"),
                                           item.FileName);
                if (!found)
                    throw EDataError(
                        teachersFile, item.Line,
                        library ? QStringLiteral("library %1 of libraries.json has no question %2")
                                      .arg(item.Package, item.FileName)
                                : QStringLiteral("homework.dat of lb 2 has no problem %1 in %2.dat")
                                      .arg(MainName(item.FileName), item.Package));
            }
        }
    }
    return side;
}

} // namespace devserver::homework
