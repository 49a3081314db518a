#pragma once
// The room tabs of a match frame: every game the user plays, watches or replays in a match
// gets a tab of the frame's tab control holding one game room (play::TMatchWindow). The room
// record TLocalRoom ties tab, room and game together and turns the room's words into match
// lines; TRoomTabs keeps the frame's rooms, opens and reuses them, hands the match server's
// lines for one game to its room and closes rooms.
//
// Closing: a room asked to close (from inside its own word, by a link reset, or because the
// frame goes) leaves the room list and the tab control at once; FreeAll and the freeing of
// window, tab and record run in a queued call after the word has returned, so that no word or
// open question of the room runs on freed memory.

#include <QColor>
#include <QPointer>
#include <QString>
#include <QTabWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "client/bisai/bisaiLists.h"
#include "client/play/gameboard.h"
#include "client/play/roomRecord.h"
#include "client/play/roomShared.h"
#include "common/BasicClass.h"

namespace bisai {

class TLocalRoom : public play::TRoomRecord {
public:
    using TRoomRecord::TRoomRecord;

    // The tab page holding the window in Tabs.
    using TRoomRecord::SetTabItem;
    void SetTabItem(QTabWidget* Tabs, QWidget* Page);
    // The owner took the room out of its list; it is freed after the running word.
    bool Released() const { return FReleased; }
    void SetReleased() { FReleased = true; }

    // The window's words: each known word becomes one line for OnSendOut.
    void TranslateMatchRoomCommand(QString& Text);

protected:
    // The words a form of the frame says differently or adds: sets Line (empty: nothing is
    // sent) and answers true; false leaves the word to the shared table.
    virtual bool FormWord(const QString& Word, const QString& Rest, QString& Line);

private:
    bool FReleased = false;
};

// The frame's side of its room tabs.
class TRoomTabs {
public:
    TRoomTabs() = default;
    virtual ~TRoomTabs();
    TRoomTabs(const TRoomTabs&) = delete;
    TRoomTabs& operator=(const TRoomTabs&) = delete;

    // The first room showing game Id; null for none.
    TLocalRoom* RoomOfGame(int32_t Id) const;
    // The first room without a game whose window is hidden.
    TLocalRoom* FreeRoom() const;
    const std::vector<std::unique_ptr<TLocalRoom>>& LocalRooms() const { return FRooms; }

    // Takes Room out of the list and its tab out of the tab control now; frees it later.
    void CloseRoom(TLocalRoom* Room);
    // Closes every room (the game index and kind of each become -1).
    void CloseAllRooms();
    // Frees the closed rooms now (the queued call; also run by the destructor).
    void DisposeClosedRooms() { FClosed.Dispose(); }

    // ----- the match server's lines for one room, each given the fields after the code
    void PutStepToWin(const QString& Fields); // 250001: id, white, black clock, move
    void RefreshTime(const QString& Fields);  // 250005: id, white, black clock
    void CountAnswer(const QString& Fields);  // 250012: id, answer
    void PeaceOffer(const QString& Fields);   // 250010: id
    void PeaceAnswer(const QString& Fields);  // 250011: id, answer
    void MoveDeadRelative(const QString& Fields, int32_t Way); // 250013 1, 250030 2, 250031 0
    void ResultSubmit(const QString& Fields);                  // 250014: id, data
    void StartBroken(const QString& Fields);                   // 250021: id
    void ShowRoomWindow(const QString& Fields);                // 250102: id
    void ContinueFromCalc(const QString& Fields);              // 280002: id
    void PutEndInformationToWin(const QString& Fields);        // 240004: id, result
    void checkIfselfGameContinue(int32_t GameId);              // 240005
    void SetRoomMatchType(int32_t GameId, TMatchType Kind);
    // A chat line to every room.
    void AddOutSpeaker(const QString& Text);

    TMatchLists Lists; // users, live games and tables of the match
    // Called with the window of every new room before the room is set up (fuzz targets give
    // it a small size there); unset, nothing is called.
    std::function<void(play::TMatchWindow&)> OnNewRoomWindow;

protected:
    // ----- what a form provides
    // The room record of the form, for game Id.
    virtual std::unique_ptr<TLocalRoom> NewLocalRoom(int32_t Id);
    // A line from Room (the room's OnSendOut).
    virtual void RoomLine(TLocalRoom& Room, QString& Line) = 0;
    // The sound switch of the frame's stone sounds.
    virtual bool SoundSwitch() const = 0;
    // The object queued calls run on: the frame.
    virtual QObject* CallContext() = 0;
    // The policy the frame's rooms are made with (the match client's unless a form says).
    virtual const play::TRoomPolicy& RoomPolicy() const;
    // A line handler of the rooms failed on a field: "Error in " + Name is shown when the form
    // reports such faults; otherwise the line ends silently.
    virtual bool ReportsHandlerFaults() const { return false; }

