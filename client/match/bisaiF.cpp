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

constexpr int ColumnWidth = 238; // the hall tab's right column

using ::bisai::FrameFont;

// Counts a handling in progress for as long as it lives.
class TBusy {
public:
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
    RandomDigit = [] { return int32_t(QRandomGenerator::global()->bounded(10)); };
    Timer1 = std::make_unique<go::TBoardTimer>(25);
    Timer3 = std::make_unique<go::TBoardTimer>(1000);
    Timer4 = std::make_unique<go::TBoardTimer>(1000);
    Timer5 = std::make_unique<go::TBoardTimer>(6000);
    Timer6 = std::make_unique<go::TBoardTimer>(1000);
    Timer1->OnTimer = [this] { Timer1Timer(); };
    Timer3->OnTimer = [this] { Timer3Timer(); };
    Timer4->OnTimer = [this] { Timer4Timer(); };
    Timer5->OnTimer = [this] { Timer5Timer(); };
    Timer6->OnTimer = [this] { Timer6Timer(); };
    CreateControls();
    resize(1001, 666);
}

TbisaiFrame::~TbisaiFrame()
{
    for (go::TBoardTimer* timer :
         {Timer1.get(), Timer3.get(), Timer4.get(), Timer5.get(), Timer6.get()})
        timer->Stop();
    onSendout = nullptr;
    if (TcpConnector) {
        // Its last word ("Error") must not reach a frame that is going.
        TcpConnector->OnSendOut = nullptr;
        TcpConnector->DisConnecte();
        TcpConnector.reset();
    }
    ChatInfoList.clear();
    AllItemList.clear();
    if (WorkListView)
        WorkListView->ClearAll();
}

