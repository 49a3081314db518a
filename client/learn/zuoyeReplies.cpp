/*
 * Turns the text replies of the homework pages into plain structures and string lists, keeping no
 * state between calls. The issue and list readers leave cutting and classifying to shared helpers
 * and do the rest here: converting numbers, pairing problems with answers, choosing column heads.
 * Bad input shows in the result, as an error flag, a skip count or an empty field. For the
 * wrong-answer book, CuotiLines gives the lines that ReadCuotiRecord takes apart.
 */
#include "client/learn/zuoyeReplies.h"

#include "common/myUtils.h"
#include "platform/rtl/exceptions.h"

namespace learn {

namespace {

// Drops one "\r" at each line end, so "a\r\nb" and "a\nb" both give "a" and "b". An empty text
// gives one empty line, not an empty list.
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
    // Tested before the split, which would otherwise take the word for a title.
    if (Text.trimmed() == u"empty") {
        issue.Empty = true;
        return issue;
    }
    const THomeworkIssueText text = SplitHomeworkIssue(Text);
    issue.Title = text.Title;
    // A text with no id line is not an error: the title is set, Id stays 0 and there are no
    // questions.
    if (!text.HasIdLine)
        return issue;
    bool ok = false;
    issue.Id = text.IdLine.toInt(&ok);
    if (!ok) {
        issue.Error = true;
        return issue;
    }
    bool problem = true;
    for (const QStringList& block : text.Blocks) {
        if (block.size() < HomeworkBlockHeaderLines) {
            issue.Error = true;
            return issue;
        }
        const QString record = HomeworkBlockRecord(block);
        // Each problem adds its empty answer at once, so both lists stay equally long even when
        // the last problem has no answer. Blocks Q1, A1, Q2 give Questions Q1, Q2 and Answers A1
        // and an empty text. The first block is a problem, so last() has an element to replace.
        if (problem) {
            issue.Questions << record;
            issue.Answers << QString();
        } else {
            issue.Answers.last() = record;
        }
        problem = !problem;
    }
    return issue;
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
        // Heads and Method are left as the caller had them.
        return false;
    }
    return true;
}

THomeworkListReply ReadHomeworkList(const QString& Reply)
{
    THomeworkListReply r;
    r.Kind = HomeworkListKindOf(Reply);
    if (r.Kind != THomeworkListKind::Rows)
        return r;
    HomeworkListHeads(Reply, r.Heads, r.Method);
    for (const QString& line : Reply.split(u'\n')) {
        QString row;
        const int32_t kind = CutHomeworkListLine(line, row);
        if (kind == 0)
            continue;
        // The pointer owns the item before SetValue can throw, so a row whose numbers do not read
        // is freed at the continue and costs only a count in Skipped.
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
    // Fields 1, 4, 7 and so on are the ids: "a`7`b`c`x`d`e`9`f" gives 7 and 9, as x is no number.
    // The id is kept as text; the conversion only tests it.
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
    // value() gives an empty text past the end, so a short line needs no size check. Field 0,
    // before the first backquote, is ignored.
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
        // Stepping past the bracket starts the next piece and moves the search on, which ends the
        // loop. "B[PD] ] W[QC" gives only "B[PD];".
        from = end + 1;
    }
    return moves;
}

} // namespace learn
