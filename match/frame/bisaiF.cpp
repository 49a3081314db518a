/*
 * Builds the screen of one match's tab and runs its buttons, overlays, notice strip and timers.
 * Clicks and ticks either show and hide overlays here or leave as short lines through SendOut. The
 * counter checkCount and the shared ProbeFlag tie together the room's NETCHECK word, Timer3Timer,
 * NetCheckAnswered and CheckIfPlayingGame. Init has to run before the setters, because it puts the
 * rounds, the match id and the look code back to their start values. The same Init runs again on a
 * used frame after a lost link, so it copes with both fresh and filled lists.
 */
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
    // QLabel guesses between plain and rich text by default; fixing the format shows characters
    // such as "<" as they are.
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
    // The layout installs itself on the panel. Init later reaches it through Panel->layout() to
    // add the list control, so a panel without a layout would crash there.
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

// Turns a room's word into the line to send. True means Line is filled; for an unknown word it
// returns false and leaves Line as it was. In the room of game 57, "ADMINONLINE" becomes
// "ADMINONLINE 57".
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
        // The flag marks the check as asked for by the user: NetCheckAnswered shows its notice
        // only when it is set, and Timer3Timer then counts on past 15 towards the link loss at 20.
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
    // FShared is never null here, since the initializer makes a fresh one when the caller passes
    // none.
    RoomShared = FShared->Rooms;
    MakeTimer(Timer1, 60000, [this] { Timer1Timer(); });
    MakeTimer(Timer2, 1000, [this] { Timer2Timer(); });
    MakeTimer(Timer3, 1000, [this] { Timer3Timer(); });
    MakeTimer(Timer5, 6000, [this] { Timer5Timer(); });
    CreateControls();
    resize(1001, 666);
}

TbisaiFrame::~TbisaiFrame()
{
    // The ticks call methods of this frame, so the timers stop before any of it is torn down.
    // Dropping the hall's callback next keeps anything closed later from reaching the hall through
    // it.
    StopTimers();
    onSendout = nullptr;
    ChatInfoList.clear();
}

void TbisaiFrame::CreateControls()
{
    // The column's rows of the match client, above "退出比赛".
    const auto addToColumn = [this](QWidget* Widget) {
        // Inserting at the index of Button1 puts the widget directly above it, so successive calls
        // keep their order: Layout10, Button5, Button4, Button1.
        ColumnLayout->insertWidget(ColumnLayout->indexOf(Button1), Widget);
    };
    Layout10 = new QWidget(Column);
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
    addToColumn(Layout10);
    Button5 = new QPushButton(QStringLiteral("积分排名"), Column);
    Button4 = new QPushButton(QStringLiteral("查看比赛结果"), Column);
    addToColumn(Button5);
    addToColumn(Button4);

    // The ready panel's close button, above its text.
    Image2 = closeButton(Panel8);
    // The cast is unchecked: Panel8 must have a box layout, as insertWidget with a position exists
    // only there.
    static_cast<QBoxLayout*>(Panel8->layout())->insertWidget(0, Image2, 0, Qt::AlignRight);

    // The overlays over the whole frame.
    jieguoLayout = new QWidget(this);
    // A plain child widget paints no background of its own, so without this the hall would show
    // through the overlay.
    jieguoLayout->setAutoFillBackground(true);
    jieguoLayout->resize(719, 401);
    // Each page carries its own close button in its heading row: the overlay shows one page at a
    // time, so one button shows.
    auto* results = new QVBoxLayout(jieguoLayout);
    // Both pages sit in the same vertical layout with stretch 1. A hidden widget takes no room in
    // a layout, so the page OpenResults leaves visible fills the overlay.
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
    // The parent of Panel2 is the row made by listPanel, which also holds the scroll bar. Adding
    // Panel2 itself would pull it out of that row and leave the bar behind.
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
    // Notices are shown literally; automatic detection could take a text with tags for rich text.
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
    // These picture buttons report a click through a callback member, not through a Qt signal as
    // the push buttons do.
    Image1->OnClick = [this] { Image1Click(); };
    Image2->OnClick = [this] { Image2Click(); };
    Image3->OnClick = [this] { Image3Click(); };
    Image4->OnClick = [this] { Image4Click(); };
    Image36->OnClick = [this] { Image36Click(); };
    // This also fires while OpenResults refills the box, not just when the user picks a round.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { ComboBox2Change(); });
}

