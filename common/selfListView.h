#pragma once
// The owner-drawn list and tree controls. TCustomSelfListItem and TCustomSelfListView hold
// what every list of the family shares: rows that own their children, the flat list of all
// rows, the content height and the host's scroll bars, the header, pointer tracking, clicks,
// the wheel, the touch pan and its fling. TSelfListView is the tree list with a picture cache
// per row and a back buffer; the grid list (selfListView2) and the record list (selfListView1)
// change only what differs.
//
// The controls never repaint themselves on selection, hover or scroll changes: they raise
// OnChange and the host repaints (Repaint). Only BringItemInView repaints by itself.

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "common/BasicClass.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/paintBox.h"
#include "platform/ui/scrollBar.h"

class QTimer;

// The sender of a list event: a row, or the control for its own events and the header.
class TListObject {
public:
    virtual ~TListObject() = default;
};

// Paints a row (or the header). theCanvas is open on the row's new, transparent picture (or
// on the control's back buffer); DST is the area to fill; the painter may raise WidthNeeded
// (0 on entry) to the width its content needs.
using TDrawItem = std::function<void(TListObject* Sender, QPainter& theCanvas, const QRectF& DST,
                                     float& WidthNeeded)>;
// A change of the control (repaint it), or a row added below another or destroyed.
using TChangeNotify = std::function<void(TListObject* Sender)>;
// A click; X and Y in the control's coordinates.
using TMouseUpNotify = std::function<void(TListObject* Sender, TMouseButton Button,
                                          TShiftState Shift, float X, float Y)>;
// The pointer over a row; X and Y in the control's coordinates.
using TMouseMoveNotify =
    std::function<void(TListObject* Sender, TShiftState Shift, float X, float Y)>;
// The path to a row: one byte with the number of levels n, then n signed 32-bit
// little-endian indexes, the first into the control's flat list, each further one among the
// children of the row named before it. Empty: not found.
using TIndexData = QByteArray;

// Runs Step; a failure it raises shows Message and goes no further.
template <class F> void RunReported(const QString& Message, F&& Step);

class TCustomSelfListView;

// One row of a list: a picture painted by the host, a size, the host's record, and child rows
// shown below it when it is expanded. A row owns its children; the control owns its top-level
// rows. Concrete row classes call ReportDeletion first thing in their destructors.
class TCustomSelfListItem : public TListObject {
public:
    TCustomSelfListItem() = default;
    ~TCustomSelfListItem() override;
    TCustomSelfListItem(const TCustomSelfListItem&) = delete;
    TCustomSelfListItem& operator=(const TCustomSelfListItem&) = delete;

    float Width() const { return FWidth; }
    // A new width marks the picture for repainting; the content height is not updated, so
    // hosts size a row before they add it.
    void SetFWidth(float Value);
    float Height() const { return FHeight; }
    void SetFHeight(float Value);
    // The host's record shown by the row; not owned.
    void* Data() const { return FData; }
    void SetData(void* Value) { FData = Value; }
    // True when the children are SHOWN (expanded); false at creation.
    bool Collapse() const { return FCollapse; }
    virtual void SetFCollapse(bool Value);

    int32_t ChildrenCount() const { return int32_t(Children.size()); }
    TCustomSelfListItem* Child(int32_t Index) const { return Children[size_t(Index)].get(); }
    TCustomSelfListItem* GetFirstChild() const;
    // The previous sibling; null for a first child and a top-level row.
    TCustomSelfListItem* GetPreItem() const;
    // Marks every row below this one, depth first, and then the row itself.
    void SetJustDelete();
    // Marks exactly the rows hidden inside collapsed subtrees below this row.
    void CheckForJustDelete();
    // Position among the parent's children, or -1.
    int32_t IndexOfChild(const TCustomSelfListItem* Item) const;
    // Takes the child at From out and puts it at To of the list without it (To past the end:
    // last). A From outside the children changes nothing; nothing is marked or repainted.
    void MoveChild(int32_t From, int32_t To);
    // The height the shown rows below this one take: 0 when collapsed, otherwise each child's
    // height and its own sub-height.
    float GetSubHeight() const;
    // The number of ancestors.
    int32_t Depth() const;
    // Whether every ancestor is expanded, so the row takes room in the list.
    bool IsShown() const;

