/*
 * Shows a school's homework completion ranking in a teacher list. The constructor wires the
 * manager's three callbacks: before a load the waiting text appears, after it the list is rebuilt
 * from the manager's rows, and on an error a strip tells of the failure. Loading and leaving are
 * then short calls that rely on this wiring.
 */
#include "homework/CompleteRankF.h"

#include "homework/homeworkContext.h"

namespace homework {

QList<TSkinListItem> CompleteRankItems(const TPlatformRows& Rows)
{
    return PlatformRowItems(Rows, [](const TzuoyeList& Row) {
        return Row.zuoyetype == 4 ? CompletionRateText(Row.enddate, Row.finish) : QString();
    });
}

TCompleteRankFrame::TCompleteRankFrame(THomeworkContext& Context, QWidget* AOwner)
    : TTeacherListFrame(AOwner, QStringLiteral("学生作业完成情况一览"),
                        {QStringLiteral("序号"), QStringLiteral("学生姓名"), QStringLiteral("级别"),
                         QStringLiteral("总作业期数"), QStringLiteral("完成期数"),
                         QStringLiteral("完成率")},
                        QString()),
      FContext(Context)
{
    setObjectName(QStringLiteral("CompleteRankFrame"));
    // Set once at construction, whereas the school id is read from the context at each load.
    FManager.ServiceUrl = Context.WebServiceUrl;
    OnReturnClick = [this] { lyt_ReturnPreClick(); };
    FManager.OnBeforeGetData = [this] {
        ShowLoading(QStringLiteral("正在加载学生作业完成情况，请稍后..."));
    };
    FManager.OnAfterGetData = [this] {
        HideLoading();
        ulbx_list->Clear();
        ulbx_list->AddItems(CompleteRankItems(FManager.RankList));
        ulbx_list->ScrollToTop();
    };
    FManager.OnGetDataError = [this] {
        HideLoading();
        ShowStrip(QStringLiteral("获取信息失败,请检查网络连接"));
    };
}

void TCompleteRankFrame::LoadDataToFrame()
{
    FManager.LoadRankList(FContext.CurrentSchoolId);
    ShowFrame();
}

void TCompleteRankFrame::lyt_ReturnPreClick()
{
    HideFrame();
    // Both the shown items and the manager's rows are dropped, so the next visit does not open on
    // old rows.
    ulbx_list->Clear();
    FManager.RankList.clear();
}

} // namespace homework
