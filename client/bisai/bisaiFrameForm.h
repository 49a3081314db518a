#pragma once
// The form both match frames are built on: a widget holding the frame's tab control with its
// hall tab, the room tabs of the frame, and what both frames build and run alike: the hall tab's
// grid, scroll bar and right column (notices, side list, chat row, "退出比赛"), the panels over
// the hall (readiness, waiting, countdown), the side list's items, the countdown, the frame's
// timers, and the glue (the hall's layout on every resize, the resize events of the tables grid
// and the side list, the frame's word event).

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "client/bisai/bisaiRoomTabs.h"
#include "common/BasicClass.h"
#include "common/myUtilsItems.h"
#include "go/board/boardTimer.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TScrollBar;

namespace bisai {

// "微软雅黑" in Size points, the frames' font.
QFont FrameFont(int Size);
// "HH:MM:SS" of Seconds without its sign; hours of 100 or more keep all their digits.
QString SecondsToClockText(int32_t Seconds);

class TMatchFrameForm : public QWidget, public TRoomTabs {
public:
    // Builds the tab control, the hall tab and the panels over it (all hidden), and the
    // countdown's timer.
    explicit TMatchFrameForm(QWidget* Parent = nullptr);
    ~TMatchFrameForm() override;
    TMatchFrameForm(const TMatchFrameForm&) = delete;
    TMatchFrameForm& operator=(const TMatchFrameForm&) = delete;

    TSendOut onSendout; // the frame's words, to its owner

    // ----- the side list
    // Adds an item below the others, of the list's width less its scroll bar; its click goes
    // to SideItemClick.
    void AddSideItem(const QString& Text, const QColor& Colour, const QString& Info, int32_t Kind);
    // Lays the items out again, one under the other, at the list's width.
    void LayoutSideItems();

    // ----- the countdown: seconds until the round starts (line "520001")
    // Shows Seconds on the countdown panel and counts down; below 1 hides the panel.
    void SetCountDown(int32_t Seconds);
    void Timer4Timer();

    // ----- the frame's timers, all of them
    void SetManualTimers();
    void AdvanceTimers(int32_t Milliseconds);

    using TRoomTabs::TabControl1;
    QWidget* TabItem1 = nullptr;           // "比赛大厅"
    QWidget* Panel1 = nullptr;             // the tables grid
    TScrollBar* ScrollBar1 = nullptr;      // the grid's
    QWidget* Column = nullptr;             // the hall tab's right column
    QVBoxLayout* ColumnLayout = nullptr;   // its rows, "退出比赛" the last
    QPlainTextEdit* Memo1 = nullptr;       // notices of the match
    QLabel* Text1 = nullptr;               // "公告信息"
    QWidget* SidePanel = nullptr;          // the side list with the chat row under it
    QScrollArea* VertScrollBox1 = nullptr; // the side list
    QWidget* InfoBox = nullptr;            // the side list's content
    QWidget* Panel5 = nullptr;             // the chat row, hidden
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr; // "退出比赛"
    QWidget* Panel8 = nullptr;      // readiness
    QPlainTextEdit* Memo3 = nullptr;
    QPushButton* Button2 = nullptr;  // "准备就绪"
    QWidget* preparePanel = nullptr; // "接收数据中,请稍侯..."
    QLabel* Text2 = nullptr;
    QWidget* Panel9 = nullptr;   // the countdown
    QLabel* CountHead = nullptr; // "距开赛时间:"
    QLabel* Label5 = nullptr;

    std::unique_ptr<go::TBoardTimer> Timer4; // 1000 ms: the countdown

protected:
    // Makes Timer with Interval and Handler, one of the frame's timers.
    void MakeTimer(std::unique_ptr<go::TBoardTimer>& Timer, int32_t Interval,
                   std::function<void()> Handler);
    // Stops every timer of the frame.
    void StopTimers();
    // The side list's items go; one may be the one whose click runs now, so they are freed at
    // the next turn of the loop.
    void ClearSideItems();
    // The word of a clicked side-list item.
    virtual void SideItemClick(QString&) {}
    // The countdown started (Running) or ended.
    virtual void CountDownRuns(bool) {}

    // Watches the hall tab, the grid and the side list for their resize events; a form calls
    // it once they exist.
    void WatchResizes();
    // The tab control fills the form; a form centres its overlays on top of that.
    virtual void LayoutControls();
    // The grid or the side list changed size.
    virtual void GridResized() {}
    virtual void SideListResized() {}
    // Centres Widget in an area of Area's size.
    static void Centre(QWidget* Widget, const QSize& Area);

    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    QObject* CallContext() override { return this; }

    // Hands Word to onSendout (nothing while unassigned).
    void SendOut(const QString& Word);
    void ShowInFront(QWidget* Widget);

    std::vector<std::unique_ptr<TChatInfo>> ChatInfoList; // the side list's items
    int32_t TimeCountDown = 0;                            // seconds until the round starts

private:
    void CreateControls();

    std::vector<go::TBoardTimer*> FTimers; // every timer of the frame, in the order made
};

} // namespace bisai
