// The game room's frame: its controls and layout, the set-up and reset, the modes and button
// sets, the looks, the question routine and the timers' life.
#include "client/play/gameboard.h"

#include <array>

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>

#include "common/myUtilsItems.h"
#include "go/board/forms/vg_boards_forplay.h"
#include "go/record/aliasQipu_forplay.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"
#include "platform/ui/windowPlacement.h"

namespace play {

// The lobby room takes the policy's defaults as they stand. The object is a function-local static,
// built on the first call, so the returned reference stays valid until the program ends.
const TRoomPolicy& TRoomPolicy::Lobby()
{
    static const TRoomPolicy policy;
    return policy;
}

// Starts from the same defaults as Lobby() and overrides only what differs. A field added to
// TRoomPolicy therefore has its default in both kinds of room until it is also set here. The
// lambda runs once, on the first call.
const TRoomPolicy& TRoomPolicy::Match()
{
    static const TRoomPolicy policy = [] {
        TRoomPolicy p;
        // A factory, not a board: StartShowBoard calls it when the room has no board yet.
        p.NewBoard = NewMatchBoard;
        p.SeedsKoOnLoad = false;
        p.PlaysInIdleMode = true;
        p.NumbersButtonMutesCaptures = true;
        p.CoordinatesButton = false;
        // Sound then depends on the flag in the shared state, so a change made in one room is
        // heard in the others that hold the same TRoomShared.
        p.SharedSoundSwitch = true;
        p.LossOnTimeFillsBar = false;
        // StartShowBoard refills brokenTimeTotal only once it has run down to zero, instead of at
        // each new game.
        p.KeepsReconnectionAllowance = true;
        p.TeacherCallSpacing = 20;
        p.AdminCallSpacing = 20;
        p.RefusesAdminCallInMatches = false;
        p.AdminCallInCountingOnline = true;
        p.NetCheckMore = false;
        p.NetCheckLock = 5;
        p.NetCheckLockRestarts = true;
        p.CaptureDrawNamesOperator = true;
        p.ContinueTitle = u"申请和棋";
        p.CountVerdictTitle = u"和棋";
        p.RewardsNeedAMove = false;
        return p;
    }();
    return policy;
}

std::unique_ptr<go::forplay::TvgWQBoard> NewPlayBoard(QWidget* Parent)
{
    return std::make_unique<go::forplay::TvgWQBoard>(Parent);
}

// The match board is handed out through the play board's type, so the room drives both kinds
// through one pointer and never asks which it has.
std::unique_ptr<go::forplay::TvgWQBoard> NewMatchBoard(QWidget* Parent)
{
    return std::make_unique<go::formatch::TvgWQBoard>(Parent);
}

namespace {

// The width of the right-hand column.
constexpr int RightWidth = 290;

// Plain text is set because QLabel otherwise guesses the format, and a player's name that looks
// like markup would be rendered instead of shown as typed.
QLabel* NewLabel(QWidget* Parent, const QString& Text = {})
{
    auto* label = new QLabel(Text, Parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// A null Shared gives the room a private state of its own, so FShared can be used without a test.
// The board is not made here but in StartShowBoard; until then selfBoard is null and the methods
// that use it must check.
TMatchWindow::TMatchWindow(QWidget* Parent, std::shared_ptr<TRoomShared> Shared,
                           const TRoomPolicy& Policy)
    : QWidget(Parent), FShared(Shared ? std::move(Shared) : std::make_shared<TRoomShared>()),
      FPolicy(Policy)
{
    // Builds a timer whose tick runs a member function inside Guarded. Tick is captured by value
    // because the callback outlives this constructor.
    auto timer = [this](int32_t Interval, void (TMatchWindow::*Tick)()) {
        auto t = std::make_unique<go::TBoardTimer>(Interval);
        t->OnTimer = [this, Tick] { Guarded([&] { (this->*Tick)(); }); };
        return t;
    };
    Timer1 = timer(1000, &TMatchWindow::Timer1Timer);
    Timer2 = timer(1000, &TMatchWindow::Timer2Timer);
    // A one-shot: it stops itself on its first tick, 3 seconds after its start, and sets canSpeak
    // again. Timer6 does the same for canTijiao after 10 seconds.
    Timer3 = std::make_unique<go::TBoardTimer>(3000);
    Timer3->OnTimer = [this] {
        Timer3->Stop();
        canSpeak = true;
    };
    Timer4 = timer(1000, &TMatchWindow::Timer4Timer);
    Timer6 = std::make_unique<go::TBoardTimer>(10000);
    Timer6->OnTimer = [this] {
        Timer6->Stop();
        canTijiao = true;
    };
    Timer7 = timer(1000, &TMatchWindow::Timer7Timer);
    Timer8 = timer(1000, &TMatchWindow::Timer8Timer);
    // Also a one-shot, giving the clicks back to the board after 3 seconds. The board may have
    // been freed meanwhile, hence the test. Code that stops this timer early has to set CanClick
    // itself, as Setboardtype and ClearAll do.
    Timer9 = std::make_unique<go::TBoardTimer>(3000);
    Timer9->OnTimer = [this] {
        Timer9->Stop();
        if (selfBoard)
            selfBoard->CanClick = true;
    };
    donghuaTimer = timer(200, &TMatchWindow::donghuaTimerTimer);
    // Has to be set before CreateControls, which passes it to the buttons as the folder of their
    // pictures.
    filepath = ProgramFolder();
    CreateControls();
    resize(1012, 715);
    // A room that is never shown still lays out its controls and its board.
    LayoutControls();
}

// The room can get here with or without a FreeAll before, so the board pointers may already be
// null. The timers are members and are still alive at this point, so they can be stopped.
TMatchWindow::~TMatchWindow()
{
    // The lock of the network check never stays behind a room that is gone.
    ReleaseNetCheck();
    // The boards go before the room's other members; no word of theirs reaches it then.
    for (go::forplay::TvgWQBoard* board : {selfBoard.get(), tmpBoardForNow.get()})
        if (board)
            board->OnSendOut = nullptr;
    for (go::TBoardTimer* t : AllTimers())
        t->Stop();
}

// ----- controls and layout

void TMatchWindow::CreateControls()
{
    // Two halves: Rectangle1 will hold the board, RightPanel the column of players, buttons and
    // chat. The controls are made with plain new and belong to their Qt parents, so the raw member
    // pointers are never deleted by hand.
    Rectangle1 = new QWidget(this);
    RightPanel = new QWidget(this);
    QWidget* r = RightPanel;

    bpImage = new TRoomPicture(r);
    wpImage = new TRoomPicture(r);
    bpName = NewLabel(r);
    wpName = NewLabel(r);
    blackschool = NewLabel(r);
    whiteschool = NewLabel(r);
    bkill = NewLabel(r, QStringLiteral("0"));
    wkill = NewLabel(r, QStringLiteral("0"));
    bptime = new QProgressBar(r);
    wptime = new QProgressBar(r);
    for (QProgressBar* bar : {bptime, wptime}) {
        // The bars carry no text of their own; bpTimeText and wpTimeText stand right under them
        // for that.
        bar->setTextVisible(false);
        bar->setRange(0, 30);
        bar->setValue(0);
    }
    bpTimeText = NewLabel(r);
    wpTimeText = NewLabel(r);
    stepcount = NewLabel(r);
    basicInfo = NewLabel(r);

    // Two rows of 18 at y 0 and 20, which fit the height of 40 that LayoutControls gives this
    // block. It stays hidden until there is a score to show.
    Layout7 = new QWidget(r);
    blackMu = NewLabel(Layout7);
    whiteMu = NewLabel(Layout7);
    auto* muNote = NewLabel(Layout7, QStringLiteral("显示的双方目数已包含贴目"));
    NewLabel(Layout7, QStringLiteral("黑方目数"))->setGeometry(0, 0, 60, 18);
    blackMu->setGeometry(60, 0, 70, 18);
    NewLabel(Layout7, QStringLiteral("白方目数"))->setGeometry(140, 0, 60, 18);
    whiteMu->setGeometry(200, 0, 70, 18);
    muNote->setGeometry(0, 20, 280, 18);
    Layout7->hide();

    brokenLayout = new QWidget(r);
    // With eight digits Qt reads the alpha first: FF is opaque, CC0000 a dark red. The style
    // passes on to the label inside, which is how its text turns white.
    brokenLayout->setStyleSheet(QStringLiteral("background-color: #FFCC0000; color: white;"));
    // Matches the full allowance of 300 seconds that StartShowBoard sets.
    brokentimeText = NewLabel(brokenLayout, QStringLiteral("05:00"));
    brokentimeText->setAlignment(Qt::AlignCenter);
    brokentimeText->setGeometry(0, 0, 100, 40);
    brokenLayout->hide();

    VertScrollBox1 = new QScrollArea(r);
    // Made without a parent because setWidget takes ownership of it.
    PeopleBox = new QWidget;
    VertScrollBox1->setWidget(PeopleBox);
    // The scroll area will not stretch PeopleBox, so its size has to be set in code.
    VertScrollBox1->setWidgetResizable(false);
    VertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Mouse presses in a scroll area arrive at its viewport, not at the area itself, so the filter
    // must sit there; eventFilter compares against the same object.
    VertScrollBox1->viewport()->installEventFilter(this);
    // Keeps the scroll offset at hand; eventFilter adds it to a click's position to find the place
    // within the list.
    connect(VertScrollBox1->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int Value) { PositionYChanged = float(Value); });

    // Makes a caption button that calls a member function inside Guarded. Click is captured by
    // value, since the button lives on after CreateControls returns.
    auto button = [this](QWidget* Parent, const QString& Caption, void (TMatchWindow::*Click)()) {
        auto* b = new TRoomButton(Caption, Parent);
        b->OnClick = [this, Click] { Guarded([&] { (this->*Click)(); }); };
        return b;
    };

    NormalLayout = new QWidget(r);
    // Each replay button's pictures: normal, under the pointer, pressed.
    struct TReplay {
        // The address of the member pointer that is to receive the button, filled in at the end of
        // the loop below.
        TRoomButton** Button;
        const char16_t* Caption;
        const char* Pictures[3];
        // The code handed to ReplayButtonUp. 0 is no replay step: it marks the button that goes to
        // Image35Click instead.
        int32_t Code;
    };
    const TReplay replays[] = {
        {&Image32, u"|<", {"radiz/a29.png", "radiz/a29-1.png", "radiz/a29-2.png"}, -4},
        {&Image30, u"<<", {"radiz/a33.png", "radiz/a33-1.png", "radiz/a33-2.png"}, -7},
        {&Image28, u"<", {"radiz/a31.png", "radiz/a31-1.png", "radiz/a31-2.png"}, -2},
        {&Image29, u">", {"radiz/a32.png", "radiz/a32-1.png", "radiz/a32-2.png"}, -3},
        {&Image31, u">>", {"radiz/a34.png", "radiz/a34-1.png", "radiz/a34-2.png"}, -6},
        {&Image33, u">|", {"radiz/a28.png", "radiz/a28-1.png", "radiz/a28-2.png"}, -5},
        {&Image35, u"#", {"radiz/a14.png", "radiz/a14-1.png", "radiz/a14-2.png"}, 0},
    };
    // Seven buttons of 36, one each 40 pixels: they start at 2, 42 and so on up to 242, and the
    // last ends at 278, inside the bar's 282.
    int x = 2;
    for (const TReplay& rp : replays) {
        auto* b = new TRoomButton(QString::fromUtf16(rp.Caption), NormalLayout);
        b->SetPictures(filepath, QLatin1String(rp.Pictures[0]), QLatin1String(rp.Pictures[1]),
                       QLatin1String(rp.Pictures[2]));
        b->setGeometry(x, 2, 36, 32);
        x += 40;
        // Copied out of the table because the handler outlives it; a captured reference to rp
        // would dangle after this function.
        const int32_t code = rp.Code;
        if (code == 0)
            b->OnClick = [this] { Guarded([&] { Image35Click(); }); };
        else
            b->OnClick = [this, code] { Guarded([&] { ReplayButtonUp(code); }); };
        *rp.Button = b;
    }

    playLayout = new QWidget(r);
    Image10 = button(playLayout, QStringLiteral("放弃一手"), &TMatchWindow::Image10Click);
    Image11 = button(playLayout, QStringLiteral("申请和棋"), &TMatchWindow::Image11Click);
    Image12 = button(playLayout, QStringLiteral("申请数棋"), &TMatchWindow::Image12Click);
    Image13 = button(playLayout, QStringLiteral("认输"), &TMatchWindow::Image13Click);
    Image14 = button(playLayout, QStringLiteral("提交结果"), &TMatchWindow::Image14Click);
    Image15 = button(playLayout, QStringLiteral("重新数棋"), &TMatchWindow::Image15Click);
    Image19 = button(playLayout, QStringLiteral("继续对局"), &TMatchWindow::Image19Click);
    // The bar is 282 wide and the match places resign as far right as 226: 56 wide, it ends at
    // the bar's edge; the counting set (submit at 2, continue, recount at 151, resign) leaves a
    // gap between each two.
    Image10->setGeometry(2, 2, 66, 32);
    Image11->setGeometry(72, 2, 66, 32);
    Image12->setGeometry(142, 2, 66, 32);
    Image13->setGeometry(212, 2, 56, 32);
    // The counting buttons start in the places for a game that is not a match: submit from 26 to
    // 96 and recount from 126 to 196, with Image19 hidden. Image19 lies across both, so
    // SetButtonPanelMode moves the two apart when it shows it.
    Image14->setGeometry(26, 2, 70, 32);
    Image19->setGeometry(76, 2, 70, 32);
    Image15->setGeometry(126, 2, 70, 32);
    playLayout->hide();

    Memo1 = new QPlainTextEdit(r);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    comboTextBox1 = new QComboBox(r);
    Text8 = new TRoomButton(QStringLiteral("短语"), r);
    // The phrases are read once, here. Each action keeps its own copy of its phrase, so the list
    // need not outlive the loop.
    PopupMenu1 = new QMenu(this);
    for (const QString& phrase : Phrases())
        PopupMenu1->addAction(phrase, this,
                              [this, phrase] { Guarded([&] { SendPhrase(phrase); }); });
    // popup() returns at once, where exec() would run an event loop of its own inside the click
    // handler.
    Text8->OnClick = [this] { PopupMenu1->popup(QCursor::pos()); };

    studentLayout = new QWidget(r);
    Text9 = button(studentLayout, QStringLiteral("加为好友"), &TMatchWindow::Text9Click);
    Text10 = button(studentLayout, QStringLiteral("加入黑名单"), &TMatchWindow::Text10Click);
    Text9->setGeometry(0, 0, 60, 20);
    Text10->setGeometry(64, 0, 72, 20);
    // Shares its place with studentLayout in LayoutControls, so one of the two has to be hidden;
    // this one starts hidden.
    teacherLayout = new QWidget(r);
    Text11 = button(teacherLayout, QStringLiteral("判和"), &TMatchWindow::Text11Click);
    Text12 = button(teacherLayout, QStringLiteral("黑胜"), &TMatchWindow::Text12Click);
    Text13 = button(teacherLayout, QStringLiteral("白胜"), &TMatchWindow::Text13Click);
    Text2 = button(teacherLayout, QStringLiteral("盘面"), &TMatchWindow::Text2Click);
    Text11->setGeometry(0, 0, 34, 20);
    Text12->setGeometry(36, 0, 34, 20);
    Text13->setGeometry(72, 0, 34, 20);
    Text2->setGeometry(108, 0, 34, 20);
    teacherLayout->hide();

    Edit1 = new QLineEdit(r);
    Edit1->setPlaceholderText(QStringLiteral("输入文字..."));
    // Return in the edit and the send button end in the same Button1Click, so checks on sending
    // belong there and not in these handlers.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { Guarded([&] { Button1Click(); }); });
    PopupMenu2 = new QMenu(this);
    PopupMenu2->addAction(QStringLiteral("复制"), this, [this] {
        Edit1->copy();
        Edit1->setFocus();
    });
    PopupMenu2->addAction(QStringLiteral("粘贴"), this, [this] {
        Edit1->paste();
        Edit1->setFocus();
    });
    PopupMenu2->addSeparator();
    PopupMenu2->addAction(QStringLiteral("全选"), this, [this] { Edit1->selectAll(); });
    // With this policy Qt emits customContextMenuRequested instead of opening the line edit's
    // built-in menu. The point comes in Edit1's own coordinates and must be mapped to the screen
    // for popup().
    Edit1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Edit1, &QLineEdit::customContextMenuRequested, this,
            [this](const QPoint& At) { PopupMenu2->popup(Edit1->mapToGlobal(At)); });
    Button1 = new QPushButton(QStringLiteral("发送"), r);
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([&] { Button1Click(); }); });

