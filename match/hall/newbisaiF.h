#pragma once
// TnewbisaiFrame: the match hall, the whole content of the match client's window. It keeps
// links to up to three match servers (one a server slot), logs in on each, pumps every link's
// frames through the slot's decoder, hands the bulk fetch's lists on, reconnects every known
// server after a loss, and shows every match entered as a tab holding a match frame
// (match::bisai::TbisaiFrame): the lines of a match go to its tab, and the lines a tab sends go
// out on the link of the slot that serves its match.
//
// Units: newbisaiF.cpp (the form, the slots, the links' events, the first layer of the line
// handling with the login, the bulk fetch's hand-over, the waiting panel and the
// reconnection), newbisaiFRouting.cpp (the match list, joining, the routing to the tabs, the
// tabs' requests and their closing).
//
// Everything runs on the UI thread. Every timer is a go::TBoardTimer whose tick is a public
// method; SetManualTimers hands them (and the timers of every frame made from then on) to the
// tests.

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "common/BasicClass.h"
#include "go/board/boardTimer.h"
#include "match/frame/bisaiF.h"
#include "match/frame/matchShared.h"
#include "match/hall/matchSlot.h"
#include "platform/os/settings.h"
#include "platform/rtl/streams.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace match::newbisai {

// One match entered on one server.
struct TmatchInfo {
    QString serverIp;        // the server's address as the launch record wrote it
    int32_t port = 0;        // the server's port
    int32_t matchIndex = 0;  // the match id
    int32_t ServerIndex = 0; // the slot (1 to 3) whose link serves the match
};

// One open match tab: the match frame in it and where its lines go.
class TLocalRoom {
public:
    explicit TLocalRoom(int32_t Index) : FgameIndex(Index) {}
    TLocalRoom(const TLocalRoom&) = delete;
    TLocalRoom& operator=(const TLocalRoom&) = delete;

    // Whether the match frame is shown; a new value shows or hides it.
    bool Visible() const { return Fvisible; }
    void SetVisible(bool Value);
    // The match id; -1 once the room is closed.
    int32_t GameIndex() const { return FgameIndex; }
    void SetGameIndex(int32_t Value) { FgameIndex = Value; }
    // The match frame in the tab (the tab owns it); null once freed.
    bisai::TbisaiFrame* SelfMatchWindow() const { return FSelfMatchWindow; }
    void SetSelfMatchWindow(bisai::TbisaiFrame* Value);
    // The tab page holding the frame.
    QWidget* TabItem() const { return FtabItem; }
    void SetTabItem(QWidget* Value) { FtabItem = Value; }

    // The frame's onSendout: the match id, a blank and the line, to OnSendOut.
    void OnFrameSendOut(QString& Line);

    TSendOut OnSendOut;    // the room's lines, to the hall
    int32_t gameType = -1; // 2 once set up, -1 before and once closed

private:
    bool Fvisible = true;
    int32_t FgameIndex;
    QPointer<bisai::TbisaiFrame> FSelfMatchWindow;
    QPointer<QWidget> FtabItem;
};

class TnewbisaiFrame : public QWidget {
public:
    // The end of the program, which the main form carries out (the hall never ends the
    // application itself).
    using TEndHook = std::function<void()>;

    // Settings gives the keys of the login answers, the web hosts of the frames and the
    // operator's number of the game rooms; the hall keeps its own copy.
    TnewbisaiFrame(const TPlatformSettings& Settings, TEndHook OnEnd, QWidget* Parent = nullptr);
    ~TnewbisaiFrame() override;
    TnewbisaiFrame(const TnewbisaiFrame&) = delete;
    TnewbisaiFrame& operator=(const TnewbisaiFrame&) = delete;

