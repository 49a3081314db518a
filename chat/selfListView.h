#pragma once
// The chat tool's form of the tree list (its roster and search lists). It differs from the
// lobby's in what the roster relies on: the pointer leaving the control over no row sends
// "hide", the bar is ranged over the whole content and shown or hidden rather than enabled,
// and every expand or collapse is traced to "Logggg.txt".

#include <QString>

#include "chat/traceFile.h"
#include "common/selfListView.h"

namespace chat::tree {

using TSelfListItem = ::TSelfListItem;

class TSelfListView : public ::TSelfListView {
public:
    explicit TSelfListView(QWidget* AOwner = nullptr);

    void ItemCollapseChanged(TCustomSelfListItem* Item, float OldSubHeight) override;
    // The pointer left the control: "hide" through OnSendOut over no row, else the row's
    // DoMouseLeave (or that of its first child that has one) with the control as Sender.
    void MouseLeave() override;

    // The expand and collapse trace ("Logggg.txt" in the working folder; empty: none).
    TTraceFile& CollapseTrace() { return FCollapseTrace; }

protected:
    float AddedMaximum() const override { return VirtualHeight; }
    void SubItemDeleted(TCustomSelfListItem* Item) override;
    void RangeAfterAdd() override;
    // The hovered rows are marked for repainting when the row under the pointer changes, and
    // a member row under the pointer is told as a group row is.
    void MouseMove(TShiftState Shift, float X, float Y) override;
    // Records the press (not while a flick plays out).
    void MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) override;

public:
    bool IsMouseDown = false; // a button is pressed over the control
    double MouseDowned = 0;   // time of the last press, days (TDateTime)
    float MouseDownX = 0;     // place of the last press
    float MouseDownY = 0;

private:
    // The bar over the content: hidden while it fits (back to the top when ToTop), else shown
    // over it.
    void rangeShown(bool ToTop);

    TTraceFile FCollapseTrace{QStringLiteral("Logggg.txt")};
};

} // namespace chat::tree
