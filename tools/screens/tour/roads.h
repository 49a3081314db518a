#pragma once
// The roads of the screen tour, one a program, each in a unit of its own (<program>Road.cpp):
// the program's windows made in this process over a private install and, where it needs one,
// the local platform server on free ports, walked as a user walks them, a step drawn at each
// stop. A road drives the programs' timers by hand and waits on conditions only, so that every
// run draws the same windows.

#include <QString>

namespace screens {

class TTour;

using TRoadWalk = void (*)(TTour& Tour);

// The road of Program, or null when the tour has none.
TRoadWalk RoadOf(const QString& Program);

void TolquinRoad(TTour& Tour);
void RadizRoad(TTour& Tour);
void VelcaroRoad(TTour& Tour);
void MarveskRoad(TTour& Tour);
void OstelinRoad(TTour& Tour);
void PindrelRoad(TTour& Tour);
void SabruneRoad(TTour& Tour);
void UninstallRoad(TTour& Tour);

} // namespace screens
