/*
 * Reads the homework folder's seed files into one THomeworkData and stops at the first fault with
 * an EDataError. The Parse functions check one file's own form and keep line numbers with entries
 * that are checked later. TFolderScanner turns package folders into plans of members, without
 * building the packages. LoadHomeworkData runs these in a fixed order and then checks the files
 * against each other, since category problems, issues and answers refer to packages or records
 * read before them.
 */
#include "devserver/homework/homeworkData.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <functional>

#include "devserver/dataFolder.h"
#include "devserver/homework/seedFields.h"
#include "devserver/jsonFields.h"
#include "platform/rtl/paths.h"

namespace devserver::homework {

namespace {

// The lines of a seed text with their numbers: trimmed, blank lines and "#" lines left out.
QList<QPair<QString, int>> seedLines(const QByteArray& Bytes, const QString& File,
                                     bool Comments = true)
{
    QList<QPair<QString, int>> out;
    const QStringList lines = Utf8FileText(Bytes, File).split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (!line.isEmpty() && !(Comments && line.startsWith(u'#')))
            out.append({line, i + 1});
    }
    return out;
}

// The backquote fields of a seed line, cut as the programs cut them; a backquote at the end
// ends the line.
QStringList backquoteFields(const QString& Line, const QString& File, int No)
{
    // One empty field at the end is dropped: "a`b`" gives two fields, "a`b``" gives three with the
    // last empty. The result has at least one field, so callers may read f[0] without a check.
    QStringList f = Line.split(u'`');
    if (f.size() > 1 && f.back().isEmpty())
        f.removeLast();
    for (int i = 0; i < f.size(); ++i) {
        const QString fault = FieldFault(f[i], QStringLiteral("|~"));
        if (!fault.isEmpty())
            throw EDataError(File, No, QStringLiteral("field %1 %2").arg(i + 1).arg(fault));
    }
    return f;
}

// Both bounds are allowed. Empty text, stray characters and numbers beyond int fail in toInt and
// get the same fault as a number out of range.
int wholeNumber(const QString& Text, int Min, int Max, const QString& File, int No,
                const QString& What)
{
    bool ok = false;
    const int v = Text.toInt(&ok);
    if (!ok || v < Min || v > Max)
        throw EDataError(File, No,
                         QStringLiteral("%1 must be a whole number from %2 to %3, not \"%4\"")
                             .arg(What)
                             .arg(Min)
                             .arg(Max)
                             .arg(Text));
    return v;
}

} // namespace

// ----- packages.txt

QList<TPackageEntry> ParsePackageList(const QByteArray& Bytes, const QString& File)
{
    // Reads lines such as "1 homework.dat 3 main.outer": mode, served name, version and folder.
    // Whether the folder exists is left to TFolderScanner::Scan.
    QList<TPackageEntry> list;
    for (const auto& [line, no] : seedLines(Bytes, File)) {
        // The line is trimmed already, so splitting at runs of blanks gives no empty field at
        // either end. A name with a blank in it makes a fifth field and is refused.
        const QStringList f = line.split(QRegularExpression(QStringLiteral("\\s+")));
        if (f.size() != 4)
            throw EDataError(File, no, QStringLiteral("a line is \"lb name version folder\""));
        TPackageEntry e;
        e.Line = no;
        e.Mode = wholeNumber(f[0], 1, 2, File, no, QStringLiteral("lb"));
        e.Name = f[1];
        // The test for a leading dot refuses ".dat" and ".db" alone, which would pass the test of
        // the ending.
        if (!IsPlainName(e.Name) ||
            !(e.Name.endsWith(QLatin1String(".dat")) || e.Name.endsWith(QLatin1String(".db"))) ||
            e.Name.startsWith(u'.'))
            throw EDataError(File, no,
                             QStringLiteral("\"%1\" is no package name: a plain file name that "
                                            "ends in \".dat\" or \".db\"")
                                 .arg(e.Name));
        e.Version = wholeNumber(f[2], 0, 2147483647, File, no, QStringLiteral("the version"));
        e.Folder = f[3];
        const bool db = e.Name.endsWith(QLatin1String(".db"));
        // The two conditions must agree: a ".db" name with a folder and a ".dat" name with "-"
        // both fault, and db then picks the message.
        if (db != (e.Folder == u"-"))
            throw EDataError(File, no,
                             db ? QStringLiteral("a database is served empty: its folder is \"-\"")
                                : QStringLiteral("a package names its folder under packages/"));
        if (!db && !IsPlainName(e.Folder))
            throw EDataError(File, no, QStringLiteral("\"%1\" is no folder name").arg(e.Folder));
        // Compares with the entries read so far. The same name may stand under lb 1 and lb 2 if
        // version and folder are equal; a second line for one lb is refused even when it is
        // identical.
        for (const TPackageEntry& o : list) {
            if (o.Name != e.Name)
                continue;
            if (o.Mode == e.Mode)
                throw EDataError(
                    File, no,
                    QStringLiteral("%1 is listed twice for lb %2").arg(e.Name).arg(e.Mode));
            // The download page knows names only: one name is one package.
            if (o.Version != e.Version || o.Folder != e.Folder)
                throw EDataError(File, no,
                                 QStringLiteral("%1 stands on line %2 with another version or "
                                                "folder")
                                     .arg(e.Name)
                                     .arg(o.Line));
        }
        list << e;
    }
    return list;
}

// ----- the texts of package folders

QList<QPair<QString, int>> ParseProblemList(const QByteArray& Bytes, const QString& File)
{
    // The returned line numbers let scanPlain report a problem that cannot be used at its place in
    // the list.
    QList<QPair<QString, int>> names;
    QSet<QString> members;
    for (const auto& [line, no] : seedLines(Bytes, File)) {
        if (!IsPlainName(line) || !line.endsWith(QLatin1String(".sgf"), Qt::CaseInsensitive))
            throw EDataError(File, no, QStringLiteral("\"%1\" is no SGF file name").arg(line));
        // Compared by main name because that is the member name scanPlain gives the record: two
        // entries that differ only in the case of ".sgf" would claim one member.
        if (members.contains(MainName(line)))
            throw EDataError(File, no,
                             QStringLiteral("a second problem named %1").arg(MainName(line)));
        members << MainName(line);
        names.append({line, no});
    }
    return names;
}

QStringList ParseCoverIndex(const QByteArray& Bytes, const QString& File)
{
    // Order matters and repeats are allowed: scanPlain numbers a cover by its place, and a name
    // met again keeps its first number.
    QStringList names;
    for (const auto& [line, no] : seedLines(Bytes, File, false)) {
        if (!IsPlainName(line))
            throw EDataError(File, no, QStringLiteral("\"%1\" is no member name").arg(line));
        names << line;
    }
    return names;
}