    controlLayout = new QWidget(r);
    Image3 = button(controlLayout, QStringLiteral("呼叫老师"), &TMatchWindow::Image3Click);
    Image4 = button(controlLayout, QStringLiteral("提交网管"), &TMatchWindow::Image4Click);
    Image16 = button(controlLayout, QStringLiteral("检查网络"), &TMatchWindow::Image16Click);
    Image17 = button(controlLayout, QStringLiteral("关闭棋盘"), &TMatchWindow::Image17Click);
    Image3->setGeometry(2, 2, 66, 30);
    Image4->setGeometry(72, 2, 66, 30);
    Image16->setGeometry(142, 2, 66, 30);
    Image17->setGeometry(212, 2, 66, 30);

    // These two are children of the room itself and not of the column: LayoutControls puts them in
    // the strip under the board.
    Image18 = button(this, QStringLiteral("放大"), &TMatchWindow::Image18Click);
    Image20 = button(this, QStringLiteral("坐标"), &TMatchWindow::Image20Click);
    Image20->hide();

    // Over the board: the opponent's submitted result and the result animation.
    Layout8 = new QWidget(this);
    // A plain child widget paints no background of its own, and the board would show through
    // between the labels.
    Layout8->setAutoFillBackground(true);
    NewLabel(Layout8, QStringLiteral("对方提交的数棋结果"))->setGeometry(10, 6, 220, 20);
    dstjw = NewLabel(Layout8);
    dsjgb = NewLabel(Layout8);
    dsjg = NewLabel(Layout8);
    dstjw->setGeometry(10, 30, 100, 20);
    dsjgb->setGeometry(120, 30, 100, 20);
    dsjg->setGeometry(10, 54, 200, 20);
    Image7 = button(Layout8, QStringLiteral("同意结果"), &TMatchWindow::Image7Click);
    Image8 = button(Layout8, QStringLiteral("认输"), &TMatchWindow::Image8Click);
    Image9 = button(Layout8, QStringLiteral("取消"), &TMatchWindow::Image9Click);
    Image7->setGeometry(10, 80, 70, 28);
    Image8->setGeometry(85, 80, 70, 28);
    Image9->setGeometry(160, 80, 70, 28);
    Layout8->hide();

