/*
 * Builds the lobby's widgets and runs its connection from timers. Timer1 is the pump: on each tick
 * it lets the link send and asks the decoder for the next frame, whose lines reach TreatHallLine.
 * Work that would reset the lobby while a line is being handled is deferred until that line is
 * done. A reconnect and a change of mirror share one path: the link is closed, then
 * ResetHallAndConnect empties the lists and SetServerInfo makes a new link. Init must run before
 * that path, because it creates the list views that the reset clears.
 */
#include "client/net/mainhall.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "client/net/LinkSocketUnit.h"
#include "client/net/UserListObtain_New.h"
#include "client/net/mirrors.h"
#include "common/myUtils.h"
#include "common/myUtilsItems.h"
#include "common/selfListView.h"
#include "platform/os/settings.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/stringList.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/scrollBar.h"

namespace {

// The free-time items of the challenge boxes.
const QStringList FreeTimeItems = {QStringLiteral("5分钟"),  QStringLiteral("10分钟"),
                                   QStringLiteral("15分钟"), QStringLiteral("20分钟"),
                                   QStringLiteral("30分钟"), QStringLiteral("40分钟"),
                                   QStringLiteral("50分钟"), QStringLiteral("60分钟")};
// Code selects these items by index, so their order is fixed. ReadChallengeSettings maps X, B and
// W to 0, 1 and 2. The two answer panels map B to 2 and W to 1 instead.
const QStringList ColourItems = {QStringLiteral("猜先"), QStringLiteral("执黑"),
                                 QStringLiteral("执白")};

// The index of an item is the handicap itself: 0 and 1 are the two named items, and the loop puts
// "2" at index 2 and so on up to "9" at index 9. FillNormalAnswerPanel relies on this and uses the
// handicap as the index.
QStringList handicapItems()
{
    QStringList items = {QStringLiteral("分先"), QStringLiteral("让先")};
    for (int i = 2; i <= 9; ++i)
        items.append(QString::number(i));
    return items;
}

// A QLabel left to itself guesses the format of its text, so a name or message with tags in it
// would be drawn as rich text. Setting PlainText shows it as it stands.
QLabel* plainLabel(const QString& Text, QWidget* Parent)
{
    auto* label = new QLabel(Text, Parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The item is selected here, before the callers connect the box's signals, so building the form
// sets off no handler.
QComboBox* comboBox(const QStringList& Items, int Selected, QWidget* Parent)
{
    auto* box = new QComboBox(Parent);
    box->addItems(Items);
    box->setCurrentIndex(Selected);
    return box;
}

// Makes a hidden box that lies over the lobby and belongs to no layout of Parent, which is why
// showInFront and resizeFrame must place it by hand. Layout is an output: it is pointed at the new
// panel's own layout. An empty Title adds no label.
QFrame* panel(const QString& Title, QWidget* Parent, QVBoxLayout*& Layout)
{
    auto* frame = new QFrame(Parent);
    frame->setFrameShape(QFrame::Box);
    frame->setAutoFillBackground(true);
    Layout = new QVBoxLayout(frame);
    if (!Title.isEmpty())
        Layout->addWidget(plainLabel(Title, frame));
    frame->hide();
    return frame;
}

// Click is called without a test, so it must hold a function. The button is also the context of
// the connection, so the connection ends when the button is deleted.
QPushButton* button(const QString& Text, QWidget* Parent, QLayout* Layout,
                    std::function<void()> Click)
{
    auto* b = new QPushButton(Text, Parent);
    QObject::connect(b, &QPushButton::clicked, b, [Click] { Click(); });
    Layout->addWidget(b);
    return b;
}

} // namespace

TClickLabel::TClickLabel(const QString& Text, QWidget* Parent) : QLabel(Text, Parent)
{
    setTextFormat(Qt::PlainText);
}

// Only a release of the left button counts, and a label whose OnClick is still empty ignores it.
// The base class sees the event first.
void TClickLabel::mouseReleaseEvent(QMouseEvent* Event)
{
    QLabel::mouseReleaseEvent(Event);
    if (Event->button() == Qt::LeftButton && OnClick)
        OnClick();
}

// The widgets are built before the timers and the decoder's handler, because both lead to code
// that touches them. The list views are still missing after construction; Init makes them.
TmainhallFrame::TmainhallFrame(const TPlatformSettings& Settings, QWidget* Parent)
    : QWidget(Parent), FSettings(Settings)
{
    buildForm();
    buildPanels();
    buildSocial();

    // The timers are made stopped, with this frame as their owner. Timer1, for example, starts
    // only with a connection and Timer5 only with the progress panel.
    const auto timer = [this](int Interval, void (TmainhallFrame::*Tick)()) {
        auto* t = new QTimer(this);
        t->setInterval(Interval);
        if (Tick)
            connect(t, &QTimer::timeout, this, [this, Tick] { (this->*Tick)(); });
        return t;
    };
    // At 25 ms there are at most 40 ticks a second, each with one call of DecodeNextFrame, so a
    // burst of frames is worked off over several ticks and the window stays responsive in between.
    Timer1 = timer(25, &TmainhallFrame::Timer1Timer);
    Timer2 = timer(1000, &TmainhallFrame::Timer2Timer);
    Timer3 = timer(1000, &TmainhallFrame::Timer3Timer);
    Timer4 = timer(6000, &TmainhallFrame::Timer4Timer);
    Timer5 = timer(1000, &TmainhallFrame::Timer5Timer);
    Timer6 = timer(1000, &TmainhallFrame::Timer6Timer);
    Timer7 = timer(1000, &TmainhallFrame::Timer7Timer);
    Timer8 = timer(15000, &TmainhallFrame::Timer8Timer);
    Timer12 = timer(15000, &TmainhallFrame::Timer12Timer);
    Timer13 = timer(10000, &TmainhallFrame::Timer13Timer);
    Timer14 = timer(30000, &TmainhallFrame::Timer14Timer);
    // The challenge countdowns and the automatic challenge's progress.
    Timer10 = timer(1000, &TmainhallFrame::Timer10Timer);
    Timer11 = timer(1000, &TmainhallFrame::Timer11Timer);
    autotiaozhanTimer = timer(300, &TmainhallFrame::autotiaozhanTimerTimer);

    Decoder.OnLine = [this](QString& Line) { TreatHallLine(Line); };
}

// The callbacks are cut before anything is closed, because they point into this object and a
// closing link or thread could still call them. clearChat runs here while ChatContent still
// exists; the child widgets are deleted later, by QWidget's destructor.
TmainhallFrame::~TmainhallFrame()
{
    if (TestTCP) {
        TestTCP->OnSendOut = nullptr;
        TestTCP->CloseThread();
    }
    if (TcpConnector)
        TcpConnector->OnLineOut = nullptr;
    TcpConnector.reset();
    clearChat();
}

void TmainhallFrame::buildForm()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    TabControl1 = new QTabWidget(this);
    outer->addWidget(TabControl1);
    TabItem1 = new QWidget;
    TabControl1->addTab(TabItem1, PlainHallCaption.toString());

    auto* hall = new QHBoxLayout(TabItem1);
    hall->setContentsMargins(2, 2, 2, 2);
    userlistLayout = new QWidget(TabItem1);
    gamelistLayout = new QWidget(TabItem1);
    hall->addWidget(userlistLayout, 3);
    hall->addWidget(gamelistLayout, 2);

    // The user list side.
    auto* users = new QVBoxLayout(userlistLayout);
    users->setContentsMargins(0, 0, 0, 0);
    Layout2 = new QWidget(userlistLayout);
    auto* top = new QHBoxLayout(Layout2);
    top->setContentsMargins(0, 0, 0, 0);
    top->addStretch();
    jibieLayout = new QWidget(Layout2);
    auto* range = new QHBoxLayout(jibieLayout);
    range->setContentsMargins(0, 0, 0, 0);
    // The two boxes get 24 items: 25级 and 20级, fifteen from 15级 down to 1级, six 段 and the top one.
    // Index 2 is therefore 15级, and the range first shown runs from 25级 to 15级.
    QStringList rankItems = {QStringLiteral("25级"), QStringLiteral("20级")};
    for (int k = 15; k >= 1; --k)
        rankItems.append(QString::number(k) + QStringLiteral("级"));
    for (int d = 1; d <= 6; ++d)
        rankItems.append(QString::number(d) + QStringLiteral("段"));
    rankItems.append(QStringLiteral("顶阶"));
    ComboBox19 = comboBox(rankItems, 0, jibieLayout);
    ComboBox20 = comboBox(rankItems, 2, jibieLayout);
    range->addWidget(ComboBox19);
    range->addWidget(plainLabel(QStringLiteral("-"), jibieLayout));
    range->addWidget(ComboBox20);
    jibieLayout->hide();
    top->addWidget(jibieLayout);
    ComboBox18 = comboBox(
        {QStringLiteral("显示所有"), QStringLiteral("级别接近"), QStringLiteral("级别范围")}, 0,
        Layout2);
    top->addWidget(ComboBox18);
    Button4 = button(QStringLiteral("棋手列表"), Layout2, top, [this] { SetListType(0); });
    Button5 = button(QStringLiteral("我的同学"), Layout2, top, [this] { SetListType(1); });
    Button6 = button(QStringLiteral("好友/黑名单"), Layout2, top, [this] { SetListType(2); });
    Button7 = button(QStringLiteral("我的老师"), Layout2, top, [this] { SetListType(3); });
    users->addWidget(Layout2);

    Panel1 = new QWidget(userlistLayout);
    auto* p1 = new QHBoxLayout(Panel1);
    p1->setContentsMargins(0, 0, 0, 0);
    p1->setSpacing(0);
    ScrollBar1 = new TScrollBar(Qt::Vertical, Panel1);
    users->addWidget(Panel1, 1);

    auto* bottom = new QHBoxLayout;
    Label4 = plainLabel(QStringLiteral("我的勇气值: 100"), userlistLayout);
    Label1 = new TClickLabel(QStringLiteral("Qelvar排行榜（每日更新，点击查看）"), userlistLayout);
    Label5 = plainLabel(QStringLiteral("当前窗口人数: 0"), userlistLayout);
    bottom->addWidget(Label4);
    bottom->addWidget(Label1, 1);
    bottom->addWidget(Label5);
    users->addLayout(bottom);

    // The game list side: the list, the options band, the chat area.
    auto* games = new QVBoxLayout(gamelistLayout);
    games->setContentsMargins(0, 0, 0, 0);
    Text5 = plainLabel(QStringLiteral("对局列表"), gamelistLayout);
    games->addWidget(Text5);
    Panel2 = new QWidget(gamelistLayout);
    auto* p2 = new QHBoxLayout(Panel2);
    p2->setContentsMargins(0, 0, 0, 0);
    p2->setSpacing(0);
    ScrollBar2 = new TScrollBar(Qt::Vertical, Panel2);
    games->addWidget(Panel2, 2);

    auto* band = new QHBoxLayout;
    auto* mirrors = new QGroupBox(QStringLiteral("切换服务器"), gamelistLayout);
    mirrors->setObjectName(QStringLiteral("mirrorBox"));
    mirrors->setAutoFillBackground(true);
    QPalette box = mirrors->palette();
    box.setColor(QPalette::Window, QColor(MirrorBoxColour));
    box.setColor(QPalette::WindowText, QColor(MirrorColour));
    mirrors->setPalette(box);
    auto* ml = new QVBoxLayout(mirrors);
    // A mirror's label is stored at Index - 1, so the indexes in MirrorTable must lie between 1
    // and 5; mirror 3, for example, lands in Label13. A sixth mirror would need another label and
    // another slot here.
    TClickLabel** labels[5] = {&Label11, &Label12, &Label13, &Label14, &Label15};
    for (const TMirror& m : MirrorTable) {
        auto* label = new TClickLabel(m.Label.toString(), mirrors);
        const int32_t index = m.Index;
        label->OnClick = [this, index] { MirrorClick(index); };
        ml->addWidget(label);
        *labels[m.Index - 1] = label;
    }
    Image5 = new QLabel(mirrors);
    Image5->setFixedSize(6, 12);
    Image5->setAutoFillBackground(true);
    QPalette marker = Image5->palette();
    marker.setColor(QPalette::Window, QColor(0xFFFFFF00));
    Image5->setPalette(marker);
    band->addWidget(mirrors);

    auto* options = new QVBoxLayout;
    Image12 = new TClickLabel(QStringLiteral("自动挑战"), gamelistLayout);
    Image12->OnClick = [this] { Image12Click(); };
    Label6 = new TClickLabel(QStringLiteral("[修改挑战条件]"), gamelistLayout);
    Label6->OnClick = [this] { OpenChallengeSettings(); };
    CheckBox1 = new QCheckBox(QStringLiteral("拒绝挑战"), gamelistLayout);
    CheckBox2 = new QCheckBox(QStringLiteral("拒绝密聊"), gamelistLayout);
    CheckBox3 = new QCheckBox(QStringLiteral("拒绝黑名单挑战密聊"), gamelistLayout);
    CheckBox4 = new QCheckBox(QStringLiteral("接受老师挑战"), gamelistLayout);
    // The signal toggled also comes when code changes the box, not only on a click.
    // SetChallengeOff and SetChallengeOn depend on this: they just set the box, and
    // RefuseChallengesChanged tells the server. Setting the state it already has sends nothing.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { RefuseChallengesChanged(); });
    auto* search = new QHBoxLayout;
    ComboEdit1 = new QComboBox(gamelistLayout);
    ComboEdit1->setEditable(true);
    Image6 = new TClickLabel(QStringLiteral("查找用户"), gamelistLayout);
    search->addWidget(ComboEdit1, 1);
    search->addWidget(Image6);
    for (QWidget* w : std::initializer_list<QWidget*>{Image12, Label6, CheckBox1, CheckBox2,
                                                      CheckBox3, CheckBox4})
        options->addWidget(w);
    options->addLayout(search);
    band->addLayout(options, 1);
    games->addLayout(band);

    Button11 = new QPushButton(QStringLiteral("参与新版平台比赛测试,赢取丰厚奖励(点击参赛)"),
                               gamelistLayout);
    games->addWidget(Button11);
    VertScrollBox1 = new QScrollArea(gamelistLayout);
    // The scroll area must not resize its content, because the chat code sets that size itself;
    // clearChat, for example, brings the height back to 0.
    VertScrollBox1->setWidgetResizable(false);
    VertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ChatContent = new QWidget;
    ChatContent->setAutoFillBackground(true);
    VertScrollBox1->setWidget(ChatContent);
    games->addWidget(VertScrollBox1, 2);
    auto* input = new QHBoxLayout;
    ComboBox1 = new QComboBox(gamelistLayout);
    Edit1 = new QLineEdit(gamelistLayout);
    Edit1->setPlaceholderText(QStringLiteral("输入信息..."));
    Image11 = new TClickLabel(QStringLiteral("发送"), gamelistLayout);
    input->addWidget(ComboBox1);
    input->addWidget(Edit1, 1);
    input->addWidget(Image11);
    games->addLayout(input);

    // These are connected after the boxes have been filled. Connected earlier, filling them would
    // ask for a rebuild of lists that do not exist before Init.
    connect(ComboBox18, &QComboBox::currentIndexChanged, this, [this] { FilterChanged(); });
    connect(ComboBox19, &QComboBox::currentIndexChanged, this, [this] { RebuildUserList(); });
    connect(ComboBox20, &QComboBox::currentIndexChanged, this, [this] { RebuildUserList(); });
    colourListButtons();
}

void TmainhallFrame::buildPanels()
{
    // One variable serves all the panels: each call of panel points it at the newest layout.
    // Widgets of a panel must therefore be added before the next panel is made, or they end up in
    // the wrong one.
    QVBoxLayout* l = nullptr;
    prepareLayout = panel(QString(), this, l);
    label2 = plainLabel(QString(), prepareLayout);
    ProgressBar1 = new QProgressBar(prepareLayout);
    ProgressBar1->setRange(0, 100);
    l->addWidget(label2);
    l->addWidget(ProgressBar1);

    autoLayout = panel(QStringLiteral("设置自动挑战条件"), this, l);
    ComboBox21 = comboBox(FreeTimeItems, 1, autoLayout);
    ComboBox22 = comboBox(ColourItems, 0, autoLayout);
    l->addWidget(ComboBox21);
    l->addWidget(ComboBox22);
    auto* autoButtons = new QHBoxLayout;
    button(QStringLiteral("取消"), autoLayout, autoButtons, [this] { CancelChallengeSettings(); });
    button(QStringLiteral("确定并保存"), autoLayout, autoButtons, [this] { Button1Click(); });
    l->addLayout(autoButtons);
    connect(ComboBox21, &QComboBox::currentIndexChanged, this, [this] { FilterChanged(); });
    connect(ComboBox22, &QComboBox::currentIndexChanged, this, [this] { FilterChanged(); });

    autotiaozhanLayout = panel(QString(), this, l);
    Label3 = plainLabel(QString(), autotiaozhanLayout);
    ProgressBar2 = new QProgressBar(autotiaozhanLayout);
    l->addWidget(Label3);
    l->addWidget(ProgressBar2);

    btzNormalLayout = panel(QString(), this, l);
    Text6 = plainLabel(QString(), btzNormalLayout);
    Text8 = plainLabel(QString(), btzNormalLayout);
    Text7 = plainLabel(QString(), btzNormalLayout);
    Text9 = plainLabel(QString(), btzNormalLayout);
    ComboBox2 = comboBox(FreeTimeItems, 1, btzNormalLayout);
    ComboBox3 = comboBox(ColourItems, 0, btzNormalLayout);
    ComboBox4 = comboBox(handicapItems(), 0, btzNormalLayout);
    ComboBox5 = comboBox({QStringLiteral("3次")}, 0, btzNormalLayout);
    ComboBox6 = comboBox({QStringLiteral("30秒")}, 0, btzNormalLayout);
    ProgressBar3 = new QProgressBar(btzNormalLayout);
    // The range matches the 15 from which NormalAnswerCountdown starts, so the bar is full when a
    // challenge appears. A change to one needs the same change to the other, and likewise for the
    // capture panel below.
    ProgressBar3->setRange(0, 15);
    ProgressBar3->setValue(15);
    for (QWidget* w :
         std::initializer_list<QWidget*>{Text6, Text8, Text7, Text9, ComboBox2, ComboBox3,
                                         ComboBox4, ComboBox5, ComboBox6, ProgressBar3})
        l->addWidget(w);
    auto* btz = new QHBoxLayout;
    button(QStringLiteral("接受"), btzNormalLayout, btz, [this] { Image13Click(); });
    button(QStringLiteral("拒绝"), btzNormalLayout, btz, [this] { NormalAnswerRefuse(); });
    l->addLayout(btz);

    btzChiziLayout = panel(QString(), this, l);
    Text10 = plainLabel(QString(), btzChiziLayout);
    Text12 = plainLabel(QString(), btzChiziLayout);
    Text11 = plainLabel(QString(), btzChiziLayout);
    Text13 = plainLabel(QString(), btzChiziLayout);
    // This box leaves out 40 and 50 minutes, so 60分钟 has index 5 here and not 7 as in
    // FreeTimeItems. FillCaptureAnswerPanel therefore needs a table of its own.
    ComboBox7 =
        comboBox({QStringLiteral("5分钟"), QStringLiteral("10分钟"), QStringLiteral("15分钟"),
                  QStringLiteral("20分钟"), QStringLiteral("30分钟"), QStringLiteral("60分钟")},
                 1, btzChiziLayout);
    ComboBox8 = comboBox(ColourItems, 0, btzChiziLayout);
    ComboBox9 = comboBox({QStringLiteral("3"), QStringLiteral("5")}, 0, btzChiziLayout);
    ProgressBar4 = new QProgressBar(btzChiziLayout);
    ProgressBar4->setRange(0, 15);
    ProgressBar4->setValue(15);
    for (QWidget* w : std::initializer_list<QWidget*>{Text10, Text12, Text11, Text13, ComboBox7,
                                                      ComboBox8, ComboBox9, ProgressBar4})
        l->addWidget(w);
    auto* chizi = new QHBoxLayout;
    button(QStringLiteral("接受"), btzChiziLayout, chizi, [this] { Image15Click(); });
    button(QStringLiteral("关闭"), btzChiziLayout, chizi, [this] { CaptureAnswerClose(); });
    l->addLayout(chizi);

    tzNormalLayout = panel(QString(), this, l);
    Text2 = plainLabel(QString(), tzNormalLayout);
    ComboBox13 = comboBox(FreeTimeItems, 1, tzNormalLayout);
    ComboBox14 = comboBox(ColourItems, 0, tzNormalLayout);
    ComboBox15 = comboBox(handicapItems(), 0, tzNormalLayout);
    ComboBox16 = comboBox({QStringLiteral("3次")}, 0, tzNormalLayout);
    ComboBox17 = comboBox({QStringLiteral("30秒")}, 0, tzNormalLayout);
    for (QWidget* w : std::initializer_list<QWidget*>{Text2, ComboBox13, ComboBox14, ComboBox15,
                                                      ComboBox16, ComboBox17})
        l->addWidget(w);
    auto* tz = new QHBoxLayout;
    button(QStringLiteral("发送"), tzNormalLayout, tz, [this] { Image3Click(); });
    button(QStringLiteral("关闭"), tzNormalLayout, tz, [this] { tzNormalLayout->hide(); });
    l->addLayout(tz);

    tzChiziLayout = panel(QString(), this, l);
    Text1 = plainLabel(QString(), tzChiziLayout);
    ComboBox10 = comboBox({QStringLiteral("5分钟"), QStringLiteral("10分钟"),
                           QStringLiteral("15分钟"), QStringLiteral("20分钟")},
                          1, tzChiziLayout);
    ComboBox11 = comboBox(ColourItems, 0, tzChiziLayout);
    ComboBox12 = comboBox({QStringLiteral("3"), QStringLiteral("5")}, 0, tzChiziLayout);
    for (QWidget* w : std::initializer_list<QWidget*>{Text1, ComboBox10, ComboBox11, ComboBox12})
        l->addWidget(w);
    auto* tc = new QHBoxLayout;
    button(QStringLiteral("发送"), tzChiziLayout, tc, [this] { Image1Click(); });
    button(QStringLiteral("关闭"), tzChiziLayout, tc, [this] { tzChiziLayout->hide(); });
    l->addLayout(tc);

    adminLayout = panel(QStringLiteral("对局提交网管裁判"), this, l);
    button(QStringLiteral("继续等待在线网管"), adminLayout, l, [this] { RefereeWaitOnline(); });
    button(QStringLiteral("提交离线裁判，对局结束"), adminLayout, l,
           [this] { RefereeSubmitOffline(); });
    button(QStringLiteral("取消"), adminLayout, l, [this] { RefereeCancel(); });
}

// Sets the starting state, makes the list views and loads the saved challenge conditions. It may
// run again: the flags are set back, but existing views and their rows are kept. An id or column
// of -1 stands for none.
void TmainhallFrame::Init()
{
    HasShowGameCanEnter = false;
    GameCanEnter = false;
    ifHaveCallAdmin = false;
    NowCallAdminGameId = -1;
    nowChangeToOtherServer = false;
    formerChallengeStatus = true;
    CurGameColumnSelect = -1;
    CurUserColumnSelect = -1;
    Servername.clear();
    CurListType = 0;
    NowCanShowchildStatus = true;
    Received210003 = false;
    NowUseStreamData = false;

    filepath = ProgramFolder();

    // The three lists fill their panels; a later Init keeps them.
    const auto makeList = [this](QWidget* Panel, TScrollBar* Bar, float Header) {
        // The cast is unchecked, so Panel must already have a QHBoxLayout, as buildForm gives
        // Panel1 and Panel2. Position 0 puts the view left of whatever the layout already holds.
        auto* list = new TSelfListView(Panel);
        auto* layout = static_cast<QHBoxLayout*>(Panel->layout());
        layout->insertWidget(0, list, 1);
        list->SetFVScrollBar(Bar);
        list->SetFHeaderHeight(Header);
        list->OnChange = [this, list](TListObject*) { listChanged(list); };
        return list;
    };
    if (!WorkListView) {
        WorkListView = makeList(Panel1, ScrollBar1, 30);
        WorkListView->OnHeaderPaint = [this](TListObject*, QPainter& Canvas, const QRectF& DST,
                                             float&) { paintUserHeader(Canvas, DST); };
    }
    if (!GameListView) {
        GameListView = makeList(Panel2, ScrollBar2, 30);
        GameListView->OnHeaderPaint = [this](TListObject*, QPainter& Canvas, const QRectF& DST,
                                             float&) { paintGameHeader(Canvas, DST); };
    }
    if (!searchListView)
        searchListView = makeList(Panel3, ScrollBar3, 0);
    SetListType(CurListType);
    // This comes after the views are made, because a box that changes here calls FilterChanged.
    ReadChallengeSettings();
}

// Reads the minutes and the colour letter of the automatic challenge from a small text file. For
// "20 W" the minutes give item 3 and the letter gives item 2. An empty text or minutes that are
// not a number leave both boxes untouched.
void TmainhallFrame::ReadChallengeSettings()
{
    const QString file = ProgramPath(QStringLiteral("system/tiaozhan.txt"));
    try {
        TStringList lines;
        if (!QFile::exists(file)) {
            QDir().mkpath(QFileInfo(file).absolutePath());
            // The new file is not read back, and need not be: buildPanels has set the boxes to 10
            // minutes and the first colour, which is what "10 X" stands for.
            lines.Add(QStringLiteral("10 X"));
            lines.SaveToFile(file, TEncoding::Ansi);
            return;
        }
        lines.LoadFromFile(file);
        QString text = lines.Lines().join(QString()).trimmed();
        if (text.isEmpty())
            return;
        QString minutes;
        CutFirstField(text, u' ', minutes);
        bool ok = false;
        const int32_t m = minutes.toInt(&ok);
        if (!ok)
            return;
        static constexpr std::pair<int32_t, int32_t> MinuteItems[] = {
            {5, 0}, {15, 2}, {20, 3}, {30, 4}, {40, 5}, {50, 6}, {60, 7}};
        // Ten minutes is missing from the table because it is the default, item 1. An unlisted
        // number such as 12 also ends there.
        int32_t item = 1;
        for (const auto& [minute, index] : MinuteItems) {
            if (m == minute)
                item = index;
        }
        ComboBox21->setCurrentIndex(item);
        const QString colour = text.trimmed().toUpper();
        ComboBox22->setCurrentIndex(colour == QLatin1String("B")   ? 1
                                    : colour == QLatin1String("W") ? 2
                                                                   : 0);
        // These become the values that CancelChallengeSettings restores.
        oldcombo21Index = ComboBox21->currentIndex();
        oldcombo22Index = ComboBox22->currentIndex();
    } catch (...) {
        // A damaged file leaves the boxes as they are.
    }
}

// Keeps the login in members, so that a reconnect can use it again without asking the user, and
// connects at once.
void TmainhallFrame::SetServerInfo(const QString& Host, int32_t Port, const QString& UserName,
                                   const QString& PassWord)
{
    Servername = Host;
    hostIP = Host;
    port = Port;
    username = UserName;
    password = PassWord;
    ConnectToServer();
}

void TmainhallFrame::ConnectToServer()
{
    try {
        // The old link is unbound first: its closing reports nothing to this connection.
        if (TcpConnector) {
            TcpConnector->OnLineOut = nullptr;
            TcpConnector.reset();
        }
        ++FConnectionGeneration;
        TcpConnector = std::make_unique<TServerData>(FSettings);
        // The handler and the login must be in place before ConnectTo, which may start reporting
        // at once.
        TcpConnector->OnLineOut = [this](int32_t Leading, TMemoryStream& OutData) {
            OnHallSocketData(Leading, OutData);
        };
        TcpConnector->ServerName = Servername;
        TcpConnector->ServerIP = Servername;
        TcpConnector->ServerPort = port;
        TcpConnector->UserName = username;
        TcpConnector->PassWord = password;
        TcpConnector->ConnectTo();
        // This line is reached only if ConnectTo did not throw. ResetHallAndConnect has stopped
        // the pump, so after a failed attempt on that path it stays stopped.
        Timer1->start();
    } catch (...) {
    }
}

void TmainhallFrame::Disconnect()
{
    if (TcpConnector)
        TcpConnector->Disconnect();
}

// The handler is removed first, so a late result of the old snapshot cannot reach the lists of a
// new connection. The pointer is then forgotten, which makes a second call harmless.
void TmainhallFrame::dropSnapshotThread()
{
    if (TestTCP) {
        TestTCP->OnSendOut = nullptr;
        TestTCP->CloseThread();
    }
    TestTCP = nullptr;
}

// Brings the lobby back to its state before a login and connects again. The order matters: the
// snapshot and the timers stop first so nothing refills the lists, then flags, decoder and lists
// are emptied, and the new link comes last.
void TmainhallFrame::ResetHallAndConnect(int32_t MirrorIndex)
{
    dropSnapshotThread();
    nowChangeToOtherServer = false;

    // Timer13 is left running on purpose of its job: its tick is what leads here again for the
    // next attempt, so stopping it would end the retries.
    for (QTimer* t : {Timer7, Timer1, Timer2, Timer3, Timer4, Timer5, Timer8, Timer10, Timer11,
                      Timer14, autotiaozhanTimer})
        t->stop();

    gamecondition.clear();
    tzUsername = -1;
    CurUserColumnSelect = 0;
    CurGameColumnSelect = 0;
    operateUser = -1;
    CurrentGame = -1;
    SelectedUser.clear();
    SelectedName.clear();
    Received210003 = false;
    nowAskTeacher = false;
    autotiaozhanCount = 0;
    tiaozhanLimit = 5;
    canAutotiaozhan = true;
    for (QWidget* p : {btzNormalLayout, btzChiziLayout, tzNormalLayout, tzChiziLayout})
        p->hide();

    // The counters get the same values that Timer2Timer and Timer7Timer put back when a wait ends,
    // so the first wait on the new connection has its full length.
    ChallengeSendAllowed = true;
    ChallengeGuardTicks = 2;
    ChatSendAllowed = true;
    ChatGuardTicks = 3;
    SilenceTicks = 0;
    DisconnectSeen = false;
    FriendRequestAllowed = true;
    RoomNetCheckPending = false;
    NormalAnswerCountdown = 15;
    CaptureAnswerCountdown = 15;

    Label5->setText(QStringLiteral("当前窗口人数:0"));
    NotTreated.clear();
    TabControl1->setTabText(0, PlainHallCaption.toString());

    // Frames and list parts of the old connection are never decoded for the new one.
    Decoder.SocketDataList.clear();
    Decoder.streamBuffer_1.Clear();

    // Clearing the list drops only the room records. Windows and tabs are taken down by
    // releaseRoom, which must have run before.
    LocalRooms.clear();
    WorkListView->ClearAll();
    GameListView->ClearAll();
    AllItemList.clear();
    AllGameList.clear();
    // These four point at rows of the lists just emptied. Left as they were, the next hover or
    // selection would work on a row that is no longer listed.
    FLastUserHover = FLastUserSelected = FLastGameHover = FLastGameSelected = nullptr;
    AllUsers.clear();
    AllMatches.clear();
    FGamesOfUser.clear();
    FKeptPlayers.clear();
    FUserRows.clear();
    talkOppId.clear();
    clearChat();
    ComboBox1->clear();

    // CloseAllRoomAndReconnect leads here with index 0. The mirrors are numbered from 1, so none
    // is found and Servername keeps the current host.
    if (const TMirror* m = MirrorByIndex(MirrorIndex))
        Servername = MirrorHost(*m, FSettings);
    // The members are passed to the method that sets them. That works because assigning a QString
    // to itself leaves it unchanged.
    SetServerInfo(Servername, port, username, password);
}

// ChatInfoList holds plain pointers and owns its lines, so they are deleted before the list is
// cleared. The bottom position and the content's height go back to 0 together, or new lines would
// start below an empty gap.
void TmainhallFrame::clearChat()
{
    for (TChatInfo* line : ChatInfoList)
        delete line;
    ChatInfoList.clear();
    FChatBottom = 0;
    if (ChatContent)
        ChatContent->resize(ChatContent->width(), 0);
}

// Takes down a room's window and tab but leaves the record in LocalRooms. The game index is lost
// in the first step, so a caller that must tell the server about the game has to do it before.
void TmainhallFrame::releaseRoom(TLocalRoom& Room)
{
    Room.SetGameIndex(-1);
    Room.gameType = -1;
    // The window says nothing more and its timers stop before its tab goes.
    if (play::TMatchWindow* window = Room.SelfMatchWindow()) {
        window->OnSendOut = nullptr;
        window->FreeAll();
    }
    if (QWidget* tab = Room.TabItem()) {
        const int index = TabControl1->indexOf(tab);
        // Tab 0 is the hall itself and must stay; indexOf answers -1 for a widget that is not a
        // tab. Testing for more than 0 excludes both.
        if (index > 0)
            TabControl1->removeTab(index);
        Room.SetTabItem(nullptr);
        // Deletion waits for the event loop, because this call may come from an event of the tab
        // or of a widget inside it.
        tab->deleteLater();
    }
}

void TmainhallFrame::CloseAllRoomAndReconnect()
{
    // Called from a nested event loop while a line is handled, it waits for that line.
    if (handling())
        defer([this] { closeAllRoomAndReconnect(); });
    else
        closeAllRoomAndReconnect();
}

void TmainhallFrame::closeAllRoomAndReconnect()
{
    try {
        // Only watched rooms (gameType 2) send a leaving frame. It has to go out while the link is
        // still open and before releaseRoom sets the index to -1.
        for (const auto& room : LocalRooms) {
            if (room->gameType == 2 && TcpConnector)
                TcpConnector->Send_350020(int16_t(room->GameIndex()));
            releaseRoom(*room);
        }
        TabControl1->setCurrentIndex(0);
        declineList.clear();
        label2->setText(QStringLiteral("正在尝试重新连接对局大厅，请稍候..."));
        setProgress1(0, 10);
        showInFront(prepareLayout);
        Disconnect();
        dropSnapshotThread();
        ResetHallAndConnect(0);
        // This comes after the reset because ResetHallAndConnect stops Timer5.
        Timer5->start();
    } catch (...) {
    }
}

// Despite its name this does more than ask: when the answer is true, the rooms have already been
// left and released. The first loop only tests, so a refusal because of a running game changes
// nothing.
bool TmainhallFrame::checkIfCanClose()
{
    for (const auto& room : LocalRooms) {
        if (room->gameType == 1) {
            MessageDlg(QStringLiteral("你有对局还在进行中，请先结束对局！"));
            return false;
        }
    }
    for (const auto& room : LocalRooms) {
        if (room->gameType == 2 && TcpConnector)
            TcpConnector->Send_350020(int16_t(room->GameIndex()));
        releaseRoom(*room);
    }
    return true;
}

void TmainhallFrame::MirrorClick(int32_t Index)
{
    const TMirror* mirror = MirrorByIndex(Index);
    if (!mirror)
        return;
    // The whole method is run again later, so the tests below see the state of that moment and the
    // question is not opened inside another line's handling.
    if (handling()) {
        defer([this, Index] { MirrorClick(Index); });
        return;
    }
    if (!prepareLayout->isHidden() && !Timer13->isActive())
        return; // a connection is being made
    const QString host = MirrorHost(*mirror, FSettings);
    // Choosing the mirror already in use does nothing. Case is ignored because host names do not
    // depend on it.
    if (host.compare(Servername, Qt::CaseInsensitive) == 0)
        return;
    if (MessageDlg(mirror->Confirmation.toString(), TMsgButtons::YesNo) != mrYes)
        return;
    adminLayout->hide();
    // An active Timer13 means the lobby is waiting for its next attempt. It is stopped first,
    // since its next tick would start a reconnect in the middle of the change.
    if (Timer13->isActive()) {
        Timer13->stop();
    } else {
        if (!checkIfCanClose())
            return;
        declineList.clear();
    }
    label2->setText(QStringLiteral("正在获取用户数据，请等待..."));
    setProgress1(0, 10);
    showInFront(prepareLayout);
    Timer5->start();
    // The flag is true only around Disconnect: ResetHallAndConnect sets it back to false.
    nowChangeToOtherServer = true;
    Disconnect();
    ResetHallAndConnect(Index);
}

// Splits the profile at its backticks, with missing fields read as empty. The text 1`2`1`50 gives
// the board style "12", sound on and a limit of 50. A fourth field that is not a number keeps the
// old limit. Rooms already visible get the new style and sound at once.
void TmainhallFrame::SetUserFile(const QString& Profile)
{
    const QStringList fields = Profile.split(u'`');
    const auto field = [&fields](int i) { return i < fields.size() ? fields[i] : QString(); };
    BoardStyle = field(0) + field(1);
    SoundOn = field(2) == QLatin1String("1");
    bool ok = false;
    const int32_t limit = field(3).trimmed().toInt(&ok);
    if (ok)
        braveLimit = limit;
    for (const auto& room : LocalRooms) {
        if (room->Visible()) {
            room->ChangeQipan(BoardStyle);
            room->changeCanPlayWav(SoundOn);
        }
    }
}

// Each value ends with a backtick, the last one too. For user abc with role 0 and school 7 the
// word is history1 abc`0`abc`7` with the name given twice. Nothing is sent before a user name is
// known.
void TmainhallFrame::CheckHistory()
{
    if (username.trimmed().isEmpty())
        return;
    sendWord(QStringLiteral("history1 ") + username + u'`' + QString::number(selfRoleID) + u'`' +
             username + u'`' + QString::number(selfSchoolId) + u'`');
}

void TmainhallFrame::CheckZuoye()
{
    if (username.trimmed().isEmpty())
        return;
    sendWord(QStringLiteral("zuoye ") + username + u'`' + QString::number(selfRoleID) + u'`' +
             QString::number(selfSchoolId) + u'`');
}

void TmainhallFrame::delhaoyou(const QString& UserName)
{
    FriendList.removeAll(UserName);
}

void TmainhallFrame::delblack(const QString& UserName)
{
    BlackList.removeAll(UserName);
}

void TmainhallFrame::zoomout()
{
    TabControl1->tabBar()->show();
    TabControl1->setTabPosition(QTabWidget::North);
}

// Remembers the user's own choice and then refuses challenges; SetChallengeOn brings the choice
// back. The calls must alternate, because a second one in a row would remember the tick set here.
void TmainhallFrame::SetChallengeOff()
{
    formerChallengeStatus = CheckBox1->isChecked();
    CheckBox1->setChecked(true);
}

void TmainhallFrame::SetChallengeOn()
{
    CheckBox1->setChecked(formerChallengeStatus);
}

// Without a connection the box changes but nothing is sent. Ticking it informs the server only
// while CheckBox4 is clear, because with that box ticked challenges from teachers are still to be
// accepted. Clearing it also ticks CheckBox4.
void TmainhallFrame::RefuseChallengesChanged()
{
    if (!TcpConnector || !TcpConnector->connected)
        return;
    if (CheckBox1->isChecked()) {
        if (!CheckBox4->isChecked())
            TcpConnector->Send_331005(1);
    } else {
        CheckBox4->setChecked(true);
        TcpConnector->Send_331005(0);
    }
}

void TmainhallFrame::SetGonggao(const QString& Text)
{
    sendWord(QStringLiteral("gonggaomemo ") + Text);
}

bool TmainhallFrame::saveDebugFile() const
{
    return Decoder.saveDebugFile();
}

void TmainhallFrame::sendWord(const QString& Word)
{
    if (!FonSendOut)
        return;
    // The handler takes a reference it may write to, so it gets a copy and not the caller's
    // constant text.
    QString text = Word;
    FonSendOut(text);
}

// --- Timers ---

void TmainhallFrame::Timer1Timer()
{
    // Sending comes before the test below, so waiting frames still leave while a question to the
    // user is open.
    if (TcpConnector)
        TcpConnector->DoSend();
    // While a line is handled (a question is open in a nested event loop), nothing is decoded
    // and nothing that resets the lobby runs: the dispatcher never runs inside itself.
    if (handling())
        return;
    // Deferred work runs while no line is being handled. It runs again after the decoding, so a
    // reset asked for by the line just handled need not wait for the next tick.
    runDeferred();
    // The exception is caught between the two changes of the depth, so the depth comes down even
    // when a line fails. If it stayed raised, later ticks would stop at the test above and decode
    // nothing.
    ++FHandlingDepth;
    try {
        Decoder.DecodeNextFrame();
    } catch (...) {
    }
    --FHandlingDepth;
    runDeferred();
}

void TmainhallFrame::Timer2Timer()
{
    // With ticks of one second and a start value of 2, challenges are blocked for about two
    // seconds. The counter is filled again here for the next wait.
    if (--ChallengeGuardTicks <= 0) {
        ChallengeGuardTicks = 2;
        Timer2->stop();
        ChallengeSendAllowed = true;
    }
}

void TmainhallFrame::Timer3Timer()
{
    // Fifteen ticks of one second without SilenceTicks being set back lead to one check frame,
    // after which the count starts again.
    if (++SilenceTicks >= 15) {
        SilenceTicks = 0;
        RoomNetCheckPending = false;
        if (TcpConnector)
            TcpConnector->Send_360008();
    }
}

void TmainhallFrame::Timer4Timer()
{
    RebuildUserList();
    RebuildGameList();
}

void TmainhallFrame::Timer5Timer()
{
    // The value runs from 0 to 99 and then starts over: 98 gives 99, and 99 gives 0.
    setProgress1(Progress1 + 1 >= 100 ? 0 : Progress1 + 1);
}

void TmainhallFrame::Timer6Timer()
{
    // The automatic challenge is allowed again after 15 ticks of one second, and the counter is
    // made ready for the next pause.
    if (--AutoChallengeCooldown <= 0) {
        AutoChallengeCooldown = 15;
        Timer6->stop();
        canAutotiaozhan = true;
    }
}

void TmainhallFrame::Timer7Timer()
{
    if (--ChatGuardTicks <= 0) {
        ChatSendAllowed = true;
        ChatGuardTicks = 3;
        Timer7->stop();
    }
}

void TmainhallFrame::Timer8Timer()
{
    if (TcpConnector)
        TcpConnector->Send_351111();
}

void TmainhallFrame::Timer12Timer()
{
    if (selfRoleID == 6 && NowCanShowchildStatus)
        CheckChildStatus();
}

void TmainhallFrame::Timer13Timer()
{
    // A tick that falls into the handling of a line is put off as a whole, so ReconnectCount goes
    // up only when an attempt really runs.
    if (handling()) {
        defer([this] { Timer13Timer(); });
        return;
    }
    ++ReconnectCount;
    closeAllRoomAndReconnect();
}

void TmainhallFrame::Timer14Timer()
{
    // One entry, the first, is dropped every 30 seconds, so a list of three is empty after three
    // ticks if nothing is added.
    if (!declineList.isEmpty())
        declineList.removeFirst();
}

// --- Panels ---

void TmainhallFrame::showInFront(QWidget* Panel)
{
    // The size is settled before the move, since the centring depends on it. In a frame 800 wide a
    // panel of 300 starts at 250. A panel larger than the frame would get a negative start, so 0
    // is used and its top left corner stays in sight.
    Panel->adjustSize();
    Panel->move(std::max(0, (width() - Panel->width()) / 2),
                std::max(0, (height() - Panel->height()) / 2));
    Panel->show();
    Panel->raise();
    Panel->update();
}

// A negative Maximum keeps the range as it is. Progress1 holds the value as given and only the bar
// is clamped: in a range of 0 to 10 a value of 37 shows as 10, yet counting goes on from 37.
void TmainhallFrame::setProgress1(int32_t Value, int32_t Maximum)
{
    if (Maximum >= 0)
        ProgressBar1->setRange(0, Maximum);
    Progress1 = Value;
    ProgressBar1->setValue(std::clamp(Value, ProgressBar1->minimum(), ProgressBar1->maximum()));
}

// Reads colour, free time in seconds, handicap, byo-yomi count and byo-yomi time. For "b 1200 0 3
// 30" gamecondition becomes "B 1200 0 3 30", the colour box shows item 2, and 1200 / 60 = 20
// minutes selects item 3. Missing fields are filled up with empty texts, so the indexing below
// cannot run past the end.
void TmainhallFrame::FillNormalAnswerPanel(const QString& Conditions)
{
    QStringList f = Conditions.split(u' ', Qt::SkipEmptyParts);
    while (f.size() < 5)
        f.append(QString());
    f[0] = f[0].toUpper();
    gamecondition = f.mid(0, 5).join(u' ');
    ComboBox3->setCurrentIndex(f[0] == QLatin1String("X") ? 0 : f[0] == QLatin1String("B") ? 2 : 1);
    static constexpr std::pair<int32_t, int32_t> MinuteItems[] = {
        {5, 0}, {10, 1}, {15, 2}, {30, 4}, {40, 5}, {50, 6}, {60, 7}};
    const int32_t minutes = f[1].toInt() / 60;
    // Twenty minutes is missing from the table because item 3 is the default. A time that is not
    // listed, or a field that is not a number and so counts as 0, also gives item 3.
    int32_t item = 3;
    for (const auto& [minute, index] : MinuteItems) {
        if (minutes == minute)
            item = index;
    }
    ComboBox2->setCurrentIndex(item);
    const int32_t handi = f[2].toInt();
    ComboBox4->setCurrentIndex(handi >= 1 && handi <= 9 ? handi : 0);
    if (f[4].toInt() == 30)
        ComboBox6->setCurrentIndex(0);
}

// Takes three fields: colour, seconds and the number for ComboBox9. For "W 3600 5" the colour box
// shows item 1, 3600 / 60 = 60 minutes selects item 5, and the 5 selects item 1. Unlike in the
// normal panel, gamecondition keeps the colour letter in the case in which it came.
void TmainhallFrame::FillCaptureAnswerPanel(const QString& Conditions)
{
    QStringList f = Conditions.split(u' ', Qt::SkipEmptyParts);
    while (f.size() < 3)
        f.append(QString());
    gamecondition = f.mid(0, 3).join(u' ');
    const QString colour = f[0].toUpper();
    ComboBox8->setCurrentIndex(colour == QLatin1String("X")   ? 0
                               : colour == QLatin1String("B") ? 2
                                                              : 1);
    // The answer box offers 30 and 60 minutes as well, so such a challenge is answered as
    // it was made.
    static constexpr std::pair<int32_t, int32_t> MinuteItems[] = {
        {5, 0}, {10, 1}, {15, 2}, {30, 4}, {60, 5}};
    const int32_t minutes = f[1].toInt() / 60;
    int32_t item = 3;
    for (const auto& [minute, index] : MinuteItems) {
        if (minutes == minute)
            item = index;
    }
    ComboBox7->setCurrentIndex(item);
    ComboBox9->setCurrentIndex(f[2].toInt() == 5 ? 1 : 0);
}

void TmainhallFrame::NormalAnswerRefuse()
{
    btzNormalLayout->hide();
    resetAnswer(false);
    if (TcpConnector)
        TcpConnector->Send_330008(tzUsername);
}

void TmainhallFrame::CaptureAnswerClose()
{
    btzChiziLayout->hide();
    resetAnswer(true);
}

// The boxes act at once, each change calling FilterChanged, so the old choice is noted before the
// panel opens. Cancelling puts it back, which calls FilterChanged again for a box that had been
// changed.
void TmainhallFrame::OpenChallengeSettings()
{
    oldcombo21Index = ComboBox21->currentIndex();
    oldcombo22Index = ComboBox22->currentIndex();
    showInFront(autoLayout);
}

void TmainhallFrame::CancelChallengeSettings()
{
    ComboBox21->setCurrentIndex(oldcombo21Index);
    ComboBox22->setCurrentIndex(oldcombo22Index);
    autoLayout->hide();
}

// Does nothing when no game is waiting for a referee or its room is gone. With an administrator
// online the players are told to wait and Send_350023 goes out. Otherwise the request falls back
// to Send_350022, the same call that RefereeSubmitOffline makes.
void TmainhallFrame::RefereeWaitOnline()
{
    adminLayout->hide();
    if (NowCallAdminGameId == -1)
        return;
    TLocalRoom* room = FindRoom(NowCallAdminGameId);
    if (!room)
        return;
    const int16_t game = int16_t(NowCallAdminGameId);
    if (AdminOnline()) {
        ifHaveCallAdmin = true;
        room->AddInformation(QStringLiteral("已通知在线网管，请安心等待..."), QColor(0xFFEE6633));
        if (TcpConnector)
            TcpConnector->Send_350023(game);
    } else {
        ifHaveCallAdmin = false;
        if (TcpConnector)
            TcpConnector->Send_350022(game);
    }
}

void TmainhallFrame::RefereeSubmitOffline()
{
    adminLayout->hide();
    if (NowCallAdminGameId == -1)
        return;
    ifHaveCallAdmin = false;
    if (TcpConnector)
        TcpConnector->Send_350022(int16_t(NowCallAdminGameId));
}

void TmainhallFrame::RefereeCancel()
{
    adminLayout->hide();
}

// --- Layout ---

void TmainhallFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    resizeFrame();
}

