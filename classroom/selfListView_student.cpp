#include "classroom/selfListView_student.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cstring>

#include "common/myUtils.h"

namespace classroom {

namespace {
// Bytes of one hot area: int32 ID, then x, y, width and height as 32-bit floats.
constexpr int HotAreaSize = 20;

struct THotArea {
    int32_t ID = 0;
    float X = 0, Y = 0, W = 0, H = 0;
};

THotArea hotAreaAt(const QByteArray& Areas, int Index)
{
    THotArea a;
    const char* p = Areas.constData() + Index * HotAreaSize;
    std::memcpy(&a.ID, p, 4);
    std::memcpy(&a.X, p + 4, 4);
    std::memcpy(&a.Y, p + 8, 4);
    std::memcpy(&a.W, p + 12, 4);
    std::memcpy(&a.H, p + 16, 4);
    return a;
}

void writeHotArea(char* p, const THotArea& a)
{
    std::memcpy(p, &a.ID, 4);
    std::memcpy(p + 4, &a.X, 4);
    std::memcpy(p + 8, &a.Y, 4);
    std::memcpy(p + 12, &a.W, 4);
    std::memcpy(p + 16, &a.H, 4);
}

// The stripes under the rows: odd counts light grey, even ones white.
QColor stripeColour(int32_t n)
{
    return n % 2 == 1 ? QColor::fromRgba(0xFFF5F5F5) : QColor(Qt::white);
}
} // namespace

// ---- TSingleStudent ----

void TSingleStudent::ReadFromString(const QString& inStr)
{
    QString rest = inStr;
    CutFirstField(rest, u'`', UserName);
    CutFirstField(rest, u'`', AliasName);
    CutFirstField(rest, u'`', theLevel);
}

// ---- TSelfListItem ----

TSelfListItem::TSelfListItem()
{
    selfBuffer = QImage(100, 50, QImage::Format_ARGB32_Premultiplied);
    selfBuffer.fill(Qt::transparent);
}

TSelfListItem::~TSelfListItem()
{
    try {
        ReportDeletion();
    } catch (...) {
    }
}

void TSelfListItem::DrawOut(QPainter& inCanvas, QPointF theDST, bool Selected, float opacity)
{
    DrawOut(inCanvas, QRectF(theDST, QSizeF(Width() - 1, Height() - 1)), Selected, opacity);
}

void TSelfListItem::DrawOut(QPainter& inCanvas, const QRectF& theDST, bool Selected, float opacity)
{
    DrawSelected = Selected;
    float widthNeeded = 0;
    RepaintPicture(widthNeeded);
    if (selfBuffer.isNull())
        return;
    const qreal was = inCanvas.opacity();
    inCanvas.setOpacity(opacity);
    inCanvas.drawImage(theDST, selfBuffer,
                       QRectF(1, 1, selfBuffer.width() - 2, selfBuffer.height() - 2));
    inCanvas.setOpacity(was);
}

void TSelfListItem::AddAHotArea(int32_t ID, float xx, float yy, float ww, float hh)
{
    const THotArea area{ID, xx, yy, ww, hh};
    for (int i = 0; i < HotArray.size() / HotAreaSize; ++i) {
        if (hotAreaAt(HotArray, i).ID == ID) {
            writeHotArea(HotArray.data() + i * HotAreaSize, area);
            return;
        }
    }
    QByteArray record(HotAreaSize, '\0');
    writeHotArea(record.data(), area);
    HotArray += record;
}

int32_t TSelfListItem::CheckForHotIndex(float xx, float yy) const
{
    for (int i = 0; i < HotArray.size() / HotAreaSize; ++i) {
        const THotArea a = hotAreaAt(HotArray, i);
        if (a.X <= xx && xx <= a.X + a.W && a.Y <= yy && yy <= a.Y + a.H)
            return a.ID;
    }
    return -1;
}

void TSelfListItem::Clear()
{
    if (!selfBuffer.isNull())
        selfBuffer.fill(Qt::transparent);
    HotArray.clear();
}

// ---- TSelfListView ----

TSelfListView::TSelfListView(QWidget* AOwner) : TCustomSelfListView(AOwner)
{
    SetPanGesture(false);
    setFocusPolicy(Qt::ClickFocus);
}

TSelfListView::~TSelfListView() = default;

float TSelfListView::headerHeight() const
{
    return SelfHeader ? SelfHeader->Height() : 0;
}

TSelfListItem* TSelfListView::Slot(int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return static_cast<TSelfListItem*>(AllItems[size_t(Index)]);
}

void TSelfListView::notify()
{
    NotifyChange();
}

void TSelfListView::SetItemWAndH(float ww, float hh)
{
    ItemWidth = ww;
    ItemHeight = hh;
    ItemNumOfLine = 1;
}

void TSelfListView::rangeBar(bool HiddenWhenEqual)
{
    TScrollBar* bar = VScrollBar();
    if (!bar)
        return;
    const float h = float(height());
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

TSelfListItem* TSelfListView::FindAFreeItem()
{
    TSelfListItem* slot = nullptr;
    for (int32_t i = 0; i < Count() && !slot; ++i) {
        if (Slot(i)->isFree)
            slot = Slot(i);
    }
    if (!slot)
        slot = static_cast<TSelfListItem*>(AddRow(std::make_unique<TSelfListItem>()));
    const int32_t previous = ValidNum;
    slot->theIndex = ValidNum;
    ++ValidNum;
    if (VScrollBar()) {
        VirtualHeight =
            headerHeight() + float(previous / std::max(1, ItemNumOfLine) + 1) * ItemHeight;
        rangeBar(false);
    }
    return slot;
}

void TSelfListView::ResetIndex()
{
    int32_t n = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        if (!Slot(i)->isFree)
            Slot(i)->theIndex = n++;
    }
    ValidNum = n;
}

TSelfListItem* TSelfListView::Add(std::unique_ptr<TSelfListItem> inItem)
{
    const float h = inItem->Height();
    auto* item = static_cast<TSelfListItem*>(AddRow(std::move(inItem)));
    item->theIndex = Count() - 1;
    VirtualHeight += h;
    rangeBar(true);
    return item;
}

void TSelfListView::Delete(int32_t index)
{
    TSelfListItem* item = Slot(index);
    if (!item)
        return;
    const float h = item->Height();
    TCustomSelfListView::Delete(item);
    for (int32_t i = index; i < Count(); ++i)
        Slot(i)->theIndex = i;
    VirtualHeight -= h;
    rangeBar(true);
}

void TSelfListView::Delete(const void* theData)
{
    if (AllItems.empty() || !theData)
        return;
    TSelfListItem* shown = nullptr;
    for (int32_t i = 0; i < Count() && !shown; ++i) {
        if (!Slot(i)->isFree && Slot(i)->Data() == theData)
            shown = Slot(i);
    }
    // Data no row shows leaves the list as it is.
    if (!shown)
        return;
    shown->SetData(nullptr);
    shown->Clear();
    shown->isFree = true;
    ResetIndex();
    VirtualHeight -= ItemHeight;
    if (TScrollBar* bar = VScrollBar(); bar && !bar->isHidden()) {
        const float h = float(height());
        if (h >= VirtualHeight) {
            bar->SetValue(0);
            scrollX = 0;
            bar->setEnabled(false);
            bar->hide();
        } else {
            bar->SetMax(VirtualHeight);
            if (-scrollX + h > VirtualHeight)
                bar->SetValue(VirtualHeight - h);
        }
    }
    notify();
}

void TSelfListView::Clear()
{
    for (int32_t i = 0; i < Count(); ++i) {
        TSelfListItem* slot = Slot(i);
        slot->SetData(nullptr);
        slot->Clear();
        slot->isFree = true;
    }
    ValidNum = 0;
    Repaint();
}

void TSelfListView::SetFVScrollBar(TScrollBar* Value)
{
    TCustomSelfListView::SetFVScrollBar(Value);
    if (!Value)
        return;
    if (float(height()) >= VirtualHeight) {
        Value->setEnabled(false);
        Value->hide();
    } else {
        rangeBar(true);
    }
}

void TSelfListView::SetFHeader(std::unique_ptr<TSelfListItem> Value)
{
    if (Value.get() == SelfHeader.get())
        return;
    SelfHeader = std::move(Value);
    notify();
}

void TSelfListView::Paint(QPainter& Canvas)
{
    QImage& buffer = BackBuffer();
    if (buffer.isNull() || (AllItems.empty() && !SelfHeader))
        return;
    const float h = headerHeight();
    const float viewHeight = float(height());
    {
        QPainter back(&buffer);
        back.fillRect(buffer.rect(), Qt::white);
        SelectedY = TotalY = h;
        CurrentSelectedIndex = -1;
        bool selectedMet = false;
        int32_t n = 0;
        float lastBottom = h;
        for (int32_t i = 0; i < Count(); ++i) {
            TSelfListItem* row = Slot(i);
            if (row->isFree)
                continue;
            row->SetFHeight(ItemHeight);
            const float height = row->Height();
            TotalY += height;
            if (!selectedMet)
                SelectedY += height;
            row->PX = row->PY = -1;
            const float b = scrollX + TotalY;
            const float t = b - height;
            lastBottom = b;
            const bool selected = TotalY - height < MouseDownY && MouseDownY < TotalY;
            if (selected) {
                CurrentSelectedIndex = i;
                selectedMet = true;
            }
            const bool drawn = b > h && (t < h || b < h + viewHeight + height);
            if (!drawn)
                continue;
            row->SetFWidth(float(width()) - 2);
            row->PX = 1;
            row->PY = t;
            row->DrawOut(back, QPointF(1, t), selected, 1);
            ++n;
        }
        for (float y = lastBottom; y >= h && y < viewHeight; y += 30)
            back.fillRect(QRectF(1, y, width(), 30), stripeColour(++n));
        if (SelfHeader) {
            SelfHeader->SetFWidth(float(width()) - 2);
            SelfHeader->DrawOut(back, QPointF(1, 0), false, 1);
        }
    }
    Canvas.setCompositionMode(QPainter::CompositionMode_Source);
    Canvas.drawImage(QPoint(0, 0), buffer);
}

void TSelfListView::MouseDown(TMouseButton, TShiftState, float X, float Y)
{
    theMDX = X;
    theMDY = Y;
    MouseDownY = Y - scrollX;
    notify();
}

void TSelfListView::MouseUp(TMouseButton, TShiftState, float X, float Y)
{
    if (AllItems.empty() || theMDX < 0)
        return;
    for (int32_t i = 0; i < Count(); ++i) {
        TSelfListItem* row = Slot(i);
        if (row->isFree || !row->Data() || row->PX < 0)
            continue;
        const int32_t up = row->CheckForHotIndex(X - row->PX, Y - row->PY);
        const int32_t down = row->CheckForHotIndex(theMDX - row->PX, theMDY - row->PY);
        if (up == down && up > 0) {
            QString word = QStringLiteral("Up %1 %2").arg(row->theIndex).arg(up);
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

void TSelfListView::MouseWheel(TShiftState, int32_t WheelDelta, bool&)
{
    if (TScrollBar* bar = VScrollBar(); bar && bar->isEnabled())
        bar->SetValue(bar->Value() - WheelDelta);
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
        if (row->PX < theMDX && theMDX < row->PX + row->Width() && row->PY < theMDY &&
            theMDY <= row->PY + row->Height()) {
            QString word = QStringLiteral("DBLClick %1").arg(row->theIndex);
            Raise(OnSendOut, word);
        }
    }
}

void TSelfListView::OnKeyDown(int32_t KeyValue)
{
    const int32_t cur = CurrentSelectedIndex;
    if (cur < 0 || cur >= Count())
        return;
    const float h = headerHeight();
    TScrollBar* bar = VScrollBar();
    if (KeyValue == 38 && cur > 0) {
        TSelfListItem* was = Slot(cur);
        TSelfListItem* now = Slot(cur - 1);
        SelectedY -= was->Height();
        CurrentSelectedIndex = cur - 1;
        MouseDownY -= (was->Height() + now->Height()) / 2;
        const float top = SelectedY - now->Height() - h;
        if (bar && top < -scrollX)
            bar->SetValue(top);
        else
            notify();
    } else if (KeyValue == 40 && cur < Count() - 1) {
        TSelfListItem* was = Slot(cur);
        TSelfListItem* now = Slot(cur + 1);
        CurrentSelectedIndex = cur + 1;
        MouseDownY += (was->Height() + now->Height()) / 2;
        SelectedY += now->Height();
        if (bar && SelectedY > float(height()) - scrollX)
            bar->SetValue(SelectedY - float(height()));
        else
            notify();
    }
}

void TSelfListView::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Up)
        OnKeyDown(38);
    else if (Event->key() == Qt::Key_Down)
        OnKeyDown(40);
    else
        TCustomSelfListView::keyPressEvent(Event);
}

} // namespace classroom
