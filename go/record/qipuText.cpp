/*
 * Cuts, cleans and converts the text forms of a game record. BalancedEnd does the nesting count on
 * which the block routines build: FindBlockEnd steps from block to block with it, and
 * ConvertLegacyVariations uses those positions to move and unwrap blocks, one marker at a time.
 * CutNextStep consumes its argument from the front, so a caller gets the units by calling it again
 * on what is left. The legacy line text is purely positional, so its writer and its reader must
 * keep the same line order.
 */
#include "go/record/qipuText.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysUtils.h"

namespace go {

QChar GetCorChar(uint8_t Coordinate)
{
    if (Coordinate == 0)
        return u'0';
    if (Coordinate > 21)
        return {};
    // The step over "I" starts at 9: 8 gives "H", 9 gives "A" + 8 + 1, which is "J", and 21 gives
    // "V".
    return QChar(u'A' + Coordinate - 1 + (Coordinate >= 9 ? 1 : 0));
}

QString GetCorLetter(uint8_t Coordinate)
{
    const QChar c = GetCorChar(Coordinate);
    return c.isNull() ? QString() : QString(c);
}

QStringView TrimView(QStringView Text)
{
    qsizetype b = 0;
    qsizetype e = Text.size();
    while (b < e && Text[b].unicode() <= 32)
        ++b;
    while (e > b && Text[e - 1].unicode() <= 32)
        --e;
    // The result points into the caller's characters, so it must not outlive them.
    return Text.sliced(b, e - b);
}

// Depth lets a caller start on a "<" with 0 or just inside a block with 1. In "<a<b>c>" from 0
// with Depth 0, the ">" at 4 only brings the depth back to 1, so the answer is 6.
qsizetype BalancedEnd(QStringView Text, qsizetype From, int32_t Depth)
{
    for (qsizetype j = From; j < Text.size(); ++j) {
        if (Text[j] == u'<')
            ++Depth;
        else if (Text[j] == u'>' && --Depth == 0)
            return j;
    }
    return -1;
}

namespace {

QChar textCharAt(QStringView Text, qsizetype Index)
{
    return Index >= 0 && Index < Text.size() ? Text[Index] : QChar();
}

// The counted blocks after a move: a decimal count k, k balanced blocks and the one character
// after them, all moved from Rest to Unit.
void cutCountedBlocks(QString& Unit, QString& Rest)
{
    const qsizetype lt = Rest.indexOf(u'<');
    const QString countText = lt < 0 ? Rest : Rest.left(lt);
    const int32_t k = StrToInt(countText);
    // For "2<a><b>;W" pos goes from 1 to 4 and then 7, the ";" is taken as well, and "W" is left.
    qsizetype pos = countText.size();
    for (int32_t n = 0; n < k && textCharAt(Rest, pos) == u'<'; ++n) {
        const qsizetype end = BalancedEnd(Rest, pos, 0);
        pos = end < 0 ? Rest.size() : end + 1;
    }
    if (pos < Rest.size())
        ++pos;
    Unit += QStringView(Rest).left(pos);
    Rest.remove(0, pos);
}

// Closes block 1 of Rest (trimmed, its "<V " gone): removes its "/V>" and a ";" right after.
bool closeFirstBlock(QString& Rest)
{
    qsizetype start;
    // Rest must be trimmed already, since e counts in the trimmed text but is used on Rest itself.
    const qsizetype e = FindBlockEnd(1, Rest, start);
    if (e < 0 || !(textCharAt(Rest, e - 1) == u'V' || textCharAt(Rest, e - 2) == u'/'))
        return false;
    // In "a/V>;b" e is 3, so four characters from index 1 go and "ab" is left. The lower bound
    // matters when the block closes within the first two characters.
    const qsizetype from = qMax<qsizetype>(0, e - 2);
    Rest.remove(from, e + 1 - from + (textCharAt(Rest, e + 1) == u';' ? 1 : 0));
    Rest = TrimView(Rest).toString();
    return true;
}

// Converts the marker whose "[" stands at index A of Text.
bool convertMarker(QString& Text, qsizetype A)
{
    if (A < 2)
        return false;
    // The ";" and the colour letter before the marker go with it.
    const QStringView head = QStringView(Text).left(A - 2);
    QString rest = Text.mid(A + 4);
    const qsizetype b = rest.indexOf(u"<V ");
    if (b < 0)
        return false;
    QString between = TrimView(QStringView(rest).left(b)).toString();
    QString countText;
    // The count is peeled off the back digit by digit: "W[CC]12" gives the count text "12" and
    // keeps "W[CC]".
    while (!between.isEmpty() && between.back() >= u'0' && between.back() <= u'9') {
        countText.prepend(between.back());
        between.chop(1);
        between = TrimView(between).toString();
    }
    int32_t count;
    if (countText.isEmpty() || !TryStrToInt(countText, count) || count < 1)
        return false;
    rest = TrimView(QStringView(rest).sliced(b + 3)).toString();
    QString result = head.toString();
    // With one block there is nothing to move: its content follows the text before it, parted from
    // it by a ";".
    if (count == 1) {
        between += u';';
        if (!closeFirstBlock(rest))
            return false;
        result += between + rest;
    } else {
        qsizetype start;
        qsizetype end = FindBlockEnd(count, rest, start);
        if (end < 0)
            return false;
        if (textCharAt(rest, end + 1) == u';')
            ++end;
        // Blocks 2 to count come out before block 1 is unwrapped, which would shift start and end.
        // With count 2, "a/V><V b/V>c" gives start 4 and end 10, so "<V b/V>" goes in front and
        // "ac" follows it.
        const QString cut = rest.mid(start, end + 1 - start);
        rest.remove(start, end + 1 - start);
        rest = TrimView(rest).toString();
        if (!closeFirstBlock(rest))
            return false;
        result += between + cut + rest;
    }
    Text = result;
    return true;
}

} // namespace

QString CutNextStep(QString& Text)
{
    if (Text.isEmpty())
        return {};
    const qsizetype close = Text.indexOf(u']');
    qsizetype i = close < 0 ? 0 : close + 1;
    QString unit;
    if (textCharAt(Text, i) == u';') {
        const qsizetype semi = Text.indexOf(u';');
        unit = Text.left(semi + 1);
        Text.remove(0, semi + 1);
        return unit;
    }
    if (textCharAt(Text, i) == u'<') {
        // Comment and mark blocks after the move: no nesting is counted.
        while (textCharAt(Text, i) == u'<') {
            const qsizetype gt = Text.indexOf(u'>', i);
            // Nothing has been cut yet, so a caller that loops until Text is empty must also stop
            // on an empty unit.
            if (gt < 0)
                return {};
            i = gt + 1;
        }
        if (textCharAt(Text, i) == u';') {
            unit = Text.left(i + 1);
            Text.remove(0, i + 1);
            return unit;
        }
        unit = Text.left(i);
        Text.remove(0, i);
    } else {
        unit = Text.left(close + 1);
        Text.remove(0, close + 1);
    }
    // The move is already out of Text, so a count must lead it now. "B[AA]2<V a><V b>;W[CC];"
    // gives a unit up to the first ";" and leaves "W[CC];".
    cutCountedBlocks(unit, Text);
    return unit;
}

QString StripTagBlocks(QStringView Text)
{
    const QStringView t = TrimView(Text);
    QString out;
    out.reserve(t.size());
    qsizetype i = 0;
    while (true) {
        const qsizetype lt = t.indexOf(u'<', i);
        // Starting behind the "<" with depth 1 takes nested pairs along: "a<b<c>d>e" gives "ae".
        // In "a<b<c>" the outer block stays open, so the inner one is kept too.
        const qsizetype gt = lt < 0 || lt == t.size() - 1 ? -1 : BalancedEnd(t, lt + 1, 1);
        if (gt < 0) {
            out += t.sliced(i);
            return out;
        }
        out += t.sliced(i, lt - i);
        i = gt + 1;
    }
}

qsizetype FindBlockEnd(int32_t N, QStringView Text, qsizetype& Start)
{
    Start = -1;
    const QStringView t = TrimView(Text);
    if (N < 1)
        return -1;
    qsizetype end = BalancedEnd(t, 0, 1);
    if (end < 0 || N == 1)
        return end;
    for (int32_t block = 2; block <= N; ++block) {
        const qsizetype open = t.indexOf(u'<', end + 1);
        if (open < 0)
            return -1;
        if (block == 2)
            Start = open;
        end = BalancedEnd(t, open, 0);
        if (end < 0)
            return -1;
    }
    return end;
}

QString ConvertLegacyVariations(QStringView Text, int32_t& Kind)
{
    Kind = lmNone;
    QString text = TrimView(Text).toString();
    if (text.isEmpty())
        return {};
    if (!text.contains(u"<V") && !text.contains(u"[XX]"))
        return text;
    // "[VV]" markers first; a text that had them keeps its "[XX]" markers as they are.
    const struct {
        const char16_t* marker;
        TLegacyMarkerKind kind;
    } passes[] = {{u"[VV]", lmVV}, {u"[XX]", lmXX}};
    for (const auto& pass : passes) {
        bool converted = false;
        // The search restarts at the front after each conversion because convertMarker moves
        // blocks and old indices no longer fit. One failure drops the whole text, and Kind is
        // still lmNone then, as it is set only after a pass has run to its end.
        for (qsizetype a; (a = text.indexOf(pass.marker)) >= 0; converted = true) {
            if (!convertMarker(text, a))
                return {};
        }
        if (converted) {
            Kind = pass.kind;
            return text;
        }
    }
    return {};
}

QString KeepUnitsOnBoard(QStringView Units, int32_t Limit)
{
    auto onBoard = [Limit](QChar c) {
        const uint8_t n = GetCorNumber(c);
        return n >= 1 && n <= Limit;
    };
    // The first character of a unit is copied unchecked. With Limit 19, "BAABUU" keeps "BAA" and
    // drops "BUU", since "U" is 20.
    QString kept;
    kept.reserve(Units.size());
    for (qsizetype i = 0; i + 3 <= Units.size(); i += 3) {
        if (onBoard(Units[i + 1]) && onBoard(Units[i + 2]))
            kept += Units.sliced(i, 3);
    }
    return kept;
}

QString WriteLegacyQipuLines(const TLegacyQipuLines& Lines)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    for (const QString& line :
         {QString::number(Lines.BoardSize), Lines.MatchTime, Lines.WPlayer, Lines.BPlayer,
          Lines.MatchLocation, Lines.MatchName, Lines.CommentBy, Lines.MatchResult,
          QString::number(Lines.MainVersion), QString::number(Lines.MinorVersion), Lines.CopyRight})
        text += line + crlf;
    return text + Trim(Lines.Moves);
}

TLegacyQipuLines ReadLegacyQipuLines(const QStringList& Lines)
{
    if (Lines.size() < 11)
        throw EReadError(QStringLiteral("A record in lines needs 11 header lines, the text has %1")
                             .arg(Lines.size()));
    TLegacyQipuLines r;
    r.BoardSize = StrToIntDef(Trim(Lines[0]), 19);
    r.MatchTime = Lines[1];
    r.WPlayer = Lines[2];
    r.BPlayer = Lines[3];
    r.MatchLocation = Lines[4];
    r.MatchName = Lines[5];
    r.CommentBy = Lines[6];
    r.MatchResult = Lines[7];
    r.MainVersion = uint8_t(StrToIntDef(Trim(Lines[8]), 1));
    r.MinorVersion = uint8_t(StrToIntDef(Trim(Lines[9]), 0));
    r.CopyRight = Lines[10];
    // The lines are joined with nothing between them, so a unit broken across two lines comes out
    // whole.
    QString moves;
    for (qsizetype i = 11; i < Lines.size(); ++i)
        moves += Lines[i];
    r.Moves = Trim(moves);
    return r;
}

} // namespace go
