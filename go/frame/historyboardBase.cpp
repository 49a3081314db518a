/*
 * Builds the record frame and connects its main board, move list, node tree, comment memo and
 * study board. The constructor makes the widgets, while InitBoard makes the main board and its
 * record and has to run before records are loaded or replayed. The boards report clicks as text
 * words; a move on the main board passes through msgfromboard, StepFromBoard and ReceiveStep,
 * where the lock is checked. The main board and the views share selfPu, so loading empties the
 * frame first. The study board plays on a separate record filled from the current position.
 */
#include "go/frame/historyboardBase.h"

#include <QCursor>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QResizeEvent>

#include "common/myUtils.h"
#include "go/board/forms/vg_boards_forplay.h"
#include "go/record/aliasQipu_fordead.h"
#include "platform/media/sound.h"
#include "platform/rtl/missingFiles.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/fileDialog.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/windowPlacement.h"

namespace go {

namespace {

// The sizes of the new-board list, in its order.
constexpr std::array<int32_t, 7> NewBoardSizes = {4, 9, 11, 13, 15, 17, 19};
// The side of a picture button.
constexpr int ButtonSide = 30;

// Accepts the plain digits 0 to 9 and nothing else: "12" passes, while "-3", "1 2", an empty text
// and digits of other scripts fail. The length is not limited, so a caller still has to check that
// the number fits.
bool DigitsOnly(const QString& Text)
{
    if (Text.isEmpty())
        return false;
    for (const QChar c : Text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

THistoryboardBase::THistoryboardBase(QWidget* Parent) : QWidget(Parent), Timer2(1000)
{
    setObjectName(QStringLiteral("historyboardFrame"));
    // The form comes first because the overlays are created after Layout1 as its siblings, which
    // stacks them above it. Handlers that open a menu or overlay built later read the member when
    // clicked, so they may be connected before it exists.
    BuildForm();
    BuildOverlays();
    BuildMenus();
    // Auto-play is armed at creation: its first tick stops it on an empty or finished record.
    Timer2.OnTimer = [this] { AutoPlayTick(); };
    Timer2.Start();
}

THistoryboardBase::~THistoryboardBase()
{
    // The timer stops first, so no tick can reach the boards or the record while they are being
    // taken down.
    Timer2.Stop();
    Timer2.OnTimer = nullptr;
    // The boards go before the records they show.
    if (xBoard) {
        // The callback and the record pointer are cleared before the delete, so a board that is
        // going away can neither call back into this frame nor follow its record.
        xBoard->OnSendOut = nullptr;
        xBoard->pu = nullptr;
    }
    if (rsBoard) {
        rsBoard->OnSendOut = nullptr;
        rsBoard->pu = nullptr;
    }
    if (selfPu)
        selfPu->OnSendOut = nullptr;
    // The boards are child widgets, which Qt would otherwise delete in the QWidget destructor,
    // after the members holding the records are gone. Deleting them here takes them off their
    // parents, so they are not deleted twice.
    delete xBoard;
    delete rsBoard;
    xBoard = nullptr;
    rsBoard = nullptr;
}

// ----- the form

TPictureButton* THistoryboardBase::NewButton(QWidget* Parent, const QString& Base,
                                             const QString& Hint, TPictureButton::TKind Kind,
                                             const QString& Caption)
{
    // The button belongs to Parent. Both pointer callbacks are stored in the button they concern,
    // so the captured b stays valid as long as they can run. An empty hint, as the study's replay
    // buttons have, opens no bubble.
    auto* b = new TPictureButton(Base, Hint, Kind, Parent, Caption);
    b->setFixedSize(ButtonSide, ButtonSide);
    // The hint is read when the pointer enters: a form may give the tool its own.
    b->OnEnter = [this, b] {
        if (!b->Hint().isEmpty())
            ShowHint(b->Hint());
    };
    b->OnLeave = [this] { HideHint(); };
    return b;
}

// Lays out three columns from left to right: the tools, the board area, which takes the spare
// width, and a right column fixed at 290 pixels. Layout1 holds all three, so disabling or fading
// it affects the whole work area at once.
void THistoryboardBase::BuildForm()
{
    setMinimumSize(760, 560);
    auto* frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    Layout1 = new QWidget(this);
    Layout1->setObjectName(QStringLiteral("Layout1"));
    frameLayout->addWidget(Layout1);
    auto* work = new QHBoxLayout(Layout1);
    work->setContentsMargins(2, 2, 2, 2);
    work->setSpacing(4);

    Layout2 = BuildToolColumn();
    work->addWidget(Layout2);

    Rectangle1 = new QWidget(Layout1);
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    Rectangle1->setMinimumSize(200, 200);
    // The board is placed in this area by hand and not by a layout, so eventFilter has to see the
    // area's resizes to fit the board again.
    Rectangle1->installEventFilter(this);
    work->addWidget(Rectangle1, 1);

    rightLayout = new QWidget(Layout1);
    rightLayout->setObjectName(QStringLiteral("rightLayout"));
    rightLayout->setFixedWidth(290);
    RightColumn = new QVBoxLayout(rightLayout);
    RightColumn->setContentsMargins(0, 0, 0, 0);
    RightColumn->setSpacing(3);
    work->addWidget(rightLayout);

    ButtonRow = NewBox(rightLayout, QStringLiteral("ButtonRow"), false, 6);
    QBoxLayout* buttons = BoxOf(ButtonRow);
    Button41 = NewPushButton(QStringLiteral("Button41"), QStringLiteral("对局研究"), ButtonRow);
    connect(Button41, &QPushButton::clicked, this, [this] { OpenStudy(); });
    buttons->addWidget(Button41);
    RightColumn->addWidget(ButtonRow);
    MoveBlock = BuildMoveBlock();
    CommentBlock = BuildCommentBlock();
    // The moves, the comment and the node tree share the right column's height by the stretches 3,
    // 1 and 2, as far as their minimum heights allow.
    RightColumn->addWidget(MoveBlock, 3);
    RightColumn->addWidget(CommentBlock, 1);

    TreeView2 = new QTreeWidget(rightLayout);
    TreeView2->setObjectName(QStringLiteral("TreeView2"));
    TreeView2->setHeaderHidden(true);
    TreeView2->setAlternatingRowColors(true);
    // Every entry is one line: the view measures one row, not each one at every rebuild.
    TreeView2->setUniformRowHeights(true);
    TreeView2->setMinimumHeight(80);
    // Key presses arrive at the tree and mouse presses at its viewport, so both are watched.
    // eventFilter turns the first into deletions and the second into right clicks; ordinary clicks
    // come through itemClicked, with false as the flag.
    TreeView2->installEventFilter(this);
    TreeView2->viewport()->installEventFilter(this);
    connect(TreeView2, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* Item) { NodeEntryClicked(Item, false); });
    RightColumn->addWidget(TreeView2, 2);
}

QWidget* THistoryboardBase::BuildToolColumn()
{
    auto* column = new QWidget(Layout1);
    column->setObjectName(QStringLiteral("Layout2"));
    auto* grid = new QGridLayout(column);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    using K = TPictureButton::TKind;
    Image3 = NewButton(column, QStringLiteral("a2"), QStringLiteral("本地对局"), K::Push);
    Image4 = NewButton(column, QStringLiteral("a3"), QStringLiteral("打开棋谱"), K::Push);
    Image5 = NewButton(column, QStringLiteral("a4"), QStringLiteral("保存棋谱"), K::Push);
    Image7 = NewButton(column, QStringLiteral("a6"),
                       QStringLiteral("黑白交替。第1手时按住SHIFT持续黑子，按住CTRL持续白子"),
                       K::Selection, QStringLiteral("黑白交替"));
    Image8 = NewButton(column, QStringLiteral("a7"), QStringLiteral("黑子"), K::Selection);
    Image9 = NewButton(column, QStringLiteral("a8"), QStringLiteral("白子"), K::Selection);
    Image11 = NewButton(column, QStringLiteral("a9"), QStringLiteral("自由作画"), K::Selection);
    Image12 = NewButton(column, QStringLiteral("a11"), QStringLiteral("画框"), K::Selection);
    Image13 = NewButton(column, QStringLiteral("a12"), QStringLiteral("画圆"), K::Selection);
    Image14 = NewButton(column, QStringLiteral("a13"), QStringLiteral("画线"), K::Selection);
    Image18 = NewButton(column, QStringLiteral("a7"), QStringLiteral("标记圆"), K::Selection);
    Image19 = NewButton(column, QStringLiteral("a15"), QStringLiteral("标记方块"), K::Selection);
    Image20 = NewButton(column, QStringLiteral("a17"), QStringLiteral("标记叉"), K::Selection);
    Image21 = NewButton(column, QStringLiteral("a16"), QStringLiteral("标记加号"), K::Selection);
    Image22 = NewButton(column, QStringLiteral("a19"), QStringLiteral("标记三角"), K::Selection);
    Image23 = NewButton(column, QStringLiteral("a20"), QStringLiteral("标记字母"), K::Selection);
    Image16 = NewButton(column, QStringLiteral("a14"), QStringLiteral("切换显示手数"), K::Push);
    Image25 = NewButton(column, QStringLiteral("a5"), QStringLiteral("悔棋"), K::Push);
    // The lock shows a23-2 while locked and a23 while open; the pointer changes nothing.
    Image27 =
        NewButton(column, QStringLiteral("a23-2"), QStringLiteral("棋盘上锁/解锁"), K::Selection);
    // The order of this list is the order on screen, two buttons to a row: entry 5 goes to row 2,
    // column 1. The name given here must match the member, since it becomes the object name.
    const QList<std::pair<TPictureButton*, const char*>> named = {
        {Image3, "Image3"},   {Image4, "Image4"},   {Image5, "Image5"},   {Image7, "Image7"},
        {Image8, "Image8"},   {Image9, "Image9"},   {Image11, "Image11"}, {Image12, "Image12"},
        {Image13, "Image13"}, {Image14, "Image14"}, {Image18, "Image18"}, {Image19, "Image19"},
        {Image20, "Image20"}, {Image21, "Image21"}, {Image22, "Image22"}, {Image23, "Image23"},
        {Image16, "Image16"}, {Image25, "Image25"}, {Image27, "Image27"}};
    int i = 0;
    for (const auto& [button, name] : named) {
        button->setObjectName(QString::fromLatin1(name));
        grid->addWidget(button, i / 2, i % 2);
        ++i;
    }
    // The row below the last button takes the spare height and keeps the buttons at the top. With
    // 19 buttons the last is in row 9, and 19 / 2 + 1 gives the empty row 10.
    grid->setRowStretch(i / 2 + 1, 1);

    Image3->OnClick = [this] {
        NewBoardLayout->show();
        NewBoardLayout->raise();
    };
    Image4->OnClick = [this] { OpenRecordFile(); };
    Image7->OnClick = [this] { SelectStoneMode(0); };
    Image8->OnClick = [this] { SelectStoneMode(1); };
    Image9->OnClick = [this] { SelectStoneMode(2); };
    // The position in this array is the tool number passed to SelectDrawingTool, so reordering the
    // entries changes which tool a button selects. The marking array below works the same way with
    // SelectMarkingTool.
    const std::array<TPictureButton*, 4> drawing = {Image11, Image12, Image13, Image14};
    for (int32_t k = 0; k < 4; ++k)
        drawing[size_t(k)]->OnClick = [this, k] { SelectDrawingTool(k); };
    const std::array<TPictureButton*, 6> marking = {Image18, Image19, Image20,
                                                    Image21, Image22, Image23};
    for (int32_t k = 0; k < 6; ++k)
        marking[size_t(k)]->OnClick = [this, k] { SelectMarkingTool(k); };
    Image16->OnClick = [this] { ToggleWriteCount(); };
    Image25->OnClick = [this] { UndoMove(); };
    Image27->OnClick = [this] { ToggleLock(); };
    return column;
}

QWidget* THistoryboardBase::BuildMoveBlock()
{
    QWidget* block = NewBox(rightLayout, QStringLiteral("moveBlock"), true);
    QBoxLayout* v = BoxOf(block);
    QWidget* top = NewBox(block, QStringLiteral("moveButtons"), false, 6);
    QBoxLayout* h = BoxOf(top);
    Button2 = NewPushButton(QStringLiteral("Button2"), QStringLiteral("返回主谱"), top);
    Button12 = NewPushButton(QStringLiteral("Button12"), QStringLiteral("下一变化"), top);
    Edit1 = new QLineEdit(QStringLiteral("1"), top);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(48);
    Button28 = NewPushButton(QStringLiteral("Button28"), QStringLiteral("Go"), top);
    Button28->setFixedWidth(40);
    h->addWidget(Button2);
    h->addWidget(Button12);
    h->addWidget(Edit1);
    h->addWidget(Button28);
    connect(Button2, &QPushButton::clicked, this, [this] { BackToMainLine(); });
    connect(Button12, &QPushButton::clicked, this, [this] { NextVariation(); });
    connect(Button28, &QPushButton::clicked, this, [this] { GoToEditNumber(); });
    v->addWidget(top);

    Rectangle20 = new QWidget(block);
    Rectangle20->setObjectName(QStringLiteral("Rectangle20"));
    Rectangle20->setMinimumHeight(100);
    // Cell (0, 0) stays empty here; InitBoard puts the move list there once it creates it. The
    // scroll bars take the cells to the right and below, and the stretches give the list the
    // remaining space.
    auto* grid = new QGridLayout(Rectangle20);
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setSpacing(0);
    ScrollBar3 = new TScrollBar(Qt::Vertical, Rectangle20);
    ScrollBar3->setObjectName(QStringLiteral("ScrollBar3"));
    ScrollBar2 = new TScrollBar(Qt::Horizontal, Rectangle20);
    ScrollBar2->setObjectName(QStringLiteral("ScrollBar2"));
    grid->addWidget(ScrollBar3, 0, 1);
    grid->addWidget(ScrollBar2, 1, 0);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(0, 1);
    v->addWidget(Rectangle20, 1);

    QWidget* replay = NewBox(block, QStringLiteral("replayRow"), false);
    QBoxLayout* r = BoxOf(replay);
    using K = TPictureButton::TKind;
    Image28 = NewButton(replay, QStringLiteral("a31"), QStringLiteral("回退一手"), K::Push);
    Image29 = NewButton(replay, QStringLiteral("a32"), QStringLiteral("前进一手"), K::Push);
    Image30 = NewButton(replay, QStringLiteral("a33"), QStringLiteral("回退十手"), K::Push);
    Image31 = NewButton(replay, QStringLiteral("a34"), QStringLiteral("前进十手"), K::Push);
    Image32 = NewButton(replay, QStringLiteral("a29"), QStringLiteral("第一手"), K::Push);
    Image33 = NewButton(replay, QStringLiteral("a28"), QStringLiteral("最后手"), K::Push);
    Image34 = NewButton(replay, QStringLiteral("a35"), QStringLiteral("自动摆棋"), K::HoverOnly);
    Image35 = NewButton(replay, QStringLiteral("a26"), QStringLiteral("打印棋谱"), K::Push);
    // The loop takes the object names by counting up from 28, so the entries have to stay in the
    // order Image28 to Image33. The code beside a button is what ReplayButton passes on to
    // GotoStep.
    const QList<std::pair<TPictureButton*, int32_t>> codes = {
        {Image28, rcBack},       {Image29, rcForward}, {Image30, rcBackTen},
        {Image31, rcForwardTen}, {Image32, rcFirst},   {Image33, rcLast}};
    int i = 28;
    for (const auto& [button, code] : codes) {
        button->setObjectName(QStringLiteral("Image%1").arg(i++));
        // The code is copied into a capture of its own, because the loop variable is gone by the
        // time the button is clicked.
        button->OnClick = [this, c = code] { ReplayButton(c); };
        r->addWidget(button);
    }
    Image34->setObjectName(QStringLiteral("Image34"));
    Image35->setObjectName(QStringLiteral("Image35"));
    Image34->OnClick = [this] { ShowPopup(*PopupMenu4); };
    r->addWidget(Image34);
    r->addWidget(Image35);
    r->addStretch(1);
    v->addWidget(replay);
    return block;
}

QWidget* THistoryboardBase::BuildCommentBlock()
{
    QWidget* block = NewBox(rightLayout, QStringLiteral("commentBlock"), true);
    QBoxLayout* v = BoxOf(block);
    QWidget* row = NewBox(block, QStringLiteral("commentButtons"), false, 6);
    QBoxLayout* h = BoxOf(row);
    Button27 = NewPushButton(QStringLiteral("Button27"), QStringLiteral("输入解说确认"), row);
    Button29 = NewPushButton(QStringLiteral("Button29"), QStringLiteral("^"), row);
    Button29->hide();
    Button30 = NewPushButton(QStringLiteral("Button30"), QStringLiteral("A+"), row);
    Button31 = NewPushButton(QStringLiteral("Button31"), QStringLiteral("A-"), row);
    h->addWidget(Button27, 1);
    h->addWidget(Button29);
    h->addWidget(Button30);
    h->addWidget(Button31);
    connect(Button27, &QPushButton::clicked, this, [this] { ConfirmComment(); });
    connect(Button30, &QPushButton::clicked, this, [this] { ChangeMemoFont(1); });
    connect(Button31, &QPushButton::clicked, this, [this] { ChangeMemoFont(-1); });
    v->addWidget(row);

    jieshuoGroup = new QGroupBox(QStringLiteral("解说"), block);
    jieshuoGroup->setObjectName(QStringLiteral("jieshuoGroup"));
    auto* g = new QVBoxLayout(jieshuoGroup);
    g->setContentsMargins(4, 2, 4, 4);
    jieshuoMemo = new QPlainTextEdit(jieshuoGroup);
    jieshuoMemo->setObjectName(QStringLiteral("jieshuoMemo"));
    jieshuoMemo->setMinimumHeight(40);
    QFont f = jieshuoMemo->font();
    f.setPointSizeF(14);
    jieshuoMemo->setFont(f);
    // Turns off the memo's built-in context menu and sends a signal instead, so that PopupMenu5
    // opens in its place.
    jieshuoMemo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(jieshuoMemo, &QWidget::customContextMenuRequested, this,
            [this] { ShowPopup(*PopupMenu5); });
    g->addWidget(jieshuoMemo);
    v->addWidget(jieshuoGroup, 1);
    return block;
}

// The overlays are children of the frame and not of Layout1. No layout places them, so
// PlaceOverlays and ShowHint do; and the study stays usable while OpenStudy disables and fades
// Layout1 beneath it.
void THistoryboardBase::BuildOverlays()
{
    // The new board.
    NewBoardLayout = NewOverlay(QStringLiteral("NewBoardLayout"), this);
    auto* nb = new QVBoxLayout(NewBoardLayout);
    auto* title = new QLabel(QStringLiteral("新建棋盘"), NewBoardLayout);
    title->setObjectName(QStringLiteral("newBoardTitle"));
    auto* label = new QLabel(QStringLiteral("选择棋盘大小："), NewBoardLayout);
    label->setObjectName(QStringLiteral("newBoardLabel"));
    ComboBox1 = new QComboBox(NewBoardLayout);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (const int32_t n : NewBoardSizes)
        ComboBox1->addItem(QStringLiteral("%1路棋盘").arg(n));
    // Index 6 is 19, the last entry of NewBoardSizes. The list is filled from that array, so the
    // selected index can be used directly as the index NewBoard expects.
    ComboBox1->setCurrentIndex(6);
    QWidget* nbButtons = NewBox(NewBoardLayout, QStringLiteral("newBoardButtons"), false, 6);
    QBoxLayout* nbh = BoxOf(nbButtons);
    Button36 = NewPushButton(QStringLiteral("Button36"), QStringLiteral("确定"), nbButtons);
    Button37 = NewPushButton(QStringLiteral("Button37"), QStringLiteral("取消"), nbButtons);
    nbh->addWidget(Button36);
    nbh->addWidget(Button37);
    nb->addWidget(title);
    nb->addWidget(label);
    nb->addWidget(ComboBox1);
    nb->addWidget(nbButtons);
    // The size is fixed once the contents are in, at 240 by 150 or more: a hint of 180 by 170
    // gives 240 by 170. PlaceOverlays needs this final size to centre the box.
    NewBoardLayout->setFixedSize(NewBoardLayout->sizeHint().expandedTo(QSize(240, 150)));
    connect(Button36, &QPushButton::clicked, this, [this] { NewBoard(ComboBox1->currentIndex()); });
    connect(Button37, &QPushButton::clicked, this, [this] { NewBoardLayout->hide(); });

    // The study.
    researchLayout = NewOverlay(QStringLiteral("researchLayout"), this);
    auto* rs = new QHBoxLayout(researchLayout);
    rs->setContentsMargins(6, 6, 6, 6);
    rsRectangle = new QWidget(researchLayout);
    rsRectangle->setObjectName(QStringLiteral("rsRectangle"));
    rs->addWidget(rsRectangle, 1);
    QWidget* side = NewBox(researchLayout, QStringLiteral("researchSide"), true, 6);
    side->setFixedWidth(110);
    QBoxLayout* sv = BoxOf(side);
    auto* rsTitle = new QLabel(QStringLiteral("对局研究"), side);
    rsTitle->setObjectName(QStringLiteral("researchTitle"));
    sv->addWidget(rsTitle);
    auto* rsButtons = new QWidget(side);
    rsButtons->setObjectName(QStringLiteral("researchButtons"));
    auto* rg = new QGridLayout(rsButtons);
    rg->setContentsMargins(0, 0, 0, 0);
    rg->setSpacing(2);
    using K = TPictureButton::TKind;
    // The first field is the address of the member to fill, so one loop can create the buttons and
    // store them in Image36 to Image41. The object names count up from 36 and therefore rely on
    // this order.
    const QList<std::tuple<TPictureButton**, const char*, int32_t, const char*>> study = {
        {&Image36, "a31", rcBack, "<"},     {&Image37, "a32", rcForward, ">"},
        {&Image38, "a33", rcBackTen, "<<"}, {&Image39, "a34", rcForwardTen, ">>"},
        {&Image40, "a29", rcFirst, "|<"},   {&Image41, "a28", rcLast, ">|"}};
    int i = 0;
    for (const auto& [slot, base, code, caption] : study) {
        *slot = NewButton(rsButtons, QString::fromLatin1(base), QString(), K::Push,
                          QString::fromLatin1(caption));
        (*slot)->setObjectName(QStringLiteral("Image%1").arg(36 + i));
        (*slot)->OnClick = [this, c = code] { StudyReplay(c); };
        rg->addWidget(*slot, i / 2, i % 2);
        ++i;
    }
    sv->addWidget(rsButtons);
    CheckBox2 = new QCheckBox(QStringLiteral("显示手数"), side);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setChecked(true);
    // There is no study board until the study is first opened, so a change before that is only
    // kept in the check box. LoadStudy applies the box's state after loading.
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool On) {
        if (rsBoard)
            rsBoard->SetWriteCount(On);
    });
    sv->addWidget(CheckBox2);
    Button48 = NewPushButton(QStringLiteral("Button48"), QStringLiteral("重新研究"), side);
    Button49 = NewPushButton(QStringLiteral("Button49"), QStringLiteral("退出研究"), side);
    connect(Button48, &QPushButton::clicked, this, [this] { RestartStudy(); });
    connect(Button49, &QPushButton::clicked, this, [this] { CloseStudy(); });
    sv->addWidget(Button48);
    sv->addWidget(Button49);
    sv->addStretch(1);
    rs->addWidget(side);

