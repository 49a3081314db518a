#pragma once
// TbisaiFrame: the main client's tab of one school match. It logs in on the match server's
// text link, holds the server's early lines until the user list begins, keeps the match's
// users, games and tables, counts down to the start, asks the player to confirm readiness,
// lists notices and messages beside the tables and watches the link.
//
// Everything runs on the UI thread. Timers are hand-driven in tests (SetManualTimers).

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "client/bisai/bisaiFrameForm.h"
#include "client/bisai/bisaiLists.h"
#include "client/bisai/bisaiRoomTabs.h"
#include "client/bisai/bisaiTables.h"
#include "client/net/SocketUnit.h"
#include "client/pages/pageFrames.h"
#include "common/BasicClass.h"
#include "common/myUtilsItems.h"
#include "common/selfListView2.h"
#include "go/board/boardTimer.h"
#include "platform/os/settings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class TScrollBar;

namespace school {

using ::bisai::SecondsToClockText;

class TbisaiFrame : public ::bisai::TMatchFrameForm, public pages::TSchoolMatchFrame {
public:
    explicit TbisaiFrame(const TPlatformSettings& Settings, QWidget* Parent = nullptr);
    ~TbisaiFrame() override;
    TbisaiFrame(const TbisaiFrame&) = delete;
    TbisaiFrame& operator=(const TbisaiFrame&) = delete;

    // ----- what the shell calls, in this order
    void Init() override;
    void SetTest(const QString& instr) override; // one line of the notice box
    void SetLunci(int32_t inValue) override { gameLunci = inValue; }
    void SetGameid(int32_t inValue) override { CurgameId = inValue; }
    // Stores host, port and account and connects.
    void SetServerInfo(const QString& para1, int32_t para2, const QString& para3,
                       const QString& para4) override;
    // The preference record: stone set and board make the look code, the third field the
    // sound switch; visible rooms take both.
    void SetUserFile(const QString& instr) override;
    QWidget* Widget() override { return this; }
    void SetOnSendOut(TSendOut Handler) override { onSendout = std::move(Handler); }
    // Makes the connector when there is none, connects and starts the pump.
    void ConnectToServer();

    // ----- the link's lines (bisaiFDispatch.cpp)
    // Handles one line or link word of the connector.
    void TreatMatchCommand(QString& Line);
    // Queues Line on the connector (dropped while the link is down or missing).
    void SendLine(const QString& Line);
    // A notice line "kind:content" (0 private message, 1 school, 2 system notice).
    void PutNoticeLine(const QString& Text);

    // ----- tables (bisaiFTables.cpp)
    int32_t TableIndexOf(const QString& Name) const;
    bool IsSeated(const QString& Name) const;
    bool IsReadyAt(const QString& Name, int32_t Index) const;
    int32_t FindMatchIdByPlayers(const QString& Name1, const QString& Name2) const;
    int32_t FindTableOfPair(const QString& Name1, const QString& Name2) const;
    void RefreshTables();
    void DrawTableCard(::bisai::Ttable& Table, QPainter& Canvas, const QRectF& Card, bool Hover);
    void TableCardClick(::bisai::Ttable& Table);

    // ----- rooms (bisaiFRooms.cpp)
    // The user's new game (property 1 ordinary, 2 low level on 13 lines, 3 capture, 4 a kind
    // without a room), his game in progress after a reconnection, a watched game, and a
    // finished table's record from the record page's reply.
    void OpenSelfGameNew(const QString& Text, int32_t Property);
    void OpenSelfBrokennew(const QString& Text, int32_t Property);
    void CreateObsWindow(const QString& Text);
    virtual void ShowTableRecord(const QString& Record);
    // Brings the room showing GameId to the front; false when no room shows it.
    bool ActivateRoomOf(int32_t GameId);
    // A teacher (role 1) of SchoolId is among the match's users.
    bool TeacherOnline(int32_t SchoolId) const;
    // A line of Room: sent, or acted on here (closing, chat to the opponent, teacher calls).
    void TreatRoomLine(::bisai::TLocalRoom& Room, QString& Line);
    // A teacher call of a student of the user's school: an item of the side list.
    void TeacherCall(const QString& Rest);
    // The word of a clicked side-list item.
    void OnChatLineClick(QString& Word);

    // ----- the side list
    void AddChatLine(const QString& Text, const QColor& Colour, const QString& Info, int32_t Kind)
    {
        AddSideItem(Text, Colour, Info, Kind);
    }
    void LayoutChatLines() { LayoutSideItems(); }

    // ----- buttons and timers
    void Button1Click(); // "退出比赛"
    void Button2Click(); // "准备就绪"
    void Timer1Timer();
    void Timer3Timer();
    void Timer5Timer();
    void Timer6Timer();