QList<TTextbookBook> ParseTextbookTree(const QByteArray& Bytes, const QString& File)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(Utf8FileText(Bytes, File).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject() ||
        !doc.object().value(QStringLiteral("children")).isArray())
        throw EDataError(File, 0, QStringLiteral("is a JSON object with \"children\""));
    // Checks the form books and lessons share. "children" may be left out, but when present it
    // must be a list; a null there is refused.
    const auto node = [&](const QJsonValue& V, const QString& Where) {
        const QJsonObject o = V.toObject();
        if (!V.isObject() || !o.value(QStringLiteral("name")).isString() ||
            !o.value(QStringLiteral("value")).isString() ||
            !(o.value(QStringLiteral("children")).isArray() ||
              o.value(QStringLiteral("children")).isUndefined()))
            throw EDataError(File, 0,
                             Where + QStringLiteral(" is an object with \"name\", \"value\" "
                                                    "and \"children\""));
        return o;
    };
    QList<TTextbookBook> books;
    const QJsonArray top = doc.object().value(QStringLiteral("children")).toArray();
    for (qsizetype b = 0; b < top.size(); ++b) {
        const QJsonObject book = node(top[b], QStringLiteral("book %1").arg(b + 1));
        TTextbookBook out;
        // Not checked here, since the inner packages are not known to this function;
        // checkTextbookTree looks the name up.
        out.Package = book.value(QStringLiteral("value")).toString();
        const QJsonArray lessons = book.value(QStringLiteral("children")).toArray();
        for (qsizetype l = 0; l < lessons.size(); ++l) {
            const QString where = QStringLiteral("book %1, lesson %2").arg(b + 1).arg(l + 1);
            const QJsonObject lesson = node(lessons[l], where);
            const QString list = lesson.value(QStringLiteral("value")).toString();
            // A lesson passes with no "children" or with an empty list; only a third level is
            // refused.
            if (!lesson.value(QStringLiteral("children")).toArray().isEmpty())
                throw EDataError(File, 0, where + QStringLiteral(" is a leaf"));
            if (!IsPlainName(list) || !list.endsWith(QLatin1String(".txt")))
                throw EDataError(
                    File, 0, where + QStringLiteral(": \"%1\" is no list name (a .txt)").arg(list));
            out.Lists << list;
        }
        books << out;
    }
    return books;
}

TSkinConfig ParseSkinConfig(const QByteArray& Bytes, const QString& File)
{
    // Keeps only what the scanner must supply, the strips with their frame counts and the
    // pictures. The other settings are checked for form and then dropped, as the text itself goes
    // into the package.
    TSkinConfig c;
    const auto member = [&File](const QString& Name, int No) {
        if (!IsPlainName(Name))
            throw EDataError(File, No, QStringLiteral("\"%1\" is no member name").arg(Name));
        return Name;
    };
    for (const auto& [line, no] : seedLines(Bytes, File, false)) {
        const QStringList f = backquoteFields(line, File, no);
        const QString& key = f[0];
        // The angle may run from -360 to 360 and the colour is 0 or 1; for needsubmit only the
        // number of values is checked.
        if (key == u"titleangle" || key == u"titlecolor" || key == u"needsubmit") {
            if (f.size() != 2)
                throw EDataError(File, no, QStringLiteral("%1 takes one value").arg(key));
            if (key == u"titleangle")
                wholeNumber(f[1], -360, 360, File, no, key);
            else if (key == u"titlecolor")
                wholeNumber(f[1], 0, 1, File, no, key);
        } else if (key == u"animation") {
            // "animation`2`a.png`4`b.png`6" has n = 2 and 2 + 2 * 2 = 6 fields. value(1) gives an
            // empty text when the count is missing, so that becomes a fault and not a read past
            // the end.
            const int n = wholeNumber(f.value(1), 1, 8, File, no, QStringLiteral("the strips"));
            if (f.size() != 2 + 2 * n)
                throw EDataError(File, no,
                                 QStringLiteral("animation: the count, then a member and its "
                                                "frames for each strip"));
            // Strip i has its member at 2 + 2i and its frames at 3 + 2i. The size test before the
            // loop is what makes these indexes valid.
            for (int i = 0; i < n; ++i)
                c.Strips.append(
                    {member(f[2 + 2 * i], no),
                     wholeNumber(f[3 + 2 * i], 1, 16, File, no, QStringLiteral("the frames"))});
        } else {
            // A key not named above is taken as a picture's name, so a misspelt setting lands here
            // and its value must be a member name.
            if (f.size() != 2)
                throw EDataError(File, no, QStringLiteral("a picture line is name`member"));
            c.Pictures << member(f[1], no);
        }
    }
    return c;
}

QList<int> ParseClassifyTypes(const QByteArray& Bytes, const QString& File)
{
    // The result holds the highest child id of each root, which is also its number of children:
    // {3, 2} means root 1 has children 1 to 3 and root 2 has 1 and 2. ParseClassifyProblems uses
    // the counts as upper bounds.
    QList<int> children; // by root, 0-based
    QStringList rootNames;
    for (const auto& [line, no] : seedLines(Bytes, File, false)) {
        const QStringList f = backquoteFields(line, File, no);
        if (f.size() != 5 || f[3].isEmpty() || f[4].isEmpty())
            throw EDataError(File, no,
                             QStringLiteral("a line is serial`child id`root id`child name`root "
                                            "name"));
        const int root = wholeNumber(f[2], 1, 8, File, no, QStringLiteral("the root id"));
        const int child = wholeNumber(f[1], 1, 999, File, no, QStringLiteral("the child id"));
        // A root may be one already met or the next new one. Lines of known roots may be mixed: a
        // further child of root 1 can follow after root 2 has begun.
        if (root > children.size() + 1)
            throw EDataError(File, no,
                             QStringLiteral("roots come in order: %1 before %2")
                                 .arg(children.size() + 1)
                                 .arg(root));
        if (root == children.size() + 1) {
            // A new root starts with 0 children, so the check below asks for child 1 on this same
            // line.
            children << 0;
            rootNames << f[4];
        } else if (rootNames[root - 1] != f[4]) {
            throw EDataError(File, no,
                             QStringLiteral("root %1 is named \"%2\" already")
                                 .arg(root)
                                 .arg(rootNames[root - 1]));
        }
        // Ids without gaps let one count per root stand for the whole set of ids. After child 2
        // only 3 is accepted, so a repeated id faults too.
        if (child != children[root - 1] + 1)
            throw EDataError(File, no,
                             QStringLiteral("the children of root %1 are numbered 1, 2, ...: "
                                            "%2 comes next, not %3")
                                 .arg(root)
                                 .arg(children[root - 1] + 1)
                                 .arg(child));
        children[root - 1] = child;
    }
    return children;
}

