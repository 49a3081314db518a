#pragma once
// The classroom's student list: the owner-drawn list of the client basics with rows that are
// slots. A student who leaves frees a slot, which the next student to come takes, so
// newcomers appear where departed students were. Rows are striped below the last one, the
// selection is a press position that follows whatever row lies under it, and the list scrolls
// through a bar that is shown only while the rows overflow.

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <cstdint>

#include "common/selfListView_pool.h"

class QMouseEvent;

namespace classroom {

// One student of the room; the board frame owns them.
struct TSingleStudent {
    QString UserName;  // account name: the key of departures, mutes and interactive play
    QString AliasName; // display name, shown in the row
    QString theLevel;  // level text, shown as received

    // User name, display name and level joined by "`"; missing fields become empty.
    void ReadFromString(const QString& inStr);
};

// One slot of the list (or its header): the pooled row with its hot areas.
using TSelfListItem = ::TPoolListItem;

// The list. Its OnSendOut sends "Up " id " " area when a press and its release fall in one
// hot area of a drawn row, and "DBLClick " id on a double click on a drawn row; id is the
// row's index. It takes no pan gesture.
class TSelfListView : public TPoolListView {
public:
    explicit TSelfListView(QWidget* AOwner = nullptr);
    ~TSelfListView() override;

    // The first free slot, or a new one at the end; it gets the next index and counts as in use
    // (ValidNum grows), but stays marked free until the caller fills it. With a bar attached the
    // virtual height is the header and every row in use, and the bar is hidden when the control
    // is higher than that, else shown over that height.
    TSelfListItem* FindAFreeItem();
    // Appends a row (taking it over) and counts its height.
    TSelfListItem* Add(std::unique_ptr<TSelfListItem> inItem);
    // Every slot emptied and free, ValidNum 0, a repaint; the slots, the virtual height and
    // the bar stay until the next FindAFreeItem.
    void Clear();

    void SetFVScrollBar(TScrollBar* Value) override;

protected:
    std::unique_ptr<TPoolListItem> NewSlot() const override;
    // Every slot is one line high.
    float FreedHeight(const TPoolListItem*) const override { return ItemHeight; }
    void PrepareRow(TPoolListItem* Row) override { Row->SetFHeight(ItemHeight); }
    bool RowInView(float Top, float Bottom, float HeaderH) const override;
    bool SelectsUnseenRows() const override { return true; }
    void Paint(QPainter& Canvas) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void MouseMove(TShiftState Shift, float X, float Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    // A double click at the press point.
    void DblClick();
};

} // namespace classroom
