/*
 * Cuts the homework replies into parts by plain text markers. HomeworkListKindOf classes a whole
 * list reply and CutHomeworkListLine takes one line of it apart, while SplitHomeworkIssue gives
 * the blocks from which HomeworkBlockRecord takes the record text.
 */
#include "common/homeworkReply.h"

#include "common/myUtils.h"

THomeworkIssueText SplitHomeworkIssue(const QString& Text)
{
    THomeworkIssueText out;
    QStringList lines = Text.split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // value() gives an empty string for a missing line, so a text with nothing but a title needs
    // no case of its own.
    out.Title = lines.value(0);
    out.HasIdLine = lines.size() > 1;
    out.IdLine = lines.value(1).trimmed();
    QStringList block;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const qsizetype bar = line.indexOf(u'|');
        if (bar < 0) {
            block << line;
            continue;
        }
        block << line.left(bar).trimmed();
        out.Blocks.push_back(std::move(block));
        // A moved-from list has no promised content; clearing it makes it a sure start for the
        // next block.
        block.clear();
    }
    return out;
}

QString HomeworkBlockRecord(const QStringList& Block)
{
    // A block of 11 lines or fewer gives the empty text, as mid() past the end is empty.
    return Block.mid(HomeworkBlockHeaderLines).join(QString());
}

THomeworkListKind HomeworkListKindOf(const QString& Reply)
{
    if (Reply.trimmed().isEmpty())
        return THomeworkListKind::Blank;
    if (Reply.contains(QLatin1String("nozuoye")))
        return THomeworkListKind::NoHomework;
    return THomeworkListKind::Rows;
}

int32_t HomeworkRowKind(const QString& Tag)
{
    // The tags are compared whole and case-sensitively.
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

int32_t CutHomeworkListLine(const QString& Line, QString& Row)
{
    Row = Line.trimmed();
    if (Row.isEmpty())
        return 0;
    QString tag;
    trimmed::CutFirstField(Row, u':', tag);
    Row = Row.trimmed();
    return HomeworkRowKind(tag);
}
