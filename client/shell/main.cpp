/*
 * Runs the main form from start to exit: it builds the login page and settings box, reads the
 * stored accounts and preferences, picks a mirror, logs in and then drives the program from
 * timers. The constructor builds the widgets before FormCreate fills them from files and web
 * pages. A login hands the account to Hall and starts Timer6, whose ticks serve the local link,
 * the hall's queue and ChatDataList in turn. Closing goes the other way round: an exit frame is
 * queued for the chat tool, Timer7 waits a limited time, and only then does the program end.
 */
#include "client/shell/main.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "client/shell/accountFile.h"
#include "client/shell/mainWindow.h"
#include "client/shell/mirrorChoice.h"
#include "client/shell/schoolList.h"
#include "client/shell/shellFiles.h"
#include "common/myUtils.h"
#include "platform/net/httpClient.h"
#include "platform/os/process.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringList.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/skin.h"
#include "platform/ui/windowPlacement.h"

namespace {

// Makes a folder ready for plain concatenation with a file name: "D:/app" becomes "D:/app/", while
// a path already ending in either kind of slash is returned unchanged.
QString WithSlash(const QString& Folder)
{
    return Folder.endsWith(u'/') || Folder.endsWith(u'\\') ? Folder : Folder + u'/';
}

} // namespace

// Called from the constructor's initialiser list, before the form is complete. The lambdas
// therefore capture only this and look the members up when they run, so a lobby made later at
// login is found without setting the hooks again. They must not be invoked while Hall is still
// being constructed.
THallFrames::THooks TForm2::HallHooks()
{
    // The lambdas are matched to the hook members by position, so their order here has to follow
    // the declaration.
    return THallFrames::THooks{
        [this] { return mainhallFrame.get(); },
        [this](const QByteArray& Frame) { QueueFrameForChatTool(Frame); },
        [this] { return ChatToolOnline.load(); },
        [this] { return selfSchoolid; },
        [this](const QString& Line) { Memo1->appendPlainText(Line); },
        [this] { return theClassRoomFrame.get(); },
        [this] { return theMatchFrame.get(); },
        [this](int32_t RoomId, int32_t Result, int32_t Detail) {
            UserEnterARoom(RoomId, Result, Detail);
        },
    };
}

// The same late lookup as in HallHooks: the connector may come and go, so its pointer is tested on
// each call, and a command sent without one is dropped. The frame hook also runs on the link
// thread and must reach nothing but the locked hall queue. The memo hook touches a widget and
// belongs to the UI thread.
TLocalLinkServer::THooks TForm2::LinkHooks()
{
    // Filled by position, in the order of TLocalLinkServer::THooks; two neighbours of the same
    // type, such as the two data getters, could be swapped without a compile error.
    return TLocalLinkServer::THooks{
        [this] { return Hall.FMainHallSocket != nullptr; },
        [this](uint8_t Cmd) {
            if (Hall.FMainHallSocket)
                Hall.FMainHallSocket->SendToServerCMD(Cmd);
        },
        [this](uint8_t Cmd, uint32_t Id) {
            if (Hall.FMainHallSocket)
                Hall.FMainHallSocket->SendToServerCMD2(Cmd, Id);
        },
        [this](const QByteArray& Frame) { Hall.QueueFrameToHall(Frame); },
        [this] { return Hall.SelfInfoData; },
        [this] { return Hall.ServerListData; },
        [this](const QString& Line) { Memo2->appendPlainText(Line); },
    };
}