    // ----- the main form's operations
    void Init();
    void SetUserFile(const QString& instr) { CurUserProfile = instr; }
    void SetUserInfo(const QString& inUser, const QString& inPassword, int32_t inUserid,
                     int32_t inRoleId, int32_t inSchoolid);
    // Enters a match on a server: the same server (address text and port) with the same
    // match brings its tab to the front, with another match joins it at once; a new server
    // takes the lowest free slot; a fourth server is refused silently and changes nothing.
    void SetServerInfo(const QString& inServerIp, int32_t inServerPort, int32_t inMatchId);
    // The frame of an open match tab reports a game in progress.
    bool CheckIfPlayingGame() const;
    // The school the web service names for diagnosis; -1 for none.
    void SetDebugSchoolid(int32_t inId) { DebugSchoolid = inId; }
    // Writes the log of every slot with lines to "bisaidebug_<n>.txt" in the program folder;
    // slots without lines write nothing.
    void SaveDebugFile() const;
    // Hands the text to slot 1's line handling as though slot 1 had received it.
    void receiveTestStr(const QString& inStr);
    // Closes every open tab, its frame freed by the queued closing (the program's end).
    void CloseAllRooms();
    // The program's end: every link sends what it still has queued and closes, every fetch
    // and timer stops; nothing reconnects afterwards.
    void CloseLinks();

    // ----- the slots and their links
    // Slot n (1 to 3).
    TMatchSlot& Slot(int32_t n) { return Slots[size_t(n - 1)]; }
    const TMatchSlot& Slot(int32_t n) const { return Slots[size_t(n - 1)]; }
    // A new link for slot n, connecting to Address and Port; the pump starts.
    void ConnectMatchSlot(int32_t n, const QString& Address, int32_t Port);
    // The link's event of slot n.
    void OnMatchSocketData(int32_t n, int32_t Leading, TMemoryStream& OutData);
    // One numbered line of slot n; every failure loses that line only.
    void TreatMatchLine(int32_t n, QString& Line);
    // A report of the bulk fetch Fetch of slot n; one of a fetch the slot no longer runs is
    // ignored.
    void OnObtainData(int32_t n, const TObtainSocket_New* Fetch, int32_t Kind, const QString& Text);
    void ReconnectMatchServers();
    // The slot of the first entry of a match; -1 when none.
    int32_t FindMatchSlot(int32_t MatchId) const;
    // Gives slot n up when it serves a single entry.
    void ReleaseMatchSlot(int32_t n);

    // ----- the match list, joining and the tabs (newbisaiFRouting.cpp)
    void JoinMatch(int32_t matchId);
    QString GetMatchTitle(int32_t matchId, int32_t n) const;
    int32_t GetMatchRounds(int32_t matchId, int32_t n) const;
    int32_t GetMatchLunci(int32_t matchId, int32_t n) const;
    void SetMatchLunci(int32_t matchId, int32_t Value, int32_t n);
    // A room's line: the match id, a blank and a numbered line (or "disconnect", "CLOSE").
    void SendRoomLine(QString& Line);
    // The open room of a match, or null.
    TLocalRoom* FindRoom(int32_t MatchId) const;

    // ----- timers
    void PumpTimer(int32_t n); // 25 ms: one send, one decoded frame
    void Timer5Timer();        // 1000 ms: the waiting panel's bar
    void Timer13Timer();       // 10000 ms, once: the reconnection
    void EntryWatchTimer();    // 20000 ms, once: a match entered that no line has opened
    void SetManualTimers();
    // Moves the hall's hand-driven timers on (the pumps, Timer5, Timer13; not the frames').
    void AdvanceTimers(int32_t Milliseconds);

    // ----- state
    std::vector<TmatchInfo> TcpList;                     // the matches in the order entered
    std::vector<std::unique_ptr<TLocalRoom>> LocalRooms; // the open tabs, in order of creation
    std::array<TMatchSlot, 3> Slots;
    QString username, password;
    int32_t selfUserId = 0, selfRoleId = 0, selfSchoolid = 0;
    QString CurUserProfile;
    // The school the web service names for diagnosis (-1: none); the lines of a user of that
    // school are logged in tttList and "gamedebug.txt" as they arrive.
    int32_t DebugSchoolid = -1;
    // The combined diagnostic log: "SERVER<n> " and the line as it arrived on slot n.
    QStringList tttList;
    QString serverIp;
    int32_t serverPort = 0;
    int32_t NowEnterMatch = 0;
    int32_t udpPackNum = 0, NowUdpPackNo = 0;
    QString filepath; // the program folder, ending in "/"
    int32_t ReconnectAttempt = 0;
    bool DisconnectSeen = false;
    // Every match frame shares it; filled once from the settings.
    std::shared_ptr<TMatchShared> Shared = std::make_shared<TMatchShared>();

