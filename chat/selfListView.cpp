/*
 * Adds scroll bar, hover and mouse-leave behaviour to the global TSelfListView, its base class of
 * the same name. Most handlers call the base and then act on what it changed in MouseInItem or
 * VirtualHeight, while MouseDown and MouseLeave replace the base's work. The bar is shown only
 * while the content is higher than the view.
 */
#include "chat/selfListView.h"

#include <QDateTime>

#include "common/dayTime.h"

namespace chat::tree {

namespace {
QString traceNumber(double Value)
{
    return QString::number(Value, 'f', 2);
}
} // namespace

TSelfListView::TSelfListView(QWidget* AOwner) : ::TSelfListView(AOwner) {}

void TSelfListView::ItemCollapseChanged(TCustomSelfListItem* Item, float OldSubHeight)
{
    // Kept before the base call, because the trace needs the height from before the change as well
    // as the new one.
    const float before = VirtualHeight;
    ::TSelfListView::ItemCollapseChanged(Item, OldSubHeight);
    // The roster's bar is shown only while the content overflows.
    if (TScrollBar* bar = VScrollBar()) {
        if (float(height()) >= VirtualHeight)
            bar->hide();
        else
            bar->show();
    }
    // Whatever the name suggests, true is treated as open: the height is then read from the item,
    // otherwise OldSubHeight is used.
    const bool expanded = Item->Collapse();
    const float h = expanded ? Item->GetSubHeight() : OldSubHeight;
    const QString high = traceNumber(height());
    const QString max = traceNumber(VScrollBar() ? VScrollBar()->Max() : 0);
    // Closing an item of 120 in content of 500, with 380 left in a view of 400, appends "Now
    // False, 500.00::120.00", "@2::380.00::400.00" and a third text that also ends with the bar's
    // maximum.
    FCollapseTrace.Append({
        (expanded ? QStringLiteral("Now true, ") : QStringLiteral("Now False, ")) +
            traceNumber(before) + "::" + traceNumber(h),
        (expanded ? QStringLiteral("@5::") : QStringLiteral("@2::")) + traceNumber(VirtualHeight) +
            "::" + high,
        (expanded ? QStringLiteral("@6::") : QStringLiteral("@3::")) + traceNumber(VirtualHeight) +
            "::" + high + "::" + max,
    });
}

void TSelfListView::MouseMove(TShiftState Shift, float X, float Y)
{
    if (isGesture || isPanning)
        return;
    TCustomSelfListItem* old = MouseInItem;
    ::TSelfListView::MouseMove(Shift, X, Y);
    TCustomSelfListItem* now = MouseInItem;
    if (now != old) {
        // IsListed is asked before old is used, since the row may have left the list during the
        // base call.
        if (old && IsListed(old))
            old->Invalidate();
        if (now)
            now->Invalidate();
    }
    if (now && now->parent && now->OnMouseMove) {
        // Called through a copy, so the function object survives if the handler deletes the item
        // or replaces OnMouseMove.
        const auto handler = now->OnMouseMove;
        handler(now, Shift, X, Y);
    }
}

void TSelfListView::MouseDown(TMouseButton, TShiftState, float X, float Y)
{
    if (isGesture)
        return;
    IsMouseDown = true;
    MouseDowned = DateTimeToDays(QDateTime::currentDateTime());
    MouseDownX = X;
    MouseDownY = Y;
}

void TSelfListView::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y)
{
    if (!isGesture)
        IsMouseDown = false;
    ::TSelfListView::MouseUp(Button, Shift, X, Y);
}

void TSelfListView::MouseLeave()
{
    TCustomSelfListItem* row = MouseInItem;
    if (!row) {
        QString word = QStringLiteral("hide");
        Raise(OnSendOut, word);
        return;
    }
    // The row's own handler is preferred, then that of its first child that has one; with neither,
    // nothing is called.
    TCustomSelfListItem* target = row->DoMouseLeave ? row : nullptr;
    for (int32_t i = 0; !target && i < row->ChildrenCount(); ++i) {
        if (row->Child(i) && row->Child(i)->DoMouseLeave)
            target = row->Child(i);
    }
    if (target) {
        const auto handler = target->DoMouseLeave;
        handler(this);
    }
}

void TSelfListView::SubItemDeleted(TCustomSelfListItem* Item)
{
    // Asked before the base call, after which the item may no longer be listed.
    const bool listed = IsListed(Item);
    ::TSelfListView::SubItemDeleted(Item);
    if (listed)
        rangeShown(true);
}

void TSelfListView::RangeAfterAdd()
{
    ::TSelfListView::RangeAfterAdd();
    rangeShown(false);
}

void TSelfListView::rangeShown(bool ToTop)
{
    TScrollBar* bar = VScrollBar();
    if (!bar)
        return;
    if (float(height()) >= VirtualHeight) {
        bar->hide();
        // Content of 380 in a view of 400 needs no bar, so a deletion also clears the offset; an
        // addition leaves it.
        if (ToTop)
            scrollX = 0;
        return;
    }
    bar->show();
    bar->setEnabled(true);
    bar->SetMax(VirtualHeight);
    bar->SetViewportSize(float(height()));
}

} // namespace chat::tree
