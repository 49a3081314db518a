/*
 * Translates between the preference lines and the dialog's choice, and yields the profile text in
 * both directions. Loading accepts odd values and leaves them in the text; saving writes only
 * values the dialog can show. A file with limit=75 therefore loads as entry 2 and is saved as
 * limit=100.
 */
#include "client/shell/userProfile.h"

#include "common/userProfile.h"

namespace {

// "1" to "3" pick themselves, anything else the fourth.
int StyleOf(const QString& Value)
{
    if (Value == u'1')
        return 1;
    if (Value == u'2')
        return 2;
    if (Value == u'3')
        return 3;
    return 4;
}

} // namespace

QString ApplyProfileLines(const QStringList& Lines, TProfileChoice& Choice)
{
    static const int hundred = 2; // "大于100"
    // Lines are taken in order, so of two lines with the same key the later one sets the control.
    for (const QString& line : Lines) {
        const QString value = ProfileValueOf(line, true);
        if (line.contains(QStringLiteral("boardtype="))) {
            Choice.BoardStyle = StyleOf(value);
        } else if (line.contains(QStringLiteral("qizitype="))) {
            Choice.StoneStyle = StyleOf(value);
        } else if (line.contains(QStringLiteral("yinxiao="))) {
            Choice.Sound = value == u'1';
        } else if (line.contains(QStringLiteral("limit="))) {
            // Only 0 switches the limit off; an empty or unlisted value switches it on with entry
            // 2.
            Choice.LimitOn = value != u'0';
            Choice.LimitIndex = hundred;
            for (size_t i = 0; i < LimitValues.size(); ++i)
                if (value == QString::number(LimitValues[i]))
                    Choice.LimitIndex = int(i);
        }
    }
    return ProfileTextOf(Lines, true);
}

QStringList ProfileLinesOf(const TProfileChoice& Choice, QString& Profile)
{
    const int stone = Choice.StoneStyle >= 1 && Choice.StoneStyle <= 3 ? Choice.StoneStyle : 4;
    const int board = Choice.BoardStyle >= 1 && Choice.BoardStyle <= 3 ? Choice.BoardStyle : 4;
    int limit = 0;
    // The index is range-checked before use, so -1 for no selection gives 100.
    if (Choice.LimitOn)
        limit = Choice.LimitIndex >= 0 && Choice.LimitIndex < int(LimitValues.size())
                    ? LimitValues[size_t(Choice.LimitIndex)]
                    : 100;
    const QString values[] = {QString::number(stone), QString::number(board),
                              QString::number(Choice.Sound ? 1 : 0), QString::number(limit)};
    Profile.clear();
    for (const QString& v : values)
        Profile += v + u'`';
    return {QStringLiteral("qizitype=") + values[0], QStringLiteral("boardtype=") + values[1],
            QStringLiteral("yinxiao=") + values[2], QStringLiteral("limit=") + values[3]};
}