    // ----- the screen
    QTabWidget* TabControl1;
    QFrame* prepareLayout; // the waiting panel
    QLabel* label2;
    QProgressBar* ProgressBar1;
    // Hidden panels of the form, never shown by the hall; their close buttons hide them.
    QFrame *rulesLayout, *resultLayout, *noticeLayout, *textLayout;
    QPushButton *Image28, *Image27, *Button3;
    // The waiting panel's bar value (the bar shows it within its range).
    int32_t Progress1 = 0;

    std::unique_ptr<go::TBoardTimer> Timer5 = std::make_unique<go::TBoardTimer>(1000);
    std::unique_ptr<go::TBoardTimer> Timer13 = std::make_unique<go::TBoardTimer>(10000);
    // Runs while a match entered has no tab: the server's silence for as long as a tab's link
    // watch allows counts as a lost link. It keeps the real clock under SetManualTimers too: it
    // measures a server's silence, which the hand-driven clocks of a test run far ahead of (a
    // test shortens its interval instead).
    std::unique_ptr<go::TBoardTimer> EntryWatch = std::make_unique<go::TBoardTimer>(20000);
    // The match entered whose tab has not opened yet; 0 when none.
    int32_t AwaitedMatch = 0;
    // The match entered that the server's match list does not hold, while the panel says so.
    int32_t UnlistedMatch = 0;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void CreateControls();
    // Appends the line, as received, to the slot's log, and for the diagnosed school to the
    // combined log and its file.
    void LogSlotLine(TMatchSlot& S, const QString& Line);
    // The second layer: the match list, then the routing by match id.
    void TreatListAndRouting(TMatchSlot& S, QString& Line);
    void RouteToMatch(TMatchSlot& S, int32_t MatchId, const QString& Rest);
    void OpenMatchTab(TMatchSlot& S, int32_t MatchId, const QString& Rest);
    void StartReconnectWait();
    void StartFetch(TMatchSlot& S, const QString& Addresses);
    // Ends the slot's fetch, unbound first, and forgets it.
    void DropFetch(TMatchSlot& S);
    // Frees the slot's link, unbound first, so its closing reports nothing.
    void DropLink(TMatchSlot& S);
    // Asks the server for the lists directly (the fetch gave nothing).
    void AskListsDirectly(TMatchSlot& S);
    void ShowWaiting();
    // A match entered: until its tab opens the waiting panel says so and the entry watch runs.
    void AwaitMatch(int32_t MatchId);
    void EntryDone();
    // Tells the user when the slot's whole match list does not hold the match entered.
    void TellIfUnlisted(TMatchSlot& S, int32_t MatchId);
    void SetProgress1(int32_t Value, int32_t Maximum = -1);
    void ActivateRoom(const TLocalRoom& Room);
    // Takes the room out of LocalRooms and the tab control now; its frame and tab are freed
    // by a queued call, never inside the frame's own word.
    void CloseRoom(TLocalRoom* Room);
    void DisposeClosedRooms();
    // The program's end, once.
    void EndProgram();
    // Runs Work now, or after the line being handled when one is.
    void Defer(std::function<void()> Work);
    void RunDeferred();
    bool Handling() const { return FHandlingDepth > 0; }

    TPlatformSettings FSettings;
    TEndHook FOnEnd;
    bool FEnded = false;
    bool FManualTimers = false;
    // Matches whose tab the user closed; they are not joined again by a reconnection.
    std::vector<int32_t> FLeftMatches;
    // Lines being handled, nested (a question open in a nested event loop): nothing is decoded
    // and no reconnection runs meanwhile.
    int32_t FHandlingDepth = 0;
    std::deque<std::function<void()>> FDeferred;
    std::vector<std::unique_ptr<TLocalRoom>> FClosedRooms;
    bool FDisposeQueued = false;
    // "gamedebug.txt" holds tttList as it stands: each new line is appended; after a failed
    // write the next line writes the whole log again.
    bool FDebugFileWhole = false;
};

} // namespace match::newbisai
