#pragma once
// The lobby frame: the main client's view of the game server's hall. It logs in on one of the
// five mirrors, turns every numbered line of the game server into changes of its user and game
// lists, keeps the link alive and reconnects without limit, and shows both lists as
// owner-drawn lists with filters, beside the chat area and the options band.
//
// Units: mainhall.cpp (the form, its life, timers, connecting, mirrors, settings files),
// mainhallDispatch.cpp (the dispatcher and the two list transfers), mainhallEvents.cpp (user
// and game events, notices, private chat), mainhallLists.cpp (rebuilding, filtering, painting
// and clicking the lists), mainhallWeb.cpp (the web pages read after login),
// mainhallSnapshot.cpp (the snapshot fetch and its loader) and mainhallChat.cpp (sending chat,
// the chat area's layout and its lines' commands, the user menu, friends and blocked users,
// the user search, the match entry, the ranking link and the edit menus).
//
// Nothing here is process-wide: every piece of state is a member, so several lobbies can run
// in one process. Everything runs on the UI thread. Every timer is a QTimer whose tick is a
// named public method, so tests drive the ticks by hand.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "client/net/hallList.h"
#include "client/net/hallPacketDecoder.h"
#include "client/net/localRoom.h"
#include "client/play/roomShared.h"
#include "common/BasicClass.h"
#include "common/matchlist.h"
#include "common/userlist.h"
#include "platform/ui/paintBox.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTimer;
class TChatInfo;
class TCustomSelfListItem;
class TListObject;
class TObtainSocket_New;
class TPlatformSettings;
class TScrollBar;
class TSelfListItem;
class TSelfListView;
class TServerData;
class TMemoryStream;
struct Tsearch;

// A label that reports clicks (the mirror labels, the pictures and links of the options
// band). Its text is always plain text.
class TClickLabel : public QLabel {
public:
    explicit TClickLabel(const QString& Text = QString(), QWidget* Parent = nullptr);

    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override;
};

// A user of the hall list under its sort key (Band and Tie: its place among equal keys, see
// THallList).
struct THallUserEntry {
    int64_t Key = 0;
    std::unique_ptr<TSingleUser> User;
    int32_t Band = 0;
    int64_t Tie = 0;
    TSingleUser* record() const { return User.get(); }
};
// A game of the hall list under its sort key.
struct THallGameEntry {
    int64_t Key = 0;
    std::unique_ptr<TSingleMatch> Match;
    int32_t Band = 0;
    int64_t Tie = 0;
    TSingleMatch* record() const { return Match.get(); }
};

// A user who left the lobby during a game, kept until he comes back.
struct TBrokenUser {
    QString username;
    int32_t ID = 0;
};

class TmainhallFrame : public QWidget {
public:
    // Settings names the mirror hosts, the web port and the keys of the login answer; it must
    // outlive the frame.
    explicit TmainhallFrame(const TPlatformSettings& Settings, QWidget* Parent = nullptr);
    ~TmainhallFrame() override;
    TmainhallFrame(const TmainhallFrame&) = delete;
    TmainhallFrame& operator=(const TmainhallFrame&) = delete;

    // The mirror labels' ink (the connected mirror's stands out) and the dark box behind them,
    // on which those pale inks read.
    static constexpr QRgb MirrorColour = 0xFFF5DEB3;
    static constexpr QRgb CurrentMirrorColour = 0xFFFFFF00;
    static constexpr QRgb MirrorBoxColour = 0xFF2A3F54;

    // --- Operations of the main form ---

