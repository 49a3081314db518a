// The arranging frame's second half: viewing the chosen problems of an issue, removing one,
// submitting the issue, the web service's replies and the lists of issues.
#include "common/myUtils.h"
#include "common/zipPackage.h"
#include "homework/ArrangeF.h"
#include "homework/CustomedHttpThread.h"
#include "homework/DBHelperForArrangeHomework.h"
#include "homework/FrameTip.h"
#include "homework/HistoryWorkSeriesF.h"
#include "homework/LocalWorkSeriesF.h"
#include "homework/LogUtils.h"
#include "homework/PlatformHomeWorkUnit.h"
#include "homework/PlatformHomeworkF.h"
#include "homework/frameHost.h"
#include "homework/uChessLibaraySystemF.h"
#include "homework/uDHttpPool.h"
#include "platform/net/httpClient.h"
#include "platform/ui/messageBox.h"

namespace homework {
namespace arrangeview {

// Shared by the request for the issue list and by opening one submitted issue, so both waits show
// the same words.
const QString HistoryLoadingText = QStringLiteral("正在加载历史作业，请稍后...");

// The text shown when a request of Kind failed.
QString FailureText(int32_t Kind)
{
    // Kind is the request number used by StartRequest: 1 fetches the issue list, 2 deletes an
    // issue, 3 submits one and 4 fetches the class names. OnArrangeReply turns away other numbers
    // first, so the empty text is not reached from there.
    switch (Kind) {
    case 1:
        return QStringLiteral("历史作业获取失败，请检查网络链接");
    case 2:
        return QStringLiteral("历史作业删除失败，请检查网络链接");
    case 3:
        return QStringLiteral("提交作业失败，请检查网络链接");
    case 4:
        return QStringLiteral("获取班级信息失败，请检查网络链接");
    default:
        return QString();
    }
}

// A failed request, or a deletion or submission the page answered with "fail".
bool Refused(int32_t Kind, const QString& Body)
{
    // "error" counts as a refusal for every kind, "fail" only for deletion and submission. A reply
    // "2 fail" is therefore refused, while "1 fail" goes on to HandleArrangeReply, where the
    // history frame judges the body.
    return Body == QLatin1String("error") ||
           ((Kind == 2 || Kind == 3) && Body == QLatin1String("fail"));
}

// A library record: a short wait for the host, a longer one for the record itself.
class TRecordFetchTask : public TDHttpTask {
public:
    // The limits are set on the worker before the base class starts the task, so that this fetch
    // already runs under them. Without a worker the base class is still called and decides what to
    // do.
    void StartOnWorker(TDHttpWorker* AHttpWorker) override
    {
        if (AHttpWorker) {
            AHttpWorker->ConnectionTimeout = 5000;
            AHttpWorker->ResponseTimeout = 15000;
        }
        TDHttpTask::StartOnWorker(AHttpWorker);
    }
};

// Makes a copy that outlives the caller's object. AssignTo is followed by a new TSingleHomeWork
// for each problem, so the copy shares no problem object with From; null entries are left out.
std::unique_ptr<THistoryWorkSeries> CopySeries(const THistoryWorkSeries& From)
{
    auto to = std::make_unique<THistoryWorkSeries>();
    From.AssignTo(*to);
    for (const auto& [id, work] : From.FHomeworkManager) {
        if (work)
            to->AddHomework(std::make_unique<TSingleHomeWork>(*work));
    }
    return to;
}

} // namespace arrangeview

using namespace arrangeview;

// ----- the viewed names and the issue content

QString TArrangeFrame::ViewedStreamName(const TSingleHomeWork& Work)
{
    // The name is a key as well as a label: IndexOfViewedName and AnalysisDeleteMsgFromPreview
    // find records by it, so its form must change in all of them together. Source "2", package "P"
    // and id "7" give "2|P`7"; source "1", title "A" and id "12" give "1|A`12", or "1|12" without
    // a title.
    if (Work.FileSource == QLatin1String("2"))
        return QStringLiteral("2|") + Work.PackageName + QLatin1Char('`') + Work.WorkID;
    if (Work.Title.isEmpty())
        return Work.FileSource + QLatin1Char('|') + Work.WorkID;
    return Work.FileSource + QLatin1Char('|') + Work.Title + QLatin1Char('`') + Work.WorkID;
}

// Problems with source "1", id "12" and source "2", id "7" give "1`12|2`7". A missing list or one
// without problems gives an empty string, which SubmitArrangedHomework takes as nothing to submit.
QString TArrangeFrame::BuildIssueContent() const
{
    QStringList entries;
    for (int i = 0; FHistoryWorkList && i < FHistoryWorkList->Count(); ++i) {
        const TSingleHomeWork* work = FHistoryWorkList->Objects(i);
        if (work)
            entries << work->FileSource + QLatin1Char('`') + work->WorkID;
    }
    return entries.join(QLatin1Char('|'));
}

// FCurrentWorkSeriesItem must be set, as it is dereferenced unchecked; SubmitArrangedHomework
// tests it first.
QString TArrangeFrame::SubmitUrl(const QString& Content) const
{
    const TWorkSeries& s = *FCurrentWorkSeriesItem;
    // An issue without a class is sent with "0", so the h field is never empty.
    const QString classKey = s.ClassRoomID.isEmpty() ? QStringLiteral("0") : s.ClassRoomID;
    // Each value is encoded separately, since titles and names may hold characters such as "&"
    // that would split the query, and Content itself contains "`" and "|". The date is written in
    // a fixed form here, unlike the header in ViewIssueProblems, which follows the locale.
    return ServiceUrl(QStringLiteral("/dudizuzaduz/hezi/zuoye/sczuoye.php"),
                      QStringLiteral("?a=") + EncodeQueryValue(s.Title) + QStringLiteral("&b=") +
                          EncodeQueryValue(s.Grade) + QStringLiteral("&c=") +
                          EncodeQueryValue(s.ArrangeDate.toString(QStringLiteral("yyyy-MM-dd"))) +
                          QStringLiteral("&d=") + EncodeQueryValue(Content) +
                          QStringLiteral("&f=") + EncodeQueryValue(FContext.CurrentUserName) +
                          QStringLiteral("&h=") + EncodeQueryValue(classKey));
}

// ----- viewing an issue's problems

void TArrangeFrame::ViewIssueProblems()
{
    // The status has to be set before Timer1 starts, because it records which sort of issue is on
    // view and img_backClick later branches on it. Without a current issue it falls to
    // osCheckLocalArrangedWork and the header is left as it was.
    FOperateStatus = FCurrentWorkSeriesItem && FCurrentWorkSeriesItem->HasSubmit
                         ? TOperateStatusType::osCheckLocalSubmitedWork
                         : TOperateStatusType::osCheckLocalArrangedWork;
    ReloadIssueProblems();
    ShowLoading(QStringLiteral("正在加载已选题目,请稍后..."));
    Timer1.Start();
    if (FCurrentWorkSeriesItem) {
        const TWorkSeries& s = *FCurrentWorkSeriesItem;
        ShowIssueHeader(s.Title, s.Grade, s.HasSubmit,
                        QLocale().toString(s.ArrangeDate, QLocale::ShortFormat), s.ClassRoomName);
    }
    img_addHomework->show();
    img_checkArranged->hide();
    img_back->hide();
}

void TArrangeFrame::img_checkArrangedClick()
{
    ViewIssueProblems();
}

// Rebuilds the viewed records from FHistoryWorkList. Problems whose record can't be read and
// repeated names are dropped, so the stream list may be shorter than the work list and an index in
// one must not be used in the other.
void TArrangeFrame::LoadLocalStreams()
{
    FHistoryWorkStreamList.Clear();
    if (!FHistoryWorkList)
        return;
    // The library is looked up only if some problem has source "2", and its list is loaded only
    // while it is still empty. An issue made up of package problems never touches it. If lib stays
    // null, problems with source "2" are skipped below.
    TLibrarySystem* lib = nullptr;
    for (int i = 0; i < FHistoryWorkList->Count(); ++i) {
        const TSingleHomeWork* work = FHistoryWorkList->Objects(i);
        if (work && work->FileSource == QLatin1String("2")) {
            lib = LibrarySystem();
            if (lib && lib->Items.Count() == 0)
                lib->LoadLibListFromDatabase();
            break;
        }
    }
    for (int i = 0; i < FHistoryWorkList->Count(); ++i) {
        const TSingleHomeWork* work = FHistoryWorkList->Objects(i);
        if (!work)
            continue;
        std::unique_ptr<TMemoryStream> stream;
        if (work->FileSource == QLatin1String("1") || work->FileSource == QLatin1String("3")) {
            ::tZipRecord* package = GetPackage(work->PackageName);
            // The stream is given up when the package is missing, the file can't be read or the
            // result is empty, so an empty record never reaches the list.
            stream = std::make_unique<TMemoryStream>();
            if (!package ||
                !package->LoadFileFromPackage(GetFileMainName(work->FileName), *stream) ||
                stream->Size() == 0)
                stream.reset();
        } else if (work->FileSource == QLatin1String("2") && lib) {
            stream = lib->LoadDeletedChessDataFromDatabase(work->FileName);
        }
        if (!stream)
            continue;
        const QString name = ViewedStreamName(*work);
        // A name seen before keeps its place: the view stays in the issue's order.
        if (IndexOfViewedName(name) >= 0)
            continue;
        // Rewound because filling a stream can leave its position at the end, where a reader would
        // find nothing.
        stream->SetPosition(0);
        FHistoryWorkStreamList.AddObject(name, std::move(stream));
    }
}

// An exact, case-sensitive search for the whole name, source included. It returns the first match
// or -1, and the callers rely on -1 both to skip duplicates and to ignore unknown names.
int TArrangeFrame::IndexOfViewedName(const QString& Name) const
{
    for (int i = 0; i < FHistoryWorkStreamList.Count(); ++i) {
        if (FHistoryWorkStreamList.Strings(i) == Name)
            return i;
    }
    return -1;
}

// Gathers the records into FHistorySlots, one slot per problem, so that downloads may finish in
// any order without disturbing the issue's order. Package problems are read at once and those with
// source "2" are queued on the pool. TakeHistorySlots then moves what arrived into the viewed
// list.
void TArrangeFrame::LoadHistoryStreams(const THistoryWorkSeries& workSeries,
                                       std::function<void()> Done)
{
    // The pool is stopped before the slots are cleared: a finished task knows its slot only by
    // index, so a late one from the previous issue could otherwise put its record into the new
    // issue.
    if (FRecordPool)
        FRecordPool->Stop(true);
    FHistoryWorkStreamList.Clear();
    FHistorySlots.clear();
    FHistorySlots.reserve(workSeries.FHomeworkManager.size());
    QString library = FContext.LibraryUrl;
    // One trailing slash is removed, since the path added below begins with its own.
    if (library.endsWith(u'/'))
        library.chop(1);
    int32_t fetches = 0;
    for (const auto& [id, work] : workSeries.FHomeworkManager) {
        if (!work)
            continue;
        THistorySlot slot;
        slot.Name = ViewedStreamName(*work);
        if (work->FileSource == QLatin1String("1") || work->FileSource == QLatin1String("3")) {
            ::tZipRecord* package = GetPackage(work->PackageName);
            auto stream = std::make_unique<TMemoryStream>();
            if (package && package->LoadFileFromPackage(GetFileMainName(work->FileName), *stream) &&
                stream->Size() > 0)
                slot.Stream = std::move(stream);
        } else if (work->FileSource == QLatin1String("2")) {
            if (!FRecordPool)
                FRecordPool = std::make_unique<TDHttpPool>();
            auto task = std::make_unique<TRecordFetchTask>();
            task->Url = library + QStringLiteral("/wxqipuku/student_getqipu.php?a=") +
                        EncodeQueryValue(work->FileName);
            // Taken before the push_back below, so it is the position this problem's slot is about
            // to get. With sources "1", "2", "2" the tasks hold 1 and 2. An index stays valid when
            // the vector changes, where a pointer to the local slot would not.
            const size_t index = FHistorySlots.size();
            task->OnFinish = [this, index](TDHttpTask* Task, const QString&) {
                // A slot list that has been cleared meanwhile, or an empty reply, leaves the slot
                // without a stream, and TakeHistorySlots passes over it.
                if (index >= FHistorySlots.size() || Task->DataBytes().isEmpty())
                    return;
                FHistorySlots[index].Stream = std::make_unique<TMemoryStream>(Task->DataBytes());
            };
            const QString fileName = work->FileName;
            // A failed download is only logged. Its slot stays empty, so the rest of the issue can
            // still be shown.
            task->OnOnError = [this, fileName](const QString& Message) {
                TLogger::GetInstance().d(QStringLiteral("LoadHistoryStreams"), this,
                                         fileName + QStringLiteral(": ") + Message);
            };
            FRecordPool->PushTask(std::move(task));
            ++fetches;
        }
        FHistorySlots.push_back(std::move(slot));
    }
    // With nothing to download Done runs before this method returns, so callers must not count on
    // it coming later. The pool may not even exist in this case.
    if (fetches == 0) {
        TakeHistorySlots();
        if (Done)
            Done();
        return;
    }
    // Raised before the pool starts. While it is set, OpenHistoryHomework,
    // AnalysisSingleHomeworkStatus and CheckOnePlatformHomework return at once, which keeps a
    // second issue from replacing the slots being filled.
    FFetchingRecords = true;
    FRecordPool->OnAllTaskFinish = [this, Done](const QString&) {
        FRecordPool->Stop(true);
        // Cleared and the slots taken before Done, so Done sees the finished list and is free to
        // open another issue.
        FFetchingRecords = false;
        TakeHistorySlots();
        if (Done)
            Done();
    };
    FRecordPool->Start();
}

// Moves the streams out of the slots, leaving the viewed list as their owner, and then empties the
// slots. Missing records leave no gap, so positions close up: if the second of three is missing,
// the third is found at index 1.
void TArrangeFrame::TakeHistorySlots()
{
    FHistoryWorkStreamList.Clear();
    for (THistorySlot& slot : FHistorySlots) {
        // A record that did not come is left out; a name seen before keeps its place.
        if (!slot.Stream || IndexOfViewedName(slot.Name) >= 0)
            continue;
        slot.Stream->SetPosition(0);
        FHistoryWorkStreamList.AddObject(slot.Name, std::move(slot.Stream));
    }
    FHistorySlots.clear();
}

// ----- removing a chosen problem

void TArrangeFrame::AnalysisDeleteMsgFromPreview(const QString& AMsg)
{
    QString source = AMsg, name;
    // The last bar is the separator, because the name in front may contain bars of its own.
    // "A`12|1" splits into name "A`12" and source "1", which are turned round into the key
    // "1|A`12" that ViewedStreamName makes. A message without a bar is ignored.
    const int bar = AMsg.lastIndexOf(QLatin1Char('|'));
    if (bar < 0)
        return;
    name = AMsg.left(bar);
    source = AMsg.mid(bar + 1).trimmed();
    const QString key = source + QLatin1Char('|') + name;
    const int index = IndexOfViewedName(key);
    if (index < 0)
        return;
    // The problem the name was made from; the name's own work id when none matches.
    QString workId;
    // The problem is looked up by its made name rather than by index, as the work list and the
    // stream list can differ in length.
    for (int i = 0; FHistoryWorkList && i < FHistoryWorkList->Count(); ++i) {
        const TSingleHomeWork* work = FHistoryWorkList->Objects(i);
        if (work && ViewedStreamName(*work) == key) {
            workId = work->WorkID;
            break;
        }
    }
    if (workId.isEmpty()) {
        // The id follows the first "`", so "A`12" gives "12". A name without one is taken as the
        // id itself, as for problems without a title.
        const int tick = name.indexOf(QLatin1Char('`'));
        workId = (tick >= 0 ? name.mid(tick + 1) : name).trimmed();
    }
    // Every stream but the chosen one moves to kept and then back, so the records are not copied
    // or read again and their order is unchanged. The chosen one stays behind for Clear.
    TObjectStringList<TMemoryStream> kept;
    for (int i = 0; i < FHistoryWorkStreamList.Count(); ++i) {
        if (i != index)
            kept.AddObject(FHistoryWorkStreamList.Strings(i),
                           FHistoryWorkStreamList.ExtractObject(i));
    }
    FHistoryWorkStreamList.Clear();
    for (int i = 0; i < kept.Count(); ++i)
        FHistoryWorkStreamList.AddObject(kept.Strings(i), kept.ExtractObject(i));
    if (FContext.TipFrame) {
        FContext.TipFrame->PlaceIn(lyt_showMessage);
        FContext.TipFrame->ShowTip(QStringLiteral("删除成功！"), 2000);
    }
    if (FHomeWorkDB) {
        try {
            // The id alone is not enough: the same problem may belong to several issues, so the
            // current serial number limits the deletion to this one.
            FHomeWorkDB->DeleteHomeworkByWorkIdAndBelongTo(workId, FCurrentWorkSeriesNumber);
        } catch (const std::exception& e) {
            TLogger::GetInstance().d(QStringLiteral("DeleteMsgFromPreview"), this,
                                     QString::fromUtf8(e.what()));
        }
    }
    ReloadIssueProblems();
    EnsurePreviewFrame();
    FPreviewFrame->AddPreviewToFrame(&FHistoryWorkStreamList, true);
}

// ----- submitting and the other requests

void TArrangeFrame::SubmitArrangedHomework()
{
    if (!FCurrentWorkSeriesItem)
        return;
    const QString content = BuildIssueContent();
    if (content.trimmed().isEmpty()) {
        ShowInfoBox(QStringLiteral("您尚未添加任何作业，请添加后提交！"), PlatformTitle);
        return;
    }
    StartRequest(3, SubmitUrl(content));
}

// Kind is also the index into FLastRequest, which has five places, so it must lie between 0 and 4;
// the callers here use 1 to 4. The reply comes back through OnArrangeReply.
void TArrangeFrame::StartRequest(int32_t Kind, const QString& Url)
{
    auto thread = std::make_unique<THttpThread>(Kind, Url);
    // The callback holds a weak reference to the flag and not just this, as the request can
    // outlive the frame. If the flag is gone or cleared, it returns before touching a member.
    const std::weak_ptr<bool> alive = FAlive;
    thread->OnSendOut = [this, alive, Kind](QString& Msg) {
        const std::shared_ptr<bool> live = alive.lock();
        if (!live || !*live)
            return;
        if (Kind == 4)
            FGetClassroomThread = nullptr;
        // The pointer is forgotten before the reply is handled, because handling it may start a
        // new request whose pointer must not be wiped afterwards.
        FLastRequest[Kind] = nullptr;
        OnArrangeReply(Msg);
    };
    THttpThread* started = THttpThread::StartFreeing(std::move(thread));
    FLastRequest[Kind] = started;
    if (Kind == 4)
        FGetClassroomThread = started;
}

void TArrangeFrame::RequestClassNames()
{
    StartRequest(4, ServiceUrl(QStringLiteral("/dudizuzaduz/hezi/teachclass/getclassname.php"),
                               QStringLiteral("?f=") + EncodeQueryValue(FContext.CurrentUserName)));
}

void TArrangeFrame::LoadHistoryList()
{
    SetMenuPicture(img_createHomework, 0);
    SetMenuPicture(img_localArranged, 2);
    SetMenuPicture(img_historyArranged, 5);
    ShowLoading(HistoryLoadingText);
    // The frame is made once and before the request goes out, since the reply of kind 1 is handed
    // to it and is dropped without it.
    if (!FHistoryFrame) {
        FHistoryFrame = new THistoryWorkSeriesFrame(this, lyt_historyArranged);
        TFrameHost::Fill(lyt_historyArranged, FHistoryFrame);
    }
    StartRequest(1, ServiceUrl(QStringLiteral("/dudizuzaduz/hezi/zuoye/getzuoyelist.php"),
                               QStringLiteral("?f=") + EncodeQueryValue(FContext.CurrentUserName)));
}

void TArrangeFrame::DeleteOneHistoryWorkSeries(const QString& id)
{
    StartRequest(2,
                 ServiceUrl(QStringLiteral("/dudizuzaduz/hezi/zuoye/delzuoye.php"),
                            QStringLiteral("?a=") + EncodeQueryValue(id) + QStringLiteral("&f=") +
                                EncodeQueryValue(FContext.CurrentUserName)));
}

// ----- the replies

void TArrangeFrame::OnArrangeReply(QString& Msg)
{
    // Cut at the first blank: "2 fail" gives kind 2 and body "fail", which ends in the failure box
    // and ResponseToDeleteOperation(false). Later blanks stay in the body. A kind that is not a
    // number from 1 to 4 only takes the overlay down.
    QString body = Msg, kindText;
    CutFirstField(body, QLatin1Char(' '), kindText);
    body = body.trimmed();
    bool ok = false;
    const int32_t kind = kindText.toInt(&ok);
    if (!ok || kind < 1 || kind > 4) {
        HideLoading();
        return;
    }
    // Each reply has one outcome: a fault while it is handled is logged, and reported as the
    // kind's failure only while nothing has been changed yet.
    bool changed = false;
    try {
        if (kind == 4 && body == QLatin1String("error")) {
            // The class reader reports it and opens the dialog's detail area again.
            OnClassNamesReply(Msg);
        } else if (Refused(kind, body) || !HandleArrangeReply(kind, body, changed)) {
            ShowInfoBox(FailureText(kind), PlatformTitle);
            if (kind == 2 && FHistoryFrame)
                FHistoryFrame->ResponseToDeleteOperation(false);
        }
    } catch (const std::exception& e) {
        TLogger::GetInstance().d(QStringLiteral("OnArrangeReply"), this,
                                 QString::fromUtf8(e.what()));
        if (!changed)
            ShowInfoBox(FailureText(kind), PlatformTitle);
    }
    HideLoading();
}

// Returns false only when the history frame can't load the list, and the caller then shows the
// failure text. Changed is set as soon as something may have been altered; from then on an
// exception is logged without telling the user that the request failed.
bool TArrangeFrame::HandleArrangeReply(int32_t Kind, const QString& Body, bool& Changed)
{
    switch (Kind) {
    case 1:
        if (!FHistoryFrame)
            return true;
        Changed = true;
        return FHistoryFrame->LoadHistoryWorkSeries(Body);
    case 2:
        if (FHistoryFrame)
            FHistoryFrame->ResponseToDeleteOperation(true);
        Changed = true;
        return true;
    case 3: {
        // The store forgets the issue only now that the service holds it.
        if (FHomeWorkDB)
            FHomeWorkDB->DeleteHomeworkByBelongTo(FCurrentWorkSeriesNumber);
        Changed = true;
        if (FWorkSeriesDB)
            FWorkSeriesDB->DeleteWorkSeriesBySerialNumber(FCurrentWorkSeriesNumber);
        ShowInfoBox(QStringLiteral("作业布置成功"), PlatformTitle);
        // Needed before the next call: img_historyArrangedClick returns at once while the overlay
        // is shown, and the new list would not be requested.
        HideLoading();
        img_historyArrangedClick();
        return true;
    }
    case 4: {
        const bool dialogShown = !lyt_arrangeConfig->isHidden();
        // The kind is put back in front because OnClassNamesReply expects the whole reply, the
        // same form it gets on the error path in OnArrangeReply.
        QString msg = QStringLiteral("4 ") + Body;
        OnClassNamesReply(msg);
        Changed = true;
        if (!dialogShown || !classId.isEmpty()) {
            HideLoading();
            img_historyArrangedClick();
        }
        return true;
    }
    default:
        return true;
    }
}

void TArrangeFrame::img_historyArrangedClick()
{
    // While the overlay shows, a click is ignored, so repeated clicks don't send the same request
    // again.
    if (LoadingShown())
        return;
    LoadHistoryList();
    ShowWorkAlone(lyt_historyArranged);
}

// ----- a submitted issue

void TArrangeFrame::OpenHistoryHomework(const THistoryWorkSeries* workSeries)
{
    if (!workSeries || FFetchingRecords)
        return;
    // Copied because the status view's callbacks use the issue long after this call, when the
    // caller's list may have been reloaded. Those callbacks read FOpenedHistorySeries, so a status
    // view made once also serves issues opened later.
    FOpenedHistorySeries = CopySeries(*workSeries);
    if (!FStatusView && StatusViewFactory) {
        FStatusView = StatusViewFactory(lyt_HWStatus);
        // THomeworkStatusView need not be a widget, hence the cast: only one that is a widget is
        // fitted into the status area.
        if (auto* widget = dynamic_cast<QWidget*>(FStatusView.get()))
            TFrameHost::Fill(lyt_HWStatus, widget);
        if (FStatusView) {
            FStatusView->OnSelectStudent = [this](const TPreviewAnswers* Answers) {
                AnalysisSingleHomeworkStatus(Answers);
            };
            FStatusView->OnReturn = [this] { img_historyArrangedClick(); };
            FStatusView->BoardFrame = [this] { return EnsureBoardView(); };
        }
    }
    FWorkHost->Show(lyt_preview);
    img_back->show();
    img_addHomework->hide();
    img_checkArranged->hide();
    // Runs either at once or when the status view asks for the problems, so it tests the opened
    // issue and the running fetch again and sets the buttons anew.
    auto callPreview = [this] {
        if (!FOpenedHistorySeries || FFetchingRecords)
            return;
        lyt_classify->setEnabled(false);
        img_back->show();
        img_addHomework->hide();
        img_checkArranged->hide();
        FOperateStatus = TOperateStatusType::osCheckHistoryArrangedWork;
        ShowLoading(HistoryLoadingText);
        OpenOneHistoryWorkSeries(*FOpenedHistorySeries);
    };
    if (!FStatusView) {
        // No status view in this program: the problems at once.
        callPreview();
        return;
    }
    FStatusView->OnCallPreview = callPreview;
    // The status frame lies in the status area, over the issue's problems it can call.
    FWorkHost->Show(lyt_HWStatus);
    FStatusView->LoadDataToFrame(*FOpenedHistorySeries);
}

void TArrangeFrame::OpenOneHistoryWorkSeries(const THistoryWorkSeries& workSeries)
{
    FWorkHost->Close(lyt_historyArranged);
    // Timer1 starts only once the records are gathered. If the issue has none to download, that
    // happens before the header below is shown.
    LoadHistoryStreams(workSeries, [this] { Timer1.Start(); });
    ShowIssueHeader(workSeries.Title, workSeries.Grade, true,
                    workSeries.ArrangeDate.toString(QStringLiteral("yyyy-MM-dd")),
                    workSeries.ClassRoomName);
}

// Undoes what opening a read-only preview did, and FOperateStatus tells where to return. For a
// submitted issue or one student's answers the menu is enabled and the status view refilled; for
// platform homework its list is shown; in other cases only the preview closes.
void TArrangeFrame::img_backClick()
{
    img_back->hide();
    FWorkHost->Close(lyt_preview);
    switch (FOperateStatus) {
    case TOperateStatusType::osCheckHistoryArrangedWork:
    case TOperateStatusType::osCheckHomeworkStatus:
        lyt_classify->setEnabled(true);
        if (FStatusView && FOpenedHistorySeries)
            FStatusView->LoadDataToFrame(*FOpenedHistorySeries);
        break;
    case TOperateStatusType::osCheckPlatformHomework:
        lyt_classify->setEnabled(true);
        FWorkHost->Show(lyt_platformWork);
        break;
    default:
        break;
    }
}

void TArrangeFrame::AnalysisSingleHomeworkStatus(const TPreviewAnswers* tmpItem)
{
    if (!tmpItem || !FOpenedHistorySeries || FFetchingRecords)
        return;
    img_back->show();
    lyt_classify->setEnabled(false);
    // The answers are copied, as tmpItem belongs to the caller and the records may still be
    // downloading when this method returns.
    FCurrentHomeworkStatus = std::make_unique<TPreviewAnswers>(*tmpItem);
    FOperateStatus = TOperateStatusType::osCheckHomeworkStatus;
    ShowLoading(QStringLiteral("正在加载学生作业，请稍后..."));
    OpenOneHistoryWorkSeries(*FOpenedHistorySeries);
}

// ----- boards opened from the preview

void TArrangeFrame::AnalysisPreviewMsgFromPreview(TMemoryStream* AStream)
{
    if (!AStream)
        return;
    AStream->SetPosition(0);
    // The board is obtained before the preview is closed, so without a factory the user simply
    // stays in the preview.
    THomeworkBoardView* board = EnsureBoardView();
    if (!board)
        return;
    // The board lies in the status area; its return shows the preview again.
    FWorkHost->Close(lyt_preview);
    FWorkHost->Show(lyt_HWStatus);
    board->SetChessBoardLoadMode(TChessBoardLoadMode::cblmNone);
    board->LoadDataToFrame(*AStream, QString());
}

// The board shares the status area with the status view and is kept for later calls. If the
// factory returns null, nothing is stored and the next call tries again, so callers must test the
// result.
THomeworkBoardView* TArrangeFrame::EnsureBoardView()
{
    if (!FBoardView && BoardViewFactory) {
        FBoardView = BoardViewFactory(lyt_HWStatus);
        if (auto* widget = dynamic_cast<QWidget*>(FBoardView.get()))
            TFrameHost::Fill(lyt_HWStatus, widget);
        if (FBoardView) {
            // The board's return shows the preview again.
            FBoardView->OnClose = [this] { FWorkHost->Show(lyt_preview); };
        }
    }
    return FBoardView.get();
}

// AMsg must be the full viewed name with the source in front, such as "1|A`12", whereas the
// deletion message carries the source at its end. An unknown name leaves the preview open.
void TArrangeFrame::AnalysisShowBoardMsgFromPreview(const QString& AMsg)
{
    if (!FStatusView)
        return;
    try {
        const int index = IndexOfViewedName(AMsg);
        if (index < 0)
            return;
        FWorkHost->Close(lyt_preview);
        FWorkHost->Show(lyt_HWStatus);
        TMemoryStream* stream = FHistoryWorkStreamList.Objects(index);
        stream->SetPosition(0);
        FStatusView->LoadDataToChessBoard(index, *stream);
    } catch (const std::exception& e) {
        TLogger::GetInstance().d(QStringLiteral("Error In MsgFromPreview"), this,
                                 QString::fromUtf8(e.what()));
    }
}

void TArrangeFrame::AnalysisHomeworkBoardMsgFromPreview(int32_t AWorkSeq)
{
    if (!FPlatformWorkManager)
        return;
    const TPlatHomework& work = *FPlatformWorkManager->PlatformHomework;
    // Problems are numbered from 0, so with an FWorkCount of 5 the numbers 0 to 4 are accepted.
    if (AWorkSeq < 0 || AWorkSeq >= work.FWorkCount)
        return;
    THomeworkBoardView* board = EnsureBoardView();
    if (!board)
        return;
    FWorkHost->Close(lyt_preview);
    FWorkHost->Show(lyt_HWStatus);
    board->SetChessBoardLoadMode(TChessBoardLoadMode::cblmFromPlatformHomework);
    board->LoadPlatformProblem(work.GetQuestion(AWorkSeq), work.GetAnswer(AWorkSeq));
}

// ----- the platform's homework

void TArrangeFrame::img_platformHomeworkClick()
{
    if (!FPlatformFrame) {
        FPlatformFrame = new TPlatformHomeworkFrame(FContext, lyt_platformWork);
        TFrameHost::Fill(lyt_platformWork, FPlatformFrame);
        FPlatformFrame->OnCheckHomework = [this](const QString& AWorkID) {
            CheckOnePlatformHomework(AWorkID);
        };
    }
    ShowWorkAlone(lyt_platformWork);
    FPlatformFrame->LoadDataToFrame();
}

// The manager and its callbacks are made once. OnBeforeGetData sets the status that img_backClick
// needs to return to the platform list, and OnAfterGetData prepares the preview buttons and starts
// Timer1.
void TArrangeFrame::CheckOnePlatformHomework(const QString& AWorkID)
{
    if (FFetchingRecords)
        return;
    if (!FPlatformWorkManager) {
        FPlatformWorkManager = std::make_unique<TPlatformWorkManager>();
        FPlatformWorkManager->OnBeforeGetData = [this] {
            FOperateStatus = TOperateStatusType::osCheckPlatformHomework;
            ShowLoading(QStringLiteral("正在加载当期平台作业，请稍后..."));
        };
        FPlatformWorkManager->OnGetDataError = [this] {
            HideLoading();
            ShowNotice(QStringLiteral("获取当期平台作业失败，请检查网络连接!"), true);
        };
        FPlatformWorkManager->OnAfterGetData = [this] {
            lyt_classify->setEnabled(false);
            img_back->show();
            img_addHomework->hide();
            img_checkArranged->hide();
            Timer1.Start();
            ShowIssueHeader(FPlatformWorkManager->PlatformHomework->FTitle, QStringLiteral("--"),
                            true, QStringLiteral("--"), QStringLiteral("--"));
        };
    }
    // Set on every call and not just at creation, so a changed address or user in the context
    // takes effect with the next load.
    FPlatformWorkManager->ServiceUrl = FContext.WebServiceUrl;
    FPlatformWorkManager->UserName = FContext.CurrentUserName;
    FPlatformWorkManager->LoadPlatformWork(AWorkID);
}

// ----- the local issues

void TArrangeFrame::ShowLocalWorkSeries()
{
    if (!FLocalFrame) {
        FLocalFrame = new TLocalWorkSeriesFrame(this, lyt_showArranged);
        TFrameHost::Fill(lyt_showArranged, FLocalFrame);
    }
    // The frame is kept but its list is read afresh from the store each time, so issues added or
    // deleted since the last visit show correctly.
    FLocalFrame->LoadLocalWorkSeries(FWorkSeriesDB, FContext.CurrentUserName);
}

} // namespace homework
