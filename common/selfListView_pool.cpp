/*
 * Keeps a flat list whose slots are reused, and paints, selects and scrolls it. A slot goes from
 * TakeFreeSlot to the caller that fills it, and back through ReturnToPool when its data is
 * deleted. The selection is stored as a press position in MouseDownY; PaintRows turns it into
 * CurrentSelectedIndex and SelectedY, which the arrow keys then read and move. Content coordinates
 * start at the control's top with the header height included, and adding scrollX, zero or negative
 * when scrolled down, gives control coordinates.
 */
#include "common/selfListView_pool.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace {
// Bytes of one hot area: int32 ID, then x, y, width and height as 32-bit floats.
constexpr int PoolHotAreaSize = 20;

struct TPoolHotArea {
    int32_t ID = 0;
    float X = 0, Y = 0, W = 0, H = 0;
};

TPoolHotArea poolHotAreaAt(const QByteArray& Areas, int Index)
{
    // The fields are copied bytewise because a byte array does not promise the alignment an int or
    // float needs. Index is not checked here; callers stay below size / PoolHotAreaSize.
    TPoolHotArea a;
    const char* p = Areas.constData() + Index * PoolHotAreaSize;
    std::memcpy(&a.ID, p, 4);
    std::memcpy(&a.X, p + 4, 4);
    std::memcpy(&a.Y, p + 8, 4);
    std::memcpy(&a.W, p + 12, 4);
    std::memcpy(&a.H, p + 16, 4);
    return a;
}

void writePoolHotArea(char* p, const TPoolHotArea& a)
{
    std::memcpy(p, &a.ID, 4);
    std::memcpy(p + 4, &a.X, 4);
    std::memcpy(p + 8, &a.Y, 4);
    std::memcpy(p + 12, &a.W, 4);
    std::memcpy(p + 16, &a.H, 4);
}
} // namespace

// ---- TPoolListItem ----

TPoolListItem::TPoolListItem()
{
    selfBuffer = QImage(100, 50, QImage::Format_ARGB32_Premultiplied);
    selfBuffer.fill(Qt::transparent);
}

TPoolListItem::~TPoolListItem()
{
    try {
        // A failure is swallowed silently, since an exception must not leave a destructor.
        ReportDeletion();
    } catch (...) {
    }
}

void TPoolListItem::DrawOut(QPainter& inCanvas, QPointF theDST, bool Selected, float opacity)
{
    DrawOut(inCanvas, QRectF(theDST, QSizeF(Width() - 1, Height() - 1)), Selected, opacity);
}

void TPoolListItem::DrawOut(QPainter& inCanvas, const QRectF& theDST, bool Selected, float opacity)
{
    // Set before the repaint because the host's painter reads it from the row.
    DrawSelected = Selected;
    if (IsStale() || selfBuffer.isNull()) {
        float widthNeeded = 0;
        RepaintPicture(widthNeeded);
    }
    if (selfBuffer.isNull())
        return;
    const qreal was = inCanvas.opacity();
    inCanvas.setOpacity(opacity);
    // A 100 x 50 picture gives the source (1, 1) to (99, 49), which drawImage scales to the
    // destination's size.
    inCanvas.drawImage(theDST, selfBuffer,
                       QRectF(1, 1, selfBuffer.width() - 2, selfBuffer.height() - 2));
    inCanvas.setOpacity(was);
}

void TPoolListItem::AddAHotArea(int32_t ID, float xx, float yy, float ww, float hh)
{
    const TPoolHotArea area{ID, xx, yy, ww, hh};
    // A known ID is overwritten in place and so keeps its position, which decides which area wins
    // where two overlap.
    for (int i = 0; i < HotArray.size() / PoolHotAreaSize; ++i) {
        if (poolHotAreaAt(HotArray, i).ID == ID) {
            writePoolHotArea(HotArray.data() + i * PoolHotAreaSize, area);
            return;
        }
    }
    QByteArray record(PoolHotAreaSize, '\0');
    writePoolHotArea(record.data(), area);
    HotArray += record;
}

int32_t TPoolListItem::CheckForHotIndex(float xx, float yy) const
{
    for (int i = 0; i < HotArray.size() / PoolHotAreaSize; ++i) {
        const TPoolHotArea a = poolHotAreaAt(HotArray, i);
        // An area at x 10 with width 20 holds 10 to 30 inclusive. On an edge shared by two areas
        // the earlier record answers.
        if (a.X <= xx && xx <= a.X + a.W && a.Y <= yy && yy <= a.Y + a.H)
            return a.ID;
    }
    return -1;
}

void TPoolListItem::Clear()
{
    if (!selfBuffer.isNull())
        selfBuffer.fill(Qt::transparent);
    HotArray.clear();
}

// ---- TPoolListView ----

