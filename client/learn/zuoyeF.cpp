/*
 * Shows homework lists in a seven-column table and turns clicks in its last column into commands.
 * SetMyUserInfo starts Timer2, whose tick calls GetHomeworkList; that fetches a page, sorts its
 * records into three vectors by their type, and AddAllUserToListView shows the vector that
 * Curmethod selects. A click goes through clickItem_zuoye to TreatListCommand, which opens
 * problems or fetches another list. List rows point at records in those vectors, so rows are
 * cleared before records are. Header, rows and mouse handling share ZuoyeShares, which keeps the
 * painted columns and the clickable ones aligned.
 */
#include "client/learn/zuoyeF.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <exception>

#include "client/learn/zuoyeRules.h"
#include "go/board/forms/vg_boards_forzuoye.h"
#include "go/record/aliasQipu_fordead.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/pictureFit.h"
#include "platform/ui/scrollBar.h"

namespace learn {

namespace {

constexpr float ZuoyeRowHeight = 30;
constexpr float ZuoyeHeadHeight = 30;
constexpr char16_t HomeworkRoot[] = u"/dudizuzaduz/";
// The column shares of the personal list, of 21.
constexpr float ZuoyeShares[7] = {2.0f / 21, 5.0f / 21, 3.0f / 21, 3.0f / 21,
                                  3.0f / 21, 2.5f / 21, 2.5f / 21};

// Points is applied as a pixel size, so text does not grow with the screen's dots per inch.
QFont zuoyeFont(int Points, bool Underlined = false)
{
    QFont f;
    f.setPixelSize(Points);
    f.setUnderline(Underlined);
    return f;
}

// A row that is not in the list gives 0 and so is painted with the first row's stripe.
int32_t zuoyeRowIndex(const TSelfListView* List, const TCustomSelfListItem* Row)
{
    for (int32_t i = 0; i < List->Count(); ++i)
        if (List->Items(i) == Row)
            return i;
    return 0;
}

} // namespace

// ----- the pictures

TZuoyePicture::TZuoyePicture(const QString& Caption, QWidget* Parent)
    : QLabel(Caption, Parent), FCaption(Caption)
{
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(48, 24);
}

// FShown is the switch between the two looks: empty means the caption, otherwise the path of the
// picture on show. An absent file and one that cannot be read as an image both end as a null
// pixmap and fall back to the caption, which FCaption keeps because setPixmap drops the label's
// text.
bool TZuoyePicture::LoadPicture(const QString& Path)
{
    const QPixmap picture = QFileInfo(Path).isFile() ? QPixmap(Path) : QPixmap();
    if (picture.isNull()) {
        // No picture left from before: the caption, or nothing.
        setText(FCaption);
        FShown.clear();
        return false;
    }
    setPixmap(picture);
    FShown = Path;
    return true;
}

// With a caption the label paints itself. With a picture QLabel's own painting is bypassed, since
// it would draw the pixmap at its own size instead of fitting it to the label.
void TZuoyePicture::paintEvent(QPaintEvent* Event)
{
    if (FShown.isEmpty()) {
        QLabel::paintEvent(Event);
        return;
    }
    // The room follows the frame's scales across and down; the picture keeps its shape.
    QPainter painter(this);
    DrawPicture(painter, QRectF(rect()), pixmap());
}

// A click counts on release, and only with the left button while the pointer is still inside, so
// dragging off the picture before letting go cancels it.
void TZuoyePicture::mouseReleaseEvent(QMouseEvent* Event)
{
    QLabel::mouseReleaseEvent(Event);
    if (Event->button() == Qt::LeftButton && isEnabled() && rect().contains(Event->pos()) &&
        OnClick)
        OnClick();
}

// Walks the column edges from the left. At width 210 the last column runs from about 185 to 210,
// so X 190 gives 6, while 215 lies past the end and gives -1. Both ends of a column are included,
// so a point on a shared edge belongs to the left one.
int32_t HomeworkColumnAt(float X, float Width)
{
    float left = 0;
    for (int32_t i = 0; i < 7; ++i) {
        const float right = left + Width * ZuoyeShares[i];
        if (X >= left && X <= right)
            return i;
        left = right;
    }
    return -1;
}

// ----- the frame

TzuoyeFrame::TzuoyeFrame(QWidget* Parent, const TPlatformSettings& Settings,
                         history::THistoryNet Net)
    : QWidget(Parent), FPages(Settings, std::move(Net))
{
    // The timer handlers set below use the controls, so buildControls comes before them.
    setObjectName(QStringLiteral("zuoyeFrame"));
    buildControls();
    Timer1.OnTimer = [this] { hideTishi(); };
    Timer2.OnTimer = [this] {
        // Stopped before the request so that the list is fetched once for each start of the timer.
        Timer2.Stop();
        GetHomeworkList(selfUserid, 1);
    };
    // Plays a record one step a tick. The count is raised before it is compared, so with totalStep
    // 5 the sixth tick stops the timer and sets currentstep back to 0 for the next run.
    Timer3.OnTimer = [this] {
        ++currentstep;
        if (xBoard)
            xBoard->GotoStep(-3);
        if (currentstep > totalStep) {
            Timer3.Stop();
            currentstep = 0;
        }
    };
    Timer4.OnTimer = [this] {
        Timer4.Stop();
        OpenSchoolZuoye();
    };
}

TzuoyeFrame::~TzuoyeFrame()
{
    // The timer handlers capture this frame, and Timer3's uses xBoard, so they are stopped before
    // anything is taken down.
    Timer1.Stop();
    Timer2.Stop();
    Timer3.Stop();
    Timer4.Stop();
    // The rows point at the records: the rows go first, and the board before its record.
    if (ListView_zuoye)
        ListView_zuoye->ClearAll();
    if (ListView_schoolZuoye)
        ListView_schoolZuoye->ClearAll();
    delete xBoard;
    xBoard = nullptr;
    delete yBoard;
    yBoard = nullptr;
}

void TzuoyeFrame::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Holds all the tabs, so that ShowTishi can disable them together. The loading label and the
    // tip layer are children of the frame itself: they stay enabled and float above the layout,
    // which is why they are placed by hand.
    content = new QWidget(this);
    outer->addWidget(content);
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    TabControl1 = new QTabWidget(content);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    inner->addWidget(TabControl1);
    TabItem1 = new QWidget;
    TabItem2 = new QWidget;
    TabItem3 = new QWidget;
    TabControl1->addTab(TabItem1, QStringLiteral("平台作业 "));
    TabControl1->addTab(TabItem2, QStringLiteral(" 当前作业 "));
    TabControl1->addTab(TabItem3, QStringLiteral(" 学校作业 "));
    // The second and third tabs start hidden; the homework list is the one tab in view at first.
    TabControl1->setTabVisible(1, false);
    TabControl1->setTabVisible(2, false);
    buildListTab();
    buildIssueTab();
    buildSchoolTab();

