#pragma once
// What the teacher's result lists share: a title, column heads over a skinned list, a return
// area "返回一上级", a loading picture with a spinner and a text, and a message strip that
// hides itself after 2000 ms (a one-shot timer: nothing waits in a nested loop).

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "go/board/boardTimer.h"
#include "homework/PlatformHomeWorkUnit.h"
#include "homework/skinList.h"

namespace homework {

class TFrameHost;
class TSpinIndicator;

// The rows of a platform list: number, then fields 2 to 5 of each row and the text Last
// gives for it, each row carrying its record.
QList<TSkinListItem> PlatformRowItems(const TPlatformRows& Rows,
                                      const std::function<QString(const TzuoyeList&)>& Last);

class TTeacherListFrame : public QWidget {
public:
    // Lays the list out under Heads, one column a head (the caption, then the details), with
    // a row button when ButtonText is not empty.
    TTeacherListFrame(QWidget* AOwner, const QString& Title, const QStringList& Heads,
                      const QString& ButtonText);
    ~TTeacherListFrame() override;

    void ShowLoading(const QString& Text);
    void HideLoading();
    bool LoadingShown() const { return !Image4->isHidden(); }
    // Shows Text in the strip; it hides after 2000 ms.
    void ShowStrip(const QString& Text);

    QLabel* lbl_title;
    QWidget* lyt_ReturnPre; // "返回一上级"
    QWidget* lyt_heads;
    TSkinListBox* ulbx_list;
    QWidget* Image4; // the loading picture
    TSpinIndicator* AniIndicator1;
    QLabel* Text3;
    QWidget* ssLayout;
    QLabel* ssText;
    go::TBoardTimer StripTimer{2000};
    // Host places the frame, a child of its area, as one of its layers; the frame then shows
    // and hides through it.
    void PlaceIn(TFrameHost* Host);
    // The frame in front (alone in its host's area when it has one), or hidden.
    void ShowFrame();
    void HideFrame();
    // A click on the return area.
    std::function<void()> OnReturnClick;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // Lays the controls out; a frame with more of its own extends it.
    virtual void LayoutFrame();

private:
    TFrameHost* FHost = nullptr;
};

} // namespace homework