// Hall and HandOver read Options before std::move empties it into FOptions, while FPages and
// FProtector read FOptions after it. C++ initialises members in the order of their declaration,
// whatever this list says, so moving a member in the class can break this. Hall's random hook uses
// FPages, which may not exist yet, so it must wait until construction is over.
TForm2::TForm2(TOptions Options, QWidget* Parent)
    : QWidget(Parent), Hall(
                           Options.Settings, WithSlash(Options.ProgramFolder), HallHooks(),
                           [this](int Bound) { return FPages.Random(Bound); }, Options.HallClock),
      LocalServer(ChatToolOnline, LinkHooks()), HandOver(WithSlash(Options.ProgramFolder)),
      FOptions(std::move(Options)), FPages(FOptions.Settings, FOptions.Random),
      FProtector(FOptions.KeyFile.isEmpty() ? TUserDataProtector::DefaultKeyFile()
                                            : FOptions.KeyFile)
{
    FPages.ConnectTimeout = FOptions.PageConnectTimeout;
    FPages.ReadTimeout = FOptions.PageReadTimeout;
    setWindowTitle(QStringLiteral("Qelvar"));
    BuildLoginPage();
    BuildMainWindow();
    BuildSettingsDialog();
    BuildRepairPanel();
    // The programs' own pictures for the buttons, marks and bars, when they are installed.
    ApplySkin(this, FOptions.ProgramFolder, QStringLiteral("radiz"));
    // A tick every 25 ms gives at most about 40 ticks a second, and with one chat frame taken per
    // tick that is also the ceiling for frames to the chat tool.
    Timer6.setInterval(25);
    Timer7.setInterval(30);
    connect(&Timer6, &QTimer::timeout, this, &TForm2::Timer6Timer);
    connect(&Timer7, &QTimer::timeout, this, &TForm2::Timer7Timer);
    // Comes last because it uses the widgets built above: the profile is applied to the settings
    // box, the accounts go into the combo box and the notice into Memo1.
    FormCreate();
}

TForm2::~TForm2()
{
    // Both timers stop first, so no tick can reach a frame or connection that is already gone.
    Timer6.stop();
    Timer7.stop();
    // The link thread ends first: a chat tool's end still reaches the hall's queue.
    LocalServer.Stop();
    // From here on the objects go in order of dependence: threads and connectors first, then the
    // hall's, then the page frames that their work could still touch.
    SecretPipe.Stop();
    theDownloadThread.reset();
    theconnector.reset();
    FRetiredThreads.clear();
    FRetiredConnectors.clear();
    // The hall's threads end before the form they report to.
    Hall.theDispatchThread.reset();
    Hall.FMainHallSocket.reset();
    Timer9.stop();
    // The page frames go before the layouts that hold their widgets.
    if (mainFrame)
        mainFrame->cleanall();
    bisaiList.clear();
    FRetiredRooms.clear();
    historyFrame.reset();
    zuoyeFrame.reset();
    usercenterFrame.reset();
    theMatchFrame.reset();
    theClassRoomFrame.reset();
    mainFrame.reset();
    mainhallFrame.reset();
}

// The order matters. The paths come before everything that reads files, and the accounts are
// loaded before LocateLastAccount, which needs a selected one. The located mirror is set after the
// recommended one and so wins over it.
void TForm2::FormCreate()
{
    jiazhangLayout->hide();
    filepath = WithSlash(FOptions.ProgramFolder);
    dirpath = filepath + QStringLiteral("system/");
    gonggaopath = filepath + QStringLiteral("gonggao/");
    AccountFile = dirpath + QStringLiteral("newaccount.txt");
    QDir().mkpath(dirpath);
    QDir().mkpath(gonggaopath);
    HandOver.Start();
    LoadUserProfile();
    LoadAccountList();
    CheckSchoolListVersion();
    LoadLoginNotice();
    RecommendMirrorByLoad();
    LocateLastAccount();
    Hall.HallIP.clear();
    Hall.HallPort = -1;
    // Cleared before the link starts listening, because a client may register, and set the flag,
    // as soon as it does.
    ChatToolOnline = false;
    StartLocalLink();
    Hall.NowNeedRecon = false;
}

