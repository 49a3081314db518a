/*
 * Keeps, draws and hit-tests a scrolling tree of rows. Parents own their nested rows, while the
 * list owns the top-level ones through raw pointers; AllItems also holds nested rows that
 * announced themselves through OnSubAdded, in order of arrival rather than display. Painting and
 * pointer tracking walk the top-level rows with a running height and descend into the open ones.
 * VirtualHeight is kept as rows come, go, open and close, and sets the vertical bar's range; the
 * bar's handler writes the offset back. Here scrollX is the vertical offset and scrollY the
 * horizontal one, both the bar's value negated, and FCollapse being true means the row is open.
 */
#include "common/selfListView.h"

#include <QDateTime>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/rtl/exceptions.h"
#include "platform/ui/messageBox.h"

namespace {
// Whole pixels of a size, halves to the even neighbour.
int pixels(float Value)
{
    // 20.5 gives 20 and 21.5 gives 22 under the default rounding mode; a negative size gives 0,
    // which callers treat as nothing to draw.
    return std::max(0, int(std::nearbyint(Value)));
}

// Appends four bytes, lowest first, whatever the machine's byte order: 258 becomes 02 01 00 00.
void appendIndex(TIndexData& Path, int32_t Index)
{
    const auto u = uint32_t(Index);
    for (int shift = 0; shift < 32; shift += 8)
        Path.append(char((u >> shift) & 0xFF));
}

// inData one level deeper, ending in Index.
TIndexData deeper(const TIndexData& inData, int32_t Index)
{
    // The first byte counts the levels and four bytes follow for each. Child 5 of top row 2 turns
    // 01|02 00 00 00 into 02|02 00 00 00|05 00 00 00. The path must not be empty, since its first
    // byte is raised in place.
    TIndexData path = inData;
    path[0] = char(uint8_t(path[0]) + 1);
    appendIndex(path, Index);
    return path;
}

// A path of one level: the count byte 1, then the index in AllItems.
TIndexData topPath(int32_t Index)
{
    TIndexData path(1, char(1));
    appendIndex(path, Index);
    return path;
}

// The fling's first step after a pan of Ms milliseconds: slow swipes start late in the table.
int32_t firstFlingStep(double Ms)
{
    // The limits are exclusive, so exactly 150 ms falls through to step 3 and exactly 100 ms to
    // step 0. A later first step leaves fewer timer ticks: from 8 the fling has steps 8 to 12
    // left, five ticks.
    if (Ms > 400)
        return 8;
    if (Ms > 300)
        return 7;
    if (Ms > 250)
        return 6;
    if (Ms > 200)
        return 5;
    if (Ms > 150)
        return 4;
    if (Ms > 100)
        return 3;
    return 0;
}

// The current date-time as the runtime's day count since 30 December 1899.
double nowAsDays()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Adding the offset from UTC shifts the count to local time before it is split into days;
    // 25569 is the number of days from 30 December 1899 to 1 January 1970.
    const double ms = double(now.toMSecsSinceEpoch()) + now.offsetFromUtc() * 1000.0;
    return ms / 86400000.0 + 25569.0;
}
} // namespace

// ---- TCustomSelfListItem ----

TCustomSelfListItem::~TCustomSelfListItem()
{
    try {
        // Reported before the children are freed, so the handler still finds the row's subtree
        // whole. When a derived destructor has already reported, this call does nothing.
        ReportDeletion();
    } catch (const Exception&) {
        // A host's handler that fails cannot keep the row alive: it ends all the same. Any
        // other failure is a fault and ends the program.
    }
    FreeChildren();
}

// The children report their own deletion as they go, and the list then walks their parent
// pointers; this row must therefore still exist while they are freed.
void TCustomSelfListItem::FreeChildren()
{
    // First to last; the list is emptied first so nothing sees half-freed children.
    std::vector<std::unique_ptr<TCustomSelfListItem>> children;
    children.swap(Children);
    for (auto& child : children)
        child.reset();
}

// Gives the row a fresh buffer of its rounded size, or a null image when either side rounds to 0.
// The new pixels are uninitialised until something is drawn over them.
void TCustomSelfListItem::ReplacePicture()
{
    const QSize size(pixels(FWidth), pixels(FHeight));
    selfBuffer = size.isEmpty() ? QImage() : QImage(size, QImage::Format_ARGB32_Premultiplied);
}

void TCustomSelfListItem::ReportDeletion()
{
    if (FDeletionReported)
        return;
    // Set before the handler runs, so neither a handler that fails nor the base destructor can
    // lead to a second report.
    FDeletionReported = true;
    if (OnSubDeleted) {
        // A copy is called because the handler may replace or clear OnSubDeleted, which would
        // destroy the function while it is running. The other handlers here are copied for the
        // same reason.
        const auto handler = OnSubDeleted;
        handler(this);
    }
}

void TCustomSelfListItem::SetFWidth(float Value)
{
    resize(Value, FHeight);
}

void TCustomSelfListItem::SetFHeight(float Value)
{
    resize(FWidth, Value);
}

// Both setters come through here. An unchanged size keeps the picture; a new one drops it, as it
// was drawn for the old size.
void TCustomSelfListItem::resize(float Width, float Height)
{
    if (Width == FWidth && Height == FHeight)
        return;
    FWidth = Width;
    FHeight = Height;
    selfBuffer = QImage();
    Invalidate();
    SizeChanged();
}

// Opens the row on true and closes it on false. Setting the same value again must do nothing, or
// the list would add or subtract the children's height twice.
void TCustomSelfListItem::SetFCollapse(bool Value)
{
    if (Value == FCollapse)
        return;
    // Measured before the change: once the row is closed GetSubHeight answers 0, and the list
    // could no longer tell how much room to give back.
    const float old = GetSubHeight();
    FCollapse = Value;
    if (Viewer)
        Viewer->ItemCollapseChanged(this, old);
}

TCustomSelfListItem* TCustomSelfListItem::GetFirstChild() const
{
    return Children.empty() ? nullptr : Children.front().get();
}

// The sibling just before this row, not the row shown above it as in Pre. Null for a first child
// and for a top-level row.
TCustomSelfListItem* TCustomSelfListItem::GetPreItem() const
{
    if (!parent)
        return nullptr;
    const int32_t i = parent->IndexOfChild(this);
    return i > 0 ? parent->Child(i - 1) : nullptr;
}

// Marks the whole subtree, this row included, whether rows are open or closed.
void TCustomSelfListItem::SetJustDelete()
{
    for (const auto& child : Children)
        child->SetJustDelete();
    JustDelete = true;
}

