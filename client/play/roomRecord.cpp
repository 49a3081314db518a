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
    QString line = Line;
    Raise(OnSendOut, line);
}

} // namespace play
