/*
 * Turns the server's exercise replies into plain values and works out how far a problem board is
 * enlarged and shifted. Each reader reports trouble in its result, through Skipped, an omitted id
 * or Ok, and shows no message itself. FitBoard is pure arithmetic and shares nothing with the
 * readers.
 */
#include "client/learn/xitiReplies.h"

#include <algorithm>

namespace learn {

namespace {

// Value is left as it was when the text is no number.
bool xitiWholeNumber(const QString& Text, int32_t& Value)
{
    bool ok = false;
    const int32_t v = Text.trimmed().toInt(&ok);
    if (ok)
        Value = v;
    return ok;
}

// Text after Marker and the one character that follows it; false without the marker.
bool xitiAfter(QString& Text, const QString& Marker)
{
    const qsizetype at = Text.indexOf(Marker);
    if (at < 0)
        return false;
    Text = Text.mid(at + Marker.size() + 1);
    return true;
}

} // namespace

TXitiSetList ReadXitiSets(const QString& Reply)
{
    TXitiSetList list;
    const QString text = Reply.trimmed();
    if (text.isEmpty())
        return list;
    const QStringList fields = text.split(u'`');
    // An odd last field, such as the blank one after a closing backquote, is not paired.
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        TXitiSetRow row;
        if (!xitiWholeNumber(fields[i + 1], row.Id)) {
            ++list.Skipped;
            continue;
        }
        row.Title = fields[i];
        list.Rows.push_back(row);
    }
    return list;
}

QStringList ReadXitiIds(const QString& Reply)
{
    QStringList ids;
    for (const QString& field : Reply.split(u'`')) {
        int32_t id = 0;
        if (!field.trimmed().isEmpty() && xitiWholeNumber(field, id))
            ids << QString::number(id);
    }
    return ids;
}

TXitiProblem ReadXitiProblem(const QString& Text)
{
    TXitiProblem p;
    QString rest = Text;
    if (!xitiAfter(rest, QStringLiteral("size=")))
        return p;
    const qsizetype quote = rest.indexOf(u'"');
    // The missing quote is tested first, as left with -1 would return the whole text.
    if (quote < 0 || !xitiWholeNumber(rest.left(quote), p.BoardSize) || p.BoardSize < 2 ||
        p.BoardSize > 21)
        return p;
    if (!xitiAfter(rest, QStringLiteral("<Steps>")))
        return p;
    rest = rest.trimmed();
    if (!xitiAfter(rest, QStringLiteral("CDATA[")))
        return p;
    rest = rest.trimmed();
    const qsizetype end = rest.indexOf(QLatin1String("]]>"));
    if (end < 0)
        return p;
    p.Record = rest.left(end);
    p.Ok = true;
    return p;
}

TBoardFit FitBoard(int32_t N, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, double S)
{
    if (N < 14 || Left < 1 || Top < 1 || Right < 1 || Bottom < 1)
        return {S, 0, 0};
    const int32_t left = Left > 3 ? Left - 3 : 0;
    const int32_t top = Top > 3 ? Top - 3 : 0;
    const int32_t right = Right < 16 ? Right + 3 : 20;
    const int32_t bottom = Bottom < 16 ? Bottom + 3 : 20;
    // With S 400 and stones from 10 to 17 both ways, left is 7, right 20, the span 13 and the side
    // about 554. X starts near -194, which leaves 40 empty at the right, so it moves to about
    // -154.
    const int32_t span = std::max({right - left, bottom - top, 1});
    TBoardFit f;
    f.Side = S / span * 18;
    f.X = -left * f.Side / 20;
    f.Y = -top * f.Side / 20;
    if (f.X + f.Side < S)
        f.X += S - (f.X + f.Side);
    if (f.Y + f.Side < S)
        f.Y += S - (f.Y + f.Side);
    return f;
}

} // namespace learn