TPoolListView::TPoolListView(QWidget* AOwner) : TCustomSelfListView(AOwner)
{
    SetPanGesture(false);
    // Arrow keys reach keyPressEvent only while the list has the focus, which a click gives it.
    setFocusPolicy(Qt::ClickFocus);
}

TPoolListView::~TPoolListView() = default;

float TPoolListView::headerHeight() const
{
    return SelfHeader ? SelfHeader->Height() : 0;
}

TPoolListItem* TPoolListView::Slot(int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    // The cast relies on AllItems holding nothing but rows of the pool's type, as NewSlot makes
    // them.
    return static_cast<TPoolListItem*>(AllItems[size_t(Index)]);
}

void TPoolListView::SetItemWAndH(float ww, float hh)
{
    ItemWidth = ww;
    ItemHeight = hh;
    ItemNumOfLine = 1;
}

void TPoolListView::rangeBar(bool HiddenWhenEqual)
{
    TScrollBar* bar = VScrollBar();
    if (!bar)
        return;
    const float h = float(height());
    // With control and content both 300 high, the bar is hidden if HiddenWhenEqual is true and
    // shown if it is false.
    const bool fits = HiddenWhenEqual ? h >= VirtualHeight : h > VirtualHeight;
    if (fits) {
        bar->setEnabled(false);
        bar->hide();
        return;
    }
    bar->SetMax(VirtualHeight);
    bar->SetViewportSize(h);
    bar->setEnabled(true);
    bar->show();
}

// The caller must clear isFree before asking again; otherwise the same slot is found a second time
// and ValidNum counts it twice.
TPoolListItem* TPoolListView::TakeFreeSlot(bool FromBegin, bool& Created)
{
    TPoolListItem* slot = nullptr;
    int32_t at = -1;
    for (int32_t i = 0; i < Count() && !slot; ++i) {
        if (Slot(i)->isFree) {
            slot = Slot(i);
            at = i;
        }
    }
    Created = !slot;
    if (!slot) {
        slot = static_cast<TPoolListItem*>(AddRow(NewSlot()));
        at = Count() - 1;
    }
    if (!FromBegin && at > 1) {
        // Taken for the top: the slot moves right after position 0.
        std::rotate(AllItems.begin() + 1, AllItems.begin() + at, AllItems.begin() + at + 1);
    }
    // The number follows the order of taking, not the position; ResetIndex restores numbering by
    // position.
    slot->theIndex = ValidNum;
    ++ValidNum;
    return slot;
}

// Leaves theIndex, ValidNum and the content height alone, so the caller renumbers and takes the
// height off.
void TPoolListView::ReturnToPool(TPoolListItem* Slot)
{
    Slot->SetData(nullptr);
    Slot->Clear();
    Slot->isFree = true;
    Slot->Invalidate();
}

void TPoolListView::ResetIndex()
{
    int32_t n = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        // Slots in use, free, in use get 0, none, 1, and ValidNum becomes 2; a free slot keeps its
        // old number.
        if (!Slot(i)->isFree)
            Slot(i)->theIndex = n++;
    }
    ValidNum = n;
}

void TPoolListView::Delete(int32_t index)
{
    TPoolListItem* item = Slot(index);
    if (!item)
        return;
    // Read first, because the row is gone after the removal.
    const float h = item->Height();
    TCustomSelfListView::Delete(item);
    for (int32_t i = index; i < Count(); ++i)
        Slot(i)->theIndex = i;
    VirtualHeight -= h;
    rangeBar(true);
}

void TPoolListView::Delete(const void* theData)
{
    if (AllItems.empty() || !theData)
        return;
    TPoolListItem* shown = nullptr;
    for (int32_t i = 0; i < Count() && !shown; ++i) {
        if (!Slot(i)->isFree && Slot(i)->Data() == theData)
            shown = Slot(i);
    }
    // Data no row shows leaves the list as it is.
    if (!shown)
        return;
    // Asked while the slot still holds its data, which ReturnToPool wipes.
    const float freed = FreedHeight(shown);
    ReturnToPool(shown);
    ResetIndex();
    VirtualHeight -= freed;
    if (TScrollBar* bar = VScrollBar(); bar && !bar->isHidden()) {
        const float h = float(height());
        if (h >= VirtualHeight) {
            bar->SetValue(0);
            scrollX = 0;
            bar->setEnabled(false);
            bar->hide();
        } else {
            bar->SetMax(VirtualHeight);
            // For a control 300 high scrolled to 250, a content cut to 500 ends above the view's
            // bottom at 550, so the bar goes back to 200.
            if (-scrollX + h > VirtualHeight)
                bar->SetValue(VirtualHeight - h);
        }
    }
    NotifyChange();
}

void TPoolListView::SetFHeader(std::unique_ptr<TPoolListItem> Value)
{
    // Also covers null over null, which raises no OnChange.
    if (Value.get() == SelfHeader.get())
        return;
    SelfHeader = std::move(Value);
    NotifyChange();
}