    // The hint bubble: a rounded box with its text.
    hintLayout = new QWidget(this);
    hintLayout->setObjectName(QStringLiteral("hintLayout"));
    // Mouse events pass through the bubble. Otherwise, opening under the pointer, it would take
    // the pointer from the button, which would hide it again and could make it flicker.
    hintLayout->setAttribute(Qt::WA_TransparentForMouseEvents);
    hintLayout->setStyleSheet(QStringLiteral(
        "#hintLayout { background: #FFFFF6D5; border: 1px solid #FF9A8A5A; border-radius: 6px; }"));
    hintLayout->setAttribute(Qt::WA_StyledBackground);
    MarkLayered(hintLayout);
    hintText = new QLabel(hintLayout);
    hintText->setObjectName(QStringLiteral("hintText"));
    hintText->setAlignment(Qt::AlignCenter);
    QFont hf = hintText->font();
    hf.setPixelSize(16);
    hintText->setFont(hf);
    hintLayout->hide();
}

// The menus belong to the frame and are opened through ShowPopup. Their actions carry no data
// about the entry or point clicked; the handlers work from state stored before the menu opens,
// such as CurrentDeleteCor.
void THistoryboardBase::BuildMenus()
{
    PopupMenu1 = new QMenu(this);
    connect(PopupMenu1->addAction(QStringLiteral("删除")), &QAction::triggered, this,
            [this] { DeleteSelectedShape(); });
    PopupMenu2 = new QMenu(this);
    connect(PopupMenu2->addAction(QStringLiteral("删除标记")), &QAction::triggered, this,
            [this] { DeleteMarkAtCor(); });
    connect(PopupMenu2->addAction(QStringLiteral("清除所有标记")), &QAction::triggered, this,
            [this] { DeleteAllMarks(); });
    PopupMenu3 = new QMenu(this);
    connect(PopupMenu3->addAction(QStringLiteral("删除变化")), &QAction::triggered, this,
            [this] { DeleteVariation(); });
    PopupMenu4 = new QMenu(this);
    const QStringList speeds = {QStringLiteral("速度：很快"), QStringLiteral("速度：快"),
                                QStringLiteral("速度：一般"), QStringLiteral("速度：慢"),
                                QStringLiteral("速度：很慢")};
    // The position in this list is the index into AutoPlaySpeeds, so the two have to keep the same
    // order. StartAutoPlay ignores an index beyond that table.
    for (int32_t k = 0; k < int32_t(speeds.size()); ++k)
        connect(PopupMenu4->addAction(speeds[k]), &QAction::triggered, this,
                [this, k] { StartAutoPlay(k); });
    connect(PopupMenu4->addAction(QStringLiteral("停止自动摆棋")), &QAction::triggered, this,
            [this] { StopAutoPlay(); });
    PopupMenu5 = new QMenu(this);
    connect(PopupMenu5->addAction(QStringLiteral("复制")), &QAction::triggered, this, [this] {
        jieshuoMemo->copy();
        jieshuoMemo->setFocus();
    });
    connect(PopupMenu5->addAction(QStringLiteral("粘贴")), &QAction::triggered, this, [this] {
        jieshuoMemo->paste();
        jieshuoMemo->setFocus();
    });
    PopupMenu5->addSeparator();
    connect(PopupMenu5->addAction(QStringLiteral("全选")), &QAction::triggered, this,
            [this] { jieshuoMemo->selectAll(); });
}

// Makes a hidden panel with a filled background, so that the work area does not show through it.
// Without the explicit hide, a child made before its parent is shown would appear together with
// the parent.
QWidget* THistoryboardBase::NewOverlay(const QString& Name, QWidget* Parent)
{
    auto* w = new QWidget(Parent);
    w->setObjectName(Name);
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(245, 241, 228));
    w->setPalette(pal);
    MarkLayered(w);
    w->hide();
    return w;
}

