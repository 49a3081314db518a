#pragma once

#include <QColor>
#include <QString>
#include <cstdint>

#include "client/play/gameboard.h"
#include "client/play/roomRecord.h"
#include "common/BasicClass.h"

class QWidget;

// One room tab of the lobby: the game it shows, the tab that holds its window, and how the
// user takes part. The lobby owns its rooms; the tab owns the window. The room turns its
// window's words into numbered lines carrying the game id (TranslateRoomCommand) and hands
// them to the lobby through OnSendOut. The window calls the lobby makes through the room are
// virtual, so a room without a window (or a test's room) can stand in.
class TLocalRoom : public play::TRoomRecord {
public:
    using TRoomRecord::TRoomRecord;

    // The handler of the window's words: each known word becomes one numbered line for
    // OnSendOut. Never raises.
    void TranslateRoomCommand(QString& Text);

    // The window takes the board and stone style (two characters) and the sound switch.
    virtual void ChangeQipan(const QString& BoardStyle);
    virtual void changeCanPlayWav(bool Value);
    // The window adds a line to its messages.
    virtual void AddInformation(const QString& Text, const QColor& Color);
    // The window shows a lobby message while it plays or watches.
    virtual void AddOutSpeaker(const QString& Text);
};
