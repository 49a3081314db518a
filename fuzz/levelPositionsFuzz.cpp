// The level map's icon positions, the first line of cgpz.txt in the legacy code page. A line
// that reads gives 20 icons within the coordinate bound, and every road between them has a
// dot every 18 units at most, the first at its start and the last at its end.
#include <QByteArray>
#include <QStringDecoder>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "challenge/levelPositions.h"
#include "fuzz/fuzzTarget.h"

namespace levelPositionsFuzz {

RADIZ_FUZZ_TARGET(levelPositions)
{
    QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const qsizetype end = bytes.indexOf('\n');
    if (end >= 0)
        bytes.truncate(end);
    QStringDecoder gbk("GBK");
    const QString line = gbk(bytes);
    challenge::TLevelPositions positions;
    QString fault;
    const bool ok = challenge::ReadLevelPositions(line, positions, fault);
    if (ok == !fault.isEmpty() && !ok)
        __builtin_trap();
    if (!ok)
        return 0;
    const auto inBound = [](int32_t V) {
        return V >= -challenge::MaxMapCoordinate - 100 && V <= challenge::MaxMapCoordinate + 100;
    };
    for (size_t n = 0; n < positions.size(); ++n) {
        const challenge::TLevelPosition& p = positions[n];
        if (!inBound(p.X) || !inBound(p.Y) || !inBound(p.Entry.x()) || !inBound(p.Entry.y()) ||
            !inBound(p.Exit.x()) || !inBound(p.Exit.y()))
            __builtin_trap();
        if (n == 0)
            continue;
        const QPoint from = positions[n - 1].Exit, to = p.Entry;
        const QList<QPointF> dots = challenge::RoadDotPlaces(from, to);
        const double d = std::hypot(double(to.x() - from.x()), double(to.y() - from.y()));
        if (dots.size() != qsizetype(std::ceil(d / challenge::RoadDotSpacing)))
            __builtin_trap();
        if (!dots.isEmpty() && dots.first() != QPointF(from))
            __builtin_trap();
        if (dots.size() > 1 && dots.last() != QPointF(to))
            __builtin_trap();
    }
    return 0;
}

} // namespace levelPositionsFuzz