// The button refuses the keyboard focus, so clicking it leaves the focus where it was, for example
// in the comment memo.
QPushButton* THistoryboardBase::NewPushButton(const QString& Name, const QString& Caption,
                                              QWidget* Parent)
{
    auto* b = new QPushButton(Caption, Parent);
    b->setObjectName(Name);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Plain text is set explicitly because QLabel by default guesses the format: a text such as
// "<b>x</b>" would otherwise be shown as bold x.
QLabel* THistoryboardBase::NewText(const QString& Name, const QString& Text, QWidget* Parent)
{
    auto* label = new QLabel(Text, Parent);
    label->setObjectName(Name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Returns an empty widget with its own box layout and no margins; the caller fetches the layout
// with BoxOf and fills it. The casts give both branches one pointer type, which the conditional
// operator needs.
QWidget* THistoryboardBase::NewBox(QWidget* Parent, const QString& Name, bool Vertical, int Spacing)
{
    auto* w = new QWidget(Parent);
    w->setObjectName(Name);
    QBoxLayout* box = Vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(w))
                               : static_cast<QBoxLayout*>(new QHBoxLayout(w));
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(Spacing);
    return w;
}

// The cast is unchecked, so Box has to come from NewBox or at least carry a QBoxLayout. A widget
// with a grid layout would give undefined behaviour.
QBoxLayout* THistoryboardBase::BoxOf(QWidget* Box)
{
    return static_cast<QBoxLayout*>(Box->layout());
}

// LoadFramePictures walks this list to give the buttons their picture folder, so a new picture
// button has to be added here as well. The buttons must already have been built.
QList<TPictureButton*> THistoryboardBase::PictureButtons() const
{
    return {Image3,  Image4,  Image5,  Image7,  Image8,  Image9,  Image11, Image12, Image13,
            Image14, Image18, Image19, Image20, Image21, Image22, Image23, Image16, Image25,
            Image27, Image28, Image29, Image30, Image31, Image32, Image33, Image34, Image35,
            Image36, Image37, Image38, Image39, Image40, Image41};
}

void THistoryboardBase::LoadFramePictures()
{
    for (TPictureButton* b : PictureButtons())
        b->SetFolder(filepath);
    // File numbers start at 1 while the array starts at 0, so treeImg[0] comes from treeImg1.png.
    // A picture whose file is not found keeps what it held before.
    for (size_t k = 0; k < treeImg.size(); ++k) {
        const QString path = filepath + QStringLiteral("treeImg%1.png").arg(k + 1);
        if (AskedFileExists(path))
            treeImg[k] = QImage(path);
    }
}

// The records of both boards and the trial records used when loading come from here. A trial read
// therefore goes through the same class as the real one and accepts the same input.
std::unique_ptr<TAliasQipu> THistoryboardBase::NewRecord() const
{
    return std::make_unique<fordead::TAliasQipu>();
}

void THistoryboardBase::Inform(const QString& Text)
{
    ShowMessage(Text);
}

// The menu opens without blocking, so the caller carries on before anything is chosen. What the
// menu's actions need has to be stored before this call.
void THistoryboardBase::ShowPopup(QMenu& Menu)
{
    Menu.popup(QCursor::pos());
}

// The callback takes a reference it may write to, so it gets a copy; whatever the host writes
// there is dropped. With no host connected the word is lost silently.
void THistoryboardBase::SendOut(const QString& Word)
{
    if (!OnSendOut)
        return;
    QString w = Word;
    OnSendOut(w);
}

// ----- set-up

QAbstractButton* THistoryboardBase::NewMarker(QWidget* Board, bool Hover)
{
    auto* marker = new forplay::TBoardMarker(
        Hover ? forplay::TBoardMarker::Hover : forplay::TBoardMarker::LastMove, Board);
    // The styles the board's markers are named after.
    marker->setObjectName(Hover ? QStringLiteral("movecursor") : QStringLiteral("newIndicator"));
    if (Hover)
        marker->resize(2, 2);
    return marker;
}

// May be called again. The list, board and markers are made once and kept, while the tools, the
// lock and the user data are reset and the record is replaced. SetUserInfo and SetQipuInfo belong
// after it, since it clears the role, the user name and the record id and locks the board.
void THistoryboardBase::InitBoard()
{
    filepath = ProgramFolder() + QStringLiteral("radiz/");
    LoadFramePictures();
    if (!t1) {
        t1 = new TSelfListView_qipu(Rectangle20);
        t1->setObjectName(QStringLiteral("t1"));
        static_cast<QGridLayout*>(Rectangle20->layout())->addWidget(t1, 0, 0);
        t1->SetFVScrollBar(ScrollBar3);
        t1->SetFHScrollBar(ScrollBar2);
        // A change in the list leads straight to a repaint, so code that alters rows does not need
        // to ask for one itself.
        t1->OnChange = [this](TListObject*) { t1->Repaint(); };
    }
    CurrentIfWriteCount = false;
    selfroleid = 0;
    selfUsername.clear();
    qipuid.clear();
    CurFormX = 0;
    CurFormY = 0;
    isLocked = true;
    Image27->LoadNamed(QStringLiteral("a23-2"));
    CurHeibai = 0;
    CurDrawType = -1;
    CurBJType = -1;
    canPlayWav = true;
    // The tool state shown with the alternating-colour button selected.
    for (int32_t k = 0; k < 6; ++k) {
        // One loop serves the stone, drawing and marking groups although their lengths differ; the
        // null checks skip the numbers a group does not have. Only stone button 0, the alternating
        // colours, ends up selected.
        if (TPictureButton* b = StoneButton(k))
            b->SetSelected(k == 0);
        if (TPictureButton* b = DrawingButton(k))
            b->SetSelected(false);
        if (TPictureButton* b = MarkingButton(k))
            b->SetSelected(false);
    }

    if (!xBoard) {
        xBoard = new history::TvgWQBoard(Rectangle1);
        xBoard->setObjectName(QStringLiteral("xBoard"));
        xBoard->SetShowCor(true);
        xBoard->SetQiBuffer(whiteimg, blackimg);
        FitBoard(xBoard, Rectangle1);
        xBoard->show();
        xBoard->OnSendOut = [this](QString& Msg) { msgfromboard(Msg); };
        xBoard->SetBoardType(taBTLocal);
    }
    if (!Indicator)
        Indicator = NewMarker(xBoard, true);
    xBoard->SetIndicator(Indicator, 9, 9);
    xBoard->NowShowMoveIndicator = true;

    // A later preparation empties the frame first: no row and no board keeps a move of the
    // record that goes.
    if (selfPu)
        ClearFrame();
    // The old record is kept alive until the board points at the new one. Assigning over selfPu
    // directly would destroy it while the board's pu still held its address.
    std::unique_ptr<TAliasQipu> old = std::move(selfPu);
    selfPu = NewRecord();
    selfPu->OnSendOut = [this](QString& Msg) { Getqipumsg(Msg); };
    xBoard->pu = selfPu.get();
    // The board decides the size: a fresh record takes the size the board has now, which on a
    // later preparation may come from an earlier game.
    selfPu->BoardSize = xBoard->BoardSize();
    old.reset();

    if (!ActiveIndicator)
        ActiveIndicator = NewMarker(xBoard, false);
    xBoard->SetActiveIndicator(ActiveIndicator, 9, 9);
    xBoard->ShowIndicator(true);
    RebuildNodeTree();
}

void THistoryboardBase::SetBoardSize(int32_t boardsize)
{
    if (xBoard)
        xBoard->SetBoardsize(boardsize);
}

// Empties the views before the moves they refer to go away. CurrentMoveChanged and ResetTools run
// first, while the old record and its current move still exist. It also works before InitBoard has
// made a list or a board, hence the null checks.
void THistoryboardBase::ClearFrame()
{
    CurrentMoveChanged();
    ResetTools();
    TreeView2->clear();
    // Clearing the tree has just deleted its entries, so these pointers into it must not be kept.
    jieshuoItem = biaojiItem = quyuItem = nullptr;
    drawList.clear();
    if (t1) {
        t1->ClearAll();
        t1->Repaint();
    }
    if (xBoard)
        xBoard->Clear();
    else if (selfPu)
        selfPu->ClearAll();
}

// The last step of both SetQipu calls. It needs the board and the record, which the callers have
// checked. The names and results come from SetQipuInfo, so that has to be called before the record
// is loaded for the header to be right.
void THistoryboardBase::ShowLoadedRecord()
{
    // The header is the game data the host gave; the size is the board's.
    selfPu->BPlayer = blackname;
    selfPu->WPlayer = whitename;
    selfPu->MatchName = GameInfo;
    selfPu->MatchResult = GameResult;
    selfPu->MatchTime = Gamedate;
    selfPu->BoardSize = xBoard->BoardSize();
    xBoard->GotoStep(rcLast);
    // A record that stands at its initial position has no row to select: its number is 0.
    Edit1->setText(QString::number(selfPu->GetCurrentSteps()));
    ChangeTreeSelected();
}

// Does nothing before InitBoard. The frame is emptied before the text is read, so no row or tree
// entry still refers to a move that the load replaces.
void THistoryboardBase::SetQipu(const QString& inQipu)
{
    if (!xBoard || !selfPu)
        return;
    ClearFrame();
    selfPu->LoadFromString(inQipu);
    ShowLoadedRecord();
}

void THistoryboardBase::SetQipu(TMemoryStream& inStream)
{
    if (!xBoard || !selfPu)
        return;
    // A stream that does not read leaves the frame as it was.
    try {
        std::unique_ptr<TAliasQipu> probe = NewRecord();
        probe->LoadFromStream(inStream);
    } catch (const std::exception&) {
        Inform(QStringLiteral("不能识别的文件格式!"));
        return;
    }
    ClearFrame();
    try {
        selfPu->LoadFromStream(inStream);
    } catch (const std::exception&) {
        Inform(QStringLiteral("不能识别的文件格式!"));
    }
    ShowLoadedRecord();
}

// Role 1 opens the board at once and shows the open lock. Any other role leaves the lock as it
// stands, which after InitBoard means locked.
void THistoryboardBase::SetUserInfo(int32_t inRoleid, const QString& inUsername)
{
    selfroleid = inRoleid;
    selfUsername = inUsername;
    if (inRoleid == 1) {
        isLocked = false;
        Image27->LoadNamed(QStringLiteral("a23"));
    }
}

// The fields are separated by a backquote, and each call cuts the next one off rest, so the order
// of these lines is the format. "7`A`B`Cup" gives id 7, black A, white B and the game text Cup.
void THistoryboardBase::SetQipuInfo(const QString& inStr)
{
    QString rest = inStr;
    CutFirstField(rest, u'`', qipuid);
    CutFirstField(rest, u'`', blackname);
    CutFirstField(rest, u'`', whitename);
    CutFirstField(rest, u'`', GameInfo);
    CutFirstField(rest, u'`', GameResult);
    CutFirstField(rest, u'`', Gamedate);
}

void THistoryboardBase::SetFormPos(int32_t inX, int32_t inY)
{
    CurFormX = inX;
    CurFormY = inY;
}

// The first character selects the stone pictures and the second, a digit, the board. "b3" looks
// for blackb.png and whiteb.png, and the whole text then goes to the board. A stone picture that
// is not found keeps the one already loaded.
void THistoryboardBase::ChangeQipan(const QString& inType)
{
    if (!xBoard)
        return;
    try {
        // A text without a board digit changes nothing.
        StrToInt(inType.mid(1, 1));
        const QString c = inType.left(1);
        const QString black = filepath + QStringLiteral("black%1.png").arg(c);
        const QString white = filepath + QStringLiteral("white%1.png").arg(c);
        if (AskedFileExists(black))
            blackimg = QImage(black);
        if (AskedFileExists(white))
            whiteimg = QImage(white);
        xBoard->SetQiBuffer(whiteimg, blackimg);
        xBoard->SetQiziAndBoardtype(inType);
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("Error in ChangeQipan "));
    }
}

// ----- fitting and overlays

void THistoryboardBase::FitBoard(QWidget* Board, const QWidget* Area)
{
    // Gives the board the largest square that fits, centred along the longer side. An area of 600
    // by 400 gives a 400 square at x 100; one of 300 by 500 gives a 300 square at y 100. The area
    // can be resized before InitBoard makes the board, so null is allowed.
    if (!Board || !Area)
        return;
    const int w = Area->width(), h = Area->height();
    if (h > w)
        Board->setGeometry(0, (h - w) / 2, w, w);
    else
        Board->setGeometry((w - h) / 2, 0, h, h);
}

bool THistoryboardBase::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == Rectangle1 && Event->type() == QEvent::Resize) {
        FitBoard(xBoard, Rectangle1);
    } else if (Watched == TreeView2 && Event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Delete) {
        // The current entry may be null when nothing is selected, and it is passed on as it is.
        // Returning true keeps the key from the tree's own handling.
        NodeTreeDeleteKey(TreeView2->currentItem());
        return true;
    } else if (Watched == TreeView2->viewport() && Event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(Event);
        // A right click is handled on the press: the entry under the pointer becomes current
        // first, then NodeEntryClicked gets true to tell it from a left click. The press is
        // swallowed even over empty space, so the tree does not act on it too.
        if (e->button() == Qt::RightButton) {
            if (QTreeWidgetItem* item = TreeView2->itemAt(e->position().toPoint())) {
                TreeView2->setCurrentItem(item);
                NodeEntryClicked(item, true);
            }
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void THistoryboardBase::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    PlaceOverlays();
}

// Centres the new-board box and gives the study the full width, with 15 pixels left free above and
// below. In a frame of 760 by 560, a box 240 wide goes to x 260 and the study is 530 high.
// OpenStudy calls it again before it shows the study.
void THistoryboardBase::PlaceOverlays()
{
    const QSize nb = NewBoardLayout->size();
    NewBoardLayout->move((width() - nb.width()) / 2, (height() - nb.height()) / 2);
    // The work area fills the frame.
    const int h = std::max(0, height() - 30);
    researchLayout->setGeometry(0, 15, width(), h);
}

// Setting the text also resets the memo's cursor and undo history, so skipping an equal text keeps
// these for someone who is typing there.
void THistoryboardBase::ShowComment(const QString& Comment)
{
    // Laying the memo's text out again costs more than comparing it.
    if (jieshuoMemo->toPlainText() != Comment)
        jieshuoMemo->setPlainText(Comment);
}

// Shows the move number and comment of the record's current position; without a record these are 0
// and an empty text.
void THistoryboardBase::ShowCurrentNumberAndComment()
{
    Edit1->setText(QString::number(selfPu ? selfPu->GetCurrentSteps() : 0));
    ShowComment(selfPu ? selfPu->GetCurrentComment() : QString());
}

// ----- replay

void THistoryboardBase::ReplayButton(int32_t Code)
{
    if (!xBoard || !selfPu)
        return;
    // Both calls come before GotoStep, while the move being left is still the current one. The
    // tree follows afterwards, once the board stands at its new move.
    CurrentMoveChanged();
    ResetTools();
    // The stone sound belongs to a single step forward and needs a next move, so it stays silent
    // at the end of the record. A missing sound file is passed over without a message.
    if (Code == rcForward && canPlayWav) {
        const TStepNode* node = selfPu->GetCurrentStep();
        if (node && node->nextNode &&
            QFileInfo(ProgramPath(QStringLiteral("wav/dang.wav"))).isFile())
            PlayWavFile(QStringLiteral("wav/dang.wav"));
    }
    xBoard->GotoStep(Code);
    ChangeTreeSelected();
}

// Jumps to the number typed beside the Go button. Input that is not a number, a number with no
// matching move, or an empty move list leaves the position alone without a message.
void THistoryboardBase::GoToEditNumber()
{
    const QString text = Trim(Edit1->text());
    if (!DigitsOnly(text))
        return;
    // DigitsOnly sets no limit on the length: 99999999999 passes it but does not fit an int, so ok
    // turns false and the jump is dropped.
    bool ok = false;
    const int32_t n = text.toInt(&ok);
    if (!ok || !selfPu || !xBoard || !t1 || !selfPu->GetCurrentStep() || t1->Count() == 0)
        return;
    TStepNode* node = selfPu->GetCurrentStepNode(n);
    if (!node)
        return;
    CurrentMoveChanged();
    // The jump goes through the node's row in the move list, so a move without a row is not
    // reached. GotoStep then gets rcStay and not the number.
    TSelfListItem_qipu* row = locateTheTreeNode(node);
    if (!row)
        return;
    ResetTools();
    xBoard->GotoStep(rcStay);
    t1->BringItemInView(row);
    ApplyWriteCountRule();
}

// Speed is an index into AutoPlaySpeeds, not a time. The timer is stopped before its interval
// changes and then started again, so choosing a speed also resumes a replay that has ended.
void THistoryboardBase::StartAutoPlay(int32_t Speed)
{
    if (Speed < 0 || Speed >= int32_t(AutoPlaySpeeds.size()))
        return;
    Timer2.Stop();
    Timer2.SetInterval(AutoPlaySpeeds[size_t(Speed)]);
    Timer2.Start();
}

void THistoryboardBase::StopAutoPlay()
{
    Timer2.Stop();
}

// Plays one move per tick. It calls GotoStep directly and not through ReplayButton, so there is no
// stone sound and the selected tool stays. Without a board, a record or any moves the timer stops
// itself.
void THistoryboardBase::AutoPlayTick()
{
    if (!selfPu || !xBoard || selfPu->GetTotalSteps() == 0) {
        Timer2.Stop();
        return;
    }
    xBoard->GotoStep(rcForward);
    ChangeTreeSelected();
    // The check follows the step, so the tick that reaches the end also stops the timer: in a
    // record of 50 moves, the step from 49 to 50 is the last. The record is tested again because
    // the calls above may run other handlers.
    if (selfPu && selfPu->GetCurrentSteps() >= selfPu->GetTotalSteps())
        Timer2.Stop();
}

// ----- the main board's words and moves

void THistoryboardBase::msgfromboard(QString& Msg)
{
    // Handles the main board's words: "1" follows a changed position, "STEP " brings a clicked
    // point, "changed" rebuilds the tree and "deletegraph " opens the mark menu. After these the
    // number, comment and tree are refreshed, also for an unknown word. Exceptions end here and do
    // not travel back into the board that called.
    try {
        // This word reports a refusal, so it returns before the refresh at the end.
        if (Msg == u"invalidxing") {
            MessageDlg(QStringLiteral("棋谱多于一手时，摆棋形功能无效！"));
            return;
        }
        if (Msg == u"1") {
            ChangeTreeSelected();
        } else if (Msg.startsWith(u"STEP ")) {
            // The text after the first space is the point, so "STEP dd" passes "dd" on.
            StepFromBoard(Msg.mid(Msg.indexOf(u' ') + 1));
        } else if (Msg == u"changed") {
            RebuildNodeTree();
        } else if (Msg.startsWith(u"deletegraph ")) {
            // The point is stored before the menu opens, since the menu returns at once and
            // DeleteMarkAtCor runs later, when an entry is chosen.
            CurrentDeleteCor = Trim(Msg.mid(Msg.indexOf(u' ') + 1));
            ShowPopup(*PopupMenu2);
        }
        ShowCurrentNumberAndComment();
        RebuildNodeTree();
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("error in msgfromboard"));
    }
}

