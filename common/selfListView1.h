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

#include "common/selfListView.h"

// What a row's destructor does when one of its steps fails: the client basics show the
// step's text; the homework program's library board passes Silent. The row ends either way.
enum class TDestroyNotice : uint8_t { Message, Silent };

class TSelfListItem_qipu : public TCustomSelfListItem {
public:
    TSelfListItem_qipu() = default;
    ~TSelfListItem_qipu() override;

    // The row's caption, for the host's painter.
    QString text() const { return FText; }
    void SetFText(const QString& Value) { FText = Value; }

    TSelfListItem_qipu* AddItem(std::unique_ptr<TSelfListItem_qipu> inItem);
    TSelfListItem_qipu* GetFirstChild() const;
    TSelfListItem_qipu* Child(int32_t Index) const;
    // The previous sibling; null for a first child and a top-level row.
    TSelfListItem_qipu* GetPreItem() const;

    void SetFCollapse(bool Value) override;
    void DrawOut(QPainter& inCanvas, QPointF theDST, float& start, float HeaderH, float ScrolledX,
                 float totalHeight, bool& Stop, float opacity) override;

    // How the destructor reports a failed step.
    TDestroyNotice DestroyNotice = TDestroyNotice::Message;

private:
    QString FText;
};

class TSelfListView_qipu : public TCustomSelfListView {
public:
    explicit TSelfListView_qipu(QWidget* AOwner = nullptr);

    TSelfListItem_qipu* Add(std::unique_ptr<TSelfListItem_qipu> inItem);
    TSelfListItem_qipu* SelectItem(const void* inData);
    // The content height rounded to the nearest integer.
    int32_t GetVirtualHeight() const;
    // Moves the selection to the first move of the next "变化" group after inItem, wrapping
    // to the start of the list.
    void GetNextVa(TSelfListItem_qipu* inItem);
    void ClearAll() override;
    void SetFVScrollBar(TScrollBar* Value) override;
    void SetFHScrollBar(TScrollBar* Value) override;

protected:
    float RemovedHeight(const TCustomSelfListItem* Item) const override;
    float ContentMaximum() const override;
    float AddedMaximum() const override;
    bool ExpandOverflows() const override { return !Fits(); }
    bool SearchesCollapsed() const override { return false; }
    void ScrollIntoView(float Top, TCustomSelfListItem* Wanted,
                        TCustomSelfListItem* Holder) override;
    void SubItemDeleted(TCustomSelfListItem* Item) override;

    void Paint(QPainter& Canvas) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void MouseMove(TShiftState Shift, float X, float Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void CMGesture(const TGestureEventInfo& EventInfo) override;
};