QList<TClassifyProblem> ParseClassifyProblems(const QByteArray& Bytes, const QString& File,
                                              const QList<int>& Children)
{
    // Checks a problem as far as this file and the category counts allow. That the named package
    // holds the problem is checked in LoadHomeworkData, which is why the line number is kept.
    QList<TClassifyProblem> list;
    QSet<QString> ids;
    // The field each root's child ids stand in, by root id: Grade, Classify and the
    // techniques.
    static constexpr int fieldOfRoot[] = {4, 6, 7, 8, 9, 10, 11, 12};
    for (const auto& [line, no] : seedLines(Bytes, File, false)) {
        TClassifyProblem p;
        p.Line = no;
        p.Fields = backquoteFields(line, File, no);
        // The count is exact, so the fixed indexes up to 12 used below are valid.
        if (p.Fields.size() != 13)
            throw EDataError(
                File, no,
                QStringLiteral("a problem has thirteen fields, not %1").arg(p.Fields.size()));
        if (p.Fields[0].isEmpty() || ids.contains(p.Fields[0]))
            throw EDataError(File, no, QStringLiteral("the exercise id must be new"));
        ids << p.Fields[0];
        if (!p.Package().endsWith(QLatin1String(".dat")) || !IsPlainName(p.Package()) ||
            !IsPlainName(p.File()))
            throw EDataError(File, no,
                             QStringLiteral("the package (NAME.dat) and the file name are "
                                            "plain names"));
        for (int root = 1; root <= 8; ++root) {
            // A root that alltype.txt does not define has count 0, so its field must be "0". For a
            // root with three children 0 to 3 pass; 0 is allowed although children are numbered
            // from 1.
            const int count = root <= Children.size() ? Children[root - 1] : 0;
            wholeNumber(p.Fields[fieldOfRoot[root - 1]], 0, count, File, no,
                        QStringLiteral("the category of root %1").arg(root));
        }
        list << p;
    }
    return list;
}

// ----- platform.json

QString TPlatformRow::Line() const
{
    // Gives "KIND:" and nine fields parted by backquotes, in an order the reader goes by, so a
    // field cannot be moved or left out when empty. Account is not part of the line.
    return Kind + u':' +
           QStringList{Id,
                       Name,
                       StartDate,
                       EndDate,
                       Finish,
                       Score,
                       QString::number(ZuoyeId),
                       QString::number(Finished),
                       QString::number(Total)}
               .join(u'`');
}

namespace {

// One row of the platform's line lists, of one of Kinds.
TPlatformRow platformRow(const QJsonValue& V, const QString& Path, const QHash<QString, int>& Lines,
                         const QString& File, const QStringList& Kinds)
{
    // V's path is its key in Lines, so a fault can be reported at the row's place in the file.
    // Unknown keys are refused, which catches misspelt optional ones.
    const TJsonFields r = ObjectAt(V, Path, Lines, File);
    r.OnlyKeys({"kind", "id", "name", "start", "end", "finish", "score", "zuoyeid", "finished",
                "total", "account"});
    TPlatformRow row;
    row.Kind = r.Text(QStringLiteral("kind"), true);
    // The caller names the kinds its list may hold, so a ranking row cannot stand in an account's
    // list.
    if (!Kinds.contains(row.Kind))
        r.Fail(
            QStringLiteral("kind"),
            QStringLiteral("\"kind\" is \"%1\" here").arg(Kinds.join(QStringLiteral("\" or \""))));
    const QString sep = QStringLiteral("`");
    // The backquote is handed over as the separator because Line joins these texts with it.
    row.Id = ServedText(r, QStringLiteral("id"), sep, true, false);
    row.Name = ServedText(r, QStringLiteral("name"), sep, true, false);
    row.StartDate = ServedText(r, QStringLiteral("start"), sep);
    row.EndDate = ServedText(r, QStringLiteral("end"), sep);
    row.Finish = ServedText(r, QStringLiteral("finish"), sep, false);
    row.Score = ServedText(r, QStringLiteral("score"), sep, false);
    row.ZuoyeId = int(r.Int(QStringLiteral("zuoyeid"), 1, 2147483647, true));
    row.Finished = int(r.Int(QStringLiteral("finished"), 0, 1000, false));
    row.Total = int(r.Int(QStringLiteral("total"), 0, 1000, false));
    row.Account = r.Text(QStringLiteral("account"), false);
    return row;
}

} // namespace