// Turns a clicked point into move text. The black or white button forces its colour; otherwise the
// board says whose turn it is. With CurHeibai 0, a turn of 2 and the point "dd", ReceiveStep gets
// "W[dd]". Boards of another type than taBTLocal ignore the click.
void THistoryboardBase::StepFromBoard(const QString& Point)
{
    if (!xBoard || xBoard->BoardType() != taBTLocal)
        return;
    const int32_t colour = CurHeibai == 1 ? 1 : CurHeibai == 2 ? 2 : xBoard->GetCurrentColor();
    ReceiveStep(MoveText(colour, Point));
}

// Colour 1 is written as B and any other value as W, so a colour of 0 would also come out as
// white.
QString THistoryboardBase::MoveText(int32_t Colour, const QString& Point)
{
    return (Colour == 1 ? QStringLiteral("B[") : QStringLiteral("W[")) + Point + u']';
}

// Moves clicked on the main board enter here, and this is where the lock stops them. The study
// board calls its own ReceiveStep instead, so the lock does not hold up a study.
void THistoryboardBase::ReceiveStep(const QString& inStep)
{
    if (!xBoard)
        return;
    try {
        if (isLocked) {
            MessageDlg(QStringLiteral("棋盘已上锁！请在右侧工具栏点击上锁/解锁功能按钮进行解锁！"));
            return;
        }
        // A text containing "[WW]" is not handed to the board, but the dead-stone display below
        // still runs for it.
        if (!inStep.contains(QStringLiteral("[WW]")))
            xBoard->ReceiveStep(inStep);
        if (!Trim(xBoard->CurrentDeadString).isEmpty())
            xBoard->ShowDeadqizi(xBoard->CurrentDeadString);
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("Error in ReceiveStep ") + inStep);
    }
}