// Marks the rows hidden below closed rows. A closed child with children has its subtree marked and
// its own mark taken off again, while an open one is searched further down. Children without
// children of their own are left as they are.
void TCustomSelfListItem::CheckForJustDelete()
{
    for (const auto& child : Children) {
        if (child->Children.empty())
            continue;
        if (!child->FCollapse) {
            child->SetJustDelete();
            child->JustDelete = false;
        } else {
            child->CheckForJustDelete();
        }
    }
}

int32_t TCustomSelfListItem::IndexOfChild(const TCustomSelfListItem* Item) const
{
    for (size_t i = 0; i < Children.size(); ++i) {
        if (Children[i].get() == Item)
            return int32_t(i);
    }
    return -1;
}

void TCustomSelfListItem::MoveChild(int32_t From, int32_t To)
{
    if (From < 0 || From >= ChildrenCount())
        return;
    std::unique_ptr<TCustomSelfListItem> row = std::move(Children[size_t(From)]);
    Children.erase(Children.begin() + From);
    // To is read after the row has been taken out, so it is the final position. Moving 0 to 2 in A
    // B C D leaves B C D, then gives B C A D. A To beyond either end is clamped to it.
    const int32_t at = std::clamp(To, 0, ChildrenCount());
    Children.insert(Children.begin() + at, std::move(row));
}

// The room taken below this row, without its own height. An open row with an open child of 20
// holding two rows of 10, and a closed child of 30, gives 20 + 20 + 30 = 70.
float TCustomSelfListItem::GetSubHeight() const
{
    if (!FCollapse)
        return 0;
    float h = 0;
    for (const auto& child : Children)
        h += child->FHeight + child->GetSubHeight();
    return h;
}

// 0 for a top-level row; DrawOut indents by 10 pixels for each level.
int32_t TCustomSelfListItem::Depth() const
{
    int32_t n = 0;
    for (const TCustomSelfListItem* p = parent; p; p = p->parent)
        ++n;
    return n;
}

// Looks only at the rows above: a closed row is itself shown as long as its ancestors are open,
// and a top-level row counts as shown.
bool TCustomSelfListItem::IsShown() const
{
    for (const TCustomSelfListItem* p = parent; p; p = p->parent) {
        if (!p->FCollapse)
            return false;
    }
    return true;
}

// Takes ownership of inItem, which must not be null. Only that row gets the viewer and the
// handlers; rows already below it are not touched, so a subtree the list is to know row by row is
// attached from the top down.
TCustomSelfListItem* TCustomSelfListItem::AddChild(std::unique_ptr<TCustomSelfListItem> inItem)
{
    TCustomSelfListItem* item = inItem.get();
    // The links come before the announcement, because the list's SubItemAdded walks the parents to
    // decide whether the new row takes up room now.
    item->parent = this;
    item->Viewer = Viewer;
    item->OnSubDeleted = OnSubDeleted;
    Children.push_back(std::move(inItem));
    // Whatever this row's OnSubAdded is when a row arrives below the new child, it hears of it.
    item->OnSubAdded = [this](TListObject* Sender) {
        if (OnSubAdded)
            OnSubAdded(Sender);
    };
    if (OnSubAdded) {
        const auto handler = OnSubAdded;
        handler(item);
    }
    return item;
}

// Hands the row to the caller, or null when it is not a child here. The row keeps its parent
// pointer and stays registered with the list until it is destroyed.
std::unique_ptr<TCustomSelfListItem> TCustomSelfListItem::TakeChild(TCustomSelfListItem* Item)
{
    const int32_t i = IndexOfChild(Item);
    if (i < 0)
        return nullptr;
    std::unique_ptr<TCustomSelfListItem> taken = std::move(Children[size_t(i)]);
    Children.erase(Children.begin() + i);
    return taken;
}

// Walks in display order: the first child when the row is open, else the next sibling, else the
// next sibling of the nearest ancestor that has one, and finally the next top-level row.
// ignorCollapse makes closed rows be entered too.
TCustomSelfListItem* TCustomSelfListItem::Next(TCustomSelfListItem* inItem,
                                               bool ignorCollapse) const
{
    if (!inItem)
        return nullptr;
    if (inItem->ChildrenCount() > 0 && (inItem->Collapse() || ignorCollapse))
        return inItem->GetFirstChild();
    for (const TCustomSelfListItem* row = inItem; row;) {
        const TCustomSelfListItem* p = row->parent;
        if (!p)
            return row->Viewer ? row->Viewer->NextTopItem(row) : nullptr;
        const int32_t i = p->IndexOfChild(row);
        if (i + 1 < p->ChildrenCount())
            return p->Child(i + 1);
        row = p;
    }
    return nullptr;
}

// The reverse of Next: a first child leads to its parent, and any other row to the last row
// reachable in the subtree of the row before it.
TCustomSelfListItem* TCustomSelfListItem::Pre(TCustomSelfListItem* inItem, bool ignorCollapse) const
{
    if (!inItem)
        return nullptr;
    TCustomSelfListItem* before = nullptr;
    if (TCustomSelfListItem* p = inItem->parent) {
        const int32_t i = p->IndexOfChild(inItem);
        if (i <= 0)
            return p;
        before = p->Child(i - 1);
    } else {
        before = inItem->Viewer ? inItem->Viewer->PreTopItem(inItem) : nullptr;
    }
    // The last shown row of the subtree before.
    while (before && before->ChildrenCount() > 0 && (before->Collapse() || ignorCollapse))
        before = before->Child(before->ChildrenCount() - 1);
    return before;
}

// The first descendant whose bottom edge lies below the control's top. With no header, ScrolledX
// -50 and rows of 20, the bottoms lie at -30, -10 and 10, so the third is returned. On return
// start includes the found row's height, or the whole open subtree when nothing was found.
TCustomSelfListItem* TCustomSelfListItem::GetFirstItemInView(float& start, float ScrolledX,
                                                             float HeaderH) const
{
    if (!FCollapse)
        return nullptr;
    for (const auto& child : Children) {
        if (!child)
            continue;
        start += child->Height();
        if (start + ScrolledX + HeaderH > 0)
            return child.get();
        if (TCustomSelfListItem* below = child->GetFirstItemInView(start, ScrolledX, HeaderH))
            return below;
    }
    return nullptr;
}

// The drawing for rows without OnDrawItem: the time of painting as a day number. A buffered row
// goes on showing the number of its last repaint.
void TCustomSelfListItem::SelfDraw(QPainter& Canvas)
{
    const QRectF area(0, 0, FWidth, FHeight);
    Canvas.fillRect(area, Qt::white);
    Canvas.setPen(QColor(0xFF, 0, 0));
    Canvas.setFont(SizedFont(18));
    Canvas.drawText(area, Qt::AlignCenter | Qt::TextSingleLine,
                    QString::number(nowAsDays(), 'g', 15));
}