    loadingTip = new QLabel(QStringLiteral("正在获取数据,请稍侯..."), this);
    loadingTip->setObjectName(QStringLiteral("loadingTip"));
    loadingTip->setAlignment(Qt::AlignCenter);
    loadingTip->setAutoFillBackground(true);
    loadingTip->resize(260, 40);
    loadingTip->hide();

    tishiLayer = new QWidget(this);
    tishiLayer->setObjectName(QStringLiteral("tishiLayer"));
    tishiLayer->setAutoFillBackground(true);
    tishiLayer->resize(320, 100);
    auto* tl = new QVBoxLayout(tishiLayer);
    tishiText = new QLabel(tishiLayer);
    tishiText->setAlignment(Qt::AlignCenter);
    tishiText->setWordWrap(true);
    tl->addWidget(tishiText);
    tishiLayer->hide();
}

void TzuoyeFrame::buildListTab()
{
    auto* box = new QVBoxLayout(TabItem1);
    auto* bar = new QHBoxLayout;
    legendText =
        new QLabel(QStringLiteral("满分:★★★★★  良好:★★★★  及格:★★★  不及格:★★  差:★"), TabItem1);
    legendText->setStyleSheet(QStringLiteral("color: #FF0000"));
    rewardNote = new QLabel(QStringLiteral("每正确完成一期作业可获得5勇气豆 "), TabItem1);
    bar->addWidget(legendText);
    bar->addStretch(1);
    bar->addWidget(rewardNote);
    // The teacher's buttons at the right: the overview 10 px left of the list button, which
    // stands 10 px from the edge.
    overviewButton = new QPushButton(QStringLiteral("学生完成情况表"), TabItem1);
    listButton = new QPushButton(QStringLiteral("作业列表"), TabItem1);
    bar->addWidget(overviewButton);
    bar->addSpacing(10);
    bar->addWidget(listButton);
    bar->addSpacing(10);
    box->addLayout(bar);
    Panel1 = new QWidget(TabItem1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* pl = new QVBoxLayout(Panel1);
    pl->setContentsMargins(0, 0, 0, 0);
    ListPanel = new history::TListPanel(Panel1, ZuoyeHeadHeight);
    ListView_zuoye = ListPanel->List;
    ListView_zuoye->setObjectName(QStringLiteral("ListView_zuoye"));
    ListView_zuoye->OnHeaderPaint = [this](TListObject*, QPainter& Canvas, const QRectF& DST,
                                           float&) { paintHead(Canvas, DST); };
    pl->addWidget(ListPanel);
    box->addWidget(Panel1, 1);
    connect(listButton, &QPushButton::clicked, this, [this] { ListButtonClick(); });
    connect(overviewButton, &QPushButton::clicked, this, [this] { OverviewButtonClick(); });
    // Hidden until SetMyUserInfo knows the role. The heads are set last because setHeads updates
    // ListView_zuoye, which has to exist by then.
    listButton->hide();
    overviewButton->hide();
    setHeads({QStringLiteral("作业名称"), QStringLiteral("开始日期"), QStringLiteral("结束日期"),
              QStringLiteral("完成情况"), QStringLiteral("得分")});
}

// Empties CurUserId and ServerName, so it must run before SetServerName and SetMyUserInfo, or
// their values are lost.
void TzuoyeFrame::Init()
{
    CurUserId.clear();
    ServerName.clear();
    Curmethod = 1;
    filepath = ProgramFolder();
    // filepath ends in a separator from here on, so a file name can be appended to it directly.
    if (!filepath.endsWith(u'/') && !filepath.endsWith(u'\\'))
        filepath += u'/';
    CreateZuoyeBoard();
    SetAnswerButtons(false);
    // The school homework starts afresh.
    StartTimuId = 0;
    CurCuotiCixu = 1;
    schoolxiti.clear();
    wrongList.clear();
    DaanList.clear();
    dacuoList.clear();
    dacuoHistory.clear();
    CreateSchoolZuoyeBoard();
}

void TzuoyeFrame::SetServerName(const QString& instr)
{
    ServerName = instr;
}

// Role 1 is the teacher, who gets the two list buttons and loses the submit picture and the reward
// note. Nothing is fetched here: Timer2 asks for the homework list and Timer4 opens the school
// homework, so the server name has to be set before they tick.
void TzuoyeFrame::SetMyUserInfo(const QString& inUser, const QString& inSchool, int32_t inRoleId)
{
    selfUserid = inUser;
    selfUserRoleid = inRoleId;
    CurUserId = inUser;
    selfSchoolid = inSchool;
    const bool teacher = inRoleId == 1;
    listButton->setVisible(teacher);
    overviewButton->setVisible(teacher);
    submitPicture->setVisible(!teacher);
    rewardNote->setVisible(!teacher);
    showLoading(true);
    Timer2.Start();
    Timer4.Start();
}

void TzuoyeFrame::ListButtonClick()
{
    GetHomeworkList(selfUserid, 1);
}

void TzuoyeFrame::OverviewButtonClick()
{
    GetHomeworkList(selfUserid, 3);
}

std::optional<QString> TzuoyeFrame::get(const QString& Page, const history::THistoryQuery& Query)
{
    return FPages.GetText(ServerName, QString::fromUtf16(HomeworkRoot) + Page, Query);
}

// Kind 1 is the user's homework list, 2 one student's list for the issue in CurQishu, and 3 the
// overview of the school. Kind 3, and kind 1 for a role other than 0, are answered from the
// records already held if there are any; otherwise the page is fetched. Kind 2 is fetched at every
// call.
void TzuoyeFrame::GetHomeworkList(const QString& User, int32_t Kind)
{
    Curmethod = Kind;
    if (Kind == 1) {
        if (selfUserRoleid != 0) {
            if (!zuoyeList.empty()) {
                // The heads may still be those of another list shown in between, so they are set
                // again along with the rows.
                setHeads(TeacherIssueHeads());
                AddAllUserToListView();
                showLoading(false);
                return;
            }
        } else {
            // The view is emptied before the vector, because its rows hold plain pointers to the
            // records about to be freed.
            ListView_zuoye->ClearAll();
            zuoyeList.clear();
            AddAllUserToListView();
        }
    } else if (Kind == 3) {
        if (!paihangList.empty()) {
            setHeads(OverviewHeads());
            AddAllUserToListView();
            showLoading(false);
            return;
        }
    } else if (Kind == 2) {
        ListView_zuoye->ClearAll();
        studentList.clear();
    }

    std::optional<QString> reply;
    if (Kind == 1)
        reply = get(QStringLiteral("homework_test.php"), {{QStringLiteral("user_name"), User}});
    else if (Kind == 2)
        reply = get(QStringLiteral("Myzuoye_test.php"),
                    {{QStringLiteral("hname"), User},
                     {QStringLiteral("school_id"), selfSchoolid},
                     {QStringLiteral("qishu"), CurQishu},
                     {QStringLiteral("curpage"), QStringLiteral("1")}});
    else if (Kind == 3)
        reply = get(QStringLiteral("student_zuoye_test.php"),
                    {{QStringLiteral("school_id"), selfSchoolid}});
    // Also reached for a Kind other than 1, 2 or 3, for which no page is asked. The view is not
    // rebuilt on this path.
    if (!reply) {
        // The page is not left looking busy for good.
        showLoading(false);
        return;
    }
    THomeworkListReply list = ReadHomeworkList(*reply);
    if (list.Kind == THomeworkListKind::Blank) {
        ShowTishi(QStringLiteral("无法获取作业信息！！请咨询平台管理方！！"));
    } else if (list.Kind == THomeworkListKind::NoHomework) {
        ShowTishi(QStringLiteral("当前无作业！！请咨询平台管理方！！"));
    } else {
        // Method 0 means that the reply names no list of its own, so the heads and Curmethod stay
        // as they were.
        if (list.Method != 0) {
            setHeads(list.Heads);
            Curmethod = list.Method;
        }
        // The record's own type decides its vector, not the Kind that was asked for: 3 goes to
        // studentList, 4 to paihangList, the others to zuoyeList. AddAllUserToListView then shows
        // just the vector that matches Curmethod.
        for (auto& row : list.Rows) {
            if (row->zuoyetype == 3)
                studentList.push_back(std::move(row));
            else if (row->zuoyetype == 4)
                paihangList.push_back(std::move(row));
            else
                zuoyeList.push_back(std::move(row));
        }
    }
    AddAllUserToListView();
    showLoading(false);
}

// Adds the number column in front and an untitled action column behind, so Middle should hold five
// names to fill the seven columns. A shorter list leaves the remaining heads blank, as paintHead
// reads them with value.
void TzuoyeFrame::setHeads(const QStringList& Middle)
{
    Heads = QStringList{QStringLiteral("序号")} + Middle + QStringList{QString()};
    ListView_zuoye->update();
}

// Centres the label each time it is shown, which lets resizeEvent call this again to move it.
void TzuoyeFrame::showLoading(bool Visible)
{
    if (Visible) {
        loadingTip->move((width() - loadingTip->width()) / 2,
                         (height() - loadingTip->height()) / 2);
        loadingTip->show();
        loadingTip->raise();
    } else {
        loadingTip->hide();
    }
}

// Rebuilds the view from the vector for Curmethod; any value but 1, 2 or 3 leaves it empty. The
// rows borrow their records, so a vector must not lose elements while its rows are in the view.
// The scroll position returns to the top.
void TzuoyeFrame::AddAllUserToListView()
{
    try {
        ListView_zuoye->ClearAll();
        const std::vector<std::unique_ptr<TzuoyeList>>* rows = nullptr;
        if (Curmethod == 1)
            rows = &zuoyeList;
        else if (Curmethod == 2)
            rows = &studentList;
        else if (Curmethod == 3)
            rows = &paihangList;
        if (rows) {
            const float width = float(std::max(1, Panel1->width() - 14));
            for (const auto& r : *rows) {
                auto item = std::make_unique<TSelfListItem>();
                item->SetFWidth(width);
                item->SetFHeight(ZuoyeRowHeight);
                item->SetData(r.get());
                item->OnDrawItem = [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST,
                                          float&) { DrawMethodOfItem(Sender, Canvas, DST); };
                // The mouse-up handler passes no position on: clickItem_zuoye relies on the column
                // that the latest mouse move stored in CurColumnSelect_zuoye.
                item->OnMouseUp = [this](TListObject* Sender, TMouseButton, TShiftState, float,
                                         float) { clickItem_zuoye(Sender); };
                item->OnMouseMove = [this](TListObject*, TShiftState, float X, float) {
                    MoveOnItem_zuoye(X);
                };
                ListView_zuoye->Add(std::move(item));
            }
        }
        if (ListPanel->Bar)
            ListPanel->Bar->SetValue(0);
        ListView_zuoye->Repaint();
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("Error in AddAllUserToListView "));
    }
}

