#pragma once
// The chat tool's message list: the pooled flat list whose rows carry one message each. One
// row may stay on top (the message view's hint row): it is repainted at every paint and
// survives Clear. Other rows keep their pictures until they change size or go back to the
// pool. The list does not follow a pressed pointer; a release flings it with a uniform
// deceleration over SlowingDownDur.

#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "common/selfListView_pool.h"
#include "go/board/boardTimer.h"

namespace chat {

// One message row.
class TSelfListItem : public TPoolListItem {
public:
    TSelfListItem() = default;
    ~TSelfListItem() override;

    // Empties theTextList and nothing more.
    void CalculateTextInfo(const QString&) { theTextList.clear(); }
    // Clears the picture to transparent, removes the hot areas and empties theTextList.
    void Clear() override;

    bool IsStale() const override { return AlwaysOnTop || !DrawFinish; }
    void Invalidate() override { DrawFinish = false; }

    bool DrawFinish = false; // the picture is up to date
    float ContentHeight = 0; // size of the row's text block, set by the host
    float ContentWidth = 0;
    int32_t ContentLineCount = 0; // for the host
    float HeightOfLine = 0;       // height of one text line, set by the host
    QStringList theTextList;      // the row's text lines, set by the host
    bool AlwaysOnTop = false;     // repainted at every paint, kept by Clear
    QString SendUserName;         // the sender's shown name
    QString SendUserHead;         // the sender's head-picture id
    uint8_t SendUserType = 0;     // 1 the local user, 2 someone else
    double MsgDateTime = 0;       // time of the message, days since 30 December 1899
    int32_t MsgType = 0;          // kind of the message, for the host
    QString MsgStr;               // the message text

protected:
    void PictureDrawn() override { DrawFinish = true; }
};

class TSelfListView : public TPoolListView {
public:
    explicit TSelfListView(QWidget* AOwner = nullptr);
    ~TSelfListView() override;

    // The first free row, or a new one ("Create A Item" to the debug log): appended
    // (FromBegin) or put at position 1, right after the always-on-top row; a free row taken
    // with FromBegin false moves there too. It gets the next index; the caller marks it in use.
    TSelfListItem* FindAFreeItem(bool FromBegin);
    // Appends a row, taking it over: its index is its position, its height joins the content
    // and the bar is ranged without moving.
    TSelfListItem* Add(std::unique_ptr<TSelfListItem> inItem);
    // Every row but the always-on-top ones back to the pool; the content is 40 high (the
    // hint row), the bar at 0 (hidden when the control is taller than 40); a repaint.
    void Clear();
    // A row added at the end: the view jumps to the end when the content overflows.
    void AddAnewHeight(float InH);
    // A row added above the others: the rows in view stay where they are.
    void InsertANewHeight(float inH);

    void SetFVScrollBar(TScrollBar* Value) override;
    TSelfListItem* Row(int32_t Index) const { return static_cast<TSelfListItem*>(Slot(Index)); }

    // The fling's clock (tests drive it by hand: SetManual, Advance).
    go::TBoardTimer& InertiaTimerControl() { return inertiaTimer; }
    // The clock of presses and releases in days (TDateTime); the wall clock unless replaced.
    std::function<double()> Now;

    float theMouseOpeTimeDur = 0; // duration of the last press in seconds
    double theMouseDownTime = 0;  // time of the last press
    float V0 = 0;                 // start speed of the fling, pixels a second
    float ASpeed_Stage1 = 0;      // signed acceleration of the press; its sign is the direction
    float ASpeed_Stage2 = 0;      // deceleration of the fling
    float SlowingDownDur = 1.0f;  // length of the fling in seconds
    int32_t inertiaCounter = 0;   // ticks of the running fling
    int32_t inertiaTimerDur = 20; // tick length in milliseconds

protected:
    std::unique_ptr<TPoolListItem> NewSlot() const override;
    float FreedHeight(const TPoolListItem* Slot) const override { return Slot->Height(); }
    bool RowInView(float Top, float Bottom, float HeaderH) const override;
    void Paint(QPainter& Canvas) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void MouseMove(TShiftState, float, float) override {}
    void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void Resize() override;

private:
    // One step of the fling.
    void InertiaTimer();
    void VScrollBarChange(TScrollBar* Bar);

    go::TBoardTimer inertiaTimer{20};
};

} // namespace chat
