#pragma once
// What every owner's record of one room tab holds: the game the room shows, the room window,
// the tab page holding it in its owner's tab control, the visibility that shows or hides the
// window, and the room's line event. Each owner derives its own record with its own words.

#include <QPointer>
#include <QString>
#include <QTabWidget>
#include <cstdint>
#include <memory>
#include <vector>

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

// The rooms an owner closed. A closed room leaves the owner's list and its tab leaves the tab
// control at once; its window's FreeAll and the freeing of tab page and record run in one queued
// call after the running word, so that no word or open question of the room runs on freed
// memory.
class TClosedRooms {
public:
    TClosedRooms() = default;
    TClosedRooms(const TClosedRooms&) = delete;
    TClosedRooms& operator=(const TClosedRooms&) = delete;

    // Takes Room out of Rooms, its tab (not the hall tab 0) out of Tabs, and queues the freeing
    // on Context (none without one: the owner frees them).
    template <class TRoom>
    void Close(std::vector<std::unique_ptr<TRoom>>& Rooms, TRoom* Room, QTabWidget* Tabs,
               QObject* Context)
    {
        for (auto it = Rooms.begin(); it != Rooms.end(); ++it) {
            if (it->get() != Room)
                continue;
            FClosed.push_back(std::move(*it));
            Rooms.erase(it);
            break;
        }
        Leave(*Room, Tabs, Context);
    }
    // Every room of Rooms is closed without touching the tabs (the owner goes).
    template <class TRoom> void Take(std::vector<std::unique_ptr<TRoom>>& Rooms)
    {
        for (auto& room : Rooms)
            FClosed.push_back(std::move(room));
        Rooms.clear();
    }
    // Frees the closed rooms now (the queued call).
    void Dispose();

private:
    void Leave(TRoomRecord& Room, QTabWidget* Tabs, QObject* Context);

    std::vector<std::unique_ptr<TRoomRecord>> FClosed;
    bool FQueued = false;
};

} // namespace play