TPlatformData ParsePlatformHomework(const QByteArray& Bytes, const QString& File)
{
    // Fills the four sections in turn, each keyed for lookup by the pages: accounts and rankings
    // by their text key, homework and completion pages by zuoyeid.
    TPlatformData d;
    QHash<QString, int> lines;
    // Also fills the table from JSON paths to line numbers. It has to run before the checks below,
    // which look up their lines by paths like "/homework/0/problems/2".
    const QJsonObject top = ReadJsonObject(Bytes, File, lines);
    const TJsonFields topFields(top, QString(), lines, File);
    topFields.OnlyKeys({"accounts", "homework", "students", "ranking"});

    const QJsonObject accounts = NamedObject(topFields, top, QStringLiteral("accounts"));
    for (auto it = accounts.constBegin(); it != accounts.constEnd(); ++it) {
        const QString path = QStringLiteral("/accounts/") + it.key();
        const TJsonFields a = ObjectAt(it.value(), path, lines, File);
        a.OnlyKeys({"rows", "reply"});
        TPlatformAccount account;
        // Without "reply" the account answers with rows, and its Reply keeps the value it starts
        // with.
        const QString reply = a.Text(QStringLiteral("reply"), false, QStringLiteral("rows"));
        if (reply == u"nozuoye")
            account.Reply = TPlatformAccount::TReply::NoHomework;
        else if (reply == u"empty")
            account.Reply = TPlatformAccount::TReply::Empty;
        else if (reply != u"rows")
            a.Fail(QStringLiteral("reply"),
                   QStringLiteral("\"reply\" is \"rows\", \"nozuoye\" or \"empty\""));
        const QJsonArray rows = ListOf(a, it.value().toObject(), QStringLiteral("rows"));
        // Rows under "nozuoye" or "empty" would not be served, so they are taken as a mistake in
        // the seed. An account that answers rows may still have none.
        if (account.Reply != TPlatformAccount::TReply::Rows && !rows.isEmpty())
            a.Fail(QStringLiteral("rows"),
                   QStringLiteral("an account answered \"%1\" has no rows").arg(reply));
        for (int i = 0; i < rows.size(); ++i) {
            account.Rows << platformRow(rows[i], QStringLiteral("%1/rows/%2").arg(path).arg(i),
                                        lines, File, {"zuoyelist", "laoshizuoyelist"});
        }
        d.Accounts.insert(it.key(), account);
    }

    const QJsonArray homework = ListOf(topFields, top, QStringLiteral("homework"));
    for (int i = 0; i < homework.size(); ++i) {
        const QString path = QStringLiteral("/homework/%1").arg(i);
        const TJsonFields h = ObjectAt(homework[i], path, lines, File);
        h.OnlyKeys({"zuoyeid", "title", "problems"});
        TPlatformHomework w;
        w.Id = int(h.Int(QStringLiteral("zuoyeid"), 1, 2147483647, true));
        // Checked because insert would put the second homework silently in place of the first.
        if (d.Homework.contains(w.Id))
            h.Fail(QStringLiteral("zuoyeid"), QStringLiteral("zuoyeid %1 twice").arg(w.Id));
        // The title is the page's first line.
        w.Title = ServedText(h, QStringLiteral("title"), QStringLiteral("|"), true, false);
        const QJsonArray problems = ListOf(h, homework[i].toObject(), QStringLiteral("problems"));
        // The homework program keeps the first twenty problems of a homework; a longer one
        // shows that it does.
        if (problems.isEmpty() || problems.size() > MaxPlatformProblems)
            h.Fail(QStringLiteral("problems"),
                   QStringLiteral("a homework has 1 to %1 problems").arg(MaxPlatformProblems));
        for (int k = 0; k < problems.size(); ++k) {
            const QString ppath = QStringLiteral("%1/problems/%2").arg(path).arg(k);
            const TJsonFields p = ObjectAt(problems[k], ppath, lines, File);
            p.OnlyKeys({"question", "answer"});
            TPlatformProblem problem;
            problem.Question = p.Text(QStringLiteral("question"), true);
            problem.Answer = p.Text(QStringLiteral("answer"), true);
            problem.Line = lines.value(ppath, 1);
            w.Problems << problem;
        }
        d.Homework.insert(w.Id, w);
    }

    // The completion of a platform homework, page by page, by its zuoyeid.
    const QJsonObject students = NamedObject(topFields, top, QStringLiteral("students"));
    for (auto it = students.constBegin(); it != students.constEnd(); ++it) {
        const QString path = QStringLiteral("/students/") + it.key();
        bool ok = false;
        // JSON keys are texts, so the id is converted here; "0", negative numbers and words are
        // refused.
        const int id = it.key().toInt(&ok);
        if (!ok || id < 1 || !it.value().isArray())
            throw EDataError(File, lines.value(path, 1),
                             QStringLiteral("\"students\" holds lists of pages by zuoyeid"));
        // The place in the list is the page's place, so an empty page is kept and not skipped.
        QList<QList<TPlatformRow>> pages;
        const QJsonArray a = it.value().toArray();
        for (int p = 0; p < a.size(); ++p) {
            const QString ppath = QStringLiteral("%1/%2").arg(path).arg(p);
            if (!a[p].isArray())
                throw EDataError(File, lines.value(ppath, 1),
                                 QStringLiteral("a page is a list of rows"));
            QList<TPlatformRow> rows;
            const QJsonArray r = a[p].toArray();
            for (int k = 0; k < r.size(); ++k)
                rows << platformRow(r[k], QStringLiteral("%1/%2").arg(ppath).arg(k), lines, File,
                                    {"studentzuoyelist"});
            pages << rows;
        }
        d.StudentPages.insert(id, pages);
    }

    // The completion ranking of each school.
    const QJsonObject ranking = NamedObject(topFields, top, QStringLiteral("ranking"));
    // The school's key stays a text here, unlike the zuoyeid keys of "students".
    for (auto it = ranking.constBegin(); it != ranking.constEnd(); ++it) {
        const QString path = QStringLiteral("/ranking/") + it.key();
        if (!it.value().isArray())
            throw EDataError(File, lines.value(path, 1),
                             QStringLiteral("the ranking of a school is a list of rows"));
        QList<TPlatformRow> rows;
        const QJsonArray a = it.value().toArray();
        for (int k = 0; k < a.size(); ++k)
            rows << platformRow(a[k], QStringLiteral("%1/%2").arg(path).arg(k), lines, File,
                                {"paihang"});
        d.Ranking.insert(it.key(), rows);
    }
    return d;
}

// ----- school.json

QString TIssueItem::Text() const
{
    // A library problem has five fields, such as "2`pack`file`1`0"; the other sources stop after
    // the file name, and the parser refuses the two extra values for them.
    QStringList f{Source, Package, FileName};
    if (Source == u"2")
        f << Response << Black;
    return f.join(u'`');
}

QStringList TIssue::Fields() const
{
    // Two separators are nested: backquotes inside an item, "|" between items, as in
    // "1`a`b|2`c`d`1`0". The nine fields are returned unjoined, in a fixed order with the items
    // fourth.
    QStringList items;
    for (const TIssueItem& i : Items)
        items << i.Text();
    return {Title, Grade, Date, items.join(u'|'), Serial, ClassId, SchoolId, Score, Creator};
}

