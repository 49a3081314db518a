/*
 * Shows a level of lessons as pages of picture tiles on two shelves and opens the next level, or a
 * book's chapters, on a click. AddLessonToFrame asks the web service for the level; the reply is
 * parsed into FIconList and compared with the local index, localIcon.txt. If some icons are out of
 * date, a worker thread downloads them, rewrites the index and reports back, and the page is then
 * built from the index; otherwise it is built straight from the reply. The tiles hold bare
 * pointers into FIconList, so they must be detached before that list is cleared. The icon worker
 * hands its result over by a queued call, which keeps the widgets on the host's thread.
 */
#include "homework/ClassListUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

#include "common/myUtils.h"
#include "common/zipPackage.h"
#include "homework/CommonUtils.h"
#include "homework/CustomedHttpThread.h"
#include "homework/FrameTip.h"
#include "homework/LogUtils.h"
#include "homework/frameHost.h"
#include "homework/frameLayers.h"
#include "homework/homeworkContext.h"
#include "homework/imageData.h"
#include "homework/spinIndicator.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/missingFiles.h"
#include "platform/rtl/paths.h"
#include "platform/ui/windowPlacement.h"

namespace homework {

namespace {

const QString kClassListTag = QStringLiteral("ClassListUnit");

// A JSON value as its text: a string without quotes, a whole number in digits.
QString valueText(const QJsonValue& Value)
{
    if (Value.isString())
        return Value.toString();
    if (Value.isDouble()) {
        const double d = Value.toDouble();
        // Below 9.0e15 a double still holds whole numbers exactly and fits a qint64. Without this
        // branch 1700000000 would come out as "1.7e+09", since QString::number keeps six digits of
        // a double, and the time would no longer compare as a number.
        return d == std::floor(d) && std::fabs(d) < 9.0e15 ? QString::number(qint64(d))
                                                           : QString::number(d);
    }
    // Null, a missing key, a bool, an array or an object all end as an empty text.
    return {};
}

// Builds the path of an icon in the data folder, or an empty text when the name is refused. A
// count below 2 means a single .png, a higher one a .dat package of frames. TSingleThread::fetch
// picks the extension of the address by the same test, and the two must stay in step.
QString iconFileOf(const QString& ProgramFolder, const TClassIconItem& Item)
{
    if (!IsPlainIconName(Item.IconName))
        return {};
    return SafeJoin(ProgramFolder + QStringLiteral("qmvr/"),
                    Item.IconName +
                        (Item.AniCount < 2 ? QStringLiteral(".png") : QStringLiteral(".dat")));
}

QImage arrowPicture(bool Right, const QColor& Colour)
{
    QImage image(60, 90, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Colour, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The left arrow mirrors the right one in the 60 wide picture: 60 - 15 = 45 and 60 - 48 = 12.
    // The pen is 10 wide and reaches 5 beyond the points, so the margins keep the round ends from
    // being cut.
    const QPointF right[] = {{15, 10}, {48, 45}, {15, 80}};
    const QPointF left[] = {{45, 10}, {12, 45}, {45, 80}};
    p.drawPolyline(Right ? right : left, 3);
    return image;
}

// The shelf picture when the picture list has none.
QImage shelfPicture(const TImageDataModule* Images)
{
    QImage shelf = Images ? Images->base_imageList.Bitmap(2) : QImage();
    // The plain brown board has the 908 by 110 proportion that lyt_classListResize uses to size
    // the shelves.
    if (shelf.isNull()) {
        shelf = QImage(908, 110, QImage::Format_ARGB32_Premultiplied);
        shelf.fill(QColor(0x8B, 0x5A, 0x2B));
    }
    return shelf;
}

} // namespace

// Appends to List and Listed without clearing them, so the caller empties List first while Listed
// gathers names across replies. Entries keep the order of the reply; "seq" is stored but not
// sorted by here. Text that is not a JSON object adds nothing.
void ParseLessonList(const QString& Text, TIconList& List, QStringList& Listed)
{
    const QJsonDocument doc = QJsonDocument::fromJson(Text.toUtf8());
    if (!doc.isObject())
        return;
    for (const QJsonValue value : doc.object().value(QStringLiteral("items")).toArray()) {
        const QJsonObject o = value.toObject();
        if (o.isEmpty())
            continue;
        // A filled entry without a text "icon" or numeric "has" and "seq" ends the whole parse.
        // The entries before it stay in List, whereas an empty entry above is merely skipped.
        if (!o.value(QStringLiteral("icon")).isString() ||
            !o.value(QStringLiteral("has")).isDouble() ||
            !o.value(QStringLiteral("seq")).isDouble())
            return;
        auto item = std::make_unique<TClassIconItem>();
        item->IconName = o.value(QStringLiteral("icon")).toString();
        item->DownloadUri = o.value(QStringLiteral("uri")).toString();
        item->ClassNameText = o.value(QStringLiteral("name")).toString();
        // The time and the ids may arrive as text or as numbers; both become text, so they compare
        // with the fields of the index file.
        item->UpdateTime = valueText(o.value(QStringLiteral("updatetime")));
        item->ClassId = valueText(o.value(QStringLiteral("classid")));
        item->ParentId = valueText(o.value(QStringLiteral("parentid")));
        item->ChildrenCount = o.value(QStringLiteral("has")).toInt();
        item->ShowPosition = o.value(QStringLiteral("seq")).toInt();
        // A missing count means one frame, which is a still picture.
        item->AniCount = o.value(QStringLiteral("anicount")).toInt(1);
        if (!Listed.contains(item->IconName))
            Listed << item->IconName;
        List.push_back(std::move(item));
    }
}

// Splits an index line into its fields. "12 a1 1700 0 3 1 1 Unit One" gives class 12, icon a1,
// time 1700, parent 0, 3 children, position 1, 1 frame and the name "Unit One". Item is filled as
// far as possible even when the answer is false, and CompareWithLocalIcons relies on that because
// it ignores the answer.
bool ReadLocalIconLine(const QString& Line, TClassIconItem& Item)
{
    QString rest = Line, children, position, aniCount;
    GetHeadString(rest, u' ', Item.ClassId);
    GetHeadString(rest, u' ', Item.IconName);
    GetHeadString(rest, u' ', Item.UpdateTime);
    GetHeadString(rest, u' ', Item.ParentId);
    GetHeadString(rest, u' ', children);
    GetHeadString(rest, u' ', position);
    GetHeadString(rest, u' ', aniCount);
    // The name is whatever remains after seven fields, which is why it may contain spaces.
    Item.ClassNameText = rest.trimmed();
    if (Item.ParentId.isEmpty())
        Item.ParentId = QStringLiteral("0");
    if (aniCount.isEmpty())
        aniCount = QStringLiteral("1");
    // toInt fails on an empty text, so a line without a child count or a position is refused.
    bool a = false, b = false, c = false;
    Item.ChildrenCount = children.toInt(&a);
    Item.ShowPosition = position.toInt(&b);
    Item.AniCount = aniCount.toInt(&c);
    return a && b && c && !Item.IconName.isEmpty();
}

// The order of the fields must match ReadLocalIconLine. The name comes last because it may contain
// spaces; a space in an earlier field would shift the ones after it.
QString LocalIconLine(const TClassIconItem& Item)
{
    return QStringList{Item.ClassId,
                       Item.IconName,
                       Item.UpdateTime,
                       Item.ParentId,
                       QString::number(Item.ChildrenCount),
                       QString::number(Item.ShowPosition),
                       QString::number(Item.AniCount),
                       Item.ClassNameText}
        .join(u' ');
}

QStringList ReadLocalIconFile(const QByteArray& Bytes)
{
    QStringList lines;
    // Splitting at the line feed leaves the carriage return of a "\r\n" ending on the line, and
    // trimming removes it.
    for (const QString& line : DecodeFileText(Bytes).split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

// Reads "5-12-3" as series 5, book 12 and chapter 3. An empty book or chapter becomes "0", while
// an empty series stays empty, which SaveBookWorkHistory takes as nothing to save.
void ReadBookWorkHistoryLine(const QString& Line, QString& SeriesID, QString& BookID,
                             QString& ChapterID)
{
    QString rest = Line;
    GetHeadString(rest, u'-', SeriesID);
    GetHeadString(rest, u'-', BookID);
    GetHeadString(rest, u'-', ChapterID);
    if (BookID.isEmpty())
        BookID = QStringLiteral("0");
    if (ChapterID.isEmpty())
        ChapterID = QStringLiteral("0");
}

// The name becomes part of a file path and of a download address, so it must be one path
// component: separators, a colon, control characters and two dots in a row are refused, the last
// even inside a name such as "a..b". The extension is added after this test.
bool IsPlainIconName(const QString& Name)
{
    if (Name.isEmpty() || Name.size() > 200 || Name.contains(u'/') || Name.contains(u'\\') ||
        Name.contains(QLatin1String("..")) || Name.contains(u':'))
        return false;
    return std::none_of(Name.begin(), Name.end(), [](QChar c) { return c.unicode() < 32; });
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failed or short write
// leaves the previous file as it was.
bool SaveFileWhole(const QString& Path, const QByteArray& Bytes)
{
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(Bytes) != Bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// ----- the tile

TSingleClassLesson::TSingleClassLesson(QWidget* AOwner) : QWidget(AOwner)
{
    FBackGroundImage = new TStretchedPicture(this);
    // The picture covers the whole tile, so it lets the mouse events through to the tile, which
    // handles enter, leave and click.
    FBackGroundImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
    FGBAniTimer.OnTimer = [this] {
        // Steps to the next frame and wraps: with 4 frames, 3 is followed by 0. The test for an
        // empty list also protects the remainder from a division by zero.
        if (FAniCount != 1 && !FAniList.isEmpty())
            showFrame((FCurrentBGAniIndex + 1) % int32_t(FAniList.size()));
    };
}

TSingleClassLesson::~TSingleClassLesson() = default;

const QImage& TSingleClassLesson::Picture() const
{
    return FBackGroundImage->Picture();
}

void TSingleClassLesson::showFrame(int32_t Index)
{
    // The index is stored before the frame is read, so the next tick moves past a frame that does
    // not load instead of trying it again.
    FCurrentBGAniIndex = Index;
    if (!FAniRecord || Index < 0 || Index >= FAniList.size())
        return;
    TMemoryStream stream;
    try {
        if (FAniRecord->LoadFileFromPackage(FAniList[Index], stream))
            FBackGroundImage->SetPicture(QImage::fromData(stream.Bytes()));
    } catch (const std::exception&) {
        // A frame that does not read keeps the picture shown.
    }
}

// SetAnimationCount must come first, because the count decides whether the file is read as one
// picture or as a package. An empty path or a missing file leaves the tile as it is.
void TSingleClassLesson::SetBackGroundImagePath(const QString& Path)
{
    if (Path.isEmpty() || !AskedFileExists(Path))
        return;
    FBackGroundImagePath = Path;
    // The timer rests while the package and its frame list are replaced.
    FGBAniTimer.Stop();
    if (FAniCount < 2) {
        FBackGroundImage->SetPicture(QImage(Path));
        return;
    }
    try {
        UpPackage(Path, FAniRecord);
    } catch (const std::exception& e) {
        TLogger::GetInstance().d(
            kClassListTag, this,
            QStringLiteral("\"%1\" does not read: %2").arg(Path, QString::fromUtf8(e.what())));
        return;
    }
    TMemoryStream index;
    FAniList.clear();
    try {
        if (FAniRecord->LoadFileFromPackage(QStringLiteral("index.txt"), index))
            for (const QString& line : DecodeFileText(index.Bytes()).split(u'\n'))
                if (!line.trimmed().isEmpty())
                    FAniList << line.trimmed();
    } catch (const std::exception&) {
    }
    // The number of frames listed in the package's index.txt replaces the count given by the
    // lesson list: 8 announced and 5 listed gives 5. With none listed, showFrame returns at once
    // and the ticks do nothing.
    FAniCount = int32_t(FAniList.size());
    showFrame(0);
    FGBAniTimer.Start();
}

void TSingleClassLesson::Click()
{
    if (!FClassData || !OnSendOut)
        return;
    // The text is taken apart again by MsgFromSingleLesson, so the order of the words must match
    // there. Class 12 with parent 0 and 3 children named "Unit" gives "Lesson 12 0 3 Unit".
    QString msg = QStringLiteral("Lesson ") + FClassData->ClassId + u' ' + FClassData->ParentId +
                  u' ' + QString::number(FClassData->ChildrenCount) + u' ' +
                  FClassData->ClassNameText;
    // The receiver may clear the list and free the entry behind FClassData during this call. The
    // message is therefore built beforehand, and nothing here touches the entry afterwards.
    OnSendOut(FClassData, msg);
}

void TSingleClassLesson::Enter()
{
    // Without this guard a second enter before the leave would enlarge the tile twice.
    if (FIsSelected)
        return;
    FIsSelected = true;
    // The tile grows with its picture: a picture grown inside the tile would be cut at the
    // tile's edges.
    ZoomInControl(this);
    // The enlarged tile overlaps its neighbours and must lie above them.
    raise();
    QString msg = QStringLiteral("select");
    if (OnSendOut)
        OnSendOut(this, msg);
}

void TSingleClassLesson::DisSelected()
{
    if (!FIsSelected)
        return;
    FIsSelected = false;
    ZoomOutControl(this);
}

// Prepares the tile for another entry: it drops the selection, undoes the zoom at once and stops a
// running animation. The picture shown stays until a new path is set.
void TSingleClassLesson::Recovery()
{
    FIsSelected = false;
    ResetZoom(this);
    FBackGroundImage->setGeometry(rect());
    if (FAniCount > 1)
        FGBAniTimer.Stop();
}

void TSingleClassLesson::enterEvent(QEnterEvent* Event)
{
    QWidget::enterEvent(Event);
    Enter();
}

void TSingleClassLesson::leaveEvent(QEvent* Event)
{
    QWidget::leaveEvent(Event);
    DisSelected();
}

void TSingleClassLesson::mouseReleaseEvent(QMouseEvent* Event)
{
    QWidget::mouseReleaseEvent(Event);
    Click();
}

void TSingleClassLesson::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    FBackGroundImage->setGeometry(rect());
}

// ----- the icon thread

TSingleThread::TSingleThread(QString ProgramFolder)
    : FProgramFolder(std::move(ProgramFolder)), FContext(std::make_unique<QObject>())
{
    // The index is read once, here on the creating thread. Later the worker alone changes the
    // list, until it posts its end notice. FContext is made on this same thread, so the posted
    // notice runs here too.
    QFile index(FProgramFolder + QStringLiteral("qmvr/localIcon.txt"));
    if (index.open(QIODevice::ReadOnly))
        FLocalIconList = ReadLocalIconFile(index.readAll());
}

// The order matters. The flag ends the loop and is watched by a running request, the join makes
// sure the worker no longer uses FContext, and dropping FContext then discards a notice still in
// the queue. The caller waits until the worker has stopped.
TSingleThread::~TSingleThread()
{
    FCancel = true;
    if (FThread.joinable())
        FThread.join();
    FContext.reset();
}

void TSingleThread::StartToWork(const TIconList& updateList)
{
    // An object works once; a second call is ignored because the thread stays joinable until the
    // destructor.
    if (FThread.joinable())
        return;
    for (const auto& item : updateList) {
        // The worker gets its own copies, so the frame may clear its list while the download runs.
        auto copy = std::make_unique<TClassIconItem>();
        item->AssignTo(*copy);
        FUpdateList.push_back(std::move(copy));
    }
    FThread = std::thread([this] { Execute(); });
}

void TSingleThread::Execute()
{
    for (const auto& item : FUpdateList) {
        if (FCancel)
            break;
        // The index line changes only after the icon is in place. A failed icon keeps its old
        // line, or none, and the next comparison asks for it again.
        if (fetch(*item))
            UpdateLocalIconLine(*item);
    }
    // The worker does not touch FLocalIconList after posting this, so NotifyIconsFinished can use
    // the list without a lock. A cancelled run posts nothing and leaves the index file unwritten.
    if (!FCancel)
        QMetaObject::invokeMethod(
            FContext.get(), [this] { NotifyIconsFinished(); }, Qt::QueuedConnection);
    FFinished = true;
}

bool TSingleThread::fetch(const TClassIconItem& Item)
{
    TLogger& log = TLogger::GetInstance();
    const QString target = iconFileOf(FProgramFolder, Item);
    if (target.isEmpty()) {
        log.d(kClassListTag, this,
              QStringLiteral("icon \"%1\" is not a plain file name").arg(Item.IconName));
        return false;
    }
    // The parts are joined without a separator, so DownloadUri has to bring its own closing slash.
    const QString address = Item.DownloadUri + Item.IconName +
                            (Item.AniCount < 2 ? QStringLiteral(".png") : QStringLiteral(".dat"));
    EnsureDirectory(QFileInfo(target).absolutePath());
    // The old icon stays in place until commit, so a broken transfer does not leave a partial
    // picture under the final name.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        log.d(kClassListTag, this, QStringLiteral("cannot write \"%1\"").arg(target));
        return false;
    }
    THttpStreamHandlers handlers;
    handlers.Cancel = &FCancel;
    // The answer tells the transfer whether the whole piece reached the file.
    handlers.OnData = [&](const QByteArray& Piece) { return file.write(Piece) == Piece.size(); };
    const THttpReply reply = HttpGetStream(address, handlers, ConnectTimeout, ReadTimeout);
    if (!reply.Ok) {
        file.cancelWriting();
        log.d(kClassListTag, this,
              QStringLiteral("icon \"%1\" failed: %2").arg(address, reply.Error));
        return false;
    }
    return file.commit();
}

// Lines are matched by class id, so a lesson whose icon name has changed replaces its line instead
// of gaining a second one. An unknown id is added at the end.
void TSingleThread::UpdateLocalIconLine(const TClassIconItem& Item)
{
    const QString line = LocalIconLine(Item);
    for (QString& existing : FLocalIconList) {
        QString rest = existing, id;
        GetHeadString(rest, u' ', id);
        if (id == Item.ClassId) {
            existing = line;
            return;
        }
    }
    FLocalIconList << line;
}

// Runs on the host's thread. The index must be written before "finish" is raised, because the
// receiver reloads the lessons from that file. A failed write is logged and "finish" is still
// sent, so the loading layer does not stay up.
void TSingleThread::NotifyIconsFinished()
{
    const QString path = FProgramFolder + QStringLiteral("qmvr/localIcon.txt");
    if (!SaveFileWhole(path, EncodeAnsiFileText(FLocalIconList.join(QStringLiteral("\r\n")))))
        TLogger::GetInstance().d(kClassListTag, this,
                                 QStringLiteral("cannot write \"%1\"").arg(path));
    QString msg = QStringLiteral("finish");
    Raise(OnSendOut, msg);
}

// ----- the frame

TClassListFrame::TClassListFrame(THomeworkContext& Context, QWidget* AOwner)
    : TClassListFrameBase(AOwner), FContext(Context)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0x2E, 0x5E, 0x8C));
    setPalette(palette);

