/*
 * Turns the rank and handicap fields of game and user rows into the Chinese text shown to the
 * user. The functions keep no state and report no errors: an unknown rank code passes through, and
 * an unknown handicap is put into the stones sentence as it stands.
 */
#include "client/history/historyRank.h"

namespace history {

QString RankCodeToText(const QString& Code)
{
    const QString upper = Code.toUpper();
    if (upper.size() < 2)
        return upper;
    const QChar letter = upper.back();
    const QString digits = upper.left(upper.size() - 1);
    bool ok = false;
    const int n = digits.toInt(&ok);
    // Only the codes of the table: no sign, no leading zero, no blank.
    if (!ok || QString::number(n) != digits)
        return upper;
    static const char16_t* const Dan[] = {u"初段", u"二段", u"三段", u"四段", u"五段",
                                          u"六段", u"七段", u"八段", u"九段"};
    if (letter == u'K' && n >= 1 && n <= 25)
        return digits + QStringLiteral("级");
    if (letter == u'D' && n >= 1 && n <= 9)
        return digits + QStringLiteral("段");
    // The range check keeps n - 1 inside the nine entries of Dan: "2P" takes Dan[1], while "10P"
    // falls through and comes back unchanged.
    if (letter == u'P' && n >= 1 && n <= 9)
        return QString::fromUtf16(Dan[n - 1]);
    return upper;
}

QString RankLettersToText(const QString& Text)
{
    QString out = Text.trimmed();
    const qsizetype k = out.indexOf(u'k');
    if (k >= 0)
        out.replace(k, 1, QStringLiteral("级"));
    // One character replaced one, so k + 1 is still the position right after the "级".
    const qsizetype d = out.indexOf(u'd', k >= 0 ? k + 1 : 0);
    if (d >= 0)
        out.replace(d, 1, QStringLiteral("段"));
    return out;
}

QString HandicapText(const QString& Handicap, int32_t BoardSize)
{
    if (Handicap.contains(QStringLiteral("吃")))
        return QStringLiteral("吃子练习:先") + Handicap + QStringLiteral("获胜");
    // Tested before the handicap, so "0" and "1" below count only on other board sizes.
    if (BoardSize == 13)
        return QStringLiteral("分先:黑贴6目半");
    if (Handicap == u"0")
        return QStringLiteral("分先:黑贴7目半");
    if (Handicap == u"1")
        return QStringLiteral("让先:黑贴半目");
    return QStringLiteral("让") + Handicap + QStringLiteral("子 黑贴半目");
}

} // namespace history
