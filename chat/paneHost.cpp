/*
 * Stacks child widgets over the same rectangle and lets at most one of them show. addPane takes a
 * widget in, ShowPane switches between those held, and the two event handlers keep their geometry
 * and the list right as the host changes.
 */
#include "chat/paneHost.h"

#include <QChildEvent>
#include <QResizeEvent>
#include <algorithm>

namespace chat {

TPaneHost::TPaneHost(QWidget* Parent) : QWidget(Parent) {}

void TPaneHost::addPane(QWidget* Pane, bool Show)
{
    // A pane already held is left as it is, even when Show is true.
    if (!Pane || Holds(Pane))
        return;
    Pane->setParent(this);
    Pane->setGeometry(rect());
    FPanes.push_back(Pane);
    if (Show)
        ShowPane(Pane);
    else
        Pane->hide();
}

void TPaneHost::ShowPane(QWidget* Pane)
{
    if (!Holds(Pane))
        return;
    for (QWidget* other : FPanes)
        if (other != Pane)
            other->hide();
    Pane->setGeometry(rect());
    Pane->show();
    Pane->raise();
}

void TPaneHost::HidePanes()
{
    for (QWidget* pane : FPanes)
        pane->hide();
}

QWidget* TPaneHost::Shown() const
{
    for (QWidget* pane : FPanes)
        if (!pane->isHidden())
            return pane;
    return nullptr;
}

bool TPaneHost::Holds(const QWidget* Pane) const
{
    return Pane && std::find(FPanes.begin(), FPanes.end(), Pane) != FPanes.end();
}

void TPaneHost::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    for (QWidget* pane : FPanes)
        pane->setGeometry(rect());
}

void TPaneHost::childEvent(QChildEvent* Event)
{
    QWidget::childEvent(Event);
    // Compared as objects: a child on its way out is no longer a widget.
    if (Event->removed())
        std::erase_if(FPanes, [Event](QWidget* Pane) {
            return static_cast<QObject*>(Pane) == Event->child();
        });
}

} // namespace chat
