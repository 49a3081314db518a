/*
 * Lists the homework issues arranged for a user and opens one for practice. Prepare starts a chain
 * of requests: the class names arrive first, then the issues, which are parsed into
 * FHistoryWorkSeriesList and shown as rows. Opening a row gathers the issue's problems from local
 * packages or through the download pool into FSlots, and OpenPracticeFrame hands the usable ones
 * to the practice frame. That frame reports back through HandlePracticeEvent, and a submitted
 * score leads to a fresh issue list. Rows and the current selection point into the issue list, so
 * they are dropped or found again whenever it is replaced.
 */
#include "homework/TeacherArrangedWorkF.h"

#include <QPainter>
#include <QResizeEvent>

#include "common/myUtils.h"
#include "homework/CommonUtils.h"
#include "homework/CustomedHttpThread.h"
#include "homework/FrameTip.h"
#include "homework/LocalExercise.h"
#include "homework/LogUtils.h"
#include "homework/frameHost.h"
#include "homework/homeworkContext.h"
#include "homework/imageData.h"
#include "homework/skinList.h"
#include "homework/spinIndicator.h"
#include "homework/uDHttpPool.h"
#include "platform/net/httpClient.h"
#include "platform/ui/messageBox.h"

namespace homework {
namespace arrangedParts {

const QString NoWorkText = QStringLiteral("暂无布置学校作业");
const QString LoadingText = QStringLiteral("正在加载中，请稍后...");
const QString SeriesFailedText = QStringLiteral("作业获取失败，请检查网络链接");
const QString ClassFailedText = QStringLiteral("班级信息获取失败，请检查网络链接");
const QString ParseFailedText = QStringLiteral("学校作业解析有误，请稍后重试！");
const QString AllClassesText = QStringLiteral("全部");

// The first field of Text cut at Separator, Text losing it.
QString Cut(QString& Text, QChar Separator)
{
    QString field;
    GetHeadString(Text, Separator, field);
    return field;
}

} // namespace arrangedParts

// ---- the page readers

void ReadClassList(const QString& Body, TClassRoomList& List)
{
    List.Clear();
    QString rest = Body.trimmed();
    while (!rest.trimmed().isEmpty()) {
        auto item = std::make_unique<TClassRoomItem>();
        item->ClassroomName = arrangedParts::Cut(rest, u'~');
        item->ClassroomID = arrangedParts::Cut(rest, u'~');
        const QString id = item->ClassroomID;
        List.AddObject(id, std::move(item));
    }
}

// Gives an empty name for an unknown id, which ShowWorkSeries shows as all classes.
QString ClassNameOf(const TClassRoomList& List, const QString& Id)
{
    for (int i = 0; i < List.Count(); ++i) {
        if (List.Strings(i) == Id)
            return List.Objects(i)->ClassroomName;
    }
    return {};
}

// Reads nine "~" fields per issue; the fourth holds the problems, parted by "|", with "`" between
// a problem's own fields. A body of "0" means no homework. An empty body gives an empty list and
// still counts as Issues. On Broken the issues read before the bad one stay in List.
TSeriesRead ReadWorkSeries(const QString& Body, TWorkSeriesList& List)
{
    using arrangedParts::Cut;
    List.clear();
    QString rest = Body.trimmed();
    if (rest == QLatin1String("0"))
        return TSeriesRead::NoHomework;
    while (!rest.trimmed().isEmpty()) {
        auto series = std::make_unique<THistoryWorkSeries>();
        series->Title = Cut(rest, u'~');
        series->Grade = Cut(rest, u'~');
        const QString date = Cut(rest, u'~');
        series->ArrangeDate = QDate::fromString(date.trimmed(), series->FDateFormat);
        // The problems are kept as text until the remaining fields are cut, because each problem
        // needs the SeriesNumber that comes after them.
        QString works = Cut(rest, u'~');
        series->SeriesNumber = Cut(rest, u'~');
        series->ClassRoomID = Cut(rest, u'~');
        series->SchoolID = Cut(rest, u'~');
        series->Score = Cut(rest, u'~');
        series->CreatorName = Cut(rest, u'~');
        // A date that does not read is what the page never sends: the issue and those after
        // it are not to be trusted.
        if (!series->ArrangeDate.isValid()) {
            // Only the first 40 characters are logged, since a page that went wrong may hold a
            // long text here.
            TLogger::GetInstance().d(QStringLiteral("TeacherArrangedWorkF"), nullptr,
                                     QStringLiteral("an issue's date does not read: ") +
                                         date.left(40));
            return TSeriesRead::Broken;
        }
        while (!works.trimmed().isEmpty()) {
            QString item = Cut(works, u'|');
            if (item.trimmed().isEmpty())
                continue;
            auto work = std::make_unique<TSingleHomeWork>();
            work->FileSource = Cut(item, u'`');
            // Taken before the next cuts, so the id is everything after the first field:
            // "1`pack`file`" gives source 1, id "pack`file`", package "pack.dat" and file "file".
            work->WorkID = item;
            work->PackageName = Cut(item, u'`') + QStringLiteral(".dat");
            work->FileName = Cut(item, u'`');
            // Only problems of source 2 carry these two further fields.
            if (work->FileSource == QLatin1String("2")) {
                work->NeedResponse = Cut(item, u'`');
                work->BlackFirst = Cut(item, u'`');
            }
            work->BelongTo = series->SeriesNumber;
            series->AddHomework(std::move(work));
        }
        List.push_back(std::move(series));
    }
    return TSeriesRead::Issues;
}

// Turns a score into stars: 85 gives four, 60 three, 40 two and 39 one. Text that is not a number
// reads as 0 and shows the dashes, just as a score of 0 does.
QString ArrangedStars(const QString& Score)
{
    const int32_t value = Score.trimmed().toInt();
    if (value == 0)
        return QStringLiteral("-----");
    if (value == 100)
        return QStringLiteral("★★★★★");
    if (value >= 80)
        return QStringLiteral("★★★★");
    if (value >= 60)
        return QStringLiteral("★★★");
    if (value < 40)
        return QStringLiteral("★");
    return QStringLiteral("★★");
}

// ---- TTEArrangedWorkFrame

TTEArrangedWorkFrame::TTEArrangedWorkFrame(THomeworkContext& Context, QWidget* AOwner)
    : TTEArrangedWorkFrameBase(AOwner), FContext(Context)
{
    using namespace arrangedParts;
    setObjectName(QStringLiteral("TEArrangedWorkFrame"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xF8, 0xE8));
    setPalette(pal);
    localExercise();

    lyt_main = new QWidget(this);
    lyt_main->setObjectName(QStringLiteral("lyt_main"));
    lyt_head = new QWidget(lyt_main);
    Image22 = new THoverPicture(RoundBackPicture(false), RoundBackPicture(true), lyt_head);
    Image22->setObjectName(QStringLiteral("Image22"));
    Image22->OnClick = [this] { Image22Click(); };

    ulbox_historyArranged = new TSkinListBox(lyt_main);
    ulbox_historyArranged->setObjectName(QStringLiteral("ulbox_historyArranged"));
    ulbox_historyArranged->ItemHeight = 45;
    ulbox_historyArranged->DesignWidth = ListDesignWidth;
    // ShowWorkSeries picks among the three pictures by a row's place: 0 for the first, 1 for those
    // between and 2 for the last.
    for (int i = 0; i < 3; ++i)
        ulbox_historyArranged->Backgrounds << ListRowPicture(QSize(ListDesignWidth, 45), 12, 16, i);
    const QRectF arrow(24, 7, 14, 16);
    ulbox_historyArranged->ButtonPicture = RowButtonPicture(QSize(60, 30), 8, arrow, false);
    ulbox_historyArranged->ButtonHoverPicture = RowButtonPicture(QSize(60, 30), 8, arrow, true);
    ulbox_historyArranged->ButtonRect = QRect(528, 7, 60, 30);
    const QColor brown(0x80, 0x52, 0x0F);
    // The second value of a label names its source: -1 is the row's Caption, and 0 to 4 are the
    // Detail entries in the order ShowWorkSeries fills them. The two places must be changed
    // together.
    ulbox_historyArranged->Labels = {
        {QStringLiteral("ulab_title"), -1, QRect(10, 0, 150, 45), QFont(), brown},
        {QStringLiteral("ulab_grade"), 0, QRect(162, 0, 60, 45), QFont(), brown},
        {QStringLiteral("ulab_classroom"), 1, QRect(224, 0, 80, 45), QFont(), brown},
        {QStringLiteral("ulab_date"), 2, QRect(306, 0, 86, 45), QFont(), brown},
        {QStringLiteral("ulab_result"), 3, QRect(394, 0, 70, 45), QFont(), QColor(0xE0, 0x8A, 0)},
        {QStringLiteral("ulab_creatorName"), 4, QRect(466, 0, 60, 45), QFont(), brown},
    };
    // Data points at an issue in FHistoryWorkSeriesList, so the rows may not outlive that list.
    ulbox_historyArranged->OnButtonClick = [this](int32_t Index, const TSkinListItem& Item) {
        if (auto* series = static_cast<THistoryWorkSeries*>(Item.Data)) {
            FCurrentSelectBoxItem = Index;
            OpenIssue(*series);
        }
    };

    txt_historyArranged = new QLabel(NoWorkText, lyt_main);
    txt_historyArranged->setObjectName(QStringLiteral("txt_historyArranged"));
    txt_historyArranged->setAlignment(Qt::AlignCenter);
    txt_historyArranged->hide();

    Image5 = new QWidget(this);
    Image5->setObjectName(QStringLiteral("Image5"));
    Image5->setAutoFillBackground(true);
    AniIndicator1 = new TSpinIndicator(Image5);
    Image5Text = new QLabel(LoadingText, Image5);
    Image5Text->setAlignment(Qt::AlignCenter);
    Image5->hide();

    FHost = new TFrameHost(this, {lyt_main});
    lyt_lyl = FHost->AddLayer(QStringLiteral("lyt_lyl"));

    FPool = std::make_unique<TDHttpPool>();
    layoutFrame();
}

// Both steps are done by hand because members are destroyed before the QWidget base deletes its
// children. Left to that order, the practice frame would still exist after the lists in FGathered
// had gone.
TTEArrangedWorkFrame::~TTEArrangedWorkFrame()
{
    // The practice frame borrows the open issue's lists, and the pool's tasks the slots.
    delete lylFrame;
    lylFrame = nullptr;
    FPool.reset();
    TLocalExerciseManager::ReleaseInstance(FContext);
}

TLocalExerciseManager& TTEArrangedWorkFrame::localExercise()
{
    return TLocalExerciseManager::GetInstance(FContext, FContext.DataFolder() +
                                                            QStringLiteral("homework.dat"));
}

// Gives the service address without a closing slash, so that paths beginning with one can be
// appended. An address without a scheme gets http.
QString TTEArrangedWorkFrame::HostUrl() const
{
    QString host = FContext.WebServiceUrl;
    if (host.endsWith(u'/'))
        host.chop(1);
    if (!host.startsWith(QLatin1String("http://")) && !host.startsWith(QLatin1String("https://")))
        host.prepend(QStringLiteral("http://"));
    return host;
}

// Kind comes back as the first word of the reply and tells HandleHttpReply what arrived: 1 the
// issues, 2 a submission, 4 the classes. The thread frees itself, so Remember is only a borrowed
// pointer that HandleHttpReply clears.
void TTEArrangedWorkFrame::startRequest(int32_t Kind, const QString& Url, THttpThread*& Remember)
{
    auto thread = std::make_unique<THttpThread>(Kind, Url);
    thread->SetReceiver(this);
    thread->OnSendOut = [this](QString& Msg) { HandleHttpReply(Msg); };
    Remember = THttpThread::StartFreeing(std::move(thread));
}

void TTEArrangedWorkFrame::showLoading(bool Show)
{
    Image5->setVisible(Show);
    if (Show) {
        Image5->raise();
        AniIndicator1->Start();
    } else {
        AniIndicator1->Stop();
    }
}

// The classes are asked for first because the rows show class names. The issues are requested once
// this reply has been read.
void TTEArrangedWorkFrame::Prepare()
{
    startRequest(4,
                 HostUrl() + QStringLiteral("/dudizuzaduz/hezi/teachclass/getclassname.php?f=") +
                     EncodeQueryValue(FContext.CurrentUserName),
                 FGetClassroomThread);
}

void TTEArrangedWorkFrame::RequestWorkSeries()
{
    showLoading(true);
    startRequest(1,
                 HostUrl() + QStringLiteral("/dudizuzaduz/hezi/zuoye/getzuoyelist_shb.php?f=") +
                     EncodeQueryValue(FContext.CurrentUserName),
                 FDownloadHistoryWorkSeries);
}

// Splits the reply at the first blank into kind and body; without a blank the body is empty. The
// remembered pointer is cleared before anything else because the branches below may start a new
// request, which sets a pointer again.
void TTEArrangedWorkFrame::HandleHttpReply(QString& Msg)
{
    using namespace arrangedParts;
    const qsizetype blank = Msg.indexOf(u' ');
    const QString kind = blank < 0 ? Msg.trimmed() : Msg.left(blank).trimmed();
    const QString body = blank < 0 ? QString() : Msg.mid(blank + 1).trimmed();
    if (kind == QLatin1String("1"))
        FDownloadHistoryWorkSeries = nullptr;
    else if (kind == QLatin1String("2"))
        FSubmitHomeworkResult = nullptr;
    else if (kind == QLatin1String("4"))
        FGetClassroomThread = nullptr;
    // Hidden before the branches run, since RequestWorkSeries turns it on again for the next step
    // of the chain.
    showLoading(false);
    if (body == QLatin1String("error")) {
        if (kind == QLatin1String("1"))
            ShowInfoBox(SeriesFailedText, PlatformTitle);
        else if (kind == QLatin1String("4"))
            ShowInfoBox(ClassFailedText, PlatformTitle);
        return;
    }
    if (kind == QLatin1String("4")) {
        ReadClassList(body, FClassroomList);
        RequestWorkSeries();
    } else if (kind == QLatin1String("1")) {
        ParseWorkSeries(body);
        ShowWorkSeries();
    } else if (kind == QLatin1String("2")) {
        RequestWorkSeries();
    }
}

void TTEArrangedWorkFrame::ParseWorkSeries(const QString& Body)
{
    // The rows point at the issues: they go before the issues do.
    ulbox_historyArranged->Clear();
    // The issue being practised is found again in the new list, so that its submission
    // still names it.
    const QString open = FCurrentSelectHomework ? FCurrentSelectHomework->SeriesNumber : QString();
    // Cleared before ReadWorkSeries destroys the issues it points into. The issue is remembered by
    // a copy of its number, and if the new list lacks that number the selection stays empty and a
    // later submission is ignored.
    FCurrentSelectHomework = nullptr;
    FCurrentSelectBoxItem = -1;
    // A broken page still leaves the issues read up to the fault; they are shown after the message
    // box.
    const TSeriesRead read = ReadWorkSeries(Body, FHistoryWorkSeriesList);
    for (size_t i = 0; !open.isEmpty() && i < FHistoryWorkSeriesList.size(); ++i) {
        if (FHistoryWorkSeriesList[i]->SeriesNumber == open) {
            FCurrentSelectHomework = FHistoryWorkSeriesList[i].get();
            FCurrentSelectBoxItem = int32_t(i);
            break;
        }
    }
    if (read == TSeriesRead::Broken)
        ShowInfoBox(arrangedParts::ParseFailedText, PlatformTitle);
}

// Builds the rows from FHistoryWorkSeriesList, or shows the notice when it is empty. The class
// list has to be read by then, as names are looked up here and not while parsing.
void TTEArrangedWorkFrame::ShowWorkSeries()
{
    ulbox_historyArranged->Clear();
    if (FHistoryWorkSeriesList.empty()) {
        ulbox_historyArranged->hide();
        txt_historyArranged->show();
        return;
    }
    txt_historyArranged->hide();
    ulbox_historyArranged->show();
    ulbox_historyArranged->ScrollToTop();
    QList<TSkinListItem> items;
    const int32_t last = int32_t(FHistoryWorkSeriesList.size()) - 1;
    for (int32_t i = 0; i <= last; ++i) {
        THistoryWorkSeries& series = *FHistoryWorkSeriesList[size_t(i)];
        series.ClassRoomName = ClassNameOf(FClassroomList, series.ClassRoomID);
        TSkinListItem item;
        item.Caption = series.Title;
        item.Detail[0] = series.Grade;
        item.Detail[1] =
            series.ClassRoomName.isEmpty() ? arrangedParts::AllClassesText : series.ClassRoomName;
        item.Detail[2] = series.ArrangeDate.toString(QStringLiteral("yyyy-MM-dd"));
        item.Detail[3] = ArrangedStars(series.Score);
        item.Detail[4] = series.CreatorName;
        // Three issues get 0, 1 and 2. A single issue counts as the first and gets 0.
        item.IconIndex = i == 0 ? 0 : i == last ? 2 : 1;
        item.Data = &series;
        items << item;
    }
    ulbox_historyArranged->AddItems(items);
}

// Gathers the issue's problems into FSlots, one slot per homework in the issue's order. Packaged
// problems are read at once and the others are queued in the pool. With nothing queued the
// practice frame opens straight away; otherwise it opens when the pool reports that all tasks are
// finished.
void TTEArrangedWorkFrame::OpenIssue(THistoryWorkSeries& Series)
{
    // A second opening would clear the slots that running downloads still fill by index.
    if (FGathering)
        return;
    FCurrentSelectHomework = &Series;
    FSlots.clear();
    FSlots.reserve(Series.FHomeworkManager.size());
    QString library = FContext.LibraryUrl;
    if (library.endsWith(u'/'))
        library.chop(1);
    int32_t fetches = 0;
    for (const auto& entry : Series.FHomeworkManager) {
        const TSingleHomeWork& work = *entry.second;
        TSlot slot;
        // The slot has its own copy, so the practice lists stay valid when the issue list is
        // replaced after a submission.
        slot.Work = std::make_unique<TSingleHomeWork>(work);
        if (work.FileSource == QLatin1String("1") || work.FileSource == QLatin1String("3")) {
            // OpenPracticeFrame uses the key to tell problems apart, so a title alone is not
            // enough and the id is joined to it.
            slot.Key = work.Title.isEmpty() ? work.WorkID : work.Title + u'`' + work.WorkID;
            // Names from the page are looked up inside the packages only.
            if (tZipRecord* package = localExercise().GetZipRecord(work.PackageName)) {
                auto stream = std::make_unique<TMemoryStream>();
                // A missing package, a file that does not load or an empty one leaves the slot
                // without a stream, and OpenPracticeFrame passes over it.
                if (package->LoadFileFromPackage(GetFileMainName(work.FileName), *stream) &&
                    stream->Size() > 0)
                    slot.Stream = std::move(stream);
            }
        } else if (work.FileSource == QLatin1String("2")) {
            slot.Key = work.WorkID;
            auto task = std::make_unique<TDHttpTask>();
            task->Url = library + QStringLiteral("/wxqipuku/student_getqipu.php?a=") +
                        EncodeQueryValue(work.FileName);
            task->Id = int32_t(FSlots.size());
            // Copied for the error callback, which runs later, when the issue that work belongs to
            // may have been replaced.
            const QString fileName = work.FileName;
            // The slot is pushed only at the end of this round, so the present size is the index
            // it will have.
            const size_t index = FSlots.size();
            task->OnFinish = [this, index](TDHttpTask* Task, const QString&) {
                // An empty reply leaves the slot without a stream, the same as a problem not found
                // in its package.
                if (index >= FSlots.size() || Task->DataBytes().isEmpty())
                    return;
                auto stream = std::make_unique<TMemoryStream>();
                stream->WriteBuffer(Task->DataBytes().constData(), Task->DataBytes().size());
                FSlots[index].Stream = std::move(stream);
            };
            task->OnOnError = [fileName](const QString& Message) {
                ShowMessage(QStringLiteral("Error in @PickUpCustomedStream error is") + Message +
                            QStringLiteral(" FileName is ") + fileName);
            };
            FPool->PushTask(std::move(task));
            ++fetches;
        }
        FSlots.push_back(std::move(slot));
    }
    if (fetches == 0) {
        OpenPracticeFrame();
        return;
    }
    FGathering = true;
    showLoading(true);
    // Set before Start, so that the pool has its callback however soon the tasks finish.
    // FGathering falls before the practice frame opens, which lets other issues be opened from
    // then on.
    FPool->OnAllTaskFinish = [this](const QString&) {
        FPool->Stop(true);
        FGathering = false;
        showLoading(false);
        OpenPracticeFrame();
    };
    FPool->Start();
}

void TTEArrangedWorkFrame::OpenPracticeFrame()
{
    // The issue list may have been read again while downloads ran, and the chosen issue may no
    // longer be in it.
    if (!FCurrentSelectHomework)
        return;
    // Both lists are built together, so that stream i is the problem of homework i: a skipped
    // problem, and a key after its first place, leave both.
    auto gathered = std::make_unique<TGatheredIssue>();
    QStringList keys;
    for (TSlot& slot : FSlots) {
        // Slots with keys A, B, A where B has no stream leave a single entry, A, in both lists.
        if (!slot.Stream || keys.contains(slot.Key))
            continue;
        keys << slot.Key;
        // Filling the stream left its position at the end, while the reader expects the start.
        slot.Stream->SetPosition(0);
        gathered->Streams.AddObject(slot.Key, std::move(slot.Stream));
        gathered->Works.AddObject(slot.Key, std::move(slot.Work));
    }
    FSlots.clear();
    FContext.PracticeWorkMode = true;
    FContext.PracticeSubmitEnabled = true;
    // Made at the first opening and kept when its layer is closed, so later issues load into the
    // same frame.
    if (!lylFrame) {
        lylFrame = new TlylFrame(FContext, lyt_lyl);
        lylFrame->OnSendOut = [this](QString& Msg) { HandlePracticeEvent(Msg); };
        TFrameHost::Fill(lyt_lyl, lylFrame);
    }
    FHost->Show(lyt_lyl);
    lylFrame->SetClassTitle(FCurrentSelectHomework->Title);
    lylFrame->prepare();
    // The practice frame lets go of the old lists as it takes the new ones.
    lylFrame->LoadArrangedExercise(&gathered->Streams, &gathered->Works, false, 1);
    FGathered = std::move(gathered);
}

// Takes "close", or "submit" followed by a score and a detail, parted by blanks. It cuts up a
// copy, so the sender's text stays whole.
void TTEArrangedWorkFrame::HandlePracticeEvent(QString& Msg)
{
    QString rest = Msg;
    QString word;
    CutFirstField(rest, u' ', word);
    if (word == QLatin1String("close")) {
        FHost->Close(lyt_lyl);
    } else if (word == QLatin1String("submit")) {
        // Without a current issue there is no series number to submit under.
        if (!FCurrentSelectHomework)
            return;
        QString score;
        CutFirstField(rest, u' ', score);
        QString detail;
        CutFirstField(rest, u' ', detail);
        // The results page reads 0 as no result: a score of 0 goes as 1.
        if (score == QLatin1String("0"))
            score = QStringLiteral("1");
        showLoading(true);
        // The reply comes back as kind 2, which makes HandleHttpReply fetch the issues again so
        // that the rows show the new result.
        startRequest(2,
                     HostUrl() + QStringLiteral("/dudizuzaduz/hezi/zuoye/tijiaocj.php?a=") +
                         EncodeQueryValue(FContext.CurrentUserName) + QStringLiteral("&b=") +
                         EncodeQueryValue(FCurrentSelectHomework->SeriesNumber) +
                         QStringLiteral("&c=") + EncodeQueryValue(FCurrentSelectHomework->Title) +
                         QStringLiteral("&d=") + EncodeQueryValue(score) + QStringLiteral("&e=") +
                         EncodeQueryValue(detail) + QStringLiteral("&f=1&g=1"),
                     FSubmitHomeworkResult);
    }
}

void TTEArrangedWorkFrame::Image22Click()
{
    QString word = QStringLiteral("close");
    Raise(OnSendOut, word);
}

void TTEArrangedWorkFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    layoutFrame();
}