// The picture shows the state and not the action: a23-2 while locked, a23 while open. Code that
// sets isLocked elsewhere has to load the matching picture too.
void THistoryboardBase::ToggleLock()
{
    isLocked = !isLocked;
    Image27->LoadNamed(isLocked ? QStringLiteral("a23-2") : QStringLiteral("a23"));
}

// Puts the board back to placing stones: the drawing and shape flags are cleared so that a click
// is not taken for a drawing. Mode becomes addStonetype, where 0 alternates the colours and 1 or 2
// forces one.
void THistoryboardBase::BoardStonePlacing(uint8_t Mode)
{
    if (!xBoard)
        return;
    xBoard->NowIsDrawing = false;
    xBoard->addGraphAlpha = false;
    xBoard->addgraphShape = false;
    xBoard->NowShowMoveIndicator = true;
    xBoard->addStonetype = Mode;
}

void THistoryboardBase::SelectStoneMode(int32_t Mode)
{
    if (Mode < 0 || Mode > 2)
        return;
    BoardStonePlacing(uint8_t(Mode));
    // The two -1 values mean no drawing tool and no marking tool, the same values InitBoard starts
    // with.
    SetToolState(Mode, -1, -1);
}

void THistoryboardBase::UndoMove()
{
    if (!xBoard)
        return;
    // Runs before Undo, while the move to be taken back is still there. The steps after it bring
    // the board, the number display and the tree in line with the shortened record.
    CurrentMoveChanged();
    xBoard->Undo();
    xBoard->GotoStep(rcStay);
    ApplyWriteCountRule();
    ChangeTreeSelected();
}