// Redraws the row into its own buffer. WidthNeeded is the painter's way to say how wide the
// content is; SelfDraw leaves it as it was.
void TCustomSelfListItem::RepaintPicture(float& WidthNeeded)
{
    const QSize size(pixels(FWidth), pixels(FHeight));
    if (size.isEmpty()) {
        selfBuffer = QImage();
    } else {
        if (selfBuffer.size() != size)
            selfBuffer = QImage(size, QImage::Format_ARGB32_Premultiplied);
        // A new image has undefined pixels and a reused one the previous picture; clearing
        // prevents either from showing through where the row paints nothing.
        selfBuffer.fill(Qt::transparent);
        QPainter canvas(&selfBuffer);
        if (OnDrawItem) {
            const auto painter = OnDrawItem;
            painter(this, canvas, QRectF(0, 0, size.width(), size.height()), WidthNeeded);
        } else {
            SelfDraw(canvas);
        }
    }
    PictureDrawn();
}

// Draws onto the target without the row's buffer. The clip holds a painter to the row's rounded
// size as the buffer would, and save and restore keep clip, offset and opacity from reaching the
// next row. The width the painter reports is not used here.
void TCustomSelfListItem::PaintStraight(QPainter& Canvas, QPointF At, float opacity)
{
    const QSize size(pixels(FWidth), pixels(FHeight));
    if (size.isEmpty())
        return;
    Canvas.save();
    Canvas.setOpacity(opacity);
    Canvas.translate(At);
    Canvas.setClipRect(QRect(QPoint(0, 0), size), Qt::IntersectClip);
    float widthNeeded = 0;
    if (OnDrawItem) {
        const auto painter = OnDrawItem;
        painter(this, Canvas, QRectF(0, 0, size.width(), size.height()), widthNeeded);
    } else {
        SelfDraw(Canvas);
    }
    Canvas.restore();
}

// start is the row's top within the content and is moved past the row and its open children, so
// the next sibling can be placed. Stop tells the callers that the bottom of the view was reached
// and later rows need no drawing.
void TCustomSelfListItem::DrawOut(QPainter& inCanvas, QPointF theDST, float& start, float HeaderH,
                                  float ScrolledX, float totalHeight, bool& Stop, float opacity)
{
    Stop = false;
    // With start 100, ScrolledX -130 and a header of 20 the top is at -10: a row of 24 ends at 14
    // and is drawn, one of 8 ends at -2 and is skipped. A skipped row still advances start, and
    // its children are still tried.
    const float top = start + ScrolledX + HeaderH;
    if (!(top < 0 && top + FHeight < 0)) {
        if (top >= totalHeight) {
            Stop = true;
            return;
        }
        const float indent = 10.0f * float(Depth());
        const float left = float(theDST.x()) + (Viewer ? Viewer->scrollY : 0) + indent;
        if (PaintsStraight(inCanvas)) {
            PaintStraight(inCanvas, QPointF(left, theDST.y()), opacity);
            start += FHeight;
            if (FCollapse) {
                for (const auto& child : Children) {
                    child->DrawOut(inCanvas, QPointF(0, ScrolledX + start + HeaderH), start,
                                   HeaderH, ScrolledX, totalHeight, Stop, 1);
                    if (Stop)
                        return;
                }
            }
            return;
        }
        float widthNeeded = 0;
        const bool repainted = IsStale();
        if (repainted)
            RepaintPicture(widthNeeded);
        // The painter reports a width only when the row is redrawn, so the list is widened only
        // then. The indent is added because the row starts that far to the right.
        if (repainted && Viewer && float(Viewer->width()) < widthNeeded + indent)
            Viewer->AdjustWidth(widthNeeded + indent);
        if (!selfBuffer.isNull()) {
            const qreal was = inCanvas.opacity();
            if (opacity != 1)
                inCanvas.setOpacity(opacity);
            inCanvas.drawImage(QPointF(left, theDST.y()), selfBuffer);
            if (opacity != 1)
                inCanvas.setOpacity(was);
        }
    }
    // Advanced before the children are drawn, since they begin at this row's bottom edge.
    start += FHeight;
    if (!FCollapse)
        return;
    for (const auto& child : Children) {
        child->DrawOut(inCanvas, QPointF(0, ScrolledX + start + HeaderH), start, HeaderH, ScrolledX,
                       totalHeight, Stop, 1);
        if (Stop)
            return;
    }
}

// start must be the top of the children, that is the bottom of this row. On a miss it moves past
// the whole open subtree, so the caller can go on with the next row; on a hit it is left
// unchanged. A pixel is left out at the right and bottom, and X must be at least 1.
TCustomSelfListItem* TCustomSelfListItem::CheckIfMouseInChild(float& start, float ScrolledX,
                                                              float HeaderH, float X, float Y)
{
    float s = start;
    for (const auto& child : Children) {
        const float top = s + ScrolledX + HeaderH;
        if (X >= 1 && X <= child->FWidth - 1 && Y >= top && Y <= top + child->FHeight - 1)
            return child.get();
        s += child->FHeight;
        if (!child->Children.empty() && child->FCollapse) {
            if (TCustomSelfListItem* hit = child->CheckIfMouseInChild(s, ScrolledX, HeaderH, X, Y))
                return hit;
        }
    }
    start = s;
    return nullptr;
}

// Until stop is set the result is the height this subtree takes; once set, it is the distance from
// this row's top to the wanted row's top. With rows of 20, the second child gives 20 + 20 + 0 =
// 40.
float TCustomSelfListItem::BringItemInView(TCustomSelfListItem* inItem, bool& stop,
                                           bool SearchCollapsed)
{
    if (this == inItem) {
        stop = true;
        // Opens from the nearest ancestor outwards. Rows still inside a closed one are not counted
        // by the list; the outermost closed row, opened last, brings in the whole height once.
        for (TCustomSelfListItem* p = parent; p; p = p->parent)
            p->SetFCollapse(true);
        return 0;
    }
    // A closed row is not entered unless SearchCollapsed is set, so a row hidden below it is not
    // found.
    if (Children.empty() || (!FCollapse && !SearchCollapsed))
        return FHeight;
    float above = 0;
    for (const auto& child : Children) {
        const float h = child->BringItemInView(inItem, stop, SearchCollapsed);
        if (stop)
            return FHeight + above + h;
        above += h;
    }
    return FHeight + (FCollapse ? above : 0);
}

TIndexData TCustomSelfListItem::IndexOf(const TCustomSelfListItem* inItem, bool& found,
                                        const TIndexData& inData) const
{
    return pathTo([inItem](const TCustomSelfListItem* Row) { return Row == inItem; }, found,
                  inData);
}

TIndexData TCustomSelfListItem::IndexOfByData(const void* DataObj, bool& found,
                                              const TIndexData& inData) const
{
    return pathTo([DataObj](const TCustomSelfListItem* Row) { return Row->FData == DataObj; },
                  found, inData);
}

