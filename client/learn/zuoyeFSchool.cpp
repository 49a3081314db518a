// The homework page's third tab: the school's homework from the problem library, solved in
// parts of four problems whose answers and wrong lines are uploaded at each part's end, and
// the wrong-answer book that replays every wrong line on its problem.
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QThread>
#include <QVBoxLayout>
#include <exception>

#include "client/learn/zuoyeF.h"
#include "client/learn/zuoyeReplies.h"
#include "client/learn/zuoyeRules.h"
#include "go/board/forms/vg_boards_forzuoye.h"
// After the homework board, whose header the play form's needs first.
#include "go/board/forms/vg_boards_forplay.h"
#include "go/record/aliasQipu_fordead.h"
#include "platform/rtl/streams.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/scrollBar.h"

namespace learn {

namespace {

// Put before the page name by both libraryUrl and getLibrary; it ends in a slash, so callers pass
// bare page names.
constexpr char16_t LibraryRoot[] = u"/qipuku/zuoye/";
// A part ends at each multiple of this number or at the last problem. SchoolSubmitClick tests for
// it with a remainder of 1, which a part size of 1 could not give.
constexpr int32_t SchoolPartSize = 4;
// Used for the wrong-line uploads in UploadCuoti alone; the other library requests go without it.
constexpr int32_t CuotiConnectTimeout = 2000; // ms
constexpr int32_t CuotiPauseMs = 50;
// The column shares of the school list, of 21, as the personal list's.
constexpr float SchoolShares[7] = {2.0f / 21, 5.0f / 21, 3.0f / 21, 3.0f / 21,
                                   3.0f / 21, 2.5f / 21, 2.5f / 21};
// Shown once per attempt by sendUnsentParts, however many requests failed.
const QString SchoolUploadFailure =
    QStringLiteral("你的网络连接中断，上传失败！请连通网络后再次上传！");

// The size is in pixels rather than points, so the text keeps its proportion to the 30-high rows.
QFont schoolFont(int Pixels, bool Underlined = false)
{
    QFont f;
    f.setPixelSize(Pixels);
    f.setUnderline(Underlined);
    return f;
}

} // namespace

// Builds two layers in one box, the list and the board, and two panels beside the board, solving
// and review. Just one of each pair is meant to be visible at a time. The board itself is not made
// here: CreateSchoolZuoyeBoard puts it into schoolBoardArea later.
void TzuoyeFrame::buildSchoolTab()
{
    auto* box = new QVBoxLayout(TabItem3);
    box->setContentsMargins(0, 0, 0, 0);
    schoolListLayer = new QWidget(TabItem3);
    schoolListLayer->setObjectName(QStringLiteral("schoolListLayer"));
    auto* lb = new QVBoxLayout(schoolListLayer);
    switchButtons[0] = new QPushButton(QStringLiteral("作业列表/棋盘切换"), schoolListLayer);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(switchButtons[0]);
    lb->addLayout(bar);
    SchoolListPanel = new history::TListPanel(schoolListLayer, 30);
    ListView_schoolZuoye = SchoolListPanel->List;
    ListView_schoolZuoye->setObjectName(QStringLiteral("ListView_schoolZuoye"));
    // The header takes its column widths from the list's width and SchoolShares, as
    // DrawMethodOfItem_school does for the rows. Change one without the other and the titles no
    // longer stand over their columns.
    ListView_schoolZuoye->OnHeaderPaint = [this](TListObject*, QPainter& Canvas, const QRectF& DST,
                                                 float&) {
        Canvas.fillRect(DST, QColor::fromRgba(0xFFDADBDD));
        Canvas.setFont(schoolFont(14));
        Canvas.setPen(QColor::fromRgba(0xFF333333));
        const QStringList heads{QStringLiteral("序号"),
                                QStringLiteral("作业名称"),
                                QStringLiteral("开始日期"),
                                QStringLiteral("结束日期"),
                                QStringLiteral("完成情况"),
                                QStringLiteral("得分"),
                                QString()};
        const float w = float(ListView_schoolZuoye->width());
        float x = DST.left();
        for (int i = 0; i < 7; ++i) {
            history::DrawCellText(Canvas, QRectF(x, DST.top(), w * SchoolShares[i], DST.height()),
                                  heads[i], Qt::AlignHCenter);
            x += w * SchoolShares[i];
        }
    };
    lb->addWidget(SchoolListPanel, 1);
    box->addWidget(schoolListLayer);

    schoolBoardLayer = new QWidget(TabItem3);
    schoolBoardLayer->setObjectName(QStringLiteral("schoolBoardLayer"));
    auto* row = new QHBoxLayout(schoolBoardLayer);
    schoolBoardArea = new QWidget(schoolBoardLayer);
    schoolBoardArea->setObjectName(QStringLiteral("schoolBoardArea"));
    schoolBoardArea->setMinimumSize(200, 200);
    // The frame sees the area's events before the area does. No layout holds the board inside the
    // area, so its place and size come from fitSchoolBoard.
    schoolBoardArea->installEventFilter(this);
    row->addWidget(schoolBoardArea, 1);
    auto* side = new QVBoxLayout;
    schoolTitle = new QLabel(schoolBoardLayer);
    schoolTitle->setObjectName(QStringLiteral("schoolTitle"));
    schoolTitle->setWordWrap(true);
    schoolCaption = new QLabel(schoolBoardLayer);
    schoolCaption->setObjectName(QStringLiteral("schoolCaption"));
    side->addWidget(schoolTitle);
    side->addWidget(schoolCaption);

    // The solving panel: its pictures stand where the wrong-answer picture's two places fit.
    solvingPanel = new QWidget(schoolBoardLayer);
    solvingPanel->setObjectName(QStringLiteral("solvingPanel"));
    // The size is fixed because the children stand at absolute coordinates; the lowest, the switch
    // button, ends at 385 + 30 = 415 of the 430.
    solvingPanel->setFixedSize(260, 430);
    schoolRedoPicture = new TZuoyePicture(QStringLiteral("重做"), solvingPanel);
    schoolRedoPicture->setGeometry(17, 10, 100, 50);
    schoolSubmitPicture = new TZuoyePicture(QStringLiteral("提交"), solvingPanel);
    schoolSubmitPicture->setGeometry(137, 10, 100, 50);
    cuotiPicture = new TZuoyePicture(QStringLiteral("错题"), solvingPanel);
    // Only the size is set here; the position comes from placeCuotiPicture, which the end of this
    // block calls for the first time.
    cuotiPicture->resize(100, 50);
    continuePicture = new TZuoyePicture(QStringLiteral("继续"), solvingPanel);
    continuePicture->setGeometry(137, 72, 100, 50);
    schoolNotice = new QLabel(solvingPanel);
    schoolNotice->setObjectName(QStringLiteral("schoolNotice"));
    schoolNotice->setWordWrap(true);
    schoolNotice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    schoolNotice->setGeometry(10, 130, 240, 100);
    schoolMemo = new QTextEdit(solvingPanel);
    schoolMemo->setObjectName(QStringLiteral("schoolMemo"));
    schoolMemo->setReadOnly(true);
    schoolMemo->setGeometry(10, 235, 240, 140);
    switchButtons[1] = new QPushButton(QStringLiteral("作业列表/棋盘切换"), solvingPanel);
    switchButtons[1]->setGeometry(17, 385, 220, 30);
    placeCuotiPicture(false);

    reviewPanel = new QWidget(schoolBoardLayer);
    reviewPanel->setObjectName(QStringLiteral("reviewPanel"));
    reviewPanel->setFixedSize(260, 430);
    reviewText = new QLabel(QStringLiteral("正在重现本期作业答错的题目"), reviewPanel);
    reviewText->setWordWrap(true);
    reviewText->setGeometry(10, 10, 240, 40);
    cuotiPreviousPicture = new TZuoyePicture(QStringLiteral("上一题"), reviewPanel);
    cuotiPreviousPicture->setGeometry(17, 60, 100, 50);
    cuotiNextPicture = new TZuoyePicture(QStringLiteral("下一题"), reviewPanel);
    cuotiNextPicture->setGeometry(137, 60, 100, 50);
    cuotiStepBackPicture = new TZuoyePicture(QStringLiteral("后退"), reviewPanel);
    cuotiStepBackPicture->setGeometry(17, 120, 100, 50);
    cuotiStepForwardPicture = new TZuoyePicture(QStringLiteral("前进"), reviewPanel);
    cuotiStepForwardPicture->setGeometry(137, 120, 100, 50);
    backToSolvingPicture = new TZuoyePicture(QStringLiteral("返回做题"), reviewPanel);
    backToSolvingPicture->setGeometry(72, 180, 100, 50);
    switchButtons[2] = new QPushButton(QStringLiteral("作业列表/棋盘切换"), reviewPanel);
    switchButtons[2]->setGeometry(17, 385, 220, 30);
    side->addWidget(solvingPanel);
    side->addWidget(reviewPanel);
    side->addStretch(1);
    row->addLayout(side);
    box->addWidget(schoolBoardLayer);
    // Child widgets show with their parent unless hidden, so the second of each pair is hidden to
    // start with the list and the solving panel.
    reviewPanel->hide();
    schoolBoardLayer->hide();

    schoolRedoPicture->OnClick = [this] { SchoolRedoClick(); };
    schoolSubmitPicture->OnClick = [this] { SchoolSubmitClick(); };
    continuePicture->OnClick = [this] { SchoolContinueClick(); };
    cuotiPicture->OnClick = [this] { GetCuotiHistory(); };
    cuotiPreviousPicture->OnClick = [this] { CuotiPreviousClick(); };
    cuotiNextPicture->OnClick = [this] { CuotiNextClick(); };
    cuotiStepBackPicture->OnClick = [this] { CuotiStepBackClick(); };
    cuotiStepForwardPicture->OnClick = [this] { CuotiStepForwardClick(); };
    backToSolvingPicture->OnClick = [this] { BackToSolvingClick(); };
    // The list layer and both panels each carry a switch button, so one is in reach whichever of
    // them is showing; all three run the same handler.
    for (QPushButton* b : switchButtons)
        connect(b, &QPushButton::clicked, this, [this] { SchoolSwitchClick(); });
    // Kept as a replaceable function, and UploadCuoti skips the wait when it is empty. This one
    // blocks the calling thread.
    Pause = [](int32_t Ms) { QThread::msleep(unsigned(Ms)); };
}

// Both flags are set from one value, so the two layers cannot both be shown or both be hidden by
// it.
void TzuoyeFrame::showSchoolLayer(bool List)
{
    schoolListLayer->setVisible(List);
    schoolBoardLayer->setVisible(!List);
}

void TzuoyeFrame::showSchoolPanel(bool Solving)
{
    solvingPanel->setVisible(Solving);
    reviewPanel->setVisible(!Solving);
}

// The lone place starts at y 50 while the redo and submit pictures reach down to y 60, so those
// two must be hidden whenever Alone is true. Both callers that pass true do so.
void TzuoyeFrame::placeCuotiPicture(bool Alone)
{
    // Beside the continue picture while parts remain, alone in the middle once all are done.
    cuotiPicture->move(Alone ? QPoint(72, 50) : QPoint(17, 72));
    cuotiPicture->show();
}

// For callers that need the whole reply or their own timeout; getLibrary serves those that want
// only the text.
QString TzuoyeFrame::libraryUrl(const QString& Page, const history::THistoryQuery& Query) const
{
    return FPages.Url(FPages.Settings().LibraryHost, QString::fromUtf16(LibraryRoot) + Page, Query);
}

// Callers must test for an empty result. The homework and problem requests then stop without a
// message of their own, while GetCuotiHistory treats it as an empty reply.
std::optional<QString> TzuoyeFrame::getLibrary(const QString& Page,
                                               const history::THistoryQuery& Query)
{
    return FPages.GetText(FPages.Settings().LibraryHost, QString::fromUtf16(LibraryRoot) + Page,
                          Query);
}

// The layer and the tab are brought up before the list is read, because the rows take their width
// from the layer at the moment they are made.
void TzuoyeFrame::OpenSchoolZuoye()
{
    showSchoolLayer(true);
    TabControl1->setTabVisible(2, true);
    TabControl1->setCurrentIndex(2);
    GetSchoolHomeworkList(selfUserid);
}

// Replaces the whole list with the server's. Each early return leaves it empty, and an empty list
// also stops SchoolSwitchClick from switching.
void TzuoyeFrame::GetSchoolHomeworkList(const QString& User)
{
    // The rows go before the records, because each row holds a bare pointer to its record in
    // SchoolZuoyeList.
    ListView_schoolZuoye->ClearAll();
    SchoolZuoyeList.clear();
    // With no records yet, this call only resets the scroll bar and repaints, so the old rows are
    // gone from the screen while the request runs.
    AddAllUserToListView_school();
    const std::optional<QString> reply =
        getLibrary(QStringLiteral("getzuoyelist.php"), {{QStringLiteral("a"), User}});
    if (!reply)
        return;
    THomeworkListReply list = ReadHomeworkList(*reply);
    if (list.Kind == THomeworkListKind::Blank) {
        ShowTishi(QStringLiteral("无法获取学校作业信息！！请咨询平台管理方！！"));
        return;
    }
    if (list.Kind == THomeworkListKind::NoHomework) {
        ShowTishi(QStringLiteral("当前无学校作业！！请咨询平台管理方！！"));
        return;
    }
    // Only records of type 1 belong to this tab. They are moved out of the reply; the others are
    // dropped with it.
    for (auto& r : list.Rows)
        if (r->zuoyetype == 1)
            SchoolZuoyeList.push_back(std::move(r));
    AddAllUserToListView_school();
    showLoading(false);
}

void TzuoyeFrame::AddAllUserToListView_school()
{
    try {
        ListView_schoolZuoye->ClearAll();
        // The width is held at 1 or more, so a layer that has not been laid out yet gives no zero
        // or negative row.
        const float width = float(std::max(1, schoolListLayer->width() - 14));
        for (const auto& r : SchoolZuoyeList) {
            auto item = std::make_unique<TSelfListItem>();
            item->SetFWidth(width);
            item->SetFHeight(30);
            // The row borrows the record. SchoolZuoyeList keeps the ownership and must not be
            // cleared while the rows are still in the view.
            item->SetData(r.get());
            item->OnDrawItem = [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST,
                                      float&) { DrawMethodOfItem_school(Sender, Canvas, DST); };
            item->OnMouseUp = [this](TListObject* Sender, TMouseButton, TShiftState, float, float) {
                clickItem_schoolzuoye(Sender);
            };
            // The click handler gets no position, so each move stores the column under the pointer
            // for clickItem_schoolzuoye to read.
            item->OnMouseMove = [this](TListObject*, TShiftState, float X, float) {
                MoveOnItem_schoolzuoye(X);
            };
            ListView_schoolZuoye->Add(std::move(item));
        }
        // A rebuilt list starts at its top, whatever the scroll position was before.
        if (SchoolListPanel->Bar)
            SchoolListPanel->Bar->SetValue(0);
        ListView_schoolZuoye->Repaint();
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("Error in AddAllUserToListView "));
    }
}

