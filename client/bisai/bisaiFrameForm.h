#pragma once
// The form both match frames are built on: a widget holding the frame's tab control with its
// hall tab, the room tabs of the frame, and the glue they share (the hall's layout on every
// resize, the resize events of the tables grid and the side list, the frame's word event).

#include <QFont>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "client/bisai/bisaiRoomTabs.h"
#include "common/BasicClass.h"

class QScrollArea;

namespace bisai {

// "微软雅黑" in Size points, the frames' font.
QFont FrameFont(int Size);
// "HH:MM:SS" of Seconds without its sign; hours of 100 or more keep all their digits.
QString SecondsToClockText(int32_t Seconds);

class TMatchFrameForm : public QWidget, public TRoomTabs {
public:
    explicit TMatchFrameForm(QWidget* Parent = nullptr) : QWidget(Parent) {}

    TSendOut onSendout; // the frame's words, to its owner

    using TRoomTabs::TabControl1;
    QWidget* TabItem1 = nullptr;          // "比赛大厅"
    QWidget* Panel1 = nullptr;            // the tables grid
    QScrollArea* VertScrollBox1 = nullptr; // the side list

protected:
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
};

} // namespace bisai
