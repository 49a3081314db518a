#include "match/frame/bisaiF.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdlib>
#include <exception>

#include "client/play/roomControls.h"
#include "common/myUtils.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/scrollBar.h"
#include "platform/ui/windowPlacement.h"

namespace match::bisai {

namespace {

const QString FrameTitle = QStringLiteral("提示");
constexpr int ColumnWidth = 238; // the hall page's right column

using ::bisai::FrameFont;

// A picture button for closing an overlay; its caption stands in for a missing picture.
play::TRoomButton* closeButton(QWidget* Parent)
{
    auto* button = new play::TRoomButton(QStringLiteral("×"), Parent);
    button->setFixedSize(24, 24);
    return button;
}

QLabel* heading(const QString& Text, QWidget* Parent)
{
    auto* label = new QLabel(Text, Parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(FrameFont(14));
    return label;
}

// A list panel of an overlay with its vertical scroll bar at the right edge.
QWidget* listPanel(QWidget* Parent, TScrollBar*& Bar)
{
    auto* row = new QWidget(Parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* panel = new QWidget(row);
    new QHBoxLayout(panel);
    panel->layout()->setContentsMargins(0, 0, 0, 0);
    Bar = new TScrollBar(Qt::Vertical, row);
    layout->addWidget(panel, 1);
    layout->addWidget(Bar);
    return panel;
}

} // namespace

// ----- the room record

TLocalRoom::TLocalRoom(int32_t Index, std::shared_ptr<TMatchShared> Shared)
    : ::bisai::TLocalRoom(Index), FShared(std::move(Shared))
{
}

bool TLocalRoom::FormWord(const QString& Word, const QString&, QString& Line)
{
    const QString id = QString::number(GameIndex());
    if (Word == u"zoom") {
        Line = QStringLiteral("zoom");
        return true;
    }
    if (Word == u"ADMINONLINE") {
        Line = QStringLiteral("ADMINONLINE ") + id;
        return true;
    }
    if (Word == u"NETCHECK") {
        FShared->ProbeFlag = true;
        Line = QStringLiteral("360008");
        return true;
    }
    return false;
}

// ----- the frame

TbisaiFrame::TbisaiFrame(std::shared_ptr<TMatchShared> Shared, QWidget* Parent)
    : TMatchFrameForm(Parent),
      FShared(Shared ? std::move(Shared) : std::make_shared<TMatchShared>()),
      FSettings(TPlatformSettings::Load(ProgramFolder()))
{
    RoomShared = FShared->Rooms;
    Timer1 = std::make_unique<go::TBoardTimer>(60000);
    Timer2 = std::make_unique<go::TBoardTimer>(1000);
    Timer3 = std::make_unique<go::TBoardTimer>(1000);
    Timer4 = std::make_unique<go::TBoardTimer>(1000);
    Timer5 = std::make_unique<go::TBoardTimer>(6000);
    Timer1->OnTimer = [this] { Timer1Timer(); };
    Timer2->OnTimer = [this] { Timer2Timer(); };
    Timer3->OnTimer = [this] { Timer3Timer(); };
    Timer4->OnTimer = [this] { Timer4Timer(); };
    Timer5->OnTimer = [this] { Timer5Timer(); };
    CreateControls();
    resize(1001, 666);
}

TbisaiFrame::~TbisaiFrame()
{
    for (go::TBoardTimer* timer :
         {Timer1.get(), Timer2.get(), Timer3.get(), Timer4.get(), Timer5.get()})
        timer->Stop();
    onSendout = nullptr;
    ChatInfoList.clear();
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
    hall->addWidget(column);
    auto* right = new QVBoxLayout(column);
    right->setContentsMargins(2, 2, 2, 2);
    right->setSpacing(4);
    Memo1 = new QPlainTextEdit(column);
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setFixedHeight(97);
    Memo1->setFont(FrameFont(14));
    Memo1->setStyleSheet(QStringLiteral("color: blue;"));
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    right->addWidget(Memo1);
    Text1 = heading(QStringLiteral("公告信息"), column);
    right->addWidget(Text1);

    auto* white = new QWidget(column);
    white->setAutoFillBackground(true);
    QPalette palette = white->palette();
    palette.setColor(QPalette::Window, Qt::white);
    white->setPalette(palette);
    auto* box = new QVBoxLayout(white);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    VertScrollBox1 = new QScrollArea(white);
    VertScrollBox1->setWidgetResizable(false);
    VertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    InfoBox = new QWidget;
    InfoBox->setPalette(palette);
    VertScrollBox1->setWidget(InfoBox);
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

    Layout10 = new QWidget(column);
    auto* play = new QVBoxLayout(Layout10);
    play->setContentsMargins(0, 0, 0, 0);
    play->setSpacing(2);
    Button6 = new QPushButton(QStringLiteral("开始比赛"), Layout10);
    Label2 = new QLabel(QStringLiteral("今天已完成0局(总共可以下1局)"), Layout10);
    Button3 = new QPushButton(QStringLiteral("查看抽奖积分"), Layout10);
    Label3 = new QLabel(QStringLiteral("当前抽奖积分: 0分(累计获得: 0分)"), Layout10);
    Button9 = new QPushButton(QStringLiteral("我要抽奖"), Layout10);
    Button7 = new QPushButton(QStringLiteral("总积分排名"), Layout10);
    Button8 = new QPushButton(QStringLiteral("我的比赛记录"), Layout10);
    for (QWidget* w : std::initializer_list<QWidget*>{Button6, Label2, Button3, Label3, Button9,
                                                      Button7, Button8})
        play->addWidget(w);
    Label2->setTextFormat(Qt::PlainText);
    Label3->setTextFormat(Qt::PlainText);
    Layout10->hide();
    right->addWidget(Layout10);
    Button5 = new QPushButton(QStringLiteral("积分排名"), column);
    Button4 = new QPushButton(QStringLiteral("查看比赛结果"), column);
    Button1 = new QPushButton(QStringLiteral("退出比赛"), column);
    Button1->setStyleSheet(QStringLiteral("color: crimson;"));
    right->addWidget(Button5);
    right->addWidget(Button4);
    right->addWidget(Button1);

    // The panels over the hall page.
    Panel8 = new QWidget(TabItem1);
    Panel8->setAutoFillBackground(true);
    Panel8->resize(420, 289);
    auto* ready = new QVBoxLayout(Panel8);
    Image2 = closeButton(Panel8);
    ready->addWidget(Image2, 0, Qt::AlignRight);
    Memo3 = new QPlainTextEdit(Panel8);
    Memo3->setReadOnly(true);
    Memo3->setFont(FrameFont(14));
    Memo3->setStyleSheet(QStringLiteral("color: blue;"));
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
    Text2 = new QLabel(QStringLiteral("接收数据中,请稍侯..."), preparePanel);
    prepare->addWidget(Text2, 0, Qt::AlignCenter);
    preparePanel->hide();

    Panel9 = new QWidget(TabItem1);
    Panel9->setAutoFillBackground(true);
    Panel9->resize(320, 141);
    auto* count = new QVBoxLayout(Panel9);
    count->addWidget(heading(QStringLiteral("距开赛时间:"), Panel9));
    Label5 = new QLabel(QStringLiteral("00:00:00"), Panel9);
    Label5->setFont(FrameFont(42));
    Label5->setAlignment(Qt::AlignCenter);
    count->addWidget(Label5, 1);
    Panel9->hide();

    // The overlays over the whole frame.
    jieguoLayout = new QWidget(this);
    jieguoLayout->setAutoFillBackground(true);
    jieguoLayout->resize(719, 401);
    // Each page carries its own close button in its heading row: the overlay shows one page at a
    // time, so one button shows.
    auto* results = new QVBoxLayout(jieguoLayout);
    bisaijieguoLayout = new QWidget(jieguoLayout);
    auto* resultsPage = new QVBoxLayout(bisaijieguoLayout);
    auto* resultsHead = new QHBoxLayout;
    resultsHead->addWidget(heading(QStringLiteral("比赛结果"), bisaijieguoLayout), 1);
    Image36 = closeButton(bisaijieguoLayout);
    resultsHead->addWidget(Image36);
    resultsPage->addLayout(resultsHead);
    auto* roundRow = new QHBoxLayout;
    roundRow->addWidget(new QLabel(QStringLiteral("比赛轮次："), bisaijieguoLayout));
    ComboBox2 = new QComboBox(bisaijieguoLayout);
    roundRow->addWidget(ComboBox2, 1);
    resultsPage->addLayout(roundRow);
    Panel2 = listPanel(bisaijieguoLayout, ScrollBar2);
    resultsPage->addWidget(Panel2->parentWidget(), 1);
    results->addWidget(bisaijieguoLayout, 1);
    paimingLayout = new QWidget(jieguoLayout);
    auto* rankingPage = new QVBoxLayout(paimingLayout);
    auto* rankingHead = new QHBoxLayout;
    rankingHead->addWidget(heading(QStringLiteral("积分排名"), paimingLayout), 1);
    Image1 = closeButton(paimingLayout);
    rankingHead->addWidget(Image1);
    rankingPage->addLayout(rankingHead);
    Panel3 = listPanel(paimingLayout, ScrollBar3);
    rankingPage->addWidget(Panel3->parentWidget(), 1);
    results->addWidget(paimingLayout, 1);
    jieguoLayout->hide();

    ssLayout = new QWidget(this);
    ssLayout->resize(448, 40);
    ssLayout->setStyleSheet(QStringLiteral("background: orange;"));
    auto* notice = new QHBoxLayout(ssLayout);
    ssText = new QLabel(ssLayout);
    ssText->setTextFormat(Qt::PlainText);
    ssText->setStyleSheet(QStringLiteral("color: white;"));
    notice->addWidget(ssText, 0, Qt::AlignCenter);
    ssLayout->hide();

    choujiangLayout = new QWidget(this);
    choujiangLayout->setAutoFillBackground(true);
    choujiangLayout->resize(719, 539);
    auto* lottery = new QVBoxLayout(choujiangLayout);
    auto* lotteryHead = new QHBoxLayout;
    lotteryHead->addWidget(heading(QStringLiteral("抽奖积分排名"), choujiangLayout), 1);
    Image3 = closeButton(choujiangLayout);
    lotteryHead->addWidget(Image3);
    lottery->addLayout(lotteryHead);
    Panel4 = listPanel(choujiangLayout, ScrollBar4);
    lottery->addWidget(Panel4->parentWidget(), 1);
    Layout22 = heading(QStringLiteral("当前没有排名数据"), choujiangLayout);
    lottery->addWidget(Layout22);
    choujiangLayout->hide();

    bshistoryLayout = new QWidget(this);
    bshistoryLayout->setAutoFillBackground(true);
    bshistoryLayout->resize(820, 539);
    auto* own = new QVBoxLayout(bshistoryLayout);
    auto* ownHead = new QHBoxLayout;
    ownHead->addWidget(
        heading(QStringLiteral("比赛对局历史记录(点击下方列表观看棋谱)"), bshistoryLayout), 1);
    Image4 = closeButton(bshistoryLayout);
    ownHead->addWidget(Image4);
    own->addLayout(ownHead);
    Panel6 = listPanel(bshistoryLayout, ScrollBar5);
    own->addWidget(Panel6->parentWidget(), 1);
    Layout27 = heading(QStringLiteral("当前没有对局记录"), bshistoryLayout);
    own->addWidget(Layout27);
    bshistoryLayout->hide();

    // The panels and overlays are shown over the hall and the tabs on purpose.
    for (QWidget* w :
         {Panel8, preparePanel, Panel9, jieguoLayout, ssLayout, choujiangLayout, bshistoryLayout})
        MarkLayered(w);

    WatchResizes();

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
    Image1->OnClick = [this] { Image1Click(); };
    Image2->OnClick = [this] { Image2Click(); };
    Image3->OnClick = [this] { Image3Click(); };
    Image4->OnClick = [this] { Image4Click(); };
    Image36->OnClick = [this] { Image36Click(); };
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { ComboBox2Change(); });
}

void TbisaiFrame::LayoutControls()
{
    TMatchFrameForm::LayoutControls();
    for (QWidget* w : {Panel8, preparePanel, Panel9})
        Centre(w, TabItem1->size());
    for (QWidget* w : {jieguoLayout, ssLayout, choujiangLayout, bshistoryLayout})
        Centre(w, size());
}

// ----- the public operations

void TbisaiFrame::Init()
{
    IsSCCup = false;
    IplayGame = false;
    NowNeedGetNewHistory = true;
    Rounds = 1;
    MaxBrokenTime = 300;
    checkCount = 0;
    gameLunci = 1;
    CurgameId = -1;
    TimeCountDown = 0;
    qiziType.clear();
    FShared->ProbeFlag = false;
    const auto makeList = [](auto* List, QWidget* Panel, TScrollBar* Bar, float Header) {
        Panel->layout()->addWidget(List);
        List->SetFVScrollBar(Bar);
        List->SetFHeaderHeight(Header);
        List->OnChange = [List](TListObject*) { List->Repaint(); };
        return List;
    };
    if (!WorkListView) {
        WorkListView = makeList(new grid::TSelfListView(Panel1), Panel1, ScrollBar1, 0);
        historyListView = makeList(new TSelfListView(Panel2), Panel2, ScrollBar2, 26);
        paimingListView = makeList(new TSelfListView(Panel3), Panel3, ScrollBar3, 26);
        cjpaimingListview = makeList(new TSelfListView(Panel4), Panel4, ScrollBar4, 26);
        bshistoryListView = makeList(new TSelfListView(Panel6), Panel6, ScrollBar5, 26);
        SetUpLists();
    } else {
        for (auto* items : {&AllItemList, &historyItemList, &paimingItemList, &cjpaimingItemList,
                            &bshistoryItemList})
            items->clear();
        for (TSelfListView* list : {static_cast<TSelfListView*>(WorkListView), historyListView,
                                    paimingListView, cjpaimingListview, bshistoryListView})
            list->ClearAll();
    }
    filepath = ProgramFolder() + u'/';
    FPictures.SetFolder(filepath);
    Lists.Clear();
    baomingUser.clear();
    // An item may be the one whose click runs now: it goes at the next turn of the loop.
    for (auto& item : ChatInfoList) {
        item->hide();
        item.release()->deleteLater();
    }
    ChatInfoList.clear();
    InfoBox->resize(InfoBox->width(), 0);
    historyList.Clear();
    paimingList.Clear();
    cjpaimingList.Clear();
    bshistoryList.Clear();
}

void TbisaiFrame::SetUserFile(const QString& instr)
{
    QString rest = instr;
    QString first, second, third;
    CutFirstField(rest, u'`', first);
    CutFirstField(rest, u'`', second);
    CutFirstField(rest, u'`', third);
    qiziType = first + second;
    FShared->SoundOn = third == u"1";
    for (const auto& room : LocalRooms()) {
        play::TMatchWindow* w = room->SelfMatchWindow();
        if (!w || !room->Visible())
            continue;
        w->ChangeQipan(qiziType);
        w->changeCanPlayWav(FShared->SoundOn);
    }
}

void TbisaiFrame::SetGameid(int32_t inValue)
{
    CurgameId = inValue;
    CheckCupMatch();
}

void TbisaiFrame::SetuserInfo(const QString& inUsername, int32_t inUserId, int32_t inRoleId,
                              int32_t inSchoolId, const QString& inpassword)
{
    username = inUsername;
    selfuserId = inUserId;
    selfRoleID = inRoleId;
    selfSchoolId = inSchoolId;
    password = inpassword;
    ShowNotice(QStringLiteral("正在获取比赛信息,请稍候....."), false);
    Timer3->Start();
}

void TbisaiFrame::SetTest(const QString& instr)
{
    Memo1->appendPlainText(instr);
}

bool TbisaiFrame::CheckIfPlayingGame() const
{
    if (LocalRooms().empty())
        return false;
    if (FShared->ProbeFlag && checkCount > 10)
        return false;
    for (const auto& room : LocalRooms()) {
        if (room->GameIndex() == -1)
            continue;
        const TSingleMatch* game = Lists.GameById(room->GameIndex());
        if (game && UserPlays(*game))
            return true;
    }
    return false;
}

// ----- notice strip and info list

void TbisaiFrame::ShowNotice(const QString& Text, bool AutoHide)
{
    ssText->setText(Text);
    ShowInFront(ssLayout);
    ssLayout->repaint();
    if (AutoHide)
        Timer2->Start();
}

void TbisaiFrame::AddInfoItem(const QString& Text, const QColor& Colour, const QString& GameInfo,
                              int32_t Kind)
{
    const int width = VertScrollBox1->width() - 22;
    int top = 0;
    for (const auto& item : ChatInfoList)
        top += item->height() + 2;
    const QString text = Text.trimmed();
    const int height = int(TChatInfo::LineHeight(text, width));

    auto item = std::make_unique<TChatInfo>(InfoBox);
    item->InfoType = Kind;
    item->SetGameInfo(GameInfo);
    item->Relay(QRect(2, top, std::max(width, 1), height));
    item->SetInfo(text, Colour);
    item->onSendOut = [this](QString& Word) { InfoItemClick(Word); };
    item->show();
    InfoBox->resize(std::max(width + 4, 1), top + height + 2);
    ChatInfoList.push_back(std::move(item));
}

void TbisaiFrame::LayoutInfoItems()
{
    const int width = VertScrollBox1->width() - 22;
    int top = 0;
    for (const auto& item : ChatInfoList) {
        const int height = int(item->LineHeight(width));
        item->Relay(QRect(2, top, std::max(width, 1), height));
        top += height;
    }
    InfoBox->resize(std::max(width + 4, 1), top);
}

void TbisaiFrame::InfoItemClick(QString& Word)
{
    try {
        QString rest = Word;
        QString word;
        CutFirstField(rest, u' ', word);
        if (word != u"highgame" && word != u"askteacher")
            return;
        QString black, white, id;
        trimmed::CutFirstField(rest, u'`', black);
        trimmed::CutFirstField(rest, u'`', white);
        trimmed::CutFirstField(rest, u'`', id);
        bool ok = false;
        const int32_t gameId = id.toInt(&ok);
        if (!ok)
            return;
        if (::bisai::TLocalRoom* room = RoomOfGame(gameId)) {
            if (room->TabIndex() > 0)
                TabControl1->setCurrentIndex(room->TabIndex());
            return;
        }
        const TSingleMatch* game = Lists.GameById(gameId);
        if (!game || !game->blackPlayer || !game->whitePlayer ||
            game->blackPlayer->username != black || game->whitePlayer->username != white) {
            MessageDlg(QStringLiteral("您要观看的对局已结束！"), TMsgButtons::OK, PlatformTitle);
            return;
        }
        SendOut(QStringLiteral("350019 ") + QString::number(gameId));
    } catch (const std::exception&) {
    }
}

// ----- link watch, reset and countdown

void TbisaiFrame::Timer3Timer()
{
    ++checkCount;
    if (checkCount >= 20) {
        Timer3->Stop();
        ResetAfterLinkLoss();
        SendOut(QStringLiteral("disconnect"));
        return;
    }
    if (checkCount >= 15 && !FShared->ProbeFlag) {
        checkCount = 0;
        SendOut(QStringLiteral("360008"));
    }
}

void TbisaiFrame::NetCheckAnswered()
{
    const bool asked = FShared->ProbeFlag;
    FShared->ProbeFlag = false;
    checkCount = 0;
    if (asked)
        ShowNotice(QStringLiteral("你和大厅的网络连接正常!!"), true);
}

void TbisaiFrame::ResetAfterLinkLoss()
{
    CloseAllRooms();
    TabsAfterClose();
    Init();
    RefreshTables();
}

void TbisaiFrame::SetCountDown(int32_t Seconds)
{
    TimeCountDown = Seconds;
    if (TimeCountDown < 1) {
        Panel9->hide();
        return;
    }
    Label5->setText(SecondsToClockText(TimeCountDown));
    Timer4->Start();
    ShowInFront(Panel9);
}

void TbisaiFrame::Timer4Timer()
{
    --TimeCountDown;
    if (TimeCountDown < 0) {
        Panel9->hide();
        Timer4->Stop();
        return;
    }
    Label5->setText(SecondsToClockText(TimeCountDown));
}

// ----- buttons and timers

void TbisaiFrame::Button1Click()
{
    Timer1->Stop();
    SendOut(QStringLiteral("CLOSE"));
}

void TbisaiFrame::Button2Click()
{
    Panel8->hide();
    SendOut(QStringLiteral("310006"));
}

void TbisaiFrame::Button3Click()
{
    SendOut(QStringLiteral("320011"));
}

void TbisaiFrame::OpenResults(bool Results)
{
    if (IsSCCup) {
        Button7Click();
        return;
    }
    ShowInFront(jieguoLayout);
    ComboBox2->clear();
    ComboBox2->addItem(QStringLiteral("全部结果"));
    for (int32_t n = 1; n <= Rounds; ++n)
        ComboBox2->addItem(QStringLiteral("第") + QString::number(n) + QStringLiteral("轮"));
    ComboBox2->setCurrentIndex(0);
    if (NowNeedGetNewHistory) {
        SendOut(QStringLiteral("320010"));
        Timer1->Start();
    }
    bisaijieguoLayout->setVisible(Results);
    paimingLayout->setVisible(!Results);
    NowNeedGetNewHistory = false;
}

void TbisaiFrame::Button4Click()
{
    OpenResults(true);
}

void TbisaiFrame::Button5Click()
{
    OpenResults(false);
}

void TbisaiFrame::Button6Click()
{
    for (int32_t i = 0; i < Lists.AllMatches.Count(); ++i) {
        if (UserPlays(*Lists.AllMatches.At(i))) {
            MessageDlg(QStringLiteral("你有比赛正在进行中..."), TMsgButtons::OK, FrameTitle);
            return;
        }
    }
    ShowInFront(Panel8);
}

void TbisaiFrame::Image1Click()
{
    jieguoLayout->hide();
}

void TbisaiFrame::Image2Click()
{
    Panel8->hide();
}

void TbisaiFrame::Image3Click()
{
    choujiangLayout->hide();
}

void TbisaiFrame::Image4Click()
{
    bshistoryLayout->hide();
}

void TbisaiFrame::Image36Click()
{
    jieguoLayout->hide();
}

void TbisaiFrame::Timer1Timer()
{
    NowNeedGetNewHistory = true;
}

void TbisaiFrame::Timer2Timer()
{
    Timer2->Stop();
    ssLayout->hide();
}

void TbisaiFrame::Timer5Timer()
{
    RefreshTables();
}

void TbisaiFrame::SetManualTimers()
{
    for (go::TBoardTimer* timer :
         {Timer1.get(), Timer2.get(), Timer3.get(), Timer4.get(), Timer5.get()})
        timer->SetManual();
}

void TbisaiFrame::AdvanceTimers(int32_t Milliseconds)
{
    for (go::TBoardTimer* timer :
         {Timer1.get(), Timer2.get(), Timer3.get(), Timer4.get(), Timer5.get()})
        timer->Advance(Milliseconds);
}

} // namespace match::bisai