    // Resets the frame's state, creates the lists and reads the challenge settings file.
    void Init();
    // Stores the mirror's host, the port and the account, then connects.
    void SetServerInfo(const QString& Host, int32_t Port, const QString& UserName,
                       const QString& PassWord);
    // Replaces the link by a new one and connects it.
    void ConnectToServer();
    // Disconnects the link if there is one.
    void Disconnect();
    // Closes every room tab and reconnects to the same mirror.
    void CloseAllRoomAndReconnect();
    // False with a message while the user plays; else leaves watched games, closes every
    // room tab and answers true.
    bool checkIfCanClose();
    // The profile: board type, stone type, sound switch and courage limit, "`"-separated.
    void SetUserFile(const QString& Profile);
    void CheckHistory();
    void CheckZuoye();
    void delhaoyou(const QString& UserName);
    void delblack(const QString& UserName);
    // Shows the tab strip of the room tabs again.
    void zoomout();
    void SetChallengeOff();
    void SetChallengeOn();
    void SetGameCanEnter(bool Value) { GameCanEnter = Value; }
    void SetShowchildStatus(bool Value) { NowCanShowchildStatus = Value; }
    void resizeFrame();
    void ResizeAll() { resizeFrame(); }
    // Hands an announcement of the hall link back as "gonggaomemo ".
    void SetGonggao(const QString& Text);
    // Saves the debug copy of the received lines; false when there was none or it failed.
    bool saveDebugFile() const;

    // The clicks on the five mirror labels (index 1 to 5 of the mirror table).
    void MirrorClick(int32_t Index);
    void Label11Click() { MirrorClick(1); }
    void Label12Click() { MirrorClick(2); }
    void Label13Click() { MirrorClick(3); }
    void Label14Click() { MirrorClick(4); }
    void Label15Click() { MirrorClick(5); }

    // --- The dispatcher ---

    // Acts on one line of the game server (or a link word); the handlers may cut fields off
    // the text. Never raises.
    void TreatHallLine(QString& Line);
    // Replays the lines held back until the user list arrived.
    void ReplayNotTreated();
    // The link's frame event.
    void OnHallSocketData(int32_t Leading, TMemoryStream& OutData);
    // The snapshot thread's progress event.
    void OnSnapshotProgress(int32_t Head, const QString& Msg);
    // Loads an inflated snapshot into the lists and performs both lists' close steps.
    void LoadHallSnapshot(TMemoryStream& Stream);

    // --- Events, notices and chat ---

    void AddChatInfo(const QString& Text, const QColor& Color, const QString& Link, int32_t Kind);
    void ShowTalkLine(const QString& Line);

    // --- Chat, user menu, friends, search (mainhallChat.cpp) ---

    // The send picture: the input to the chosen channel (the Enter key does not send).
    void Image11Click();
    // Lays the chat lines out for the area's width, one below the other.
    void LayoutChat();
    // The user menu's "聊天": operateUser becomes a chat channel (selected).
    void AddChatPartner();
    // The user menu's four list items: a request for operateUserName while none is on its way.
    void MenuFriendRequest(int32_t Action, int32_t List);
    // A reply of the friend page: the lists, the message, the menu items on again.
    void TreatFriendReply(const QString& Reply);
    // The search picture: finds the users of the shown name in the search box.
    void Image6Click();
    // A reply of the search page for Name: the message, or the result panel.
    void TreatSearchReply(const QString& Name, const QString& Reply);
    void RebuildSearchList();
    // The search panel's buttons for a user name (own or empty: all off), or for the selected
    // row's user (nothing without a selected row).
    void UpdateSearchButtons(const QString& UserName);
    void UpdateSearchButtons();
    // The search panel's buttons.
    void SearchChallengeClick(); // "对局申请"
    void SearchRoomClick();      // "对局室"
    void SearchFriendClick();    // add or remove the friend
    void SearchBlackClick();     // add or remove the blocked user
    void Image36Click();         // hides the panel
    // The match-entry button.
    void Button11Click();
    // The ranking link: the daily ranking page in the browser.
    void Label1Click();
    // The edit menu of an input ("复制", "粘贴", "-", "全选"), shown at a point of the screen.
    void ShowEditMenu(QLineEdit* Edit, const QPoint& At);
    // Where a found user is, by the status of the search reply.
    static QString SearchPlaceText(int32_t Status);

