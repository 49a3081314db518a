/*
 * Implements a tree list whose rows own their data, with scrolling by drag and flick, and builds
 * texts that describe a row's path. The path functions climb the parent pointers from a row and
 * read the result from the top down. When the content is taller than the list, a press records a
 * point and a time, and the release measures from them and may start a fling, which the flick
 * timer carries on. A running gesture keeps the mouse press and release from reaching the rows.
 * The base classes do the shared row bookkeeping, and the small overrides supply heights, clock
 * and timer.
 */
#include "homework/selfListView1.h"

#include <QPainter>
#include <QStringList>
#include <chrono>
#include <cmath>
#include <vector>

#include "homework/LogUtils.h"
#include "platform/ui/messageBox.h"

namespace homework {

namespace {
// The rows from the top-level row down to Item.
std::vector<const TSelfListItem_qipu*> recordListChain(const TSelfListItem_qipu* Item)
{
    std::vector<const TSelfListItem_qipu*> chain;
    // Each ancestor goes in at the front, so climbing from C over B to A yields A, B, C. A null
    // Item gives an empty chain.
    for (const TCustomSelfListItem* r = Item; r; r = r->parent)
        chain.insert(chain.begin(), static_cast<const TSelfListItem_qipu*>(r));
    return chain;
}
} // namespace

// ---- TMenuContent ----

void TMenuContent::AssignTo(TPersistent& Dest) const
{
    // Any other class refuses to be assigned; the refusal is not passed on.
    if (auto* content = dynamic_cast<TMenuContent*>(&Dest)) {
        content->ShowText = ShowText;
        content->FileName = FileName;
        content->Source = Source;
    }
}

void TMenuContent::AssignTo(TPersistent* Dest) const
{
    if (Dest)
        AssignTo(*Dest);
}

// ---- TSelfListItem_qipu ----

TSelfListItem_qipu::TSelfListItem_qipu()
{
    ReplacePicture();
}

TSelfListItem_qipu::~TSelfListItem_qipu()
{
    // The record is freed when the lambda returns, after the row has let go of it, so a second
    // call finds null and does nothing. The base's SetData is named explicitly because this
    // class's own would free the same record a second time.
    const auto freeData = [this] {
        std::unique_ptr<TPersistent> data(Data());
        TCustomSelfListItem::SetData(nullptr);
    };
    // The marker is moved on before each step and so tells which one failed: a throw from
    // FreeChildren shows 333.
    QString marker = QStringLiteral("111");
    try {
        ReportDeletion();
        marker = QStringLiteral("222");
        selfBuffer = QImage();
        marker = QStringLiteral("333");
        FreeChildren();
        marker = QStringLiteral("444");
        OnDrawItem = nullptr;
        marker = QStringLiteral("555");
        freeData();
        marker = QStringLiteral("666");
        ClearCollapse();
        marker = QStringLiteral("777");
        OnMouseUp = nullptr;
        marker = QStringLiteral("888");
        OnMouseMove = nullptr;
    } catch (...) {
        MessageDlg(QStringLiteral("error in TSelfListItem_qipu.Destroy ") + marker);
    }
    // The steps after a failed one are skipped, but nothing the row owns outlives it: the
    // children go with the base, the record here.
    freeData();
}

void TSelfListItem_qipu::SetData(TPersistent* Value)
{
    // Without this test, setting the same record again would free it while the row still points to
    // it.
    if (Value == Data())
        return;
    // The old record is held until the end of the method, so it is freed after the new one is in
    // place.
    std::unique_ptr<TPersistent> old(Data());
    TCustomSelfListItem::SetData(Value);
}

void TSelfListItem_qipu::AdjustChildSize(float inWidth, float inHeight)
{
    // This row's own size is left to the caller; the recursion carries the size on to the deeper
    // levels.
    for (int32_t i = 0; i < ChildrenCount(); ++i) {
        TSelfListItem_qipu* child = Child(i);
        child->SetFWidth(inWidth);
        child->SetFHeight(inHeight);
        child->AdjustChildSize(inWidth, inHeight);
    }
}

// ---- TSelfListView_qipu ----

TSelfListView_qipu::TSelfListView_qipu(QWidget* AOwner) : TRecordListView(AOwner)
{
    FlingFactors = {0.6f, 0.7f,  0.65f, 0.6f, 0.55f, 0.5f, 0.55f,
                    0.4f, 0.35f, 0.3f,  0.3f, 0.25f, 0.21f};
    FlingThreshold = 5;
    FFlickTimer.OnTimer = [this] { AutoScrollTimer(); };
}

TSelfListView_qipu::~TSelfListView_qipu()
{
    // The timer stops first, so no tick calls AutoScrollTimer while the rows are being freed.
    FFlickTimer.Stop();
    // While this form still stands, so the rows end through its own bookkeeping.
    FreeAllRows();
}

TSelfListItem_qipu* TSelfListView_qipu::SelectItem(const TPersistent* inData)
{
    return static_cast<TSelfListItem_qipu*>(
        TCustomSelfListView::SelectItem(static_cast<const void*>(inData)));
}

void TSelfListView_qipu::adjustItemSize(float inWidth, float inHeight)
{
    // The list of rows may hold null entries, which are passed over. One repaint after the loop
    // covers all the new sizes.
    for (TCustomSelfListItem* entry : AllItems) {
        if (!entry)
            continue;
        auto* row = static_cast<TSelfListItem_qipu*>(entry);
        row->SetFWidth(inWidth);
        row->SetFHeight(inHeight);
        row->AdjustChildSize(inWidth, inHeight);
    }
    Repaint();
}

QString TSelfListView_qipu::getWorkTitleInf(const TSelfListItem_qipu* inItem) const
{
    QStringList texts;
    for (const TSelfListItem_qipu* row : recordListChain(inItem))
        texts << row->text();
    return texts.join(QStringLiteral("->"));
}

QString TSelfListView_qipu::getWorkPathInf(const TSelfListItem_qipu* inItem) const
{
    QString path;
    for (const TSelfListItem_qipu* row : recordListChain(inItem)) {
        // A row with no data, or with data of another class, gives null here and adds no step.
        // File names p1, empty and unit3 therefore give two steps, with no empty one between them.
        const auto* content = dynamic_cast<const TMenuContent*>(row->Data());
        if (content && !content->FileName.isEmpty())
            path += content->FileName + QLatin1Char('`');
    }
    return path;
}

void TSelfListView_qipu::ClearAll()
{
    FreeAllRows();
    if (TScrollBar* bar = VScrollBar()) {
        bar->SetMax(0);
        bar->SetValue(0);
    }
    VirtualHeight = 0;
    VirtualWidth = 0;
    scrollX = 0;
    scrollY = 0;
    // This clears only the host's flag; whether the flick timer runs is told by FlickTimerRunning.
    isAnimating = false;
    isGesture = false;
}

float TSelfListView_qipu::AttachedHeight(const TCustomSelfListItem* Item) const
{
    // Counted at once, shown or not; expanding its parent later counts it again.
    return Item->Height();
}

float TSelfListView_qipu::RemovedHeight(const TCustomSelfListItem* Item) const
{
    // A row marked JustDelete counts for nothing here; any other counts its own height.
    return Item->JustDelete ? 0 : Item->Height();
}

void TSelfListView_qipu::ScrollIntoView(float Top, TCustomSelfListItem*,
                                        TCustomSelfListItem* Holder)
{
    TScrollBar* bar = VScrollBar();
    // Both ends count as in view: in a list 400 high, a Top of 0 or 400 moves nothing, while -1 or
    // 401 goes on to the base's scrolling.
    if (!bar || (Top >= 0 && Top <= float(height())))
        return;
    TRecordListView::ScrollIntoView(Top, nullptr, Holder);
    scrollX = -float(bar->Value());
}

void TSelfListView_qipu::StartFlickTimer()
{
    FFlickTimer.Start();
}

void TSelfListView_qipu::StopFlickTimer()
{
    FFlickTimer.Stop();
    isAnimating = false;
}

bool TSelfListView_qipu::FlickTimerRunning() const
{
    return FFlickTimer.Enabled();
}

double TSelfListView_qipu::FlingDuration(double Elapsed) const
{
    // Whole milliseconds; a flick quicker than the clock can tell counts as one.
    const double ms = std::floor(Elapsed);
    // So 0.4 becomes 1 and 12.9 becomes 12; the result is at least 1.
    return ms < 1 ? 1 : ms;
}

double TSelfListView_qipu::GestureTime(const TGestureEventInfo&) const
{
    // The event's own data is not used: gestures and mouse presses share one clock, so their times
    // can be compared and a Clock set by the host governs both.
    return Now();
}

double TSelfListView_qipu::Now() const
{
    if (Clock)
        return Clock();
    using namespace std::chrono;
    // The steady clock's starting point is arbitrary, so only the difference between two readings
    // has a meaning.
    return double(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TSelfListView_qipu::Debug(const QString& Message)
{
    TLogger::GetInstance().d(QStringLiteral("selfListView1"), this, Message);
}

void TSelfListView_qipu::Paint(QPainter& Canvas)
{
    Canvas.fillRect(rect(), QColor(20, 69, 108));
    DrawRows(Canvas);
}

void TSelfListView_qipu::MouseDown(TMouseButton, TShiftState Shift, float X, float Y)
{
    if (isGesture)
        return;
    // Content that fits cannot scroll, so no start is recorded; MouseUp makes the same test before
    // it reads the start.
    if (!Fits()) {
        PanStartP = LastPanP = QPointF(X, Y);
        PanStartT = LastPanT = Now();
    }
    Debug(QStringLiteral("MouseDown"));
    TrackPointer(Shift, X, Y);
}

// A mouse drag moves nothing while the button is held; MouseUp works from the press and release
// points alone.
void TSelfListView_qipu::MouseMove(TShiftState, float, float) {}

void TSelfListView_qipu::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y)
{
    try {
        if (!Fits()) {
            const double ms = Now() - PanStartT;
            // Negative when the pointer went up: a press at 300 released at 120 gives -180, logged
            // as 180.
            const double dy = double(Y) - PanStartP.y();
            isPanning = false;
            Debug(QStringLiteral("theDis:") + QString::number(std::abs(dy)));
            if (Fling(ms, dy))
                Debug(QStringLiteral("AutoScrollDis:") + QString::number(AutoScrollDis));
        }
        // Tested after the fling, so a release during a gesture can still start one but does not
        // click a row.
        if (isGesture)
            return;
        Debug(QStringLiteral("MouseUp"));
        QString marker;
        ClickRow(Button, Shift, X, Y, marker);
    } catch (...) {
        // A release reports nothing; the row's handler has run once.
    }
}

void TSelfListView_qipu::CMGesture(const TGestureEventInfo& EventInfo)
{
    Debug(QStringLiteral("CMGesture"));
    TCustomSelfListView::CMGesture(EventInfo);
}

std::unique_ptr<::TSelfListItem_qipu> NewMoveTreeRow()
{
    // The leading colons pick the global row class; the bare name would mean this namespace's own
    // row. The caller owns the result.
    auto row = std::make_unique<::TSelfListItem_qipu>();
    row->DestroyNotice = TDestroyNotice::Silent;
    return row;
}

} // namespace homework