// Searches depth first, open or closed, and returns the path of the first match. This row itself
// is not tested: inData is its own path, and without one there is no level count to extend.
TIndexData
TCustomSelfListItem::pathTo(const std::function<bool(const TCustomSelfListItem*)>& Matches,
                            bool& found, const TIndexData& inData) const
{
    found = false;
    if (Children.empty() || inData.isEmpty())
        return {};
    for (size_t i = 0; i < Children.size(); ++i) {
        const TIndexData path = deeper(inData, int32_t(i));
        if (Matches(Children[i].get())) {
            found = true;
            return path;
        }
        const TIndexData below = Children[i]->pathTo(Matches, found, path);
        if (found)
            return below;
    }
    return {};
}

// ---- TCustomSelfListView ----

TCustomSelfListView::TCustomSelfListView(QWidget* AOwner)
    : TPaintBox(AOwner), FVScrollTimer(new QTimer(this))
{
    // While it runs the timer gives one fling step every 80 ms.
    FVScrollTimer->setInterval(80);
    QObject::connect(FVScrollTimer, &QTimer::timeout, this, [this] { AutoScrollTimer(); });
    SetPanGesture(true);
}

// The bars' handlers hold a pointer to this list and the bars may outlive it, so they are cleared
// first. The rows go here rather than with the members, because their deletion handlers still read
// the list's fields.
TCustomSelfListView::~TCustomSelfListView()
{
    FVScrollTimer->stop();
    if (FVScrollBar)
        FVScrollBar->OnChange = nullptr;
    if (FHScrollBar)
        FHScrollBar->OnChange = nullptr;
    FreeAllRows();
}

// Nested rows stand among the top-level ones in AllItems; a null parent tells them apart. Null
// when Row is not registered or is the last top-level row.
TCustomSelfListItem* TCustomSelfListView::NextTopItem(const TCustomSelfListItem* Row) const
{
    auto it = std::find(AllItems.begin(), AllItems.end(), Row);
    if (it == AllItems.end())
        return nullptr;
    for (++it; it != AllItems.end(); ++it) {
        if (*it && !(*it)->parent)
            return *it;
    }
    return nullptr;
}

// Searches backwards from Row. For a row that is not registered the search begins at the end and
// gives the last top-level row.
TCustomSelfListItem* TCustomSelfListView::PreTopItem(const TCustomSelfListItem* Row) const
{
    auto it = std::find(AllItems.begin(), AllItems.end(), Row);
    while (it != AllItems.begin()) {
        --it;
        if (*it && !(*it)->parent)
            return *it;
    }
    return nullptr;
}

void TCustomSelfListView::mouseDoubleClickEvent(QMouseEvent* Event)
{
    TPaintBox::mouseDoubleClickEvent(Event);
    if (TCustomSelfListItem* row = MouseInItem) {
        Selected = row;
        if (row->OnDblClick) {
            // Makes MouseUp swallow the release that ends the double click, so the row does not
            // also get a click. Without a double-click handler that release counts as an ordinary
            // click.
            FEndsDoubleClick = true;
            const auto handler = row->OnDblClick;
            handler(row);
        }
    }
}

// Takes ownership; the row lives until Delete or FreeAllRows frees it. The handlers are set here,
// so rows later added below it are registered through SubItemAdded. The casts rely on the senders
// being rows.
TCustomSelfListItem* TCustomSelfListView::AddRow(std::unique_ptr<TCustomSelfListItem> inItem)
{
    TCustomSelfListItem* item = inItem.release();
    AllItems.push_back(item);
    FListed.insert(item);
    item->Viewer = this;
    item->OnSubAdded = [this](TListObject* Sender) {
        SubItemAdded(static_cast<TCustomSelfListItem*>(Sender));
    };
    item->OnSubDeleted = [this](TListObject* Sender) {
        SubItemDeleted(static_cast<TCustomSelfListItem*>(Sender));
    };
    VirtualHeight += AddedHeight(item);
    RangeAfterAdd();
    return item;
}

// A row already registered is ignored, or its height would be counted twice. A nested row goes to
// the end of AllItems; its place on screen comes from its parent, not from this position.
void TCustomSelfListView::SubItemAdded(TCustomSelfListItem* Item)
{
    if (IsListed(Item))
        return;
    AllItems.push_back(Item);
    FListed.insert(Item);
    VirtualHeight += AttachedHeight(Item);
    RangeAfterAdd();
}

float TCustomSelfListView::AttachedHeight(const TCustomSelfListItem* Item) const
{
    // Rows hidden under a collapsed row take no room until it is expanded, which counts them.
    return Item->IsShown() ? AddedHeight(Item) : 0;
}

// Runs from the row's destructor while its children and parent pointer are still there. During
// FreeAllRows it does nothing, as that resets the whole state itself.
void TCustomSelfListView::SubItemDeleted(TCustomSelfListItem* Item)
{
    if (FFreeing || AllItems.empty() || !IsListed(Item))
        return;
    VirtualHeight -= RemovedHeight(Item);
    AllItems.erase(std::find(AllItems.begin(), AllItems.end(), Item));
    FListed.erase(Item);
    // A new count tells StillThere that some row has gone since the caller last looked.
    ++FRemovals;
    // The row's subtree goes with it, rows the list never registered included.
    if (isInSubtree(Selected, Item))
        Selected = nullptr;
    if (isInSubtree(MouseInItem, Item))
        MouseInItem = nullptr;
    RangeAfterRemoval();
}

// Compares the address only and never reads the row, so it can be asked about a row that may have
// been freed.
bool TCustomSelfListView::IsListed(const TCustomSelfListItem* Item) const
{
    return FListed.count(Item) != 0;
}

// Row itself counts as part of the subtree, and a null Row belongs to none.
bool TCustomSelfListView::isInSubtree(const TCustomSelfListItem* Row,
                                      const TCustomSelfListItem* Top)
{
    for (const TCustomSelfListItem* r = Row; r; r = r->parent) {
        if (r == Top)
            return true;
    }
    return false;
}

// For use after a host handler has run: with no removal since Removals was read the row must still
// exist, otherwise it has to be registered still.
bool TCustomSelfListView::StillThere(const TCustomSelfListItem* Row, uint64_t Removals) const
{
    return FRemovals == Removals || IsListed(Row);
}

float TCustomSelfListView::AddedHeight(const TCustomSelfListItem* Item) const
{
    return Item->Height();
}

float TCustomSelfListView::RemovedHeight(const TCustomSelfListItem*) const
{
    return 0;
}

float TCustomSelfListView::ContentMaximum() const
{
    return VirtualHeight;
}

float TCustomSelfListView::AddedMaximum() const
{
    // After an addition the list scrolls until its end lies 30 above the bottom edge.
    return VirtualHeight - float(height()) + 30;
}