void THistoryboardBase::ToggleWriteCount()
{
    if (!xBoard)
        return;
    xBoard->SetWriteCount(!xBoard->WriteCount());
    // The state is read back from the board, so CurrentIfWriteCount follows what the board really
    // holds.
    CurrentIfWriteCount = xBoard->WriteCount();
}

// Closes the box in any case, then starts an empty game of the chosen size. Index 2 gives 11
// lines; an index outside the list, such as the -1 of an empty selection, leaves the present game
// untouched.
void THistoryboardBase::NewBoard(int32_t SizeIndex)
{
    NewBoardLayout->hide();
    if (!xBoard || !selfPu || SizeIndex < 0 || SizeIndex >= int32_t(NewBoardSizes.size()))
        return;
    qipuid.clear();
    ClearGameTexts();
    jieshuoMemo->clear();
    ClearFrame();
    const int32_t n = NewBoardSizes[size_t(SizeIndex)];
    // The record and the board each keep a size, so both are set, and only after ClearFrame has
    // removed the old moves that belonged to the old size.
    selfPu->BoardSize = n;
    xBoard->SetBoardsize(n);
    xBoard->refreshBoard();
    RebuildNodeTree();
}

// ----- the study board

int32_t THistoryboardBase::StudyCountStart(const QString& Moves) const
{
    // Gives the number from which the study counts: the current move's StepCount, less one if the
    // copied moves contain "[Z". With StepCount 25 that is 25, or 24 with such an entry. Without a
    // current move it is 0.
    const TStepNode* node = selfPu ? selfPu->GetCurrentStep() : nullptr;
    if (!node)
        return 0;
    return node->StepCount - (Moves.contains(QStringLiteral("[Z")) ? 1 : 0);
}

