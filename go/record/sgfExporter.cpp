#include "go/record/sgfExporter.h"

#include <QStringList>

#include "go/record/qipuText.h"
#include "platform/rtl/stringList.h"
#include "platform/rtl/sysUtils.h"

namespace go {

namespace {

// The handicap stones by count, 19-line star points whatever the board size.
const char* const SgfHandicapPoints[] = {
    "pp][dd",
    "pp][dd][pd",
    "pp][dd][pd][dp",
    "pp][dd][pd][dp][jj",
    "pp][dd][pd][dp][dj][pj",
    "pp][dd][pd][dp][dj][pj][jj",
    "pp][dd][pd][dp][dj][pj][jp][jd",
    "pp][dd][pd][dp][dj][pj][jp][jd][jj",
};

// A property value with "\" and "]" escaped.
QString escaped(const QString& Value)
{
    QString s;
    s.reserve(Value.size());
    for (const QChar c : Value) {
        if (c == u'\\' || c == u']')
            s += u'\\';
        s += c;
    }
    return s;
}

// The line of a player: the name property (the text before the first "[") followed by the
// rank property (the text after it without the closing "]"); a bare name has an empty rank.
QString playerLine(const QString& Line, const char* Name, const char* Rank)
{
    const qsizetype open = Line.indexOf(u'[');
    QString rank = open < 0 ? QString() : Line.mid(open + 1);
    if (rank.endsWith(u']'))
        rank.chop(1);
    return QLatin1String(Name) + u'[' + escaped(Line.left(open)) + u']' + QLatin1String(Rank) +
           u'[' + escaped(rank) + u']';
}

// Text with every Break removed, the text after each trimmed at its front.
QString joinAt(const QString& Text, char16_t Break)
{
    QString s;
    s.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] != Break) {
            s += Text[i];
            continue;
        }
        while (i + 1 < Text.size() && Text[i + 1].unicode() <= 32)
            ++i;
    }
    return s;
}

// The SGF line of one move unit of the line text (ended by ";"); empty when it has no form.
QString moveLine(QStringView Unit)
{
    const TMoveUnit head = ReadMoveUnit(Unit);
    if (Unit.size() < 6 || !Unit.endsWith(u"];") || head.Refusal == TMoveRefusal::Colour ||
        head.Refusal == TMoveRefusal::Form)
        return {};
    const QStringView body = Unit.sliced(2, Unit.size() - 4);
    // A handicap node writes its count text whatever it holds; only 2 to 9 name stones.
    if (head.Kind == TMoveKind::Handicap || head.Refusal == TMoveRefusal::HandicapCount) {
        QString s = QStringLiteral("HA[") + escaped(body.sliced(1).toString()) + u']';
        const QChar count = body.size() == 2 ? body[1] : QChar();
        if (count >= u'2' && count <= u'9')
            s += QStringLiteral("AB[") + QLatin1String(SgfHandicapPoints[count.unicode() - u'2']) +
                 QStringLiteral("];");
        return s;
    }
    const QChar x = ToSgfColumnLetter(body[0]);
    const QChar y = body.size() > 1 ? ToSgfRowLetter(body[1]) : QChar();
    if (x.isNull() || y.isNull() || body.size() % 3 != 2)
        return {};
    QString s = Unit[0] + QStringLiteral("[") + x + y + u']';
    // Setup stones carried by the move: colour letter and two letters each.
    QString black, white;
    for (qsizetype i = 2; i < body.size(); i += 3) {
        const QChar sx = ToSgfColumnLetter(body[i + 1]);
        const QChar sy = ToSgfRowLetter(body[i + 2]);
        if (!sx.isNull() && !sy.isNull())
            (body[i] == u'B' ? black : white) += u'[' + QString(sx) + sy + u']';
    }
    if (!black.isEmpty())
        s += QStringLiteral("AB") + black;
    if (!white.isEmpty())
        s += QStringLiteral("AW") + white;
    return s + u';';
}

} // namespace

QChar ToSgfColumnLetter(QChar Letter)
{
    char16_t c = Letter.unicode();
    if (c >= u'a' && c <= u'z')
        c -= u'a' - u'A';
    if (c >= u'A' && c <= u'H')
        return QChar(c - u'A' + u'a');
    if (c >= u'J' && c <= u'V')
        return QChar(c - u'J' + u'i');
    if (c == u'W')
        return u't';
    return {};
}

QChar ToSgfRowLetter(QChar Letter)
{
    return ToSgfColumnLetter(Letter);
}

QString JoinBrokenLines(const QString& Text)
{
    return joinAt(joinAt(Trim(Text), u'\r'), u'\n');
}

QString ConvertQipuToSgf(const QString& Qipu)
{
    TStringList lines;
    lines.SetText(Qipu);
    auto line = [&lines](int Index) { return Index < lines.Count() ? lines[Index] : QString(); };
    QStringList out;
    out << QStringLiteral("(;SZ[") + escaped(Trim(line(0))) + u']';
    out << QStringLiteral("EV[") + escaped(line(5)) + u']';
    out << QStringLiteral("DT[") + escaped(line(1)) + u']';
    out << playerLine(line(2), "PW", "WR");
    out << playerLine(line(3), "PB", "BR");
    out << QStringLiteral("KM[]");
    out << QStringLiteral("RE[") + escaped(line(7)) + QStringLiteral("];");
    const QString moves = JoinBrokenLines(lines.Lines().mid(11).join(QStringLiteral("\r\n")));
    for (qsizetype from = 0, semi; (semi = moves.indexOf(u';', from)) >= 0; from = semi + 1) {
        const QString sgf = moveLine(TrimView(QStringView(moves).sliced(from, semi + 1 - from)));
        if (!sgf.isEmpty())
            out << sgf;
    }
    out << QStringLiteral(")");
    return out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace go
