#pragma once
// The homework program's record list: the collapsible, owner-drawn tree the arranging frame
// shows its problem sources (headings, libraries, the school textbook tree) and its
// categories in. Rows own their TMenuContent; the list scrolls by its bars, the wheel, a touch
// pan and an inertial flick (by touch or by dragging with the mouse), and builds a row's
// title path ("A->B->C") and data path ("p1`unit3`") for the frame.
//
// Which program uses which list: the arranging frame names homework::TSelfListView_qipu
// (this file); the library board editor uses the client basics' lists unchanged, the tree
// list ::TSelfListView for its problem list and the record list ::TSelfListView_qipu
// (common/selfListView1.h) for its move tree, whose rows it makes with NewMoveTreeRow.

#include <QString>
#include <functional>
#include <memory>

#include "common/selfListView.h"
#include "common/selfListView1.h"
#include "go/board/boardTimer.h"
#include "platform/rtl/persistent.h"

namespace homework {

// What the arranging frame hangs on each row.
class TMenuContent : public TPersistent {
public:
    QString ShowText; // the text shown for the row (the frame also stores it in the row's text)
    QString FileName; // a library id, a category id, or one step of a record path in a package
    QString Source;   // "1" record tree, "2" problem library, "3" category; empty for headings

    QString ClassName() const override { return QStringLiteral("TMenuContent"); }
    // Copies the three texts into a TMenuContent; any other class is left as it is.
    void AssignTo(TPersistent& Dest) const override;
    // As above; null does nothing.
    void AssignTo(TPersistent* Dest) const;
};

class TSelfListView_qipu;

// One row: created 100 x 50 with a blank picture of that size, which every new size replaces.
class TSelfListItem_qipu : public TRecordListItem<TSelfListItem_qipu> {
public:
    TSelfListItem_qipu();
    // Reports the end to the list, frees the picture, the children and the data, in this
    // order; a failed step shows "error in TSelfListItem_qipu.Destroy " and its marker, and
    // the row ends all the same.
    ~TSelfListItem_qipu() override;

    // The row's record, owned: freed with the row, or when another one replaces it. The
    // list's EmptyData lets go of it without freeing it.
    TPersistent* Data() const { return static_cast<TPersistent*>(TCustomSelfListItem::Data()); }
    void SetData(TPersistent* Value);

    // Gives every row below this one the size, at every depth.
    void AdjustChildSize(float inWidth, float inHeight);

protected:
    void SizeChanged() override { ReplacePicture(); }
};

// The list. Nothing is cached between paints: every paint fills the control with its
// background and has the host's OnDrawItem paint each row it reaches anew.
class TSelfListView_qipu : public TRecordListView<TSelfListItem_qipu> {
public:
    explicit TSelfListView_qipu(QWidget* AOwner = nullptr);
    ~TSelfListView_qipu() override;

    TSelfListItem_qipu* SelectItem(const TPersistent* inData);
    // Gives every row the size and repaints; the content height stays as it was.
    void adjustItemSize(float inWidth, float inHeight);
    // The texts from the top-level row down to inItem joined by "->"; empty for null.
    QString getWorkTitleInf(const TSelfListItem_qipu* inItem) const;
    // Each non-empty FileName from the top-level row down to inItem followed by "`"; empty
    // for null.
    QString getWorkPathInf(const TSelfListItem_qipu* inItem) const;
    // Frees every row and zeroes the content and the vertical bar; the horizontal bar and a
    // running flick are left as they are.
    void ClearAll() override;

    // The flick's timer (80 ms); tests drive it by hand.
    go::TBoardTimer& FlickTimer() { return FFlickTimer; }
    // The clock presses, releases and pans are timed with, in milliseconds; a monotonic clock
    // unless a test sets its own.
    std::function<double()> Clock;

    bool isAnimating = false; // kept for the host; cleared when a flick ends and by ClearAll

protected:
    bool Fits() const override { return float(height()) >= VirtualHeight; }
    float AttachedHeight(const TCustomSelfListItem* Item) const override;
    float RemovedHeight(const TCustomSelfListItem* Item) const override;
    // A row without data is not drawn but keeps its room and that of its shown rows, as the
    // presses and the content height count them.
    float RoomWithoutData(const TCustomSelfListItem* Row) const override
    {
        return Row->Height() + Row->GetSubHeight();
    }
    void ScrollIntoView(float Top, TCustomSelfListItem* Wanted,
                        TCustomSelfListItem* Holder) override;

    void StartFlickTimer() override;
    void StopFlickTimer() override;
    bool FlickTimerRunning() const override;
    double FlingDuration(double Elapsed) const override;
    double GestureTime(const TGestureEventInfo& EventInfo) const override;

    void Paint(QPainter& Canvas) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void MouseMove(TShiftState Shift, float X, float Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void CMGesture(const TGestureEventInfo& EventInfo) override;

private:
    double Now() const;
    void Debug(const QString& Message);

    go::TBoardTimer FFlickTimer{80};
};

// A row of the library board editor's move tree (the client basics' record list): a failure
// while it is destroyed shows nothing in this program.
std::unique_ptr<::TSelfListItem_qipu> NewMoveTreeRow();

} // namespace homework