TSchoolData ParseSchoolHomework(const QByteArray& Bytes, const QString& File)
{
    // Reads classes and issues by account, and the records by file name. Links between issues,
    // packages and records are left to LoadHomeworkData, when the packages are known.
    TSchoolData d;
    QHash<QString, int> lines;
    const QJsonObject top = ReadJsonObject(Bytes, File, lines);
    const TJsonFields topFields(top, QString(), lines, File);
    topFields.OnlyKeys({"classes", "issues", "records"});
    // The three separators of the served lists; a text holding one would be cut at the wrong place
    // by its reader.
    const QString tilde = QStringLiteral("~|`");

    const QJsonObject classes = NamedObject(topFields, top, QStringLiteral("classes"));
    for (auto it = classes.constBegin(); it != classes.constEnd(); ++it) {
        const QString path = QStringLiteral("/classes/") + it.key();
        if (!it.value().isArray())
            throw EDataError(File, lines.value(path, 1),
                             QStringLiteral("the classes of an account are a list"));
        QList<TSchoolClass> list;
        const QJsonArray a = it.value().toArray();
        for (int i = 0; i < a.size(); ++i) {
            const TJsonFields c =
                ObjectAt(a[i], QStringLiteral("%1/%2").arg(path).arg(i), lines, File);
            c.OnlyKeys({"name", "id"});
            list.append({ServedText(c, QStringLiteral("name"), tilde, true, false),
                         ServedText(c, QStringLiteral("id"), tilde, true, false)});
        }
        d.Classes.insert(it.key(), list);
    }

    const QJsonObject issues = NamedObject(topFields, top, QStringLiteral("issues"));
    for (auto it = issues.constBegin(); it != issues.constEnd(); ++it) {
        const QString path = QStringLiteral("/issues/") + it.key();
        if (!it.value().isArray())
            throw EDataError(File, lines.value(path, 1),
                             QStringLiteral("the issues of an account are a list"));
        QList<TIssue> list;
        const QJsonArray a = it.value().toArray();
        for (int i = 0; i < a.size(); ++i) {
            const QString ipath = QStringLiteral("%1/%2").arg(path).arg(i);
            const TJsonFields f = ObjectAt(a[i], ipath, lines, File);
            f.OnlyKeys({"title", "grade", "date", "items", "serial", "class", "school", "score",
                        "creator"});
            TIssue issue;
            issue.Title = ServedText(f, QStringLiteral("title"), tilde, true, false);
            issue.Grade = ServedText(f, QStringLiteral("grade"), tilde);
            issue.Date = f.Text(QStringLiteral("date"), true);
            if (!IsDate(issue.Date))
                f.Fail(QStringLiteral("date"), QStringLiteral("\"date\" is yyyy-MM-dd"));
            issue.Serial = f.Text(QStringLiteral("serial"), true);
            // Only the form is checked: 14 digits that make no real date and time pass as well.
            if (!QRegularExpression(QStringLiteral("^[0-9]{14}$")).match(issue.Serial).hasMatch())
                f.Fail(QStringLiteral("serial"), QStringLiteral("\"serial\" is 14 digits"));
            issue.ClassId = ServedText(f, QStringLiteral("class"), tilde, true, false);
            issue.SchoolId = ServedText(f, QStringLiteral("school"), tilde, true, false);
            // Read as a number to check the range 0 to 100, then turned back to text because
            // Fields returns texts.
            issue.Score = QString::number(f.Int(QStringLiteral("score"), 0, 100, true));
            issue.Creator = ServedText(f, QStringLiteral("creator"), tilde);
            const QJsonArray items = ListOf(f, a[i].toObject(), QStringLiteral("items"));
            if (items.isEmpty())
                f.Fail(QStringLiteral("items"), QStringLiteral("an issue has items"));
            for (int k = 0; k < items.size(); ++k) {
                const QString kpath = QStringLiteral("%1/items/%2").arg(ipath).arg(k);
                const TJsonFields t = ObjectAt(items[k], kpath, lines, File);
                t.OnlyKeys({"source", "package", "file", "response", "black"});
                TIssueItem item;
                // Lets LoadHomeworkData report an item whose problem or record is not found at the
                // item's own line.
                item.Line = lines.value(kpath, 1);
                item.Source = t.Text(QStringLiteral("source"), true);
                if (item.Source != u"1" && item.Source != u"2" && item.Source != u"3")
                    t.Fail(QStringLiteral("source"), QStringLiteral("\"source\" is 1, 2 or 3"));
                item.Package = t.Text(QStringLiteral("package"), true);
                item.FileName = t.Text(QStringLiteral("file"), true);
                if (!IsPlainName(item.Package) || !IsPlainName(item.FileName))
                    t.Fail(QStringLiteral("package"),
                           QStringLiteral("\"package\" and \"file\" are plain names"));
                // Source 2 must have both "response" and "black", and sources 1 and 3 must have
                // neither. Text writes them for source 2 only, so elsewhere they would be lost
                // without notice.
                const bool library = item.Source == u"2";
                if (library) {
                    item.Response = t.Text(QStringLiteral("response"), true);
                    item.Black = t.Text(QStringLiteral("black"), true);
                    if ((item.Response != u"0" && item.Response != u"1") ||
                        (item.Black != u"0" && item.Black != u"1"))
                        t.Fail(QStringLiteral("response"),
                               QStringLiteral("\"response\" and \"black\" are \"0\" or \"1\""));
                } else if (t.Has(QStringLiteral("response")) || t.Has(QStringLiteral("black"))) {
                    t.Fail(QStringLiteral("response"),
                           QStringLiteral("only a library problem (source 2) has \"response\" "
                                          "and \"black\""));
                }
                issue.Items << item;
            }
            list << issue;
        }
        d.Issues.insert(it.key(), list);
    }

    const QJsonObject records = NamedObject(topFields, top, QStringLiteral("records"));
    for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
        const QString path = QStringLiteral("/records/") + it.key();
        // Keyed by the full path "/records/NAME", and LoadHomeworkData must ask for it in that
        // form; the answers' table below is keyed by the bare name.
        d.Lines.insert(path, lines.value(path, 1));
        if (!IsPlainName(it.key()) || !it.value().isString())
            throw EDataError(File, lines.value(path, 1),
                             QStringLiteral("a record is \"file name\": \"SGF file\""));
        // Only the SGF file's name is kept; the record itself is read in LoadHomeworkData.
        d.Records.insert(it.key(), it.value().toString());
    }
    return d;
}

// ----- answers.json

TAnswerData ParseAnswers(const QByteArray& Bytes, const QString& File)
{
    TAnswerData d;
    QHash<QString, int> lines;
    const QJsonObject top = ReadJsonObject(Bytes, File, lines);
    const TJsonFields topFields(top, QString(), lines, File);
    topFields.OnlyKeys({"answers"});
    // One or more moves, each closed by ";" including the last: "B[QD];" passes and "B[QD]" does
    // not. The letters run from A to T without I, nineteen in number. That colours take turns is
    // not asked for.
    const QRegularExpression moves(QStringLiteral("^([BW]\\[[A-HJ-T]{2}\\];)+$"));
    const QJsonObject answers = NamedObject(topFields, top, QStringLiteral("answers"));
    for (auto it = answers.constBegin(); it != answers.constEnd(); ++it) {
        const QString path = QStringLiteral("/answers/") + it.key();
        const int line = lines.value(path, 1);
        d.Lines.insert(it.key(), line);
        // An empty list is refused, so a problem that stands in Answers has at least one answer.
        if (!it.value().isArray() || it.value().toArray().isEmpty())
            throw EDataError(File, line, QStringLiteral("the answers of a problem are a list"));
        QStringList list;
        for (const QJsonValue& v : it.value().toArray()) {
            if (!v.isString() || !moves.match(v.toString()).hasMatch())
                throw EDataError(File, line,
                                 QStringLiteral("an answer is moves such as \"B[QD];W[DQ];\""));
            list << v.toString();
        }
        d.Answers.insert(it.key(), list);
    }
    return d;
}