    // The seat of a new table's player 1: a digit from 0 to 9, above 4 South (random unless a
    // test sets it).
    std::function<int32_t()> RandomDigit;
    // Makes the link's socket (tests give a scripted one); the connector's own when unset.
    std::function<std::unique_ptr<TConnectorSocket>()> SocketFactory;
    // Lines held before the user list begins, at most this many (the oldest go first).
    static constexpr int32_t HeldLinesLimit = 10000;

    // ----- the screen (the form's; onSendout: the frame's word "CLOSE", to the shell)
    std::unique_ptr<go::TBoardTimer> Timer1; // 25 ms: the link pump
    std::unique_ptr<go::TBoardTimer> Timer3; // 1000 ms: link supervision
    std::unique_ptr<go::TBoardTimer> Timer5; // 6000 ms: the grid refresh
    std::unique_ptr<go::TBoardTimer> Timer6; // 1000 ms: asks the server for the time

protected:
    void LayoutControls() override;
    void GridResized() override { RefreshTables(); }
    void SideListResized() override { LayoutChatLines(); }
    void SideItemClick(QString& Word) override { OnChatLineClick(Word); }
    // The server is asked for the time while the countdown runs.
    void CountDownRuns(bool Running) override;

    void RoomLine(::bisai::TLocalRoom& Room, QString& Line) override;
    bool SoundSwitch() const override { return canPlayWav; }
    // The rooms of a school match are the main client's game rooms.
    const play::TRoomPolicy& RoomPolicy() const override { return play::TRoomPolicy::Lobby(); }
    bool ReportsHandlerFaults() const override { return true; }
    // The lost-link message of the connector's words "DisConnect" and "Error".
    void LinkLost();
    // Frees the retired user records that no listed game names any more.
    void FreeRetiredUsers();
    // Takes UserName out of the user list; a record a listed game names is retired.
    void RemoveUser(const QString& UserName);

    std::unique_ptr<TConnector> TcpConnector;
    QString password; // only for the connector's login
    QString hostIP;
    int32_t port = -1;
    std::deque<QString> NotTreated; // lines held before the user list begins
    bool Received210003 = false;
    int32_t checkCount = 0;
    bool NotShowWarning = false;
    bool NowCheckNet = false;
    int32_t timeCount = 0;
    bool canPlayWav = true;
    QString filepath; // the program folder, ending in "/"
    int32_t gameLunci = 1;
    int32_t CurgameId = -1;
    grid::TSelfListView* WorkListView = nullptr;
    std::vector<TSelfListItem*> AllItemList;
    ::bisai::TTilePictures FPictures;
    TPlatformSettings FSettings;

private:
    void CreateControls();

    // ----- the dispatcher's handlers (bisaiFDispatch.cpp), each given the rest after its code
    void UserListLine(const QString& Rest);
    void GameListLine(const QString& Rest);
    void RegistrationLine(const QString& Rest);
    void UserArrives(const QString& Rest);
    void UserLeaves(const QString& Rest);
    void UserRemoved(const QString& Rest);
    void NewGame(const QString& Rest, bool MarkTable);
    void ReplayHeldLines();
    // Reads a game row; the record listed under its id (the new one, or the one already
    // there); null when the row is not a game.
    TSingleMatch* ReadGameRow(const QString& Row, bool& Added);

    // ----- the tables' handlers (bisaiFTables.cpp)
    void PairingLine(const QString& Rest);
    void PairingRow(const QString& Rest);
    void StatusRow(const QString& Rest);
    void ReadyLine(const QString& Rest);
    void MarkTableOfGame(const TSingleMatch& Game);
    void SeatsOfUserArrive(const QString& Name);
    void SeatsOfUserLeave(const QString& Name, bool Playing);
    void GamePhase(const QString& Rest);
    void GameResult(const QString& Rest);
    void CaptionOwnRooms();

    // ----- the rooms' helpers (bisaiFRooms.cpp)
    // The table number of a caption: the table of the black player, else of the white one,
    // plus one; the game id when the game has neither player record.
    int32_t TableNumberOfGame(const TSingleMatch& Game) const;
    // Description and komi by the game's kind; the komi is written into Game.
    void ApplyKind(play::TMatchWindow& Window, TSingleMatch& Game, bool Watched);
    void RoomUserIn(const QString& Login, const QString& GameId);
    // "240006" (login, game) and "250024" (game, login) rows.
    void PeopleLine(const QString& Rest, bool LoginFirst);
    void RoomUserOut(const QString& Rest);
    void RoomKibitz(const QString& Rest);

    // A line or a tick is being handled: the pump treats nothing meanwhile.
    int32_t FBusy = 0;
    // Held lines were dropped (logged once).
    bool FHeldLinesDropped = false;
};

// The frame the shell places in a school-match tab.
std::unique_ptr<pages::TSchoolMatchFrame> MakeBisaiFrame(QWidget* Parent,
                                                         const TPlatformSettings& Settings);

} // namespace school