// Cell widths come from the list's width and ZuoyeShares, just as in DrawMethodOfItem, so heads
// stand over their columns.
void TzuoyeFrame::paintHead(QPainter& Canvas, const QRectF& DST)
{
    Canvas.fillRect(DST, QColor::fromRgba(0xFFDADBDD));
    Canvas.setFont(zuoyeFont(14));
    Canvas.setPen(QColor::fromRgba(0xFF333333));
    const float w = float(ListView_zuoye->width());
    float x = DST.left();
    for (int i = 0; i < 7; ++i) {
        const QRectF cell(x, DST.top(), w * ZuoyeShares[i], DST.height());
        history::DrawCellText(Canvas, cell, Heads.value(i), Qt::AlignHCenter);
        x += w * ZuoyeShares[i];
    }
}

void TzuoyeFrame::DrawMethodOfItem(TListObject* Sender, QPainter& Canvas, const QRectF& DST)
{
    try {
        auto* row = static_cast<TSelfListItem*>(Sender);
        const auto* z = static_cast<const TzuoyeList*>(row->Data());
        if (!z)
            return;
        const int32_t index = zuoyeRowIndex(ListView_zuoye, row);
        Canvas.fillRect(DST, history::RowBackground(index, ListView_zuoye->MouseInItem == row,
                                                    ListView_zuoye->Selected == row, 0xFFB6C6E6,
                                                    0xFFE6E6E6, 0xFFFFFFFF));
        const float w = float(ListView_zuoye->width());
        QRectF cells[7];
        float x = DST.left();
        for (int i = 0; i < 7; ++i) {
            cells[i] = QRectF(x, DST.top(), w * ZuoyeShares[i], DST.height());
            x += w * ZuoyeShares[i];
        }
        const QColor blue = QColor::fromRgba(0xFF3333CC);
        const QColor grey = QColor::fromRgba(0xFF333333);
        Canvas.setFont(zuoyeFont(12));
        Canvas.setPen(blue);
        history::DrawCellText(Canvas, cells[0], z->id, Qt::AlignHCenter);
        Canvas.setFont(zuoyeFont(14));
        // The four texts fill columns 1 to 4; the two in the middle, the date fields, are drawn
        // grey and the outer two blue.
        const QString texts[4] = {z->zuoyename, z->startdate, z->enddate, z->finish};
        for (int i = 0; i < 4; ++i) {
            Canvas.setPen(i == 1 || i == 2 ? grey : blue);
            history::DrawCellText(Canvas, cells[i + 1], texts[i], Qt::AlignHCenter);
        }
        // The sixth column by kind: stars, the text as it is, or the completion rate.
        TStarText last{z->score, PlainScoreColour};
        // Types 1 and 3 show the score as stars and type 4 a rate worked out from enddate and
        // finish, which for that type serve as its inputs. Other types keep the plain score set
        // above.
        if (z->zuoyetype == 1 || z->zuoyetype == 3)
            last = StarText(z->score);
        else if (z->zuoyetype == 4)
            last = {CompletionRate(z->enddate, z->finish), PlainScoreColour};
        Canvas.setPen(QColor::fromRgba(last.Colour));
        history::DrawCellText(Canvas, cells[5], last.Text, Qt::AlignHCenter);
        // Stays empty for type 4, so an overview row shows no link; clickItem_zuoye has no command
        // for that type either.
        QString action;
        if (z->zuoyetype == 1)
            action = QStringLiteral("做作业");
        else if (z->zuoyetype == 2 || z->zuoyetype == 3)
            action = QStringLiteral("查看");
        if (!action.isEmpty()) {
            Canvas.setFont(zuoyeFont(14, true));
            Canvas.setPen(blue);
            const QRectF c = cells[6];
            // The text starts a fifth of the way into the cell: in a list 1050 wide the last
            // column is 125, so it begins 25 from the cell's left edge.
            history::DrawCellText(Canvas, c.adjusted(c.width() / 5, 0, 0, 0), action,
                                  Qt::AlignLeft);
        }
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("Error in DrawMethodOfItem"));
    }
}

