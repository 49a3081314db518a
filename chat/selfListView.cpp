#include "chat/selfListView.h"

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
    const float before = VirtualHeight;
    ::TSelfListView::ItemCollapseChanged(Item, OldSubHeight);
    const bool expanded = Item->Collapse();
    const float h = expanded ? Item->GetSubHeight() : OldSubHeight;
    const QString high = traceNumber(height());
    const QString max = traceNumber(VScrollBar() ? VScrollBar()->Max() : 0);
    FCollapseTrace.Append({
        (expanded ? QStringLiteral("Now true, ") : QStringLiteral("Now False, ")) +
            traceNumber(before) + "::" + traceNumber(h),
        (expanded ? QStringLiteral("@5::") : QStringLiteral("@2::")) + traceNumber(VirtualHeight) +
            "::" + high,
        (expanded ? QStringLiteral("@6::") : QStringLiteral("@3::")) + traceNumber(VirtualHeight) +
            "::" + high + "::" + max,
    });
}

void TSelfListView::MouseLeave()
{
    TCustomSelfListItem* row = MouseInItem;
    if (!row) {
        QString word = QStringLiteral("hide");
        Raise(OnSendOut, word);
        return;
    }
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
