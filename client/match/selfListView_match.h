#pragma once
// The match centre's list control: the tree list with its own click and row rules. Rows
// without data are drawn like the others (by SelfDraw until the host gives a painter), a
// newly selected row whose click handler fails is called once more, EmptyData takes the
// row's painter rather than its data, and BringItemInView scrolls past either edge by the
// row's distance (the bottom edge with the height of its top-level row on top).

#include <memory>

#include "common/selfListView.h"

namespace matchcentre {

// A row of the match centre's lists; its picture is cached until Changed.
class TSelfListItem : public ::TSelfListItem {
public:
    TSelfListItem* AddItem(std::unique_ptr<TSelfListItem> inItem);
    TSelfListItem* GetFirstChild() const;
};

class TSelfListView : public ::TSelfListView {
public:
    explicit TSelfListView(QWidget* AOwner = nullptr);

    TSelfListItem* Add(std::unique_ptr<TSelfListItem> inItem);

protected:
    void EmptyRow(TCustomSelfListItem* Row) override;
    bool DrawsRowsWithoutData() const override { return true; }
    bool RetriesFailedClick() const override { return true; }
    void ScrollIntoView(float Top, TCustomSelfListItem* Wanted,
                        TCustomSelfListItem* Holder) override;
};

} // namespace matchcentre