    // The random source of the search's mirror choice: a number from 0 to Bound - 1; none
    // takes the system's generator.
    using TRandom = std::function<int(int Bound)>;
    TRandom Random;
    // The menus shown last (the user menu, an edit menu), while they live.
    QPointer<QMenu> UserMenu;
    QPointer<QMenu> EditMenu;

    // --- The lists ---

    void RebuildUserList();
    void RebuildGameList();
    // The list type buttons: 0 players, 1 classmates, 2 friends and blocked, 3 teachers.
    void SetListType(int32_t Type);
    // The shared change handler of the filter box and the challenge-settings boxes.
    void FilterChanged();
    // Presets the range boxes from the own score.
    void PresetRange();
    // The 15-field ";"-separated text of a user row.
    static QString UserRowText(const TSingleUser& User);
    // The mouse over a list row at X (in the row's coordinates), and a click on one.
    void UserRowMouseMove(TSelfListItem* Row, float X);
    void UserRowMouseUp(TSelfListItem* Row, TMouseButton Button);
    void GameRowMouseMove(TSelfListItem* Row, float X);
    void GameRowMouseUp(TSelfListItem* Row, TMouseButton Button);

    // --- Web pages read after login ---

    void LoadFriendLists();
    void CheckMatchStart();
    void CheckMatchNotice();
    void CheckSignInNotice();
    void CheckChildStatus();

    // --- Challenge panels and referee panel, form side ---

    // Fills the panel of a received challenge from its conditions (five fields for an
    // ordinary game, three for a capture game).
    void FillNormalAnswerPanel(const QString& Conditions);
    void FillCaptureAnswerPanel(const QString& Conditions);
    void NormalAnswerRefuse();
    void CaptureAnswerClose();
    void OpenChallengeSettings();
    void CancelChallengeSettings();
    void RefereeWaitOnline();
    void RefereeSubmitOffline();
    void RefereeCancel();
    // The change handler of "拒绝挑战".
    void RefuseChallengesChanged();

    // --- Room and challenge operations (virtual, so tests can record them) ---

    // Opens the challenge panel for the user with this id, after the level rules.
    virtual void ChallengeUser(int32_t UserId);
    // The user menu for a user row text.
    virtual void ShowUserMenu(const QString& RowText);
    // A chat line was clicked ("highgame ", "askteacher ", "chat ").
    virtual void ChatRowCommand(QString& Command);
    // The room of a game gets the game's end ("<id> <end text>"), or goes on after a break,
    // or learns its type.
    virtual void EndRoomGame(const QString& Text);
    virtual void ResumeOwnGame(int32_t GameId);
    virtual void SetRoomMatchType(int32_t GameId, int32_t MatchType);
    virtual void CloseAutoChallenge();
    // The friend-list request of the user panel: Action 1 adds, 2 removes; List 1 friends,
    // 2 blocked users.
    virtual void SendFriendRequest(const QString& UserName, int32_t Action, int32_t List);

    // --- Challenges (mainhallChallenge.cpp) ---

    // Presets colour and handicap of the sending panel for a level difference (own minus
    // the opponent's).
    void SuggestConditions(int32_t Difference);
    // Fills an answer panel from a received challenge: the challenger's id and the
    // conditions; Kind 1 normal, 2 low-level, 3 capture practice.
    void ShowChallengePanel(const QString& Line, int32_t Kind);
    // A received challenge line (after its code), by kind as above.
    void ReceiveChallenge(const QString& Rest, int32_t Kind);
    // "230008 ": the shown name of a user who declined.
    void ChallengeDeclined(const QString& ShownName);
    // Sends challenges to every suitable listed player, at most tiaozhanLimit.
    void AutoChallenge();
    void PlayChallengeSound();
    // The panels' buttons.
    void Image3Click();  // send from tzNormalLayout
    void Image1Click();  // send from tzChiziLayout
    void Image13Click(); // answer from btzNormalLayout
    void Image15Click(); // answer from btzChiziLayout
    void Image12Click(); // start the automatic challenge
    void Button1Click(); // save the automatic challenge's settings
    // The search panel's "对局申请" for a user name.
    void ChallengeByName(const QString& UserName);

