/*
 * Lists a school's exercise sets and opens the chosen one on a problem board laid over the list.
 * StartGetData starts Timer1, whose tick calls GetXitiData; that asks the server, turns the reply
 * into xitiList records, and AddAllUserToListView makes one row for each. The rows hold plain
 * pointers into xitiList, so the records must outlive them. StartClick hands the selected record's
 * title and id to the board frame. Init has to run before the list is used, because it sets
 * workListView.
 */
#include "client/learn/xitiF.h"

#include <QPainter>
#include <QVBoxLayout>
#include <exception>

#include "client/learn/xitiReplies.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/scrollBar.h"

namespace learn {

namespace {

constexpr char16_t XitiListPage[] = u"/dudizuzaduz/mobile/xuexiaoxiti.htm";

// Compares addresses. A null Row, or one not in the list, gives -1, which UpClick and DownClick
// read as nothing being selected.
int32_t xitiRowIndex(const TSelfListView* List, const TCustomSelfListItem* Row)
{
    for (int32_t i = 0; i < List->Count(); ++i)
        if (List->Items(i) == Row)
            return i;
    return -1;
}

void selectRow(TSelfListView* List, TCustomSelfListItem* Row)
{
    List->Selected = Row;
    List->Repaint();
}

} // namespace

// Net is copied into FNet before it is moved into FPages, because members are initialised in the
// order the class declares them. StartClick needs that copy for the board frame, so FNet must stay
// declared ahead of FPages.
TxitiFrame::TxitiFrame(QWidget* Parent, const TPlatformSettings& Settings, history::THistoryNet Net)
    : QWidget(Parent), Random(DefaultRandom()), FSettings(Settings), FNet(Net),
      FPages(Settings, std::move(Net))
{
    setObjectName(QStringLiteral("xitiFrame"));
    listPanel = new QWidget(this);
    auto* pl = new QVBoxLayout(listPanel);
    pl->setContentsMargins(0, 0, 0, 0);
    ListPanel = new history::TListPanel(listPanel);
    pl->addWidget(ListPanel);
    closePicture = new TZuoyePicture(QStringLiteral("关闭"), this);
    startPicture = new TZuoyePicture(QStringLiteral("开始做题"), this);
    upPicture = new TZuoyePicture(QStringLiteral("上"), this);
    downPicture = new TZuoyePicture(QStringLiteral("下"), this);
    for (const auto& [picture, file] :
         {std::pair{closePicture, "xiti/close.png"}, std::pair{startPicture, "xiti/start.png"},
          std::pair{upPicture, "xiti/up.png"}, std::pair{downPicture, "xiti/down.png"}})
        picture->LoadPicture(ProgramPath(QString::fromLatin1(file)));
    boardLayer = new QWidget(this);
    boardLayer->setObjectName(QStringLiteral("xitiBoardLayer"));
    boardLayer->setAutoFillBackground(true);
    auto* bl = new QVBoxLayout(boardLayer);
    bl->setContentsMargins(0, 0, 0, 0);
    boardLayer->hide();
    tipLayer = new QWidget(this);
    tipLayer->setAutoFillBackground(true);
    tipLayer->resize(320, 100);
    auto* tl = new QVBoxLayout(tipLayer);
    tipText = new QLabel(tipLayer);
    tipText->setAlignment(Qt::AlignCenter);
    tipText->setWordWrap(true);
    tl->addWidget(tipText);
    tipLayer->hide();

    closePicture->OnClick = [this] {
        QString word = QStringLiteral("close");
        if (OnSendOut)
            OnSendOut(word);
    };
    startPicture->OnClick = [this] { StartClick(); };
    upPicture->OnClick = [this] { UpClick(); };
    downPicture->OnClick = [this] { DownClick(); };
    Timer1.OnTimer = [this] {
        Timer1.Stop();
        if (!xitiList.empty())
            return;
        // Shown without auto-hide, since the request can take any length of time; GetXitiData
        // takes the tip down or replaces it once the request has ended.
        ShowTishi(QStringLiteral("获取数据中,请稍侯..."), false);
        GetXitiData();
    };
    Timer2.OnTimer = [this] { hideTishi(); };
}

TxitiFrame::~TxitiFrame()
{
    Timer1.Stop();
    Timer2.Stop();
    // xitiList is destroyed with the members, while the list control is a child widget that
    // QWidget deletes afterwards; rows left in it would point at freed records.
    if (workListView)
        workListView->ClearAll();
}

// Clears the server name and resets school, role and score, so it has to run before the setters or
// their values are lost.
void TxitiFrame::Init()
{
    ServerName.clear();
    myRoleid = 0;
    mySchoolid = 23;
    myScore = 4100;
    // The list control stands from construction; the sets fetched before are kept.
    workListView = ListPanel->List;
    workListView->setObjectName(QStringLiteral("workListView"));
    resizeAll();
    boardLayer->hide();
}

void TxitiFrame::SetSetup(bool inBool1, bool inBool2, bool inBool3, uint8_t inType)
{
    IsyxOn = inBool1;
    IsBoardHasCor = inBool2;
    IsLitiQizi = inBool3;
    QipanType = inType;
}

void TxitiFrame::StartGetData()
{
    Timer1.Start();
}

// Makes no request when xitiList is filled or userid is empty. A failed, blank or malformed reply
// shows a tip and leaves xitiList empty, so a later call tries afresh.
void TxitiFrame::GetXitiData()
{
    if (!xitiList.empty() || userid.isEmpty())
        return;
    const std::optional<QString> reply =
        FPages.GetText(ServerName, QString::fromUtf16(XitiListPage),
                       {{QStringLiteral("myschoolid"), QString::number(mySchoolid)},
                        {QStringLiteral("myscore"), QString::number(myScore)},
                        {QStringLiteral("myroleid"), QString::number(myRoleid)},
                        {QStringLiteral("rr"), QString::number(Random(0, 99999))}});
    if (!reply) {
        ShowTishi(QStringLiteral("数据获取失败!请检查网络连接!"), true);
        return;
    }
    hideTishi();
    if (reply->trimmed().isEmpty()) {
        ShowTishi(QStringLiteral("学校习题未设置,请联系学校老师!"), true);
        return;
    }
    const TXitiSetList sets = ReadXitiSets(*reply);
    // A set whose id is no number: the list is not taken.
    if (sets.Skipped > 0) {
        ShowTishi(QStringLiteral("习题格式错误,获取失败!请联络学校老师!"), true);
        return;
    }
    for (const TXitiSetRow& row : sets.Rows) {
        auto info = std::make_unique<TxitiInfo>();
        // The reply gives a title and then its id, while SetValue is handed the id first, each
        // followed by a backquote.
        info->SetValue(QString::number(row.Id) + u'`' + row.Title + u'`', 0);
        xitiList.push_back(std::move(info));
    }
    AddAllUserToListView();
}

// Rebuilds the rows from xitiList. The width is read once from the panel as it stands, less 14,
// and held to at least 1 so that a very narrow panel still gives a positive width.
void TxitiFrame::AddAllUserToListView()
{
    try {
        workListView->ClearAll();
        const float width = float(std::max(1, listPanel->width() - 14));
        for (const auto& x : xitiList) {
            auto item = std::make_unique<TSelfListItem>();
            item->SetFWidth(width);
            item->SetFHeight(30);
            item->SetData(x.get());
            item->OnDrawItem = [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST,
                                      float&) { DrawMethodOfItem(Sender, Canvas, DST); };
            workListView->Add(std::move(item));
        }
        workListView->Repaint();
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("Error in AddAllUserToListView "));
    }
}

