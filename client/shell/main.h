#pragma once
// The main client's only form: the login page (dengluLayout), the main window (Layout1,
// here the lobby page alone), the preferences dialog (shezhiLayout), the local link server
// of the chat tool, the 25 ms pump that serves it and the hall link, the child programs with
// their repair download (childPrograms.cpp), and the close sequence that waits for the chat
// tool and the lobby.
// The form takes its program folder and settings when it is made and keeps no process-wide
// state, so two forms may live in one process over one program folder.

#include <QByteArray>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "client/shell/hallFrames.h"
#include "client/shell/lobbyFrame.h"
#include "client/shell/localLinkServer.h"
#include "client/shell/shellPages.h"
#include "client/shell/userProfile.h"
#include "platform/os/protectedData.h"
#include "platform/os/secretPipe.h"
#include "platform/os/settings.h"
#include "updater/DownloadUnit.h"
#include "updater/ScktUnit.h"
#include "updater/updateHandOver.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TAccountFile;
struct TChildProgram;

class TForm2 : public QWidget {
    Q_OBJECT

public:
    struct TOptions {
        QString ProgramFolder;             // the program folder, ending with "/"
        TPlatformSettings Settings;        // hosts, ports and keys
        TLobbyFactory LobbyFactory;        // makes the lobby frame; none: the form has no lobby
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

    // The lobby's words.
    void TreatHallCommand(QString& Text);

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
    // The main window and its lobby page.
    QWidget* Layout1 = nullptr;
    QWidget* mainhallLayout = nullptr;
    // The level explanation of the main window; kept hidden until a page shows it.
    QPlainTextEdit* Memo2 = nullptr;
    // Floating panels.
    QWidget* jiazhangLayout = nullptr; // the parent's view
    QWidget* tixingLayout = nullptr;   // the challenge reminder
    QWidget* bgLayout = nullptr;       // the repair download's progress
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
    // Ticks of Timer7 the chat tool is given to go after a close request (5 s).
    static constexpr int ChatToolExitTicks = 167;

protected:
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    // What the hall side asks of the form.
    THallFrames::THooks HallHooks();
    TLocalLinkServer::THooks LinkHooks();
    void FormCreate();
    void BuildLoginPage();
    void BuildMainWindow();
    void BuildSettingsDialog();
    void BuildRepairPanel();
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
    QVBoxLayout* FLobbyLayout = nullptr;
    int FChatToolWait = 0; // Timer7 ticks left for the chat tool to go
    std::vector<std::unique_ptr<updater::TDownloadThread>> FRetiredThreads;
    std::vector<std::unique_ptr<updater::TServerMessage>> FRetiredConnectors;
};