    // The row's cached picture: Width x Height in whole pixels once the row has been drawn.
    const QImage& Picture() const { return selfBuffer; }
    // Whether the picture must be painted before it is next drawn; rows without a cache
    // are painted at every drawing.
    virtual bool IsStale() const { return true; }
    // Marks the picture for repainting (nothing to do for rows without a cache).
    virtual void Invalidate() {}

    // The painter used without OnDrawItem: white, and the current date-time as a number in red.
    void SelfDraw(QPainter& Canvas);
    // Draws the row at theDST and its shown children below it, advancing start by the room
    // they take; sets Stop at the first row whose top reaches totalHeight.
    virtual void DrawOut(QPainter& inCanvas, QPointF theDST, float& start, float HeaderH,
                         float ScrolledX, float totalHeight, bool& Stop, float opacity);
    // The shown row below this one under (X, Y), or null; start runs on past the rows passed.
    TCustomSelfListItem* CheckIfMouseInChild(float& start, float ScrolledX, float HeaderH, float X,
                                             float Y);
    // The room above inItem within this row's subtree, this row included; sets stop and
    // expands inItem's ancestors once it is found. Collapsed rows are searched only with
    // SearchCollapsed (their hidden rows then count, since they are about to be shown).
    float BringItemInView(TCustomSelfListItem* inItem, bool& stop, bool SearchCollapsed);
    // inData extended by the path below this row to inItem (or to the first row holding
    // DataObj); found tells whether it was.
    TIndexData IndexOf(const TCustomSelfListItem* inItem, bool& found,
                       const TIndexData& inData) const;
    TIndexData IndexOfByData(const void* DataObj, bool& found, const TIndexData& inData) const;
    // The row after / before the row inItem of this row's subtree in display order: after a
    // row comes its first child when its children are shown (or ignorCollapse), else its next
    // sibling, after a last child what follows its parent; the top-level rows follow one
    // another in the control's order. Null at the ends.
    TCustomSelfListItem* Next(TCustomSelfListItem* inItem, bool ignorCollapse) const;
    TCustomSelfListItem* Pre(TCustomSelfListItem* inItem, bool ignorCollapse) const;
    // The first shown row below this one whose bottom edge lies below the control's top edge;
    // start runs on past the rows passed.
    TCustomSelfListItem* GetFirstItemInView(float& start, float ScrolledX, float HeaderH) const;

    TDrawItem OnDrawItem;         // the host's painter of the row
    TMouseUpNotify OnMouseUp;     // a click on the row
    TMouseMoveNotify OnMouseMove; // the pointer moving over a top-level row
    TChangeNotify OnSubAdded;     // set by the control: every row added below this one
    TChangeNotify OnSubDeleted;   // set by the control: this row is being destroyed
    TChangeNotify OnDblClick;     // a double click on the row (Sender: the row)
    TChangeNotify DoMouseLeave; // the pointer left the control over this row (Sender: the control)
    std::function<void(QStringList& TheList)> OnGetChildren; // kept for the host, never called

    TCustomSelfListItem* parent = nullptr; // the parent row, null for a top-level row
    TCustomSelfListView* Viewer = nullptr; // the control the row belongs to
    uint8_t Color = 0;                     // free for the host
    // When the row is removed, its height is not taken off the content height (the record
    // lists read it; the tree list leaves it unused).
    bool JustDelete = false;

protected:
    // Makes inItem the last child and tells OnSubAdded, which reaches the control.
    TCustomSelfListItem* AddChild(std::unique_ptr<TCustomSelfListItem> inItem);
    // Tells OnSubDeleted that the row ends; once, however often it is called.
    void ReportDeletion();
    // Paints the picture anew through OnDrawItem or SelfDraw.
    void RepaintPicture(float& WidthNeeded);
    // Paints the row through OnDrawItem or SelfDraw straight onto Canvas at At, clipped to the
    // row (platform/ui/paintBox.h: PaintsStraight); its picture is left as it is.
    void PaintStraight(QPainter& Canvas, QPointF At, float opacity);
    // The picture was painted.
    virtual void PictureDrawn() {}
    // The width or the height changed (SetFWidth, SetFHeight).
    virtual void SizeChanged() {}
    // A new, blank picture of the row's size in whole pixels (halves to the even neighbour).
    void ReplacePicture();
    // Frees the children first to last, each reporting its own end.
    void FreeChildren();
    // Hides the children without telling the control (a row that ends).
    void ClearCollapse() { FCollapse = false; }