void TbisaiFrame::CreateControls()
{
    TabControl1 = new QTabWidget(this);
    TabItem1 = new QWidget;
    TabControl1->addTab(TabItem1, QStringLiteral("比赛大厅"));
    TabControl1->tabBar()->setFont(FrameFont(12));

    auto* hall = new QHBoxLayout(TabItem1);
    hall->setContentsMargins(0, 0, 0, 0);
    hall->setSpacing(0);
    Panel1 = new QWidget(TabItem1);
    new QHBoxLayout(Panel1);
    Panel1->layout()->setContentsMargins(0, 0, 0, 0);
    ScrollBar1 = new TScrollBar(Qt::Vertical, TabItem1);
    hall->addWidget(Panel1, 1);
    hall->addWidget(ScrollBar1);

    auto* column = new QWidget(TabItem1);
    column->setFixedWidth(ColumnWidth);
    column->setObjectName(QStringLiteral("column"));
    column->setAttribute(Qt::WA_StyledBackground);
    column->setStyleSheet(QStringLiteral("#column { background: #2e8b57; border-radius: 6px; }"));
    hall->addWidget(column);
    auto* right = new QVBoxLayout(column);
    right->setContentsMargins(4, 4, 4, 4);
    right->setSpacing(4);
    Memo1 = new QPlainTextEdit(column);
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setFixedHeight(97);
    Memo1->setFont(FrameFont(14));
    Memo1->setStyleSheet(QStringLiteral("color: blue; background: white;"));
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    right->addWidget(Memo1);
    Text1 = new QLabel(QStringLiteral("公告信息"), column);
    Text1->setTextFormat(Qt::PlainText);
    Text1->setFont(FrameFont(14));
    Text1->setStyleSheet(QStringLiteral("color: yellow;"));
    right->addWidget(Text1);

    auto* white = new QWidget(column);
    white->setStyleSheet(QStringLiteral("background: white;"));
    auto* box = new QVBoxLayout(white);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    VertScrollBox1 = new QScrollArea(white);
    VertScrollBox1->setWidgetResizable(false);
    VertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ChatBox = new QWidget;
    VertScrollBox1->setWidget(ChatBox);
    box->addWidget(VertScrollBox1, 1);
    Panel5 = new QWidget(white);
    auto* row5 = new QHBoxLayout(Panel5);
    row5->setContentsMargins(0, 0, 0, 0);
    ComboBox1 = new QComboBox(Panel5);
    Edit1 = new QLineEdit(Panel5);
    row5->addWidget(ComboBox1);
    row5->addWidget(Edit1, 1);
    Panel5->hide();
    box->addWidget(Panel5);
    right->addWidget(white, 1);
    Button1 = new QPushButton(QStringLiteral("退出比赛"), column);
    Button1->setFont(FrameFont(12));
    Button1->setStyleSheet(QStringLiteral("color: crimson;"));
    right->addWidget(Button1);

    Panel8 = new QWidget(TabItem1);
    Panel8->setAutoFillBackground(true);
    Panel8->resize(420, 289);
    auto* ready = new QVBoxLayout(Panel8);
    Memo3 = new QPlainTextEdit(Panel8);
    Memo3->setReadOnly(true);
    Memo3->setFont(FrameFont(14));
    Memo3->setStyleSheet(QStringLiteral("color: blue;"));
    Memo3->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo3->setPlainText(QStringLiteral(
        "[1]参赛小选手需点击[准备就绪]按钮以确认进入比赛\n\n"
        "[2]先到者请在准备就绪后耐心等待。\n\n"
        "[3]如配对成功，双方均准备就绪后比赛即开始。\n\n"
        "[4]若对方未准备，或没有对手入座，请耐心等待至系统提示对手弃权或轮空信息出现，"
        "方可退出比赛，否则将被视为弃权"));
    ready->addWidget(Memo3, 1);
    Button2 = new QPushButton(QStringLiteral("准备就绪"), Panel8);
    Button2->setFont(FrameFont(15));
    Button2->setStyleSheet(QStringLiteral("color: crimson;"));
    ready->addWidget(Button2, 0, Qt::AlignHCenter);
    Panel8->hide();

    preparePanel = new QWidget(TabItem1);
    preparePanel->setAutoFillBackground(true);
    preparePanel->resize(320, 33);
    auto* prepare = new QHBoxLayout(preparePanel);
    prepare->addWidget(new QLabel(QStringLiteral("接收数据中,请稍侯..."), preparePanel), 0,
                       Qt::AlignCenter);
    preparePanel->hide();

    Panel9 = new QWidget(TabItem1);
    Panel9->setAutoFillBackground(true);
    Panel9->resize(320, 141);
    Panel9->setStyleSheet(QStringLiteral("background: #2e8b57;"));
    auto* count = new QVBoxLayout(Panel9);
    auto* countHead = new QLabel(QStringLiteral("距开赛时间:"), Panel9);
    countHead->setFont(FrameFont(14));
    countHead->setStyleSheet(QStringLiteral("color: white;"));
    count->addWidget(countHead);
    Label5 = new QLabel(QStringLiteral("00:00:00"), Panel9);
    Label5->setTextFormat(Qt::PlainText);
    Label5->setFont(FrameFont(42));
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setStyleSheet(QStringLiteral("color: white;"));
    count->addWidget(Label5, 1);
    Panel9->hide();

    WatchResizes();
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TbisaiFrame::LayoutControls()
{
    TMatchFrameForm::LayoutControls();
    for (QWidget* w : {Panel8, preparePanel, Panel9})
        Centre(w, TabItem1->size());
}

// ----- set-up

void TbisaiFrame::Init()
{
    MaxBrokenTime = 300;
    checkCount = 0;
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
    // An item may be the one whose click runs now: it goes at the next turn of the loop.
    for (auto& item : ChatInfoList) {
        item->hide();
        item.release()->deleteLater();
    }
    ChatInfoList.clear();
    ChatBox->resize(ChatBox->width(), 0);
    if (!WorkListView) {
        WorkListView = new grid::TSelfListView(Panel1);
        Panel1->layout()->addWidget(WorkListView);
        WorkListView->SetFVScrollBar(ScrollBar1);
        WorkListView->OnChange = [this](TListObject*) { WorkListView->Repaint(); };
    }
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
    try {
        TcpConnector->CallAction();
    } catch (const std::exception&) {
    }
}

void TbisaiFrame::Timer3Timer()
{
    TBusy busy(FBusy);
    ++checkCount;
    if (checkCount <= 19)
        return;
    if (!NowCheckNet) {
        checkCount = 0;
        NowCheckNet = true;
        SendLine(QStringLiteral("360008"));
        return;
    }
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
    NotShowWarning = true;
    MessageDlg(QStringLiteral("和比赛平台的连接已中断，请重新连接"), TMsgButtons::OK,
               QStringLiteral("确认"));
    NowCheckNet = false;
    checkCount = 0;
    Timer3->Stop();
    SendOut(QStringLiteral("CLOSE"));
}

// ----- the countdown and readiness

void TbisaiFrame::SetCountDown(int32_t Seconds)
{
    TimeCountDown = Seconds;
    timeCount = 0;
    if (Seconds < 1) {
        Panel9->hide();
        Timer6->Stop();
        return;
    }
    Timer6->Start();
    Label5->setText(SecondsToClockText(Seconds));
    Timer4->Start();
    ShowInFront(Panel9);
}

void TbisaiFrame::Timer4Timer()
{
    --TimeCountDown;
    if (TimeCountDown < 0) {
        Panel9->hide();
        Timer6->Stop();
        Timer4->Stop();
        return;
    }
    Label5->setText(SecondsToClockText(TimeCountDown));
}

void TbisaiFrame::Timer6Timer()
{
    ++timeCount;
    if (timeCount > 9) {
        SendLine(QStringLiteral("420001"));
        timeCount = 0;
    }
}

void TbisaiFrame::Timer5Timer()
{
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
    Panel8->hide();
    SendLine(QStringLiteral("310006"));
}

void TbisaiFrame::SetManualTimers()
{
    for (go::TBoardTimer* timer :
         {Timer1.get(), Timer3.get(), Timer4.get(), Timer5.get(), Timer6.get()})
        timer->SetManual();
}

void TbisaiFrame::AdvanceTimers(int32_t Milliseconds)
{
    for (go::TBoardTimer* timer :
         {Timer1.get(), Timer3.get(), Timer4.get(), Timer5.get(), Timer6.get()})
        timer->Advance(Milliseconds);
}

// ----- the side list

void TbisaiFrame::AddChatLine(const QString& Text, const QColor& Colour, const QString& Info,
                              int32_t Kind)
{
    const int width = VertScrollBox1->width() - 22;
    int top = 0;
    for (const auto& item : ChatInfoList)
        top += item->height() + 2;
    const QString text = Text.trimmed();
    const int height = int(TChatInfo::LineHeight(text, std::max(width, 1)));
    auto item = std::make_unique<TChatInfo>(ChatBox);
    item->InfoType = Kind;
    item->SetGameInfo(Info);
    item->Relay(QRect(2, top, std::max(width, 1), height));
    item->SetInfo(text, Colour);
    item->onSendOut = [this](QString& Word) { OnChatLineClick(Word); };
    item->show();
    ChatBox->resize(std::max(width + 4, 1), top + height + 2);
    ChatInfoList.push_back(std::move(item));
}

void TbisaiFrame::LayoutChatLines()
{
    if (ChatInfoList.empty())
        return;
    const int width = VertScrollBox1->width() - 22;
    int top = 0;
    for (const auto& item : ChatInfoList) {
        const int height = int(item->LineHeight(std::max(width, 1)));
        item->Relay(QRect(2, top, std::max(width, 1), height));
        top += height;
    }
    ChatBox->resize(std::max(width + 4, 1), top);
}

std::unique_ptr<pages::TSchoolMatchFrame> MakeBisaiFrame(QWidget* Parent,
                                                         const TPlatformSettings& Settings)
{
    return std::make_unique<TbisaiFrame>(Settings, Parent);
}

} // namespace school
