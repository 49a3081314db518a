#pragma once
// Pieces the units of the match centre share: the clickable label of its images, the panel
// that reports its size, the row colours of its lists and the header and column rules of
// lists whose columns are fractions of their width.

#include <QColor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "client/match/selfListView_match.h"
#include "common/selfListView.h"

namespace matchcentre::parts {

// A label that reports clicks, for the back and close images.
class TClickLabel : public QLabel {
public:
    TClickLabel(const QString& Text, QWidget* Parent, std::function<void()> OnClick)
        : QLabel(Text, Parent), FOnClick(std::move(OnClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override
    {
        QLabel::mouseReleaseEvent(Event);
        if (Event->button() == Qt::LeftButton && FOnClick)
            FOnClick();
    }

private:
    std::function<void()> FOnClick;
};

// A panel that tells its owner of every new size.
class TResizePanel : public QWidget {
public:
    TResizePanel(QWidget* Parent, std::function<void()> OnResize)
        : QWidget(Parent), FOnResize(std::move(OnResize))
    {
    }

protected:
    void resizeEvent(QResizeEvent* Event) override
    {
        QWidget::resizeEvent(Event);
        if (FOnResize)
            FOnResize();
    }

private:
    std::function<void()> FOnResize;
};

inline const QString RowFontFamily = QStringLiteral("微软雅黑");
// The texts of the rows.
inline const QColor RowTextColour = QColor::fromRgba(0xFF3333CC);

// A row's background: ARGB FFDD8866 under the pointer, else FFE6E6E6 on odd positions and
// white on even ones, and FFEFAB28 when selected.
QColor RowBackground(const ::TSelfListView& View, TCustomSelfListItem* Row);

// One column title of a header.
struct THeaderCell {
    double Fraction = 0; // of the list's width
    QString Title;
    QColor Colour = QColor::fromRgba(0xFFEE6688);
};
// A header on ARGB FFDADBDD, its titles centred in their columns, size 14.
void PaintHeaderCells(QPainter& Canvas, const QRectF& DST, const std::vector<THeaderCell>& Cells);

// The cells of a row of Width starting at Left, one for each fraction.
std::vector<QRectF> RowCells(const QRectF& DST, double Width, const std::vector<double>& Fractions);
// The column whose span contains X, both ends included; -1 outside every one.
int ColumnAt(const std::vector<double>& Fractions, double Width, double X);

using TRowPaint =
    std::function<void(TCustomSelfListItem* Row, QPainter& Canvas, const QRectF& DST)>;
// Adds a row of Width and Height showing Data (not owned) with its painter.
matchcentre::TSelfListItem* AddPaintedRow(matchcentre::TSelfListView& View, void* Data, float Width,
                                          float Height, TRowPaint Paint);
// Starts painting a row of View: its background Back, the row font of size 14 in the rows'
// colour; answers its cells by Fractions.
std::vector<QRectF> BeginRow(QPainter& Canvas, const QRectF& DST, const ::TSelfListView& View,
                             const std::vector<double>& Fractions, const QColor& Back);

// A whole number field of a reply from Low to High; EConvertError naming the field otherwise.
int32_t WholeField(const QString& Text, const char* Name, int64_t Low = INT32_MIN,
                   int64_t High = INT32_MAX);

} // namespace matchcentre::parts