// Paints one row from its borrowed record. Exceptions are caught here so that they do not leave
// the paint callback.
void TzuoyeFrame::DrawMethodOfItem_school(TListObject* Sender, QPainter& Canvas, const QRectF& DST)
{
    try {
        auto* row = static_cast<TSelfListItem*>(Sender);
        const auto* z = static_cast<const TzuoyeList*>(row->Data());
        if (!z)
            return;
        // A row does not carry its position, so it is searched for in the list; a row that is not
        // found counts as the first.
        int32_t index = 0;
        for (int32_t i = 0; i < ListView_schoolZuoye->Count(); ++i)
            if (ListView_schoolZuoye->Items(i) == row)
                index = i;
        Canvas.fillRect(DST, history::RowBackground(index, ListView_schoolZuoye->MouseInItem == row,
                                                    ListView_schoolZuoye->Selected == row,
                                                    0xFFB6C6E6, 0xFFE6E6E6, 0xFFFFFFFF));
        const float w = float(ListView_schoolZuoye->width());
        QRectF cells[7];
        float x = DST.left();
        for (int i = 0; i < 7; ++i) {
            cells[i] = QRectF(x, DST.top(), w * SchoolShares[i], DST.height());
            x += w * SchoolShares[i];
        }
        const QColor blue = QColor::fromRgba(0xFF3333CC);
        const QColor grey = QColor::fromRgba(0xFF333333);
        Canvas.setFont(schoolFont(12));
        Canvas.setPen(blue);
        history::DrawCellText(Canvas, cells[0], z->id, Qt::AlignHCenter);
        Canvas.setFont(schoolFont(14));
        // These fill cells 1 to 4, one to the right of their index here. With 3 of 8 problems
        // finished the last one reads 3/8.
        const QString texts[4] = {z->zuoyename, z->startdate, z->enddate,
                                  QString::number(z->FinishedTimu) + u'/' +
                                      QString::number(z->totalTimu)};
        for (int i = 0; i < 4; ++i) {
            // Indexes 1 and 2 are the two dates, which are drawn in grey.
            Canvas.setPen(i == 1 || i == 2 ? grey : blue);
            history::DrawCellText(Canvas, cells[i + 1], texts[i], Qt::AlignHCenter);
        }
        Canvas.setPen(QColor::fromRgba(0xFFFF0000));
        history::DrawCellText(Canvas, cells[5], z->score, Qt::AlignHCenter);
        // Of 8 problems, 0 finished gives the "do" label, 3 the "continue" label and 8 the "view"
        // label. The choice is only a caption: a click runs the same command for all three, and
        // StartSchoolZuoye decides from the count.
        QString action = QStringLiteral("查看作业");
        if (z->FinishedTimu == 0)
            action = QStringLiteral("做作业");
        else if (z->FinishedTimu > 0 && z->FinishedTimu < z->totalTimu)
            action = QStringLiteral("继续作业");
        Canvas.setFont(schoolFont(14, true));
        Canvas.setPen(blue);
        const QRectF c = cells[6];
        // The text starts a fifth of the way into the cell and is aligned left, so labels of
        // different lengths begin at the same x.
        history::DrawCellText(Canvas, c.adjusted(c.width() / 5, 0, 0, 0), action, Qt::AlignLeft);
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("Error in DrawMethodOfItem"));
    }
}

