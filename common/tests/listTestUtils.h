#pragma once
// Helpers of the list control tests: painters that fill each row with a colour of its own and
// count how often the host was asked to paint, pictures of a control, pan events.

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <map>

#include "common/selfListView.h"

namespace listtest {

// A colour for row number Index, distinct for the first few dozen rows.
inline QColor Shade(int Index)
{
    return QColor(QColor::fromHsv((Index * 47) % 360, 200, 90 + (Index * 13) % 160).rgb());
}

// Counts the host's painter calls per row.
struct TPainterLog {
    std::map<const TListObject*, int> Calls;

    int Of(const TListObject* Row) const
    {
        const auto it = Calls.find(Row);
        return it == Calls.end() ? 0 : it->second;
    }

    // Fills the row with Colour; reports WidthNeeded when it is not 0.
    TDrawItem Painter(QColor Colour, float WidthNeeded = 0)
    {
        return [this, Colour, WidthNeeded](TListObject* Sender, QPainter& Canvas, const QRectF& DST,
                                           float& Needed) {
            ++Calls[Sender];
            Canvas.fillRect(DST, Colour);
            if (WidthNeeded != 0)
                Needed = WidthNeeded;
        };
    }
};

// What the control shows.
inline QImage Snapshot(QWidget& Control)
{
    return Control.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

inline TGestureEventInfo Pan(uint8_t Flags, double Y, double Time)
{
    TGestureEventInfo info;
    info.Flags = Flags;
    info.Location = QPointF(50, Y);
    info.Time = Time;
    return info;
}

// Records per data object, so rows can point at something.
using TRecords = std::array<int, 64>;

} // namespace listtest