// Tries the configured port, then a free one, and tells the user only when both fail. The program
// goes on without a local link in that case.
void TForm2::StartLocalLink()
{
    // ListenLocalLink, when given, replaces the real Listen for both attempts.
    const auto listen = [this](int32_t Port, QString* Error) {
        return FOptions.ListenLocalLink ? FOptions.ListenLocalLink(LocalServer, Port, Error)
                                        : LocalServer.Listen(Port, Error);
    };
    const int32_t wanted = FOptions.Settings.LocalPort;
    QString error;
    if (listen(wanted, &error))
        return;
    qWarning("local link: %s", qPrintable(error));
    // The port is taken (another install, another user): a free one, written where the chat
    // tool of this program folder reads its settings.
    if (wanted != 0 && listen(0, &error)) {
        // Asked for only after listening has succeeded, since Port gives 0 before that. The value
        // goes into the settings in memory as well as the file, so both name the port really in
        // use.
        const int32_t port = LocalServer.Port();
        FOptions.Settings.LocalPort = port;
        const QString file = TPlatformSettings::FilePath(FOptions.ProgramFolder);
        if (TPlatformSettings::SaveValue(file, QStringLiteral("local_port"), QString::number(port)))
            qInfo("local link: listening on 127.0.0.1:%d instead, written to %s", int(port),
                  qPrintable(file));
        else
            qWarning("local link: listening on 127.0.0.1:%d, but %s cannot be written", int(port),
                     qPrintable(file));
        return;
    }
    // Reached with the reason of the last attempt: that of port 0 when there was a second one. A
    // configured port of 0 already meant a free port, so it is not tried twice.
    qWarning("local link: %s", qPrintable(error));
    MessageDlg(QString::fromUtf16(LocalLinkFailedText), TMsgButtons::OK, PlatformTitle);
}

// --- Layout ---------------------------------------------------------------------------------

void TForm2::BuildLoginPage()
{
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    dengluLayout = new QWidget(this);
    dengluLayout->setObjectName(QStringLiteral("dengluLayout"));
    page->addWidget(dengluLayout);

    auto* login = new QGridLayout(dengluLayout);
    ComboBox1 = new QComboBox(dengluLayout);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    login->addWidget(ComboBox1, 0, 0, 1, 3);

    auto* mirrors = new QButtonGroup(dengluLayout);
    // Pointers to the members, so that one loop can create the buttons and store them. The
    // button's number, 1 to 5, serves as its group id, its object name and the argument of
    // MirrorOfButton.
    QRadioButton** buttons[] = {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4,
                                &RadioButton5};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QRadioButton(MirrorOfButton(i + 1).Label.toString(), dengluLayout);
        b->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        mirrors->addButton(b, i + 1);
        login->addWidget(b, 1 + i, 0, 1, 3);
        *buttons[i] = b;
    }
    RadioButton1->setChecked(true);

    Image2 = new QPushButton(QStringLiteral("登录"), dengluLayout);
    Image5 = new QPushButton(QStringLiteral("删除"), dengluLayout);
    Image21 = new QPushButton(QStringLiteral("退出"), dengluLayout);
    login->addWidget(Image2, 6, 0);
    login->addWidget(Image5, 6, 1);
    login->addWidget(Image21, 6, 2);
    connect(Image2, &QPushButton::clicked, this, &TForm2::Image2Click);
    connect(Image5, &QPushButton::clicked, this, &TForm2::Image5Click);
    connect(Image21, &QPushButton::clicked, this, &TForm2::Image21Click);

    // The notice fills the rest of the page, down to the version text: the page holds no
    // pictures, and no band of the window is left empty.
    Memo1 = new QPlainTextEdit(dengluLayout);
    Memo1->setReadOnly(true);
    login->addWidget(Memo1, 0, 3, 8, 1);
    login->setRowStretch(7, 1);
    login->setColumnStretch(3, 1);
    VersionText = new QLabel(QStringLiteral("V 2.0.40"), dengluLayout);
    login->addWidget(VersionText, 8, 3, Qt::AlignRight);
}

