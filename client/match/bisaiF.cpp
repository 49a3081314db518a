/*
 * Sets up the tab of one school match, opens its link and supervises it. Timer1 pumps the
 * connector, whose lines reach TreatMatchCommand through OnSendOut, and FBusy keeps that pump
 * still while a line or tick is being handled. Init must run before the other set-up calls,
 * because it resets the match fields and makes the table list. Timer3 probes the link, Timer5
 * refreshes the tables and Timer6 asks for the time. A lost link ends with the word "CLOSE" sent
 * out.
 */
#include "client/match/bisaiF.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

#include "common/myUtils.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/scrollBar.h"

namespace school {

namespace frame_form {

using ::bisai::FrameFont;

// Counts a handling in progress for as long as it lives.
class TBusy {
public:
    // A count and not a flag, so nested handlings keep it above zero until the outermost ends. The
    // destructor also lowers it when a handler throws. The counter is held by reference and must
    // outlive this object.
    explicit TBusy(int32_t& Count) : FCount(Count) { ++FCount; }
    ~TBusy() { --FCount; }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

private:
    int32_t& FCount;
};

} // namespace frame_form

using namespace frame_form;

TbisaiFrame::TbisaiFrame(const TPlatformSettings& Settings, QWidget* Parent)
    : TMatchFrameForm(Parent), FSettings(Settings)
{
    RoomShared = std::make_shared<play::TRoomShared>();
    // The bound is exclusive, so the digits run from 0 to 9.
    RandomDigit = [] { return int32_t(QRandomGenerator::global()->bounded(10)); };
    MakeTimer(Timer1, 25, [this] { Timer1Timer(); });
    MakeTimer(Timer3, 1000, [this] { Timer3Timer(); });
    MakeTimer(Timer5, 6000, [this] { Timer5Timer(); });
    MakeTimer(Timer6, 1000, [this] { Timer6Timer(); });
    CreateControls();
    resize(1001, 666);
}

TbisaiFrame::~TbisaiFrame()
{
    // The timers stop and the shell's handler goes first, so neither a tick nor an outgoing word
    // can run during the teardown below.
    StopTimers();
    onSendout = nullptr;
    if (TcpConnector) {
        // Its last word ("Error") must not reach a frame that is going.
        TcpConnector->OnSendOut = nullptr;
        TcpConnector->DisConnecte();
        TcpConnector.reset();
    }
    ChatInfoList.clear();
    AllItemList.clear();
    // The view exists only once Init has run, and a frame may be destroyed without it.
    if (WorkListView)
        WorkListView->ClearAll();
}

void TbisaiFrame::CreateControls()
{
    // The school match's colours: a green column with yellow and white texts.
    Column->setObjectName(QStringLiteral("column"));
    // Makes Qt paint the style sheet's background on a plain widget. The "#column" selector below
    // keeps that style off the child widgets.
    Column->setAttribute(Qt::WA_StyledBackground);
    Column->setStyleSheet(QStringLiteral("#column { background: #2e8b57; border-radius: 6px; }"));
    ColumnLayout->setContentsMargins(4, 4, 4, 4);
    Memo1->setStyleSheet(QStringLiteral("color: blue; background: white;"));
    Text1->setStyleSheet(QStringLiteral("color: yellow;"));
    SidePanel->setStyleSheet(QStringLiteral("background: white;"));
    Button1->setFont(FrameFont(12));
    Panel9->setStyleSheet(QStringLiteral("background: #2e8b57;"));
    CountHead->setStyleSheet(QStringLiteral("color: white;"));
    Label5->setStyleSheet(QStringLiteral("color: white;"));

    WatchResizes();
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TbisaiFrame::LayoutControls()
{
    // The base goes first, so the panels are centred on the size TabItem1 has after its layout.
    TMatchFrameForm::LayoutControls();
    for (QWidget* w : {Panel8, preparePanel, Panel9})
        Centre(w, TabItem1->size());
}

// ----- set-up

void TbisaiFrame::Init()
{
    MaxBrokenTime = 300;
    checkCount = 0;
    // SetLunci and SetGameid must come after Init, which would otherwise overwrite their values
    // here.
    gameLunci = 1;
    CurgameId = -1;
    NotShowWarning = NowCheckNet = Received210003 = false;
    qiziType.clear();
    TimeCountDown = 0;
    timeCount = 0;
    filepath = ProgramFolder();
    if (!filepath.endsWith(u'/'))
        filepath += u'/';
    FPictures.SetFolder(filepath);
    ClearSideItems();
    // Made once and reused when Init runs again. Panel1 must already have a layout.
    if (!WorkListView) {
        WorkListView = new grid::TSelfListView(Panel1);
        Panel1->layout()->addWidget(WorkListView);
        WorkListView->SetFVScrollBar(ScrollBar1);
        WorkListView->OnChange = [this](TListObject*) { WorkListView->Repaint(); };
    }
    // The vector holds plain pointers, so clearing it frees no item.
    AllItemList.clear();
    WorkListView->ClearAll();
    Lists.AllTables.clear();
}

void TbisaiFrame::SetTest(const QString& instr)
{
    Memo1->appendPlainText(instr);
}

void TbisaiFrame::SetServerInfo(const QString& para1, int32_t para2, const QString& para3,
                                const QString& para4)
{
    hostIP = para1;
    port = para2;
    username = para3;
    password = para4;
    ConnectToServer();
}

void TbisaiFrame::ConnectToServer()
{
    // An existing connector is reused, so SocketFactory counts only if it is set before the first
    // connection. The handler is set before ConnecteTo, so that words spoken while connecting are
    // not missed.
    if (!TcpConnector) {
        TcpConnector = std::make_unique<TConnector>(FSettings);
        if (SocketFactory)
            TcpConnector->SocketFactory = SocketFactory;
    }
    TcpConnector->OnSendOut = [this](QString& Line) { TreatMatchCommand(Line); };
    TcpConnector->ServerIP = hostIP;
    TcpConnector->ServerPort = port;
    TcpConnector->UserName = username;
    TcpConnector->PassWord = password;
    TcpConnector->ConnecteTo();
    Timer1->Start();
}

void TbisaiFrame::SetUserFile(const QString& instr)
{
    QString rest = instr;
    QString first, second, third;
    CutFirstField(rest, u'`', first);
    CutFirstField(rest, u'`', second);
    CutFirstField(rest, u'`', third);
    // "A`B`1" gives the look code "AB" with sound on; any third field other than exactly "1" turns
    // the sound off.
    qiziType = first + second;
    canPlayWav = third == u"1";
    for (const auto& room : LocalRooms()) {
        play::TMatchWindow* w = room->SelfMatchWindow();
        if (!w || !room->Visible())
            continue;
        w->ChangeQipan(qiziType);
        w->changeCanPlayWav(canPlayWav);
    }
}

// ----- the pump and the link supervision

void TbisaiFrame::Timer1Timer()
{
    // A line or tick being handled (a message box's loop among them) treats nothing more.
    if (FBusy > 0 || !TcpConnector)
        return;
    TBusy busy(FBusy);
    // An exception from a handled line stops here, as it must not pass into Qt's event loop. The
    // pump stays usable, because busy is released on leaving.
    try {
        TcpConnector->CallAction();
    } catch (const std::exception&) {
    }
}

void TbisaiFrame::Timer3Timer()
{
    // Keeps Timer1 from treating lines while the message box below runs its own event loop.
    TBusy busy(FBusy);
    ++checkCount;
    if (checkCount <= 19)
        return;
    // The first 19 ticks only count and the 20th sends the probe "360008". If nothing resets
    // checkCount or NowCheckNet meanwhile, the 40th tick, about 40 seconds after the start,
    // declares the link lost.
    if (!NowCheckNet) {
        checkCount = 0;
        NowCheckNet = true;
        SendLine(QStringLiteral("360008"));
        return;
    }
    // Stopped before the message box, whose event loop would let this timer go on ticking.
    // NotShowWarning is also set first, so LinkLost shows no second message.
    Timer3->Stop();
    NowCheckNet = false;
    checkCount = 0;
    NotShowWarning = true;
    MessageDlg(QStringLiteral("和比赛大厅的连接已中断，请重新连接！"), TMsgButtons::OK,
               QStringLiteral("确认"));
    SendOut(QStringLiteral("CLOSE"));
}

void TbisaiFrame::LinkLost()
{
    if (NotShowWarning)
        return;
    // Set before the message box, so a further link word, such as "Error" after "DisConnect",
    // returns at the check above.
    NotShowWarning = true;
    MessageDlg(QStringLiteral("和比赛平台的连接已中断，请重新连接"), TMsgButtons::OK,
               QStringLiteral("确认"));
    NowCheckNet = false;
    checkCount = 0;
    Timer3->Stop();
    SendOut(QStringLiteral("CLOSE"));
}

// ----- the countdown and readiness

void TbisaiFrame::CountDownRuns(bool Running)
{
    // While the countdown runs, the server is asked for the time every ten seconds.
    timeCount = 0;
    if (Running)
        Timer6->Start();
    else
        Timer6->Stop();
}

void TbisaiFrame::Timer6Timer()
{
    ++timeCount;
    // The tenth tick brings the count to 10, sends the request and starts again from 0.
    if (timeCount > 9) {
        SendLine(QStringLiteral("420001"));
        timeCount = 0;
    }
}

void TbisaiFrame::Timer5Timer()
{
    // Stopped during the refresh, so the next one comes a full interval after this one ends,
    // however long the drawing takes.
    Timer5->Stop();
    if (WorkListView)
        RefreshTables();
    Timer5->Start();
}

void TbisaiFrame::Button1Click()
{
    SendOut(QStringLiteral("CLOSE"));
}

void TbisaiFrame::Button2Click()
{
    // The panel goes even when SendLine drops the line because the link is down.
    Panel8->hide();
    SendLine(QStringLiteral("310006"));
}

std::unique_ptr<pages::TSchoolMatchFrame> MakeBisaiFrame(QWidget* Parent,
                                                         const TPlatformSettings& Settings)
{
    // The caller owns the frame although Parent is also its Qt parent, so the pointer must be
    // released before Parent is destroyed, or both would delete it.
    return std::make_unique<TbisaiFrame>(Settings, Parent);
}

} // namespace school