// The background is chosen in rising priority: stripe by index, then the row under the mouse, then
// the selected row, so a selected row keeps its colour under the mouse. Row 0 is white, row 1
// grey.
void TxitiFrame::DrawMethodOfItem(TListObject* Sender, QPainter& Canvas, const QRectF& DST)
{
    try {
        auto* row = static_cast<TSelfListItem*>(Sender);
        const auto* x = static_cast<const TxitiInfo*>(row->Data());
        if (!x)
            return;
        const int32_t index = xitiRowIndex(workListView, row);
        QRgb back = index % 2 == 1 ? 0xFFE6E6E6 : 0xFFFFFFFF;
        if (workListView->MouseInItem == row)
            back = 0xFFC6C6C6;
        if (workListView->Selected == row)
            back = 0xFFEFAB28;
        Canvas.fillRect(DST, QColor::fromRgba(back));
        QFont f;
        f.setPixelSize(16);
        Canvas.setFont(f);
        Canvas.setPen(QColor::fromRgba(0xFF3333CC));
        history::DrawCellText(Canvas, DST.adjusted(20, 0, 0, 0), x->title, Qt::AlignLeft);
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("Error in DrawMethodOfItem"));
    }
}

// With nothing selected it picks the first row; on the first row it stays put. The bar moves by
// 30, the row height set in AddAllUserToListView, so the list scrolls in step with the selection.
void TxitiFrame::UpClick()
{
    const int32_t at = xitiRowIndex(workListView, workListView->Selected);
    if (at < 0) {
        if (workListView->Count() > 0)
            selectRow(workListView, workListView->Items(0));
        return;
    }
    if (at > 0) {
        selectRow(workListView, workListView->Items(at - 1));
        if (ListPanel->Bar)
            ListPanel->Bar->SetValue(ListPanel->Bar->Value() - 30);
    }
}

