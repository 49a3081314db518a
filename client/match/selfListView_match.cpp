#include "client/match/selfListView_match.h"

namespace matchcentre {

TSelfListItem* TSelfListItem::AddItem(std::unique_ptr<TSelfListItem> inItem)
{
    return static_cast<TSelfListItem*>(AddChild(std::move(inItem)));
}

TSelfListItem* TSelfListItem::GetFirstChild() const
{
    return static_cast<TSelfListItem*>(TCustomSelfListItem::GetFirstChild());
}

TSelfListView::TSelfListView(QWidget* AOwner) : ::TSelfListView(AOwner) {}

TSelfListItem* TSelfListView::Add(std::unique_ptr<TSelfListItem> inItem)
{
    return static_cast<TSelfListItem*>(AddRow(std::move(inItem)));
}

void TSelfListView::EmptyRow(TCustomSelfListItem* Row)
{
    // The row keeps its data and its place; it is drawn by SelfDraw once it is redrawn.
    Row->OnDrawItem = nullptr;
}

void TSelfListView::ScrollIntoView(float Top, TCustomSelfListItem*, TCustomSelfListItem* Holder)
{
    ScrollTopRowIntoView(Top, Holder);
}

} // namespace matchcentre