bool TCustomSelfListView::ExpandOverflows() const
{
    return float(height()) < VirtualHeight;
}

void TCustomSelfListView::RangeAfterAdd()
{
    if (!FVScrollBar)
        return;
    if (!Fits()) {
        FVScrollBar->setEnabled(true);
        FVScrollBar->SetMax(AddedMaximum());
    } else {
        FVScrollBar->setEnabled(false);
    }
}

// Content that fits must not stay scrolled, so the offset returns to 0 even when no bar is
// attached.
void TCustomSelfListView::RangeAfterRemoval()
{
    if (!Fits()) {
        if (FVScrollBar) {
            FVScrollBar->setEnabled(true);
            FVScrollBar->SetMax(VirtualHeight - float(height()));
        }
    } else {
        if (FVScrollBar)
            FVScrollBar->setEnabled(false);
        scrollX = 0;
    }
}

// Called after the row has changed state. An opened row's children can be measured now, but a
// closed row's measure as 0, which is why the earlier height is passed in.
void TCustomSelfListView::ItemCollapseChanged(TCustomSelfListItem* Item, float OldSubHeight)
{
    // A row inside a collapsed row takes no room either way; the outer row counts it later.
    if (!Item->IsShown())
        return;
    if (Item->Collapse()) {
        VirtualHeight += Item->GetSubHeight();
        if (FVScrollBar && ExpandOverflows()) {
            FVScrollBar->setEnabled(true);
            // Opening a row only ever raises the range; closing one, further down, only lowers it.
            if (FVScrollBar->Max() < VirtualHeight)
                FVScrollBar->SetMax(ContentMaximum());
        }
        return;
    }
    VirtualHeight -= OldSubHeight;
    if (Fits()) {
        scrollX = 0;
        if (FVScrollBar) {
            FVScrollBar->SetMax(float(height()));
            FVScrollBar->SetValue(0);
            FVScrollBar->setEnabled(false);
        }
    } else if (FVScrollBar && FVScrollBar->Max() > VirtualHeight) {
        FVScrollBar->SetMax(ContentMaximum());
    }
}

// Unregistering is left to the row's destructor, which calls SubItemDeleted. A parent that loses
// its last child is closed. The result is 0 in every case.
int32_t TCustomSelfListView::Delete(TCustomSelfListItem* inItem)
{
    if (AllItems.empty() || !inItem)
        return 0;
    if (TCustomSelfListItem* p = inItem->parent) {
        // Freed before its parent may collapse, so it still counts as shown while it goes.
        p->TakeChild(inItem).reset();
        if (p->Children.empty() && p->Collapse())
            p->SetFCollapse(false);
    } else if (IsListed(inItem)) {
        // The registration test keeps a top-level row that belongs to another list, or to none,
        // from being deleted here.
        delete inItem;
    }
    return 0;
}

void TCustomSelfListView::FreeAllRows()
{
    FFreeing = true;
    // Each top-level row takes its subtree with it; nested rows belong to their parents. The
    // top-level rows are picked out before any is freed, since freeing one frees the nested
    // rows listed after it.
    std::vector<TCustomSelfListItem*> rows;
    rows.swap(AllItems);
    FListed.clear();
    std::erase_if(rows, [](const TCustomSelfListItem* row) { return !row || row->parent; });
    for (TCustomSelfListItem* row : rows)
        delete row;
    FFreeing = false;
    // One step covers all the rows freed, so a handler's caller that holds a row from before finds
    // through StillThere that it is gone.
    ++FRemovals;
    Selected = nullptr;
    MouseInItem = nullptr;
}

void TCustomSelfListView::ClearAll()
{
    try {
        if (FVScrollBar)
            FVScrollBar->SetMax(0);
        VirtualHeight = 0;
        VirtualWidth = 0;
        // Zeroed after the bar's range is changed, since the bar's handler writes scrollX whenever
        // it runs.
        scrollX = 0;
        scrollY = 0;
        const bool hadRows = !AllItems.empty();
        FreeAllRows();
        if (hadRows)
            RangeAfterRemoval();
        isGesture = false;
        isPanning = false;
        SetPanGesture(true);
        // The fling is ended directly here, so no "stopgesture" goes out through OnSendOut.
        FVScrollTimer->stop();
        FVScrollTimer->setInterval(80);
        aniCount = 0;
        FCount = 0;
        MouseSkipD = -1;
    } catch (...) {
        // Clearing never fails its caller.
    }
}

TIndexData TCustomSelfListView::IndexOf(const TCustomSelfListItem* inItem) const
{
    if (AllItems.empty() || !inItem)
        return {};
    // A registered row, nested or not, gets a one-level path holding its position in AllItems. The
    // subtrees are searched only for rows that never registered.
    const auto it = std::find(AllItems.begin(), AllItems.end(), inItem);
    if (it != AllItems.end())
        return topPath(int32_t(it - AllItems.begin()));
    for (size_t k = 0; k < AllItems.size(); ++k) {
        if (!AllItems[k])
            continue;
        bool found = false;
        const TIndexData path = AllItems[k]->IndexOf(inItem, found, topPath(int32_t(k)));
        if (found)
            return path;
    }
    return {};
}

TIndexData TCustomSelfListView::IndexOfByData(const void* inData) const
{
    if (!inData)
        return {};
    // Takes each row together with its subtree before the next, so a nested row is usually reached
    // through its parent and gets a path with several levels, unlike in IndexOf. When several rows
    // hold the same data the first one met wins.
    for (size_t k = 0; k < AllItems.size(); ++k) {
        const TCustomSelfListItem* row = AllItems[k];
        if (!row)
            continue;
        if (row->Data() == inData)
            return topPath(int32_t(k));
        bool found = false;
        const TIndexData path = row->IndexOfByData(inData, found, topPath(int32_t(k)));
        if (found)
            return path;
    }
    return {};
}

// Clears the data of the first registered row that holds it; the row itself stays. A top-level row
// without data is then passed over by DrawRows unless the list draws such rows.
void TCustomSelfListView::EmptyData(const void* inData)
{
    if (AllItems.empty() || !inData)
        return;
    for (TCustomSelfListItem* row : AllItems) {
        if (row && row->Data() == inData) {
            EmptyRow(row);
            return;
        }
    }
}

void TCustomSelfListView::EmptyItem(TCustomSelfListItem* Row)
{
    if (Row)
        EmptyRow(Row);
}

void TCustomSelfListView::EmptyRow(TCustomSelfListItem* Row)
{
    Row->SetData(nullptr);
}

// Finds registered rows only. When nothing matches, the earlier selection stays; the list is
// neither scrolled nor notified.
TCustomSelfListItem* TCustomSelfListView::SelectItem(const void* inData)
{
    if (!inData)
        return nullptr;
    for (TCustomSelfListItem* row : AllItems) {
        if (row && row->Data() == inData) {
            Selected = row;
            return row;
        }
    }
    return nullptr;
}

