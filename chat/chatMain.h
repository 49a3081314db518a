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
// its web pages and watching), chatMainHistory.cpp (the game-history program),
// chatMainClass.cpp (the class pane, the school pane and class administration on the
// administration web host), chatMainStudent.cpp (the student search and the member editor).

#include <QByteArray>
#include <QIcon>
#include <QLabel>
#include <QList>
#include <QPixmap>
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
#include "chat/paneHost.h"
#include "platform/net/httpClient.h"
#include "platform/os/settings.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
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

// The class administration's page replies, decoded and trimmed. The member, rename and delete
// pages confirm with "ok" and nothing else.
bool ClassPageConfirmed(const QString& Reply);
// The student editor's page confirms with "修改完成", blanks around it allowed.
bool StudentChangeConfirmed(const QString& Reply);
// The reply of the page that adds a class: "error" or nothing, "yiyou" (the name exists), or
// fields joined by "`" whose second is the new class id. Only an id from 1 to 32767 makes a
// class; anything else counts as an error.
struct TAddClassReply {
    enum TKind { Failed, Exists, Added } Kind = Failed;
    int16_t ClassId = 0; // when Added
};
TAddClassReply ParseAddClassReply(const QString& Reply);
// Whether two lists of login names hold the same names, whatever their order.
bool SameLoginNames(const QStringList& A, const QStringList& B);
// The 31 ranks of the member editor, weakest first: "25级" … "1级", "1段" … "6段".
QStringList EditorRanks();

