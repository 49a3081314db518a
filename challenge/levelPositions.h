#pragma once
// Where the level map's icons stand: cgpz.txt, one line of 20 groups separated by backquotes,
// one group an icon in order. A group is "x,y" (the icon's top-left corner in map units; its
// road enters at its top, (x + 50, y + 5), and leaves at its bottom, (x + 50, y + 100)),
// "x,y,fan" (the same with entry and exit swapped) or "x,y,a&b,c&d" (entry (a, b), exit
// (c, d)). The road into icon n runs from the exit of icon n - 1 to the entry of icon n.

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <array>
#include <cstdint>

namespace challenge {

// The map the positions are given on.
inline constexpr int MapWidth = 1150;
inline constexpr int MapHeight = 750;
inline constexpr int LevelIconCount = 20;
// Map units between two dots of a road, at most.
inline constexpr double RoadDotSpacing = 18;
// The largest coordinate a group may give (far beyond any map), so that a road never needs
// more dots than a window can hold.
inline constexpr int32_t MaxMapCoordinate = 20000;

// One icon's place: its top-left corner, and where its road enters and leaves it.
struct TLevelPosition {
    int32_t X = 0, Y = 0;
    QPoint Entry, Exit;
};

// Reads one group; false when it is none of the three forms (a number that is no whole
// number, or beyond MaxMapCoordinate either way, a third field other than "fan").
bool ReadLevelGroup(const QString& Group, TLevelPosition& Position);

using TLevelPositions = std::array<TLevelPosition, LevelIconCount>;

// Reads the first line of the file: its first 20 groups. False, with the reason in Fault,
// when it holds fewer than 20 groups or one of them does not read.
bool ReadLevelPositions(const QString& Line, TLevelPositions& Positions, QString& Fault);

// The first line of the file at Path, in the legacy code page (a byte-order mark decides
// otherwise). False, with the reason in Fault, when the file cannot be read.
bool ReadFirstLine(const QString& Path, QString& Line, QString& Fault);

// The dots of a road from Start to End (map units): ceiling(length / RoadDotSpacing) of them,
// the first at the start and the last at the end, evenly between; a road of one dot has it at
// its start, and a road of length 0 has none.
QList<QPointF> RoadDotPlaces(QPoint Start, QPoint End);

} // namespace challenge