// ----- the whole folder

namespace {

// Reads the folders of packages/ into package plans, checking their texts.
class TFolderScanner {
public:
    // Problems is held by reference and must outlive the scanner; records read through it stay
    // with the caller's object.
    TFolderScanner(QString Root, TProblemRecords& Problems)
        : FRoot(std::move(Root)), FProblems(Problems)
    {
    }

    // The ending of the folder's name picks the layout: ".outer" makes a package of packages,
    // other names a plain one. The plan holds names and source paths, so the files are still
    // needed when the package is built.
    std::shared_ptr<const TPackagePlan> Scan(const TPackageEntry& Entry, const QString& ListFile)
    {
        // An empty result of SafeJoin is reported like a missing folder, at the entry's line in
        // packages.txt.
        const QString dir = SafeJoin(FRoot + QStringLiteral("/packages"), Entry.Folder);
        if (dir.isEmpty() || !QFileInfo(dir).isDir())
            throw EDataError(ListFile, Entry.Line,
                             QStringLiteral("no folder packages/%1").arg(Entry.Folder));
        auto plan = std::make_shared<TPackagePlan>();
        plan->Name = Entry.Name;
        if (!Entry.Folder.endsWith(QLatin1String(".outer"))) {
            scanPlain(dir, QStringLiteral("homework/packages/") + Entry.Folder, *plan);
            return plan;
        }
        // A package of packages: each subfolder is an inner package; total.txt, the school's
        // textbook tree over them, is the only file beside them.
        const QString shown = QStringLiteral("homework/packages/") + Entry.Folder;
        QDir d(dir);
        // Hidden files are listed too, so that a stray one is reported and not left out unnoticed.
        for (const QString& file : d.entryList(QDir::Files | QDir::Hidden)) {
            if (file != u"total.txt")
                throw EDataError(shown, 0,
                                 QStringLiteral("holds folders, one an inner package, and "
                                                "total.txt only, not %1")
                                     .arg(file));
        }
        // Sorted by name so that the members come in the same order on each start. Subfolder
        // "book1" becomes the member "book1.dat".
        for (const QString& sub : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            if (!IsPlainName(sub))
                throw EDataError(shown, 0, QStringLiteral("\"%1\" is no package name").arg(sub));
            auto inner = std::make_shared<TPackagePlan>();
            inner->Name = sub + QStringLiteral(".dat");
            scanPlain(d.filePath(sub), shown + u'/' + sub, *inner);
            // The names are also kept as a set by inner package, which HoldsProblem looks problems
            // up in. The set holds texts and pictures as well as records.
            QSet<QString> names;
            for (const TMemberPlan& m : inner->Members)
                names << m.Name;
            plan->InnerMembers.insert(inner->Name, names);
            TMemberPlan m;
            m.Name = inner->Name;
            m.Kind = TMemberPlan::TKind::Inner;
            m.Inner = inner;
            plan->Members << m;
        }
        if (QFileInfo::exists(d.filePath(QStringLiteral("total.txt")))) {
            const QString file = shown + QStringLiteral("/total.txt");
            const QByteArray bytes = readFile(d.filePath(QStringLiteral("total.txt")), file);
            if (!HasGbkForm(Utf8FileText(bytes, file)))
                throw EDataError(file, 0, QStringLiteral("has no GBK form"));
            // Must come after the loop above, because the books are looked up among the inner
            // members it has added.
            checkTextbookTree(bytes, file, *plan);
            TMemberPlan m;
            m.Name = QStringLiteral("total.txt");
            m.Kind = TMemberPlan::TKind::Text;
            m.Source = d.filePath(QStringLiteral("total.txt"));
            plan->Members << m;
        }
        return plan;
    }

private:
    // The books of total.txt name inner packages of Outer, their lessons text members of them,
    // and every line of such a list a problem of the package.
    static void checkTextbookTree(const QByteArray& Bytes, const QString& File,
                                  const TPackagePlan& Outer)
    {
        // Follows total.txt down three steps: book to inner package, lesson to list, line of the
        // list to problem. Faults of the first two name total.txt; one in a list names that list
        // and its line.
        const QList<TTextbookBook> books = ParseTextbookTree(Bytes, File);
        for (qsizetype b = 0; b < books.size(); ++b) {
            const QString& package = books[b].Package;
            const TPackagePlan* inner = nullptr;
            for (const TMemberPlan& m : Outer.Members) {
                // The kind is compared as well as the name, so that only a member with an Inner
                // plan behind it is followed.
                if (m.Kind == TMemberPlan::TKind::Inner && m.Name == package)
                    inner = m.Inner.get();
            }
            if (!inner)
                throw EDataError(
                    File, 0,
                    QStringLiteral("book %1: no inner package %2").arg(b + 1).arg(package));
            for (qsizetype l = 0; l < books[b].Lists.size(); ++l) {
                const QString& list = books[b].Lists[l];
                const auto member = std::find_if(
                    inner->Members.cbegin(), inner->Members.cend(), [&](const TMemberPlan& m) {
                        return m.Name == list && m.Kind == TMemberPlan::TKind::Text;
                    });
                if (member == inner->Members.cend())
                    throw EDataError(File, 0,
                                     QStringLiteral("book %1, lesson %2: no list %3 in %4")
                                         .arg(b + 1)
                                         .arg(l + 1)
                                         .arg(list, package));
                // The path shown in faults: the last part of
                // "homework/packages/main.outer/total.txt" is cut off and "book1" and the list's
                // name are added, which gives the subfolder the package is scanned from.
                const QString listFile =
                    File.section(u'/', 0, -2) + u'/' + MainName(package) + u'/' + list;
                // The plan has only the list's path, so the file is read again. "#" lines are not
                // skipped, as the list is sent with them.
                for (const auto& [line, no] :
                     seedLines(readFile(member->Source, listFile), listFile, false)) {
                    // Records are members under their main name, so the line is cut down the same
                    // way before it is compared.
                    const QString problem = MainName(line);
                    const bool known = std::any_of(
                        inner->Members.cbegin(), inner->Members.cend(), [&](const TMemberPlan& m) {
                            return m.Kind == TMemberPlan::TKind::Record && m.Name == problem;
                        });
                    if (!known)
                        throw EDataError(
                            listFile, no,
                            QStringLiteral("%1 has no problem %2").arg(package, problem));
                }
            }
        }
    }