// Column 6 holds the action text and is the only one that reacts to a click, so the hand cursor
// appears over it alone.
void TzuoyeFrame::MoveOnItem_schoolzuoye(float X)
{
    CurColumnSelect_Schoolzuoye = HomeworkColumnAt(X, float(ListView_schoolZuoye->width()));
    ListView_schoolZuoye->setCursor(CurColumnSelect_Schoolzuoye == 6 ? Qt::PointingHandCursor
                                                                     : Qt::ArrowCursor);
}

void TzuoyeFrame::clickItem_schoolzuoye(TListObject* Sender)
{
    try {
        auto* row = static_cast<TSelfListItem*>(Sender);
        const auto* z = row ? static_cast<const TzuoyeList*>(row->Data()) : nullptr;
        // The column comes from the last mouse move, not from the click itself. Clicks on the
        // other columns do nothing.
        if (!z || CurColumnSelect_Schoolzuoye != 6 || z->zuoyetype != 1)
            return;
        schoolTitle->setText(z->zuoyename);
        // The count of finished problems doubles as the zero-based index of the next one. It must
        // be set before the command runs, because StartSchoolZuoye reads it there.
        StartTimuId = z->FinishedTimu;
        // The command may read the list again: the id is copied first.
        const QString id = z->zuoyeid;
        TreatSchoolListCommand(QStringLiteral("zuoyeid ") + id);
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("Error in clickItem_schoolzuoye"));
    }
}

