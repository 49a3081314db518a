#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QTabWidget>
#include <cstdint>

#include "client/play/gameboard.h"
#include "common/BasicClass.h"

class QWidget;

// One room tab of the lobby: the game it shows, the tab that holds its window, and how the
// user takes part. The lobby owns its rooms; the tab owns the window. The room turns its
// window's words into numbered lines carrying the game id (TranslateRoomCommand) and hands
// them to the lobby through OnSendOut. The window calls the lobby makes through the room are
// virtual, so a room without a window (or a test's room) can stand in.
class TLocalRoom {
public:
    explicit TLocalRoom(int32_t Index) : FGameIndex(Index) {}
    virtual ~TLocalRoom() = default;
    TLocalRoom(const TLocalRoom&) = delete;
    TLocalRoom& operator=(const TLocalRoom&) = delete;

    // Whether the room's window is shown; setting a new value shows or hides the window.
    bool Visible() const { return Fvisible; }
    virtual void SetVisible(bool Value);
    // The game id of the room's game; -1 when the room is free.
    int32_t GameIndex() const { return FGameIndex; }
    void SetGameIndex(int32_t Value) { FGameIndex = Value; }
    // The room's window; not owned (its tab owns it). Null once the tab is gone.
    play::TMatchWindow* SelfMatchWindow() const { return FSelfMatchWindow; }
    void SetSelfMatchWindow(play::TMatchWindow* Value) { FSelfMatchWindow = Value; }
    // The lobby's tab page that holds the window; not owned (the tab control owns it).
    QWidget* TabItem() const { return FtabItem; }
    void SetTabItem(QWidget* Value) { FtabItem = Value; }
    // The tab control holding TabItem, for the tab's position in it; not owned.
    void SetTabControl(QTabWidget* Value) { FTabControl = Value; }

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

    int32_t gameType = -1; // 1 a game played, 2 a game watched, -1 free
    TSendOut OnSendOut;    // the room's numbered lines for the lobby

private:
    void passOn(const QString& Line);

    bool Fvisible = true;
    int32_t FGameIndex;
    QPointer<play::TMatchWindow> FSelfMatchWindow;
    QPointer<QWidget> FtabItem;
    QPointer<QTabWidget> FTabControl;
};