void TForm2::BuildSettingsDialog()
{
    // A box of its own over the page: a light background, a border and a title.
    auto* box = new QFrame(this);
    shezhiLayout = box;
    shezhiLayout->setObjectName(QStringLiteral("shezhiLayout"));
    shezhiLayout->setStyleSheet(
        QStringLiteral("#shezhiLayout { background: #FFFFFF; border: 2px solid #3C6EA5;"
                       " border-radius: 6px; }"));
    MarkLayered(shezhiLayout);
    shezhiLayout->hide();
    auto* column = new QVBoxLayout(shezhiLayout);
    column->setContentsMargins(14, 10, 14, 12);
    auto* title = new QLabel(QStringLiteral("设置"), shezhiLayout);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title);
    auto* grid = new QGridLayout;
    column->addLayout(grid);

    grid->addWidget(new QLabel(QStringLiteral("棋盘"), shezhiLayout), 0, 0);
    // Radio buttons with the same parent exclude one another by default. The boards and the stones
    // are both children of shezhiLayout, so without a group for each row, choosing a stone would
    // clear the board.
    auto* boards = new QButtonGroup(shezhiLayout);
    QRadioButton** boardButtons[] = {&RadioButton6, &RadioButton7, &RadioButton8, &RadioButton9};
    for (int i = 0; i < 4; ++i) {
        *boardButtons[i] = new QRadioButton(QStringLiteral("棋盘%1").arg(i + 1), shezhiLayout);
        boards->addButton(*boardButtons[i], i + 1);
        grid->addWidget(*boardButtons[i], 0, 1 + i);
    }
    grid->addWidget(new QLabel(QStringLiteral("棋子"), shezhiLayout), 1, 0);
    auto* stones = new QButtonGroup(shezhiLayout);
    QRadioButton** stoneButtons[] = {&RadioButton10, &RadioButton11, &RadioButton12,
                                     &RadioButton13};
    for (int i = 0; i < 4; ++i) {
        *stoneButtons[i] = new QRadioButton(QStringLiteral("棋子%1").arg(i + 1), shezhiLayout);
        stones->addButton(*stoneButtons[i], i + 1);
        grid->addWidget(*stoneButtons[i], 1, 1 + i);
    }
    RadioButton6->setChecked(true);
    RadioButton10->setChecked(true);

    CheckBox1 = new QCheckBox(QStringLiteral("音效打开"), shezhiLayout);
    CheckBox1->setChecked(true);
    grid->addWidget(CheckBox1, 2, 0, 1, 2);
    CheckBox2 = new QCheckBox(QStringLiteral("对手勇气限制"), shezhiLayout);
    grid->addWidget(CheckBox2, 3, 0, 1, 2);
    ComboBox23 = new QComboBox(shezhiLayout);
    for (int v : LimitValues)
        ComboBox23->addItem(QStringLiteral("大于%1").arg(v));
    // Adding the first item to an empty combo box makes it current, so the choice is taken back
    // here; -1 stands for no threshold chosen.
    ComboBox23->setCurrentIndex(-1);
    grid->addWidget(ComboBox23, 3, 2, 1, 2);
    // A chosen threshold switches the limit on.
    connect(ComboBox23, &QComboBox::activated, CheckBox2, [this] { CheckBox2->setChecked(true); });

    SaveSettingsButton = new QPushButton(QStringLiteral("确定并保存"), shezhiLayout);
    CancelSettingsButton = new QPushButton(QStringLiteral("取消"), shezhiLayout);
    grid->addWidget(SaveSettingsButton, 4, 2);
    grid->addWidget(CancelSettingsButton, 4, 3);
    // Saving hides the box even when the file could not be written. Cancel only hides it, and the
    // next ShowSettingsDialog reads the file again, which drops the abandoned changes.
    connect(SaveSettingsButton, &QPushButton::clicked, this, [this] {
        SaveUserProfile();
        shezhiLayout->hide();
    });
    connect(CancelSettingsButton, &QPushButton::clicked, shezhiLayout, &QWidget::hide);
}

// Maps a mirror number from 1 to 5 to its button. Numbers outside are pulled to the nearest end,
// so 0 gives the first button and 7 the fifth, and the result is never out of the array.
QRadioButton* TForm2::MirrorButton(int Button) const
{
    QRadioButton* const buttons[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4,
                                     RadioButton5};
    return buttons[std::clamp(Button, 1, 5) - 1];
}

// Falls back to 1 when no button is checked, so callers always get a number that MirrorButton
// accepts.
int TForm2::CheckedMirror() const
{
    for (int b = 1; b <= 5; ++b)
        if (MirrorButton(b)->isChecked())
            return b;
    return 1;
}

// --- Accounts and mirrors ---------------------------------------------------------------------

bool TForm2::ReadAccounts(TAccountFile& Accounts)
{
    try {
        Accounts.Load(AccountFile, FProtector);
        return true;
    } catch (const Exception&) {
        Accounts.Entries.clear();
        return false;
    }
}

// The combo box is editable, so its index can still point to a row after the user has typed
// something else; the text must match the row too, otherwise the result is -1. Callers use the
// index directly in TAccountFile::Entries, which works only while the rows and the entries stand
// in the same order.
int TForm2::SelectedAccountIndex() const
{
    const int at = ComboBox1->currentIndex();
    if (at < 0 || ComboBox1->currentText() != ComboBox1->itemText(at))
        return -1;
    return at;
}

