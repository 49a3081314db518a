#pragma once
// The record list: the tree list reworked for the move tree of a game record. Each row
// stands for a move node (its Data) or for a group of variations (text "变化"). It has no
// picture cache, back buffer, pan or fling: every shown row is painted at every paint, a
// press finds the row and the release selects it, removed rows take their height off the
// content (unless marked JustDelete), and internal failures are shown in message boxes.
//
// Users: the main client's history board and the homework program's library board editor
// (its problem list is the tree list ::TSelfListView, its move tree this list). The homework
// program's arranging frame uses a form of its own, homework::TSelfListView_qipu
// (homework/selfListView1.h), which has the touch pan and the flick this one leaves out.

#include <cmath>
#include <memory>

#include "common/selfListView.h"

// What a row's destructor does when one of its steps fails: the client basics show the
// step's text; the homework program's library board passes Silent. The row ends either way.
enum class TDestroyNotice : uint8_t { Message, Silent };

// What the rows of both record lists (this one and the homework program's) share: the
// caption, the tree typed as their own rows, and the steps a host's handler can break, whose
// failures are shown in message boxes.
template <class Row> class TRecordListItem : public TCustomSelfListItem {
public:
    // The row's caption, for the host's painter.
    QString text() const { return FText; }
    void SetFText(const QString& Value) { FText = Value; }

    Row* AddItem(std::unique_ptr<Row> inItem)
    {
        Row* item = inItem.get();
        RunReported(QStringLiteral("error in TSelfListItem_qipu.AddItem"),
                    [&] { AddChild(std::move(inItem)); });
        return item;
    }
    Row* GetFirstChild() const { return static_cast<Row*>(TCustomSelfListItem::GetFirstChild()); }
    Row* Child(int32_t Index) const { return static_cast<Row*>(TCustomSelfListItem::Child(Index)); }
    // The previous sibling; null for a first child and a top-level row.
    Row* GetPreItem() const { return static_cast<Row*>(TCustomSelfListItem::GetPreItem()); }

    void SetFCollapse(bool Value) override
    {
        RunReported(QStringLiteral("error in TSelfListItem_qipu.SetFCollapse"),
                    [&] { TCustomSelfListItem::SetFCollapse(Value); });
    }
    void DrawOut(QPainter& inCanvas, QPointF theDST, float& start, float HeaderH, float ScrolledX,
                 float totalHeight, bool& Stop, float opacity) override
    {
        RunReported(QStringLiteral("error in TSelfListItem_qipu.DrawOut"), [&] {
            TCustomSelfListItem::DrawOut(inCanvas, theDST, start, HeaderH, ScrolledX, totalHeight,
                                         Stop, opacity);
        });
    }

private:
    QString FText;
};

// What both record lists share: typed rows, the bar's range ending at the content's end,
// the search for the next variation, and failures of the bar writers and of a removal shown
// in message boxes.
template <class Row> class TRecordListView : public TCustomSelfListView {
public:
    using TCustomSelfListView::TCustomSelfListView;

    Row* Add(std::unique_ptr<Row> inItem) { return static_cast<Row*>(AddRow(std::move(inItem))); }
    Row* Items(int32_t Index) const { return static_cast<Row*>(TCustomSelfListView::Items(Index)); }
    // The content height rounded to the nearest integer.
    int32_t GetVirtualHeight() const { return int32_t(std::nearbyint(VirtualHeight)); }
    // Moves the selection to the first move of the next "变化" group after inItem, wrapping
    // to the start of the list.
    void GetNextVa(Row* inItem)
    {
        SelectNextVariation(inItem, [](const TCustomSelfListItem* R) {
            return static_cast<const Row*>(R)->text() == QStringLiteral("变化");
        });
    }
    void SetFVScrollBar(TScrollBar* Value) override
    {
        RunReported(QStringLiteral("error in TSelfListItem_qipu.SetFVScrollBar"),
                    [&] { TCustomSelfListView::SetFVScrollBar(Value); });
    }
    void SetFHScrollBar(TScrollBar* Value) override
    {
        RunReported(QStringLiteral("error in TSelfListItem_qipu.SetFHScrollBar"),
                    [&] { TCustomSelfListView::SetFHScrollBar(Value); });
    }

protected:
    float ContentMaximum() const override { return VirtualHeight - float(height()); }
    float AddedMaximum() const override { return ContentMaximum(); }
    bool SearchesCollapsed() const override { return false; }
    void ScrollIntoView(float Top, TCustomSelfListItem*, TCustomSelfListItem* Holder) override
    {
        ScrollTopRowIntoView(Top, Holder);
    }
    void SubItemDeleted(TCustomSelfListItem* Item) override
    {
        RunReported(QStringLiteral("Error in TSelfListView_qipu.DeleteSub "),
                    [&] { TCustomSelfListView::SubItemDeleted(Item); });
    }
};

class TSelfListItem_qipu : public TRecordListItem<TSelfListItem_qipu> {
public:
    TSelfListItem_qipu() = default;
    ~TSelfListItem_qipu() override;

    // How the destructor reports a failed step.
    TDestroyNotice DestroyNotice = TDestroyNotice::Message;
};

class TSelfListView_qipu : public TRecordListView<TSelfListItem_qipu> {
public:
    explicit TSelfListView_qipu(QWidget* AOwner = nullptr);

    TSelfListItem_qipu* SelectItem(const void* inData);
    void ClearAll() override;

protected:
    float RemovedHeight(const TCustomSelfListItem* Item) const override;
    bool ExpandOverflows() const override { return !Fits(); }

    void Paint(QPainter& Canvas) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void MouseMove(TShiftState Shift, float X, float Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void CMGesture(const TGestureEventInfo& EventInfo) override;
};