// Runs once, at the first opening; closing the study merely hides the board. It gets its own
// record, so moves tried here never enter selfPu, and its words go to msgfromResearchBoard. The
// stone pictures are those loaded at this moment.
void THistoryboardBase::CreateStudyBoard()
{
    rsBoard = new history::TvgWQBoard(rsRectangle);
    rsBoard->setObjectName(QStringLiteral("rsBoard"));
    rsBoard->SetShowCor(false);
    rsBoard->SetQiBuffer(whiteimg, blackimg);
    rsBoard->show();
    rsBoard->SetBoardType(taBTLocal);
    rsBoard->OnSendOut = [this](QString& Msg) { msgfromResearchBoard(Msg); };
    rsIndicator = NewMarker(rsBoard, true);
    rsBoard->SetIndicator(rsIndicator, 9, 9);
    rsActiveIndicator = NewMarker(rsBoard, false);
    rsBoard->SetActiveIndicator(rsActiveIndicator, 9, 9);
    rsBoard->ShowIndicator(true);
    rsPu = NewRecord();
    rsBoard->pu = rsPu.get();
    rsPu->BoardSize = rsBoard->BoardSize();
}

// Copies the game up to the current move as text, so the two records share no nodes. Without a
// current move it returns early and leaves the study board as the caller cleared it.
void THistoryboardBase::LoadStudy()
{
    if (!rsBoard || !selfPu || !selfPu->GetCurrentStep())
        return;
    const QString moves = selfPu->GetToCurrent(true);
    // Set before the GotoStep calls, so that the board has its starting number when it shows the
    // moves.
    rsBoard->CountStart = StudyCountStart(moves);
    rsPu->LoadFromString(moves);
    rsBoard->GotoStep(rcFirst);
    rsBoard->GotoStep(rcLast);
    rsBoard->SetWriteCount(CheckBox2->isChecked());
}

