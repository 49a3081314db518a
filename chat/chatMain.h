#pragma once
// The chat tool's main window: one frameless window of 907 × 600 with the navigation bar at
// the left (the roster, classes and announcements tabs, the game-history button), the middle
// column (search bar, roster, class list, chat list), the right area under its title bar (the
// chat pane, the detail panes, the announcement editor, the watching board) and the overlays
// (loading, announcement list, cover, hint).
//
// The window owns the one TChatState of its tool, the chat store, the relay link and its
// dispatcher, and every component it places; two windows in one process are two independent
// tools. It is every component's host (TChatHost) and fills the roster's hooks.
//
// Units: chatMain.cpp (the launch record, creation, destruction and the host interfaces),
// chatMainNav.cpp (navigation, hints, search, title bar), chatMainDetail.cpp (the detail pane,
// its web pages and watching), chatMainHistory.cpp (the game-history program).

#include <QByteArray>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "chat/chatHost.h"
#include "chat/chatState.h"
#include "platform/net/httpClient.h"
#include "platform/os/settings.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace chat {

class TChatFrame;
class TChatPane;
class TChatStore;
class TConversations;
class TGameLookOnFrame;
class TGonggaoShowF;
class TGroupChatFrame;
class TMemberShowFrame;
class TRelayDispatcher;
class TUserListPanel;
class TchatListFrame;
class TgonggaoFrame;

// The launch record: user name, school name, shown name and the password field, joined by
// "`"; each field cut with CutField, the fourth everything after the third "`". The main
// client leaves the password field empty: the password comes on the private channel.
struct TLaunchRecord {
    QString UserName;
    QString SchoolName;
    QString ShownName;
    QString Password;

    static TLaunchRecord Parse(const QString& Text);
    // The tool starts only with a user name and a school name.
    bool Usable() const { return !UserName.isEmpty() && !SchoolName.isEmpty(); }
};

// The detail pane's page replies, decoded and trimmed. The level challenge: big and small
// level separated by a blank, each 0 when not a number.
struct TLevelProgress {
    int32_t Big = 0;
    int32_t Small = 0;
};
TLevelProgress ParseLevelReply(const QString& Reply);
// The last login: "wu" (none in the last three days) gives "三天内未登录", any other reply
// stays as it is.
QString LastLoginText(const QString& Reply);
// One line of the seven-day record: the day's label, the games won and the games lost.
struct TPlayRecordDay {
    QString Label;
    QString Wins;
    QString Losses;
};
TPlayRecordDay ParsePlayRecordLine(const QString& Line);

// What the tool says at start.
inline constexpr char16_t StartTitle[] = u"提示";
inline constexpr char16_t AlreadyRunningText[] = u"Qelvar已经运行!";
inline constexpr char16_t NoRecordText[] = u"请从Qelvar中打开";
inline constexpr char16_t ApplicationTitle[] = u"Dravik助手";
inline constexpr char16_t NoStoreText[] = u"Sorry, I can not find the database file";
inline constexpr char16_t LinkFailedText[] = u"连接服务器失败。";

// Everything the window is made from. The programs' defaults are the real ones; tests
// replace the pages and the history program's start.
struct TChatMainSetup {
    TLaunchRecord Record;
    TPlatformSettings Settings;
    // A web page by its whole address; HttpGet with 5000 ms to connect and to read.
    std::function<THttpReply(const QString& Url)> GetPage;
    // Whether a process of this user runs the program of that name.
    std::function<bool(const QString& Name)> ProgramRunning;
    // Starts Name of Folder with Arguments and Folder as working folder, the secret on the
    // private channel; the process id, 0 when it could not be started.
    std::function<int64_t(const QString& Folder, const QString& Name, const QStringList& Arguments,
                          const QString& Secret)>
        StartWithSecret;
    // The chat store; chat/chat.db of the program folder when empty (two tools of one test
    // process keep a store each).
    QString StoreFile;
    // Starts the class-data fetch and the panel's timer; tests of the window alone may not.
    bool StartRosterTimer = true;
};