    QImage selfBuffer; // see Picture

private:
    friend class TCustomSelfListView;
    // inData extended by the path below this row to the first row that Matches, depth first.
    TIndexData pathTo(const std::function<bool(const TCustomSelfListItem*)>& Matches, bool& found,
                      const TIndexData& inData) const;
    // A new size drops the picture and marks the row for repainting.
    void resize(float Width, float Height);
    // Takes Item out of the children, handing it to the caller.
    std::unique_ptr<TCustomSelfListItem> TakeChild(TCustomSelfListItem* Item);

    float FWidth = 100;
    float FHeight = 50;
    void* FData = nullptr;
    bool FCollapse = false;
    std::vector<std::unique_ptr<TCustomSelfListItem>> Children; // in display order
    bool FDeletionReported = false;
};

// The control of the family: a paint box that lays rows out top to bottom, indents nested
// rows by 10 per ancestor, and scrolls through the host's scroll bars.
class TCustomSelfListView : public TPaintBox, public TListObject {
public:
    explicit TCustomSelfListView(QWidget* AOwner = nullptr);
    ~TCustomSelfListView() override;

    // The number of rows, nested rows included.
    int32_t Count() const { return int32_t(AllItems.size()); }
    // A row of the flat list, in order of addition.
    TCustomSelfListItem* Items(int32_t Index) const { return AllItems[size_t(Index)]; }

    // Removes and frees a row with its subtree; the result carries no value.
    int32_t Delete(TCustomSelfListItem* inItem);
    // Frees every row and resets offsets, content size and selection.
    virtual void ClearAll();
    TIndexData IndexOf(const TCustomSelfListItem* inItem) const;
    TIndexData IndexOfByData(const void* inData) const;
    // The first row showing inData shows nothing from then on (EmptyRow).
    void EmptyData(const void* inData);
    // Row, one of this list's rows that its owner kept, shows nothing from then on (EmptyRow),
    // without the search EmptyData makes.
    void EmptyItem(TCustomSelfListItem* Row);
    // Selects the first row showing inData (not null) and answers it, or null; raises nothing.
    TCustomSelfListItem* SelectItem(const void* inData);
    void SelectFirstItem();
    void IncreaseHeight(float inHeight);
    void AdjustWidth(float inWidth);
    // Expands inItem's ancestors, scrolls it into view and repaints; answers 0.
    virtual float BringItemInView(TCustomSelfListItem* inItem);

    // The host's bars, not owned. The control follows their changes and sets their ranges.
    TScrollBar* VScrollBar() const { return FVScrollBar; }
    virtual void SetFVScrollBar(TScrollBar* Value);
    TScrollBar* HScrollBar() const { return FHScrollBar; }
    virtual void SetFHScrollBar(TScrollBar* Value);
    // The strip above the rows painted by OnHeaderPaint; 0: no header.
    float HeaderHeight() const { return FHeaderHeight; }
    void SetFHeaderHeight(float Value);

    // The fling timer (80 ms), owned.
    const QTimer* VScrollTimer() const { return FVScrollTimer; }
    // One step of the fling, run by the timer.
    void AutoScrollTimer();

    // The row's control reacts to an expanded or collapsed row (from SetFCollapse).
    virtual void ItemCollapseChanged(TCustomSelfListItem* Item, float OldSubHeight);

    TChangeNotify OnChange;          // the control changed: repaint it
    TDrawItem OnHeaderPaint;         // paints the header over the rows
    TMouseUpNotify OnHeaderMouseUp;  // a click on the header
    TSendOut OnSendOut;              // "gesture" when a fling starts, "stopgesture" when it ends
    TChangeNotify OnSelfMouseLeavel; // kept for the host, never called
    std::function<void(QStringList& TheList)> OnGetChildren; // kept for the host, never called

    // The top-level row after / before Row in the control's order, or null.
    TCustomSelfListItem* NextTopItem(const TCustomSelfListItem* Row) const;
    TCustomSelfListItem* PreTopItem(const TCustomSelfListItem* Row) const;