    // The caption buttons' pictures (the caption painted in): normal, under the pointer,
    // pressed. Without them each button shows its caption on a plain face.
    const std::pair<TRoomButton*, std::array<const char*, 3>> captionPictures[] = {
        {Image10,
         {"radiz/room/Image10.png", "radiz/room/Image10-1.png", "radiz/room/Image10-2.png"}},
        {Image11,
         {"radiz/room/Image11.png", "radiz/room/Image11-1.png", "radiz/room/Image11-2.png"}},
        {Image12,
         {"radiz/room/Image12.png", "radiz/room/Image12-1.png", "radiz/room/Image12-2.png"}},
        {Image13,
         {"radiz/room/Image13.png", "radiz/room/Image13-1.png", "radiz/room/Image13-2.png"}},
        {Image14,
         {"radiz/room/Image14.png", "radiz/room/Image14-1.png", "radiz/room/Image14-2.png"}},
        {Image19,
         {"radiz/room/Image19.png", "radiz/room/Image19-1.png", "radiz/room/Image19-2.png"}},
        {Image15,
         {"radiz/room/Image15.png", "radiz/room/Image15-1.png", "radiz/room/Image15-2.png"}},
        {Image3, {"radiz/room/Image3.png", "radiz/room/Image3-1.png", "radiz/room/Image3-2.png"}},
        {Image4, {"radiz/room/Image4.png", "radiz/room/Image4-1.png", "radiz/room/Image4-2.png"}},
        {Image16,
         {"radiz/room/Image16.png", "radiz/room/Image16-1.png", "radiz/room/Image16-2.png"}},
        {Image17,
         {"radiz/room/Image17.png", "radiz/room/Image17-1.png", "radiz/room/Image17-2.png"}},
        {Image7, {"radiz/room/Image7.png", "radiz/room/Image7-1.png", "radiz/room/Image7-2.png"}},
        {Image8, {"radiz/room/Image8.png", "radiz/room/Image8-1.png", "radiz/room/Image8-2.png"}},
        {Image9, {"radiz/room/Image9.png", "radiz/room/Image9-1.png", "radiz/room/Image9-2.png"}},
        {Image18,
         {"radiz/room/Image18.png", "radiz/room/Image18-1.png", "radiz/room/Image18-2.png"}},
        {Image20,
         {"radiz/room/Image20.png", "radiz/room/Image20-1.png", "radiz/room/Image20-2.png"}},
    };
    for (const auto& [b, pictures] : captionPictures)
        b->SetPictures(filepath, QLatin1String(pictures[0]), QLatin1String(pictures[1]),
                       QLatin1String(pictures[2]));