void TbisaiFrame::LayoutControls()
{
    // The base goes first, so that the size of TabItem1 is read after the form has been laid out.
    // The three panels centre on that page, the four overlays on the whole frame.
    TMatchFrameForm::LayoutControls();
    for (QWidget* w : {Panel8, preparePanel, Panel9})
        Centre(w, TabItem1->size());
    for (QWidget* w : {jieguoLayout, ssLayout, choujiangLayout, bshistoryLayout})
        Centre(w, size());
}

// ----- the public operations

void TbisaiFrame::Init()
{
    // The account set by SetuserInfo and the sound switch are not touched here, so they outlast a
    // reset.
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
    // The flag belongs to all frames sharing FShared, so this also ends a check that another of
    // them has pending.
    FShared->ProbeFlag = false;
    // A generic lambda, because the grid's list class differs from that of the other four and each
    // pointer must keep its own type. Header is the height of the header row; the grid passes 0,
    // the others 26.
    const auto makeList = [](auto* List, QWidget* Panel, TScrollBar* Bar, float Header) {
        Panel->layout()->addWidget(List);
        List->SetFVScrollBar(Bar);
        List->SetFHeaderHeight(Header);
        List->OnChange = [List](TListObject*) { List->Repaint(); };
        return List;
    };
    // The controls are made once. Later calls reuse them, as making them again would put a second
    // list into each panel.
    if (!WorkListView) {
        WorkListView = makeList(new grid::TSelfListView(Panel1), Panel1, ScrollBar1, 0);
        historyListView = makeList(new TSelfListView(Panel2), Panel2, ScrollBar2, 26);
        paimingListView = makeList(new TSelfListView(Panel3), Panel3, ScrollBar3, 26);
        cjpaimingListview = makeList(new TSelfListView(Panel4), Panel4, ScrollBar4, 26);
        bshistoryListView = makeList(new TSelfListView(Panel6), Panel6, ScrollBar5, 26);
        SetUpLists();
    } else {
        // Rows carry records as their data, so the item pointers and the rows go before the record
        // lists are emptied further down; otherwise a repaint could meet a row whose record is
        // gone.
        for (auto* items : {&AllItemList, &historyItemList, &paimingItemList, &cjpaimingItemList,
                            &bshistoryItemList})
            items->clear();
        // The cast gives the braced list one common element type, which the grid's derived class
        // would otherwise prevent.
        for (TSelfListView* list : {static_cast<TSelfListView*>(WorkListView), historyListView,
                                    paimingListView, cjpaimingListview, bshistoryListView})
            list->ClearAll();
    }
    filepath = ProgramFolder() + u'/';
    FPictures.SetFolder(filepath);
    Lists.Clear();
    baomingUser.clear();
    ClearSideItems();
    historyList.Clear();
    paimingList.Clear();
    cjpaimingList.Clear();
    bshistoryList.Clear();
}