// Splits the command at its first blank: "zuoyeid 57" gives the word zuoyeid and the id 57. An
// unknown word is ignored, and a missing argument is passed on as an empty id.
void TzuoyeFrame::TreatSchoolListCommand(const QString& Command)
{
    const QString text = Command.trimmed();
    const qsizetype blank = text.indexOf(u' ');
    const QString word = blank < 0 ? text : text.left(blank);
    if (word == u"zuoyeid")
        GetSchoolZuoyeTimu(CurUserId, blank < 0 ? QString() : text.mid(blank + 1).trimmed());
}

// Fetches the problems of one homework and starts it. The list stays in view until a usable reply
// has come, so a failed or empty one changes nothing on the screen.
void TzuoyeFrame::GetSchoolZuoyeTimu(const QString& /*User*/, const QString& Id)
{
    const std::optional<QString> reply =
        getLibrary(QStringLiteral("getzuoyetimu.php"), {{QStringLiteral("a"), Id}});
    if (!reply)
        return;
    const QString text = reply->trimmed();
    // The server answers with the word kong, or with nothing, when the homework has no problems.
    if (text.isEmpty() || text == u"kong") {
        MessageDlg(QStringLiteral("该作业没有习题，请联络平台管理方或学校老师！"), TMsgButtons::OK,
                   PlatformTitle);
        return;
    }
    // Every part finished from now on is uploaded under this id. An id that is not a number
    // becomes 0.
    CurSchoolZuoyeid = Id.toInt();
    showSchoolLayer(false);
    StartSchoolZuoye(text);
}