    const QColor arrow(0xE0, 0x8A, 0x2A);
    lyt_shelf = new QWidget(this);
    lyt_shelf->setObjectName(QStringLiteral("lyt_shelf"));
    FHost = new TFrameHost(this, {lyt_shelf});
    Layout1 = new QWidget(lyt_shelf);
    Image2 = new THoverPicture(arrowPicture(false, arrow), arrowPicture(false, arrow.lighter()),
                               Layout1);
    Image2->OnClick = [this] { Image2Click(); };
    img_previous = new THoverPicture(arrowPicture(false, arrow),
                                     arrowPicture(false, arrow.lighter()), Layout1);
    img_previous->OnClick = [this] { img_previousClick(); };
    // The page arrows stay hidden until ShowLessonPage finds more entries than fit on one page.
    img_previous->hide();
    img_next = new THoverPicture(arrowPicture(true, arrow), arrowPicture(true, arrow.lighter()),
                                 lyt_shelf);
    img_next->OnClick = [this] { img_nextClick(); };
    img_next->hide();

    lyt_classList = new QWidget(lyt_shelf);
    const QImage shelf = shelfPicture(FContext.ImageData);
    // One shelf for each of the two rows of tiles.
    for (int r = 0; r < 2; ++r) {
        auto* board = new TStretchedPicture(lyt_classList, TPictureFit::Fill);
        board->SetPicture(shelf);
        board->hide();
        // The row of tiles stands on the shelf, in front of its upper third.
        MarkLayered(board);
        FBoardManager.push_back(board);
    }
    // A fixed set of tiles serves all pages and levels; ShowLessonPage gives them new entries
    // instead of creating widgets.
    for (int i = 0; i < Tiles; ++i) {
        auto* tile = new TSingleClassLesson(lyt_classList);
        tile->hide();
        tile->OnSendOut = [this](TDataObject* Sender, QString& Msg) {
            MsgFromSingleLesson(Sender, Msg);
        };
        FClassLessonManager.push_back(tile);
    }
    lyt_chapter = FHost->AddLayer(QStringLiteral("lyt_chapter"));