// Column 6 holds the action link, so the hand cursor appears there alone. A position past the
// columns gives -1 and the arrow.
void TzuoyeFrame::MoveOnItem_zuoye(float X)
{
    CurColumnSelect_zuoye = HomeworkColumnAt(X, float(ListView_zuoye->width()));
    ListView_zuoye->setCursor(CurColumnSelect_zuoye == 6 ? Qt::PointingHandCursor
                                                         : Qt::ArrowCursor);
}

void TzuoyeFrame::clickItem_zuoye(TListObject* Sender)
{
    try {
        auto* row = static_cast<TSelfListItem*>(Sender);
        const auto* z = row ? static_cast<const TzuoyeList*>(row->Data()) : nullptr;
        if (!z || CurColumnSelect_zuoye != 6)
            return;
        // The row may go with the list the command reads: its fields are copied first.
        const int32_t kind = z->zuoyetype;
        const QString id = z->zuoyeid;
        if (kind == 1) {
            TreatListCommand(QStringLiteral("zuoyeid ") + id);
        } else if (kind == 2) {
            // Set before the command runs, because GetHomeworkList sends CurQishu for kind 2 and
            // is not given the number from the command text.
            CurQishu = id;
            TreatListCommand(QStringLiteral("qishu ") + id);
        } else if (kind == 3) {
            TreatListCommand(QStringLiteral("xueshengtimu ") + id);
        }
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("Error in clickItem_zuoye"));
    }
}

