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

#include "common/selfListView.h"

class QKeyEvent;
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

// One slot of the list (or its header). The host's painter (OnDrawItem) is called at every
// paint with the row as Sender; it reads DrawIndex and DrawSelected from the row.
class TSelfListItem : public TCustomSelfListItem {
public:
    TSelfListItem();
    ~TSelfListItem() override;

    using TCustomSelfListItem::DrawOut;
    // Paints the row through its painter (or the placeholder) and draws its picture less the
    // outer pixel at theDST, size (width - 1, height - 1).
    void DrawOut(QPainter& inCanvas, QPointF theDST, bool Selected, float opacity);
    // The same, into a destination rectangle.
    void DrawOut(QPainter& inCanvas, const QRectF& theDST, bool Selected, float opacity);

    // Hot areas: rectangles in row coordinates with an ID each. An existing ID is replaced.
    void AddAHotArea(int32_t ID, float xx, float yy, float ww, float hh);
    // No effect.
    void ModifyHotArea(int32_t, float, float, float, float) {}
    // The ID of the first area holding the point (edges included), else -1.
    int32_t CheckForHotIndex(float xx, float yy) const;
    // Clears the picture to transparent and removes the hot areas.
    void Clear();

    // The row's picture as last painted.
    const QImage& Buffer() const { return selfBuffer; }

    QByteArray HotArray;  // 20 bytes an area: int32 ID, then x, y, width, height (floats)
    int32_t theIndex = 0; // the row's number among rows in use, from 0
    bool isFree = true;   // the slot holds no data
    float PX = -1;        // where the row was last drawn; -1, -1 when it was not
    float PY = -1;
    bool DrawSelected = false; // the row is being painted selected
};

// The list. Its OnSendOut sends "Up " id " " area when a press and its release fall in one
// hot area of a drawn row, and "DBLClick " id on a double click on a drawn row; id is the
// row's index. It takes no pan gesture.
class TSelfListView : public TCustomSelfListView {
public:
    explicit TSelfListView(QWidget* AOwner = nullptr);
    ~TSelfListView() override;

    void SetItemWAndH(float ww, float hh);
    // The first free slot, or a new one at the end; it gets the next index and counts as in use
    // (ValidNum grows), but stays marked free until the caller fills it. With a bar attached the
    // virtual height is the header and every row in use, and the bar is hidden when the control
    // is higher than that, else shown over that height.
    TSelfListItem* FindAFreeItem();
    // Numbers the slots in use 0, 1, ... in order; ValidNum becomes their count.
    void ResetIndex();
    // Appends a row (taking it over) and counts its height.
    TSelfListItem* Add(std::unique_ptr<TSelfListItem> inItem);
    // Removes and frees the row at a position; a position outside the list does nothing.
    void Delete(int32_t index);
    // Empties the slot showing theData (it stays, free); data no slot shows changes nothing.
    void Delete(const void* theData);
    // Every slot emptied and free, ValidNum 0, a repaint; the slots, the virtual height and
    // the bar stay until the next FindAFreeItem.
    void Clear();
    // The arrow keys: 38 moves the selection a row up, 40 a row down.
    void OnKeyDown(int32_t KeyValue);

    void SetFVScrollBar(TScrollBar* Value) override;
    // The header row, owned; setting a different one raises OnChange.
    TSelfListItem* FHeader() const { return SelfHeader.get(); }
    void SetFHeader(std::unique_ptr<TSelfListItem> Value);
    // The slot at a position of AllItems.
    TSelfListItem* Slot(int32_t Index) const;

    float MouseDownY = -1;             // the press in content coordinates (press y - offset)
    float SelectedY = 0;               // bottom of the selected row in content coordinates
    float TotalY = 0;                  // running bottom while painting
    int32_t CurrentSelectedIndex = -1; // position of the selected row in AllItems, -1 for none
    int32_t ValidNum = 0;              // rows in use
    int32_t ItemNumOfLine = 1;         // rows per line
    float ItemHeight = 30;
    float ItemWidth = 100;
    float theMDX = -1; // the last press in control coordinates
    float theMDY = -1;

protected:
    // Heights and the bar are the list's own: the tree list's rules take nothing here.
    float AddedHeight(const TCustomSelfListItem*) const override { return 0; }
    float AddedMaximum() const override { return VirtualHeight; }
    void Paint(QPainter& Canvas) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void MouseMove(TShiftState Shift, float X, float Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void MouseWheel(TShiftState Shift, int32_t WheelDelta, bool& Handled) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    float headerHeight() const;
    // The bar hidden while the rows fit (Hides: the control higher than the virtual height;
    // otherwise at least as high), else shown over the virtual height.
    void rangeBar(bool HiddenWhenEqual);
    void notify();
    // A double click at the press point.
    void DblClick();

    std::unique_ptr<TSelfListItem> SelfHeader;
};

} // namespace classroom