class TForm2 : public QWidget, public TChatHost {
public:
    static constexpr int ClientWidth = 907;
    static constexpr int ClientHeight = 600;
    static constexpr int NavWidth = 57;
    static constexpr int MiddleWidth = 280;
    static constexpr int RightWidth = 570;
    static constexpr int TitleHeight = 42;
    // A fetch of a member's details that gets no answer in this time counts as failed.
    static constexpr int UserInfoTimeout = 5000; // ms
    static constexpr int RecordTileWidth = 70;
    static constexpr int RecordTileHeight = 25;
    static constexpr int RecordStep = 80;
    static constexpr uint32_t WinColour = 0xFF0773CC;
    static constexpr uint32_t LossColour = 0xFFE85472;

    // FormCreate runs here.
    explicit TForm2(TChatMainSetup Setup, QWidget* Parent = nullptr);
    // FormDestroy, unless the window was closed already.
    ~TForm2() override;

    // ----- start and end (chatMain.cpp)
    void FormCreate();
    void FormDestroy();
    bool OpenChatStore();
    // The relay link to the main client's local link server, and the dispatcher's timer.
    bool StartRelayLink();
    // Whether FormDestroy has run.
    bool Destroyed() const { return FDestroyed; }

    // ----- the host of the components
    void SetChatTitle(const QString& Title) override;
    void ShowChatArea() override;
    void ShowRightLayout(TSelfUserObj& Node) override;
    void HideAnnouncementArea() override;
    void HideLoadingLayout() override;
    void ManageAnnouncements(TSelfUserObj& Group) override;
    void AddANewClass() override;
    void BringToFront() override;
    void EndProgram() override;
    void SetLookOnButtonVisible(bool Visible) override;
    void ShowUserInfo(TSelfUserObj& Member) override;

    // ----- navigation (chatMainNav.cpp)
    void SkinFMXRadioButton2Click(); // the roster
    void SkinFMXRadioButton3Click(); // the classes
    void SkinFMXRadioButton5Click(); // the announcements
    void SkinFMXButton35Click();     // the game history
    void showGonggao();
    void ShowNavHint(int X, int Y, const QString& Text);
    void HideNavHint();
    void SearchEditChangeTracking();
    void Image6Click();
    void Image2Click(); // minimise
    void Image4Click(); // close
    // The drag of the title bar and of the navigation bar.
    void StartWindowMove();

    // ----- the detail pane and watching (chatMainDetail.cpp)
    void LookOnBtnClick();
    void ReturnButtonClick();
    void SkinFMXButton22Click();
    void ListView_StudentClickItem(TSelfUserObj* Member);
    // The seven-day record of a member into PlayRecordLayout.
    void DrawPlayRecord(const TStringList& Lines);
    // The fetch of request 31 got no answer in time.
    void UserInfoTimerTimer();

    // ----- the game history (chatMainHistory.cpp)
    void OpenHistoryGameExe(const QString& _username, const QString& _roleid,
                            const QString& _schoolid, const QString& _AliaName,
                            const QString& _level, const QString& _classid);

    // ----- state
    TChatState State;
    bool DBConnected = false;
    bool isLoadOverDate = false;
    bool isLoadUserInfo = true;
    uint8_t getUserInfoType = 1;
    int32_t CurrentShowClassID = 0;
    TSelfUserObj* CurrentShowClass = nullptr;
    TSelfUserObj* CurentUser = nullptr;
    QString ServerName;
    QStringList CurrentTeacherList, CurrentStudentList;
    int32_t CurrentOpeType = 0;
    // The relay link went down after the start; the user has been told.
    bool LinkLostShown = false;

    // The components; owned by the window (children, or the members below).
    std::unique_ptr<TChatStore> Store;
    std::unique_ptr<TConversations> Conversations;
    std::unique_ptr<TRelayDispatcher> Dispatcher;
    QPointer<TUserListPanel> theUserListView;
    QPointer<TChatFrame> ChatView;
    QPointer<TChatPane> ChatPane;
    QPointer<TMemberShowFrame> MemberTiles;
    QPointer<TchatListFrame> ChatListFrame;
    QPointer<TGroupChatFrame> GroupListFrame;
    QPointer<TGameLookOnFrame> WatchFrame;
    QPointer<TgonggaoFrame> GongGaoF;
    QPointer<TGonggaoShowF> GongGaoShowF;

