#pragma once
// What the lobby's three lists share (the user list, the game list and the search result):
// the row that knows its place, adding a row with the list's painter and mouse handlers, the
// columns in per cent of a row's width, and the background every row starts from.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <memory>
#include <span>
#include <vector>

#include "common/selfListView.h"

namespace lobbyrows {

// A row of the lobby's lists, knowing its place for the alternating background.
class TLobbyRow : public TSelfListItem {
public:
    ~TLobbyRow() override { ReportDeletion(); }
    int32_t Position = 0;
};

// Adds a row Width wide and Height high for Data to List and Rows, with the list's painter
// and mouse handlers.
template <class TPaint, class TMove, class TUp>
TLobbyRow* AddRow(TSelfListView& List, std::vector<TSelfListItem*>& Rows, void* Data, float Width,
                  float Height, TPaint Paint, TMove Move, TUp Up)
{
    auto row = std::make_unique<TLobbyRow>();
    row->SetFWidth(Width);
    row->SetFHeight(Height);
    row->SetData(Data);
    row->Position = int32_t(Rows.size());
    TLobbyRow* r = row.get();
    row->OnDrawItem = [Paint](TListObject* Sender, QPainter& Canvas, const QRectF& DST, float&) {
        Paint(Sender, Canvas, DST);
    };
    row->OnMouseMove = [Move, r](TListObject*, TShiftState, float X, float) { Move(r, X); };
    row->OnMouseUp = [Up, r](TListObject*, TMouseButton Button, TShiftState, float, float) {
        Up(r, Button);
    };
    List.Add(std::move(row));
    Rows.push_back(r);
    return r;
}

// Column Index of a row, its widths in per cent of the row's width.
inline QRectF Column(std::span<const int> Widths, size_t Index, const QRectF& Row)
{
    float left = float(Row.left());
    for (size_t i = 0; i < Index; ++i)
        left += float(Row.width()) * float(Widths[i]) / 100;
    return QRectF(left, Row.top(), Row.width() * Widths[Index] / 100, Row.height());
}

// The column under x (row coordinates, ends inclusive, the first match wins), or -1.
inline int32_t ColumnAt(std::span<const int> Widths, float Width, float X)
{
    float left = 0;
    for (size_t i = 0; i < Widths.size(); ++i) {
        const float right = left + Width * float(Widths[i]) / 100;
        if (X >= left && X <= right)
            return int32_t(i);
        left = right;
    }
    return -1;
}

constexpr QRgb HoverRgb = 0xFFF0F8FF;    // the row under the mouse
constexpr QRgb OddRgb = 0xFFE6E6E6;      // rows at odd places
constexpr QRgb SelectedRgb = 0xFFEFAB28; // the selected row

// The background of a row before the list's own rules: the row under the mouse, else the
// alternating rows.
inline QColor RowBackground(const TSelfListView& List, const TLobbyRow& Row)
{
    if (List.MouseInItem == &Row)
        return QColor::fromRgba(HoverRgb);
    return Row.Position % 2 ? QColor::fromRgba(OddRgb) : QColor(Qt::white);
}

// The same, with the selected row painted over (the game list and the search result).
inline QColor SelectableRowBackground(const TSelfListView& List, const TLobbyRow& Row)
{
    return List.Selected == &Row ? QColor::fromRgba(SelectedRgb) : RowBackground(List, Row);
}

inline void DrawCentred(QPainter& Canvas, const QRectF& Area, const QString& Text,
                        const QColor& Colour)
{
    Canvas.setPen(Colour);
    Canvas.drawText(Area, Qt::AlignCenter | Qt::TextSingleLine, Text);
}

inline void DrawPictureCentred(QPainter& Canvas, const QRectF& Area, const QImage& Picture)
{
    if (Picture.isNull())
        return;
    Canvas.drawImage(QPointF(Area.center().x() - Picture.width() / 2.0,
                             Area.center().y() - Picture.height() / 2.0),
                     Picture);
}

} // namespace lobbyrows
