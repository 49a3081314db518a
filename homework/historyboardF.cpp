/*
 * Turns the shared replay board into an editor for problem libraries. The constructor hides tools
 * the editor does not use, builds two exchangeable right-hand panels, the dialogs, the busy veil
 * and the tips splash, and points the timer at the upload. InitBoard then resets the working state
 * and opens with the tips or with the create-or-open question. Moves from the board enter at
 * StepFromBoard, which picks the colour, and pass to ReceiveStep, which drops echoes before the
 * base class enters them. Prompts go through the context's tip frame, which outlives this frame,
 * so the destructor gives it back.
 */
#include "homework/historyboardF.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "common/selfListView.h"
#include "common/zipPackage.h"
#include "homework/FrameTip.h"
#include "homework/homeworkContext.h"
#include "homework/qipuUpload.h"
#include "homework/selfListView1.h"
#include "homework/spinIndicator.h"
#include "homework/uChessLibaraySystemF.h"
#include "homework/uDHttpPool.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringList.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/windowPlacement.h"

namespace homework {

namespace historyboardF {

// The sides of the overlays the frame centres.
constexpr QSize NewPrjSize(320, 170);
constexpr QSize OpenPrjSize(420, 360);
constexpr QSize UploadSize(360, 140);
// The problem list's header band.
constexpr float QuestionHeaderHeight = 30;
// The library panel's title for the open library Name.
QString LibraryTitle(const QString& Name)
{
    // An empty name leaves the brackets empty; the title reads so before a library is opened and
    // again after the exit.
    return QStringLiteral("当前习题库: [ ") + Name + QStringLiteral(" ]");
}

QRadioButton* NewRadio(const QString& Name, const QString& Caption, QWidget* Parent)
{
    auto* r = new QRadioButton(Caption, Parent);
    r->setObjectName(Name);
    return r;
}

// A label's font at Size points.
void SetFontSize(QWidget* W, double Size)
{
    // Qt takes no point size of zero or less, so a box scaled down to nothing keeps its last font.
    if (Size <= 0)
        return;
    QFont f = W->font();
    f.setPointSizeF(Size);
    W->setFont(f);
}

} // namespace historyboardF

// All panels and overlays have to be built in here: PlaceOverlays uses them without a null check
// at every resize of the frame.
ThistoryboardFrame::ThistoryboardFrame(THomeworkContext& Context, QWidget* AOwner)
    : go::THistoryboardBase(AOwner), FContext(Context)
{
    setObjectName(QStringLiteral("historyboardFrame"));
    // Auto-play belongs to the replay board: here the timer is the upload pump, disabled until
    // an upload starts.
    Timer2.Stop();
    Timer2.SetInterval(1000);
    Timer2.OnTimer = [this] { UploadTick(); };
    // No node tree, drawing, lock, auto-play or printing tools in the editor.
    TreeView2->hide();
    // Hidden, not deleted, because other code still uses the objects: InitBoard, for one, loads a
    // picture into Image27.
    for (QWidget* w : {static_cast<QWidget*>(Image11), static_cast<QWidget*>(Image12),
                       static_cast<QWidget*>(Image13), static_cast<QWidget*>(Image14),
                       static_cast<QWidget*>(Image27), static_cast<QWidget*>(Image34),
                       static_cast<QWidget*>(Image35)})
        w->hide();
    Image3->SetHint(QStringLiteral("新建棋盘"));
    BuildLibraryTools();
    BuildEditPanel();
    BuildLibraryPanel();
    BuildOverlays();
    BuildSplash();

    // The problem list's menu takes the place of the auto-play speeds.
    PopupMenu4->clear();
    MenuItem5 = PopupMenu4->addAction(QStringLiteral("导出棋谱(&O)"));
    PopupMenu4->addSeparator();
    MenuItem6 = PopupMenu4->addAction(QStringLiteral("标记为需要上传(&U)"));
    MenuItem8 = PopupMenu4->addAction(QStringLiteral("标记为不需要上传(&N)"));
    connect(MenuItem5, &QAction::triggered, this, [this] { ExportQuestion(); });
    connect(MenuItem6, &QAction::triggered, this, [this] { MarkPicked(true); });
    connect(MenuItem8, &QAction::triggered, this, [this] { MarkPicked(false); });
    Image5->OnClick = [this] { SaveQuestion(); };
    // RowMouseUp offers this menu on the last move of a line; both entries act through SetLineEnd
    // on the move remembered there.
    PopupMenu6 = new QMenu(this);
    connect(PopupMenu6->addAction(QStringLiteral("设为正解")), &QAction::triggered, this,
            [this] { SetLineEnd(go::tneSolve); });
    connect(PopupMenu6->addAction(QStringLiteral("设为错解")), &QAction::triggered, this,
            [this] { SetLineEnd(go::tneError); });

    // The tips package, when the install has one; one that does not read shows no tips.
    const QString tips = FContext.DataFolder() + QStringLiteral("tip.dat");
    if (QFileInfo(tips).isFile()) {
        try {
            forzuoye::UpPackage(tips, FTipManager);
            // Set only once the package has been read; InitBoard takes the flag as the sign to
            // open with the tips.
            FIsFirstOpenTip = true;
        } catch (const std::exception&) {
            // Drops whatever was read before the failure, so the package is either there as a
            // whole or absent.
            FTipManager.reset();
        }
    }
}

ThistoryboardFrame::~ThistoryboardFrame()
{
    // Stopped and unhooked before anything is torn down, since the tick handler calls UploadTick
    // on this frame.
    Timer2.Stop();
    Timer2.OnTimer = nullptr;
    // The post and the delete end first: nothing of theirs reaches the frame any more.
    FUpload.reset();
    FDeleteWorker.reset();
    // The program's prompt overlay may lie in this frame: it outlives the frame and forgets
    // the frame's answers.
    if (FContext.TipFrame)
        FContext.TipFrame->GiveBack(this);
    // The shared library system goes with whichever of its two users goes first; its handlers
    // know this frame.
    if (TLibrarySystem* store = FContext.LibrarySystemSlot.get()) {
        // The handlers are cleared before the store is released below, so its teardown cannot call
        // into a frame that is half gone.
        store->OnRequestComplete = nullptr;
        store->OnGetDataError = nullptr;
        store->OnTaskFinished = nullptr;
    }
    FContext.LibrarySystemSlot.reset();
    FCurrentLib = nullptr;
    FCurrentQuestion = nullptr;
    OnSendOut = nullptr;
}

// ----- the form

void ThistoryboardFrame::BuildLibraryTools()
{
    Layout8 = NewBox(Layout2, QStringLiteral("Layout8"), false);
    using K = go::TPictureButton::TKind;
    Image26 = NewButton(Layout8, QStringLiteral("a22"), QStringLiteral("新建棋谱库"), K::Push);
    Image26->setObjectName(QStringLiteral("Image26"));
    Image42 = NewButton(Layout8, QStringLiteral("a21"), QStringLiteral("打开棋谱库"), K::Push);
    Image42->setObjectName(QStringLiteral("Image42"));
    BoxOf(Layout8)->addWidget(Image26);
    BoxOf(Layout8)->addWidget(Image42);
    Image26->OnClick = [this] { Image26Click(); };
    Image42->OnClick = [this] { Image42Click(); };
    auto* grid = static_cast<QGridLayout*>(Layout2->layout());
    // The stretch moves below the new tools to keep them packed under the others. With five rows
    // in the grid, row 4 loses its stretch, Layout8 takes row 5 across both columns, and the empty
    // row 6 takes the spare height.
    const int row = grid->rowCount();
    grid->setRowStretch(row - 1, 0);
    grid->addWidget(Layout8, row, 0, 1, 2);
    grid->setRowStretch(row + 1, 1);
}

void ThistoryboardFrame::BuildEditPanel()
{
    // The base class's blocks leave the column here. removeWidget neither deletes nor hides them,
    // and three of them go into firstLayout below; TreeView2 stays out, hidden since the
    // constructor.
    for (QWidget* w : {ButtonRow, MoveBlock, CommentBlock, static_cast<QWidget*>(TreeView2)})
        RightColumn->removeWidget(w);
    firstLayout = NewBox(rightLayout, QStringLiteral("firstLayout"), true, 3);
    QBoxLayout* v = BoxOf(firstLayout);
    // Spare height is shared by the stretch factors: one part for CommentBlock and three for
    // MoveBlock, while the rows between them have no factor.
    v->addWidget(CommentBlock, 1);

    GroupBox1 = new QGroupBox(QStringLiteral("习题类型"), firstLayout);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QVBoxLayout(GroupBox1);
    g->setContentsMargins(4, 2, 4, 4);
    RadioButton1 = historyboardF::NewRadio(QStringLiteral("RadioButton1"),
                                           QStringLiteral("答题时电脑自动应手"), GroupBox1);
    RadioButton2 = historyboardF::NewRadio(QStringLiteral("RadioButton2"),
                                           QStringLiteral("答题时不自动应手"), GroupBox1);
    RadioButton1->setChecked(true);
    g->addWidget(RadioButton1);
    g->addWidget(RadioButton2);
    QWidget* level = NewBox(GroupBox1, QStringLiteral("levelRow"), false, 6);
    Label1 = NewText(QStringLiteral("Label1"), QStringLiteral("难度等级:"), level);
    ComboBox3 = new QComboBox(level);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->addItems({QStringLiteral("入门"), QStringLiteral("初级"), QStringLiteral("中级"),
                         QStringLiteral("高级"), QStringLiteral("低段"), QStringLiteral("高段")});
    ComboBox3->setCurrentIndex(0);
    BoxOf(level)->addWidget(Label1);
    BoxOf(level)->addWidget(ComboBox3, 1);
    g->addWidget(level);
    v->addWidget(GroupBox1);

    // Who plays first: a group of its own.
    QWidget* first = NewBox(firstLayout, QStringLiteral("firstPlayerRow"), false, 12);
    // Qt makes radio buttons exclusive among siblings, so the separate parent row keeps this
    // choice independent of the answer mode in GroupBox1. StepFromBoard reads RadioButton5 for the
    // colour of a problem's first move.
    RadioButton5 =
        historyboardF::NewRadio(QStringLiteral("RadioButton5"), QStringLiteral("黑先"), first);
    RadioButton6 =
        historyboardF::NewRadio(QStringLiteral("RadioButton6"), QStringLiteral("白先"), first);
    RadioButton5->setChecked(true);
    BoxOf(first)->addWidget(RadioButton5);
    BoxOf(first)->addWidget(RadioButton6);
    BoxOf(first)->addStretch(1);
    v->addWidget(first);

    Button40 = NewPushButton(QStringLiteral("Button40"), QStringLiteral("退出"), ButtonRow);
    Button50 =
        NewPushButton(QStringLiteral("Button50"), QStringLiteral("切换到习题库管理"), ButtonRow);
    // Button40 goes to the front of the row and Button50 to its end, with whatever the row already
    // holds between them.
    BoxOf(ButtonRow)->insertWidget(0, Button40);
    BoxOf(ButtonRow)->addWidget(Button50);
    connect(Button40, &QPushButton::clicked, this, [this] { Button40Click(); });
    connect(Button50, &QPushButton::clicked, this, [this] { Button50Click(); });
    v->addWidget(ButtonRow);
    v->addWidget(MoveBlock, 3);
    RightColumn->addWidget(firstLayout, 1);
}

void ThistoryboardFrame::BuildLibraryPanel()
{
    secondLayout = NewBox(rightLayout, QStringLiteral("secondLayout"), true, 4);
    QBoxLayout* v = BoxOf(secondLayout);
    Text6 = NewText(QStringLiteral("Text6"), historyboardF::LibraryTitle(QString()), secondLayout);
    v->addWidget(Text6);
    Panel1 = new QWidget(secondLayout);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    ScrollBar1 = new TScrollBar(Qt::Vertical, Panel1);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    grid->addWidget(ScrollBar1, 0, 1);
    // Column 0 stays empty until CreateQuestionList puts the list there; it takes all the width
    // the scroll bar in column 1 leaves.
    grid->setColumnStretch(0, 1);
    v->addWidget(Panel1, 1);
    Button8 = NewPushButton(QStringLiteral("Button8"), QStringLiteral("标记所有习题为需要上传"),
                            secondLayout);
    Button9 = NewPushButton(QStringLiteral("Button9"), QStringLiteral("上传习题库"), secondLayout);
    Button10 =
        NewPushButton(QStringLiteral("Button10"), QStringLiteral("删除当前习题"), secondLayout);
    Button1 =
        NewPushButton(QStringLiteral("Button1"), QStringLiteral("切换到习题编辑"), secondLayout);
    Button3 = NewPushButton(QStringLiteral("Button3"), QStringLiteral("退出"), secondLayout);
    for (QPushButton* b : {Button8, Button9, Button10, Button1, Button3})
        v->addWidget(b);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // Both exit buttons share one handler, so the question about problems not yet uploaded comes
    // from either panel.
    connect(Button3, &QPushButton::clicked, this, [this] { Button40Click(); });
    connect(Button8, &QPushButton::clicked, this, [this] { MarkAllForUpload(); });
    connect(Button9, &QPushButton::clicked, this, [this] { UploadLibrary(); });
    connect(Button10, &QPushButton::clicked, this, [this] { DeleteCurrentQuestion(); });
    // The editing panel is the one shown at the start; Button1Click and Button50Click then keep
    // just one of the two visible.
    secondLayout->hide();
    // The panel's resize reaches eventFilter, which fits the question rows to the new size.
    secondLayout->installEventFilter(this);
    RightColumn->addWidget(secondLayout, 1);
}

void ThistoryboardFrame::BuildOverlays()
{
    // The label's object name is derived from its panel's, as in NewPrjPanelTitle for NewPrjPanel,
    // so the panel needs its name before the title is made.
    const auto title = [](const QString& Text, QWidget* Panel) {
        QLabel* t = NewText(Panel->objectName() + QStringLiteral("Title"), Text, Panel);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        return t;
    };
    NewPrjPanel = NewOverlay(QStringLiteral("NewPrjPanel"), this);
    auto* np = new QVBoxLayout(NewPrjPanel);
    np->addWidget(title(QStringLiteral("新建习题库"), NewPrjPanel));
    np->addWidget(NewText(QStringLiteral("Label2"), QStringLiteral("习题库名称:"), NewPrjPanel));
    Edit2 = new QLineEdit(NewPrjPanel);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    np->addWidget(Edit2);
    np->addWidget(
        NewText(QStringLiteral("Label3"), QStringLiteral("注：不可重复,请慎重取名"), NewPrjPanel));
    QWidget* npButtons = NewBox(NewPrjPanel, QStringLiteral("newPrjButtons"), false, 6);
    Button4 = NewPushButton(QStringLiteral("Button4"), QStringLiteral("确定"), npButtons);
    Button5 = NewPushButton(QStringLiteral("Button5"), QStringLiteral("取消"), npButtons);
    BoxOf(npButtons)->addWidget(Button4);
    BoxOf(npButtons)->addWidget(Button5);
    np->addWidget(npButtons);
    // Takes the larger of the layout's wish and the design size in each direction: longer text in
    // the system font gets room, and the box never falls below 320 × 170.
    NewPrjPanel->setFixedSize(NewPrjPanel->sizeHint().expandedTo(historyboardF::NewPrjSize));
    connect(Button4, &QPushButton::clicked, this, [this] { CreateALibraray(); });
    // Cancelling does more than close the box: it goes on as if Image42, the button for opening a
    // library, had been pressed.
    connect(Button5, &QPushButton::clicked, this, [this] {
        NewPrjPanel->hide();
        Image42Click();
    });

    OpenPrjPanel = NewOverlay(QStringLiteral("OpenPrjPanel"), this);
    auto* op = new QVBoxLayout(OpenPrjPanel);
    op->addWidget(title(QStringLiteral("打开习题库"), OpenPrjPanel));
    TabControl1 = new QTabWidget(OpenPrjPanel);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    // The pages are made without a parent because addTab hands each of them to the tab widget,
    // which then owns it.
    MyLibPage = new QWidget();
    MyLibPage->setObjectName(QStringLiteral("MyLibPage"));
    SchoolLibPage = new QWidget();
    SchoolLibPage->setObjectName(QStringLiteral("SchoolLibPage"));
    TabControl1->addTab(MyLibPage, QStringLiteral("我的习题库"));
    TabControl1->addTab(SchoolLibPage, QStringLiteral("学校习题库"));
    op->addWidget(TabControl1, 1);
    BuildLibraryLists();
    QWidget* opButtons = NewBox(OpenPrjPanel, QStringLiteral("openPrjButtons"), false, 6);
    Button6 = NewPushButton(QStringLiteral("Button6"), QStringLiteral("确定"), opButtons);
    Button7 = NewPushButton(QStringLiteral("Button7"), QStringLiteral("取消"), opButtons);
    BoxOf(opButtons)->addWidget(Button6);
    BoxOf(opButtons)->addWidget(Button7);
    op->addWidget(opButtons);
    OpenPrjPanel->setFixedSize(historyboardF::OpenPrjSize);
    connect(Button6, &QPushButton::clicked, this, [this] { SynPrjContent(); });
    connect(Button7, &QPushButton::clicked, this, [this] { OpenPrjPanel->hide(); });

    uploadPanel = NewOverlay(QStringLiteral("uploadPanel"), this);
    auto* up = new QVBoxLayout(uploadPanel);
    up->addWidget(title(QStringLiteral("上传习题库"), uploadPanel));
    label25 = NewText(QStringLiteral("label25"), QString(), uploadPanel);
    up->addWidget(label25);
    ProgressBar1 = new QProgressBar(uploadPanel);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    up->addWidget(ProgressBar1);
    up->addStretch(1);
    uploadPanel->setFixedSize(historyboardF::UploadSize);

    // The busy overlay: a veil over the frame with the spinning indicator over the board.
    AniBkgRect = new QWidget(this);
    AniBkgRect->setObjectName(QStringLiteral("AniBkgRect"));
    AniBkgRect->setAttribute(Qt::WA_StyledBackground);
    // The first byte of the colour is its alpha: 0x40 of 0xFF makes the veil about a quarter
    // opaque. The selector by name keeps the style from spreading to the indicator inside.
    AniBkgRect->setStyleSheet(QStringLiteral("#AniBkgRect { background: #40000000; }"));
    AniIndicator = new TSpinIndicator(AniBkgRect);
    AniIndicator->setObjectName(QStringLiteral("AniIndicator"));
    AniIndicator->resize(60, 60);
    AniBkgRect->hide();
    AniBkgRect->setEnabled(false);

    // The host of the prompt overlay: it covers the frame on purpose while a prompt shows.
    lyt_showMessage = new QWidget(this);
    lyt_showMessage->setObjectName(QStringLiteral("lyt_showMessage"));
    MarkLayered(lyt_showMessage);
    lyt_showMessage->hide();
}

void ThistoryboardFrame::BuildSplash()
{
    lyt_splash = new QWidget(this);
    lyt_splash->setObjectName(QStringLiteral("lyt_splash"));
    // The tips splash lies over the whole editor on purpose.
    MarkLayered(lyt_splash);
    lyt_splash->setAttribute(Qt::WA_StyledBackground);
    lyt_splash->setStyleSheet(QStringLiteral("#lyt_splash { background: #80000000; }"));
    lyt_splash->installEventFilter(this);
    lyt_tipContainer = new QWidget(lyt_splash);
    lyt_tipContainer->setObjectName(QStringLiteral("lyt_tipContainer"));
    lyt_tipContainer->setAttribute(Qt::WA_StyledBackground);
    lyt_tipContainer->setStyleSheet(QStringLiteral(
        "#lyt_tipContainer { background: #FFFDF7E7; border: 1px solid #FF9A8A5A; }"));
    // Scaling runs in two steps through eventFilter: a new size of the splash makes ScaleSplash
    // place this box, and the box's own resize then makes ScaleTipTexts set the fonts.
    lyt_tipContainer->installEventFilter(this);
    auto* v = new QVBoxLayout(lyt_tipContainer);
    v->setContentsMargins(20, 12, 20, 16);
    txt_title =
        NewText(QStringLiteral("txt_title"), QStringLiteral("使用小贴士"), lyt_tipContainer);
    txt_title->setAlignment(Qt::AlignCenter);
    txt_helpContainer = NewText(QStringLiteral("txt_helpContainer"), QString(), lyt_tipContainer);
    txt_helpContainer->setWordWrap(true);
    txt_helpContainer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QWidget* buttons = NewBox(lyt_tipContainer, QStringLiteral("tipButtons"), false, 20);
    ubtn_nextTip =
        NewPushButton(QStringLiteral("ubtn_nextTip"), QStringLiteral("换 一 个"), buttons);
    ubtn_close =
        NewPushButton(QStringLiteral("ubtn_close"), QStringLiteral("下 次 再 看"), buttons);
    BoxOf(buttons)->addStretch(1);
    BoxOf(buttons)->addWidget(ubtn_nextTip);
    BoxOf(buttons)->addWidget(ubtn_close);
    BoxOf(buttons)->addStretch(1);
    v->addWidget(txt_title);
    v->addWidget(txt_helpContainer, 1);
    v->addWidget(buttons);
    connect(ubtn_nextTip, &QPushButton::clicked, this, [this] { ubtn_nextTipClick(); });
    connect(ubtn_close, &QPushButton::clicked, this, [this] { ubtn_closeClick(); });
    lyt_splash->hide();
}

void ThistoryboardFrame::CreateQuestionList()
{
    // Made once, at the first InitBoard; later calls only empty the list, so its handlers and
    // scroll bar stay connected.
    QipuListView = new TSelfListView(Panel1);
    QipuListView->setObjectName(QStringLiteral("QipuListView"));
    static_cast<QGridLayout*>(Panel1->layout())->addWidget(QipuListView, 0, 0);
    QipuListView->SetFVScrollBar(ScrollBar1);
    QipuListView->OnHeaderPaint = [this](TListObject*, QPainter& Canvas, const QRectF& DST,
                                         float&) { DrawQuestionHeader(Canvas, DST); };
    QipuListView->SetFHeaderHeight(historyboardF::QuestionHeaderHeight);
    QipuListView->OnChange = [this](TListObject*) { QipuListView->Repaint(); };
}

void ThistoryboardFrame::DrawQuestionHeader(QPainter& Canvas, const QRectF& DST)
{
    Canvas.fillRect(DST, QColor::fromRgba(0xFFEAEBED));
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    Canvas.setFont(font);
    Canvas.setPen(QColor::fromRgba(0xFF00649E));
    const QStringList titles = {QStringLiteral("编号"), QStringLiteral("难度"),
                                QStringLiteral("自动应手"), QStringLiteral("状态")};
    DrawQuestionCells(Canvas, DST, titles);
}

// ----- showing the editor

void ThistoryboardFrame::InitBoard()
{
    UserAccount = FContext.CurrentUserName;
    // The base class sets up the board first, so the values assigned below have the last word.
    go::THistoryboardBase::InitBoard();
    weiqipath = filepath;
    Image26->SetFolder(filepath);
    Image42->SetFolder(filepath);
    if (!QipuListView)
        CreateQuestionList();
    else
        QipuListView->ClearAll();
    QipuList.clear();
    UploadList.clear();
    AllItemList.clear();
    CurrentQuestionName.clear();
    canShangchuan = true;
    // The teacher's board is open from the start.
    isLocked = false;
    Image27->LoadNamed(QStringLiteral("a23"));
    CurrentColor = 1;
    // The marker is kept between openings; only its place and visibility are set again.
    if (!ActiveIndicator1) {
        ActiveIndicator1 = NewMarker(xBoard, false);
        ActiveIndicator1->setObjectName(QStringLiteral("activeindicator"));
        ActiveIndicator1->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    xBoard->SetActiveIndicator1(ActiveIndicator1, 9, 9);
    xBoard->ShowIndicator(true);
    ContentModified = false;
    // Without this, ReceiveStep would take the first move of a new problem for an echo whenever it
    // equals the last move entered before.
    TheLastStep.clear();
    nowFirstStep = false;
    // ShowTips clears the flag, so the splash comes at the first opening only; later openings go
    // straight to the question.
    if (FIsFirstOpenTip)
        ShowTips();
    else
        TipUserOperate();
}

// ----- the boards' words and the moves

void ThistoryboardFrame::StepFromBoard(const QString& Point)
{
    // Comes before the checks, so a click on the board brings the editing panel back even when no
    // move is entered.
    Button1Click();
    if (!xBoard || !selfPu || xBoard->BoardType() != taBTLocal)
        return;
    // The first move of the record takes its colour from "黑先"/"白先", and so does the first
    // answer move after a set-up: move 1 of the main line carrying the problem's stones. A
    // colour tool keeps its colour whatever the move.
    const go::TStepNode* current = selfPu->GetCurrentStep();
    nowFirstStep = !current || (current->StepCount == 1 && !current->BranchNode() &&
                                !current->ShapeStr.isEmpty());
    int32_t colour;
    // The colour is chosen in this order: the colour tool, the first-move radio buttons, the
    // board's own turn. Black is 1 and white is 2. With an empty record, CurHeibai at 0 and 白先
    // checked, the move is played as 2; for a later move without a tool the board decides.
    if (CurHeibai == 1 || CurHeibai == 2) {
        colour = CurHeibai;
        nowFirstStep = false;
    } else if (nowFirstStep) {
        colour = RadioButton5->isChecked() ? 1 : 2;
        nowFirstStep = false;
    } else {
        CurrentColor = uint8_t(xBoard->GetCurrentColor());
        colour = CurrentColor;
    }
    ReceiveStep(MoveText(colour, Point));
}

void ThistoryboardFrame::ReceiveStep(const QString& inStep)
{
    if (!xBoard)
        return;
    if (isLocked) {
        // The shared frame refuses with its message.
        go::THistoryboardBase::ReceiveStep(inStep);
        return;
    }
    canStep = true;
    // The board's own echo of the move just entered is not entered twice; the memory ends when
    // the teacher moves elsewhere, so a second variation may start with the same move.
    if (inStep == TheLastStep)
        return;
    // Remembered before the base class gets the move, so an echo that arrives while the move is
    // still being entered is already recognised.
    TheLastStep = inStep;
    go::THistoryboardBase::ReceiveStep(inStep);
    CurrentColor = uint8_t(xBoard->GetCurrentColor());
}

QString ThistoryboardFrame::MoveRowText(const go::TStepNode& M) const
{
    if (M.sColor == 0)
        return M.GetCorStrWithColor_EX();
    // The head as the record writes it: colour letter, "[", the point, the set-up stones, "]".
    QString text = M.SgfString();
    // The stones sit just before the closing bracket. With a head of B[pdXY] and a ShapeStr of XY,
    // the cut starts at 7 - 1 - 2 = 4 and takes two characters, leaving B[pd]. A head that does
    // not end this way stays as it is.
    if (!M.ShapeStr.isEmpty() && text.endsWith(M.ShapeStr + u']'))
        text.remove(text.size() - 1 - M.ShapeStr.size(), M.ShapeStr.size());
    return text;
}

QString ThistoryboardFrame::AnnotatedMoveRowText(const go::TStepNode& M) const
{
    if (M.sColor == 0)
        return M.GetCorStrWithColor();
    // The record's annotated unit is its head, the blocks and ";".
    QString blocks = M.GetCorStrWithColor().mid(M.SgfString().size());
    if (blocks.endsWith(u';'))
        blocks.chop(1);
    return MoveRowText(M) + blocks;
}

std::unique_ptr<::TSelfListItem_qipu> ThistoryboardFrame::MakeRow() const
{
    return NewMoveTreeRow();
}

void ThistoryboardFrame::RowMouseUp(TListObject* Sender, Qt::MouseButton Button)
{
    // The left button keeps the base class's behaviour; any other button can open a menu. A row
    // with a move gets the menu for line ends, a row reading 变化 gets PopupMenu3, and other rows
    // get none.
    if (Button == Qt::LeftButton) {
        go::THistoryboardBase::RowMouseUp(Sender, Button);
        return;
    }
    auto* row = dynamic_cast<::TSelfListItem_qipu*>(Sender);
    if (!row || !t1 || !selfPu || !xBoard)
        return;
    if (auto* move = static_cast<go::TStepNode*>(row->Data())) {
        // Only a move without a successor ends a line, so the others cannot be marked as right or
        // wrong here.
        if (move->nextNode)
            return;
        FMenuMove = move;
        ShowPopup(*PopupMenu6);
        return;
    }
    if (row->text() == QStringLiteral("变化"))
        ShowPopup(*PopupMenu3);
}

void ThistoryboardFrame::SetLineEnd(go::TNodeEndType EndType)
{
    if (!selfPu || !t1)
        return;
    // The move of the row the menu was opened on, while its row still stands; a right click
    // leaves the current move where it was.
    go::TStepNode* move = nullptr;
    // The remembered move is compared by address and not read until a row holding it turns up,
    // because it may have been deleted since the menu was opened. When no row has it, the current
    // move is taken.
    for (int32_t i = 0; FMenuMove && i < t1->Count(); ++i) {
        if (t1->Items(i)->Data() == FMenuMove) {
            move = FMenuMove;
            break;
        }
    }
    // Good for one use: a later call that no row menu preceded works on the current move and not
    // on an old one.
    FMenuMove = nullptr;
    if (!move)
        move = selfPu->GetCurrentStep();
    // At the initial position there is no move to mark, so nothing changes and no prompt appears.
    if (!move)
        return;
    move->SetEndType(EndType);
    ShowPrompt(EndType == go::tneSolve ? QStringLiteral("正解设置成功!")
                                       : QStringLiteral("错解设置成功!"));
}

bool ThistoryboardFrame::Confirmed(bool Done, const QString& Text)
{
    // Speaks only on success and passes the result through, so the caller still learns of a
    // failure from the return value.
    if (Done)
        ShowPrompt(Text);
    return Done;
}

bool ThistoryboardFrame::DeleteVariation()
{
    return Confirmed(go::THistoryboardBase::DeleteVariation(), QStringLiteral("变化删除成功!"));
}

bool ThistoryboardFrame::DeleteMarkAtCor()
{
    return Confirmed(go::THistoryboardBase::DeleteMarkAtCor(), QStringLiteral("标记删除成功!"));
}

bool ThistoryboardFrame::DeleteAllMarks()
{
    return Confirmed(go::THistoryboardBase::DeleteAllMarks(), QStringLiteral("所有标记清除成功!"));
}

void ThistoryboardFrame::ConfirmComment()
{
    if (!xBoard || !selfPu)
        return;
    // At the initial position nothing takes the comment: that is no success.
    if (!selfPu->GetCurrentStep()) {
        ShowPrompt(QStringLiteral("解说保存失败！"));
        return;
    }
    // An exception on the way to the board ends here as the failure prompt and does not reach the
    // caller.
    try {
        xBoard->SetComment(Trim(jieshuoMemo->toPlainText()));
        ShowPrompt(QStringLiteral("解说保存成功！"));
    } catch (const std::exception&) {
        ShowPrompt(QStringLiteral("解说保存失败！"));
    }
}

// ----- panels and exit

void ThistoryboardFrame::Button1Click()
{
    // Hiding one panel before showing the other keeps the column from laying out both at once,
    // which would raise its minimum height for a moment.
    secondLayout->hide();
    firstLayout->show();
}

void ThistoryboardFrame::Button50Click()
{
    firstLayout->hide();
    secondLayout->show();
}

bool ThistoryboardFrame::AllQuestionsUploaded() const
{
    const TCMSLibrary* lib = OpenLibrary();
    // With no library open nothing can be pending, so the exit goes ahead without a question.
    if (!lib)
        return true;
    for (const auto& q : lib->PrjContent) {
        // Only the text "0" counts as still to be uploaded; any other value, an empty one too,
        // passes. One such question is enough to decide.
        if (q->NeedUpLoad == u"0")
            return false;
    }
    return true;
}

void ThistoryboardFrame::Button40Click()
{
    // The dialog appears only when something is pending. Every answer but yes cancels the exit and
    // leads to the library panel, where the upload button is.
    if (!AllQuestionsUploaded() && MessageDlg(QStringLiteral("您有题目尚未提交，是否继续退出？"),
                                              TMsgButtons::YesNo, PlatformTitle) != mrYes) {
        Button50Click();
        return;
    }
    CurrentLibName.clear();
    Text6->setText(historyboardF::LibraryTitle(CurrentLibName));
    lyt_splash->hide();
    ClearFrame();
    // Sent last, so that no step of this exit runs after the receiver has acted on the word.
    SendOut(QStringLiteral("back"));
}

void ThistoryboardFrame::Image26Click()
{
    NewPrjPanel->show();
    NewPrjPanel->raise();
}

// ----- overlays

void ThistoryboardFrame::ShowPrompt(const QString& Text)
{
    TTipFrame* tip = FContext.TipFrame;
    // Without the tip frame a prompt is silently dropped, so callers need no check of their own.
    if (!tip)
        return;
    // Placed anew for each prompt, since the overlay belongs to the program and may last have lain
    // in another frame.
    tip->PlaceIn(lyt_showMessage);
    tip->ShowTip(Text, 2000);
}

void ThistoryboardFrame::Inform(const QString& Text)
{
    ShowPrompt(Text);
}

void ThistoryboardFrame::TipUserOperate()
{
    TTipFrame* tip = FContext.TipFrame;
    // Without the overlay the question is left out; Image26 and Image42 among the tools lead to
    // the same two handlers.
    if (!tip)
        return;
    tip->PlaceIn(lyt_showMessage);
    // The overlay outlives the frame: an answer after the frame went does nothing.
    const QPointer<ThistoryboardFrame> self(this);
    // The first answer runs the handler for a new library, the second the one for opening a
    // library.
    tip->ShowDlg(
        CreateOrOpenQuestion,
        [self] {
            if (self)
                self->Image26Click();
        },
        [self] {
            if (self)
                self->Image42Click();
        });
}

void ThistoryboardFrame::ShowBusy(bool On)
{
    if (On) {
        // mapTo gives the board's corner in frame coordinates. They serve for the indicator too,
        // although its parent is the veil, because PlaceOverlays keeps the veil on the frame's
        // whole rectangle. A board of 400 × 400 at (100, 50) has its centre at (299, 249), so the
        // 60 pixel indicator goes to (269, 219).
        const QRect board(Rectangle1->mapTo(this, QPoint(0, 0)), Rectangle1->size());
        AniIndicator->move(board.center() -
                           QPoint(AniIndicator->width() / 2, AniIndicator->height() / 2));
        AniIndicator->Start();
    } else {
        AniIndicator->Stop();
    }
    AniBkgRect->setVisible(On);
    AniBkgRect->setEnabled(On);
    AniIndicator->setVisible(On);
    AniIndicator->setEnabled(On);
    // On top of its siblings the veil takes the mouse clicks meant for the widgets beneath it
    // while the work runs.
    AniBkgRect->raise();
}

QString ThistoryboardFrame::GetTipText(int32_t Index) const
{
    if (Index < 0 || Index >= FTipList.size())
        return {};
    const QString& line = FTipList[Index];
    const qsizetype bar = line.indexOf(u'|');
    // The tip is what follows the first bar: "3|Save often" gives "Save often". A line without a
    // bar gives an empty text, as does an index outside the list, and ShowTips treats that as
    // having no tip.
    return bar < 0 ? QString() : Trim(line.mid(bar + 1));
}

void ThistoryboardFrame::ShowTips()
{
    FIsFirstOpenTip = false;
    FTipList.clear();
    if (FTipManager) {
        TMemoryStream text;
        if (FTipManager->LoadFileFromPackage(QStringLiteral("tip.txt"), text)) {
            TStringList lines;
            lines.SetText(DecodeFileText(text.Bytes()));
            FTipList = lines.Lines();
        }
    }
    QString tip;
    if (!FTipList.isEmpty()) {
        // The list has to be non-empty here, or the upper bound would be -1. The starting index is
        // kept so that ubtn_nextTipClick can tell when it has come round.
        FFirstTipIndex = FContext.RandomBetween(0, int32_t(FTipList.size()) - 1);
        FCurrentTipIndex = FFirstTipIndex;
        tip = GetTipText(FCurrentTipIndex);
    }
    // Without a tip to show the question comes at once, as after a closed splash.
    if (tip.isEmpty()) {
        CloseTips();
        TipUserOperate();
        return;
    }
    // Undoes the grey, disabled state ubtn_nextTipClick leaves on the button at the end of a
    // round.
    ubtn_nextTip->setText(QStringLiteral("换 一 个"));
    ubtn_nextTip->setStyleSheet(QString());
    ubtn_nextTip->setEnabled(true);
    txt_helpContainer->setText(tip);
    // Has to come before ScaleSplash, which reads the splash's width and height; a hidden widget
    // gets its resize event only when it is shown.
    lyt_splash->setGeometry(rect());
    ScaleSplash();
    lyt_splash->show();
    lyt_splash->raise();
}

void ThistoryboardFrame::ShowTipAt(int32_t Index)
{
    txt_helpContainer->setText(GetTipText(Index));
}

void ThistoryboardFrame::ubtn_nextTipClick()
{
    if (FTipList.isEmpty())
        return;
    // With four tips and a start at 2 the order is 2, 3, 0, 1. The next press returns to 2, so the
    // button is switched off and tip 1 stays on view. A single tip ends the round at the first
    // press.
    FCurrentTipIndex = (FCurrentTipIndex + 1) % int32_t(FTipList.size());
    if (FCurrentTipIndex == FFirstTipIndex) {
        ubtn_nextTip->setText(QStringLiteral("没有下一个了"));
        ubtn_nextTip->setStyleSheet(QStringLiteral("background-color: #999998;"));
        ubtn_nextTip->setEnabled(false);
        return;
    }
    ShowTipAt(FCurrentTipIndex);
}

void ThistoryboardFrame::CloseTips()
{
    // The package and its lines are released for good, as InitBoard shows the splash only once.
    // With the list empty, ubtn_nextTipClick returns at once.
    FTipManager.reset();
    FTipList.clear();
    lyt_splash->hide();
}

void ThistoryboardFrame::ubtn_closeClick()
{
    CloseTips();
    TipUserOperate();
}

void ThistoryboardFrame::ScaleSplash()
{
    // Width and height are scaled separately, each capped at TipMaxFactor, so the box can lose its
    // 600 to 400 shape: factors of 1 and 0.5 give 600 × 200.
    const double sx = std::min(TipMaxFactor, lyt_splash->width() / TipDesignWidth);
    const double sy = std::min(TipMaxFactor, lyt_splash->height() / TipDesignHeight);
    const QSize size(int(std::lround(600 * sx)), int(std::lround(400 * sy)));
    lyt_tipContainer->setGeometry((lyt_splash->width() - size.width()) / 2,
                                  (lyt_splash->height() - size.height()) / 2, size.width(),
                                  size.height());
}

void ThistoryboardFrame::ScaleTipTexts()
{
    // The fonts follow the box's width alone. A box 300 wide gives k = 0.5, so the title has 15
    // points, the tip 10 and the buttons 8.
    const double k = lyt_tipContainer->width() / 600.0;
    historyboardF::SetFontSize(txt_title, 30 * k);
    historyboardF::SetFontSize(txt_helpContainer, 20 * k);
    historyboardF::SetFontSize(ubtn_nextTip, 16 * k);
    historyboardF::SetFontSize(ubtn_close, 16 * k);
}

void ThistoryboardFrame::PlaceOverlays()
{
    // A frame narrower than the panel gives a negative offset: a panel of 420 in a frame of 400
    // lies at -10 and loses the same strip on both sides.
    const auto centre = [this](QWidget* W) {
        W->move((width() - W->width()) / 2, (height() - W->height()) / 2);
    };
    centre(NewPrjPanel);
    centre(OpenPrjPanel);
    centre(uploadPanel);
    AniBkgRect->setGeometry(rect());
    lyt_showMessage->setGeometry(rect());
    // A changed size here also sets off the scaling of the tip box through eventFilter.
    lyt_splash->setGeometry(rect());
}

void ThistoryboardFrame::resizeEvent(QResizeEvent* Event)
{
    go::THistoryboardBase::resizeEvent(Event);
    PlaceOverlays();
}

bool ThistoryboardFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    // Only reacts to the new size and consumes nothing: each event goes on to the base class,
    // whose own filter still has to see it.
    if (Event->type() == QEvent::Resize) {
        if (Watched == lyt_splash)
            ScaleSplash();
        else if (Watched == lyt_tipContainer)
            ScaleTipTexts();
        else if (Watched == secondLayout)
            SizeQuestionRows();
    }
    return go::THistoryboardBase::eventFilter(Watched, Event);
}

} // namespace homework
