#pragma once
// The main client's only form: the login page (dengluLayout), the main window (Layout1: the
// navigation bar, the pages and the school-match tabs, mainWindow.cpp), the preferences dialog
// (shezhiLayout), the local link server of the chat tool, the 25 ms pump that serves it and the
// hall link, the child programs with their repair download (childPrograms.cpp), and the close
// sequence that waits for the chat tool and the lobby. The form takes its program folder and
// settings when it is made and keeps no process-wide state, so two forms may live in one process
// over one program folder.

#include <QByteArray>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "client/pages/pageFrames.h"
#include "client/shell/announcementDownload.h"
#include "client/shell/bisaiRoom.h"
#include "client/shell/hallFrames.h"
#include "client/shell/lobbyFrame.h"
#include "client/shell/localLinkServer.h"
#include "client/shell/mainPanels.h"
#include "client/shell/shellPages.h"
#include "client/shell/userProfile.h"
#include "common/zipPackage.h"
#include "platform/os/oneUsePage.h"
#include "platform/os/protectedData.h"
#include "platform/os/secretPipe.h"
#include "platform/os/settings.h"
#include "updater/DownloadUnit.h"
#include "updater/ScktUnit.h"
#include "updater/updateHandOver.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QTabWidget;
class THtmlView;
class TNavButton;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TAccountFile;
namespace pages {
class TPageHost;
}
struct TChildProgram;

// What the user hears when the local link cannot listen on any port.
inline constexpr char16_t LocalLinkFailedText[] = u"本地连接无法建立，聊天工具将无法使用。";

class TForm2 : public QWidget {
    Q_OBJECT

public:
    struct TOptions {
        QString ProgramFolder;             // the program folder, ending with "/"
        TPlatformSettings Settings;        // hosts, ports and keys
        TLobbyFactory LobbyFactory;        // makes the lobby frame; none: the form has no lobby
        pages::TPageFactories Pages;       // make the page frames; an unset one: a plain page
        TShellPages::TRandom Random;       // none: the system's generator
        THallClock HallClock;              // the hello limit's clock; none: the steady clock
        QString KeyFile;                   // the password key file; empty: the user's own
        int32_t PageConnectTimeout = 5000; // ms, the start-up and login pages
        int32_t PageReadTimeout = 5000;    // ms
        int32_t DirectoryTimeout = 2000;   // ms, connect and read of the dispatch directory
        // Ends the application; none: the event loop is left.
        std::function<void()> Terminate;
        // Starts the updater from the program folder; none: it is started detached.
        std::function<bool()> StartUpdater;
        // Starts the local link on a port (0: a free one); none: the link's own Listen.
        std::function<bool(TLocalLinkServer& Link, int32_t Port, QString* Error)> ListenLocalLink;
    };

    // Runs the creation steps: folders, preferences, accounts, school list, notice and
    // mirror requests, the hall's state. The window is not shown.
    explicit TForm2(TOptions Options, QWidget* Parent = nullptr);
    ~TForm2() override;

    // Login page.
    void LoadAccountList();
    void LoadLoginNotice();
    void RecommendMirrorByLoad();
    void LocateLastAccount();
    void Image2Click();  // login
    void Image5Click();  // delete the selected account
    void Image21Click(); // exit at once
    void SaveLastUser();
    // The n-th entry the combo box stands on, or -1 when a name was typed instead.
    int SelectedAccountIndex() const;
    // The button (1 to 5) of the checked mirror.
    int CheckedMirror() const;

    // Preferences.
    void LoadUserProfile();
    void SaveUserProfile();
    void CheckSchoolListVersion();
    // The dialog: Load first drops unsaved changes; "确定并保存" saves, "取消" hides.
    void ShowSettingsDialog();
    TProfileChoice DialogChoice() const;

    // The frames' words (shellCommands.cpp): the lobby's, the user centre's and the match
    // centre's. Each word is the text before the first blank; words not known are dropped.
    void TreatHallCommand(QString& Text);
    void TreatFrameCommand(QString& Text);
    void TreatMatchCentreCommand(QString& Text);

