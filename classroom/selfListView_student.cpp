/*
 * Draws the student list and turns mouse actions into words sent through OnSendOut. Slots come
 * from the pool base class; taking or adding one updates the virtual height, and the scroll bar is
 * set from it. Painting goes through a back buffer: rows first, then stripes, then the header. The
 * mouse methods find their row by its drawn place, PX and PY, and compare it with the press point
 * theMDX and theMDY, where a negative value means that there is none.
 */
#include "classroom/selfListView_student.h"

#include <QMouseEvent>
#include <QPainter>

#include "common/myUtils.h"

namespace classroom {

namespace {
// The stripes under the rows: odd counts light grey, even ones white.
QColor stripeColour(int32_t n)
{
    return n % 2 == 1 ? QColor::fromRgba(0xFFF5F5F5) : QColor(Qt::white);
}
} // namespace

// ---- TSingleStudent ----

void TSingleStudent::ReadFromString(const QString& inStr)
{
    // The fields are cut off a copy, in the order they arrive, so the three calls must keep this
    // order.
    QString rest = inStr;
    CutFirstField(rest, u'`', UserName);
    CutFirstField(rest, u'`', AliasName);
    CutFirstField(rest, u'`', theLevel);
}

// ---- TSelfListView ----

TSelfListView::TSelfListView(QWidget* AOwner) : TPoolListView(AOwner) {}

TSelfListView::~TSelfListView() = default;

std::unique_ptr<TPoolListItem> TSelfListView::NewSlot() const
{
    return std::make_unique<TSelfListItem>();
}

TSelfListItem* TSelfListView::FindAFreeItem()
{
    // The count is taken before the slot is, since taking it raises ValidNum.
    const int32_t previous = ValidNum;
    bool created = false;
    TSelfListItem* slot = TakeFreeSlot(true, created);
    if (VScrollBar()) {
        // The new row's line is previous / ItemNumOfLine + 1: with 2 items a line and 3 in use, 3
        // / 2 + 1 gives 2 lines. The max keeps an unset item count from dividing by zero.
        VirtualHeight =
            headerHeight() + float(previous / std::max(1, ItemNumOfLine) + 1) * ItemHeight;
        rangeBar(false);
    }
    return slot;
}

TSelfListItem* TSelfListView::Add(std::unique_ptr<TSelfListItem> inItem)
{
    // The height is read first because the move below leaves inItem empty.
    const float h = inItem->Height();
    auto* item = static_cast<TSelfListItem*>(AddRow(std::move(inItem)));
    item->theIndex = Count() - 1;
    VirtualHeight += h;
    rangeBar(true);
    return item;
}

void TSelfListView::Clear()
{
    for (int32_t i = 0; i < Count(); ++i)
        ReturnToPool(Slot(i));
    ValidNum = 0;
    Repaint();
}

void TSelfListView::SetFVScrollBar(TScrollBar* Value)
{
    TCustomSelfListView::SetFVScrollBar(Value);
    if (!Value)
        return;
    // The bar is needed only while the rows are higher than the control.
    if (float(height()) >= VirtualHeight) {
        Value->setEnabled(false);
        Value->hide();
    } else {
        rangeBar(true);
    }
}

bool TSelfListView::RowInView(float Top, float Bottom, float HeaderH) const
{
    // The last test amounts to Top < HeaderH + height: with a header of 30 and a height of 300, a
    // row from 320 to 360 passes (360 < 370) and one from 340 to 380 does not.
    return Bottom > HeaderH &&
           (Top < HeaderH || Bottom < HeaderH + float(height()) + (Bottom - Top));
}

void TSelfListView::Paint(QPainter& Canvas)
{
    QImage& buffer = BackBuffer();
    if (buffer.isNull() || (AllItems.empty() && !FHeader()))
        return;
    const float h = headerHeight();
    const float viewHeight = float(height());
    {
        QPainter back(&buffer);
        back.fillRect(buffer.rect(), Qt::white);
        int32_t n = 0;
        const float lastBottom = PaintRows(back, n);
        // The stripes carry on the count from n as the rows leave it, so the light and white bands
        // keep alternating down to the lower edge.
        for (float y = lastBottom; y >= h && y < viewHeight; y += 30)
            back.fillRect(QRectF(1, y, width(), 30), stripeColour(++n));
        // The header comes last so that it covers rows scrolled up beneath it.
        PaintHeader(back);
    }
    // Source mode replaces the widget's pixels with the buffer's instead of blending them.
    Canvas.setCompositionMode(QPainter::CompositionMode_Source);
    Canvas.drawImage(QPoint(0, 0), buffer);
}

void TSelfListView::MouseDown(TMouseButton, TShiftState, float X, float Y)
{
    PressAt(X, Y);
}

void TSelfListView::MouseUp(TMouseButton, TShiftState, float X, float Y)
{
    if (AllItems.empty() || theMDX < 0)
        return;
    for (int32_t i = 0; i < Count(); ++i) {
        TSelfListItem* row = Slot(i);
        if (row->isFree || !row->Data() || row->PX < 0)
            continue;
        // Both points are measured from the row's present place. Area 0 sends nothing, although
        // MouseMove shows the hand over it.
        const int32_t up = row->CheckForHotIndex(X - row->PX, Y - row->PY);
        const int32_t down = row->CheckForHotIndex(theMDX - row->PX, theMDY - row->PY);
        if (up == down && up > 0) {
            QString word = QStringLiteral("Up %1 %2").arg(row->theIndex).arg(up);
            // The press is used up before the word goes out, so another release without a press
            // sends nothing.
            theMDX = theMDY = -1;
            Raise(OnSendOut, word);
            return;
        }
    }
}

void TSelfListView::MouseMove(TShiftState, float X, float Y)
{
    bool hot = false;
    for (int32_t i = 0; i < Count() && !hot; ++i) {
        TSelfListItem* row = Slot(i);
        if (!row->isFree && row->PX >= 0)
            hot = row->CheckForHotIndex(X - row->PX, Y - row->PY) >= 0;
    }
    SetCursor(hot ? TCursor::crHandPoint : TCursor::crDefault);
}

void TSelfListView::mouseDoubleClickEvent(QMouseEvent* Event)
{
    TCustomSelfListView::mouseDoubleClickEvent(Event);
    DblClick();
}

void TSelfListView::DblClick()
{
    for (int32_t i = 0; i < Count(); ++i) {
        TSelfListItem* row = Slot(i);
        if (row->isFree || !row->Data() || row->PX < 0)
            continue;
        // The top edge is excluded and the bottom one included, so a press at y 60 between rows 30
        // to 60 and 60 to 90 belongs to the upper row alone.
        if (row->PX < theMDX && theMDX < row->PX + row->Width() && row->PY < theMDY &&
            theMDY <= row->PY + row->Height()) {
            QString word = QStringLiteral("DBLClick %1").arg(row->theIndex);
            Raise(OnSendOut, word);
        }
    }
}

} // namespace classroom