    const TNoticeStrip notice = MakeNoticeStrip(this, Timer1);
    ssLayout = notice.Layout;
    tishiText = notice.Text;

    const TLoadingLayer loading = MakeLoadingLayer(this, QStringLiteral("正在加载中，请稍后..."));
    Layout5 = loading.Layer;
    AniIndicator1 = loading.Indicator;
    Text1 = loading.Caption;

    resize(DesignWidth, DesignHeight);
}

TClassListFrame::~TClassListFrame()
{
    // The reply handler captures this frame, so a request still under way must be told to drop its
    // reply.
    if (FClassListThread)
        FClassListThread->Forget();
    // Freeing an icon thread cancels and joins it, so no worker outlives the frame that its
    // callback points to.
    FUpdateIconThread.reset();
    FEndedIconThread.reset();
    // The tiles point into the entries.
    for (TSingleClassLesson* tile : FClassLessonManager)
        tile->SetClassData(nullptr);
}

QString TClassListFrame::IconIndexPath() const
{
    return FContext.DataFolder() + QStringLiteral("localIcon.txt");
}

QString TClassListFrame::HistoryPath() const
{
    return FContext.DataFolder() + QStringLiteral("bookworkHistory.txt");
}

void TClassListFrame::ShowNotice(const QString& Text, bool StartTimer)
{
    ShowNoticeStrip({ssLayout, tishiText}, Text, StartTimer ? &Timer1 : nullptr);
}

void TClassListFrame::ShowLoading()
{
    ShowLoadingLayer({Layout5, AniIndicator1, Text1});
}

void TClassListFrame::HideLoading()
{
    HideLoadingLayer({Layout5, AniIndicator1, Text1});
}

void TClassListFrame::ReadLocalBookWorkHistory()
{
    // The defaults hold when the file is missing. The FHistory fields mirror what was last saved,
    // and SaveBookWorkHistory compares the current place with them.
    FHistorySeriesID.clear();
    FHistoryBookID = QStringLiteral("0");
    FHistoryChapterID = QStringLiteral("0");
    QFile file(HistoryPath());
    if (file.open(QIODevice::ReadOnly)) {
        const QString line = DecodeFileText(file.readAll()).split(u'\n').value(0).trimmed();
        ReadBookWorkHistoryLine(line, FHistorySeriesID, FHistoryBookID, FHistoryChapterID);
    }
    FContext.CurrentSeriesID = FHistorySeriesID;
    FContext.CurrentBookID = FHistoryBookID;
    FContext.CurrentChapterID = FHistoryChapterID;
}

void TClassListFrame::AddLessonToFrame(const QString& AClassType)
{
    // Opens the gate in ShowLessonPage, which ignores the resizes that come before the first level
    // is asked for.
    FIsInitialized = true;
    FCurrentClassType = AClassType;
    // While this layer is visible, MsgFromSingleLesson ignores clicks, so a second level cannot be
    // opened during loading.
    ShowLoading();
    // A newer level replaces the request: the older reply is dropped.
    if (FClassListThread)
        FClassListThread->Forget();
    FClassListThread = nullptr;
    const QString page =
        AClassType == QLatin1String("1")
            ? QStringLiteral("/dudizuzaduz/hezi/teachclass/getkechengt.php")
            : QStringLiteral("/dudizuzaduz/hezi/teachclass/getkechengt_teacher.php");
    // HandleLessonListReply accepts only words that start with the kind 1 given here. The query
    // values are encoded because an id or a user name may contain characters with a meaning in an
    // address.
    auto thread = std::make_unique<THttpThread>(
        1, FContext.WebServiceUrl + page + QStringLiteral("?pid=") +
               EncodeQueryValue(FCurrentParentId) + QStringLiteral("&d=") +
               EncodeQueryValue(FContext.CurrentUserName));
    thread->SetReceiver(this);
    thread->OnSendOut = [this](QString& Msg) {
        // Cleared first, because the thread frees itself after its reply and a later Forget would
        // go through a dangling pointer.
        FClassListThread = nullptr;
        HandleLessonListReply(Msg);
    };
    FClassListThread = THttpThread::StartFreeing(std::move(thread));
}

void TClassListFrame::HandleLessonListReply(QString& Msg)
{
    QString rest = Msg, kind;
    GetHeadString(rest, u' ', kind);
    if (kind != QLatin1String("1"))
        return;
    rest = rest.trimmed();
    // ParseLessonList and LoadLocalLessons both append, so the entries of the previous level must
    // go first.
    ClearLessonView();
    // Without a connection the level is shown from the local index, together with the notice.
    if (rest == QLatin1String("error")) {
        ShowNotice(QStringLiteral("数据获取失败!请检查网络连接!"), true);
        LoadLocalLessons();
        ShowLessonPage();
        HideLoading();
        return;
    }
    // The list exists from the first successful request on and collects the icon names the service
    // has sent. While it is absent, LoadLocalLessons shows every entry of the level; afterwards it
    // leaves out names that were not sent.
    if (!FShowIconManager)
        FShowIconManager = std::make_unique<QStringList>();
    ParseLessonList(rest, FIconList, *FShowIconManager);
    const TIconList fetch = CompareWithLocalIcons();
    if (!fetch.empty()) {
        // The loading layer stays up here; MsgFromIconThread builds the page and hides it when the
        // download ends.
        StartIconDownload(fetch);
        return;
    }
    ShowLessonPage();
    HideLoading();
}

// Returns copies of the entries whose icon must be fetched. Entries are matched by icon name: with
// time 1700 on both sides nothing is fetched, and a changed title or position merely rewrites the
// index line; with 1800 against 1700 the icon is fetched.
TIconList TClassListFrame::CompareWithLocalIcons()
{
    QStringList lines;
    QFile file(IconIndexPath());
    if (file.open(QIODevice::ReadOnly))
        lines = ReadLocalIconFile(file.readAll());
    // Closed before SaveFileWhole replaces the same file below, since some systems refuse to
    // replace an open file.
    file.close();
    TIconList fetch;
    bool changed = false;
    for (const auto& e : FIconList) {
        int found = -1;
        TClassIconItem local;
        for (int i = 0; i < lines.size(); ++i) {
            TClassIconItem candidate;
            ReadLocalIconLine(lines[i], candidate);
            if (candidate.IconName == e->IconName) {
                found = i;
                ReadLocalIconLine(lines[i], local);
                break;
            }
        }
        bool sameTime = false;
        if (found >= 0) {
            bool a = false, b = false;
            const qlonglong mine = e->UpdateTime.toLongLong(&a);
            const qlonglong theirs = local.UpdateTime.toLongLong(&b);
            // Times count as equal only if both are numbers. An empty or non-numeric time
            // therefore leads to a download.
            sameTime = a && b && mine == theirs;
        }
        if (!sameTime) {
            auto copy = std::make_unique<TClassIconItem>();
            e->AssignTo(*copy);
            fetch.push_back(std::move(copy));
        } else if (local.ChildrenCount != e->ChildrenCount ||
                   local.ShowPosition != e->ShowPosition || local.AniCount != e->AniCount ||
                   local.ClassNameText != e->ClassNameText) {
            lines[found] = LocalIconLine(*e);
            changed = true;
        }
    }
    // Must be saved before StartIconDownload runs: the icon thread reads the index when it is
    // created and writes its own list back at the end, which would undo changes it had not seen.
    if (changed &&
        !SaveFileWhole(IconIndexPath(), EncodeAnsiFileText(lines.join(QStringLiteral("\r\n")))))
        TLogger::GetInstance().d(kClassListTag, this,
                                 QStringLiteral("cannot write \"%1\"").arg(IconIndexPath()));
    return fetch;
}

void TClassListFrame::StartIconDownload(const TIconList& List)
{
    if (List.empty())
        return;
    // Replacing an earlier thread cancels it and waits for its end.
    FUpdateIconThread = std::make_unique<TSingleThread>(FContext.ProgramFolder);
    FUpdateIconThread->OnSendOut = [this](QString& Msg) { MsgFromIconThread(Msg); };
    FUpdateIconThread->StartToWork(List);
}

void TClassListFrame::MsgFromIconThread(QString& Msg)
{
    if (Msg != QLatin1String("finish"))
        return;
    // The word is the thread's last act: it is freed once the word returns.
    if (FUpdateIconThread) {
        // This call comes from inside the thread object, so destroying it here would pull it away
        // under its own running method. It is set aside, and the queued call frees it after the
        // word has returned.
        FEndedIconThread = std::move(FUpdateIconThread);
        QMetaObject::invokeMethod(
            this, [this] { FEndedIconThread.reset(); }, Qt::QueuedConnection);
    }
    // The list is rebuilt from the index just written. An entry whose download failed shows with
    // its older line, or does not show if it had none.
    ClearLessonView();
    LoadLocalLessons();
    ShowLessonPage();
    HideLoading();
}

// Appends the index lines that belong to FCurrentParentId, so callers clear the view first. Lines
// that do not parse are logged and skipped, and a missing index adds nothing.
void TClassListFrame::LoadLocalLessons()
{
    QFile file(IconIndexPath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    for (const QString& line : ReadLocalIconFile(file.readAll())) {
        auto item = std::make_unique<TClassIconItem>();
        if (!ReadLocalIconLine(line, *item)) {
            TLogger::GetInstance().d(kClassListTag, this,
                                     QStringLiteral("index line \"%1\" skipped").arg(line));
            continue;
        }
        if (item->ParentId != FCurrentParentId)
            continue;
        if (FShowIconManager && !FShowIconManager->contains(item->IconName))
            continue;
        FIconList.push_back(std::move(item));
    }
    // The index is in order of arrival, so the entries are sorted for display. The stable sort
    // lets entries with the same position keep their order in the file.
    std::stable_sort(FIconList.begin(), FIconList.end(), [](const auto& a, const auto& b) {
        return a->ShowPosition < b->ShowPosition;
    });
}

void TClassListFrame::ResetLessonTiles()
{
    for (TSingleClassLesson* tile : FClassLessonManager) {
        tile->Recovery();
        tile->hide();
        // Detaches the tile from its entry, so a click on it sends nothing until ShowLessonPage
        // assigns a new one.
        tile->SetClassData(nullptr);
    }
}

void TClassListFrame::HideShelves()
{
    for (TStretchedPicture* board : FBoardManager)
        board->hide();
}

void TClassListFrame::ClearLessonView()
{
    // Must precede FIconList.clear(), which frees the entries the tiles still point to.
    ResetLessonTiles();
    HideShelves();
    FIconList.clear();
    FCurrentPage = 0;
}

void TClassListFrame::lyt_classListResize()
{
    const double W = lyt_classList->width(), H = lyt_classList->height();
    // Keeps the 908 to 110 proportion of the shelf picture at the width of the list.
    FShelfHeight = W / 908.0 * 110.0;
    for (TStretchedPicture* board : FBoardManager)
        board->resize(int(W), int(FShelfHeight));
    // Each shelf reaches two thirds of its height below its row of tiles; a side that leaves a
    // shelf's height for each row keeps the lower shelf inside the list and the upper one clear
    // of the lower row.
    const double L = std::min(std::trunc(W / 3), std::trunc((H - 2 * FShelfHeight) / 2));
    // The floor of 0 keeps the side from turning negative in a very low window. For a list of 908
    // by 620 the shelf is 110 high, and the side is the smaller of 302 and (620 - 220) / 2 = 200.
    FViewWid = FViewHei = std::max(0.0, L);
    // The space left over is shared evenly: at 908 by 620 with a side of 200, the column gap is
    // (908 - 600) / 4 = 77 and the row gap (620 - 400) / 3, about 73.
    FColDif = (W - 3 * FViewWid) / 4;
    FRowDif = (H - 2 * FViewHei) / 3;
    ShowLessonPage();
}

void TClassListFrame::ShowLessonPage()
{
    if (!FIsInitialized)
        return;
    const int count = int(FIconList.size());
    img_previous->setVisible(count > Tiles);
    img_next->setVisible(count > Tiles);
    double colGap = FColDif, rowGap = FRowDif, side = FViewWid;
    // When the width sets the side, three tiles fill it and the gap falls below 1. The tiles then
    // shrink by 20 to make room for gaps of 10: at a width of 900 the side goes from 300 to 280,
    // and 3 * 280 + 4 * 10 = 880 still fits.
    if (std::trunc(FColDif) == 0) {
        colGap = 10;
        rowGap = FRowDif + 10;
        side = FViewWid - 20;
    }
    // The last page may be partly filled: with 6 tiles a page, 8 entries leave 2 on page 1. An
    // empty list gives no round at all. Tiles beyond the bound are not hidden here, so callers
    // reset them first.
    for (int i = 0; i < std::min(Tiles, count - Tiles * FCurrentPage); ++i) {
        TClassIconItem* e = FIconList[size_t(i + Tiles * FCurrentPage)].get();
        // Three tiles to a row. The row also picks the shelf, and with two shelves Tiles must not
        // exceed 6.
        const int r = i / 3, c = i % 3;
        TSingleClassLesson* tile = FClassLessonManager[size_t(i)];
        // A tile grown under the pointer is placed from its own size.
        ResetZoom(tile);
        const double x = colGap * (c + 1) + side * c, y = rowGap * (r + 1) + side * r;
        tile->setGeometry(int(x), int(y), int(side), int(side));
        tile->SetClassData(e);
        // Must come before SetBackGroundImagePath, which reads the count to choose between picture
        // and package.
        tile->SetAnimationCount(e->AniCount);
        const QString icon = iconFileOf(FContext.ProgramFolder, *e);
        if (icon.isEmpty() && !e->IconName.isEmpty())
            TLogger::GetInstance().d(
                kClassListTag, this,
                QStringLiteral("icon \"%1\" is not a plain file name").arg(e->IconName));
        tile->SetBackGroundImagePath(icon);
        tile->show();
        TStretchedPicture* board = FBoardManager[size_t(r)];
        // The shelf starts a third of its height above the foot of the tiles. With side 200, y
        // about 73.3 and height 110 this gives 236, so the shelf ends at 346, where the second row
        // begins.
        board->move(0, int(side + y - board->height() / 3.0));
        if (board->isHidden()) {
            board->show();
            // Lowered when it appears, so that the tiles stand in front of it.
            board->lower();
        }
    }
}

void TClassListFrame::MsgFromSingleLesson(TDataObject*, QString& Msg)
{
    if (Layout5->isVisible())
        return;
    QString rest = Msg, word, classId, parentId, children, className;
    GetHeadString(rest, u' ', word);
    if (word != QLatin1String("Lesson"))
        return;
    GetHeadString(rest, u' ', classId);
    GetHeadString(rest, u' ', parentId);
    GetHeadString(rest, u' ', children);
    GetHeadString(rest, u' ', className);
    // A lesson with children is a level of its own: its id becomes the parent for the next
    // request, and the ids passed are kept in FBookLevelManager for the way back.
    if (!children.isEmpty() && children != QLatin1String("0")) {
        FCurrentParentId = classId;
        FContext.CurrentSeriesID = classId;
        FContext.CurrentBookID = QStringLiteral("0");
        FContext.CurrentChapterID = QStringLiteral("0");
        if (!FBookLevelManager.contains(classId))
            FBookLevelManager << classId;
        // Frees the entry that sent this word; the ids used from here on are copies.
        ClearLessonView();
        Image2->show();
        AddLessonToFrame(FCurrentClassType);
        return;
    }
    // A book inside a series takes the parent's id as its series number. A book at the top takes
    // its own id, and its series is recorded as "0". toInt turns a non-numeric id into 0.
    if (parentId != QLatin1String("0")) {
        FContext.CurrentSeriesNumber = QString::number(parentId.toInt());
    } else {
        FContext.CurrentSeriesNumber = QString::number(classId.toInt());
        FContext.CurrentSeriesID = QStringLiteral("0");
    }
    FContext.CurrentBookID = classId;
    FContext.CurrentChapterID = QStringLiteral("0");
    // Created for the first book opened and then reused; its "close" brings the shelf back.
    if (!FChapterListF) {
        FChapterListF = new TChapterFrame(FContext, lyt_chapter, ChapterDashboard);
        TFrameHost::Fill(lyt_chapter, FChapterListF);
        FChapterListF->OnSendOut = [this](QString& Word) {
            if (Word == QLatin1String("close"))
                FHost->Close(lyt_chapter);
        };
    }
    FHost->Show(lyt_chapter);
    FChapterListF->RunGetChapterThread(classId, className);
}

// Drops the current level and shows the one before from the local index, without a new request:
// with ids 3 and 9 in the list, 9 is removed and 3 becomes the parent. With fewer than two ids
// there is nothing to go back to, and MayLeave decides whether the frame closes.
void TClassListFrame::GoUp(bool MayLeave)
{
    if (FBookLevelManager.size() >= 2) {
        FBookLevelManager.removeLast();
        FCurrentParentId = FBookLevelManager.last();
        ClearLessonView();
        LoadLocalLessons();
        ShowLessonPage();
    } else if (MayLeave) {
        // Saved before "close" is raised, while the current place is still set in the context.
        SaveBookWorkHistory();
        ClearLessonView();
        QString word = QStringLiteral("close");
        Raise(OnSendOut, word);
    }
}

void TClassListFrame::Image2Click()
{
    GoUp(true);
}

void TClassListFrame::Button2Click()
{
    GoUp(false);
}

void TClassListFrame::SaveBookWorkHistory()
{
    // Nothing is written or sent when no series was chosen or when the place equals the one last
    // saved.
    if (FContext.CurrentSeriesID.isEmpty())
        return;
    if (FContext.CurrentSeriesID == FHistorySeriesID && FContext.CurrentBookID == FHistoryBookID &&
        FContext.CurrentChapterID == FHistoryChapterID)
        return;
    const QString line =
        FContext.CurrentSeriesID + u'-' + FContext.CurrentBookID + u'-' + FContext.CurrentChapterID;
    if (!SaveFileWhole(HistoryPath(), EncodeAnsiFileText(line)))
        TLogger::GetInstance().d(kClassListTag, this,
                                 QStringLiteral("cannot write \"%1\"").arg(HistoryPath()));
    // Remembered as saved, so leaving again from the same place does not send it a second time.
    FHistorySeriesID = FContext.CurrentSeriesID;
    FHistoryBookID = FContext.CurrentBookID;
    FHistoryChapterID = FContext.CurrentChapterID;
    auto thread = std::make_unique<THttpThread>(
        2, FContext.WebServiceUrl + QStringLiteral("/dudizuzaduz/hezi/zuoye/tijiaocj.php?a=") +
               EncodeQueryValue(FContext.CurrentUserName) + QStringLiteral("&b=&c=&d=&e=") +
               EncodeQueryValue(line) + QStringLiteral("&f=2&g=1"));
    // Its reply is not read.
    THttpThread::StartFreeing(std::move(thread));
}

void TClassListFrame::img_nextClick()
{
    // Rounds up: with 6 tiles, 13 entries give (13 + 5) / 6 = 3 pages, and the last index is 2. An
    // empty list gives 0 pages, and the page stays at 0.
    const int pages = int((FIconList.size() + Tiles - 1) / Tiles);
    if (FCurrentPage < pages - 1) {
        ++FCurrentPage;
        // The next page may need fewer tiles and shelves, and ShowLessonPage does not hide the
        // surplus, so everything is taken down first.
        ResetLessonTiles();
        HideShelves();
        ShowLessonPage();
    }
}

void TClassListFrame::img_previousClick()
{
    if (FCurrentPage > 0) {
        --FCurrentPage;
        ResetLessonTiles();
        HideShelves();
        ShowLessonPage();
    }
}

// An open chapter list gets the key first and decides what it means. On the shelf the frame asks
// to be closed directly, at whatever level it stands, without the step up that Image2Click makes.
void TClassListFrame::BackPress()
{
    if (lyt_chapter->isVisible() && FChapterListF) {
        FChapterListF->BackPress();
        return;
    }
    QString word = QStringLiteral("close");
    Raise(OnSendOut, word);
}

// The arrow and OK keys act on an open chapter list; on the shelf they have no effect.
void TClassListFrame::ResponseToVKLeft()
{
    if (lyt_chapter->isVisible() && FChapterListF)
        FChapterListF->ResponseToVKLeft();
}

void TClassListFrame::ResponseToVKRight()
{
    if (lyt_chapter->isVisible() && FChapterListF)
        FChapterListF->ResponseToVKRight();
}

void TClassListFrame::ResponseToOK()
{
    if (lyt_chapter->isVisible() && FChapterListF)
        FChapterListF->ResponseToOK();
}

void TClassListFrame::resizeEvent(QResizeEvent* Event)
{
    TClassListFrameBase::resizeEvent(Event);
    const int W = width(), H = height();
    Layout1->setGeometry(0, 0, 100, H);
    Image2->setGeometry(20, 20, 60, 90);
    img_previous->setGeometry(20, H / 2 - 45, 60, 90);
    img_next->setGeometry(W - 80, H / 2 - 45, 60, 90);
    // Leaves 100 at each side for the arrows and 50 above and below: a width of 1280 gives a list
    // 1080 wide. The bounds keep a tiny window from producing a negative size.
    lyt_classList->setGeometry(100, 50, std::max(0, W - 200), std::max(0, H - 100));
    LayOutLoadingLayer({Layout5, AniIndicator1, Text1}, rect());
    // Tiles and shelves are taken down before the new measures are worked out, and
    // lyt_classListResize then builds the page again. FIconList and FCurrentPage are untouched, so
    // the user stays on the same page.
    ResetLessonTiles();
    HideShelves();
    lyt_classListResize();
}

} // namespace homework