// Scales the design positions by width and height separately, so the proportions follow the
// window. The waiting strip keeps its 80 pixels of height and is only centred. The list is placed
// before layoutList runs, because that reads the list's new size.
void TTEArrangedWorkFrame::layoutFrame()
{
    const double sx = width() / double(DesignWidth), sy = height() / double(DesignHeight);
    auto place = [&](QWidget* W, double X, double Y, double Wd, double H) {
        W->setGeometry(QRectF(X * sx, Y * sy, Wd * sx, H * sy).toRect());
    };
    place(lyt_head, 0, 0, DesignWidth, 90);
    place(Image22, 24, 15, 60, 60);
    place(ulbox_historyArranged, 100, 110, 900, 650);
    place(txt_historyArranged, 100, 110, 900, 650);
    Image5->setGeometry(0, (height() - 80) / 2, width(), 80);
    AniIndicator1->setGeometry(width() / 2 - 160, 20, 40, 40);
    Image5Text->setGeometry(width() / 2 - 110, 0, 300, 80);
    layoutList();
}

void TTEArrangedWorkFrame::layoutList()
{
    // Rows and fonts follow the list's size against its design size.
    const QSize size = ulbox_historyArranged->size();
    if (size.isEmpty())
        return;
    // A list at half its design height gets rows of int(22.5) = 22 instead of 45. The font follows
    // the width in the same way from 12 pixels, and neither falls below 1.
    ulbox_historyArranged->ItemHeight =
        std::max(1, int(size.height() / double(ListDesignHeight) * 45));
    const int font = std::max(1, int(size.width() / double(ListDesignWidth) * 12));
    for (TSkinListLabel& label : ulbox_historyArranged->Labels)
        label.Font.setPixelSize(font);
    // Rows are placed again by the list itself.
    ulbox_historyArranged->resize(size + QSize(0, 1));
    // Qt sends no resize event when the size does not change, so the list was made one pixel
    // taller above and gets its real size back here.
    ulbox_historyArranged->resize(size);
}

} // namespace homework