    // Shown is the path given in faults, relative to the data folder, while Path is the one
    // opened.
    static QByteArray readFile(const QString& Path, const QString& Shown)
    {
        QFile f(Path);
        if (!f.open(QIODevice::ReadOnly))
            throw EDataError(Shown, 0, QStringLiteral("cannot be read"));
        return f.readAll();
    }

    void scanPlain(const QString& Dir, const QString& Shown, TPackagePlan& Plan)
    {
        // Works in layers: the files of the folder first, then the records of problems.txt, then
        // pictures named in index.txt or config.txt that have no file. The order matters, as the
        // later layers look at what is there already.
        QMap<QString, TMemberPlan> members; // by name, so the package lists them in order
        QDirIterator it(Dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = QDir(Dir).relativeFilePath(path);
            // The list tells which records to make and is not itself a member. Only the one at the
            // top of the folder is meant: in a subfolder rel is "sub/problems.txt" and it is
            // packed as a text.
            if (rel == u"problems.txt")
                continue;
            TMemberPlan m;
            // Members in subfolders are named with backslashes: "img/a.png" becomes "img\a.png".
            m.Name = QString(rel).replace(u'/', u'\\');
            m.Source = path;
            if (rel.endsWith(QLatin1String(".txt"))) {
                // Texts go out in the legacy code page, which the program reads them in.
                const QString text =
                    Utf8FileText(readFile(path, Shown + u'/' + rel), Shown + u'/' + rel);
                // Checked at start because a character outside GBK would be lost when the text is
                // converted for the package.
                if (!HasGbkForm(text))
                    throw EDataError(Shown + u'/' + rel, 0, QStringLiteral("has no GBK form"));
                m.Kind = TMemberPlan::TKind::Text;
            }
            members.insert(m.Name, m);
        }
        const auto text = [&](const QString& Name) {
            return readFile(Dir + u'/' + Name, Shown + u'/' + Name);
        };
        // Plans a picture to be painted unless the folder supplies one of that name, whose file is
        // then used. A second mention as the same kind is ignored and keeps the first Number; a
        // name already taken by another kind faults. Number is the place for a cover, the frames
        // for a strip, and 0 for a skin picture.
        const auto painted = [&](const QString& Name, TMemberPlan::TKind Kind, int Number,
                                 const QString& File) {
            if (members.contains(Name)) {
                const TMemberPlan& old = members[Name];
                if (old.Kind != TMemberPlan::TKind::File && old.Kind != Kind)
                    throw EDataError(
                        File, 0, QStringLiteral("%1 is named as two kinds of picture").arg(Name));
                return;
            }
            TMemberPlan m;
            m.Name = Name;
            m.Kind = Kind;
            m.Number = Number;
            members.insert(Name, m);
        };
        if (QFileInfo::exists(Dir + QStringLiteral("/problems.txt"))) {
            const QString file = Shown + QStringLiteral("/problems.txt");
            for (const auto& [sgf, no] :
                 ParseProblemList(text(QStringLiteral("problems.txt")), file)) {
                // The result is not used: the call has the record read during the scan, with the
                // list's file and line passed along for a fault.
                FProblems.Get(sgf, file, no);
                TMemberPlan m;
                m.Name = MainName(sgf);
                m.Kind = TMemberPlan::TKind::Record;
                m.Source = sgf;
                // Can happen when a file without an extension has the record's main name; insert
                // would replace it.
                if (members.contains(m.Name))
                    throw EDataError(file, no,
                                     QStringLiteral("%1 is a file of the folder too").arg(m.Name));
                members.insert(m.Name, m);
            }
        }
        if (members.contains(QStringLiteral("index.txt"))) {
            const QString file = Shown + QStringLiteral("/index.txt");
            const QStringList covers = ParseCoverIndex(text(QStringLiteral("index.txt")), file);
            // Covers are numbered from 1 in the order of index.txt.
            for (int i = 0; i < covers.size(); ++i)
                painted(covers[i], TMemberPlan::TKind::Cover, i + 1, file);
        }
        if (members.contains(QStringLiteral("config.txt"))) {
            const QString file = Shown + QStringLiteral("/config.txt");
            const TSkinConfig c = ParseSkinConfig(text(QStringLiteral("config.txt")), file);
            // Strips are planned before the single pictures, so a name used as both is reported
            // from the picture's line.
            for (const auto& [name, frames] : c.Strips)
                painted(name, TMemberPlan::TKind::Strip, frames, file);
            for (const QString& name : c.Pictures)
                painted(name, TMemberPlan::TKind::Skin, 0, file);
        }
        const bool types = members.contains(QStringLiteral("alltype.txt"));
        // Comparing the two tests catches both cases, alltype.txt without AllTimu.txt and the
        // reverse.
        if (types != members.contains(QStringLiteral("AllTimu.txt")))
            throw EDataError(Shown, 0,
                             QStringLiteral("a category package holds alltype.txt and "
                                            "AllTimu.txt"));
        if (types) {
            // The types come first, because their child counts bound the category fields of the
            // problems.
            const QList<int> children = ParseClassifyTypes(text(QStringLiteral("alltype.txt")),
                                                           Shown + QStringLiteral("/alltype.txt"));
            // File and problems stay in the plan because homework.dat may not be scanned yet;
            // LoadHomeworkData checks them once the folders are read.
            Plan.ClassifyFile = Shown + QStringLiteral("/AllTimu.txt");
            Plan.ClassifyProblems = ParseClassifyProblems(text(QStringLiteral("AllTimu.txt")),
                                                          Plan.ClassifyFile, children);
        }
        // A QMap gives its values in the order of its keys, so the members are sorted by name
        // however the disk lists them.
        Plan.Members = members.values();
    }

    QString FRoot;
    TProblemRecords& FProblems;
};

// The inner packages of the problem package (homework.dat) a mode lists.
const TPackagePlan* problemPackage(const THomeworkData& D, int Mode)
{
    // Gives null when the mode lists no homework.dat or its folder has no plan. The pointer is
    // owned by D.Plans and is good only as long as the entry stays there.
    for (const TPackageEntry& e : D.Packages) {
        if (e.Mode == Mode && e.Name == u"homework.dat")
            return D.Plans.value(e.Folder).get();
    }
    return nullptr;
}

} // namespace