void THistoryboardBase::OpenStudy()
{
    if (!xBoard || !selfPu)
        return;
    PlaceOverlays();
    // A board left from an earlier study is emptied and used again. The size follows below, since
    // the main board may have changed since then, and it has to be set before LoadStudy reads the
    // moves.
    if (rsBoard)
        rsBoard->Clear();
    else
        CreateStudyBoard();
    rsBoard->SetBoardsize(xBoard->BoardSize());
    rsPu->BoardSize = rsBoard->BoardSize();
    researchLayout->show();
    researchLayout->raise();
    // Lays the study out now, so the board fits the area it has.
    researchLayout->layout()->setGeometry(researchLayout->rect());
    FitBoard(rsBoard, rsRectangle);
    LoadStudy();
    // The work area is disabled and faded so that input goes to the study. The widget takes
    // ownership of the effect, so CloseStudy only has to set it to null to have it deleted.
    Layout1->setEnabled(false);
    auto* fade = new QGraphicsOpacityEffect(Layout1);
    fade->setOpacity(0.5);
    Layout1->setGraphicsEffect(fade);
}

// Goes back to the main record's current move as it is now, not as it was at opening: a running
// auto-play may have moved it on in between.
void THistoryboardBase::RestartStudy()
{
    if (!rsBoard)
        return;
    rsBoard->Clear();
    LoadStudy();
}

// Undoes what OpenStudy did to the work area. The study board and its record stay in memory for
// the next opening, which clears them.
void THistoryboardBase::CloseStudy()
{
    researchLayout->hide();
    Layout1->setEnabled(true);
    Layout1->setGraphicsEffect(nullptr);
}

void THistoryboardBase::StudyReplay(int32_t Code)
{
    if (rsBoard)
        rsBoard->GotoStep(Code);
}

void THistoryboardBase::msgfromResearchBoard(QString& Msg)
{
    try {
        if (Msg == u"1") {
            ChangeTreeSelected();
        } else if (Msg.startsWith(u"STEP ") && rsBoard && rsBoard->BoardType() == taBTLocal) {
            // The colour comes from the study board's own turn, whatever stone button is selected
            // on the main frame. The move goes straight to the board without asking the lock.
            rsBoard->ReceiveStep(
                MoveText(rsBoard->GetCurrentColor(), Msg.mid(Msg.indexOf(u' ') + 1)));
        }
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("error in msgfromboard"));
    }
}

// ----- opening a record file

void THistoryboardBase::OpenRecordFile()
{
    QString name;
    // Cancelling the dialog returns false and leaves the frame unchanged.
    if (!ExecuteOpenDialog(QStringLiteral("CTN棋谱|*.CTN"), QStringLiteral("CTN"), name))
        return;
    OpenRecordFileNamed(name);
}

void THistoryboardBase::OpenRecordFileNamed(const QString& FileName)
{
    if (!xBoard || !selfPu)
        return;
    const QFileInfo info(FileName);
    if (!info.exists()) {
        Inform(QStringLiteral("文件不存在!"));
        return;
    }
    // No record file is that large: a larger one is refused before it is read.
    if (info.suffix().toUpper() != u"CTN" || info.size() > MaxRecordFileBytes) {
        Inform(QStringLiteral("不能识别的文件格式!"));
        return;
    }
    // The file is outside input: read into a fresh record first, so that a file that does not
    // read leaves the frame as it was.
    try {
        std::unique_ptr<TAliasQipu> probe = NewRecord();
        probe->LoadFromFile(FileName);
    } catch (const std::exception&) {
        Inform(QStringLiteral("不能识别的文件格式!"));
        return;
    }
    ClearFrame();
    // The board goes to 19 lines before the file is read; once the record has been loaded, its own
    // BoardSize replaces that.
    xBoard->SetBoardsize(19);
    try {
        selfPu->LoadFromFile(FileName);
    } catch (const std::exception&) {
        Inform(QStringLiteral("不能识别的文件格式!"));
    }
    RecordFileOpened();
    xBoard->SetBoardsize(selfPu->BoardSize);
    // The main line is chosen before the jump to the end, so the frame opens on the last move of
    // the game and not at the end of a variation.
    selfPu->SwitchToMain();
    xBoard->GotoStep(rcLast);
}

// ----- the hint bubble

void THistoryboardBase::ShowHint(const QString& Hint)
{
    // Sent first so that the host can refresh the frame's position before HintOrigin is asked for
    // it.
    SendOut(QStringLiteral("pos"));
    HintPoint = QCursor::pos();
    const QPoint origin = HintOrigin();
    // The cursor is in screen coordinates, so taking off the origin gives a place inside the
    // frame. The further 30 lift the bubble above the pointer: a cursor at y 400 with an origin at
    // 100 gives 270.
    int x = HintPoint.x() - origin.x();
    int y = HintPoint.y() - origin.y() - 30;
    hintText->setText(Hint);
    // Measured with the label's own font, plus 10 pixels of space around the text. The label is
    // not in a layout, so it gets the bubble's size by hand below.
    const int w = QFontMetrics(hintText->font()).horizontalAdvance(Hint) + 10;
    constexpr int h = 26;
    // A bubble that would pass the right edge is moved back against it: in a frame 760 wide, x 700
    // and a width of 120 give x 640.
    if (x + w >= width())
        x = width() - w;
    // The bubble stays inside the frame, also with a position the host did not refresh.
    x = std::max(0, x);
    // The inner max keeps the upper bound from falling below 0, because std::clamp is undefined
    // when its bounds are reversed.
    y = std::clamp(y, 0, std::max(0, height() - h));
    hintLayout->setGeometry(x, y, w, h);
    hintText->setGeometry(0, 0, w, h);
    hintLayout->show();
    hintLayout->raise();
}

void THistoryboardBase::HideHint()
{
    hintLayout->hide();
}

} // namespace go