void TCustomSelfListView::SelectFirstItem()
{
    if (!AllItems.empty())
        Selected = AllItems.front();
}

void TCustomSelfListView::IncreaseHeight(float inHeight)
{
    VirtualHeight += inHeight;
    if (!FVScrollBar)
        return;
    if (!Fits()) {
        FVScrollBar->setEnabled(true);
        FVScrollBar->SetMax(ContentMaximum());
    } else {
        FVScrollBar->setEnabled(false);
    }
}

void TCustomSelfListView::AdjustWidth(float inWidth)
{
    // The width only grows, until ClearAll sets it to 0. An equal width goes on, so the bar is
    // enabled or disabled afresh if the control was resized meanwhile.
    if (inWidth < VirtualWidth)
        return;
    VirtualWidth = inWidth;
    if (!FHScrollBar)
        return;
    if (float(width()) >= inWidth) {
        FHScrollBar->setEnabled(false);
    } else {
        FHScrollBar->setEnabled(true);
        FHScrollBar->SetMax(inWidth);
    }
}

float TCustomSelfListView::BringItemInView(TCustomSelfListItem* inItem)
{
    float sum = 0;
    bool stop = false;
    TCustomSelfListItem* holder = nullptr;
    for (size_t i = 0; i < AllItems.size() && !stop; ++i) {
        TCustomSelfListItem* row = AllItems[i];
        // Nested rows are skipped because their heights are already in their top-level row's
        // result.
        if (!row || row->parent)
            continue;
        sum += row->BringItemInView(inItem, stop, SearchesCollapsed());
        if (stop)
            holder = row;
    }
    if (!holder)
        return 0;
    // scrollX is read after the search, since opening the row's ancestors can change the range and
    // the offset. With scrollX -100, a header of 30 and 400 above the row, its top lies at 330.
    ScrollIntoView(scrollX + FHeaderHeight + sum, inItem, holder);
    Repaint();
    return 0;
}

// Moves by the top-level row's height whatever row was wanted. In a view of 300, a Top of 350 with
// a Holder of 20 raises the bar by 70, and a Top of -40 lowers it by 40. A Top from 0 to 300 moves
// nothing, even if the row is cut off below.
void TCustomSelfListView::ScrollTopRowIntoView(float Top, const TCustomSelfListItem* Holder)
{
    if (!FVScrollBar)
        return;
    if (Top < 0)
        FVScrollBar->SetValue(FVScrollBar->Value() - std::abs(Top));
    else if (Top > float(height()))
        FVScrollBar->SetValue(FVScrollBar->Value() + (Top - float(height())) + Holder->Height());
}

// Searches from the row after inItem to the end, then from the start up to inItem, for a row with
// children that IsVariation accepts, and selects its first child. inItem and its parent are passed
// over, so the search moves on to another group.
void TCustomSelfListView::SelectNextVariation(
    TCustomSelfListItem* inItem, const std::function<bool(const TCustomSelfListItem*)>& IsVariation)
{
    if (AllItems.empty())
        return;
    const auto qualifies = [&](TCustomSelfListItem* row) {
        return row && row != inItem && row->ChildrenCount() > 0 && IsVariation(row) &&
               (!inItem || row != inItem->parent);
    };
    // Opens the group; answers whether the search ends there.
    const auto take = [&](TCustomSelfListItem* row) {
        if (row->parent)
            row->parent->SetFCollapse(true);
        row->SetFCollapse(true);
        TCustomSelfListItem* first = row->GetFirstChild();
        // A group whose first child is inItem would select the same row again, so the search goes
        // on; the group stays open.
        if (!first || first == inItem)
            return false;
        Selected = first;
        BringItemInView(first);
        return true;
    };
    const auto p = std::find(AllItems.begin(), AllItems.end(), inItem);
    // With a null or unregistered inItem the search starts at 0, and the second loop has nothing
    // left to do.
    const size_t from = (inItem && p != AllItems.end()) ? size_t(p - AllItems.begin()) + 1 : 0;
    // The list may change under the handlers the steps raise: index it afresh each time.
    for (size_t i = from; i < AllItems.size(); ++i) {
        if (qualifies(AllItems[i]) && take(AllItems[i]))
            return;
    }
    for (size_t i = 0; i < from && i < AllItems.size(); ++i) {
        if (qualifies(AllItems[i]) && take(AllItems[i]))
            return;
    }
}

void TCustomSelfListView::ScrollIntoView(float Top, TCustomSelfListItem* Wanted,
                                         TCustomSelfListItem*)
{
    // The whole row below the header and above the bottom edge; the bar's change handler
    // moves the content.
    if (!FVScrollBar)
        return;
    const float bottom = Top + Wanted->Height();
    // With a header of 30, a Top of 10 lowers the bar by 20; a bottom of 330 in a view of 300
    // raises it by 30. The top is tested first, so a row that sticks out at both ends is aligned
    // to the header.
    if (Top < FHeaderHeight)
        FVScrollBar->SetValue(FVScrollBar->Value() - (FHeaderHeight - Top));
    else if (bottom > float(height()))
        FVScrollBar->SetValue(FVScrollBar->Value() + (bottom - float(height())));
}

void TCustomSelfListView::SetFVScrollBar(TScrollBar* Value)
{
    attachBar(FVScrollBar, Value, Fits(), ContentMaximum(), scrollX);
}

void TCustomSelfListView::SetFHScrollBar(TScrollBar* Value)
{
    attachBar(FHScrollBar, Value, float(width()) >= VirtualWidth, VirtualWidth, scrollY);
}

// Shared by both bars; Offset is scrollX or scrollY. The previous bar loses its handler first, or
// it would go on moving this list. A null Value only detaches and leaves the offset as it stands.
void TCustomSelfListView::attachBar(QPointer<TScrollBar>& Slot, TScrollBar* Value, bool ContentFits,
                                    float Maximum, float& Offset)
{
    if (Value == Slot)
        return;
    if (Slot)
        Slot->OnChange = nullptr;
    Slot = Value;
    if (!Value)
        return;
    if (!ContentFits) {
        Value->SetMax(Maximum);
    } else {
        Value->SetMin(0);
        Value->SetValue(0);
        Value->setEnabled(false);
    }
    // The bar drives the list however full the list is when it is attached.
    Value->OnChange = [this, &Offset](TScrollBar* Bar) {
        // Whole pixels, negated: a bar at 37.6 gives -38, which moves the content up.
        Offset = -float(std::nearbyint(Bar->Value()));
        NotifyChange();
    };
    Offset = -float(std::nearbyint(Value->Value()));
}

