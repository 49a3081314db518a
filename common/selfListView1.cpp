/*
 * Paints the list straight from its rows and hands the pointer to the inherited steps: a press
 * goes to TrackPointer, the release to ClickRow, and moves and gestures do nothing. ClearAll
 * resets rows, content size, bar and offsets together.
 */
#include "common/selfListView1.h"

#include "platform/ui/messageBox.h"

// ---- TSelfListItem_qipu ----

TSelfListItem_qipu::~TSelfListItem_qipu()
{
    try {
        // Destructors are noexcept by default, so an exception leaving this one would end the
        // program; it stops here.
        ReportDeletion();
    } catch (...) {
        if (DestroyNotice == TDestroyNotice::Message)
            MessageDlg(QStringLiteral("error in TSelfListItem_qipu.Destroy 111"));
    }
}

// ---- TSelfListView_qipu ----

TSelfListView_qipu::TSelfListView_qipu(QWidget* AOwner) : TRecordListView(AOwner)
{
    SetPanGesture(false);
}

TSelfListItem_qipu* TSelfListView_qipu::SelectItem(const void* inData)
{
    return static_cast<TSelfListItem_qipu*>(TCustomSelfListView::SelectItem(inData));
}

float TSelfListView_qipu::RemovedHeight(const TCustomSelfListItem* Item) const
{
    // A row hidden under a collapsed row was never counted, marked or not.
    return Item->JustDelete || !Item->IsShown() ? 0 : Item->Height();
}

void TSelfListView_qipu::ClearAll()
{
    FreeAllRows();
    VirtualHeight = 0;
    VirtualWidth = 0;
    RangeAfterRemoval();
    // With no content ContentMaximum() is negative, 0 - 300 = -300 for a control 300 high; the bar
    // is put at 0 instead.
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