    // The main window (mainWindow.cpp). Page buttons act only while a user is logged in.
    bool LoggedIn() const { return !selfUsername.isEmpty(); }
    // Moves the highlight and the pictures to Page; nothing when it is the current one. A page
    // without a button of its own (the homework, the home, the school-match tabs) highlights
    // none.
    void SetCurrentPage(int32_t Page);
    // The page number of a layout of the work area: 2, 3, 5, 7, 8 or 9, 0 for the home and
    // the school-match tabs, which have no number.
    int32_t PageOfLayout(const QWidget* Layout) const;
    void EnableVoiceClassButton();
    void Image22Click(); // lobby
    void Image23Click(); // match centre
    void Image8Click();  // game history
    void Image12Click(); // user centre
    void Image9Click();  // voice classroom list
    void Image7Click();  // the homework program
    void Image11Click(); // settings
    void Image6Click();  // exit
    void Image25Click(); // feedback page
    void Image26Click(); // help page
    void Timer9Timer();  // the homework button's animation
    // Hover of a bar button (also raised by its pointer events).
    void NavButtonEnter(TNavButton* Button);
    void NavButtonLeave(TNavButton* Button);
    // The match centre's first opening: the frame made, set up and asked for the list.
    void OpenMatchCentre(bool AutoEnter);
    // The page frames, each made on first need in its layout (a plain page when its factory
    // is unset) and kept to the end; these answer none while the frame does not exist.
    pages::THistoryPage* MakeHistoryPage();
    pages::THomeworkPage* MakeHomeworkPage();
    pages::TUserCentrePage* MakeUserCentrePage();
    pages::TMatchCentrePage* MakeMatchCentrePage();
    pages::TClassroomPage* MakeClassroomPage();
    pages::THomePage* MakeHomePage();
    pages::THistoryPage* HistoryPage() const { return historyFrame.get(); }
    pages::THomeworkPage* HomeworkPage() const { return zuoyeFrame.get(); }
    pages::TUserCentrePage* UserCentrePage() const { return usercenterFrame.get(); }
    pages::TMatchCentrePage* MatchCentrePage() const { return theMatchFrame.get(); }
    pages::TClassroomPage* ClassroomPage() const { return theClassRoomFrame.get(); }
    pages::THomePage* HomePage() const { return mainFrame.get(); }
    // A new school-match tab for the server's Port, captioned Title, with its frame (the
    // placeholder when the factory is unset), kept in bisaiList; the match frame's calls are
    // the caller's.
    TbisaiRoom* AddSchoolMatchTab(int32_t Port, const QString& Title);
    TbisaiRoom* FindSchoolMatchRoom(int32_t Port) const;
    // "CLOSE " + tab index from a room: the room leaves bisaiList, its tab is released once
    // the word has returned.
    void OnMatchRoomWord(QString& Text);
    void OnHistoryFrameWord(QString& Text);
    void OnHomeFrameWord(QString& Text);

    // The floating panels (mainPanels.cpp).
    void ShowTransientNotice(const QString& Text, bool AutoHide);
    // Shows the announcement package FileName of gonggao/, fetching it first when it is not
    // there; a name that is not a plain file name does nothing.
    void StartShowGonggao(const QString& FileName);
    void OnGonggaoDownload(QString& Text);
    // The view's picture Address from the package; empty when the package lacks it.
    QByteArray HtPanel1GetImage(const QString& Address);
    void HtPanel1ElementClick(const QString& Text);
    void ShowMatchInfo(int32_t MatchId);
    void Button11Click(); // the hot match's registration or its cancellation
    void Image45Click();  // the cup's registration
    void Image49Click();  // to the match centre
    // The cup site, logged in: a one-use page of the user's runtime folder sends the browser
    // on with the login token, so the token is on no command line. Answers the page's path,
    // empty when none could be written.
    QString Image46Click();
    // One-use pages not yet deleted (each goes 60 s after it was opened, or at the end).
    TOneUsePages CupLoginPages;
    void ShowSignIn(int32_t Day, bool Signed);
    void OnSignInWord(QString& Text);
    void SendSignIn();
    void Image35Click();    // closes the challenge reminder
    void TixingLinkClick(); // closes it and goes to the lobby
    void Button8Click();
    void Button9Click();
    // Takes the parent to where the child is.
    void FollowChildClick(const TclickInfo& Click);
    void Timer3Timer();
    void Timer4Timer();
    void Timer5Timer();
    void Timer8Timer();
    pages::TSignInFrame* SignInFrame() const { return qiandaoFrame.get(); }