// The total is read from schoolxiti, so the problem list must be filled before this is called.
void TzuoyeFrame::SetSchoolCaption(int32_t N)
{
    schoolCaption->setText(QStringLiteral("第%1题/共%2题").arg(N).arg(schoolxiti.size()));
}

// Resets the answers of the current part and opens the first unfinished problem, or the finished
// view. UnsentParts is left alone on purpose: parts of an earlier homework wait there with their
// own id.
void TzuoyeFrame::StartSchoolZuoye(const QString& Text)
{
    CorrectNum = 0;
    schoolRedoPicture->show();
    schoolSubmitPicture->show();
    continuePicture->hide();
    schoolNotice->hide();
    showSchoolPanel(true);
    schoolxiti = ReadSchoolProblems(Text);
    wrongList.clear();
    DaanList.clear();
    dacuoList.clear();
    // With 10 problems and 6 finished, problem 7 opens. Parts are counted from the start of the
    // homework, so this one ends after problem 8 and holds two answers only.
    if (StartTimuId < int32_t(schoolxiti.size())) {
        placeCuotiPicture(false);
        NowSchoolXitiId = StartTimuId + 1;
        SetSchoolCaption(NowSchoolXitiId);
        LoadSchoolTimu(NowSchoolXitiId);
    } else {
        schoolRedoPicture->hide();
        schoolSubmitPicture->hide();
        continuePicture->hide();
        placeCuotiPicture(true);
        schoolNotice->setText(QStringLiteral("本期作业已完成\n"));
        schoolNotice->show();
    }
}

// Fetches a game record and puts it on the board; false means that nothing was loaded. It leaves
// CanClick alone, so each caller decides whether the user may play on the result.
bool TzuoyeFrame::loadSchoolRecord(const QString& RecordId)
{
    if (!yBoard)
        return false;
    const THttpReply reply = FPages.GetReply(
        libraryUrl(QStringLiteral("getqipu.php"), {{QStringLiteral("a"), RecordId}}));
    // The stream is read once aside, so a reply that does not read leaves the board as it was.
    bool reads = reply.Ok;
    if (reads) {
        try {
            // A record that does not parse throws here, before the board and yPu are cleared.
            go::fordead::TAliasQipu trial;
            TMemoryStream in(reply.Body);
            trial.LoadFromStream(in);
        } catch (const std::exception&) {
            reads = false;
        }
    }
    if (!reads) {
        MessageDlg(QStringLiteral("你的网络连接中断！"));
        return false;
    }
    yBoard->Clear();
    yPu->ClearAll();
    yBoard->CountStart = 1;
    // The trial has used up its own stream, so the same bytes are read again through a new one.
    TMemoryStream in(reply.Body);
    yPu->LoadFromStream(in);
    // A size outside 2 to 21 is not taken over, and the board keeps the size it has.
    if (yPu->BoardSize >= 2 && yPu->BoardSize <= 21 && yPu->BoardSize != yBoard->BoardSize())
        yBoard->SetBoardsize(yPu->BoardSize);
    // The board only borrows the record; yPu goes on owning it.
    yBoard->pu = yPu.get();
    yBoard->GotoStep(-4);
    yBoard->NowIsFirstStep = true;
    return true;
}

