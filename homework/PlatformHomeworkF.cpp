/*
 * Shows the teacher the platform's homework list and opens the completion and ranking frames from
 * it. LoadDataToFrame starts the request and shows the frame at once; the manager's callbacks
 * later put up the loading notice, an error strip or the rows. The two further frames are made on
 * first use and placed in the same host as the list. List items point into the manager's rows, so
 * the items must be cleared before the rows are.
 */
#include "homework/PlatformHomeworkF.h"

#include <QEvent>

#include "homework/CompleteRankF.h"
#include "homework/StudentFinishF.h"
#include "homework/frameHost.h"
#include "homework/homeworkContext.h"

namespace homework {

TPlatformHomeworkFrame::TPlatformHomeworkFrame(THomeworkContext& Context, QWidget* AOwner)
    : TTeacherListFrame(AOwner, QStringLiteral("平台作业"),
                        {QStringLiteral("序号"), QStringLiteral("作业名称"),
                         QStringLiteral("开始日期"), QStringLiteral("结束日期"),
                         QStringLiteral("完成人数"), QStringLiteral("未完成人数")},
                        QStringLiteral("查看")),
      FContext(Context)
{
    setObjectName(QStringLiteral("PlatformHomeworkFrame"));
    ulbx_list->setObjectName(QStringLiteral("ulbx_homeworkList"));
    const char* names[] = {"ulab_number",  "ulab_name",     "ulab_startTime",
                           "ulab_endTime", "ulab_finishNo", "ulab_unfinishNo"};
    // Stops at the shorter of the two, so a list with fewer than six labels is not overrun.
    for (int i = 0; i < ulbx_list->Labels.size() && i < 6; ++i)
        ulbx_list->Labels[i].Name = QString::fromLatin1(names[i]);
    lbl_legend =
        new QLabel(QStringLiteral("满分:★★★★★  良好:★★★★  及格:★★★  不及格:★★  差:★"), this);
    img_finishSituation = new QLabel(QStringLiteral("完成情况排行"), this);
    img_finishSituation->setObjectName(QStringLiteral("img_finishSituation"));
    img_finishSituation->setCursor(Qt::PointingHandCursor);
    img_finishSituation->installEventFilter(this);
    Text3->setText(QStringLiteral("正在加载中，请稍后..."));
    // Copied once here; a later change of the context's address does not reach this manager.
    FPlatformHomeWorkManager.ServiceUrl = Context.WebServiceUrl;
    ulbx_list->OnButtonClick = [this](int32_t Index, const TSkinListItem&) {
        ubtn_observeClick(Index);
    };
    OnReturnClick = [this] { lyt_ReturnPreClick(); };
    FPlatformHomeWorkManager.OnBeforeGetData = [this] {
        ShowLoading(QStringLiteral("正在加载平台作业列表，请稍后..."));
    };
    FPlatformHomeWorkManager.OnGetDataError = [this] {
        HideLoading();
        ShowStrip(QStringLiteral("获取平台作业失败,请检查网络连接"));
    };
    FPlatformHomeWorkManager.OnGetPlatformWorkError = [this](const QString&,
                                                             const QString& Message) {
        HideLoading();
        ShowStrip(Message);
    };
    // Also runs after OnGetPlatformWorkError, because the manager counts a reply without a list as
    // read. The rows are then filled again from whatever list it still holds.
    FPlatformHomeWorkManager.OnAfterGetData = [this] {
        HideLoading();
        FillRows();
    };
    // The list, the completion and the ranking share the parent's area, one shown at a time.
    if (AOwner) {
        FHost = new TFrameHost(AOwner);
        PlaceIn(FHost);
    }
    LayoutFrame();
}

TPlatformHomeworkFrame::~TPlatformHomeworkFrame() = default;

void TPlatformHomeworkFrame::LoadDataToFrame()
{
    // Only starts the request, so the steps below run without waiting for the new rows.
    FPlatformHomeWorkManager.LoadPlatformWorkList(FContext.CurrentUserName);
    // The list comes back in front of the completion and the ranking opened from it.
    if (FFinishFrame)
        FFinishFrame->lyt_ReturnPreClick();
    if (FRankFrame)
        FRankFrame->lyt_ReturnPreClick();
    ShowFrame();
}

void TPlatformHomeworkFrame::FillRows()
{
    // The old items go first, otherwise each reload would append to them.
    ulbx_list->Clear();
    ulbx_list->AddItems(PlatformRowItems(FPlatformHomeWorkManager.PlatformWorkList,
                                         [](const TzuoyeList& Row) { return Row.score; }));
    ulbx_list->ScrollToTop();
}

void TPlatformHomeworkFrame::ubtn_observeClick(int32_t Index)
{
    if (Index < 0 || Index >= ulbx_list->Count())
        return;
    const auto* row = static_cast<const TzuoyeList*>(ulbx_list->Item(Index).Data);
    // Without a parent there is no FHost either, so the completion frame would have no place to
    // go.
    if (!row || !parentWidget())
        return;
    // Made once and kept; later clicks only load another issue into the same frame.
    if (!FFinishFrame) {
        FFinishFrame = new TStudentFinishFrame(FContext, parentWidget());
        FFinishFrame->PlaceIn(FHost);
        // OnCheckHomework is looked up at the time of the call, so it may be set or changed after
        // this frame exists.
        FFinishFrame->OnCheckHomework = [this](const QString& AWorkID) {
            if (OnCheckHomework)
                OnCheckHomework(AWorkID);
        };
    }
    FFinishFrame->LoadDataToFrame(row->zuoyename, row->zuoyeid);
}

void TPlatformHomeworkFrame::img_finishSituationClick()
{
    if (!parentWidget())
        return;
    if (!FRankFrame) {
        FRankFrame = new TCompleteRankFrame(FContext, parentWidget());
        FRankFrame->PlaceIn(FHost);
    }
    FRankFrame->LoadDataToFrame();
}

void TPlatformHomeworkFrame::lyt_ReturnPreClick()
{
    HideFrame();
    // The items' Data pointers lead to rows of PlatformWorkList, so the items are dropped before
    // the rows they point to.
    ulbx_list->Clear();
    FPlatformHomeWorkManager.PlatformWorkList.clear();
}

void TPlatformHomeworkFrame::LayoutFrame()
{
    TTeacherListFrame::LayoutFrame();
    // The label is null until the constructor's body has made it, and a layout before that ends
    // here.
    if (!lbl_legend)
        return;
    // Return area, title, legend and ranking button side by side along the top.
    const int legendX = std::max(0, width() - 560);
    // At a width of 1000 the legend spans 440 to 860 and the ranking label 870 to 990, and the
    // title ends at 430, 10 pixels before the legend. The lower bounds keep positions and width
    // from going negative in a narrow frame.
    lbl_legend->setGeometry(legendX, 0, 420, 44);
    img_finishSituation->setGeometry(std::max(0, width() - 130), 0, 120, 44);
    const int titleX = lbl_title->x();
    lbl_title->setGeometry(titleX, 0, std::max(1, legendX - 10 - titleX), 44);
}

bool TPlatformHomeworkFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    // The ranking entry is a plain label without a click signal, so its mouse release is caught
    // here. Returning true ends the event's handling.
    if (Watched == img_finishSituation && Event->type() == QEvent::MouseButtonRelease) {
        img_finishSituationClick();
        return true;
    }
    return TTeacherListFrame::eventFilter(Watched, Event);
}

} // namespace homework