void TbisaiFrame::SetUserFile(const QString& instr)
{
    // Cuts a copy, field by field. With "3`12`1`" the look code becomes "312" and the sound goes
    // on; a third field other than exactly "1" turns it off.
    QString rest = instr;
    QString first, second, third;
    CutFirstField(rest, u'`', first);
    CutFirstField(rest, u'`', second);
    CutFirstField(rest, u'`', third);
    qiziType = first + second;
    FShared->SoundOn = third == u"1";
    for (const auto& room : LocalRooms()) {
        play::TMatchWindow* w = room->SelfMatchWindow();
        // Rooms without a window or not visible are skipped, so they do not get the new look and
        // sound from this call.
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
    // The watch counts on from the present checkCount, so Init must have set it to 0 before.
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
    // With a check pending, a count of 11 or more answers false even if a room shows the user's
    // own game; at 10 the rooms are still examined.
    if (FShared->ProbeFlag && checkCount > 10)
        return false;
    for (const auto& room : LocalRooms()) {
        if (room->GameIndex() == -1)
            continue;
        // An open room is not enough: its game must still be among the live games and have the
        // user as a player. A room with index -1 has no game to look up.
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
    // repaint draws at once, where update would wait for the event loop, so the text is visible
    // even if the caller goes on to block this thread.
    ssLayout->repaint();
    if (AutoHide)
        Timer2->Start();
}

void TbisaiFrame::InfoItemClick(QString& Word)
{
    try {
        // Works on a copy, so the caller's Word stays whole. "highgame A`B`57`" gives black "A",
        // white "B" and game 57; another leading word or an id that is not a number ends the call
        // silently.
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
        // An open room is looked for before the live game is checked, so a click still leads to
        // its tab when the game has already ended. No second request to watch goes out for it.
        if (::bisai::TLocalRoom* room = RoomOfGame(gameId)) {
            if (room->TabIndex() > 0)
                TabControl1->setCurrentIndex(room->TabIndex());
            return;
        }
        const TSingleMatch* game = Lists.GameById(gameId);
        // The names must match as well as the id: if the id now belongs to a game between other
        // players, the one clicked counts as ended.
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
    // Tested before the 15 mark. Without the flag each pass of 15 sends a probe and restarts at 0,
    // so 20 is reached only when the flag is set on ticks 15 to 19.
    if (checkCount >= 20) {
        Timer3->Stop();
        // Resets before telling the hall, so that "disconnect" goes out with the rooms already
        // closed and the lists empty. Init has also cleared the flag and the count by then.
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
    // The flag is read before it is cleared, because it decides on the notice. Answers to the
    // automatic probe just restart the count, unless a user's check is pending too.
    const bool asked = FShared->ProbeFlag;
    FShared->ProbeFlag = false;
    checkCount = 0;
    if (asked)
        ShowNotice(QStringLiteral("你和大厅的网络连接正常!!"), true);
}

void TbisaiFrame::ResetAfterLinkLoss()
{
    // Rooms close while their games are still in Lists, since Init empties it. The grid is rebuilt
    // last, from the emptied data.
    CloseAllRooms();
    TabsAfterClose();
    Init();
    RefreshTables();
}

// ----- buttons and timers

void TbisaiFrame::Button1Click()
{
    Timer1->Stop();
    // Sent last: nothing of the frame is touched after the hall has been told to close it.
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
    // A cup match has no results overlay; both of its buttons lead to the lottery ranking instead.
    if (IsSCCup) {
        Button7Click();
        return;
    }
    ShowInFront(jieguoLayout);
    // Clearing a filled box makes its index -1, and the first item added makes it 0. Both changes
    // run FillResultList, which must therefore accept -1.
    ComboBox2->clear();
    ComboBox2->addItem(QStringLiteral("全部结果"));
    // Entry 0 stands for all rounds, so entry n is round n. With Rounds at 3 the box holds four
    // entries.
    for (int32_t n = 1; n <= Rounds; ++n)
        ComboBox2->addItem(QStringLiteral("第") + QString::number(n) + QStringLiteral("轮"));
    ComboBox2->setCurrentIndex(0);
    // Limits the requests: an opening at 0 s asks, one at 30 s shows the stored results, and after
    // the tick at 60 s the next opening asks again.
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
    // One running game of the user is enough to refuse; the ready panel opens only after the whole
    // list has been searched without a hit.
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
    // Unlike Button2Click, this closes the panel without sending 310006.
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
    // Only marks the results as old. The request itself waits for the next OpenResults, so a
    // closed overlay causes no traffic.
    NowNeedGetNewHistory = true;
}

void TbisaiFrame::Timer2Timer()
{
    // Stopping in its own tick makes the timer run once per notice; otherwise it would go on
    // hiding later notices that were shown without AutoHide.
    Timer2->Stop();
    ssLayout->hide();
}

void TbisaiFrame::Timer5Timer()
{
    RefreshTables();
}

} // namespace match::bisai