    // ----- controls, under their names
    QWidget* NavLayout = nullptr;
    QWidget* Rectangle1 = nullptr; // the navigation bar's drag area
    QLabel* HeadImage = nullptr;   // the own picture
    QLabel* AliasNameLabel = nullptr;
    QRadioButton* SkinFMXRadioButton2 = nullptr;
    QRadioButton* SkinFMXRadioButton3 = nullptr;
    QRadioButton* SkinFMXRadioButton5 = nullptr;
    QPushButton* SkinFMXButton35 = nullptr;
    QLabel* VersionLabel = nullptr;

    QWidget* ItemShowLayout = nullptr;
    QWidget* SearchLayout = nullptr;
    QLineEdit* SearchEdit = nullptr;
    QLabel* Image6 = nullptr;
    QPushButton* SearchButton = nullptr;
    QWidget* Layout1 = nullptr;  // the roster
    QWidget* Layout9 = nullptr;  // the class list
    QWidget* Layout10 = nullptr; // the chat list

    QWidget* RightArea = nullptr;
    QWidget* Layout3 = nullptr; // the title bar
    QLabel* Text2 = nullptr;
    QPushButton* ReturnButton = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image4 = nullptr;
    QWidget* ChatLayout = nullptr;
    QWidget* ChatShowLayout = nullptr;
    QWidget* RightLayout = nullptr;
    QWidget* gonggaoLayout = nullptr;
    QWidget* BoardLayout = nullptr;

    // The detail pane of a person.
    QWidget* RLayout2 = nullptr;
    QLabel* RightHead = nullptr;
    QLabel* RName = nullptr;
    QLabel* RSex = nullptr;
    QLabel* shengriLabel = nullptr;
    QLabel* chuangguanLabel = nullptr;
    QLabel* yongqiLabel = nullptr;
    QLabel* lastLoginLabel = nullptr;
    QLabel* Text3 = nullptr;
    QWidget* PlayRecordLayout = nullptr;
    QPushButton* SkinFMXButton33 = nullptr; // "修改资料"
    QWidget* userBtnPanel = nullptr;
    QPushButton* LookOnBtn = nullptr;
    QPushButton* SkinFMXButton22 = nullptr;
    QLabel* userinfoloadingLabel = nullptr;
    // The columns of the seven-day record, left to right; children of PlayRecordLayout.
    std::vector<QWidget*> PlayRecordColumns;
    // The school and class panes and the management bar, filled by their own units.
    QWidget* SchoolLayout = nullptr;
    QWidget* SchoolBtnPanel = nullptr;
    QWidget* ClassLayout = nullptr;
    QWidget* ManagementLayout = nullptr;
    QLabel* RSchoolName = nullptr;

    QWidget* loadingLayout = nullptr;
    QLabel* Text1 = nullptr;
    QWidget* ggLayoutShow = nullptr;
    QWidget* CoverLayout = nullptr;
    QWidget* hintLayout = nullptr;
    QLabel* hintText = nullptr;

    QTimer UserInfoTimer; // single shot, while request 31 is out

    // What the class and school panes and the member editor do, until their units fill them.
    struct TPaneHooks {
        std::function<void(TSelfUserObj& Class)> ShowClassPane;
        std::function<void(bool WithButtons)> ShowSchoolPane;
        std::function<void(TSelfUserObj& Member)> OpenMemberEditor;
        std::function<void()> AddANewClass;
    } PaneHooks;

    // Where the window's own log lines go ("LookOn::…"); qInfo of the chat log unless set.
    std::function<void(const QString& Line)> Log;

protected:
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void buildForm();
    void buildNavigation();
    void buildMiddle();
    void buildRight();
    void buildDetailPane();
    void buildOverlays();
    void fillRosterHooks();
    void linkLost();
    void setStatusText(const QString& Text);
    void loadOwnPicture(const QString& File);
    void fillDetailLabels(const TSelfUserObj& Person);
    void setSexLabel(const TSelfUserObj& Person);
    void showPlayRecord(TSelfUserObj& Person);
    QString pageUrl(const QString& Host, const QString& Path, const QString& Value) const;
    bool readPage(const QString& Url, QString& Text) const;
    void log(const QString& Line) const;
    bool selfIsTeacher() const;

    TChatMainSetup FSetup;
    bool FDestroyed = false;
    bool FLinkUp = false;
};

} // namespace chat
