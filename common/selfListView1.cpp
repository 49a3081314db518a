#include "common/selfListView1.h"

#include <cmath>

#include "platform/ui/messageBox.h"

namespace {
const QString variationText = QStringLiteral("变化");

// Runs Step and shows Message when it raises.
template <class F> void reported(const QString& Message, F&& Step)
{
    try {
        Step();
    } catch (...) {
        MessageDlg(Message);
    }
}
} // namespace

// ---- TSelfListItem_qipu ----

TSelfListItem_qipu::~TSelfListItem_qipu()
{
    try {
        ReportDeletion();
    } catch (...) {
        MessageDlg(QStringLiteral("error in TSelfListItem_qipu.Destroy 111"));
    }
}

TSelfListItem_qipu* TSelfListItem_qipu::AddItem(std::unique_ptr<TSelfListItem_qipu> inItem)
{
    TSelfListItem_qipu* item = inItem.get();
    reported(QStringLiteral("error in TSelfListItem_qipu.AddItem"),
             [&] { AddChild(std::move(inItem)); });
    return item;
}

TSelfListItem_qipu* TSelfListItem_qipu::GetFirstChild() const
{
    return static_cast<TSelfListItem_qipu*>(TCustomSelfListItem::GetFirstChild());
}

TSelfListItem_qipu* TSelfListItem_qipu::Child(int32_t Index) const
{
    return static_cast<TSelfListItem_qipu*>(TCustomSelfListItem::Child(Index));
}

TSelfListItem_qipu* TSelfListItem_qipu::GetPreItem() const
{
    if (!parent)
        return nullptr;
    const int32_t i = parent->IndexOfChild(this);
    return i > 0 ? static_cast<TSelfListItem_qipu*>(parent->Child(i - 1)) : nullptr;
}

void TSelfListItem_qipu::SetJustDelete()
{
    for (int32_t i = 0; i < ChildrenCount(); ++i)
        Child(i)->SetJustDelete();
    JustDelete = true;
}

void TSelfListItem_qipu::CheckForJustDelete()
{
    for (int32_t i = 0; i < ChildrenCount(); ++i) {
        TSelfListItem_qipu* child = Child(i);
        if (child->ChildrenCount() == 0)
            continue;
        if (!child->Collapse()) {
            child->SetJustDelete();
            child->JustDelete = false;
        } else {
            child->CheckForJustDelete();
        }
    }
}

void TSelfListItem_qipu::SetFCollapse(bool Value)
{
    reported(QStringLiteral("error in TSelfListItem_qipu.SetFCollapse"),
             [&] { TCustomSelfListItem::SetFCollapse(Value); });
}

void TSelfListItem_qipu::DrawOut(QPainter& inCanvas, QPointF theDST, float& start, float HeaderH,
                                 float ScrolledX, float totalHeight, bool& Stop, float opacity)
{
    reported(QStringLiteral("error in TSelfListItem_qipu.DrawOut"), [&] {
        TCustomSelfListItem::DrawOut(inCanvas, theDST, start, HeaderH, ScrolledX, totalHeight, Stop,
                                     opacity);
    });
}

// ---- TSelfListView_qipu ----

TSelfListView_qipu::TSelfListView_qipu(QWidget* AOwner) : TCustomSelfListView(AOwner)
{
    SetPanGesture(false);
}

TSelfListItem_qipu* TSelfListView_qipu::Add(std::unique_ptr<TSelfListItem_qipu> inItem)
{
    return static_cast<TSelfListItem_qipu*>(AddRow(std::move(inItem)));
}

TSelfListItem_qipu* TSelfListView_qipu::SelectItem(const void* inData)
{
    return static_cast<TSelfListItem_qipu*>(TCustomSelfListView::SelectItem(inData));
}

int32_t TSelfListView_qipu::GetVirtualHeight() const
{
    return int32_t(std::nearbyint(VirtualHeight));
}

float TSelfListView_qipu::RemovedHeight(const TCustomSelfListItem* Item) const
{
    // A row hidden under a collapsed row was never counted, marked or not.
    const auto* row = static_cast<const TSelfListItem_qipu*>(Item);
    return row->JustDelete || !row->IsShown() ? 0 : row->Height();
}