void TCustomSelfListView::SetFHeaderHeight(float Value)
{
    if (Value == FHeaderHeight)
        return;
    FHeaderHeight = Value;
    // The new header is painted into the existing buffer at once; without a header painter there
    // is nothing to draw.
    if (!OnHeaderPaint)
        return;
    QImage& buffer = BackBuffer();
    if (buffer.isNull())
        return;
    QPainter canvas(&buffer);
    float widthNeeded = 0;
    OnHeaderPaint(this, canvas, QRectF(0, 0, width(), Value), widthNeeded);
}

void TCustomSelfListView::NotifyChange()
{
    if (OnChange) {
        const auto handler = OnChange;
        handler(this);
    }
}

// Draws either straight onto the target or through the back buffer. On both paths the header comes
// after the rows, so it covers those scrolled under it.
void TCustomSelfListView::Paint(QPainter& Canvas)
{
    if (PaintsStraight(Canvas)) {
        Canvas.fillRect(rect(), BufferColor());
        DrawRows(Canvas);
        if (FHeaderHeight != 0 && OnHeaderPaint) {
            float widthNeeded = 0;
            const auto painter = OnHeaderPaint;
            painter(this, Canvas, QRectF(0, 0, width(), FHeaderHeight), widthNeeded);
        }
        return;
    }
    QImage& buffer = BackBuffer();
    if (buffer.isNull())
        return;
    {
        // This painter must end before the buffer is copied to the control; the inner block sees
        // to that.
        QPainter back(&buffer);
        back.fillRect(buffer.rect(), BufferColor());
        DrawRows(back);
        if (FHeaderHeight != 0 && OnHeaderPaint) {
            float widthNeeded = 0;
            const auto painter = OnHeaderPaint;
            painter(this, back, QRectF(0, 0, width(), FHeaderHeight), widthNeeded);
        }
    }
    // The buffer is opaque: copying it replaces what the control showed.
    Canvas.setCompositionMode(QPainter::CompositionMode_Source);
    Canvas.drawImage(QPoint(0, 0), buffer);
}

// start runs through the content from 0, and DrawOut moves it past each row's open subtree. A row
// passed over for want of data still adds the room RoomWithoutData gives it.
void TCustomSelfListView::DrawRows(QPainter& Canvas)
{
    float start = 0;
    bool stop = false;
    const float viewHeight = float(height());
    for (TCustomSelfListItem* row : AllItems) {
        if (!row || row->parent)
            continue;
        if (!row->Data() && !DrawsRowsWithoutData()) {
            start += RoomWithoutData(row);
            continue;
        }
        row->DrawOut(Canvas, QPointF(0, scrollX + start + FHeaderHeight), start, FHeaderHeight,
                     scrollX, viewHeight, stop, 1);
        if (stop)
            break;
    }
}

bool TCustomSelfListView::HitsTopRow(TCustomSelfListItem* Row, int32_t&, float& start, float X,
                                     float Y)
{
    // start moves past the row whether or not it is hit, so afterwards it is the top of the row's
    // children, as CheckIfMouseInChild needs. Both edges count: Y on the line between two rows
    // goes to the upper one, which is tested first.
    start += Row->Height();
    const float bottom = scrollX + start + FHeaderHeight;
    return X >= 0 && X <= Row->Width() - 1 && Y >= bottom - Row->Height() && Y <= bottom;
}

// Records what is under the pointer for ClickRow and the double click to use. The header is tested
// first because rows may be scrolled beneath it; MouseInItem keeps its earlier row in that case.
void TCustomSelfListView::TrackPointer(TShiftState Shift, float X, float Y)
{
    if (AllItems.empty())
        return;
    if (FHeaderHeight != 0 && X >= 0 && X <= float(width()) && Y >= 0 && Y <= FHeaderHeight) {
        MouseIsOnHeader = true;
        return;
    }
    MouseIsOnHeader = false;
    float start = 0;
    int32_t column = 0;
    for (TCustomSelfListItem* row : AllItems) {
        if (!row || row->parent)
            continue;
        if (HitsTopRow(row, column, start, X, Y)) {
            // Read before the host is notified, so that a removal during the handler shows up as a
            // changed count.
            const uint64_t removals = FRemovals;
            if (row != MouseInItem) {
                MouseInItem = row;
                NotifyChange();
            }
            // The host's OnChange may have rebuilt the list.
            if (StillThere(row, removals) && row->OnMouseMove) {
                const auto handler = row->OnMouseMove;
                handler(row, Shift, X, Y);
            }
            return;
        }
        if (row->ChildrenCount() > 0 && row->Collapse()) {
            // A nested row is announced through OnChange alone; OnMouseMove is raised here for
            // top-level rows.
            if (TCustomSelfListItem* child =
                    row->CheckIfMouseInChild(start, scrollX, FHeaderHeight, X, Y)) {
                MouseInItem = child;
                NotifyChange();
                return;
            }
        }
    }
    MouseInItem = nullptr;
}

// Marker is set before each stage and passed by reference, so it still names the stage reached
// when a handler raises and MouseUp shows it.
void TCustomSelfListView::ClickRow(TMouseButton Button, TShiftState Shift, float X, float Y,
                                   QString& Marker)
{
    Marker = QStringLiteral("111");
    if (MouseIsOnHeader) {
        if (OnHeaderMouseUp) {
            const auto handler = OnHeaderMouseUp;
            handler(this, Button, Shift, X, Y);
        }
        return;
    }
    Marker = QStringLiteral("222");
    TCustomSelfListItem* row = MouseInItem;
    if (!row)
        return;
    Marker = QStringLiteral("333");
    // A click on the selected row runs its handler first and OnChange after. A newly selected row
    // gets the reverse order, so the host learns of the selection before the click.
    if (row == Selected) {
        Marker = QStringLiteral("444");
        if (row->OnMouseUp) {
            const auto handler = row->OnMouseUp;
            handler(row, Button, Shift, X, Y);
        }
        Marker = QStringLiteral("555");
        NotifyChange();
        return;
    }
    Marker = QStringLiteral("666");
    // Both the old and the new row are redrawn, as their look may depend on the selection.
    if (Selected)
        Selected->Invalidate();
    Selected = row;
    row->Invalidate();
    const uint64_t removals = FRemovals;
    NotifyChange();
    Marker = QStringLiteral("777");
    // Called once unless the form retries: a handler that raises is not run a second time by
    // default. The host's OnChange may have freed the row.
    if (StillThere(row, removals) && row->OnMouseUp) {
        const auto handler = row->OnMouseUp;
        if (!RetriesFailedClick()) {
            handler(row, Button, Shift, X, Y);
            return;
        }
        const uint64_t before = FRemovals;
        try {
            handler(row, Button, Shift, X, Y);
        } catch (...) {
            // The failing handler may have freed its row: then there is nothing to retry.
            if (StillThere(row, before))
                handler(row, Button, Shift, X, Y);
        }
    }
}

