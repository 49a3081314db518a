/*
 * Works out verdicts, status lines, scores and stars from plain values, with no state, so the
 * calls need no order. JudgeHomeworkWord is the one with stages: the comment may replace the word,
 * MoveRule judges it, and the status is then read from the resulting wording. The percentages
 * differ in rounding: IssueScore rounds halves to even, while PartScore and CompletionRate
 * truncate.
 */
#include "client/learn/zuoyeRules.h"

#include <cmath>

namespace learn {

namespace {

// The Chinese ordinal of problems 1 to 6, or empty.
QString problemOrdinal(int32_t Number)
{
    // Problem 1 is at index 0, so the range check must match the table's length. The empty result
    // tells both status text functions to show nothing.
    static const char16_t* const Ordinals[] = {u"一", u"二", u"三", u"四", u"五", u"六"};
    if (Number < 1 || Number > 6)
        return QString();
    return QString::fromUtf16(Ordinals[Number - 1]);
}

bool startsWithDigit(const QString& Text)
{
    // Signs and leading spaces fail too, so "-5" never reaches the arithmetic of CompletionRate or
    // StarText.
    return !Text.isEmpty() && Text[0] >= u'0' && Text[0] <= u'9';
}

} // namespace

TVerdict MoveRule(const QString& Word, int32_t EndType)
{
    if (Word.startsWith(QLatin1String("909 ")) || Word.startsWith(QLatin1String("908 ")))
        return TVerdict::None;
    if (Word == u"NULL")
        return TVerdict::Wrong;
    // With any end type but 1 or 3 this falls through to None.
    if (Word == u"1") {
        if (EndType == 1)
            return TVerdict::Right;
        if (EndType == 3)
            return TVerdict::Wrong;
    }
    return TVerdict::None;
}

THomeworkJudgement JudgeHomeworkWord(const QString& Word, const QString& Comment, int32_t EndType)
{
    // The values follow the declaration order of THomeworkJudgement: Word, MemoChanged, Memo,
    // Status.
    THomeworkJudgement j{Word, false, QString(), hsNotAnswered};
    if (!Comment.trimmed().isEmpty()) {
        j.Memo = Comment;
        j.MemoChanged = true;
        j.Word = Comment;
    }
    // The rule reads the word as the comment left it: a comment decides whenever present.
    switch (MoveRule(j.Word, EndType)) {
    case TVerdict::Right:
        j.Word = QStringLiteral("恭喜你，答对了!");
        j.Memo = j.Word;
        j.MemoChanged = true;
        break;
    case TVerdict::Wrong:
        j.Word = QStringLiteral("很抱歉,你答错了!");
        j.Memo = j.Word;
        j.MemoChanged = true;
        break;
    case TVerdict::None:
        break;
    }
    // The status comes from the wording, not from the verdict, so a comment holding "恭喜" counts as
    // right even when MoveRule gave None. The two texts set above must keep "恭喜" and "抱歉", or
    // their verdicts would record nothing. A text with words of both kinds counts as right.
    if (j.Word.contains(QStringLiteral("恭喜")))
        j.Status = hsRight;
    else if (j.Word.contains(QStringLiteral("遗憾")) || j.Word.contains(QStringLiteral("抱歉")))
        j.Status = hsWrong;
    return j;
}

QString PendingStatusText(int32_t Number)
{
    const QString n = problemOrdinal(Number);
    return n.isEmpty() ? n : QStringLiteral("第") + n + QStringLiteral("题： 未完成");
}

QString AnsweredStatusText(int32_t Number, bool Right)
{
    const QString n = problemOrdinal(Number);
    if (n.isEmpty())
        return n;
    return QStringLiteral("第") + n +
           (Right ? QStringLiteral("题：回答正确！") : QStringLiteral("题：回答错误！"));
}

bool LineMatches(const QString& MyLine, const QString& Solutions)
{
    QString s = Solutions;
    if (!s.contains(u'{'))
        return false;
    // Each pass takes the text between the next "{" and the "}" after it; once no "{" is
    // left, nothing more can match.
    while (!s.isEmpty()) {
        const qsizetype open = s.indexOf(u'{');
        if (open < 0)
            break;
        s = s.mid(open + 1);
        const qsizetype close = s.indexOf(u'}');
        // A "{" without its "}" takes the rest of the text as the last line. The match below is by
        // prefix: "B[DD]W[QQ]" passes for "{B[DD]}", but a played line shorter than the solution
        // does not.
        const QString line = (close < 0 ? s : s.left(close)).trimmed();
        s = close < 0 ? QString() : s.mid(close + 1);
        if (!line.isEmpty() && MyLine.startsWith(line))
            return true;
    }
    return false;
}

int32_t IssueScore(int32_t Right, int32_t Total)
{
    if (Total <= 0)
        return 0;
    // Right × 100 / Total in whole numbers, a remainder of exactly half going to the even.
    const int64_t numerator = int64_t(Right) * 100;
    int64_t q = numerator / Total;
    const int64_t twice = (numerator % Total) * 2;
    // 1 of 8 is 12 remainder 4, exactly half, and stays at the even 12; 3 of 8 is 37 remainder 4
    // and goes up to 38.
    if (twice > Total || (twice == Total && q % 2 == 1))
        ++q;
    return int32_t(q);
}

int32_t PartScore(int32_t Right, int32_t Total)
{
    if (Total <= 0)
        return 0;
    // Widened before multiplying, so a large Right does not overflow. 2 of 3 gives 66 here, but 67
    // from IssueScore.
    return int32_t(int64_t(Right) * 100 / Total);
}

QString CompletionRate(const QString& EndDate, const QString& Finish)
{
    const QString none = QStringLiteral("---");
    if (!startsWithDigit(EndDate) || !startsWithDigit(Finish))
        return none;
    bool okE = false, okF = false;
    const qlonglong e = EndDate.toLongLong(&okE);
    const qlonglong f = Finish.toLongLong(&okF);
    // Catches texts such as "12a", which pass the digit test, and a zero divisor. EndDate "3" with
    // Finish "2" gives "66%".
    if (!okE || !okF || e == 0)
        return none;
    return QString::number(f * 100 / e) + u'%';
}

TStarText StarText(const QString& Score)
{
    if (!startsWithDigit(Score))
        return {Score, PlainScoreColour};
    // The number the text begins with.
    qsizetype end = 0;
    // Nine digits at most keep the value within int32_t. "85a" reads as 85 and gets four stars.
    while (end < Score.size() && end < 9 && Score[end] >= u'0' && Score[end] <= u'9')
        ++end;
    const int32_t v = Score.left(end).toInt();
    int32_t stars = 1;
    // Only exactly 100 earns five stars; 120 falls to the next branch and gets four.
    if (v == 100)
        stars = 5;
    else if (v >= 80)
        stars = 4;
    else if (v >= 60)
        stars = 3;
    else if (v >= 40)
        stars = 2;
    return {QString(stars, QChar(u'★')), StarColour};
}

} // namespace learn
