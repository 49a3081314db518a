/*
 * Lists the students' results for one issue and passes a clicked student's answers on.
 * LoadDataToFrame starts the request, and the manager's events then show the waiting layer, fill
 * the rows or report an error. A row click keeps a copy of that student's item and announces the
 * answers; LoadDataToChessBoard later takes the moves of a single problem from that copy. LoadMode
 * ties these together: it decides whether moves are passed to the board and whether the return
 * button acts.
 */
#include "homework/FrameHomeworkStatus.h"

#include <QEvent>

#include "homework/PreviewF.h"
#include "homework/homeworkContext.h"
#include "homework/spinIndicator.h"
#include "platform/ui/messageBox.h"

namespace homework {

THomeworkStatusFrame::THomeworkStatusFrame(THomeworkContext& Context, QWidget* AOwner)
    : TTeacherListFrame(AOwner, QStringLiteral("[本期作业]学生完成情况"),
                        {QStringLiteral("学生"), QStringLiteral("级别"), QStringLiteral("成绩"),
                         QStringLiteral("提交时间"), QStringLiteral("正确率")},
                        QString()),
      FContext(Context)
{
    setObjectName(QStringLiteral("HomeworkStatusFrame"));
    // The waiting layer and its spinner.
    Image4->setObjectName(QStringLiteral("UiWaiting"));
    AniIndicator1->setObjectName(QStringLiteral("WaitingAni"));
    ulbx_list->setObjectName(QStringLiteral("StatusList"));
    Text3->setText(QStringLiteral("正在加载中，请稍后..."));
    txt_statusList = new QLabel(QStringLiteral("暂无学生提交作业"), this);
    txt_statusList->setAlignment(Qt::AlignCenter);
    txt_statusList->hide();
    btn_checkProblems = new QLabel(QStringLiteral("查看题目"), this);
    btn_checkProblems->setObjectName(QStringLiteral("Text3"));
    btn_checkProblems->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so the mouse release is caught in eventFilter.
    btn_checkProblems->installEventFilter(this);
    ulbx_list->OnItemClick = [this](int32_t Index, const TSkinListItem&) {
        StatusListItemClick(Index);
    };
    OnReturnClick = [this] { lyt_ReturnPreClick(); };
    FManager.OnBeforeGetStatusList = [this] { BeforeGetStatusList(); };
    FManager.OnGetStatusListComplete = [this] { GetStatusListComplete(); };
    FManager.OnGetStatusListError = [this] { GetStatusListError(); };
    hide();
    LayoutFrame();
}

THomeworkStatusFrame::~THomeworkStatusFrame() = default;

void THomeworkStatusFrame::LoadDataToFrame(const THistoryWorkSeries& workSeries)
{
    LoadMode = TLoadMode::lmLoadFromStatusList;
    // The request works on a work series owned by the frame, so it doesn't depend on the caller's
    // object staying alive.
    FWork = std::make_unique<TWorkSeries>();
    workSeries.AssignTo(*FWork);
    show();
    raise();
    ulbx_list->show();
    FManager.StartGetStatusListFromHttp(FContext.WebServiceUrl, FContext.CurrentUserName, *FWork,
                                        QStringLiteral("1"));
}

void THomeworkStatusFrame::LoadDataToChessBoard(int32_t Index, TMemoryStream& Stream)
{
    // The index is recorded even when one of the checks below ends the call without loading.
    CurrentClickHWIndex = Index;
    if (Stream.Size() == 0 || !BoardFrame)
        return;
    // The moves stay empty outside lmLoadFromStatusList, so the board then gets the bare problem.
    QString moves;
    if (LoadMode == TLoadMode::lmLoadFromStatusList) {
        // Index counts problems, not students: it picks the clicked student's moves for that
        // problem, and is refused when no student was clicked or the answer list is shorter.
        if (!FClickedItem || Index < 0 || Index >= FClickedItem->AswerList.size())
            return;
        moves = FClickedItem->AswerList[Index];
    }
    THomeworkBoardView* board = BoardFrame();
    if (!board)
        return;
    // The mode goes in before the data, so that it already applies when the board loads.
    board->SetChessBoardLoadMode(TChessBoardLoadMode::cblmFromHomeWorkStatus);
    board->LoadDataToFrame(Stream, moves);
}

void THomeworkStatusFrame::ResetFrame()
{
    ulbx_list->hide();
}

void THomeworkStatusFrame::BeforeGetStatusList()
{
    ShowLoading(QStringLiteral("正在加载中，请稍后..."));
}

void THomeworkStatusFrame::GetStatusListComplete()
{
    HideLoading();
    // Cleared before the empty check, so that an empty result doesn't leave the previous issue's
    // students on show.
    ulbx_list->Clear();
    const THomeworkStatusItems& items = FManager.StatusList;
    if (items.empty()) {
        txt_statusList->show();
        txt_statusList->raise();
        return;
    }
    txt_statusList->hide();
    QList<TSkinListItem> rows;
    rows.reserve(qsizetype(items.size()));
    for (const auto& item : items) {
        TSkinListItem row;
        row.Caption = item->AliasName;
        row.Detail[0] = item->Rank;
        row.Detail[1] = QString::number(item->Score) + QStringLiteral("分");
        row.Detail[2] = item->Time;
        // With no problems counted there is no rate to show, and the cell stays empty.
        if (item->TotalCount != 0)
            row.Detail[3] = QStringLiteral("正确率") + StatusRateText(*item);
        // The size is read before the append, so the rows get 0, 1, 0, 1 and so on.
        row.IconIndex = int32_t(rows.size() % 2);
        // The row only borrows this pointer; the item belongs to the manager's list.
        // StatusListItemClick casts it back to THomeworkStatusItem, so the type stored here and
        // the cast there must change together.
        row.Data = item.get();
        rows.append(row);
    }
    ulbx_list->AddItems(rows);
    ulbx_list->ScrollToTop();
}

void THomeworkStatusFrame::GetStatusListError()
{
    HideLoading();
    ShowInfoBox(QStringLiteral("数据错误"), PlatformTitle);
}

void THomeworkStatusFrame::StatusListItemClick(int32_t Index)
{
    if (Index < 0 || Index >= ulbx_list->Count())
        return;
    const auto* item = static_cast<const THomeworkStatusItem*>(ulbx_list->Item(Index).Data);
    if (!item)
        return;
    hide();
    FClickedItem = std::make_unique<THomeworkStatusItem>(*item);
    FClickedItem->Data = nullptr;
    // This lives on the stack and is handed over by address: the handler must copy whatever it
    // needs after the call returns.
    TPreviewAnswers answers;
    answers.FAnswerList = FClickedItem->AswerList;
    answers.FResultList = FClickedItem->ResultList;
    if (OnSelectStudent)
        OnSelectStudent(&answers);
}

void THomeworkStatusFrame::Text3Click()
{
    // Leaving the list mode means that problems opened from here on carry no student moves, and
    // that lyt_ReturnPreClick does nothing until a list is loaded again.
    LoadMode = TLoadMode::lmNone;
    hide();
    ResetFrame();
    if (OnCallPreview)
        OnCallPreview();
}

void THomeworkStatusFrame::lyt_ReturnPreClick()
{
    if (LoadMode != TLoadMode::lmLoadFromStatusList)
        return;
    hide();
    ResetFrame();
    if (OnReturn)
        OnReturn();
}

void THomeworkStatusFrame::LayoutFrame()
{
    TTeacherListFrame::LayoutFrame();
    // Until the constructor has made the labels, only the base layout can be done.
    if (!txt_statusList)
        return;
    txt_statusList->setGeometry(ulbx_list->geometry());
    // The label is 100 wide and ends 10 short of the right edge: a width of 699 puts it at 589.
    // Below a width of 110 it stays at 0.
    btn_checkProblems->setGeometry(std::max(0, width() - 110), 0, 100, 44);
}

bool THomeworkStatusFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == btn_checkProblems && Event->type() == QEvent::MouseButtonRelease) {
        Text3Click();
        return true;
    }
    return TTeacherListFrame::eventFilter(Watched, Event);
}

} // namespace homework