void TCustomSelfListView::MouseMove(TShiftState Shift, float X, float Y)
{
    // During a pan or fling the rows move under the pointer; MouseInItem then keeps the row from
    // before.
    if (isGesture || isPanning)
        return;
    TrackPointer(Shift, X, Y);
}

void TCustomSelfListView::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y)
{
    // A new press starts a new click, so a mark left from an earlier double click must not swallow
    // its release.
    FEndsDoubleClick = false;
    TPaintBox::MouseDown(Button, Shift, X, Y);
}

void TCustomSelfListView::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y)
{
    // Reads and clears the mark in one step, so exactly one release is swallowed.
    if (std::exchange(FEndsDoubleClick, false))
        return;
    if (isGesture)
        return;
    QString marker;
    try {
        ClickRow(Button, Shift, X, Y, marker);
    } catch (...) {
        MessageDlg(QStringLiteral("Error in TSelfListView.MouseUp ") + marker);
    }
}

void TCustomSelfListView::MouseWheel(TShiftState, int32_t WheelDelta, bool&)
{
    // The delta is used as pixels: a wheel step of 120 away from the user lowers the bar by 120
    // and shows earlier rows.
    if (FVScrollBar && !Fits() && FVScrollBar->isEnabled())
        FVScrollBar->SetValue(FVScrollBar->Value() - WheelDelta);
}

bool TCustomSelfListView::BarScrolls() const
{
    return FVScrollBar && FVScrollBar->isEnabled();
}

// The start point and time serve the fling at the end, the last point the movement in between.
// Other gestures are ignored.
void TCustomSelfListView::CMGesture(const TGestureEventInfo& EventInfo)
{
    if (EventInfo.GestureID != igiPan)
        return;
    if (EventInfo.Flags & gfBegin) {
        PanStartP = LastPanP = EventInfo.Location;
        PanStartT = LastPanT = GestureTime(EventInfo);
        return;
    }
    if (EventInfo.Flags & gfEnd) {
        PanEnded(EventInfo);
        return;
    }
    // The first 80 ms of a pan do not move the list.
    const double now = GestureTime(EventInfo);
    if (now - PanStartT >= 80) {
        // The content follows the finger: moving from 200 to 215 lowers the bar by 15.
        if (BarScrolls())
            FVScrollBar->SetValue(FVScrollBar->Value() - (EventInfo.Location.y() - LastPanP.y()));
        isPanning = true;
    }
    // Updated during the first 80 ms as well, so the movement made then is dropped rather than
    // applied as one jump afterwards.
    LastPanT = now;
    LastPanP = EventInfo.Location;
}

// Time and distance are taken over the whole pan, not its last stretch. isPanning is cleared
// first; from here isGesture says whether the list still moves.
void TCustomSelfListView::PanEnded(const TGestureEventInfo& EventInfo)
{
    const double t = GestureTime(EventInfo) - PanStartT;
    const double d = EventInfo.Location.y() - PanStartP.y();
    isPanning = false;
    Fling(t, d);
}

// Answers whether the list goes on moving. "gesture" is sent when the timer is started and
// "stopgesture" when StopAutoScroll ends the run.
bool TCustomSelfListView::Fling(double Elapsed, double Dy)
{
    const double t = FlingDuration(Elapsed);
    // A pan of no measurable duration has no speed to fling with.
    if (std::abs(Dy) <= FlingThreshold || t <= 0) {
        isGesture = false;
        return false;
    }
    isGesture = true;
    // A shorter pan gives a longer throw: a height of 400 and 150 ms give 400 * 2 * 0.3 = 240,
    // positive for a downward pan. Each tick moves the bar by this times the table's factor.
    AutoScrollDis = float(height() * (300.0 / t) * 0.3 * (Dy > 0 ? 1 : -1));
    // A pan during a fling gives the running timer the new distance and starts the table again at
    // step 0, without sending "gesture" a second time.
    if (FlickTimerRunning()) {
        aniCount = 0;
        return true;
    }
    QString word = QStringLiteral("gesture");
    Raise(OnSendOut, word);
    aniCount = firstFlingStep(t);
    StartFlickTimer();
    return true;
}

void TCustomSelfListView::StartFlickTimer()
{
    FVScrollTimer->start();
}

void TCustomSelfListView::StopFlickTimer()
{
    FVScrollTimer->stop();
}

bool TCustomSelfListView::FlickTimerRunning() const
{
    return FVScrollTimer->isActive();
}

void TCustomSelfListView::AutoScrollTimer()
{
    // Keeps the table index at 12 or below.
    if (aniCount > 12) {
        StopAutoScroll();
        return;
    }
    if (BarScrolls())
        FVScrollBar->SetValue(FVScrollBar->Value() -
                              AutoScrollDis * FlingFactors[size_t(aniCount)]);
    ++aniCount;
    // Tested after the move, so a fling that starts at one end of the bar still gets its first
    // step away from it. A bar that is missing or disabled ends the fling at once.
    const bool atEnd = !BarScrolls() || FVScrollBar->Value() >= FVScrollBar->HighValue() ||
                       FVScrollBar->Value() <= FVScrollBar->Min();
    if (atEnd || aniCount >= 13)
        StopAutoScroll();
}

// The timer is stopped and isGesture cleared before the host hears of it, so its handler finds the
// list at rest.
void TCustomSelfListView::StopAutoScroll()
{
    StopFlickTimer();
    isGesture = false;
    QString word = QStringLiteral("stopgesture");
    Raise(OnSendOut, word);
}

// ---- TSelfListItem, TSelfListView ----

TSelfListItem::~TSelfListItem()
{
    try {
        // Reports while the TSelfListItem part still exists; by the time the base destructor runs,
        // only the base part is left.
        ReportDeletion();
    } catch (const Exception&) {
        // As in the base destructor: the row ends all the same.
    }
}

TSelfListItem* TSelfListItem::AddItem(std::unique_ptr<TSelfListItem> inItem)
{
    return static_cast<TSelfListItem*>(AddChild(std::move(inItem)));
}

TSelfListItem* TSelfListItem::GetFirstChild() const
{
    // The cast relies on the children being TSelfListItem rows. AddItem ensures that by its
    // parameter, while AddChild would accept the wider type.
    return static_cast<TSelfListItem*>(TCustomSelfListItem::GetFirstChild());
}

TSelfListView::TSelfListView(QWidget* AOwner) : TCustomSelfListView(AOwner) {}

TSelfListItem* TSelfListView::Add(std::unique_ptr<TSelfListItem> inItem)
{
    // AddRow returns the very row it was given, so the cast only restores its type.
    return static_cast<TSelfListItem*>(AddRow(std::move(inItem)));
}
