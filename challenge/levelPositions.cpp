/*
 * Turns the text of the icon positions into checked coordinates and spaces the dots of a road.
 * ReadFirstLine yields the line that ReadLevelPositions cuts into groups, and ReadLevelGroup
 * parses each one. Results are built in locals and handed over on success, so a failed read leaves
 * the caller's positions as they were. RoadDotPlaces is plain geometry and needs none of the
 * others.
 */
#include "challenge/levelPositions.h"

#include <QStringList>
#include <cmath>
#include <exception>

#include "common/myUtils.h"
#include "platform/rtl/stringList.h"

namespace challenge {

namespace {

bool mapCoordinate(const QString& Text, int32_t& Value)
{
    bool ok = false;
    const int v = Text.trimmed().toInt(&ok);
    // The limit also keeps the later additions of 50 and 100 far from overflow.
    if (!ok || v < -MaxMapCoordinate || v > MaxMapCoordinate)
        return false;
    Value = v;
    return true;
}

// "a&b": a point in map units.
bool mapPoint(const QString& Text, QPoint& Point)
{
    const QStringList parts = Text.split(u'&');
    int32_t x = 0, y = 0;
    // The size test comes first, as it guards the indexing after it.
    if (parts.size() != 2 || !mapCoordinate(parts[0], x) || !mapCoordinate(parts[1], y))
        return false;
    Point = QPoint(x, y);
    return true;
}

} // namespace

bool ReadLevelGroup(const QString& Group, TLevelPosition& Position)
{
    const QStringList fields = Group.split(u',');
    TLevelPosition p;
    if (fields.size() < 2 || !mapCoordinate(fields[0], p.X) || !mapCoordinate(fields[1], p.Y))
        return false;
    // For "100,200" the top point is (150, 205) and the bottom point (150, 300).
    const QPoint top(p.X + 50, p.Y + 5), bottom(p.X + 50, p.Y + 100);
    switch (fields.size()) {
    case 2:
        p.Entry = top;
        p.Exit = bottom;
        break;
    case 3:
        if (fields[2].trimmed() != QLatin1String("fan"))
            return false;
        p.Entry = bottom;
        p.Exit = top;
        break;
    case 4:
        if (!mapPoint(fields[2], p.Entry) || !mapPoint(fields[3], p.Exit))
            return false;
        break;
    default:
        return false;
    }
    Position = p;
    return true;
}

bool ReadLevelPositions(const QString& Line, TLevelPositions& Positions, QString& Fault)
{
    QString rest = Line;
    TLevelPositions read;
    for (int n = 0; n < LevelIconCount; ++n) {
        // Here n is the number of groups already read. Text after the twentieth group is ignored.
        if (rest.trimmed().isEmpty()) {
            Fault = QStringLiteral("the first line holds %1 of the 20 icon groups").arg(n);
            return false;
        }
        QString group;
        trimmed::CutFirstField(rest, u'`', group);
        if (!ReadLevelGroup(group, read[size_t(n)])) {
            // The group's text goes in last, so a percent sign in it is not taken for a
            // placeholder.
            Fault = QStringLiteral("icon group %1 (\"%2\") is not \"x,y\", \"x,y,fan\" or "
                                   "\"x,y,a&b,c&d\" in whole numbers")
                        .arg(n + 1)
                        .arg(group.left(60));
            return false;
        }
    }
    Positions = read;
    return true;
}

bool ReadFirstLine(const QString& Path, QString& Line, QString& Fault)
{
    TStringList lines;
    try {
        lines.LoadFromFile(Path);
    } catch (const std::exception&) {
        Fault = QStringLiteral("cannot read %1").arg(Path);
        return false;
    }
    // An empty file still succeeds, with an empty line, which ReadLevelPositions then reports as 0
    // groups.
    Line = lines.Count() > 0 ? lines[0] : QString();
    return true;
}

QList<QPointF> RoadDotPlaces(QPoint Start, QPoint End)
{
    const double dx = End.x() - Start.x(), dy = End.y() - Start.y();
    const double d = std::hypot(dx, dy);
    // A length of 100 gives ceil(5.56) = 6 dots, whose 5 gaps are 20 units each.
    const int c = int(std::ceil(d / RoadDotSpacing));
    QList<QPointF> dots;
    if (c <= 0)
        return dots;
    dots.reserve(c);
    for (int r = 1; r <= c; ++r) {
        // A single dot would otherwise divide 0 by 0.
        const double t = c == 1 ? 0 : double(r - 1) / (c - 1);
        dots << QPointF(Start.x() + dx * t, Start.y() + dy * t);
    }
    return dots;
}

} // namespace challenge