    donghuaLayout = new QWidget(this);
    dhImage = new TRoomPicture(donghuaLayout);
    // Has to stay the same size as donghuaLayout in LayoutControls, 400 by 400, or the picture is
    // cut off or leaves a margin.
    dhImage->setGeometry(0, 0, 400, 400);
    donghuaLayout->hide();
    // The result, the animation and the opponent's lost-link countdown are shown over the
    // board and the players on purpose.
    for (QWidget* w : {Layout8, donghuaLayout, brokenLayout})
        MarkLayered(w);
}

void TMatchWindow::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    LayoutControls();
}

// Places everything by hand, with no Qt layouts, so a new control needs a line here. It uses the
// controls without null tests, so CreateControls must have run. For the first size of 1012 by 715
// the board's area is 722 by 685 and the column starts at 722.
void TMatchWindow::LayoutControls()
{
    const int w = width(), h = height();
    const int boardWidth = qMax(0, w - RightWidth);
    // The 30 pixels left free at the bottom hold Image18 and Image20, each 26 high.
    Rectangle1->setGeometry(0, 0, boardWidth, qMax(0, h - 30));
    Image18->setGeometry(qMax(0, boardWidth - 60), qMax(0, h - 28), 56, 26);
    Image20->setGeometry(qMax(0, boardWidth - 120), qMax(0, h - 28), 56, 26);
    RightPanel->setGeometry(boardWidth, 0, RightWidth, h);
    // Centred over the board's area. When the area is narrower than the panel, qMax pins it to the
    // left edge instead of letting it start outside the room.
    Layout8->setGeometry(qMax(0, (boardWidth - 240) / 2), qMax(0, (h - 120) / 2), 240, 120);
    donghuaLayout->setGeometry(qMax(0, (boardWidth - 400) / 2), qMax(0, (h - 400) / 2), 400, 400);

    // The column: players and clocks, the game, the score, the people, the buttons, the log
    // and the chat, the calls at the bottom.
    bpImage->setGeometry(4, 4, 44, 44);
    bpName->setGeometry(52, 4, 92, 18);
    blackschool->setGeometry(52, 22, 92, 18);
    bkill->setGeometry(52, 40, 92, 16);
    bptime->setGeometry(4, 60, 138, 8);
    bpTimeText->setGeometry(4, 70, 138, 18);
    wpImage->setGeometry(148, 4, 44, 44);
    wpName->setGeometry(196, 4, 92, 18);
    whiteschool->setGeometry(196, 22, 92, 18);
    wkill->setGeometry(196, 40, 92, 16);
    wptime->setGeometry(148, 60, 138, 8);
    wpTimeText->setGeometry(148, 70, 138, 18);
    // Only y and the size are set. The x belongs to Setboardtype, which puts the countdown over
    // one player or the other; a fixed x here would undo that at the next resize.
    brokenLayout->setGeometry(brokenLayout->x(), 8, 100, 40);
    stepcount->setGeometry(4, 92, 100, 18);
    basicInfo->setGeometry(108, 92, 180, 18);
    Layout7->setGeometry(4, 112, 282, 40);
    VertScrollBox1->setGeometry(4, 156, 282, 104);
    // The replay bar and the playing bar share one place; SetButtonPanelMode shows one and hides
    // the other.
    NormalLayout->setGeometry(4, 264, 282, 36);
    playLayout->setGeometry(4, 264, 282, 36);
    // From here down the column is measured from the bottom edge, so the calls and the chat stay
    // put there and the log takes up the change in height.
    const int bottom = h - 34;
    controlLayout->setGeometry(4, bottom, 282, 34);
    Edit1->setGeometry(4, bottom - 28, 226, 24);
    Button1->setGeometry(234, bottom - 28, 52, 24);
    comboTextBox1->setGeometry(4, bottom - 54, 90, 22);
    Text8->setGeometry(98, bottom - 54, 40, 22);
    studentLayout->setGeometry(142, bottom - 53, 144, 20);
    teacherLayout->setGeometry(142, bottom - 53, 144, 20);
    // At a height of 715 bottom is 681, so the log is 319 high and ends at 623, 4 pixels above the
    // chat row at 627. It never gets lower than 40.
    Memo1->setGeometry(4, 304, 282, qMax(40, bottom - 58 - 304));
    Rectangle1Resize();
    LayoutObserverRows();
}