void TxitiFrame::DownClick()
{
    const int32_t at = xitiRowIndex(workListView, workListView->Selected);
    if (at < 0) {
        if (workListView->Count() > 0)
            selectRow(workListView, workListView->Items(0));
        return;
    }
    if (at + 1 < workListView->Count()) {
        selectRow(workListView, workListView->Items(at + 1));
        if (ListPanel->Bar)
            ListPanel->Bar->SetValue(ListPanel->Bar->Value() + 30);
    }
}

// The board frame is made on the first start and reused, so its callback is wired once, while
// setup, user and set are passed anew at each start. The xitiBoardFrame member owns it and is
// destroyed before QWidget deletes boardLayer.
void TxitiFrame::StartClick()
{
    auto* row = static_cast<TSelfListItem*>(workListView->Selected);
    const auto* x = row ? static_cast<const TxitiInfo*>(row->Data()) : nullptr;
    if (!x) {
        ShowTishi(QStringLiteral("请先选择你要做的习题集!!"), true);
        return;
    }
    if (!xitiBoardFrame) {
        xitiBoardFrame = std::make_unique<TxitiBoardFrame>(boardLayer, FSettings, FNet);
        boardLayer->layout()->addWidget(xitiBoardFrame.get());
        xitiBoardFrame->OnSendOut = [this](QString& Msg) { XitiBoardMessage(Msg); };
        // Read just when the board frame is created: setting ManualTimers after the first start
        // does not change its timers.
        if (ManualTimers)
            for (go::TBoardTimer* t :
                 {&xitiBoardFrame->Timer1, &xitiBoardFrame->Timer2, &xitiBoardFrame->Timer3,
                  &xitiBoardFrame->Timer4, &xitiBoardFrame->Timer5, &xitiBoardFrame->Timer6})
                t->SetManual();
    }
    xitiBoardFrame->Random = Random;
    boardLayer->setGeometry(rect());
    boardLayer->show();
    xitiBoardFrame->SetSetup(IsyxOn, IsBoardHasCor, IsLitiQizi, QipanType);
    xitiBoardFrame->Init();
    xitiBoardFrame->SetServerName(ServerName);
    xitiBoardFrame->setUserid(userid);
    boardLayer->raise();
    xitiBoardFrame->SetXitiTitle(x->title);
    xitiBoardFrame->StartGetXitiList(x->xitiId);
}

// Closing hides the layer and keeps the board frame for the next StartClick; other messages are
// ignored.
void TxitiFrame::XitiBoardMessage(QString& Msg)
{
    if (Msg == u"close")
        boardLayer->hide();
}

void TxitiFrame::ShowTishi(const QString& Text, bool Auto)
{
    tipText->setText(Text);
    tipLayer->move((width() - tipLayer->width()) / 2, (height() - tipLayer->height()) / 2);
    tipLayer->show();
    tipLayer->raise();
    // Stopped before the Auto test, so that the countdown of an earlier tip cannot hide one meant
    // to stay.
    Timer2.Stop();
    if (Auto)
        Timer2.Start();
}

void TxitiFrame::hideTishi()
{
    Timer2.Stop();
    tipLayer->hide();
}

// Places the controls from a 960 by 720 layout, scaling across and down separately. At 480 by 360
// the start picture, 284 by 88 at 338, 560, becomes 142 by 44 at 169, 280.
void TxitiFrame::resizeAll()
{
    const double fx = double(std::max(1, width())) / 960;
    const double fy = double(std::max(1, height())) / 720;
    struct TPlace {
        QWidget* Control;
        int x, y, w, h;
    };
    const TPlace places[] = {{closePicture, 20, 20, 78, 77},
                             {startPicture, 338, 560, 284, 88},
                             {upPicture, 860, 200, 78, 81},
                             {downPicture, 860, 320, 78, 81},
                             {listPanel, 118, 105, 720, 450}};
    for (const TPlace& p : places)
        p.Control->setGeometry(int(p.x * fx), int(p.y * fy), std::max(1, int(p.w * fx)),
                               std::max(1, int(p.h * fy)));
    boardLayer->setGeometry(rect());
    if (xitiBoardFrame)
        xitiBoardFrame->ResizeAll();
}

void TxitiFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    resizeAll();
}

} // namespace learn