    // --- Rooms (mainhallRooms.cpp) ---

    // Makes the window of a new room inside its tab; tests put a recording window here.
    using TRoomWindowFactory = std::function<play::TMatchWindow*(QWidget* Tab)>;
    TRoomWindowFactory RoomWindowFactory;
    // What the lobby's rooms share (network-check lock, stone type).
    std::shared_ptr<play::TRoomShared> RoomShared = std::make_shared<play::TRoomShared>();

    // The handler of every room's numbered lines: acts locally or sends the line's frame.
    void SendRoomLine(QString& Line);
    // Opens (or reuses a free) room for a game and makes its tab the active one.
    TLocalRoom* OpenRoom(int32_t GameId, const QString& Caption, int32_t GameType);
    // A running game of the own account after a reconnect; Kind 1 normal, 2 low-level,
    // 3 capture practice (its line carries the target).
    void RejoinGame(const QString& Rest, int32_t Kind);
    // A game started by an accepted challenge, by kind as above.
    void StartChallengeGame(const QString& Rest, int32_t Kind);
    // A game to watch; CarriesTarget for the capture-practice line.
    void OpenWatchRoom(const QString& Rest, bool CarriesTarget);

    // --- Queries ---

    TSingleUser* FindUserById(int32_t Id) const;
    TSingleUser* FindUserByName(const QString& UserName) const;
    TSingleMatch* FindGameById(int32_t Id) const;
    // The first listed game in which the user plays.
    TSingleMatch* FindGameOfUser(const TSingleUser* User) const;
    // The room of a game id, or null.
    TLocalRoom* FindRoom(int32_t GameId) const;
    bool AdminOnline() const;
    bool SchoolTeacherOnline(int32_t SchoolId) const;
    // The sort key of a user: the rating, less 100000 for the own account and 50000 for a
    // schoolmate.
    int64_t UserSortKey(const TSingleUser& User) const;
    static int64_t GameSortKey(const TSingleMatch& Match);
    // The hall tab's caption.
    QString HallCaption() const;

    // --- Timer ticks ---

    void Timer1Timer();  // 25 ms: sends queued frames, decodes one received frame
    void Timer2Timer();  // challenge send gate
    void Timer3Timer();  // keep-alive after 15 silent seconds
    void Timer4Timer();  // rebuilds both lists
    void Timer5Timer();  // waiting panel's progress
    void Timer6Timer();  // automatic challenge cooldown
    void Timer7Timer();  // chat send gate
    void Timer8Timer();  // 15 s keep-alive once the lists are in
    void Timer12Timer(); // parent accounts' child status
    void Timer13Timer(); // one reconnect attempt
    void Timer14Timer(); // ages the list of recent refusals
    void Timer10Timer() { answerTick(false); } // countdown of the normal answer panel
    void Timer11Timer() { answerTick(true); }  // countdown of the capture answer panel
    void autotiaozhanTimerTimer();             // automatic challenge's progress

    // --- State (the names the lobby's code uses) ---

    TSendOut FonSendOut; // the words for the main form

    QString username, password;
    QString hostIP, Servername;
    int32_t port = 0;
    QString filepath; // the program folder, ending in "/"

    std::unique_ptr<TServerData> TcpConnector;
    QPointer<TObtainSocket_New> TestTCP;
    THallPacketDecoder Decoder; // received frames, their decoding, the debug copy