QByteArray ReadHomeworkSeed(const QString& Dir, const QString& Name, bool& Present)
{
    // Present tells a missing file from an empty one, as both give empty bytes. A file that exists
    // but cannot be opened is a fault and not treated as missing.
    QFile f(Dir + u'/' + Name);
    Present = f.exists();
    if (!Present)
        return {};
    if (!f.open(QIODevice::ReadOnly))
        throw EDataError(QStringLiteral("homework/") + Name, 0, QStringLiteral("cannot be read"));
    return f.readAll();
}

bool HoldsProblem(const THomeworkData& D, int Mode, const QString& Package, const QString& FileName)
{
    // Package is the inner name with its ".dat", while FileName may have its extension, which is
    // cut off here. A missing homework.dat or unknown package gives false, as value returns an
    // empty set.
    const TPackagePlan* outer = problemPackage(D, Mode);
    return outer && outer->InnerMembers.value(Package).contains(MainName(FileName));
}

THomeworkData LoadHomeworkData(const QString& Dir)
{
    // The order of the steps is needed: packages are scanned before category problems and issues
    // are looked up in them, and school.json is read before the answers that refer to its records.
    THomeworkData d;
    d.Dir = Dir + QStringLiteral("/homework");
    d.Problems = std::make_shared<TProblemRecords>(d.Dir + QStringLiteral("/problems"),
                                                   QStringLiteral("homework/problems"));
    // Problems is set before this test, so callers get a record reader even when there is no
    // homework folder; the rest stays empty.
    if (!QFileInfo(d.Dir).isDir())
        return d;
    bool present = false;

    const QString listFile = QStringLiteral("homework/packages.txt");
    // The present flag is not looked at: a missing packages.txt gives empty bytes and so no
    // packages.
    d.Packages = ParsePackageList(ReadHomeworkSeed(d.Dir, QStringLiteral("packages.txt"), present),
                                  listFile);
    TFolderScanner scanner(d.Dir, *d.Problems);
    for (const TPackageEntry& e : d.Packages) {
        // A folder is scanned once even when lb 1 and lb 2 both list it, and the plan is shared.
        // Databases have folder "-" and get no plan, so later lookups must expect null.
        if (e.Folder != u"-" && !d.Plans.contains(e.Folder))
            d.Plans.insert(e.Folder, scanner.Scan(e, listFile));
    }
    // A second pass, because homework.dat may stand below the category package in packages.txt.
    // The check is made for each entry's own mode, as lb 1 and lb 2 may differ in which packages
    // they list.
    for (const TPackageEntry& e : d.Packages) {
        const TPackagePlan* plan = d.Plans.value(e.Folder).get();
        if (!plan || plan->ClassifyProblems.isEmpty())
            continue;
        for (const TClassifyProblem& p : plan->ClassifyProblems) {
            if (!HoldsProblem(d, e.Mode, p.Package(), p.File()))
                throw EDataError(plan->ClassifyFile, p.Line,
                                 QStringLiteral("homework.dat of lb %1 has no problem %2 in %3")
                                     .arg(e.Mode)
                                     .arg(MainName(p.File()), p.Package()));
        }
    }

    const QString platformFile = QStringLiteral("homework/platform.json");
    const QByteArray platform = ReadHomeworkSeed(d.Dir, QStringLiteral("platform.json"), present);
    if (present)
        d.Platform = ParsePlatformHomework(platform, platformFile);
    for (const TPlatformHomework& h : std::as_const(d.Platform.Homework)) {
        for (const TPlatformProblem& p : h.Problems) {
            // Question and answer records are held to the same rule, and the problem's line stands
            // for both.
            for (const QString& sgf : {p.Question, p.Answer}) {
                // The problem page carries the record's text, which holds no board size and,
                // for the program's text reader, no variations.
                const TProblemRecord& r = d.Problems->Get(sgf, platformFile, p.Line);
                if (r.BoardSize != 19 || r.Variations || r.Text.contains(u'|'))
                    throw EDataError(platformFile, p.Line,
                                     QStringLiteral("%1 goes out as text: a 19-line problem "
                                                    "without variations or \"|\"")
                                         .arg(sgf));
            }
        }
    }

    const QString schoolFile = QStringLiteral("homework/school.json");
    const QByteArray school = ReadHomeworkSeed(d.Dir, QStringLiteral("school.json"), present);
    if (present)
        d.School = ParseSchoolHomework(school, schoolFile);
    // Reads the library records now, so that a bad one is reported at its line in school.json and
    // not when a page first asks for it.
    for (auto it = d.School.Records.cbegin(); it != d.School.Records.cend(); ++it) {
        d.Problems->Get(it.value(), schoolFile,
                        d.School.Lines.value(QStringLiteral("/records/") + it.key()));
    }
    for (auto it = d.School.Issues.cbegin(); it != d.School.Issues.cend(); ++it) {
        for (const TIssue& issue : it.value()) {
            for (const TIssueItem& item : issue.Items) {
                // Source 2 is looked up by file name in "records". Sources 1 and 3 are looked up
                // in lb 1's homework.dat, where the item's "book1" stands for the inner package
                // "book1.dat".
                const bool found =
                    item.Source == u"2"
                        ? d.School.Records.contains(item.FileName)
                        : HoldsProblem(d, 1, item.Package + QStringLiteral(".dat"), item.FileName);
                if (!found)
                    throw EDataError(
                        schoolFile, item.Line,
                        item.Source == u"2"
                            ? QStringLiteral("no record \"%1\" in \"records\"").arg(item.FileName)
                            : QStringLiteral("homework.dat of lb 1 has no problem "
                                             "%1 in %2.dat")
                                  .arg(MainName(item.FileName), item.Package));
            }
        }
    }

    const QString answersFile = QStringLiteral("homework/answers.json");
    const QByteArray answers = ReadHomeworkSeed(d.Dir, QStringLiteral("answers.json"), present);
    if (present)
        d.Answers = ParseAnswers(answers, answersFile);
    // Without a school.json there are no records, so an answers.json that holds answers then
    // faults at its first entry.
    for (auto it = d.Answers.Answers.cbegin(); it != d.Answers.Answers.cend(); ++it) {
        if (!d.School.Records.contains(it.key()))
            throw EDataError(answersFile, d.Answers.Lines.value(it.key()),
                             QStringLiteral("\"%1\" is no record of school.json").arg(it.key()));
    }
    return d;
}

} // namespace devserver::homework
