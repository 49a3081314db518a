/*
 * Shows a scrolling column of equally high rows, each a widget that paints itself from the list's
 * data. A row holds its index and reads the item, labels and pictures from the list at each paint,
 * so row and item of one index must stay paired; adding and clearing change both together.
 * Releases go from the row to the list's click methods, which call the host's handlers. Places are
 * given for a design width and scaled across to the real one, while heights stay as designed.
 */
#include "homework/skinList.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/ui/pictureFit.h"

namespace homework {

// ---- TSkinListRow

TSkinListRow::TSkinListRow(TSkinListBox& List, int32_t Index, QWidget* Parent)
    : QWidget(Parent), FList(List), FIndex(Index)
{
    setAttribute(Qt::WA_Hover);
}

void TSkinListRow::paintEvent(QPaintEvent*)
{
    if (FIndex >= FList.Count())
        return;
    const TSkinListItem& item = FList.Item(FIndex);
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The index is checked at both ends, so an item with -1, or with a number past the last
    // picture, is drawn without a background.
    if (item.IconIndex >= 0 && item.IconIndex < FList.Backgrounds.size() &&
        !FList.Backgrounds[item.IconIndex].isNull())
        DrawPicture(p, rect(), FList.Backgrounds[item.IconIndex], TPictureFit::Plate);
    for (const TSkinListLabel& label : FList.Labels) {
        // A negative Field means the caption, 0 to 4 a detail, and 5 or more no text. LabelText
        // follows the same rule, so the two must change together.
        const QString text = label.Field < 0   ? item.Caption
                             : label.Field < 5 ? item.Detail[size_t(label.Field)]
                                               : QString();
        if (text.isEmpty())
            continue;
        p.setFont(label.Font);
        p.setPen(label.Colour);
        const QRect place = FList.Placed(label.Rect, width());
        p.drawText(place, int(label.Align),
                   QFontMetrics(label.Font).elidedText(text, Qt::ElideRight, place.width()));
    }
    // FHovered covers the whole row, so the hover picture shows wherever the pointer is on it;
    // without such a picture the normal one stays.
    const QImage& button = FHovered && !FList.ButtonHoverPicture.isNull() ? FList.ButtonHoverPicture
                                                                          : FList.ButtonPicture;
    if (!button.isNull())
        DrawPicture(p, FList.Placed(FList.ButtonRect, width()), button);
}

void TSkinListRow::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    // The same Placed call as in paintEvent, so the area that takes the click matches the drawn
    // button at every width.
    if (FList.Placed(FList.ButtonRect, width()).contains(Event->position().toPoint()))
        FList.ClickButton(FIndex);
    else
        FList.ClickItem(FIndex);
}

void TSkinListRow::enterEvent(QEnterEvent*)
{
    FHovered = true;
    update();
}

void TSkinListRow::leaveEvent(QEvent*)
{
    FHovered = false;
    update();
}

// ---- TSkinListBox

TSkinListBox::TSkinListBox(QWidget* Parent) : QScrollArea(Parent), FBody(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The body keeps the size layoutRows gives it instead of being fitted to the viewport by the
    // scroll area.
    setWidgetResizable(false);
    FBody->setAttribute(Qt::WA_TranslucentBackground);
    setWidget(FBody);
    // The scroll area fills its widget's background; a body that filled nothing while counted as
    // opaque would keep whatever was on the screen under it.
    FBody->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

QRect TSkinListBox::Placed(const QRect& Design, int32_t Width) const
{
    // With a design width of 800 and a row of 1000, x 101 and width 101 run from 126 to 253, and a
    // neighbour starting at 202 begins at 253 too. A design width of 0 or less leaves places
    // unscaled.
    const double sx = DesignWidth > 0 ? double(Width) / DesignWidth : 1.0;
    // Both edges scaled and rounded, so that columns that touch in the design touch here too.
    const int left = qRound(Design.x() * sx);
    const int right = qRound((Design.x() + Design.width()) * sx);
    return QRect(left, Design.y(), right - left, Design.height());
}

void TSkinListBox::AddItem(const TSkinListItem& Item)
{
    AddItems({Item});
}

void TSkinListBox::AddItems(const QList<TSkinListItem>& Items)
{
    for (const TSkinListItem& item : Items) {
        FItems.append(item);
        // The item is appended first, so the size less one is this row's index, starting at 0.
        auto* row = new TSkinListRow(*this, int32_t(FItems.size()) - 1, FBody);
        FRows.append(row);
    }
    layoutRows();
}

void TSkinListBox::Clear()
{
    qDeleteAll(FRows);
    FRows.clear();
    FItems.clear();
    layoutRows();
}

void TSkinListBox::ScrollToTop()
{
    verticalScrollBar()->setValue(0);
}

QString TSkinListBox::LabelText(int32_t Index, const QString& Name) const
{
    if (Index < 0 || Index >= Count())
        return {};
    for (const TSkinListLabel& label : Labels) {
        // The first label of that name decides, even when its text is empty.
        if (label.Name != Name)
            continue;
        if (label.Field < 0)
            return FItems[Index].Caption;
        return label.Field < 5 ? FItems[Index].Detail[size_t(label.Field)] : QString();
    }
    return {};
}

void TSkinListBox::ClickButton(int32_t Index)
{
    if (Index < 0 || Index >= Count() || !OnButtonClick)
        return;
    // A copy: the handler may clear the list.
    const TSkinListItem item = FItems[Index];
    OnButtonClick(Index, item);
}

void TSkinListBox::ClickItem(int32_t Index)
{
    if (Index < 0 || Index >= Count() || !OnItemClick)
        return;
    const TSkinListItem item = FItems[Index];
    OnItemClick(Index, item);
}

TSkinListRow* TSkinListBox::Row(int32_t Index) const
{
    return Index >= 0 && Index < FRows.size() ? FRows[Index] : nullptr;
}

void TSkinListBox::resizeEvent(QResizeEvent* Event)
{
    QScrollArea::resizeEvent(Event);
    layoutRows();
}

void TSkinListBox::layoutRows()
{
    const int w = viewport()->width();
    // Five rows of 60 make the body 300 high; an empty list keeps a height of 1.
    FBody->resize(w, std::max(1, int(FRows.size()) * ItemHeight));
    for (int i = 0; i < FRows.size(); ++i) {
        FRows[i]->setGeometry(0, i * ItemHeight, w, ItemHeight);
        // A child widget added to a parent that is already visible stays hidden until it is shown.
        FRows[i]->show();
    }
}

} // namespace homework
