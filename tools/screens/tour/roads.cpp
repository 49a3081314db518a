/*
 * Picks the function that walks a program's windows by comparing the name with each literal in
 * turn.
 */
#include "tools/screens/tour/roads.h"

namespace screens {

TRoadWalk RoadOf(const QString& Program)
{
    if (Program == QLatin1String("Tolquin"))
        return TolquinRoad;
    // Case counts in these comparisons: "radiz" gives RadizRoad, "Radiz" gives null.
    if (Program == QLatin1String("radiz"))
        return RadizRoad;
    if (Program == QLatin1String("Velcaro"))
        return VelcaroRoad;
    if (Program == QLatin1String("Marvesk"))
        return MarveskRoad;
    if (Program == QLatin1String("Ostelin"))
        return OstelinRoad;
    if (Program == QLatin1String("Pindrel"))
        return PindrelRoad;
    if (Program == QLatin1String("Sabrune"))
        return SabruneRoad;
    if (Program == QLatin1String("uninstall"))
        return UninstallRoad;
    // An empty name also ends here; test the result before calling it.
    return nullptr;
}

} // namespace screens