// N counts from 1, as in the caption, while the list counts from 0. A number out of range is
// ignored, and clicks are allowed only once the record has loaded.
void TzuoyeFrame::LoadSchoolTimu(int32_t N)
{
    if (N < 1 || N > int32_t(schoolxiti.size()))
        return;
    if (loadSchoolRecord(schoolxiti[N - 1]))
        yBoard->CanClick = true;
}

// Starts the problem over by fetching its record again, which clears the moves on the board.
// Nothing is scored.
void TzuoyeFrame::SchoolRedoClick()
{
    LoadSchoolTimu(NowSchoolXitiId);
}

// Judges the line on the board, then either opens the next problem or closes the part: it shows
// the result, queues the part in UnsentParts, tries to send it and empties the lists for the next
// one.
void TzuoyeFrame::SchoolSubmitClick()
{
    // The picture is disabled while a submission is handled, so a second click arriving during a
    // request or a message box is turned away.
    if (!yBoard || !schoolSubmitPicture->isEnabled())
        return;
    const int32_t n = NowSchoolXitiId;
    const int32_t total = int32_t(schoolxiti.size());
    if (n < 1 || n > total)
        return;
    // Both the user's line and the right one are read from the board, so judging has to come
    // before LoadSchoolTimu replaces the record.
    const QString mine = yBoard->GetMyJieda();
    if (mine.isEmpty()) {
        ShowTishi(QStringLiteral("请解答本题！"));
        return;
    }
    schoolSubmitPicture->setEnabled(false);
    const QString recordId = schoolxiti[n - 1];
    // An answer is the record id, a backquote, 1 or 0, and a closing backquote. Since each entry
    // closes itself, they can later be joined with no separator. A wrong one is also kept as its
    // number and the played line, each followed by a backquote.
    if (LineMatches(mine, yBoard->GetZhengjie())) {
        ++CorrectNum;
        DaanList << recordId + QStringLiteral("`1`");
    } else {
        DaanList << recordId + QStringLiteral("`0`");
        wrongList << QString::number(n);
        dacuoList << QString::number(n) + u'`' + mine + u'`';
    }
    // The problem counts as finished even if it was wrong. GetCuotiHistory compares this count
    // with the number of problems.
    StartTimuId = n;
    NowSchoolXitiId = n + 1;
    // With 10 problems, parts end after 4, 8 and 10: at n = 4 the next number 5 leaves 1 when
    // divided by 4, at n = 3 the next number 4 leaves 0, and at n = 10 the next number passes the
    // total.
    if (n + 1 > total || (n + 1) % SchoolPartSize == 1) {
        schoolRedoPicture->hide();
        schoolSubmitPicture->hide();
        schoolNotice->show();
        if (!wrongList.isEmpty()) {
            QString numbers;
            for (const QString& w : wrongList)
                numbers += u'[' + w + u']';
            schoolNotice->setText(QStringLiteral("本部分作业完成\n你共答对 ") +
                                  QString::number(CorrectNum) + QStringLiteral(" 题\n第") +
                                  numbers +
                                  QStringLiteral("题答错了\n你可以继续完成作业或查看答错的题目！"));
        } else {
            schoolNotice->setText(QStringLiteral("恭喜你，本部分习题全部正确！"));
        }
        // The part is kept until the server took it and each of its wrong answers.
        TSchoolPart part;
        // The part copies all it needs, homework id included, so it can be sent later even after
        // another homework has been opened.
        part.ZuoyeId = CurSchoolZuoyeid;
        part.Score = PartScore(CorrectNum, total);
        part.Answers = DaanList.join(QString());
        for (const QString& wrong : dacuoList) {
            part.Wrong << wrong;
            // An entry that begins with 7 takes the id at index 6. Wrong and WrongIds must stay in
            // step, because UploadCuoti pairs them by index.
            part.WrongIds << schoolxiti.value(wrong.section(u'`', 0, 0).toInt() - 1);
        }
        if (!schoolxiti.isEmpty())
            UnsentParts.push_back(part);
        sendUnsentParts();
        // After the last part there is nothing to continue, so only the wrong-answer picture
        // stays.
        if (n + 1 > total) {
            continuePicture->hide();
            placeCuotiPicture(true);
        } else {
            continuePicture->show();
            placeCuotiPicture(false);
        }
        // Cleared whether or not the upload worked, because the queued part has its own copies.
        CorrectNum = 0;
        DaanList.clear();
        wrongList.clear();
        dacuoList.clear();
    } else {
        // Inside a part the next problem opens at once, with no word on whether the answer was
        // right.
        SetSchoolCaption(n + 1);
        LoadSchoolTimu(n + 1);
    }
    schoolSubmitPicture->setEnabled(true);
}