// Splits the command at its first blank: "zuoyeid 37" gives the word zuoyeid and the rest 37, and
// calls GetAllTimu with 37. For qishu the rest is not used. A word that is not known does nothing.
void TzuoyeFrame::TreatListCommand(const QString& Command)
{
    const QString text = Command.trimmed();
    const qsizetype blank = text.indexOf(u' ');
    const QString word = blank < 0 ? text : text.left(blank);
    const QString rest = blank < 0 ? QString() : text.mid(blank + 1).trimmed();
    if (word == u"zuoyeid" || word == u"xueshengtimu")
        GetAllTimu(CurUserId, rest);
    else if (word == u"qishu")
        GetHomeworkList(CurUserId, 2);
}

// Shows the tip over the frame and disables the tabs beneath it. hideTishi, which Timer1 calls,
// enables them again, so the two must stay paired or the page remains unusable.
void TzuoyeFrame::ShowTishi(const QString& Text)
{
    tishiText->setText(Text);
    tishiLayer->move((width() - tishiLayer->width()) / 2, (height() - tishiLayer->height()) / 2);
    tishiLayer->show();
    tishiLayer->raise();
    content->setEnabled(false);
    Timer1.Start();
}

void TzuoyeFrame::hideTishi()
{
    Timer1.Stop();
    tishiLayer->hide();
    content->setEnabled(true);
}

void TzuoyeFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // isHidden tells whether the label itself was hidden, so the label is centred anew even when
    // the frame around it is not on screen yet.
    if (!loadingTip->isHidden())
        showLoading(true);
}

// Refits a board when its area changes size, and turns a left release on one of the six status
// lines into StatusLineClick with a number from 1 to 6. The event is passed on to QWidget in each
// case, so the watched control still gets it.
bool TzuoyeFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == boardArea && Event->type() == QEvent::Resize)
        fitBoard();
    if (Watched == schoolBoardArea && Event->type() == QEvent::Resize)
        fitSchoolBoard();
    // The type is tested before the cast, because only a mouse event may be read as QMouseEvent.
    if (Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        for (int32_t k = 0; k < 6; ++k)
            if (Watched == statusLines[size_t(k)])
                StatusLineClick(k + 1);
    }
    return QWidget::eventFilter(Watched, Event);
}

// The returned pointer owns the frame although Parent is also its Qt parent. It has to be released
// before Parent is destroyed, or the frame would be deleted twice.
std::unique_ptr<pages::THomeworkPage> MakeZuoyeFrame(QWidget* Parent,
                                                     const TPlatformSettings& Settings)
{
    return std::make_unique<TzuoyeFrame>(Parent, Settings);
}

} // namespace learn
