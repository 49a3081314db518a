#pragma once

#include <QColor>
#include <QString>
#include <cstdint>

#include "common/BasicClass.h"

class QWidget;

// One room tab of the lobby: the game it shows, the tab that holds its window, and how the
// user takes part. The lobby owns its rooms. What the room's game window does is reached
// through the virtual operations, which a room with a window overrides; a bare room has no
// window and ignores them.
class TLocalRoom {
public:
    explicit TLocalRoom(int32_t Index) : FGameIndex(Index) {}
    virtual ~TLocalRoom() = default;
    TLocalRoom(const TLocalRoom&) = delete;
    TLocalRoom& operator=(const TLocalRoom&) = delete;

    // Whether the room's window is shown.
    bool Visible() const { return Fvisible; }
    virtual void SetVisible(bool Value) { Fvisible = Value; }
    // The game id of the room's game; -1 when the room is free.
    int32_t GameIndex() const { return FGameIndex; }
    void SetGameIndex(int32_t Value) { FGameIndex = Value; }
    // The lobby's tab page that holds the window; not owned (the tab control owns it).
    QWidget* TabItem() const { return FtabItem; }
    void SetTabItem(QWidget* Value) { FtabItem = Value; }

    // The window takes the board and stone style (two characters) and the sound switch.
    virtual void ChangeQipan(const QString& BoardStyle) { (void)BoardStyle; }
    virtual void changeCanPlayWav(bool Value) { (void)Value; }
    // The window adds a line to its messages.
    virtual void AddInformation(const QString& Text, const QColor& Color)
    {
        (void)Text;
        (void)Color;
    }
    // The window shows a lobby message while it plays or watches.
    virtual void AddOutSpeaker(const QString& Text) { (void)Text; }

    int32_t gameType = -1; // 1 a game played, 2 a game watched, -1 free
    TSendOut OnSendOut;    // the room's numbered lines for the lobby

private:
    bool Fvisible = true;
    int32_t FGameIndex;
    QWidget* FtabItem = nullptr;
};