    THallList<THallUserEntry, TSingleUser> AllUsers;
    THallList<THallGameEntry, TSingleMatch> AllMatches;
    std::vector<std::unique_ptr<TLocalRoom>> LocalRooms;
    std::map<QString, TBrokenUser> BrokenUsers; // by user name
    QStringList NotTreated;
    QStringList FriendList, BlackList;
    QStringList talkOppId;
    QStringList declineList;
    std::vector<TSelfListItem*> AllItemList, AllGameList; // rows of the two lists, not owned
    std::vector<std::unique_ptr<Tsearch>> AllSearch;
    std::vector<TSelfListItem*> allSearchList; // rows of the search result, not owned
    QString SearchedName;                      // the name the search result was found for
    std::vector<TChatInfo*> ChatInfoList;      // owned through the Qt parent

    int32_t selfUserId = 0, selfRoleID = 0, selfSchoolId = 0, selfBrave = 0;
    int32_t tiaozhanLimit = 5, braveLimit = 0, autotiaozhanCount = 0;
    bool canAutotiaozhan = true;
    bool nowChangeToOtherServer = false;
    bool Received210003 = false, NowUseStreamData = false;
    int32_t CurListType = 0;
    int32_t CurUserColumnSelect = -1, CurGameColumnSelect = -1;
    int32_t operateUser = -1;
    QString operateUserName;
    QString SelectedUser, SelectedName;
    int32_t CurrentGame = -1;
    int32_t oldcombo21Index = 1, oldcombo22Index = 0;
    QString gamecondition;
    int32_t tzUsername = -1;
    uint8_t TzCurrentState = 0; // 0 the normal game's panels, 1 the same for the low-level game
    bool formerChallengeStatus = true;
    bool NowCanShowchildStatus = true;
    bool GameCanEnter = false, HasShowGameCanEnter = false;
    int32_t NowCallAdminGameId = -1;
    bool ifHaveCallAdmin = false;
    bool nowAskTeacher = false;
    bool NowCanClick = true;
    int32_t udpPackNum = 0, NowUdpPackNo = 0;

    int32_t SilenceTicks = 0;
    int32_t ReconnectCount = 0;
    bool DisconnectSeen = false;
    bool RoomNetCheckPending = false;
    bool ChatSendAllowed = true;
    int32_t ChatGuardTicks = 3;
    bool ChallengeSendAllowed = true;
    int32_t ChallengeGuardTicks = 2;
    int32_t AutoChallengeCooldown = 15;
    int32_t NormalAnswerCountdown = 15, CaptureAnswerCountdown = 15;
    bool FriendRequestAllowed = true;
    bool AnnouncementShown = false;
    QString BoardStyle = QStringLiteral("11");
    bool SoundOn = true;

    // --- Controls ---

    QTabWidget* TabControl1;
    QWidget* TabItem1;
    QWidget* userlistLayout;
    QWidget* gamelistLayout;
    QWidget* Layout2;
    QPushButton* Button4; // "棋手列表"
    QPushButton* Button5; // "我的同学" / "本校师生"
    QPushButton* Button6; // "好友/黑名单"
    QPushButton* Button7; // "我的老师" / "本校老师"
    QComboBox* ComboBox18;
    QWidget* jibieLayout;
    QComboBox* ComboBox19;
    QComboBox* ComboBox20;
    QWidget* Panel1;
    TScrollBar* ScrollBar1;
    TSelfListView* WorkListView = nullptr;
    QLabel* Label4;
    TClickLabel* Label1;
    QLabel* Label5;
    QLabel* Text5;
    QWidget* Panel2;
    TScrollBar* ScrollBar2;
    TSelfListView* GameListView = nullptr;
    QWidget* Panel3;
    TScrollBar* ScrollBar3;
    TSelfListView* searchListView = nullptr;
    QWidget* Layout12; // the search result's area
    QPushButton* SearchChallengeButton;
    QPushButton* SearchRoomButton;
    QPushButton* SearchFriendButton;
    QPushButton* SearchBlackButton;
    TClickLabel* Image36; // closes the search panel
    TClickLabel* Label11;
    TClickLabel* Label12;
    TClickLabel* Label13;
    TClickLabel* Label14;
    TClickLabel* Label15;
    QLabel* Image5;
    TClickLabel* Image12;
    TClickLabel* Label6;
    QCheckBox* CheckBox1; // "拒绝挑战"
    QCheckBox* CheckBox2; // "拒绝密聊"
    QCheckBox* CheckBox3; // "拒绝黑名单挑战密聊"
    QCheckBox* CheckBox4; // "接受老师挑战"
    QComboBox* ComboEdit1;
    TClickLabel* Image6;
    QPushButton* Button11;
    QScrollArea* VertScrollBox1;
    QWidget* ChatContent; // the scroll box's content, parent of the chat lines
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    TClickLabel* Image11;