    float scrollX = 0;            // the VERTICAL offset of the content, 0 or negative
    float scrollY = 0;            // the HORIZONTAL offset of the content, 0 or negative
    float VirtualHeight = 0;      // the height of the content (shown rows)
    float VirtualWidth = 0;       // the widest content width the rows reported
    bool MouseIsOnHeader = false; // the pointer was last seen over the header
    TCustomSelfListItem* MouseInItem = nullptr; // the row under the pointer
    TCustomSelfListItem* Selected = nullptr;    // the selected row
    bool isGesture = false;                     // a fling runs; clicks are ignored
    bool isPanning = false;                     // a pan has moved the list
    int32_t aniCount = 0;                       // step of the fling, 0..13
    float AutoScrollDis = 0;                    // fling distance unit, signed
    QPointF PanStartP;                          // where the pan began
    QPointF LastPanP;                           // where it was last seen
    double PanStartT = 0;                       // when it began, ms
    double LastPanT = 0;                        // when it was last seen, ms
    float MouseSkipD = -1;                      // -1 at creation and after ClearAll
    int32_t FCount = 0;                         // 0 at creation and after ClearAll

protected:
    // Appends a top-level row, taking it over.
    TCustomSelfListItem* AddRow(std::unique_ptr<TCustomSelfListItem> inItem);

    // The content height a newly registered shown row adds.
    virtual float AddedHeight(const TCustomSelfListItem* Item) const;
    // The content height a removed row takes away.
    virtual float RemovedHeight(const TCustomSelfListItem* Item) const;
    // The bar's maximum for the content height (attach, IncreaseHeight, expand, collapse).
    virtual float ContentMaximum() const;
    // The bar's maximum after a row was added.
    virtual float AddedMaximum() const;
    // Whether an expanded row makes the bar scroll.
    virtual bool ExpandOverflows() const;
    // Whether collapsed rows are searched by BringItemInView.
    virtual bool SearchesCollapsed() const { return true; }
    // The content height a row attached below a connected row adds: by default only a shown
    // row takes room (expanding its parent counts the others).
    virtual float AttachedHeight(const TCustomSelfListItem* Item) const;
    // Moves the bar so a row whose top stands at Top comes into view; Wanted is the row and
    // Holder its top-level row.
    virtual void ScrollIntoView(float Top, TCustomSelfListItem* Wanted,
                                TCustomSelfListItem* Holder);
    // The colour the back buffer is cleared to.
    virtual QColor BufferColor() const { return Qt::white; }
    // Draws the top-level rows that have data.
    virtual void DrawRows(QPainter& Canvas);
    // What EmptyData does to the row it found: by default the row loses its data.
    virtual void EmptyRow(TCustomSelfListItem* Row);
    // Whether top-level rows without data are drawn like the others (not by default).
    virtual bool DrawsRowsWithoutData() const { return false; }
    // Whether a newly selected row's click handler that fails is called once more.
    virtual bool RetriesFailedClick() const { return false; }
    // The room a top-level row without data keeps when the rows are drawn (none by default:
    // the rows after it move up).
    virtual float RoomWithoutData(const TCustomSelfListItem*) const { return 0; }
    // Whether (X, Y) lies on the top-level Row; advances start past it. Column counts the
    // top-level rows for controls that place several on a line.
    virtual bool HitsTopRow(TCustomSelfListItem* Row, int32_t& Column, float& start, float X,
                            float Y);
    // A registered row is being destroyed.
    virtual void SubItemDeleted(TCustomSelfListItem* Item);
    // Ranges the bar after a row was registered.
    virtual void RangeAfterAdd();
    // The content fits the view, header included.
    virtual bool Fits() const { return float(height()) >= VirtualHeight + FHeaderHeight; }

    // The fling timer: a form may run the fling on a timer of its own.
    virtual void StartFlickTimer();
    virtual void StopFlickTimer();
    virtual bool FlickTimerRunning() const;
    // The duration a fling is reckoned with, from the measured milliseconds; a duration of 0
    // or less starts no fling.
    virtual double FlingDuration(double Elapsed) const { return Elapsed; }
    // When a gesture event happened, in milliseconds.
    virtual double GestureTime(const TGestureEventInfo& EventInfo) const { return EventInfo.Time; }
    // A drag of Dy pixels over Elapsed milliseconds ended: beyond FlingThreshold it starts the
    // fling (or restarts a running one at its strongest step), otherwise the gesture ends.
    // Answers whether it flings.
    bool Fling(double Elapsed, double Dy);
    // Selects the first row of the next variation group after inItem in the flat list,
    // wrapping to the start, as the record lists' GetNextVa do.
    void SelectNextVariation(TCustomSelfListItem* inItem,
                             const std::function<bool(const TCustomSelfListItem*)>& IsVariation);
    // Scrolls so a row whose top stands at Top comes into view: above the top edge by the
    // distance, below the bottom edge by the overshoot and Holder's height (the record lists).
    void ScrollTopRowIntoView(float Top, const TCustomSelfListItem* Holder);