    // Keys of the form (also raised by its key events).
    void FormKeyDown(int Key, Qt::KeyboardModifiers Modifiers);
    // The display fallback dialog of Ctrl+F1.
    void ShowDisplayFallbackDialog();
    // A close request: always refused; the close wait starts.
    void FormCloseQuery();

    // Timers' ticks, also called by hand.
    void Timer6Timer(); // the pump
    void Timer7Timer(); // the close wait

    // The chat tool's queue; the local link serves it.
    void QueueFrameForChatTool(const QByteArray& Frame);
    void QueueExitForChatTool();
    void SendToClientsOfKind(uint8_t Kind, const QByteArray& Frame);

    // The child programs (childPrograms.cpp). Each starts the child from the program folder
    // with its launch record, hands the record to a running one through its marker file, or
    // asks to repair a missing one.
    void StartVelcaro();                           // the homework button
    void StartMarvesk(const QString& EnterFields); // the match centre's "Enter"
    void StartPindrel(const QString& Record);      // the level challenge's button
    void OpenChatTool();
    // Hall kind 17: entering a voice classroom; the room part comes from RoomLookup.
    void UserEnterARoom(int32_t RoomId, int32_t Result, int32_t Detail);
    // The repair download of a package: the update service's list, a download server, the
    // archive unpacked into the program folder and its program started.
    void RepairProgram(const QString& PackageName);
    void OnRepairUpdateLine(int32_t Leading, const QString& Line);
    void PickRepairPackage();
    void StartRepairDownload();
    void OnRepairDownloadEvent(int32_t Head, const QString& Msg);
    void InstallRepairedProgram();
    void Image47Click(); // closes the progress panel and drops the download

    // The day's classrooms: the room part of a room id's launch record (server address, port,
    // id, name, teacher's name and shown name, joined by backquotes), empty for an unknown
    // room. Set by the classroom list.
    std::function<QString(int32_t RoomId)> RoomLookup;

    TLobbyFrame* Lobby() const { return mainhallFrame.get(); }
    const TOptions& Options() const { return FOptions; }

    // State of the form (names as the platform's own code has them).
    QString filepath;    // the program folder, ending with "/"
    QString dirpath;     // filepath + "system/"
    QString gonggaopath; // filepath + "gonggao/"
    int32_t CurYPos = 7;
    int32_t selfRoleid = 0;
    int32_t selfSchoolid = 23;
    int32_t selfUserId = 0;
    int32_t myScore = 0;
    int32_t tixingCount = 10;
    int32_t tixingStatus = 0;
    int32_t gold = 0;
    bool NowOpenYuyin = true;
    int32_t CurPng = 1;             // the homework button's next animation frame
    bool MatchCentreOpened = false; // the match centre was opened in this form's run
    bool NowBisaiStart = false;     // the lobby's "bisaistart": a school match has begun
    int32_t baomingGameId = 0;      // the match of the hot-match panel
    QString ServerName, myUserName, Mypassword, selfUsername, selfAliasName, selfPassword;
    QString CurUserProfile, rankInfo, rankinfo1;
    QString AccountFile; // system/newaccount.txt
    // A chat tool has registered while a hall connector exists; cleared by the link thread
    // when a chat tool's connection ends.
    std::atomic<bool> ChatToolOnline{false};
    std::deque<QByteArray> ChatDataList; // frames for every chat tool, oldest first
    THallFrames Hall;
    // The local link on 127.0.0.1 and the settings' local port, from creation to the end.
    TLocalLinkServer LocalServer;
    // Records kept for a start after a repair.
    QString NowBisaiString; // the last Marvesk record
    QString NowCgString;    // the last Pindrel record
    QString NowRoomId;      // the room part of the last Sabrune record
    // The repair download (one at a time).
    QString NowUpdatefilename;   // the package asked for ("Sabrune.zip")
    QStringList upgradeList;     // package lines of the update service
    QStringList ServerList;      // download servers not yet tried, each "address port"
    QStringList MustUpgradeList; // the line chosen for the package
    QString NowOpeFile;          // the package's file name from that line
    QString theRomoteFileName;   // its name on the download server
    QString NowDownServerIp;     // the download server that last accepted the client
    int32_t NowDownServerPort = 3000;
    std::unique_ptr<updater::TServerMessage> theconnector;
    std::unique_ptr<updater::TDownloadThread> theDownloadThread;
    // The password of a running Marvesk whose record waits in its marker file.
    TSecretPipeServer SecretPipe;
    // Applies the updater's own package once the updater has finished; polls on Timer2.
    updater::TUpdateHandOver HandOver;