// Fits the largest centred square into the board's area: 722 by 685 gives a side of 685 and a left
// margin of 18. LayoutControls calls it on each resize and StartShowBoard once the board exists;
// before that there is nothing to fit.
void TMatchWindow::Rectangle1Resize()
{
    if (!selfBoard)
        return;
    const int side = qMin(Rectangle1->width(), Rectangle1->height());
    const QRect square((Rectangle1->width() - side) / 2, (Rectangle1->height() - side) / 2, side,
                       side);
    // An unchanged square needs no redraw, which spares the board a refresh on resizes that do not
    // touch it.
    if (selfBoard->geometry() == square)
        return;
    selfBoard->setGeometry(square);
    selfBoard->refreshBoard();
}

// Only looks on: the event always goes to the base class as well, so the scroll area works as
// usual.
bool TMatchWindow::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == VertScrollBox1->viewport()) {
        if (Event->type() == QEvent::MouseButtonPress) {
            const auto* e = static_cast<QMouseEvent*>(Event);
            // The event's y counts from the top of the visible part. Adding the scroll offset
            // gives the place in the whole list: a click at 30 with the list scrolled by 50 lies
            // at 80.
            Guarded([&] { VertScrollBox1MouseDown(float(e->position().y()) + PositionYChanged); });
        } else if (Event->type() == QEvent::Resize) {
            // The rows are laid out anew because the visible area has changed size.
            Guarded([&] { LayoutObserverRows(); });
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// ----- set-up, reset and release

void TMatchWindow::StartShowBoard()
{
    // The first call builds the board and the record; later calls, as from ClearAll, keep both and
    // only reset the game's state. After FreeAll it does nothing, so a released room does not grow
    // a new board.
    if (FReleased)
        return;
    Guarded([&] {
        // Makes any question still open from the last game return Void; see Question.
        ++FGameSerial;
        // The match client's allowance is the owner's until it is used up.
        if (!FPolicy.KeepsReconnectionAllowance || brokenTimeTotal <= 0) {
            brokenTimeTotal = MaxBrokenTime = 300;
            NowBrokenTotalTime = 5;
        }
        ReceivedTizi = false;
        CurrentColor = 1;
        CurrentSelected = -1;
        PositionYChanged = 0;
        peacecount = 3;
        teacherCount = 3;
        adminCount = 0;
        selfResultStr.clear();
        selfResultInfo.clear();
        TheLastStep.clear();
        HavePassed = 0;
        selfBroken = false;
        brokenType = 0;
        canSpeak = canTijiao = canStep = canPlayWav = canShuqi = true;
        // The shared flag is SoundsOn()'s source under this policy, so a new game turns the sound
        // on for all rooms that share it, even if it was switched off.
        if (FPolicy.SharedSoundSwitch)
            FShared->SoundOn = true;
        blackd = whited = 0;
        isBisai = false;

        filepath = ProgramFolder();
        // FileExists and LoadStonePictures join the folder and the relative name with a plain +,
        // so the separator has to be there already.
        if (!filepath.endsWith(u'/') && !filepath.endsWith(u'\\'))
            filepath += u'/';

        if (!selfBoard) {
            selfBoard = FPolicy.NewBoard(Rectangle1);
            selfBoard->SetShowCor(true);
            // White comes first, then black. LoadStonePictures keeps the same order, and swapping
            // the two would exchange the stones' colours.
            selfBoard->SetQiBuffer(whiteimg, blackimg);
            selfBoard->OnSendOut = [this](QString& Msg) { BoardMessageHandler(Msg); };
            Rectangle1Resize();
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            selfBoard->show();
            selfBoard->SetBoardType(taBTLocal);
            // Must agree with the type just given to the board, because Setboardtype compares
            // against FBoardType and returns early when it is equal.
            FBoardType = taBTLocal;

            using go::forplay::TBoardMarker;
            // The three markers are children of the board and are deleted with it; the room only
            // borrows them, which is why FreeAll clears the pointers.
            Indicator = new TBoardMarker(TBoardMarker::Hover, selfBoard.get());
            Indicator->setObjectName(QStringLiteral("movecursor"));
            Indicator->resize(2, 2);
            ActiveIndicator = new TBoardMarker(TBoardMarker::LastMove, selfBoard.get());
            ActiveIndicator->setObjectName(QStringLiteral("newIndicator"));
            ActiveIndicator1 = new TBoardMarker(TBoardMarker::LastMove, selfBoard.get());
            ActiveIndicator1->setObjectName(QStringLiteral("curstone"));
            for (QWidget* marker :
                 {static_cast<QWidget*>(ActiveIndicator), static_cast<QWidget*>(ActiveIndicator1)})
                marker->setAttribute(Qt::WA_TransparentForMouseEvents);
            selfBoard->SetIndicator(Indicator, 9, 9);
            selfBoard->SetActiveIndicator(ActiveIndicator, 9, 9);
            selfBoard->SetActiveIndicator1(ActiveIndicator1, 9, 9);
            selfBoard->ShowIndicator(true);
        }
        if (!selfPu) {
            selfPu = std::make_unique<go::forplay::TAliasQipu>();
            // The board holds a bare pointer and selfPu owns the record, so the record must
            // outlive the board. FreeAll frees them in that order.
            selfBoard->pu = selfPu.get();
            selfPu->BoardSize = selfBoard->BoardSize();
        }

        for (TRoomPicture* picture : {bpImage, wpImage}) {
            // The upper bound is exclusive: n runs from 1 to 11.
            const int n = QRandomGenerator::global()->bounded(1, 12);
            picture->LoadPicture(filepath, QStringLiteral("radiz/touxiang%1.png").arg(n));
        }
    });
}

// Readies the room for another game without freeing the board or the record: first it stops what
// is running and empties both, then StartShowBoard resets the counters and flags.
void TMatchWindow::ClearAll()
{
    if (FReleased)
        return;
    Guarded([&] {
        // A room reused within the result animation never shows the old result.
        StopResultAnimation();
        // A countdown of this room would leave every room locked out of the network check.
        ReleaseNetCheck();
        // Stopping Timer9 here also cancels the tick that would have given the clicks back, so
        // CanClick is set by hand further down.
        for (go::TBoardTimer* t : {Timer1.get(), Timer2.get(), Timer3.get(), Timer6.get(),
                                   Timer7.get(), Timer8.get(), Timer9.get()})
            t->Stop();
        brokenLayout->hide();
        Layout7->hide();
        Layout8->hide();
        if (selfBoard) {
            selfBoard->Clear();
            // The end of the last game blocked the clicks; a watching room of the next game
            // must take them for its marks.
            selfBoard->CanClick = true;
        }
        if (selfPu)
            selfPu->ClearAll();
        isPlaying = isObserving = false;
        blackchi = whitechi = 0;
        // Image35Click may have turned this off during the last game.
        playeatsound = true;
        RemoveAllObservers();
    });
    // StartShowBoard tests FReleased for itself, so a room released during the clearing above is
    // not set up again.
    StartShowBoard();
}

// Releases the boards and records while the widget itself lives on. A second call does nothing,
// and from then on StartShowBoard and ClearAll return at once.
void TMatchWindow::FreeAll()
{
    if (FReleased)
        return;
    // Set before anything is freed, so that calls arriving during the teardown already find the
    // room released. The new serial turns a question still open into Void.
    FReleased = true;
    ++FGameSerial;
    // No tick reaches the room or a board from here on.
    for (go::TBoardTimer* t : AllTimers())
        t->Stop();
    ReleaseNetCheck();
    // The boards' own timers (the click guard) go with the boards, freed below.
    for (go::forplay::TvgWQBoard* board : {selfBoard.get(), tmpBoardForNow.get()})
        if (board)
            board->OnSendOut = nullptr;
    RemoveAllObservers();
    // Cleared before the board goes, since deleting the board deletes the markers they point to.
    Indicator = ActiveIndicator = ActiveIndicator1 = nullptr;
    // The board goes before selfPu because its pu points to that record.
    selfBoard.reset();
    tmpBoardForNow.reset();
    tmpQipuforNow.reset();
    selfPu.reset();
}

// ----- modes

TAliasBoardType TMatchWindow::PlayingMode() const
{
    // Counting is a phase of a game, not a seat. For black, FBoardType becomes taBTCalc while
    // OriBoardType still says taBTSelfblack, and that is what callers get.
    if (FBoardType == taBTCalc && selfBoard)
        return selfBoard->OriBoardType;
    return FBoardType;
}

// 1 for black, 2 for white, 0 for a room without a seat. It goes through PlayingMode, so a player
// keeps the colour while counting.
int32_t TMatchWindow::SeatColour() const
{
    switch (PlayingMode()) {
    case taBTSelfblack:
        return 1;
    case taBTSelfwhite:
        return 2;
    default:
        return 0;
    }
}

// Changes the mode in a fixed order: the room's own FBoardType, then the buttons and markers for
// the mode, then the chat targets, and the board's type last. Without a board, or when the mode
// stays the same, nothing happens.
void TMatchWindow::Setboardtype(TAliasBoardType Value)
{
    if (!selfBoard || Value == FBoardType)
        return;
    Guarded([&] {
        // Both panels go at each change of mode, so a score or an offered result from the mode
        // being left does not linger.
        Layout7->hide();
        Layout8->hide();
        // Set before the switch because FillChatTargets reads the mode through PlayingMode, which
        // starts from this field.
        FBoardType = Value;
        switch (Value) {
        case taBTLocal:
            // The pending unlock is no longer needed, as the next line gives the clicks back at
            // once. Both seats do the same.
            Timer9->Stop();
            selfBoard->CanClick = true;
            selfBoard->UndoRemoveAll();
            SetButtonPanelMode(0);
            Indicator->show();
            selfBoard->SetIndicator(Indicator, 9, 9);
            selfBoard->ShowIndicator(true);
            selfBoard->NowShowMoveIndicator = true;
            Timer1->Stop();
            Timer2->Stop();
            if (brokenType == 1 || brokenType == 2) {
                // 170 lies within white's half of the column (148 to 286) and 18 within black's (4
                // to 142), so type 1 covers white's entry and type 2 black's.
                brokenLayout->move(brokenType == 1 ? 170 : 18, brokenLayout->y());
                brokenLayout->show();
            }
            break;
        case taBTObserve:
            Indicator->hide();
            // Remembered so that a count entered from watching still reads as watching in
            // PlayingMode, and SeatColour stays 0.
            selfBoard->OriBoardType = taBTObserve;
            selfBoard->NowShowMoveIndicator = false;
            break;
        case taBTSelfblack:
        case taBTSelfwhite:
            Timer9->Stop();
            selfBoard->CanClick = true;
            // Keeps the seat for the time when FBoardType turns to taBTCalc; PlayingMode and
            // SeatColour depend on it then.
            selfBoard->OriBoardType = Value;
            selfBoard->UndoRemoveAll();
            selfBoard->ShowIndicator(true);
            SetButtonPanelMode(1);
            ShowTurnMarker();
            break;
        case taBTCalc:
            EnterCounting();
            break;
        default:
            break;
        }
        // The owner may have released the room on a word of the counting entry.
        if (!selfBoard)
            return;
        FillChatTargets();
        selfBoard->SetBoardType(Value);
    });
}

// Builds the list from the mode and selfRoleID. A watcher with role 0 gets just the comment entry,
// with role 1 also the school notice, with another role both the school and the platform notice.
// Outside watching and playing the notices are left out whatever the role.
void TMatchWindow::FillChatTargets()
{
    const TAliasBoardType mode = PlayingMode();
    QStringList targets;
    if (mode == taBTObserve)
        targets << QStringLiteral("评论");
    else
        targets << QStringLiteral("对手");
    const bool seat = mode == taBTSelfblack || mode == taBTSelfwhite;
    if (mode == taBTObserve || seat) {
        if (selfRoleID == 1)
            targets << QStringLiteral("学校公告");
        else if (selfRoleID != 0)
            targets << QStringLiteral("学校公告") << QStringLiteral("平台公告");
    }
    // Rebuilding always ends on the first entry, so a notice target chosen earlier does not stay
    // selected across a change of mode.
    comboTextBox1->clear();
    comboTextBox1->addItems(targets);
    comboTextBox1->setCurrentIndex(0);
    comboTextBox1->setMaxVisibleItems(int(targets.size()) + 1);
}

// Mode 0 shows the replay bar, 1 the playing buttons, 2 the counting buttons; another value leaves
// the panel as it is. isBisai is read at the moment of the call, so it has to be set beforehand.
void TMatchWindow::SetButtonPanelMode(int32_t Mode)
{
    switch (Mode) {
    case 0:
        NormalLayout->show();
        playLayout->hide();
        break;
    case 1:
        NormalLayout->hide();
        playLayout->show();
        Image10->show();
        // In a match the draw offer is not shown.
        Image11->setVisible(!isBisai);
        Image12->show();
        Image13->show();
        Image14->hide();
        Image15->hide();
        Image19->hide();
        break;
    case 2:
        NormalLayout->hide();
        playLayout->show();
        Image10->hide();
        Image11->hide();
        Image12->hide();
        Image13->show();
        Image14->show();
        Image15->show();
        // With isBisai set, submit moves to 2 and recount to 151, which frees 76 to 146 for
        // Image19 between them. Otherwise Image19 is hidden and the two stand at 26 and 126.
        Image14->move(isBisai ? 2 : 26, Image14->y());
        Image19->setVisible(isBisai);
        Image15->move(isBisai ? 151 : 126, Image15->y());
        break;
    default:
        break;
    }
}

// ----- looks

void TMatchWindow::ResetSize(int32_t inSize)
{
    if (!selfBoard)
        return;
    Guarded([&] {
        selfBoard->SetBoardSize(inSize);
        // Takes the size back from the board instead of using inSize, so the record follows the
        // size the board really has.
        if (selfPu)
            selfPu->BoardSize = selfBoard->BoardSize();
    });
}

// The first character of inType picks the stones: "2x" leads to radiz/black2.png and
// radiz/white2.png. The whole string goes on to the board.
void TMatchWindow::LoadStonePictures(const QString& inType)
{
    const QString c = inType.left(1);
    const QString black = QStringLiteral("radiz/black%1.png").arg(c);
    const QString white = QStringLiteral("radiz/white%1.png").arg(c);
    // Both pictures must exist and both must load before either is replaced, so the room never
    // mixes stones of two sets. On failure or an empty inType the old pair stays in use.
    if (!c.isEmpty() && FileExists(black) && FileExists(white)) {
        const QImage b(filepath + black), w(filepath + white);
        if (!b.isNull() && !w.isNull()) {
            blackimg = b;
            whiteimg = w;
        }
    }
    // Without a board the pictures are still kept: StartShowBoard hands them over when it makes
    // one.
    if (!selfBoard)
        return;
    selfBoard->SetQiBuffer(whiteimg, blackimg);
    selfBoard->SetQiziAndBoardtype(inType);
}

void TMatchWindow::ChangeQipan(const QString& inType)
{
    Guarded([&] { LoadStonePictures(inType); });
}

void TMatchWindow::SetQiziandBoard(const QString& intype)
{
    Guarded([&] { LoadStonePictures(intype); });
}

// Unlike ChangeQipan and SetQiziandBoard, this also stores the choice in the shared state. Only
// this room's board is redrawn here.
void TMatchWindow::Setqizitype(const QString& instr)
{
    Guarded([&] {
        FShared->StoneType = instr;
        LoadStonePictures(FShared->StoneType);
    });
}

// Writes the same switch that SoundsOn() reads under the current policy; the two have to be
// changed together.
void TMatchWindow::changeCanPlayWav(bool inBool)
{
    if (FPolicy.SharedSoundSwitch)
        FShared->SoundOn = inBool;
    else
        canPlayWav = inBool;
}

void TMatchWindow::SetMatchType(TMatchType inType)
{
    matchType = inType;
}

void TMatchWindow::Image20Click()
{
    if (selfBoard && FPolicy.CoordinatesButton)
        selfBoard->SetShowCor(!selfBoard->ShowCor());
}

// Toggles the numbers on the stones, except while counting. Under the match policy it also turns
// playeatsound off; a second press does not turn it back on, but ClearAll does.
void TMatchWindow::Image35Click()
{
    if (!selfBoard || FBoardType == taBTCalc)
        return;
    if (FPolicy.NumbersButtonMutesCaptures)
        playeatsound = false;
    selfBoard->SetWriteCount(!selfBoard->WriteCount());
}

// The room does not resize itself; it passes the wish to its owner.
void TMatchWindow::Image18Click()
{
    SendOut(QStringLiteral("zoom"));
}

// ----- the question routine

TMatchWindow::TAnswer TMatchWindow::Question(const QString& Text, const QString& Title)
{
    // MessageDlg waits for the answer while events go on, so the room may be deleted, released,
    // reset or moved to another mode meanwhile. These three values record what the question was
    // about.
    const QPointer<TMatchWindow> self(this);
    const uint32_t serial = FGameSerial;
    const TAliasBoardType mode = FBoardType;
    const TModalResult answer = MessageDlg(Text, TMsgButtons::YesNo, Title);
    // self is tested first because the other tests read members of the room. Asked at serial 4, a
    // question answered Yes after a reset has made it 5 comes back as Void, and the caller must
    // then do nothing.
    if (!self || self->FReleased || serial != FGameSerial || mode != FBoardType)
        return TAnswer::Void;
    // Closing the box in another way than by Yes counts as No.
    return answer == mrYes ? TAnswer::Yes : TAnswer::No;
}

void TMatchWindow::Inform(const QString& Text, const QString& Title)
{
    // Not waited for: the lines after the one that tells it (the opponent's next move, the
    // clock) reach the room while the box is open.
    ShowMessageWithoutWaiting(Text, Title);
}

// ----- helpers

void TMatchWindow::SendOut(const QString& Word)
{
    if (!OnSendOut)
        return;
    // The handler takes a reference it may write to, so it gets a copy; whatever it writes there
    // is dropped. It may also release the room, so callers should test selfBoard again before
    // using it.
    QString msg = Word;
    OnSendOut(msg);
}

bool TMatchWindow::SoundsOn() const
{
    return FPolicy.SharedSoundSwitch ? FShared->SoundOn : canPlayWav;
}

// The name is relative to filepath. A folder of that name does not count as a file.
bool TMatchWindow::FileExists(const QString& Relative) const
{
    return QFileInfo(filepath + Relative).isFile();
}

// A missing file or a sound switched off means silence, not an error.
void TMatchWindow::PlaySound(const QString& Relative)
{
    if (SoundsOn() && FileExists(Relative))
        PlayWavFile(Relative);
}

// The one list behind the destructor, FreeAll, SetManualTimers and AdvanceTimers. A new timer must
// be added here and the array size raised, or it could still tick in a released room. There is no
// Timer5.
std::array<go::TBoardTimer*, 9> TMatchWindow::AllTimers() const
{
    return {Timer1.get(), Timer2.get(), Timer3.get(), Timer4.get(),      Timer6.get(),
            Timer7.get(), Timer8.get(), Timer9.get(), donghuaTimer.get()};
}

// Gives 0 when there is no record or the record has no current step.
int32_t TMatchWindow::CurrentMoveNumber() const
{
    const go::TStepNode* node = selfPu ? selfPu->GetCurrentStep() : nullptr;
    return node ? node->StepCount : 0;
}

void TMatchWindow::SetManualTimers()
{
    for (go::TBoardTimer* t : AllTimers())
        t->SetManual();
}

// Feeds the timers by hand in slices of at most 100 ms: 250 becomes 100, 100 and 50, and each
// slice goes to all timers before the next begins. Zero or a negative value does nothing.
void TMatchWindow::AdvanceTimers(int32_t Milliseconds)
{
    // One step at a time, so that ticks of different timers interleave as they would.
    const QPointer<TMatchWindow> self(this);
    for (int32_t done = 0; done < Milliseconds; done += 100) {
        const int32_t step = qMin(100, Milliseconds - done);
        for (go::TBoardTimer* t : AllTimers()) {
            t->Advance(step);
            // A tick can lead to the room's deletion. After that neither the timers nor another
            // member may be touched, so the loop ends at once.
            if (!self)
                return;
        }
    }
}

} // namespace play