    QFrame* prepareLayout;
    QLabel* label2;
    QProgressBar* ProgressBar1;
    QFrame* autoLayout;
    QComboBox* ComboBox21;
    QComboBox* ComboBox22;
    QFrame* autotiaozhanLayout;
    QLabel* Label3;
    QProgressBar* ProgressBar2;
    QFrame* btzNormalLayout;
    QLabel *Text6, *Text7, *Text8, *Text9;
    QComboBox *ComboBox2, *ComboBox3, *ComboBox4, *ComboBox5, *ComboBox6;
    QProgressBar* ProgressBar3;
    QFrame* btzChiziLayout;
    QLabel *Text10, *Text11, *Text12, *Text13;
    QComboBox *ComboBox7, *ComboBox8, *ComboBox9;
    QProgressBar* ProgressBar4;
    QFrame* tzNormalLayout;
    QLabel* Text2;
    QComboBox *ComboBox13, *ComboBox14, *ComboBox15, *ComboBox16, *ComboBox17;
    QFrame* tzChiziLayout;
    QLabel* Text1;
    QComboBox *ComboBox10, *ComboBox11, *ComboBox12;
    QFrame* searchLayout;
    QFrame* adminLayout;

    QTimer *Timer1, *Timer2, *Timer3, *Timer4, *Timer5, *Timer6, *Timer7, *Timer8;
    QTimer *Timer10, *Timer11, *Timer12, *Timer13, *Timer14, *autotiaozhanTimer;

    // The waiting panel's progress value (the bar shows it within its range).
    int32_t Progress1 = 0;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    // The chat area's resizes re-lay its lines.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    friend class TLobbyHandlers;

    // Life.
    void buildForm();
    void buildPanels();
    // The search panel, the social side's clicks and the edit menus.
    void buildSocial();
    void ResetHallAndConnect(int32_t MirrorIndex);
    void closeAllRoomAndReconnect();
    // Ends the snapshot thread, unbound first, and forgets it.
    void dropSnapshotThread();
    void ReadChallengeSettings();
    // Shows a panel centred and in front.
    void showInFront(QWidget* Panel);
    void setProgress1(int32_t Value, int32_t Maximum = -1);
    // The host of a web page: the current mirror's, or the given mirror's while none is set.
    QString webHost(int32_t FallbackIndex) const;
    // GETs a page; false when it failed. Reply is the trimmed text read from GBK.
    bool getPage(const QString& Host, const QString& PathAndQuery, int32_t ConnectTimeout,
                 QString& Reply) const;
    // GETs Path with the account as its query "a"; Reply is trimmed.
    bool getUserPage(const QString& Host, const QString& Path, int32_t ConnectTimeout,
                     QString& Reply) const;
    void sendWord(const QString& Word);
    void clearChat();
    // Makes the open room tab of a game the active one; false when none is open.
    bool activateRoom(int32_t GameId);
    // The open room of a game to the front, or the request to watch it.
    void watchGame(int32_t GameId);
    // The search result's painter and click, and the selected row's user name.
    void paintSearchRow(TListObject* Sender, QPainter& Canvas, const QRectF& DST);
    void searchRowMouseUp(TSelfListItem* Row);
    QString selectedSearchUser() const;
    int32_t random(int32_t Bound) const;
    void releaseRoom(TLocalRoom& Room);