// Adds one row per entry, skipping none, because SelectedAccountIndex relies on equal positions.
// The last used account is preselected, or the first row when lastuser.txt names none of them; if
// several entries match, the last one counts.
void TForm2::LoadAccountList()
{
    const QString lastUser = TrimmedFileText(dirpath + QStringLiteral("lastuser.txt"));
    TAccountFile accounts;
    if (!ReadAccounts(accounts))
        return;
    int remembered = -1;
    for (size_t i = 0; i < accounts.Entries.size(); ++i) {
        const TAccountEntry& e = accounts.Entries[i];
        if (e.Account == lastUser)
            remembered = int(i);
        ComboBox1->addItem(e.ComboText());
    }
    if (accounts.KindsAdded) {
        // A failed save is passed over: the entries in memory are good for this run, and the rows
        // are already shown.
        try {
            accounts.Save(AccountFile, FProtector);
        } catch (const Exception&) {
        }
    }
    if (ComboBox1->count() > 0)
        ComboBox1->setCurrentIndex(remembered >= 0 ? remembered : 0);
}

void TForm2::LoadLoginNotice()
{
    const std::optional<QString> reply =
        FPages.Get(FPages.RandomMirrorHost(), QStringLiteral("/dudizuzaduz/index.htm"));
    if (reply)
        Memo1->setPlainText(Trim(*reply));
}

// Writes the player counts on the mirror buttons and checks the recommended one. With a count of
// 12 for button 2 and button 2 chosen, " 12人 (推荐)" is added to its label. The text is appended to
// what the button shows, so this is meant to run once per form. Without a reply, labels and choice
// stay as they are.
void TForm2::RecommendMirrorByLoad()
{
    const std::optional<QString> reply =
        FPages.Get(FPages.RandomMirrorHost(), QStringLiteral("/tarnorz/players.htm"));
    if (!reply)
        return;
    const std::array<int32_t, 5> counts = ParsePlayerCounts(Trim(*reply));
    const int chosen = RecommendedButton(counts);
    for (int b = 1; b <= 5; ++b) {
        QRadioButton* button = MirrorButton(b);
        button->setText(button->text() + u' ' + QString::number(counts[size_t(b - 1)]) +
                        (b == chosen ? QStringLiteral("人 (推荐)") : QStringLiteral("人")));
    }
    MirrorButton(chosen)->setChecked(true);
}

// Asks a mirror which server the selected account belongs to and checks that server's button. It
// reads the account file again, so the index is tested against the entries just loaded and not
// against the combo box alone.
void TForm2::LocateLastAccount()
{
    TAccountFile accounts;
    const int at = SelectedAccountIndex();
    if (!ReadAccounts(accounts) || at < 0 || at >= int(accounts.Entries.size()))
        return;
    const std::optional<QString> reply = FPages.Get(
        FPages.RandomMirrorHost(), QStringLiteral("/dudizuzaduz/yhzx/dingwei_ziji.php?a=") +
                                       EncodeQueryValue(accounts.Entries[size_t(at)].Account));
    if (!reply)
        return;
    const QString number = Trim(*reply);
    // Only a single digit from 1 to 5 is taken; an empty reply, "0", "12" or an error page leaves
    // the earlier choice alone. The digit is a server number, not a button number, hence
    // ButtonOfServerNumber.
    if (number.size() == 1 && number[0] >= u'1' && number[0] <= u'5')
        MirrorButton(ButtonOfServerNumber(number[0].unicode() - u'0'))->setChecked(true);
}

// Remembers the account for the preselection in LoadAccountList. A write failure must not stop the
// login, so it is ignored.
void TForm2::SaveLastUser()
{
    try {
        WriteTextLines(dirpath + QStringLiteral("lastuser.txt"), {Trim(myUserName)});
    } catch (const Exception&) {
    }
}