    // Finds the row under the pointer: header, top-level rows, shown children.
    void TrackPointer(TShiftState Shift, float X, float Y);
    // The click on the row the pointer found; Marker follows the steps reached.
    void ClickRow(TMouseButton Button, TShiftState Shift, float X, float Y, QString& Marker);
    // Frees every row without re-ranging the bar for each.
    void FreeAllRows();
    bool IsListed(const TCustomSelfListItem* Item) const;
    // Whether Row, alive when FRemovals stood at Removals, still is.
    bool StillThere(const TCustomSelfListItem* Row, uint64_t Removals) const;
    void NotifyChange();
    void RangeAfterRemoval();
    void StopAutoScroll();

    void Paint(QPainter& Canvas) override;
    void MouseMove(TShiftState Shift, float X, float Y) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void MouseWheel(TShiftState Shift, int32_t WheelDelta, bool& Handled) override;
    void CMGesture(const TGestureEventInfo& EventInfo) override;
    // A double click on the row under the pointer selects it (nothing marked, no OnChange)
    // and tells its OnDblClick; the release that ends that double click is then no click of
    // the row (its OnMouseUp is not told).
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

    // Every row, top-level and nested, in order of registration. Top-level rows are owned by
    // the control, nested ones by their parents.
    std::vector<TCustomSelfListItem*> AllItems;
    // How far the fling moves at each step, in units of AutoScrollDis.
    std::array<float, 13> FlingFactors = {0.4f, 0.5f,  0.45f, 0.4f, 0.35f, 0.3f, 0.25f,
                                          0.2f, 0.15f, 0.1f,  0.1f, 0.05f, 0.01f};
    // A pan that ends closer than this to its start does not fling.
    float FlingThreshold = 3;

private:
    void SubItemAdded(TCustomSelfListItem* Item);
    // Attaches Value in Slot: over content that fits it starts disabled at 0, otherwise it
    // gets Maximum; from then on its value, negated and rounded, is Offset.
    void attachBar(QPointer<TScrollBar>& Slot, TScrollBar* Value, bool ContentFits, float Maximum,
                   float& Offset);
    void PanEnded(const TGestureEventInfo& EventInfo);
    // Whether the pan and the fling may move the vertical bar.
    bool BarScrolls() const;

    QPointer<TScrollBar> FVScrollBar;
    QPointer<TScrollBar> FHScrollBar;
    float FHeaderHeight = 0;
    QTimer* FVScrollTimer;                                  // owned through the Qt parent
    std::unordered_set<const TCustomSelfListItem*> FListed; // the rows of AllItems
    static bool isInSubtree(const TCustomSelfListItem* Row, const TCustomSelfListItem* Top);

    bool FEndsDoubleClick = false; // the next release ends a double click a row was told of
    bool FFreeing = false;         // FreeAllRows runs; single removals are not tracked
    uint64_t FRemovals = 0;        // rows removed so far, to tell whether a row outlived a handler
};

// A row of the tree list, with its picture cached until Changed.
class TSelfListItem : public TCustomSelfListItem {
public:
    TSelfListItem() = default;
    ~TSelfListItem() override;

    TSelfListItem* AddItem(std::unique_ptr<TSelfListItem> inItem);
    TSelfListItem* GetFirstChild() const;

    bool IsStale() const override { return Changed; }
    void Invalidate() override { Changed = true; }

    QString Text;        // free for the host
    bool Changed = true; // the picture must be painted again before it is next drawn

protected:
    void PictureDrawn() override { Changed = false; }
};

// The tree list: rows composed in a back buffer, the header painted over them.
class TSelfListView : public TCustomSelfListView {
public:
    explicit TSelfListView(QWidget* AOwner = nullptr);

    TSelfListItem* Add(std::unique_ptr<TSelfListItem> inItem);
};

template <class F> void RunReported(const QString& Message, F&& Step)
{
    try {
        Step();
    } catch (...) {
        MessageDlg(Message);
    }
}
