#include "client/learn/zuoyeReplies.h"

#include "common/myUtils.h"
#include "platform/rtl/exceptions.h"

namespace learn {

namespace {

// The lines a block passes over before its record text; the id line counts in the first.
constexpr qsizetype SkippedBlockLines = 11;

QStringList replyLines(const QString& Text)
{
    QStringList lines = Text.split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

} // namespace

THomeworkIssue ParseHomeworkIssue(const QString& Text)
{
    THomeworkIssue issue;
    if (Text.trimmed() == u"empty") {
        issue.Empty = true;
        return issue;
    }
    QStringList lines = replyLines(Text);
    if (lines.isEmpty())
        return issue;
    issue.Title = lines.takeFirst();
    if (lines.isEmpty())
        return issue;
    bool ok = false;
    issue.Id = lines.first().trimmed().toInt(&ok);
    if (!ok) {
        issue.Error = true;
        return issue;
    }
    QStringList block;
    bool problem = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const qsizetype bar = line.indexOf(u'|');
        if (bar < 0) {
            block << line;
            continue;
        }
        block << line.left(bar).trimmed();
        if (block.size() < SkippedBlockLines) {
            issue.Error = true;
            return issue;
        }
        const QString record = block.mid(SkippedBlockLines).join(QString());
        block.clear();
        if (problem) {
            issue.Questions << record;
            issue.Answers << QString();
        } else {
            issue.Answers.last() = record;
        }
        problem = !problem;
        // The rest is passed over once nothing but blanks is left.
        bool blank = true;
        for (qsizetype k = i + 1; k < lines.size() && blank; ++k)
            blank = lines[k].trimmed().isEmpty();
        if (blank)
            break;
    }
    return issue;
}

int32_t HomeworkRowKind(const QString& Tag)
{
    if (Tag == u"zuoyelist")
        return 1;
    if (Tag == u"laoshizuoyelist")
        return 2;
    if (Tag == u"studentzuoyelist")
        return 3;
    if (Tag == u"paihang")
        return 4;
    return 0;
}

QStringList TeacherIssueHeads()
{
    return {QStringLiteral("作业名称"), QStringLiteral("开始日期"), QStringLiteral("结束日期"),
            QStringLiteral("完成人数"), QStringLiteral("未完成人数")};
}

QStringList OverviewHeads()
{
    return {QStringLiteral("学生姓名"), QStringLiteral("级别"), QStringLiteral("总作业期数"),
            QStringLiteral("完成期数"), QStringLiteral("完成率")};
}

bool HomeworkListHeads(const QString& Reply, QStringList& Heads, int32_t& Method)
{
    if (Reply.contains(QLatin1String("paihang:"))) {
        Heads = OverviewHeads();
        Method = 3;
    } else if (Reply.contains(QLatin1String("laoshizuoyelist:"))) {
        Heads = TeacherIssueHeads();
        Method = 1;
    } else if (Reply.contains(QLatin1String("studentzuoyelist:"))) {
        Heads = {QStringLiteral("学生姓名"), QStringLiteral("级别"), QStringLiteral("等级分"),
                 QStringLiteral("完成情况"), QStringLiteral("作业成绩")};
        Method = 2;
    } else if (Reply.contains(QLatin1String("zuoyelist:"))) {
        Heads = {QStringLiteral("作业名称"), QStringLiteral("开始日期"), QStringLiteral("结束日期"),
                 QStringLiteral("完成情况"), QStringLiteral("得分")};
        Method = 1;
    } else {
        return false;
    }
    return true;
}

THomeworkListReply ReadHomeworkList(const QString& Reply)
{
    THomeworkListReply r;
    if (Reply.trimmed().isEmpty())
        return r;
    if (Reply.contains(QLatin1String("nozuoye"))) {
        r.Kind = THomeworkListKind::NoHomework;
        return r;
    }
    r.Kind = THomeworkListKind::Rows;
    HomeworkListHeads(Reply, r.Heads, r.Method);
    for (const QString& raw : replyLines(Reply)) {
        QString row = raw.trimmed();
        if (row.isEmpty())
            continue;
        QString tag;
        trimmed::CutFirstField(row, u':', tag);
        const int32_t kind = HomeworkRowKind(tag);
        if (kind == 0)
            continue;
        auto item = std::make_unique<TzuoyeList>();
        try {
            item->SetValue(row, kind);
        } catch (const EConvertError&) {
            ++r.Skipped;
            continue;
        }
        r.Rows.push_back(std::move(item));
    }
    return r;
}

QStringList ReadSchoolProblems(const QString& Text)
{
    QStringList ids;
    const QString text = Text.trimmed();
    if (text.isEmpty() || text == u"kong")
        return ids;
    const QStringList fields = text.split(u'`');
    for (qsizetype i = 1; i < fields.size(); i += 3) {
        const QString id = fields[i].trimmed();
        bool number = false;
        id.toLongLong(&number);
        if (number)
            ids << id;
    }
    return ids;
}

TCuotiRecord ReadCuotiRecord(const QString& Line)
{
    const QStringList fields = Line.split(u'`');
    return {fields.value(1).trimmed(), fields.value(2).trimmed(), fields.value(3).trimmed()};
}

QStringList CuotiLines(const QString& Reply)
{
    QStringList lines;
    for (const QString& line : replyLines(Reply))
        if (!line.trimmed().isEmpty())
            lines << line;
    return lines;
}

QStringList LineMoves(const QString& Line)
{
    QStringList moves;
    qsizetype from = 0;
    for (qsizetype end = Line.indexOf(u']'); end >= 0; end = Line.indexOf(u']', from)) {
        const QString move = Line.mid(from, end - from).trimmed();
        if (!move.isEmpty())
            moves << move + QStringLiteral("];");
        from = end + 1;
    }
    return moves;
}

} // namespace learn
