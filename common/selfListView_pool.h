#pragma once
// The pooled flat lists: rows are slots that are marked free and handed out again rather than
// destroyed, each with hot areas (identified rectangles inside the row), drawn where the last
// paint put it. The selection is a press position in content coordinates that follows
// whichever row lies under it; the arrow keys move it a row up or down. An optional header row
// is painted over the top. The classroom's student list and the chat tool's message list are
// forms of it.

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <cstdint>
#include <memory>

#include "common/selfListView.h"

class QKeyEvent;

// One slot of a pooled list (or its header). The host's painter (OnDrawItem) is called with
// the row as Sender; it reads theIndex and DrawSelected from the row.
class TPoolListItem : public TCustomSelfListItem {
public:
    TPoolListItem();
    ~TPoolListItem() override;

    using TCustomSelfListItem::DrawOut;
    // Paints the row when its picture is stale and draws the picture less its outer pixel at
    // theDST, size (width - 1, height - 1).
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
    virtual void Clear();

    // The row's picture as last painted.
    const QImage& Buffer() const { return selfBuffer; }

    QByteArray HotArray;  // 20 bytes an area: int32 ID, then x, y, width, height (floats)
    int32_t theIndex = 0; // the row's number among rows in use, from 0
    bool isFree = true;   // the slot holds no data
    float PX = -1;        // where the row was last drawn; -1, -1 when it was not
    float PY = -1;
    bool DrawSelected = false; // the row is being painted selected
};

// The pooled list control. Concrete forms give the row class (NewSlot), the paint, the
// pointer and their own height rules.
class TPoolListView : public TCustomSelfListView {
public:
    explicit TPoolListView(QWidget* AOwner = nullptr);
    ~TPoolListView() override;

    void SetItemWAndH(float ww, float hh);
    // Numbers the slots in use 0, 1, ... in order; ValidNum becomes their count.
    void ResetIndex();
    // Removes and frees the row at a position; a position outside the list does nothing. The
    // content loses the row's height; the bar is hidden when the rest fits, else ranged.
    void Delete(int32_t index);
    // Empties the slot showing theData (it stays, free); data no slot shows changes nothing.
    // The content loses FreedHeight; when the bar was shown it is hidden (back to the top)
    // once the rest fits, else ranged, the view pulled back from past the new end.
    void Delete(const void* theData);
    // The arrow keys: 38 moves the selection a row up, 40 a row down.
    void OnKeyDown(int32_t KeyValue);
    // The number of slots, free ones included.
    int32_t GetItemsCount() const { return Count(); }

    // The header row, owned; setting a different one raises OnChange.
    TPoolListItem* FHeader() const { return SelfHeader.get(); }
    void SetFHeader(std::unique_ptr<TPoolListItem> Value);
    // The slot at a position of AllItems, or null.
    TPoolListItem* Slot(int32_t Index) const;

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
    // A new slot of the form's row class.
    virtual std::unique_ptr<TPoolListItem> NewSlot() const = 0;
    // The content height a slot emptied by Delete(theData) gives back.
    virtual float FreedHeight(const TPoolListItem* Slot) const = 0;
    // Gets a row ready before the paint measures it (the classroom fixes its height).
    virtual void PrepareRow(TPoolListItem*) {}
    // Whether a row from Top to Bottom (control coordinates) is drawn under a header HeaderH.
    virtual bool RowInView(float Top, float Bottom, float HeaderH) const = 0;
    // Whether the row under the press point counts as selected while it is out of view.
    virtual bool SelectsUnseenRows() const { return false; }

    // Heights and the bar are the pool's own: the tree list's rules take nothing here.
    float AddedHeight(const TCustomSelfListItem*) const override { return 0; }
    float AddedMaximum() const override { return VirtualHeight; }

    // The first free slot, or a new one at the end (FromBegin) or at position 1; it gets the
    // next index and counts as in use (ValidNum grows), but stays marked free until the
    // caller fills it. Created tells whether it is new.
    TPoolListItem* TakeFreeSlot(bool FromBegin, bool& Created);
    // Empties a slot and puts it back in the pool.
    void ReturnToPool(TPoolListItem* Slot);
    float headerHeight() const;
    // The bar hidden while the rows fit (HiddenWhenEqual: the control at least as high as the
    // virtual height; otherwise higher), else shown over the virtual height.
    void rangeBar(bool HiddenWhenEqual);
    // Walks the rows in use as the paint does, drawing those in view on Canvas, the selection
    // at the press point; answers the bottom of the last row in control coordinates and
    // counts the drawn rows in Drawn.
    float PaintRows(QPainter& Canvas, int32_t& Drawn);
    // Draws the header row, if any, over the top.
    void PaintHeader(QPainter& Canvas);
    // Records a press.
    void PressAt(float X, float Y);

    void MouseWheel(TShiftState Shift, int32_t WheelDelta, bool& Handled) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    std::unique_ptr<TPoolListItem> SelfHeader;
};