float TPoolListView::PaintRows(QPainter& Canvas, int32_t& Drawn)
{
    const float h = headerHeight();
    // SelectedY grows with the rows until the selected one is met and so ends at that row's
    // bottom. With a header of 20 and rows of 30, a MouseDownY of 60 falls in the second row (50
    // to 80) and SelectedY ends at 80.
    SelectedY = TotalY = h;
    CurrentSelectedIndex = -1;
    bool selectedMet = false;
    float lastBottom = h;
    for (int32_t i = 0; i < Count(); ++i) {
        TPoolListItem* row = Slot(i);
        if (row->isFree)
            continue;
        PrepareRow(row);
        const float height = row->Height();
        TotalY += height;
        if (!selectedMet)
            SelectedY += height;
        // A row that is not drawn in this paint keeps -1, so no stale position is left from an
        // earlier one.
        row->PX = row->PY = -1;
        const float b = scrollX + TotalY;
        const float t = b - height;
        lastBottom = b;
        // Both comparisons are strict, and the initial MouseDownY of -1 lies above every row, so
        // nothing is selected before a press.
        const bool selected = TotalY - height < MouseDownY && MouseDownY < TotalY;
        const bool inView = RowInView(t, b, h);
        if (selected && (inView || SelectsUnseenRows())) {
            CurrentSelectedIndex = i;
            selectedMet = true;
        }
        // The walk goes on past the view, since TotalY and the returned bottom need the rows below
        // it too.
        if (!inView)
            continue;
        row->SetFWidth(float(width()) - 2);
        row->PX = 1;
        row->PY = t;
        row->DrawOut(Canvas, QPointF(1, t), selected, 1);
        ++Drawn;
    }
    return lastBottom;
}

void TPoolListView::PaintHeader(QPainter& Canvas)
{
    if (!SelfHeader)
        return;
    SelfHeader->SetFWidth(float(width()) - 2);
    // Drawn at y 0 whatever the scroll offset; it has to come after PaintRows to cover rows
    // sliding under it.
    SelfHeader->DrawOut(Canvas, QPointF(1, 0), false, 1);
}

void TPoolListView::PressAt(float X, float Y)
{
    theMDX = X;
    theMDY = Y;
    // At scrollX -50 a press at y 70 is stored as 120, so the selection stays with its row while
    // scrolling. CurrentSelectedIndex changes only at the next PaintRows.
    MouseDownY = Y - scrollX;
    NotifyChange();
}

void TPoolListView::MouseWheel(TShiftState, int32_t WheelDelta, bool&)
{
    // rangeBar disables the bar when the rows fit, and the wheel then does nothing. A positive
    // delta moves towards the top.
    if (TScrollBar* bar = VScrollBar(); bar && bar->isEnabled())
        bar->SetValue(bar->Value() - WheelDelta);
}

void TPoolListView::OnKeyDown(int32_t KeyValue)
{
    const int32_t cur = CurrentSelectedIndex;
    if (cur < 0 || cur >= Count())
        return;
    const float h = headerHeight();
    TScrollBar* bar = VScrollBar();
    if (KeyValue == 38 && cur > 0) {
        TPoolListItem* was = Slot(cur);
        TPoolListItem* now = Slot(cur - 1);
        SelectedY -= was->Height();
        CurrentSelectedIndex = cur - 1;
        // Half of both heights leads from one row's middle to the other's: from 65 in a row at 50
        // to 80, to 25 in the row at 0 to 50 above it.
        MouseDownY -= (was->Height() + now->Height()) / 2;
        // SelectedY is already the new row's bottom here. The header is taken off because it
        // covers the view's top: a row at 50 to 80 under a header of 20 gives 30, and scrolling
        // there shows it at 20, just below the header.
        const float top = SelectedY - now->Height() - h;
        if (bar && top < -scrollX)
            bar->SetValue(top);
        else
            NotifyChange();
    } else if (KeyValue == 40 && cur < Count() - 1) {
        TPoolListItem* was = Slot(cur);
        TPoolListItem* now = Slot(cur + 1);
        CurrentSelectedIndex = cur + 1;
        MouseDownY += (was->Height() + now->Height()) / 2;
        SelectedY += now->Height();
        // A bottom at 350 in an unscrolled control 300 high sets the bar to 50, which aligns the
        // row with the lower edge.
        if (bar && SelectedY > float(height()) - scrollX)
            bar->SetValue(SelectedY - float(height()));
        else
            NotifyChange();
    }
}

void TPoolListView::keyPressEvent(QKeyEvent* Event)
{
    // Qt's key codes are translated to the 38 and 40 that OnKeyDown expects; other keys go to the
    // base class.
    if (Event->key() == Qt::Key_Up)
        OnKeyDown(38);
    else if (Event->key() == Qt::Key_Down)
        OnKeyDown(40);
    else
        TCustomSelfListView::keyPressEvent(Event);
}