    // The dispatcher's steps.
    void treatLine(QString& Line);
    bool treatLinkWord(const QString& Upper);
    bool treatLogin(QString& Line);
    void treatPopulation(QString Rest);
    void treatUserList(QString Rest);
    void treatGameList(QString Rest);
    void userListStart();
    void userListClose();
    void gameListClose();
    void addListedUser(const QString& Row);
    void addListedGame(const QString& Row);
    // Appends a user or game read by the list transfers, unless its id is listed already.
    bool appendUser(std::unique_ptr<TSingleUser> User);
    bool appendGame(std::unique_ptr<TSingleMatch> Match);
    void sortUsers();
    void sortGames();
    // Inserts at the sorted place.
    void insertUser(std::unique_ptr<TSingleUser> User);
    void insertGame(std::unique_ptr<TSingleMatch> Match);
    void removeUser(TSingleUser* User);
    void removeGame(TSingleMatch* Match);
    // The game's players enter FGamesOfUser.
    void indexPlayers(const TSingleMatch& Game);
    // The listed games Index (FGamesOfUser or FKeptPlayers) names for UserId, in list order.
    std::vector<TSingleMatch*> listedGames(const std::set<std::pair<int32_t, int32_t>>& Index,
                                           int32_t UserId) const;
    // The listed users a game row names as its players.
    QList<TSingleUser*> playersOf(const QString& Row) const;
    void announceGame(const TSingleMatch& Match, const QColor& Color);
    void ReattachUser(int32_t Id);
    // Runs work that had to wait until no line is being handled.
    void runDeferred();
    void defer(std::function<void()> Work);
    bool handling() const { return FHandlingDepth > 0; }

    // Rooms: the tab finish after a tab was removed, taking a room out of the list (its
    // window and tab are freed by a queued call, never inside the room's own word), and the
    // window's controls for a played room.
    void tabFinish();
    // The first room holding no game whose window the user has closed, or null.
    TLocalRoom* freeRoom() const;
    void closeRoom(TLocalRoom* Room);
    void setPlayerLabels(play::TMatchWindow& Window, const TSingleMatch& Game);
    // The game's description and komi from its match type and handicap.
    void setGameDescription(play::TMatchWindow& Window, const TSingleMatch& Game, bool Watching);
    void setClock(play::TMatchWindow& Window, bool White, const QString& Field, int32_t FreeTime);
    void setPlayButtons(play::TMatchWindow& Window, int32_t Kind, bool Rejoin);
    // The room of the game id that begins Rest (cut off), or null.
    TLocalRoom* roomOfLine(QString& Rest);
    // Acts on the window of the room of the game id that begins Rest; failures are dropped.
    void roomEvent(QString& Rest, const std::function<void(play::TMatchWindow&, QString&)>& Act);
    void observerChange(QString& Rest, bool In);
    void startSendGuard();
    // Cuts the user id that begins Rest; the listed user, or null.
    TSingleUser* cutListedUser(QString& Rest) const;
    // An answer panel's countdown back to 15 with its timer stopped, and one tick of it.
    void resetAnswer(bool Capture);
    void answerTick(bool Capture);