// The login. The lobby frame is prepared first, then the account is read from the file, the page
// is switched, and the hall and the pump are started.
void TForm2::Image2Click()
{
    // The lobby is created once and kept, so a click that ends early below does not make a second
    // one next time.
    if (!mainhallFrame && FOptions.LobbyFactory) {
        mainhallFrame = FOptions.LobbyFactory(mainhallLayout, FOptions.Settings);
        if (mainhallFrame && mainhallFrame->Widget())
            FLobbyLayout->addWidget(mainhallFrame->Widget());
    }
    if (mainhallFrame) {
        mainhallFrame->SetOnSendOut([this](QString& Text) { TreatHallCommand(Text); });
        mainhallFrame->Init();
        mainhallFrame->resizeFrame();
        mainhallFrame->SetUserFile(CurUserProfile);
    }
    const QString host = MirrorButtonHost(FOptions.Settings, CheckedMirror());
    TAccountFile accounts;
    const int at = SelectedAccountIndex();
    // Without a stored account matching the combo box text nothing is logged in: the login page
    // stays visible and the pump is not started. Typed text alone is never enough.
    if (!ReadAccounts(accounts) || !accounts.Exists || at < 0 || at >= int(accounts.Entries.size()))
        return;
    myUserName = accounts.Entries[size_t(at)].Account;
    Mypassword = accounts.Entries[size_t(at)].Password;
    SaveLastUser();
    if (mainhallFrame)
        mainhallFrame->SetServerInfo(host, FOptions.Settings.GamePort, myUserName, Mypassword);
    ServerName = host;
    dengluLayout->hide();
    Layout1->show();

    // The account is set before StartDispatch, so that it is in place when the dispatch work
    // begins.
    Hall.SetAccount(myUserName, Mypassword);
    std::optional<QString> directory =
        FPages.Get(FOptions.Settings.MainWebHost, QStringLiteral("/teacherAdmin/getDispatch.php"),
                   FOptions.DirectoryTimeout, FOptions.DirectoryTimeout);
    // Trimmed only when there is a reply, so StartDispatch can still tell no reply from an empty
    // one.
    if (directory)
        directory = Trim(*directory);
    // The pump serves the local link from login on, also when the directory names no
    // dispatch service and so no hall will come.
    Hall.StartDispatch(directory);
    Timer6.start();
}

// Deletes the chosen account after a confirmation. The file is changed first and the combo box
// only after the save has succeeded, so a failed save leaves rows and entries matching.
void TForm2::Image5Click()
{
    if (ComboBox1->currentText().isEmpty() || ComboBox1->count() == 0)
        return;
    const QString question = QStringLiteral("删除当前帐号 [") + ComboBox1->currentText() +
                             QStringLiteral("] ，是否确认？");
    if (MessageDlg(question, TMsgButtons::YesNo) != mrYes)
        return;
    const auto emptyCombo = [this] {
        ComboBox1->clear();
        ComboBox1->setEditText(QString());
    };
    if (!QFile::exists(AccountFile)) {
        emptyCombo();
        return;
    }
    TAccountFile accounts;
    if (!ReadAccounts(accounts))
        return;
    const int at = SelectedAccountIndex();
    if (at >= 0 && at < int(accounts.Entries.size()))
        accounts.Entries.erase(accounts.Entries.begin() + at);
    // The file is removed only when no KeptLines remain either; otherwise it is saved, so that
    // those lines are not lost with the last account.
    if (accounts.Entries.empty() && accounts.KeptLines.empty()) {
        QFile::remove(AccountFile);
        emptyCombo();
        return;
    }
    try {
        accounts.Save(AccountFile, FProtector);
    } catch (const Exception&) {
        return;
    }
    if (at >= 0)
        ComboBox1->removeItem(at);
    ComboBox1->setCurrentIndex(0);
}

void TForm2::Image21Click()
{
    Terminate();
}

// --- Preferences ------------------------------------------------------------------------------

TProfileChoice TForm2::DialogChoice() const
{
    TProfileChoice c;
    const QRadioButton* const boards[] = {RadioButton6, RadioButton7, RadioButton8};
    const QRadioButton* const stones[] = {RadioButton10, RadioButton11, RadioButton12};
    c.BoardStyle = 4;
    c.StoneStyle = 4;
    for (int i = 2; i >= 0; --i) {
        if (boards[i]->isChecked())
            c.BoardStyle = i + 1;
        if (stones[i]->isChecked())
            c.StoneStyle = i + 1;
    }
    c.Sound = CheckBox1->isChecked();
    c.LimitOn = CheckBox2->isChecked();
    c.LimitIndex = ComboBox23->currentIndex();
    return c;
}