    // The login page.
    QWidget* dengluLayout = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QRadioButton* RadioButton5 = nullptr;
    QPushButton* Image2 = nullptr;
    QPushButton* Image5 = nullptr;
    QPushButton* Image21 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* VersionText = nullptr;
    // The main window: the work area with one page in front, the navigation bar at its right.
    QWidget* Layout1 = nullptr;
    QWidget* workLayout = nullptr;
    QWidget* controlLayout = nullptr;
    QWidget* mainhallLayout = nullptr;   // page 7, the lobby
    QWidget* MatchLayout = nullptr;      // page 8, the match centre
    QWidget* historyLayout = nullptr;    // page 3
    QWidget* usercenterLayout = nullptr; // page 5
    QWidget* zuoyeLayout = nullptr;      // page 2, homework
    QWidget* YYLayout = nullptr;         // page 9, the voice classroom list
    QWidget* roomLayout = nullptr;       // the home, with the home frame in myroomLayout
    QWidget* myroomLayout = nullptr;
    QWidget* bisaiLayout = nullptr; // the school-match tabs
    QTabWidget* TabControl1 = nullptr;
    QFrame* Rectangle4 = nullptr; // the highlight behind the current page's button
    TNavButton* Image22 = nullptr;
    TNavButton* Image23 = nullptr;
    TNavButton* Image8 = nullptr;
    TNavButton* Image12 = nullptr;
    TNavButton* Image9 = nullptr;
    TNavButton* Image7 = nullptr;
    TNavButton* Image11 = nullptr;
    TNavButton* Image6 = nullptr;
    TNavButton* Image25 = nullptr;
    TNavButton* Image26 = nullptr;
    // The open school matches, each under the decimal text of its port, oldest first.
    std::vector<std::pair<QString, std::unique_ptr<TbisaiRoom>>> bisaiList;
    // The level explanation of the main window; kept hidden until a page shows it.
    QPlainTextEdit* Memo2 = nullptr;
    // Floating panels (mainPanels.cpp).
    QWidget* ssLayout = nullptr; // the transient notice
    QLabel* tishiText = nullptr;
    QWidget* gonggaoLayout = nullptr; // announcements
    THtmlView* HtPanel1 = nullptr;
    QPlainTextEdit* Memo4 = nullptr;
    QPushButton* Image36 = nullptr;
    QString gonggaoFileName;                        // the announcement being fetched
    std::unique_ptr<tZipRecord> gonggaofilePackage; // the announcement shown
    std::unique_ptr<TThreadHttp> myThread;          // its download
    QWidget* hotmatchLayout = nullptr;              // the hot match's registration
    QPlainTextEdit* Memo3 = nullptr;
    QPushButton* Button11 = nullptr;
    QPushButton* Image42 = nullptr;
    QWidget* sccupLayout = nullptr; // the cup's registration
    QLabel* Text21 = nullptr;
    QPushButton* Image44 = nullptr;    // close
    QPushButton* Image45 = nullptr;    // register
    QPushButton* Image46 = nullptr;    // the cup site
    QPushButton* Image49 = nullptr;    // to the match
    QWidget* qiandaoLayout = nullptr;  // the daily sign-in
    QWidget* jiazhangLayout = nullptr; // the parent's view
    QLabel* Text16 = nullptr;
    QPushButton* Button8 = nullptr;
    QPushButton* Button9 = nullptr;
    QStringList jiazhangList;          // the last "jiazhang" word's lines
    std::vector<TclickInfo> clickList; // Button8's, then Button9's
    QWidget* tixingLayout = nullptr;   // the challenge reminder
    QPushButton* TixingLink = nullptr; // 有人向你发出挑战，点击切换到对局室大厅
    QPushButton* Image35 = nullptr;    // close
    QCheckBox* CheckBox3 = nullptr;    // 不再提醒
    QProgressBar* ProgressBar1 = nullptr;
    QWidget* bgLayout = nullptr; // the repair download's progress
    QProgressBar* ProgressBar2 = nullptr;
    QLabel* Text22 = nullptr; // its state
    QLabel* Text23 = nullptr; // the percentage
    QLabel* Text24 = nullptr; // the speed
    QPushButton* Image47 = nullptr;
    // The preferences dialog.
    QWidget* shezhiLayout = nullptr;
    QRadioButton* RadioButton6 = nullptr; // 棋盘1 … 棋盘4
    QRadioButton* RadioButton7 = nullptr;
    QRadioButton* RadioButton8 = nullptr;
    QRadioButton* RadioButton9 = nullptr;
    QRadioButton* RadioButton10 = nullptr; // 棋子1 … 棋子4
    QRadioButton* RadioButton11 = nullptr;
    QRadioButton* RadioButton12 = nullptr;
    QRadioButton* RadioButton13 = nullptr;
    QCheckBox* CheckBox1 = nullptr;  // 音效打开
    QCheckBox* CheckBox2 = nullptr;  // 对手勇气限制
    QComboBox* ComboBox23 = nullptr; // 大于60 … 大于150
    QPushButton* SaveSettingsButton = nullptr;
    QPushButton* CancelSettingsButton = nullptr;

