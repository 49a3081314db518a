/*
 * Lists how each student did on one homework issue and lengthens the list page by page.
 * LoadDataToFrame asks FManager for page 1, and the callbacks set in the constructor show the
 * waiting notice, fill the list or report a failure. Later pages take another path: a downward
 * wheel turn at the end of the list runs StartPull, and its worker's reply goes through
 * PullFinished, which appends the rows. FPullThread marks a pull in progress; StopPull drops it
 * when the list is loaded again, left or destroyed.
 */
#include "homework/StudentFinishF.h"

#include <QScrollBar>
#include <QWheelEvent>

#include "common/myUtils.h"
#include "homework/CustomedHttpThread.h"
#include "homework/homeworkContext.h"

namespace homework {
namespace {

constexpr int64_t MaxPageBody = 4 * 1024 * 1024;

} // namespace

QList<TSkinListItem> StudentFinishItems(const TPlatformRows& Rows)
{
    return PlatformRowItems(Rows, [](const TzuoyeList& Row) { return PlatformStars(Row.score); });
}

TStudentFinishFrame::TStudentFinishFrame(THomeworkContext& Context, QWidget* AOwner)
    : TTeacherListFrame(AOwner, QStringLiteral(" 学生完成情况"),
                        {QStringLiteral("序号"), QStringLiteral("学生姓名"), QStringLiteral("级别"),
                         QStringLiteral("等级分"), QStringLiteral("完成情况"),
                         QStringLiteral("作业成绩")},
                        QStringLiteral("查看")),
      FContext(Context)
{
    setObjectName(QStringLiteral("StudentFinishFrame"));
    FManager.ServiceUrl = Context.WebServiceUrl;
    btn_checkProblems = new QLabel(QStringLiteral("查看题目"), this);
    btn_checkProblems->setObjectName(QStringLiteral("Text4"));
    btn_checkProblems->setCursor(Qt::PointingHandCursor);
    btn_checkProblems->installEventFilter(this);
    // Qt delivers wheel events to the scroll area's viewport, so the filter has to sit there to
    // see them.
    ulbx_list->viewport()->installEventFilter(this);
    ulbx_list->OnButtonClick = [this](int32_t Index, const TSkinListItem&) {
        ubtn_observeClick(Index);
    };
    OnReturnClick = [this] { lyt_ReturnPreClick(); };
    FManager.OnBeforeGetData = [this] {
        ShowLoading(QStringLiteral("正在加载当期作业完成情况，请稍后..."));
    };
    FManager.OnAfterGetData = [this] { AfterGetData(); };
    FManager.OnGetDataError = [this] {
        HideLoading();
        ShowStrip(QStringLiteral("获取作业信息失败,请检查网络连接"));
    };
    LayoutFrame();
}

TStudentFinishFrame::~TStudentFinishFrame()
{
    StopPull();
}

void TStudentFinishFrame::LoadDataToFrame(const QString& AHomeName, const QString& AHomeID)
{
    FCurrentPage = 1;
    FCurrentHomeID = AHomeID;
    // A pull still running for the issue shown before is dropped, so that its rows cannot land in
    // this issue's list.
    StopPull();
    lbl_title->setText(AHomeName + QStringLiteral(" 学生完成情况"));
    FManager.LoadStudentList(FContext.CurrentUserName, FContext.CurrentSchoolId, AHomeID,
                             FCurrentPage);
    ShowFrame();
}

void TStudentFinishFrame::AfterGetData()
{
    HideLoading();
    // A pull begun while the first page was loading would append to the list about to be refilled.
    StopPull();
    ulbx_list->Clear();
    FPulledRows.clear();
    ulbx_list->AddItems(StudentFinishItems(FManager.StudentList));
    ulbx_list->ScrollToTop();
}

void TStudentFinishFrame::StartPull()
{
    // One pull at a time: several wheel turns at the end of the list ask for a single page.
    if (FPullThread || FCurrentHomeID.isEmpty())
        return;
    ++FCurrentPage;
    auto thread = std::make_unique<THttpThread>(1, FManager.PageUrl(FContext.CurrentUserName,
                                                                    FContext.CurrentSchoolId,
                                                                    FCurrentHomeID, FCurrentPage));
    thread->ConnectTimeout = 5000;
    thread->MaxBody = MaxPageBody;
    thread->OnSendOut = [this](QString& Msg) {
        // Cleared before PullFinished runs, so the StopPull there finds no request to forget.
        FPullThread = nullptr;
        QString body = Msg, kind;
        CutFirstField(body, u' ', kind);
        // The reply is the request's number, a blank and the body. A body of "error" becomes an
        // empty text, which PullFinished takes as no rows.
        PullFinished(body == QLatin1String("error") ? QString() : body);
    };
    FPullThread = THttpThread::StartFreeing(std::move(thread));
}

void TStudentFinishFrame::PullFinished(const QString& Text)
{
    FLastPulledText = Text;
    if (!Text.trimmed().isEmpty()) {
        TPlatformRows page;
        ReadPlatformRows(Text, QStringLiteral("studentzuoyelist"), 3, page);
        ulbx_list->AddItems(StudentFinishItems(page));
        // The rows move into the frame because page ends with this block, while ubtn_observeClick
        // reads a row later through its item's Data.
        for (auto& row : page)
            FPulledRows.push_back(std::move(row));
        ulbx_list->verticalScrollBar()->setValue(ulbx_list->verticalScrollBar()->maximum());
    }
    // The pull has stopped.
    StopPull();
}

void TStudentFinishFrame::StopPull()
{
    // A running pull's page is dropped; the program joins its worker when it ends.
    if (FPullThread)
        FPullThread->Forget();
    FPullThread = nullptr;
}

void TStudentFinishFrame::ubtn_observeClick(int32_t Index)
{
    if (Index < 0 || Index >= ulbx_list->Count())
        return;
    const auto* row = static_cast<const TzuoyeList*>(ulbx_list->Item(Index).Data);
    if (row && OnCheckHomework)
        OnCheckHomework(row->zuoyeid);
}

void TStudentFinishFrame::Text4Click()
{
    if (OnCheckHomework && !FCurrentHomeID.isEmpty())
        OnCheckHomework(FCurrentHomeID);
}

void TStudentFinishFrame::lyt_ReturnPreClick()
{
    StopPull();
    HideFrame();
    // The items go before the rows that their Data is read as.
    ulbx_list->Clear();
    FPulledRows.clear();
    FManager.StudentList.clear();
}

void TStudentFinishFrame::LayoutFrame()
{
    TTeacherListFrame::LayoutFrame();
    // The label keeps to the right edge: a width of 800 puts it at x 690, and a frame narrower
    // than 110 pins it at 0.
    if (btn_checkProblems)
        btn_checkProblems->setGeometry(std::max(0, width() - 110), 0, 100, 44);
}

bool TStudentFinishFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == btn_checkProblems && Event->type() == QEvent::MouseButtonRelease) {
        Text4Click();
        return true;
    }
    // A wheel turned on down past the end of the list pulls the next page.
    if (Watched == ulbx_list->viewport() && Event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(Event);
        QScrollBar* bar = ulbx_list->verticalScrollBar();
        // A list too short to scroll has both value and maximum at 0, so the first downward turn
        // already pulls. The event still goes on to the base class.
        if (wheel->angleDelta().y() < 0 && bar->value() >= bar->maximum())
            StartPull();
    }
    return TTeacherListFrame::eventFilter(Watched, Event);
}

} // namespace homework