// Sends the answers of the waiting parts first and their wrong lines after, then warns once if
// anything is still waiting. With nothing queued it returns silently, so it can be called at any
// time.
void TzuoyeFrame::sendUnsentParts()
{
    if (UnsentParts.empty())
        return;
    SubmitSchoolPart();
    UploadCuoti();
    if (!UnsentParts.empty())
        MessageDlg(SchoolUploadFailure);
}

// Sends the answers of each part that has not been taken yet. The Sent mark keeps a later retry
// from sending them a second time when only wrong lines are left.
void TzuoyeFrame::SubmitSchoolPart()
{
    bool tried = false;
    for (TSchoolPart& part : UnsentParts) {
        if (part.Sent)
            continue;
        tried = true;
        const QString url = libraryUrl(QStringLiteral("wanchengzuoye_new.php"),
                                       {{QStringLiteral("a"), QString::number(part.ZuoyeId)},
                                        {QStringLiteral("b"), QString::number(part.Score)},
                                        {QStringLiteral("c"), selfUserid},
                                        {QStringLiteral("d"), part.Answers}});
        // Parts go in their order: one that fails keeps those after it back as well.
        if (!FPages.GetReply(url).Ok)
            break;
        part.Sent = true;
    }
    // Progress and score in the list come from the server, so it is read again after any attempt.
    // When only wrong lines were waiting, no attempt is made and the list stays.
    if (tried)
        GetSchoolHomeworkList(selfUserid);
}

// Sends the wrong lines one by one for the parts whose answers were taken, and keeps those that
// fail for the next attempt.
void TzuoyeFrame::UploadCuoti()
{
    bool first = true;
    for (TSchoolPart& part : UnsentParts) {
        // Parts are sent in order, so the ones behind the first unsent part are unsent too.
        if (!part.Sent)
            break;
        QStringList keptWrong, keptIds;
        for (qsizetype i = 0; i < part.Wrong.size(); ++i) {
            // The pause falls between two uploads, also across parts, but not before the first:
            // three lines wait twice, 100 ms in all.
            if (!first && Pause)
                Pause(CuotiPauseMs);
            first = false;
            const QString& entry = part.Wrong[i];
            const QString url = libraryUrl(QStringLiteral("sccuoti.php"),
                                           {{QStringLiteral("b"), QString::number(part.ZuoyeId)},
                                            {QStringLiteral("c"), part.WrongIds.value(i)},
                                            {QStringLiteral("a"), selfUserid},
                                            {QStringLiteral("d"), entry.section(u'`', 0, 0)},
                                            {QStringLiteral("e"), entry.section(u'`', 1, 1)}});
            // One failed line does not stop the others; it is kept with its id.
            if (!FPages.Net().Get(url, CuotiConnectTimeout, FPages.ReadTimeout).Ok) {
                keptWrong << entry;
                keptIds << part.WrongIds.value(i);
            }
        }
        part.Wrong = keptWrong;
        part.WrongIds = keptIds;
    }
    // A part leaves the queue once its answers and all its wrong lines are through. One without
    // wrong lines goes as soon as it is marked Sent.
    std::erase_if(UnsentParts, [](const TSchoolPart& p) { return p.Sent && p.Wrong.isEmpty(); });
}

// Opens the next part. SchoolSubmitClick has already moved NowSchoolXitiId on to its first
// problem.
void TzuoyeFrame::SchoolContinueClick()
{
    continuePicture->hide();
    showSchoolPanel(true);
    // What the server has not taken yet goes first.
    sendUnsentParts();
    if (NowSchoolXitiId < 1 || NowSchoolXitiId > int32_t(schoolxiti.size()))
        return;
    DaanList.clear();
    wrongList.clear();
    dacuoList.clear();
    schoolNotice->clear();
    CorrectNum = 0;
    schoolRedoPicture->show();
    schoolSubmitPicture->show();
    SetSchoolCaption(NowSchoolXitiId);
    LoadSchoolTimu(NowSchoolXitiId);
}

// Opens the wrong-answer book of the current homework at its first entry. The board is shared with
// solving, so the problem on it is replaced.
void TzuoyeFrame::GetCuotiHistory()
{
    // With 10 problems and 4 finished the server is asked. Only a finished count above the number
    // of problems skips the request and shows the lines read before.
    if (int32_t(schoolxiti.size()) >= StartTimuId) {
        // Emptied before the request, so a failed or empty reply cannot leave the lines of another
        // homework behind.
        dacuoHistory.clear();
        const std::optional<QString> reply =
            getLibrary(QStringLiteral("chacuoti.php"),
                       {{QStringLiteral("b"), QString::number(CurSchoolZuoyeid)},
                        {QStringLiteral("a"), selfUserid}});
        const QString text = reply ? reply->trimmed() : QString();
        if (text.isEmpty() || text == u"kong") {
            ShowTishi(QStringLiteral("本期作业没有答错题的记录！"));
            return;
        }
        dacuoHistory = CuotiLines(text);
    }
    if (dacuoHistory.isEmpty()) {
        ShowTishi(QStringLiteral("本期作业没有答错题的记录！"));
        return;
    }
    showSchoolPanel(false);
    reviewText->setText(QStringLiteral("正在重现本期作业答错的题目"));
    // This is the position in dacuoHistory, counted from 1, not the number of the problem: the
    // first entry may well be problem 3.
    CurCuotiCixu = 1;
    ShowCuoti(1);
}

