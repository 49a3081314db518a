/*
 * Keeps a list of message rows, its content height and its scroll bar in step, and lets the view
 * coast after a release. Added heights go into VirtualHeight, which decides whether the bar is
 * shown and how far it ranges; the bar's value comes back through VScrollBarChange as the list's
 * offset. MouseDown notes when and where the press began, MouseUp turns that into a start speed,
 * and InertiaTimer then moves the bar tick by tick, so a fling has no effect while the bar is
 * hidden.
 */
#include "chat/selfListView_Chat.h"

#include <QDateTime>
#include <QPainter>
#include <cmath>

#include "chat/traceFile.h"
#include "common/dayTime.h"

namespace chat {

// ---- TSelfListItem ----

TSelfListItem::~TSelfListItem() = default;

void TSelfListItem::Clear()
{
    TPoolListItem::Clear();
    theTextList.clear();
}

// ---- TSelfListView ----

TSelfListView::TSelfListView(QWidget* AOwner)
    : TPoolListView(AOwner), Now([] { return DateTimeToDays(QDateTime::currentDateTime()); })
{
    inertiaTimer.OnTimer = [this] { InertiaTimer(); };
}

TSelfListView::~TSelfListView()
{
    // The callback captures this, so it is dropped with the timer stopped before the members go.
    inertiaTimer.Stop();
    inertiaTimer.OnTimer = nullptr;
}

std::unique_ptr<TPoolListItem> TSelfListView::NewSlot() const
{
    // Row and FindAFreeItem downcast without a check, so the pool has to be filled with this type.
    return std::make_unique<TSelfListItem>();
}

TSelfListItem* TSelfListView::FindAFreeItem(bool FromBegin)
{
    bool created = false;
    auto* row = static_cast<TSelfListItem*>(TakeFreeSlot(FromBegin, created));
    if (created)
        qCDebug(ChatDebugLog) << "Create A Item";
    return row;
}

TSelfListItem* TSelfListView::Add(std::unique_ptr<TSelfListItem> inItem)
{
    // Read before the move, which leaves inItem null.
    const float h = inItem->Height();
    auto* item = static_cast<TSelfListItem*>(AddRow(std::move(inItem)));
    item->theIndex = Count() - 1;
    VirtualHeight += h;
    rangeBar(true);
    return item;
}

void TSelfListView::Clear()
{
    for (int32_t i = 0; i < Count(); ++i) {
        if (!Row(i)->AlwaysOnTop)
            ReturnToPool(Row(i));
    }
    ValidNum = 0;
    // The hint row of the message view stays.
    VirtualHeight = 40;
    if (TScrollBar* bar = VScrollBar()) {
        if (float(height()) > 40)
            bar->hide();
        bar->SetValue(0);
        bar->SetMax(0);
    }
    Repaint();
}

void TSelfListView::AddAnewHeight(float InH)
{
    VirtualHeight += InH;
    TScrollBar* bar = VScrollBar();
    if (!bar)
        return;
    const float h = float(height());
    if (h >= VirtualHeight) {
        bar->hide();
        return;
    }
    bar->show();
    bar->setEnabled(true);
    bar->SetMax(VirtualHeight);
    bar->SetViewportSize(h);
    bar->SetValue(VirtualHeight);
}

void TSelfListView::InsertANewHeight(float inH)
{
    VirtualHeight += inH;
    TScrollBar* bar = VScrollBar();
    if (!bar)
        return;
    const float h = float(height());
    if (h >= VirtualHeight) {
        bar->hide();
        return;
    }
    bar->show();
    bar->setEnabled(true);
    bar->SetMax(VirtualHeight);
    bar->SetViewportSize(h);
    // With the bar at 120, a row 60 high put above moves it to 180, which cancels the shift. The
    // range has to grow first, so that the new value lies within it.
    bar->SetValue(bar->Value() + inH);
}

void TSelfListView::SetFVScrollBar(TScrollBar* Value)
{
    if (Value == VScrollBar())
        return;
    TPoolListView::SetFVScrollBar(Value);
    if (!Value)
        return;
    // The offset follows the bar to the fraction of a pixel.
    Value->OnChange = [this](TScrollBar* Bar) { VScrollBarChange(Bar); };
    if (float(height()) >= VirtualHeight) {
        Value->SetMin(0);
        Value->SetValue(0);
        Value->hide();
    } else {
        Value->show();
        Value->setEnabled(true);
        Value->SetMax(VirtualHeight);
        Value->SetViewportSize(float(height()));
    }
}

void TSelfListView::VScrollBarChange(TScrollBar* Bar)
{
    scrollX = -float(Bar->Value());
    NotifyChange();
}

void TSelfListView::Resize()
{
    if (TScrollBar* bar = VScrollBar())
        bar->SetViewportSize(float(height()));
    Repaint();
}

bool TSelfListView::RowInView(float Top, float Bottom, float HeaderH) const
{
    // Height 300 under a header of 40: a row starting at 330 is in view (330 < 340), one ending at
    // exactly 40 is not.
    return Bottom > HeaderH && Top < float(height()) + HeaderH;
}

void TSelfListView::Paint(QPainter& Canvas)
{
    if (AllItems.empty() && !FHeader())
        return;
    int32_t drawn = 0;
    PaintRows(Canvas, drawn);
    PaintHeader(Canvas);
}

void TSelfListView::MouseDown(TMouseButton, TShiftState, float X, float Y)
{
    theMouseDownTime = Now();
    inertiaTimer.Stop();
    PressAt(X, Y);
}

void TSelfListView::MouseUp(TMouseButton, TShiftState, float, float Y)
{
    if (AllItems.empty() || theMDX == -1 || theMDY == -1)
        return;
    const double d = std::fabs(Now() - theMouseDownTime) * 86400.0;
    theMouseOpeTimeDur = float(d);
    const float dy = Y - theMDY;
    scrollY = dy;
    // A press and release at one clock reading has no speed to fling with.
    if (d <= 0)
        return;
    // Uniform acceleration from rest: 100 pixels up in 0.2 s gives -5000, hence V0 = 1000 pixels a
    // second, and with SlowingDownDur 1 a deceleration of 1000.
    ASpeed_Stage1 = float(2.0 * dy / (d * d));
    V0 = float(std::fabs(ASpeed_Stage1) * d);
    ASpeed_Stage2 = V0 / SlowingDownDur;
    inertiaCounter = 0;
    inertiaTimer.Start();
}

void TSelfListView::InertiaTimer()
{
    TScrollBar* bar = VScrollBar();
    if (!bar || bar->isHidden()) {
        inertiaTimer.Stop();
        return;
    }
    ++inertiaCounter;
    const double tick = double(inertiaTimerDur) / 1000.0;
    const double t1 = inertiaCounter * tick;
    const double t0 = t1 - tick;
    // Distance covered between t0 and t1 under the deceleration. For V0 = 1000 the first 20 ms
    // tick moves 19.8 pixels and the fiftieth 0.2, about 500 in total.
    const double step = tick * V0 - (t1 * t1 - t0 * t0) * ASpeed_Stage2 / 2;
    const double value = bar->Value();
    if (ASpeed_Stage1 <= 0) {
        // Moved up: the view runs on towards the end.
        if (value + step >= bar->HighValue()) {
            bar->SetValue(bar->HighValue());
            inertiaTimer.Stop();
        } else {
            bar->SetValue(value + step);
        }
    } else if (value > step) {
        bar->SetValue(value - step);
    } else {
        bar->SetValue(0);
        inertiaTimer.Stop();
    }
    // The tolerance keeps rounding in inertiaCounter * tick from adding one more tick, whose step
    // would be negative.
    if (t1 >= SlowingDownDur - 1e-9)
        inertiaTimer.Stop();
}

} // namespace chat
