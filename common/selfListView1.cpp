#include "common/selfListView1.h"

#include <cmath>

#include "platform/ui/messageBox.h"

// ---- TSelfListItem_qipu ----

TSelfListItem_qipu::~TSelfListItem_qipu()
{
    try {
        ReportDeletion();
    } catch (...) {
        if (DestroyNotice == TDestroyNotice::Message)
            MessageDlg(QStringLiteral("error in TSelfListItem_qipu.Destroy 111"));
    }
}

TSelfListItem_qipu* TSelfListItem_qipu::AddItem(std::unique_ptr<TSelfListItem_qipu> inItem)
{
    TSelfListItem_qipu* item = inItem.get();
    RunReported(QStringLiteral("error in TSelfListItem_qipu.AddItem"),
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
    return static_cast<TSelfListItem_qipu*>(TCustomSelfListItem::GetPreItem());
}

void TSelfListItem_qipu::SetFCollapse(bool Value)
{
    RunReported(QStringLiteral("error in TSelfListItem_qipu.SetFCollapse"),
                [&] { TCustomSelfListItem::SetFCollapse(Value); });
}

void TSelfListItem_qipu::DrawOut(QPainter& inCanvas, QPointF theDST, float& start, float HeaderH,
                                 float ScrolledX, float totalHeight, bool& Stop, float opacity)
{
    RunReported(QStringLiteral("error in TSelfListItem_qipu.DrawOut"), [&] {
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
    return Item->JustDelete || !Item->IsShown() ? 0 : Item->Height();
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
    RunReported(QStringLiteral("Error in TSelfListView_qipu.DeleteSub "),
                [&] { TCustomSelfListView::SubItemDeleted(Item); });
}

void TSelfListView_qipu::SetFVScrollBar(TScrollBar* Value)
{
    RunReported(QStringLiteral("error in TSelfListItem_qipu.SetFVScrollBar"),
                [&] { TCustomSelfListView::SetFVScrollBar(Value); });
}

void TSelfListView_qipu::SetFHScrollBar(TScrollBar* Value)
{
    RunReported(QStringLiteral("error in TSelfListItem_qipu.SetFHScrollBar"),
                [&] { TCustomSelfListView::SetFHScrollBar(Value); });
}

void TSelfListView_qipu::ScrollIntoView(float Top, TCustomSelfListItem*,
                                        TCustomSelfListItem* Holder)
{
    ScrollTopRowIntoView(Top, Holder);
}

void TSelfListView_qipu::GetNextVa(TSelfListItem_qipu* inItem)
{
    SelectNextVariation(inItem, [](const TCustomSelfListItem* Row) {
        return static_cast<const TSelfListItem_qipu*>(Row)->text() == QStringLiteral("变化");
    });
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