// Centres the open panels again and fits the list rows to the new width. Hidden panels are passed
// over, because showInFront places them when they open. isHidden asks only about the panel itself,
// so an open panel is moved even while the whole frame is out of sight.
void TmainhallFrame::resizeFrame()
{
    for (QWidget* p : {prepareLayout, autoLayout, autotiaozhanLayout, btzNormalLayout,
                       btzChiziLayout, tzNormalLayout, tzChiziLayout, searchLayout, adminLayout}) {
        if (!p->isHidden())
            p->move(std::max(0, (width() - p->width()) / 2),
                    std::max(0, (height() - p->height()) / 2));
    }
    // A resize can come before Init has made the views, hence the tests. The width is kept at 1 or
    // more, so a very narrow view does not give its rows a negative width.
    if (WorkListView) {
        const float w = float(std::max(1, WorkListView->width() - 14));
        for (TSelfListItem* row : AllItemList)
            row->SetFWidth(w);
    }
    if (GameListView) {
        const float w = float(std::max(1, GameListView->width() - 15));
        for (TSelfListItem* row : AllGameList)
            row->SetFWidth(w);
    }
}

// --- Queries ---

TLocalRoom* TmainhallFrame::FindRoom(int32_t GameId) const
{
    // Free rooms have the index -1, so searching for -1 would return the first of them and not a
    // null pointer. Callers that use -1 for "no game" must test for it first, as RefereeWaitOnline
    // does.
    for (const auto& room : LocalRooms) {
        if (room->GameIndex() == GameId)
            return room.get();
    }
    return nullptr;
}

bool TmainhallFrame::AdminOnline() const
{
    // The list is searched at each call, so the answer follows the users present now. Each entry's
    // User is read without a null test and must therefore be set.
    return std::any_of(AllUsers.begin(), AllUsers.end(),
                       [](const THallUserEntry& e) { return e.User->roleid == 2; });
}

bool TmainhallFrame::SchoolTeacherOnline(int32_t SchoolId) const
{
    // Both conditions must hold for the same user: role 1 and the given school. A teacher of
    // another school does not count.
    return std::any_of(AllUsers.begin(), AllUsers.end(), [SchoolId](const THallUserEntry& e) {
        return e.User->roleid == 1 && e.User->groupid == SchoolId;
    });
}

QString TmainhallFrame::HallCaption() const
{
    // The hall is tab 0 from buildForm on, and releaseRoom removes only tabs above 0.
    return TabControl1->tabText(0);
}
