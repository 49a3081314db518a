#pragma once
// What every owner's record of one room tab holds: the game the room shows, the room window,
// the tab page holding it in its owner's tab control, the visibility that shows or hides the
// window, and the room's line event. Each owner derives its own record with its own words.

#include <QPointer>
#include <QString>
#include <QTabWidget>
#include <cstdint>

#include "client/play/gameboard.h"
#include "common/BasicClass.h"

namespace play {

class TRoomRecord {
public:
    explicit TRoomRecord(int32_t Index) : FGameIndex(Index) {}
    virtual ~TRoomRecord() = default;
    TRoomRecord(const TRoomRecord&) = delete;
    TRoomRecord& operator=(const TRoomRecord&) = delete;

    // Whether the room's window is shown; setting a new value shows or hides the window.
    bool Visible() const { return Fvisible; }
    virtual void SetVisible(bool Value);
    // The game the room shows; -1 when none any more.
    int32_t GameIndex() const { return FGameIndex; }
    void SetGameIndex(int32_t Value) { FGameIndex = Value; }
    // The room's window; not owned (its tab owns it). Null once it is gone.
    TMatchWindow* SelfMatchWindow() const { return FSelfMatchWindow; }
    void SetSelfMatchWindow(TMatchWindow* Value) { FSelfMatchWindow = Value; }
    // The tab page holding the window, and the tab control holding the page; not owned.
    QWidget* TabItem() const { return FtabItem; }
    void SetTabItem(QWidget* Value) { FtabItem = Value; }
    void SetTabControl(QTabWidget* Value) { FTabControl = Value; }
    // The tab's position in its tab control; -1 once it left it.
    int TabIndex() const;

    int32_t gameType = -1; // 1 a game played, 2 a game watched, -1 none (or a record)
    TSendOut OnSendOut;    // the room's lines, to its owner

protected:
    // Hands Line to OnSendOut (nothing while unassigned).
    void passOn(const QString& Line);

private:
    bool Fvisible = true;
    int32_t FGameIndex;
    QPointer<TMatchWindow> FSelfMatchWindow;
    QPointer<QWidget> FtabItem;
    QPointer<QTabWidget> FTabControl;
};

} // namespace play