    // ----- opening
    // Reuses the free room (tab shown, window cleared) when ReuseFree is set, or makes one: a
    // tab in "微软雅黑" 12 with Caption, a window filling it set up for the frame's user. The
    // room's tab becomes the active tab.
    TLocalRoom* OpenRoom(int32_t Id, const QString& Caption, int32_t GameType, bool IsBisai,
                         bool ReuseFree = true);
    // The tab text's table number: the table seating the black player (or, without one,
    // the white player; absent players by their kept ids) plus one; the game id when neither
    // sits at a table.
    int32_t TableNumberOf(const TSingleMatch& Game) const;
    // The game is live and the user is its black or white player.
    bool UserPlays(const TSingleMatch& Game) const;
    bool IsUser(const TSingleUser* User) const;
    // The tab's index of Room; -1 when gone.
    int TabIndexOf(const TLocalRoom& Room) const;
    // After a room left: the last tab becomes active; with the hall tab alone the strip is
    // put back.
    void TabsAfterClose();

    QTabWidget* TabControl1 = nullptr; // the frame's tab control; the hall tab is tab 0
    std::shared_ptr<play::TRoomShared> RoomShared;
    QString username;            // the user's account name
    int32_t selfuserId = 0;      // the user's id
    int32_t selfRoleID = 0;      // 0 student, 1 teacher, 2 and 3 administrator
    int32_t selfSchoolId = 0;    // the user's school
    int32_t MaxBrokenTime = 300; // seconds a disconnected player may stay away
    QString qiziType;            // look code of stones and board for new rooms

private:
    // The room of the line's first field (a game id); null for none. Cuts the field.
    TLocalRoom* roomOfLine(QString& Fields) const;
    // Runs Act on the room of the line's game with the rest of the line; a fault is reported
    // under Name (none: silent).
    template <class F> void withRoom(const char* Name, const QString& Fields, F&& Act);
    // Sets the frame's reconnection allowance again where StartShowBoard reset it.
    void renewAllowance(play::TMatchWindow& Window) const;

    std::vector<std::unique_ptr<TLocalRoom>> FRooms; // the open rooms, in opening order
    play::TClosedRooms FClosed;                      // closed, freed by the queued call
};

// ----- what every owner of match rooms sets up alike (the lobby's rooms too)
// The players' labels (alias + "[" + rank + "]") and schools from the game's seats or, for an
// empty seat, its absent player's fields.
void SetPlayerLabels(play::TMatchWindow& Window, const TSingleMatch& Game);
// A clock field: raises EConvertError when it is not a number; otherwise its bar ranges over
// 0..30 for byo-yomi ("-…"), else 0..FreeTime, and the clock takes the value.
void SetClock(play::TMatchWindow& Window, bool White, const QString& Field, int32_t FreeTime);
// The window of a game the user plays: playing, the play bar shown, the watchers' bar hidden.
void ShowAsPlayer(play::TMatchWindow& Window);
// The window of a game watched or replayed: the play bar and the two call buttons hidden.
void ShowAsViewer(play::TMatchWindow& Window);
// The start of the user's new game: both clocks full at FreeTime, his colour, the game on.
void StartOwnGame(play::TMatchWindow& Window, bool White, int32_t FreeTime);
// A finished game's record: clocks at 0 of 30, Moves (when any) loaded for replay, neither
// playing nor watching, shown with its clock stopped and the result panels hidden.
void ShowRecord(play::TMatchWindow& Window, const QString& Moves);
// The server's lines for one room, on its window:
// 250001: the clocks, then the move; with the room's tab in front (Shown) the stone sounds when
// Sound is on, the move is a stone and the sound is installed.
void ReceiveStep(play::TMatchWindow& Window, int32_t White, int32_t Black, const QString& Move,
                 bool Shown, bool Sound);
// 250012: the opponent asks to count (0), declines counting (2), or counting begins (3).
void ReceiveCountAnswer(play::TMatchWindow& Window, int32_t Answer);
// 250010 and 250011: the opponent offers peace, or answers the user's offer (0: declined).
void ReceivePeaceOffer(play::TMatchWindow& Window);
void ReceivePeaceAnswer(play::TMatchWindow& Window, int32_t Answer);
// Board size of a game's kind: 13 for capture and 13-line games, else 19.
int32_t BoardSizeOf(const TSingleMatch& Game);
// The text of an ordinary game by its handicap, Even for none.
QString HandicapInfo(int32_t Handi, const QString& Even);
// "吃子练习：胜利条件，吃" + Target + "子".
QString CaptureInfo(const QString& Target);

// Cuts the next blank-separated field of Fields as an integer; raises EConvertError when it is
// not one.
int32_t CutInt(QString& Fields);
QString CutText(QString& Fields);

} // namespace bisai
