/*
 * Reduces the lines of a settings text to one profile string: ProfileTextOf filters them with
 * IsProfileLine and cuts out each value with ProfileValueOf.
 */
#include "common/userProfile.h"

#include "platform/rtl/sysUtils.h"

QStringList DefaultProfileLines()
{
    return {QStringLiteral("qizitype=1"), QStringLiteral("boardtype=1"),
            QStringLiteral("yinxiao=1"), QStringLiteral("limit=0")};
}

bool IsProfileLine(const QString& Line)
{
    return Line.contains(QStringLiteral("boardtype=")) ||
           Line.contains(QStringLiteral("qizitype=")) ||
           Line.contains(QStringLiteral("yinxiao=")) || Line.contains(QStringLiteral("limit="));
}

QString ProfileValueOf(const QString& Line, bool Trimmed)
{
    const qsizetype at = Line.indexOf(u'=');
    if (at < 0)
        return {};
    // Only the first "=" splits, so "limit=a=b" gives "a=b".
    const QString value = Line.mid(at + 1);
    return Trimmed ? Trim(value) : value;
}

QString ProfileTextOf(const QStringList& Lines, bool TrimValues)
{
    QString profile;
    for (const QString& line : Lines) {
        // A known key without a value still adds its backquote.
        if (IsProfileLine(line))
            profile += ProfileValueOf(line, TrimValues) + u'`';
    }
    return profile;
}