float TSelfListView_qipu::ContentMaximum() const
{
    return VirtualHeight - float(height());
}

float TSelfListView_qipu::AddedMaximum() const
{
    return ContentMaximum();
}

void TSelfListView_qipu::SubItemDeleted(TCustomSelfListItem* Item)
{
    reported(QStringLiteral("Error in TSelfListView_qipu.DeleteSub "),
             [&] { TCustomSelfListView::SubItemDeleted(Item); });
}

void TSelfListView_qipu::SetFVScrollBar(TScrollBar* Value)
{
    reported(QStringLiteral("error in TSelfListItem_qipu.SetFVScrollBar"),
             [&] { TCustomSelfListView::SetFVScrollBar(Value); });
}

void TSelfListView_qipu::SetFHScrollBar(TScrollBar* Value)
{
    reported(QStringLiteral("error in TSelfListItem_qipu.SetFHScrollBar"),
             [&] { TCustomSelfListView::SetFHScrollBar(Value); });
}

void TSelfListView_qipu::ScrollIntoView(float Top, TCustomSelfListItem*,
                                        TCustomSelfListItem* Holder)
{
    TScrollBar* bar = VScrollBar();
    if (!bar)
        return;
    if (Top < 0)
        bar->SetValue(bar->Value() - std::abs(Top));
    else if (Top > float(height()))
        bar->SetValue(bar->Value() + (Top - float(height())) + Holder->Height());
}

void TSelfListView_qipu::GetNextVa(TSelfListItem_qipu* inItem)
{
    if (AllItems.empty())
        return;
    const auto qualifies = [&](TCustomSelfListItem* row) {
        auto* r = static_cast<TSelfListItem_qipu*>(row);
        return r && r != inItem && r->text() == variationText && r->ChildrenCount() > 0 &&
               (!inItem || r != inItem->parent);
    };
    // Opens the group; answers whether the search ends there.
    const auto take = [&](TCustomSelfListItem* row) {
        auto* r = static_cast<TSelfListItem_qipu*>(row);
        if (r->parent)
            r->parent->SetFCollapse(true);
        r->SetFCollapse(true);
        TSelfListItem_qipu* first = r->GetFirstChild();
        if (!first || first == inItem)
            return false;
        Selected = first;
        BringItemInView(first);
        return true;
    };
    const auto p = std::find(AllItems.begin(), AllItems.end(), inItem);
    const size_t from = (inItem && p != AllItems.end()) ? size_t(p - AllItems.begin()) + 1 : 0;
    // The list may change under the handlers the steps raise: index it afresh each time.
    for (size_t i = from; i < AllItems.size(); ++i) {
        if (qualifies(AllItems[i]) && take(AllItems[i]))
            return;
    }
    for (size_t i = 0; i < from && i < AllItems.size(); ++i) {
        if (qualifies(AllItems[i]) && take(AllItems[i]))
            return;
    }
}

void TSelfListView_qipu::ClearAll()
{
    FreeAllRows();
    VirtualHeight = 0;
    VirtualWidth = 0;
    RangeAfterRemoval();
    if (TScrollBar* bar = VScrollBar()) {
        bar->SetMax(0);
        bar->SetValue(0);
    }
    scrollX = 0;
    scrollY = 0;
}

void TSelfListView_qipu::Paint(QPainter& Canvas)
{
    DrawRows(Canvas);
}

void TSelfListView_qipu::MouseDown(TMouseButton, TShiftState Shift, float X, float Y)
{
    TrackPointer(Shift, X, Y);
}

void TSelfListView_qipu::MouseMove(TShiftState, float, float) {}

void TSelfListView_qipu::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y)
{
    QString marker;
    try {
        ClickRow(Button, Shift, X, Y, marker);
    } catch (...) {
        // The record list reports nothing of a failed click.
    }
}

void TSelfListView_qipu::CMGesture(const TGestureEventInfo&) {}