// The reverse of DialogChoice. Styles out of range are clamped, so 0 selects the first button and
// 9 the fourth.
void TForm2::SetDialogChoice(const TProfileChoice& Choice)
{
    QRadioButton* const boards[] = {RadioButton6, RadioButton7, RadioButton8, RadioButton9};
    QRadioButton* const stones[] = {RadioButton10, RadioButton11, RadioButton12, RadioButton13};
    boards[std::clamp(Choice.BoardStyle, 1, 4) - 1]->setChecked(true);
    stones[std::clamp(Choice.StoneStyle, 1, 4) - 1]->setChecked(true);
    CheckBox1->setChecked(Choice.Sound);
    CheckBox2->setChecked(Choice.LimitOn);
    // setCurrentIndex does not emit activated, so a stored threshold with the limit off does not
    // switch CheckBox2 on.
    ComboBox23->setCurrentIndex(Choice.LimitIndex);
}

// Writes the default profile when there is none, and otherwise applies the stored one to the
// settings box. A file that cannot be read leaves the box and CurUserProfile as they were.
void TForm2::LoadUserProfile()
{
    const QString file = dirpath + QStringLiteral("userfile.txt");
    try {
        if (!QFile::exists(file)) {
            WriteTextLines(file, DefaultProfileLines());
            CurUserProfile = QStringLiteral("1`1`1`0`");
            return;
        }
        TStringList lines;
        lines.LoadFromFile(file);
        // Starts from what the box shows, so a setting that ApplyProfileLines leaves alone keeps
        // its present value.
        TProfileChoice choice = DialogChoice();
        CurUserProfile = ApplyProfileLines(lines.Lines(), choice);
        SetDialogChoice(choice);
    } catch (const Exception&) {
    }
}

void TForm2::SaveUserProfile()
{
    const QStringList lines = ProfileLinesOf(DialogChoice(), CurUserProfile);
    try {
        WriteTextLines(dirpath + QStringLiteral("userfile.txt"), lines);
    } catch (const Exception&) {
    }
    // The lobby is told even when the file could not be written, so the choice holds for this run.
    if (mainhallFrame)
        mainhallFrame->SetUserFile(CurUserProfile);
}

void TForm2::ShowSettingsDialog()
{
    LoadUserProfile();
    // The size has to be settled before the centring below uses it: a box 400 wide in a window of
    // 1000 is placed at x = 300.
    shezhiLayout->adjustSize();
    shezhiLayout->move((width() - shezhiLayout->width()) / 2,
                       (height() - shezhiLayout->height()) / 2);
    shezhiLayout->raise();
    shezhiLayout->show();
}

void TForm2::CheckSchoolListVersion()
{
    ::CheckSchoolListVersion(dirpath, FPages);
}

// --- Keys, size and closing -------------------------------------------------------------------

void TForm2::keyPressEvent(QKeyEvent* Event)
{
    FormKeyDown(Event->key(), Event->modifiers());
    QWidget::keyPressEvent(Event);
}

void TForm2::FormKeyDown(int Key, Qt::KeyboardModifiers Modifiers)
{
    // Qt adds the keypad flag for keys of the numeric pad; it is masked out so that it does not
    // spoil the comparison. The match is otherwise exact, so Ctrl+Shift+S does not save the debug
    // file. F2 looks at no modifiers.
    const Qt::KeyboardModifiers mods = Modifiers & ~Qt::KeypadModifier;
    if (Key == Qt::Key_F1 && mods == Qt::ControlModifier) {
        ShowDisplayFallbackDialog();
    } else if (Key == Qt::Key_F2) {
        if (selfRoleid != 6)
            return;
        // Placed on every toggle, because the position depends on the current widths of window and
        // panel.
        PlaceParentPanel();
        jiazhangLayout->setVisible(!jiazhangLayout->isVisible());
        if (jiazhangLayout->isVisible())
            jiazhangLayout->raise();
        if (mainhallFrame)
            mainhallFrame->SetShowchildStatus(jiazhangLayout->isVisible());
    } else if (Key == Qt::Key_S && mods == Qt::ControlModifier) {
        if (mainhallFrame)
            mainhallFrame->saveDebugFile();
    }
}