    QTimer& Timer2 = HandOver.Timer2; // 5000 ms: the updater's completion mark
    QTimer Timer6;                    // 25 ms: the pump, from login
    QTimer Timer7;                    // 30 ms: the close wait
    QTimer Timer9;                    // 300 ms: the homework button's animation
    QTimer Timer3;                    // 1000 ms: the challenge reminder's count
    QTimer Timer4;                    // 500 ms: its blink
    QTimer Timer5;                    // 2000 ms: hides the transient notice
    QTimer Timer8;                    // 3000 ms: hides the sign-in after a sign-in
    // Ticks of Timer7 the chat tool is given to go after a close request (5 s).
    static constexpr int ChatToolExitTicks = 167;

protected:
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    // The words' handlers (shellCommands.cpp), each given the text after the word.
    void HallBisaiStart(QString& Rest);
    void HallEnterMatch(QString& Rest);
    void HallUserInfo(QString& Rest);
    void HallRankInfo(QString& Rest);
    void HallRankInfo1(QString& Rest);
    void HallHistory(QString& Rest);
    void HallHistory1(QString& Rest);
    void HallZuoye(QString& Rest);
    void FrameGold(QString& Rest);
    void FrameRoom(QString& Rest);
    void FrameDelHaoyou(QString& Rest);
    void FrameDelBlack(QString& Rest);
    void FrameStartGame(QString& Rest);
    void FrameShowGame(QString& Rest);
    void FrameChat(QString& Rest);
    void FrameChuangguan(QString& Rest);
    void MatchCentreBack(QString& Rest);
    void MatchCentreEnter(QString& Rest);
    // The history page of "history" and "history1": made, told the user, shown as page 3.
    // ShowUser calls the frame's own listing.
    void OpenHistoryPage(const QString& Account, int32_t Role,
                         const std::function<void(pages::THistoryPage&)>& ShowUser);
    // ServerName, the first mirror's web host while none was chosen.
    const QString& WebServerName();
    // What the hall side asks of the form.
    THallFrames::THooks HallHooks();
    TLocalLinkServer::THooks LinkHooks();
    void FormCreate();
    // Listens on the settings' local port, or on a free one (written to the settings file)
    // when it is taken; tells the user when the link cannot listen at all.
    void StartLocalLink();
    void BuildLoginPage();
    void BuildMainWindow();
    void BuildNavigationBar();
    TNavButton* AddNavButton(const QString& Name, const QString& Caption, int Row);
    // The button of Page, or none (page 2 and unknown pages).
    TNavButton* PageButton(int32_t Page) const;
    int32_t ButtonPage(const TNavButton* Button) const;
    // Shows Page of the work area in front, filling it, and hides every other page; the bar
    // then highlights Page's button, whatever road brought it forward.
    void ShowPage(QWidget* Page);
    // Puts Widget in Layout's column, filling it.
    static void FillPageLayout(QWidget* Layout, QWidget* Widget);
    // Frees rooms and tabs taken out by OnMatchRoomWord, from a queued call.
    void FreeRetiredRooms();
    void BuildSettingsDialog();
    void BuildRepairPanel();
    void BuildPanels();
    void BuildAnnouncementPanel();
    void BuildRegistrationPanels();
    void BuildReminderPanel();
    void BuildParentPanel();
    // The announcement panel in front, its view or its memo shown.
    void ShowAnnouncementPanel(bool HtmlView);
    void HallShowGonggao(QString& Rest);
    void HallShowBm(QString& Rest);
    void HallShowMatch(QString& Rest);
    void HallShowQiandao(QString& Rest);
    void HallGonggaoMemo(QString& Rest);
    void HallWenzi(QString& Rest);
    void HallBringToFront(QString& Rest);
    void HallJiazhang(QString& Rest);
    // Ends the reminder: hidden, its timers stopped, its count back at 10.
    void StopReminder();
    void FormResize();
    void PlaceParentPanel();
    void SetDialogChoice(const TProfileChoice& Choice);
    QRadioButton* MirrorButton(int Button) const;
    // Reads the account file; false (and no entries) when it cannot be read.
    bool ReadAccounts(TAccountFile& Accounts);
    void Terminate();
    // The child programs' parts (childPrograms.cpp).
    QString ChildPath(const QString& Name) const;
    bool ChildExists(const QString& Name) const;
    // Starts the child with Record as its one argument, the password (when the child takes
    // it) on its private channel.
    void StartChild(const TChildProgram& Child, const QString& Record,
                    const QString& Password = QString());
    // The start of a child with a marker file: to the running child, else started, else
    // asked about.
    void CommonStart(const TChildProgram& Child, const QString& Record, const QString& MarkerFile,
                     const QString& Password = QString());
    void AskRepair(const TChildProgram& Child);
    // Starts the chat tool with a fresh record, and fetches history when it is missing.
    void StartChatTool();
    QString RepairArchivePath() const;
    void ShowRepairPanel();
    void ShowRepairFailure();
    bool TakeRandomServer(QString& Host, int32_t& Port);
    void RequestRepairFile();
    // Hands a repair link to a queued call that frees it, so none is freed inside its own
    // report.
    void RetireDownloadThread();
    void RetireConnector();

    TOptions FOptions;
    TShellPages FPages;
    TUserDataProtector FProtector;
    std::unique_ptr<TLobbyFrame> mainhallFrame;
    std::unique_ptr<pages::THistoryPage> historyFrame;
    std::unique_ptr<pages::THomeworkPage> zuoyeFrame;
    std::unique_ptr<pages::TUserCentrePage> usercenterFrame;
    std::unique_ptr<pages::TMatchCentrePage> theMatchFrame;
    std::unique_ptr<pages::TClassroomPage> theClassRoomFrame;
    std::unique_ptr<pages::THomePage> mainFrame;
    std::unique_ptr<pages::TSignInFrame> qiandaoFrame;
    std::vector<std::unique_ptr<TbisaiRoom>> FRetiredRooms;
    QVBoxLayout* FLobbyLayout = nullptr;
    pages::TPageHost* FPageHost = nullptr; // the work area's pages, owned by workLayout
    int FChatToolWait = 0;                 // Timer7 ticks left for the chat tool to go
    std::vector<std::unique_ptr<updater::TDownloadThread>> FRetiredThreads;
    std::vector<std::unique_ptr<updater::TServerMessage>> FRetiredConnectors;
};