// What the tool says at start.
inline constexpr char16_t StartTitle[] = u"提示";
inline constexpr char16_t AlreadyRunningText[] = u"Qelvar已经运行!";
inline constexpr char16_t NoRecordText[] = u"请从Qelvar中打开";
inline constexpr char16_t ApplicationTitle[] = u"Dravik助手";
inline constexpr char16_t NoStoreText[] = u"Sorry, I can not find the database file";
// A chat store that is there but damaged, set aside under AsideName, a new one made instead.
QString DamagedStoreText(const QString& Reason, const QString& AsideName);
// A chat store that is there and intact but does not open; the tool runs without one.
QString StoreNotOpenedText(const QString& Reason);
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
    // A form POST by its whole address; HttpPostForm with 5000 ms to connect and to read.
    std::function<THttpReply(const QString& Url, const QList<THttpFormField>& Fields)> PostForm;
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
    // The class pane's tiles, and the pictures of their image list: the head number - 1 for
    // students, TeacherTileImage for teachers.
    static constexpr int TileWidth = 97;
    static constexpr int TileHeight = 120;
    static constexpr int TileImageCount = 22;
    static constexpr int TeacherTileImage = 21;
    // The longest class name (characters) and the member editor's name bounds.
    static constexpr int MaxClassName = 15;
    static constexpr int MinMemberName = 2;
    static constexpr int MaxMemberName = 7;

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
    void OpenChat(TSelfUserObj& Node) override;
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
    void SkinFMXButton33Click(); // "修改资料"
    // The seven-day record of a member into PlayRecordLayout.
    void DrawPlayRecord(const TStringList& Lines);
    // The fetch of request 31 got no answer in time.
    void UserInfoTimerTimer();

    // ----- the game history (chatMainHistory.cpp)
    void OpenHistoryGameExe(const QString& _username, const QString& _roleid,
                            const QString& _schoolid, const QString& _AliaName,
                            const QString& _level, const QString& _classid);

    // ----- the class pane, the school pane and class administration (chatMainClass.cpp)
    // The class branch of ShowRightLayout: the buttons by the own rights, then the tiles.
    void ShowClassPane(TSelfUserObj& Class);
    // The school pane of an administrator.
    void ShowSchoolPane();
    void ShowClassTeachers();
    void ShowClassStudents();
    void SkinFMXButton1Click(); // the teachers' "编  辑"
    void SkinFMXButton2Click(); // the students' "编  辑"
    void AllUserListBoxClickItem(QListWidgetItem* Item);
    void CurrentUserListBoxClickItem(QListWidgetItem* Item);
    void SkinFMXButton8Click();  // "移入>>"
    void SkinFMXButton9Click();  // "<<移出"
    void SkinFMXButton23Click(); // the left list's search
    void SkinFMXButton24Click(); // the right list's search
    void SkinFMXButton10Click(); // "提交"
    void SkinFMXButton11Click(); // "取消"
    void MoveToCurrent(TSelfUserObj& Member);
    void MoveToAll(TSelfUserObj& Member);
    void ShowEditorCounts();
    void SkinFMXButton12Click(); // adding a class: "提交"
    void SkinFMXButton13Click(); // "取消"
    void SkinFMXButton4Click();  // "修改名称"
    void SkinFMXButton6Click();  // renaming: "确定"
    void SkinFMXButton7Click();  // "取消"
    void SkinFMXButton5Click();  // "删除该班级"
    void Button6Click();         // the announcement editor of the shown node
    void SkinFMXButton14Click(); // "公告管理"
    void SkinFMXButton18Click(); // "学校公告管理"
    void SkinFMXButton34Click(); // "历史对局" of the class

    // ----- the student search and the member editor (chatMainStudent.cpp)
    void SkinFMXButton27Click(); // "修改学生信息"
    void SkinFMXButton28Click(); // "搜  索"
    void FindStudentsByName(const QString& Text);
    // A result item's label clicked: the member it carries.
    void SkinFMXLabel22Click(TSelfUserObj* Member);
    void OpenMemberEditor(TSelfUserObj& member);
    void SkinFMXButton29Click(); // "提交修改"
    void SkinFMXButton30Click(); // "取消"
    void SkinFMXButton32Click(); // "X"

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
    // The lists under the search bar, one at a time: the roster, the class list, the chat list.
    TPaneHost* MiddlePanes = nullptr;
    TPaneHost* Layout1 = nullptr;  // the roster
    TPaneHost* Layout9 = nullptr;  // the class list
    TPaneHost* Layout10 = nullptr; // the chat list

    QWidget* RightArea = nullptr;
    QWidget* Layout3 = nullptr; // the title bar
    QLabel* Text2 = nullptr;
    QPushButton* ReturnButton = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image4 = nullptr;
    // The panes under the title bar, one at a time: the chat pane, the detail panes, the
    // announcement editor, the watching board.
    TPaneHost* RightPanes = nullptr;
    QWidget* ChatLayout = nullptr;
    TPaneHost* ChatShowLayout = nullptr; // the message view, over the input area
    TPaneHost* RightLayout = nullptr;    // a person's, a class's or the school's pane
    TPaneHost* gonggaoLayout = nullptr;
    TPaneHost* BoardLayout = nullptr;
    // A game is watched: its board is shown, or kept behind the right pane by the roster tab.
    bool Watching = false;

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
    // The management layout (hidden with the detail pane of a person).
    QWidget* ManagementLayout = nullptr;

    // The school pane and its administrator's bar.
    QWidget* SchoolShowLayout = nullptr;
    QLabel* RSchoolName = nullptr;
    QWidget* SkinFMXPanel5 = nullptr;
    QPushButton* SkinFMXButton18 = nullptr; // "学校公告管理"
    QPushButton* SkinFMXButton19 = nullptr; // "添加班级"
    QPushButton* SkinFMXButton27 = nullptr; // "修改学生信息"

    // The class pane: the two caption bars, the tile lists and the button bar.
    QWidget* ClassShowLayout = nullptr;
    QPushButton* SkinFMXButton1 = nullptr; // the teachers' "编  辑"
    QPushButton* SkinFMXButton2 = nullptr; // the students' "编  辑"
    QListWidget* ListView_Teacher = nullptr;
    QListWidget* ListView_Student = nullptr;
    QWidget* SkinFMXPanel3 = nullptr;
    QPushButton* SkinFMXButton4 = nullptr;  // "修改名称"
    QPushButton* SkinFMXButton5 = nullptr;  // "删除该班级"
    QPushButton* SkinFMXButton14 = nullptr; // "公告管理"
    QPushButton* SkinFMXButton34 = nullptr; // "历史对局"

    // The modal panels over the cover. The member editor:
    QWidget* ClassMemberEditPanel = nullptr;
    QLabel* ClassMemberEditTitle = nullptr; // "编辑老师" or "编辑学生"
    QListWidget* AllUserListBox = nullptr;
    QLineEdit* SearchByNameEdit = nullptr;
    QPushButton* SkinFMXButton23 = nullptr;
    QListWidget* CurrentUserListBox = nullptr;
    QLineEdit* searchByNameEdit2 = nullptr;
    QPushButton* SkinFMXButton24 = nullptr;
    QLabel* SkinFMXLabel5 = nullptr; // over the left list
    QLabel* SkinFMXLabel6 = nullptr; // over the right list
    QPushButton* SkinFMXButton8 = nullptr;
    QPushButton* SkinFMXButton9 = nullptr;
    QPushButton* SkinFMXButton10 = nullptr;
    QPushButton* SkinFMXButton11 = nullptr;
    // Adding a class:
    QWidget* AddClassPanel = nullptr;
    QLineEdit* ClassNameEdit = nullptr;
    QPushButton* SkinFMXButton12 = nullptr;
    QPushButton* SkinFMXButton13 = nullptr;
    // Renaming a class:
    QWidget* ClassNameModifyPanel = nullptr;
    QLabel* oldNameLabel = nullptr;
    QLineEdit* NewNameEdit = nullptr;
    QPushButton* SkinFMXButton6 = nullptr;
    QPushButton* SkinFMXButton7 = nullptr;
    // The student search:
    QWidget* SearchByNamePanel = nullptr;
    QPushButton* SkinFMXButton32 = nullptr; // "X"
    QLineEdit* PNameEdit = nullptr;
    QPushButton* SkinFMXButton28 = nullptr;
    QListWidget* ListBoxName = nullptr;
    // The member editor of a student:
    QWidget* userInfoPanel = nullptr;
    QLineEdit* UNameEdit = nullptr;
    QComboBox* Sex_ComboBox = nullptr;
    QDateEdit* Birthday_Edit = nullptr;
    QComboBox* Level_ComboBox = nullptr;
    QPushButton* SkinFMXButton29 = nullptr; // "提交修改"
    QPushButton* SkinFMXButton30 = nullptr; // "取消"
    // The loading note while a chosen student's details are fetched.
    QWidget* tishiPanel = nullptr;
    QProgressBar* AniIndicator1 = nullptr;

    QWidget* loadingLayout = nullptr;
    QLabel* Text1 = nullptr;
    TPaneHost* ggLayoutShow = nullptr;
    QWidget* CoverLayout = nullptr;
    QWidget* hintLayout = nullptr;
    QLabel* hintText = nullptr;

    QTimer UserInfoTimer; // single shot, while request 31 is out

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
    void buildClassPane();
    void buildSchoolPane();
    void buildClassPanels();
    // A deleted class leaves the chat list, the message view and the group store.
    void forgetClass(int32_t Id);
    void buildStudentPanels();
    void buildOverlays();
    // Pane in front of the right area (the other panes there hidden).
    void showRightPane(QWidget* Pane);
    // Pane (a person's, a class's or the school's) in front of the detail panes, and those in
    // front of the right area.
    void showDetailPane(QWidget* Pane);
    void fillRosterHooks();
    void linkLost();
    void setStatusText(const QString& Text);
    void loadOwnPicture(const QString& File);
    void fillDetailLabels(const TSelfUserObj& Person);
    void setSexLabel(const TSelfUserObj& Person);
    void showPlayRecord(TSelfUserObj& Person);
    QString pageUrl(const QString& Host, const QString& Path, const QString& Value) const;
    bool readPage(const QString& Url, QString& Text) const;
    // A page of the administration web host (ServerName) by its path and query.
    QString adminUrl(const QString& PathAndQuery) const;
    bool postPage(const QString& Url, const QList<THttpFormField>& Fields, QString& Text) const;
    // The cover in front with Panel on it; the cover and every panel on it hidden.
    void showCovered(QWidget* Panel);
    void hideCover();
    // The class tiles of one role into List, the login names into Names.
    void showClassMembers(uint8_t Role, QListWidget* List, QStringList& Names);
    // The picture of the tiles' image list at Index, null outside it or when missing.
    QIcon tileImage(int Index);
    QPixmap emptyListPicture();
    // The member editor's list rebuilt from the members of the editor's role whose isRight is
    // Right and whose display name or rank text holds Text (all of them for an empty Text).
    void fillEditorList(QListWidget* List, bool Right, const QString& Text);
    void addEditorItem(QListWidget* List, TSelfUserObj& Member);
    // The member editor of the shown class opened: 1 teachers, 2 students.
    void openClassEditor(int32_t OpeType);
    uint8_t editorRole() const { return CurrentOpeType == 1 ? 1 : 0; }
    // The roster shows a member's changed name and rank.
    void refreshRosterMember(TSelfUserObj& Member, uint8_t OldGroup);
    static void setItemMember(QListWidgetItem* Item, TSelfUserObj* Member);
    static TSelfUserObj* itemMember(const QListWidgetItem* Item);
    void log(const QString& Line) const;
    bool selfIsTeacher() const;

    TChatMainSetup FSetup;
    bool FDestroyed = false;
    bool FLinkUp = false;
    std::vector<QIcon> FTileImages; // loaded on first use
    bool FTileImagesLoaded = false;
};

} // namespace chat
