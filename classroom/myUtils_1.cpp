/*
 * Gives a chat line its own background and a mute menu. Turning hit testing on builds three items
 * bound to 10, 20 and 30 minutes; a right click opens them, and a chosen item goes out through
 * onSendOut as a command word.
 */
#include "classroom/myUtils_1.h"

#include <QAction>
#include <QMenu>

namespace classroom {

TChatInfo::TChatInfo(QWidget* AOwner) : ::TChatInfo(AOwner) {}

TChatInfo::~TChatInfo()
{
    // The menu is made without a parent widget, so the line itself has to free it; null is fine
    // here.
    delete thePopupMenu;
}

void TChatInfo::SetHitTest(bool inValue)
{
    TPaintBox::SetHitTest(inValue);
    // A menu once made is kept, even when hit testing goes off, so repeated calls add no second
    // set of items.
    if (!inValue || thePopupMenu)
        return;
    thePopupMenu = new QMenu;
    const auto item = [this](const QString& Caption, int Minutes) {
        QAction* action = thePopupMenu->addAction(Caption);
        // The user name is read when the item is clicked, so it may be set after the menu is made.
        QObject::connect(action, &QAction::triggered, thePopupMenu,
                         [this, Minutes] { mute(Minutes); });
        return action;
    };
    pItem1 = item(QStringLiteral("禁言10分钟"), 10);
    pItem2 = item(QStringLiteral("禁言20分钟"), 20);
    pItem3 = item(QStringLiteral("禁言30分钟"), 30);
}

void TChatInfo::SetBackColor(const QColor& inColor)
{
    BackDrawColor = inColor;
    refreshDraw();
}

void TChatInfo::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y)
{
    if (Button == Qt::RightButton && thePopupMenu) {
        thePopupMenu->popup(mapToGlobal(QPointF(X, Y)).toPoint());
        return;
    }
    ::TChatInfo::MouseUp(Button, Shift, X, Y);
}

void TChatInfo::mute(int Minutes)
{
    QString word = QStringLiteral("Forbiden ") +
                   (UserName.isEmpty() ? QStringLiteral("null") : UserName) + u' ' +
                   QString::number(Minutes);
    Raise(onSendOut, word);
}

} // namespace classroom