void TForm2::ShowDisplayFallbackDialog()
{
    const QString text =
        QStringLiteral("如果有黑屏、闪屏等显示问题请点击 [是] ，若没有，请点击 [否] ");
    if (MessageDlg(text, TMsgButtons::YesNo) != mrYes)
        return;
    try {
        WriteTextLines(dirpath + QStringLiteral("invalid.txt"), {QStringLiteral("1")});
    } catch (const Exception&) {
    }
    // QCoreApplication::exit only asks the event loop to end and returns, so the program below is
    // still started afterwards.
    Terminate();
    if (FOptions.StartUpdater)
        FOptions.StartUpdater();
    else
        StartProgram(filepath, QStringLiteral("Tolquin"), {});
}

void TForm2::PlaceParentPanel()
{
    jiazhangLayout->move(width() - jiazhangLayout->width() - 30, 10);
}

void TForm2::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    FormResize();
}

// Keeps the window at 1000 by 720 or more and places what no layout manages. A window of 900 by
// 800 is first resized to 1000 by 800, and the rest runs in the pass for that size. The frames may
// not exist yet, so each is tested.
void TForm2::FormResize()
{
    if (width() < 1000 || height() < 720) {
        resize(std::max(width(), 1000), std::max(height(), 720));
        return; // the resize comes back here with the new size
    }
    tixingLayout->move(width() - tixingLayout->width() - 50, 50);
    PlaceParentPanel();
    if (mainhallFrame)
        mainhallFrame->ResizeAll();
    if (usercenterFrame)
        usercenterFrame->resizeAll();
    if (mainFrame)
        mainFrame->setRatio(float(myroomLayout->width()), float(myroomLayout->height()));
}

// The close is always refused here, because the chat tool must first get its exit frame through
// the pump. The program is ended later by Timer7Timer.
void TForm2::closeEvent(QCloseEvent* Event)
{
    Event->ignore();
    FormCloseQuery();
}

// Only queues the exit frame; Timer6Timer sends it, after the frames already waiting. A repeated
// close request starts the wait afresh.
void TForm2::FormCloseQuery()
{
    if (ChatToolOnline)
        QueueExitForChatTool();
    FChatToolWait = ChatToolExitTicks;
    Timer7.start();
}

// With ChatToolExitTicks at 2, ticks one and two return and the third goes on, about 90 ms after
// the request. If the tool leaves earlier, the link thread clears ChatToolOnline and the next tick
// goes on at once.
void TForm2::Timer7Timer()
{
    // A chat tool that does not go within its time is not waited for any longer.
    if (ChatToolOnline && FChatToolWait-- > 0)
        return;
    Timer7.stop();
    // The lobby may refuse, and then the program simply stays open: the timer is already stopped,
    // so the question is not repeated until the next close request.
    if (!mainhallFrame || mainhallFrame->checkIfCanClose())
        Terminate();
}

void TForm2::Terminate()
{
    if (FOptions.Terminate)
        FOptions.Terminate();
    else
        QCoreApplication::exit(0);
}

// --- The pump ---------------------------------------------------------------------------------

void TForm2::Timer6Timer()
{
    try {
        LocalServer.ServeClients();
        Hall.ServeReconnect();
        Hall.TreatOneQueuedFrame();
        if (!ChatDataList.empty()) {
            // Taken out of the list before it is sent, so a send that throws does not meet the
            // same frame again on every tick.
            const QByteArray frame = std::move(ChatDataList.front());
            ChatDataList.pop_front();
            SendToClientsOfKind(4, frame);
        }
    } catch (const std::exception&) {
        // A failing step ends this tick only.
    }
}

void TForm2::QueueFrameForChatTool(const QByteArray& Frame)
{
    ChatDataList.push_back(Frame);
}

void TForm2::QueueExitForChatTool()
{
    // The length 1 as two little-endian bytes, then the payload byte 63 hex. The size 3 must be
    // given, because the text holds a zero byte at which QByteArray would otherwise stop.
    ChatDataList.push_back(QByteArray("\x01\x00\x63", 3));
}

void TForm2::SendToClientsOfKind(uint8_t Kind, const QByteArray& Frame)
{
    LocalServer.SendToClientsOfKind(Kind, Frame);
}