// Loads the problem of entry K and plays the recorded wrong line on it. The caption shows the
// problem's number in the homework, not K.
void TzuoyeFrame::ShowCuoti(int32_t K)
{
    if (K < 1 || K > int32_t(dacuoHistory.size()) || !yBoard)
        return;
    const TCuotiRecord record = ReadCuotiRecord(dacuoHistory[K - 1]);
    schoolCaption->setText(
        QStringLiteral("第%1题/共%2题").arg(record.Number).arg(schoolxiti.size()));
    if (!loadSchoolRecord(record.RecordId))
        return;
    // The replay is for looking only. LoadSchoolTimu allows clicks again when solving resumes.
    yBoard->CanClick = false;
    // The moves are given to the board one at a time, in order, on top of the record just loaded.
    for (const QString& move : LineMoves(record.Line))
        yBoard->ReceiveStep(move);
}

// At the first entry the position stays at 1 and the entry is loaded and replayed again.
void TzuoyeFrame::CuotiPreviousClick()
{
    if (CurCuotiCixu > 1)
        --CurCuotiCixu;
    ShowCuoti(CurCuotiCixu);
}

// At the last entry the position stays and that entry is replayed.
void TzuoyeFrame::CuotiNextClick()
{
    if (CurCuotiCixu < int32_t(dacuoHistory.size()))
        ++CurCuotiCixu;
    ShowCuoti(CurCuotiCixu);
}

void TzuoyeFrame::CuotiStepBackClick()
{
    if (yBoard)
        yBoard->GotoStep(-2);
}

void TzuoyeFrame::CuotiStepForwardClick()
{
    if (yBoard)
        yBoard->GotoStep(-3);
}

// Reloads the current problem, since the review has used the same board and record. The answers of
// the part so far are not touched, so a look at the book in mid-part loses none of them.
void TzuoyeFrame::BackToSolvingClick()
{
    showSchoolPanel(true);
    // After the last of 10 problems the number stands at 11, so only the panel changes and the
    // finished notice stays.
    if (NowSchoolXitiId < 1 || NowSchoolXitiId > int32_t(schoolxiti.size()))
        return;
    schoolNotice->clear();
    schoolRedoPicture->show();
    schoolSubmitPicture->show();
    // When the review was opened at a part's end, this leads straight into the next part, so the
    // continue picture is not needed.
    placeCuotiPicture(false);
    continuePicture->hide();
    SetSchoolCaption(NowSchoolXitiId);
    LoadSchoolTimu(NowSchoolXitiId);
}

void TzuoyeFrame::SchoolSwitchClick()
{
    if (SchoolZuoyeList.empty())
        return;
    // isHidden looks at the layer's own flag, so the choice does not depend on whether the tab
    // itself is showing.
    showSchoolLayer(schoolListLayer->isHidden());
}

// Makes the board on the first call; later calls return at once. The loading methods do nothing
// until it exists.
void TzuoyeFrame::CreateSchoolZuoyeBoard()
{
    if (yBoard)
        return;
    yBoard = new go::forzuoye::TvgWQBoard(schoolBoardArea);
    yBoard->setObjectName(QStringLiteral("yBoard"));
    yBoard->SetShowCor(true);
    yBoard->SetQiBuffer(whiteimg, blackimg);
    yBoard->NowYanjiu = true;
    // loadSchoolRecord tests only yBoard before it uses yPu, so both must be in place when this
    // method returns.
    PrepareMoveBoard(
        *yBoard, [this](QString& Msg) { ShowSchoolBoardComment(Msg); }, yIndicator,
        yActiveIndicator, yPu, yCurrentColor);
    fitSchoolBoard();
    yBoard->show();
}

// Gives the board the largest centred square of the area: 500 by 400 gives a side of 400 at x 50,
// y 0. The side is held at 1 or more for an area without size.
void TzuoyeFrame::fitSchoolBoard()
{
    if (!yBoard)
        return;
    const int w = schoolBoardArea->width(), h = schoolBoardArea->height();
    const int side = std::max(1, std::min(w, h));
    yBoard->setGeometry((w - side) / 2, (h - side) / 2, side, side);
    yBoard->refreshBoard();
}

// Shows the comment of the current move in the memo and hands it back through Msg. A blank comment
// changes neither, so the memo keeps the last one shown.
void TzuoyeFrame::ShowSchoolBoardComment(QString& Msg)
{
    if (!yPu)
        return;
    const QString comment = yPu->GetCurrentComment();
    if (comment.trimmed().isEmpty())
        return;
    schoolMemo->setPlainText(comment);
    Msg = comment;
}

} // namespace learn
