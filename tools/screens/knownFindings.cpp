/*
 * Turns the text of the known list into entries and back, and sets a run's findings against those
 * entries. Lines ReadKnown cannot use are kept as faults instead of being dropped, and Compare
 * pairs the two sides by count, not merely by presence.
 */
#include "tools/screens/knownFindings.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace screens {

TKnownList ReadKnown(const QString& Text)
{
    static const QRegularExpression line(QStringLiteral("^([A-Z]+-[0-9]+) (\\S.*)$"));
    TKnownList out;
    for (const QString& raw : Text.split(u'\n')) {
        const QString l = raw.endsWith(u'\r') ? raw.chopped(1) : raw;
        if (l.trimmed().isEmpty() || l.startsWith(u'#'))
            continue;
        const QRegularExpressionMatch m = line.match(l);
        // ProgramOf returns the whole text when there is no "/", so "U-01 abc" goes to Faults
        // while "U-01 abc/x" is kept.
        if (m.hasMatch() && ProgramOf(m.captured(2)) != m.captured(2))
            out.Lines.append({m.captured(1), m.captured(2)});
        else
            out.Faults.append(l);
    }
    return out;
}

QString WriteKnown(QList<TKnownLine> Lines, const QStringList& Header)
{
    // Issues compare as text, so "U-10" sorts before "U-9".
    std::stable_sort(Lines.begin(), Lines.end(), [](const TKnownLine& A, const TKnownLine& B) {
        return A.Issue != B.Issue ? A.Issue < B.Issue : A.Finding < B.Finding;
    });
    QString out;
    for (const QString& h : Header)
        out += h.isEmpty() ? QStringLiteral("#\n") : QStringLiteral("# ") + h + u'\n';
    for (const TKnownLine& l : Lines)
        out += l.Issue + u' ' + l.Finding + u'\n';
    return out;
}

QString ProgramOf(const QString& Finding)
{
    return Finding.section(u'/', 0, 0);
}

TRatchet Compare(const QStringList& Found, const QList<TKnownLine>& Known)
{
    std::map<QString, int> unmatched;
    for (const TKnownLine& l : Known)
        ++unmatched[l.Finding];
    TRatchet out;
    for (const QString& f : Found) {
        auto it = unmatched.find(f);
        if (it != unmatched.end() && it->second > 0)
            --it->second;
        else
            out.New.append(f);
    }
    for (const TKnownLine& l : Known) {
        // With two equal lines and one occurrence, 1 is left: the first line is reported stale and
        // takes it to 0, so the second is not.
        int& left = unmatched[l.Finding];
        if (left > 0) {
            out.Stale.append(l.Finding);
            --left;
        }
    }
    return out;
}

} // namespace screens
