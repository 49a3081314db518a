#pragma once
// The classroom's form of the chat line: the line shape of the client basics on a background
// colour of its own, with the sender's user name and, for a student who may mute others, a
// popup menu that mutes the sender for 10, 20 or 30 minutes.

#include <QColor>
#include <QRect>
#include <QString>

#include "common/myUtilsItems.h"

class QAction;
class QMenu;

namespace classroom {

class TChatInfo : public ::TChatInfo {
public:
    explicit TChatInfo(QWidget* AOwner = nullptr);
    ~TChatInfo() override;

    // Hit testing on or off; on, it also makes the mute menu (once) and attaches it.
    void SetHitTest(bool inValue);
    // The background colour; redraws.
    void SetBackColor(const QColor& inColor);

    QMenu* thePopupMenu = nullptr; // the mute menu, made by SetHitTest(true); owned
    QAction* pItem1 = nullptr;     // "禁言10分钟"
    QAction* pItem2 = nullptr;     // "禁言20分钟"
    QAction* pItem3 = nullptr;     // "禁言30分钟"
    QColor BackDrawColor = Qt::white;
    int32_t FInfoType = 0; // no behaviour
    QString UserName;      // the sender's user name, "null" for notices

protected:
    QColor BackColor() const override { return BackDrawColor; }
    // The right button opens the mute menu where there is one; the others click as the line
    // shape does.
    void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) override;

private:
    // A menu item's word: "Forbiden " + the user name ("null" when empty) + " " + Minutes.
    void mute(int Minutes);
};

} // namespace classroom