    // The code handlers (the line after the code).
    void on210005(QString& Rest) { RejoinGame(Rest, 1); }
    void on211005(QString& Rest) { RejoinGame(Rest, 3); }
    void on212005(QString& Rest) { RejoinGame(Rest, 2); }
    void on230004(QString& Rest) { StartChallengeGame(Rest, 1); }
    void on231004(QString& Rest) { StartChallengeGame(Rest, 3); }
    void on232004(QString& Rest) { StartChallengeGame(Rest, 2); }
    void on250019(QString& Rest) { OpenWatchRoom(Rest, false); }
    void on251019(QString& Rest) { OpenWatchRoom(Rest, true); }
    void on252019(QString& Rest) { OpenWatchRoom(Rest, false); }
    void on230002(QString& Rest) { ReceiveChallenge(Rest, 1); }
    void on232002(QString& Rest) { ReceiveChallenge(Rest, 2); }
    void on231002(QString& Rest) { ReceiveChallenge(Rest, 3); }
    void on230008(QString& Rest) { ChallengeDeclined(Rest.trimmed()); }
    void on230007(QString& Rest);
    void on240006(QString& Rest) { observerChange(Rest, true); }
    void on240007(QString& Rest) { observerChange(Rest, false); }
    void on250001(QString& Rest);
    void on250005(QString& Rest);
    void on250010(QString& Rest);
    void on250011(QString& Rest);
    void on250012(QString& Rest);
    void on250013(QString& Rest);
    void on250014(QString& Rest);
    void on250021(QString& Rest);
    void on250024(QString& Rest);
    void on250030(QString& Rest);
    void on250031(QString& Rest);
    void on260008(QString& Rest);
    void on260001(QString& Rest);
    void on230005(QString& Rest);
    void on230006(QString& Rest);
    void on240001(QString& Rest);
    void on240002(QString& Rest);
    void on240003(QString& Rest);
    void on241003(QString& Rest);
    void newGame(QString& Rest, bool Announced);
    void on240004(QString& Rest);
    void on240005(QString& Rest);
    void on240008(QString& Rest);
    void on280001(QString& Rest);
    void noEffect(QString& Rest);

    // The lists' painters.
    void paintUserHeader(QPainter& Canvas, const QRectF& DST);
    void paintGameHeader(QPainter& Canvas, const QRectF& DST);
    void paintUserRow(TListObject* Sender, QPainter& Canvas, const QRectF& DST);
    void paintGameRow(TListObject* Sender, QPainter& Canvas, const QRectF& DST);
    void listChanged(TSelfListView* List);
    bool admittedByFilter(const TSingleUser& User, const TSingleUser& Self) const;
    // A picture under the program folder, kept once read; null when missing.
    const QImage& picture(const QString& Relative) const;
    void colourListButtons();

    const TPlatformSettings& FSettings;
    int32_t FHandlingDepth = 0;                  // lines being handled, nested
    int32_t FConnectionGeneration = 0;           // links made so far
    std::deque<std::function<void()>> FDeferred; // work held back while a line is handled
    // (user id, game id) for every listed game in which that user plays, and (the id a game
    // keeps for a player who left, game id), so that a user's coming and going finds his games
    // without a pass over the list.
    std::set<std::pair<int32_t, int32_t>> FGamesOfUser;
    std::set<std::pair<int32_t, int32_t>> FKeptPlayers;
    // The user list's row of each user, as RebuildUserList made them.
    std::unordered_map<const TSingleUser*, TSelfListItem*> FUserRows;
    mutable QHash<QString, QImage> FPictures;
    // The lists' fonts, made once: rows, and the two headers.
    const QFont FRowFont = SizedFont(15, QStringLiteral("微软雅黑"));
    const QFont FUserHeaderFont = SizedFont(12, QStringLiteral("微软雅黑"));
    const QFont FGameHeaderFont = SizedFont(11, QStringLiteral("微软雅黑"));
    int32_t FChatBottom = 0; // where the next chat line goes: the lines' heights, 2 apart
    // Rooms taken out of LocalRooms, freed (window, tab, room) by the next queued call.
    play::TClosedRooms FClosedRooms;
    // Rows the lists last painted as hovered or selected, to repaint them when that changes.
    TCustomSelfListItem* FLastUserHover = nullptr;
    TCustomSelfListItem* FLastUserSelected = nullptr;
    TCustomSelfListItem* FLastGameHover = nullptr;
    TCustomSelfListItem* FLastGameSelected = nullptr;
    TCustomSelfListItem* FLastSearchHover = nullptr;
    TCustomSelfListItem* FLastSearchSelected = nullptr;
};
