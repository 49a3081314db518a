/*
 * Shows and finds a room's window and tab, and closes rooms in two steps: Leave detaches the tab
 * at once and queues one Dispose, which frees all rooms gathered by then.
 */
#include "client/play/roomRecord.h"

namespace play {

void TRoomRecord::SetVisible(bool Value)
{
    if (Value == Fvisible)
        return;
    Fvisible = Value;
    if (FSelfMatchWindow)
        FSelfMatchWindow->setVisible(Value);
}

int TRoomRecord::TabIndex() const
{
    return FTabControl && FtabItem ? FTabControl->indexOf(FtabItem) : -1;
}

void TRoomRecord::passOn(const QString& Line)
{
    // The handler takes a changeable reference, so it gets a copy.
    QString line = Line;
    Raise(OnSendOut, line);
}

void TClosedRooms::Leave(TRoomRecord& Room, QTabWidget* Tabs, QObject* Context)
{
    if (QWidget* tab = Room.TabItem()) {
        const int index = Tabs ? Tabs->indexOf(tab) : -1;
        if (index > 0)
            Tabs->removeTab(index);
        tab->hide();
    }
    if (!FQueued && Context) {
        FQueued = true;
        QMetaObject::invokeMethod(
            Context, [this] { Dispose(); }, Qt::QueuedConnection);
    }
}

void TClosedRooms::Dispose()
{
    FQueued = false;
    // The list is moved out first, so a room closed during FreeAll joins a fresh list and, with
    // FQueued already cleared, can queue its own call.
    std::vector<std::unique_ptr<TRoomRecord>> rooms = std::move(FClosed);
    FClosed.clear();
    for (const auto& room : rooms) {
        if (TMatchWindow* w = room->SelfMatchWindow()) {
            w->OnSendOut = nullptr;
            w->FreeAll();
        }
        if (QWidget* tab = room->TabItem())
            tab->deleteLater();
    }
}

} // namespace play
