/*
 * Fetches a course's chapter list from the web service, shows it as pages of tiles, and opens,
 * downloads or updates the chosen chapter. The reply fills FChapterList, the local store fills
 * FLocalChapterList, and ShowChapterPage compares the two to mark each tile. A tile's "open" word
 * leads to OpenChapter, which either offers a download or hands the chapter to a dashboard frame
 * made on first use. The download reports in words to MsgFromDownload, which stores the chapter
 * and winds the download up. RunGetChapterThread has to run first, because it sets the class id
 * that the store lookups use.
 */
#include "homework/ChapterListUnit.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>

#include "common/myUtils.h"
#include "homework/BitmapManager.h"
#include "homework/ChapterDashboardF.h"
#include "homework/ClassDownloadUnit.h"
#include "homework/CommonUtils.h"
#include "homework/CustomedHttpThread.h"
#include "homework/DBHelperForChapter.h"
#include "homework/FrameTip.h"
#include "homework/LogUtils.h"
#include "homework/frameHost.h"
#include "homework/frameLayers.h"
#include "homework/homeworkContext.h"
#include "homework/imageData.h"
#include "homework/spinIndicator.h"
#include "platform/net/httpClient.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/windowPlacement.h"

namespace homework {

namespace {

// A JSON value as the reply's text of it: a string without its quotes, a number in whole
// digits when it is whole.
bool jsonText(const QJsonValue& Value, QString& Text)
{
    // Any other kind of value, a missing one included, returns false and leaves Text untouched, so
    // callers can treat the field as absent.
    if (Value.isString()) {
        Text = Value.toString();
        return true;
    }
    if (Value.isDouble()) {
        const double d = Value.toDouble();
        // Below 9.0e15 a double still holds every whole number exactly and fits a qint64, so an id
        // sent as 12 becomes "12" and not an exponent form. A value such as 1.5 takes the other
        // branch.
        Text = d == std::floor(d) && std::fabs(d) < 9.0e15 ? QString::number(qint64(d))
                                                           : QString::number(d);
        return true;
    }
    return false;
}

// "[a#b]": the brackets dropped and the rest split at "#".
QStringList listOf(const QString& Text)
{
    return SplitByText(Text.mid(1, Text.size() - 2), QStringLiteral("#"));
}

// A plain picture with a word on it (the buttons and arrows).
QImage wordPicture(const QString& Word, const QColor& Colour, int Width, int Height)
{
    // The image starts transparent so that the corners outside the rounded rectangle let the
    // background through. The word is drawn at half the height, so an 80 high arrow gets a 40
    // pixel glyph.
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Colour);
    p.drawRoundedRect(QRectF(0, 0, Width, Height), 8, 8);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(Height / 2);
    p.setFont(f);
    p.drawText(QRect(0, 0, Width, Height), Qt::AlignCenter, Word);
    return image;
}

const QColor kEnabled(0xE0, 0x8A, 0x2A);
const QColor kDisabled(0xB0, 0xA8, 0xA0);

} // namespace

// Appends to List one chapter for each package of each item. The first malformed item or source
// ends the parse: the chapters appended before it stay in List and the one being built is dropped.
// Callers clear List themselves when they want only the new reply.
void ParseChapterList(const QString& Text, TChapterList& List)
{
    const QJsonDocument doc = QJsonDocument::fromJson(Text.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject root = doc.object();
    QString classId;
    // The class id stands once at the root and is copied into each chapter, where ShowChapterPage
    // and ChapterNeedsUpdate match on it, so a reply without one yields nothing.
    if (!jsonText(root.value(QStringLiteral("classid")), classId))
        return;
    for (const QJsonValue itemValue : root.value(QStringLiteral("items")).toArray()) {
        const QJsonObject item = itemValue.toObject();
        QString name, id;
        // The name has to be a JSON string, while the id may be a string or a number; jsonText
        // brings both to text so that it compares with the stored id.
        if (!item.value(QStringLiteral("name")).isString() ||
            !jsonText(item.value(QStringLiteral("id")), id))
            return;
        name = item.value(QStringLiteral("name")).toString();
        const int playType = item.value(QStringLiteral("playtype")).toInt(0);
        // The reply counts play types from 1 and the enum is cast from playType - 1, so 1 to 3
        // become 0 to 2. A missing or non-numeric value reads as 0 and ends the parse here.
        if (playType < 1 || playType > 3)
            return;
        // An item with two packages gives two chapters that share the same id and name but have
        // their own sources.
        for (const QJsonValue packageValue : item.value(QStringLiteral("package")).toArray()) {
            const QJsonObject package = packageValue.toObject();
            const QStringList names = listOf(package.value(QStringLiteral("name")).toString());
            const QStringList sizes = listOf(package.value(QStringLiteral("size")).toString());
            const QStringList versions =
                listOf(package.value(QStringLiteral("version")).toString());
            // The three lists run in parallel by index. Shorter size or version lists would be
            // read past their end in the loop below; surplus entries in them are ignored.
            if (sizes.size() < names.size() || versions.size() < names.size())
                return;
            auto chapter = std::make_unique<TSingleChapterItem>(int32_t(names.size()));
            chapter->ClassId = classId;
            chapter->ChapterId = id;
            chapter->ChapterName = name;
            chapter->PlayType = TPlayTypeEnum(playType - 1);
            const QString uri = package.value(QStringLiteral("uri")).toString();
            for (int i = 0; i < names.size(); ++i) {
                auto source = std::make_unique<TChapterSourceItem>();
                bool ok = false;
                // toInt clears ok for text that is not a number or does not fit an int, and a
                // negative size is refused with it.
                source->Size = sizes[i].trimmed().toInt(&ok);
                if (!ok || source->Size < 0)
                    return;
                source->SourceName = names[i];
                source->Version = versions[i];
                source->Uri = uri;
                // The extension runs from the last dot and is compared without regard to case, so
                // "a.b.Exercise" counts. When several sources match, the last one gives
                // ExerciseSrcName.
                const qsizetype dot = names[i].lastIndexOf(u'.');
                if (dot >= 0 && names[i].mid(dot).toUpper() == QLatin1String(".EXERCISE"))
                    chapter->ExerciseSrcName = names[i];
                // The chapter takes the source over here, so source must not be used after this
                // line.
                chapter->SetChapterSource(i, std::move(source));
            }
            List.push_back(std::move(chapter));
        }
    }
}

// Tells whether the server's chapter differs from the stored one, comparing sources by position
// rather than by name. It also writes to Server: each source whose size or version differs gets
// NeedUpdate, which is why OpenChapter passes a copy and then offers that same copy for download.
bool ChapterNeedsUpdate(TSingleChapterItem& Server, const TSingleChapterItem& Stored)
{
    // Two different chapters are no basis for an update, so the answer is false and nothing is
    // marked.
    if (Server.ClassId != Stored.ClassId || Server.ChapterId != Stored.ChapterId)
        return false;
    // With different counts the positions no longer correspond, so the answer is given before any
    // source is compared or marked.
    if (Server.FSrcCount != Stored.FSrcCount)
        return true;
    bool marked = false;
    for (int32_t i = 0; i < Server.FSrcCount; ++i) {
        TChapterSourceItem* s = Server.GetChapterSource(i);
        const TChapterSourceItem* d = Stored.GetChapterSource(i);
        if (!s || !d)
            continue;
        // Versions are compared as text for inequality, not for order: a server version that sorts
        // lower than the stored one also asks for an update.
        if (s->Size != d->Size || s->Version != d->Version) {
            s->NeedUpdate = true;
            marked = true;
        }
    }
    return marked;
}

// Builds the whole page once, hidden layers included. The order of creation matters, because Qt
// stacks later siblings above earlier ones: background, list, chapter page, download bar, popup,
// notice, question and loading layer.
TChapterFrame::TChapterFrame(THomeworkContext& Context, QWidget* AOwner,
                             TChapterDashboardFactory Dashboard)
    : QWidget(AOwner), FContext(Context), FDashboardFactory(std::move(Dashboard))
{
    Image1 = new QWidget(this);
    Image1->setAutoFillBackground(true);
    QPalette palette = Image1->palette();
    palette.setColor(QPalette::Window, QColor(0x3B, 0x6E, 0x9E));
    Image1->setPalette(palette);

    Layout1 = new QWidget(this);
    Image6 =
        new THoverPicture(wordPicture(QStringLiteral("<"), kEnabled, 60, 60),
                          wordPicture(QStringLiteral("<"), kEnabled.lighter(), 60, 60), Layout1);
    Image6->OnClick = [this] { BackPress(); };
    img_previous =
        new THoverPicture(wordPicture(QStringLiteral("◀"), kEnabled, 60, 80),
                          wordPicture(QStringLiteral("◀"), kEnabled.lighter(), 60, 80), Layout1);
    img_previous->OnClick = [this] { img_previousClick(); };
    img_previousDisable = new TStretchedPicture(Layout1);
    img_previousDisable->SetPicture(wordPicture(QStringLiteral("◀"), kDisabled, 60, 80));
    img_next =
        new THoverPicture(wordPicture(QStringLiteral("▶"), kEnabled, 60, 80),
                          wordPicture(QStringLiteral("▶"), kEnabled.lighter(), 60, 80), Layout1);
    img_next->OnClick = [this] { img_nextClick(); };
    img_nextDisable = new TStretchedPicture(Layout1);
    img_nextDisable->SetPicture(wordPicture(QStringLiteral("▶"), kDisabled, 60, 80));
    txt_className = new QLabel(Layout1);
    txt_className->setAlignment(Qt::AlignCenter);
    txt_className->setStyleSheet(QStringLiteral("color: white;"));

    FTileBackground = basePicture(3);
    // The tiles are made once and reused for every page; ShowChapterPage only changes their data,
    // place and visibility.
    for (int i = 0; i < Tiles; ++i) {
        auto* tile =
            new TSingleChapter(Layout1, 48, FTileTitleScale, Qt::white, Qt::white, FTileBackground);
        tile->hide();
        tile->FOnSendOut = [this](TDataObject* Sender, QString& Msg) { MsgFromTile(Sender, Msg); };
        FChapterManager.push_back(tile);
    }

    // The chapter page covers the list whole, whatever parts of it its frames leave unpainted.
    FHost = new TFrameHost(this, {Image1, Layout1});
    lyt_historyBoard = FHost->AddLayer(QStringLiteral("lyt_historyBoard"));
    lyt_historyBoard->setAutoFillBackground(true);
    lyt_historyBoard->setPalette(palette);

    downloadLayout = new QWidget(this);
    downloadLayout->resize(431, 58);
    downloadLayout->setAutoFillBackground(true);
    downloadLayout->hide();
    Text7 = new QLabel(QStringLiteral("正在下载第1个文件,请稍侯..."), downloadLayout);
    Text7->setGeometry(0, 0, 431, 24);
    ProgressBar1 = new QProgressBar(downloadLayout);
    // The range is 0 to 100 so that downloadTimerTimer can set the percentage directly.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(0, 28, 371, 24);
    Text8 = new QLabel(QStringLiteral("0%"), downloadLayout);
    Text8->setGeometry(375, 28, 56, 24);

    lyt_chapterDetail = new QWidget(this);
    lyt_chapterDetail->resize(675, 443);
    lyt_chapterDetail->setAutoFillBackground(true);
    lyt_chapterDetail->hide();
    txt_title = new QLabel(lyt_chapterDetail);
    // Centred in the popup and clear of the close button at its right.
    txt_title->setGeometry(60, 20, 555, 50);
    txt_title->setAlignment(Qt::AlignCenter);
    {
        QFont font = txt_title->font();
        font.setPixelSize(28);
        txt_title->setFont(font);
        QPalette white = txt_title->palette();
        white.setColor(QPalette::WindowText, Qt::white);
        txt_title->setPalette(white);
    }
    img_closeDetail = new THoverPicture(
        wordPicture(QStringLiteral("×"), kEnabled, 50, 50),
        wordPicture(QStringLiteral("×"), kEnabled.lighter(), 50, 50), lyt_chapterDetail);
    // The title spans 60 to 60 + 555 = 615, exactly where this button starts, and the popup's 675
    // leaves the same 60 at the right. Widening either one makes them overlap or moves the title
    // off centre.
    img_closeDetail->setGeometry(615, 10, 50, 50);
    img_closeDetail->OnClick = [this] { img_closeDetailClick(); };
    img_playVideo = new THoverPicture(
        wordPicture(QStringLiteral("播放视频"), kEnabled, 220, 70),
        wordPicture(QStringLiteral("播放视频"), kEnabled.lighter(), 220, 70), lyt_chapterDetail);
    // The two action buttons cover 90 to 310 and 365 to 585, which leaves 90 at both sides of the
    // 675 wide popup.
    img_playVideo->setGeometry(90, 230, 220, 70);
    img_playVideo->OnClick = [this] { img_playVideoClick(); };
    img_doExercise = new THoverPicture(
        wordPicture(QStringLiteral("课堂练习"), kEnabled, 220, 70),
        wordPicture(QStringLiteral("课堂练习"), kEnabled.lighter(), 220, 70), lyt_chapterDetail);
    img_doExercise->setGeometry(365, 230, 220, 70);
    img_doExercise->OnClick = [this] { img_doExerciseClick(); };

    const TNoticeStrip notice = MakeNoticeStrip(this, Timer2);
    ssLayout = notice.Layout;
    tishiText = notice.Text;

    // The question cover has the look of the program's prompt: the list stays to be seen
    // under its veil.
    FQuestion = MakeQuestionCover(this);
    lyt_showMessage = FQuestion.Cover;
    txt_msgContent = FQuestion.Message;
    img_sureBtn = FQuestion.Sure;
    img_sureBtn->OnClick = [this] { img_sureBtnClick(); };
    img_cancelBtn = FQuestion.Cancel;
    img_cancelBtn->OnClick = [this] { img_cancelBtnClick(); };

    // The download's bar and the details popup lie over the list on purpose.
    downloadLayout->setObjectName(QStringLiteral("downloadLayout"));
    lyt_chapterDetail->setObjectName(QStringLiteral("lyt_chapterDetail"));
    MarkLayered(downloadLayout);
    MarkLayered(lyt_chapterDetail);

    const TLoadingLayer loading = MakeLoadingLayer(this, QStringLiteral("正在加载中，请稍候..."));
    Image5 = loading.Layer;
    AniIndicator1 = loading.Indicator;
    Text9 = loading.Caption;

    downloadTimer.OnTimer = [this] { downloadTimerTimer(); };
    UpdateArrows();
    resize(DesignWidth, DesignHeight);
    // Qt puts off the resize event of a widget that is not shown yet, so the layout is run
    // directly to give the children their places and the FCur values their numbers now.
    Layout1Resize();
}

// The request and the download both hold handlers that capture this frame, so both are cut off
// before any member they touch goes away.
TChapterFrame::~TChapterFrame()
{
    if (FChapterThread)
        FChapterThread->Forget();
    // The download stops and its words go with it before the tiles do.
    FDownloadChapterThread.reset();
    FEndedDownload.reset();
    // This drops the wrapper; the dashboard widget made by MakeChapterDashboard belongs to
    // lyt_historyBoard and goes with this frame's child widgets.
    FChapterDashboardFrame.reset();
}

TChapterDBHelper& TChapterFrame::store()
{
    return TChapterDBHelper::GetInstance(FContext,
                                         FContext.DataFolder() + QStringLiteral("teachclass.db"));
}

QImage TChapterFrame::basePicture(int Index) const
{
    // Without ImageData the result is a null image, so the page can still be built.
    return FContext.ImageData ? FContext.ImageData->base_imageList.Bitmap(Index) : QImage();
}

void TChapterFrame::ShowNotice(const QString& Text, bool StartTimer)
{
    ShowNoticeStrip({ssLayout, tishiText}, Text, StartTimer ? &Timer2 : nullptr);
}

void TChapterFrame::ShowLoading(const QString& Text)
{
    Text9->setText(Text);
    ShowLoadingLayer({Image5, AniIndicator1, Text9});
}

void TChapterFrame::HideLoading()
{
    HideLoadingLayer({Image5, AniIndicator1, Text9});
}

// Starts the loading of a course. The class id and name are kept for later, the id for the store
// lookups and the name for the header of the exercise branch; the list itself appears when
// HandleChapterListReply runs.
void TChapterFrame::RunGetChapterThread(const QString& classId, const QString& AClassName)
{
    FCurrentClassID = classId;
    FCurrentClassName = AClassName;
    txt_className->setText(AClassName);
    // A newer course replaces the request: the older reply is dropped.
    if (FChapterThread)
        FChapterThread->Forget();
    FChapterThread = nullptr;
    ShowLoading(QStringLiteral("正在加载中，请稍候..."));
    // The skin is loaded before the request starts, so the tiles already carry the course's
    // background when the reply shows them.
    LoadCourseSkin();
    auto thread = std::make_unique<THttpThread>(
        2, FContext.WebServiceUrl +
               QStringLiteral("/dudizuzaduz/hezi/teachclass/getzhangjiet_pc.php?classid=") +
               EncodeQueryValue(classId));
    thread->SetReceiver(this);
    thread->OnSendOut = [this](QString& Msg) {
        // The pointer is cleared before the reply is handled, because the thread frees itself
        // after its run. A later course or the destructor would otherwise call Forget on a thread
        // that is gone.
        FChapterThread = nullptr;
        HandleChapterListReply(Msg);
    };
    // From here the thread owns itself; FChapterThread is just a way to reach it until its reply
    // arrives.
    FChapterThread = THttpThread::StartFreeing(std::move(thread));
}

// Rebuilds FLocalChapterList from the store for the current class. The old list is cleared first,
// so a class id that is not a number leaves it empty, and a read that throws leaves just the
// chapters taken up to then.
void TChapterFrame::ReloadLocalChapters()
{
    FLocalChapterList.clear();
    bool ok = false;
    const int32_t classId = FCurrentClassID.toInt(&ok);
    if (!ok)
        return;
    try {
        auto stored = store().SearchChapterByClassID(classId);
        // ExtractObject is asked for each index and its result moved into the list, so the
        // chapters outlive the container they came in; an empty result is skipped.
        for (int i = 0; i < stored->Count(); ++i)
            if (auto chapter = stored->ExtractObject(i))
                FLocalChapterList.push_back(std::move(chapter));
    } catch (const std::exception& e) {
        TLogger::GetInstance().d(QStringLiteral("ChapterListUnit"), this,
                                 QStringLiteral("the stored chapters do not read: ") +
                                     QString::fromUtf8(e.what()));
    }
}

// Takes a reply of the form "2 " followed by the JSON text or the word "error". The first field is
// cut off as the kind, and other kinds are ignored.
void TChapterFrame::HandleChapterListReply(QString& Msg)
{
    QString rest = Msg, kind;
    CutFirstField(rest, u' ', kind);
    if (kind != QLatin1String("2"))
        return;
    // The stored chapters are read before any tile is filled, because the tiles take their
    // download mark from them and the offline branch takes its whole list from them.
    ReloadLocalChapters();
    rest = rest.trimmed();
    // ParseChapterList appends, so without this the chapters of the previous course would stay in
    // front of the new ones.
    FChapterList.clear();
    if (rest != QLatin1String("error")) {
        ParseChapterList(rest, FChapterList);
    } else {
        // Offline: the chapters kept in the store open without the network.
        for (const auto& stored : FLocalChapterList) {
            // Copies are made because FLocalChapterList is cleared and read again during a
            // download, while FChapterList has to keep its chapters for paging.
            auto copy = std::make_unique<TSingleChapterItem>();
            stored->AssignTo(*copy);
            FChapterList.push_back(std::move(copy));
        }
        ShowNotice(QStringLiteral("数据获取失败!请检查网络连接!"), true);
    }
    AddChapterToFrameForVideo();
    HideLoading();
}

// Brings the page back to empty: no selection, no pages, and tiles without data. FIsInitialized
// goes false so that a resize before the next list arrives places no tiles. FChapterList itself is
// kept.
void TChapterFrame::ResetView()
{
    if (FSelected)
        FSelected->Recovery();
    FSelected = nullptr;
    FIsInitialized = false;
    FCurrentPage = 0;
    FTotalPage = 0;
    for (TSingleChapter* tile : FChapterManager) {
        tile->Recovery();
        tile->hide();
        tile->FData.reset();
    }
}

void TChapterFrame::AddChapterToFrameForVideo()
{
    ResetView();
    FIsInitialized = true;
    FCurrentPage = 0;
    // Rounds up: Tiles + 1 chapters give 2 * Tiles / Tiles = 2 pages, exactly Tiles chapters give
    // 1, and an empty list gives 0.
    FTotalPage = int32_t((FChapterList.size() + Tiles - 1) / Tiles);
    ShowChapterPage();
}

// Each arrow has a live and a greyed widget at the same place, and exactly one of each pair is
// visible. With no pages the test is 0 < -1, so both arrows are grey.
void TChapterFrame::UpdateArrows()
{
    const bool next = FCurrentPage < FTotalPage - 1;
    const bool previous = FCurrentPage >= 1;
    img_next->setVisible(next);
    img_nextDisable->setVisible(!next);
    img_previous->setVisible(previous);
    img_previousDisable->setVisible(!previous);
}

// Refills the tiles for FCurrentPage from FChapterList. It is used for a new list, a page change
// and a resize alike, so it relies on the FCur values set by Layout1Resize.
void TChapterFrame::ShowChapterPage()
{
    UpdateArrows();
    for (TSingleChapter* tile : FChapterManager) {
        tile->hide();
        tile->FData.reset();
    }
    if (!FIsInitialized)
        return;
    const int count = int(FChapterList.size());
    // The last page may be partly filled: the count left after the earlier pages limits the loop,
    // and the tiles beyond it stay hidden from the loop above.
    for (int i = 0; i < std::min(Tiles, count - Tiles * FCurrentPage); ++i) {
        TSingleChapterItem& c = *FChapterList[size_t(i + Tiles * FCurrentPage)];
        TSingleChapter* tile = FChapterManager[size_t(i)];
        // Tiles run three to a row: index 4 gives row 1, column 1, the middle of the second row.
        const int row = i / 3, column = i % 3;
        tile->setGeometry(int(column * (FCurViewWid + FCurDif) + FCurDif + FCurFirstRowStartX),
                          int(row == 0 ? FCurFirstRowStartY : FCurSecondRowStartY),
                          int(FCurViewWid), int(FCurViewHei));
        // Matching goes by class and chapter id alone, so a chapter with an outdated copy also
        // shows as downloaded; the sizes and versions are compared when it is opened.
        const bool stored =
            std::any_of(FLocalChapterList.begin(), FLocalChapterList.end(), [&](const auto& d) {
                return d->ClassId == c.ClassId && d->ChapterId == c.ChapterId;
            });
        tile->SetDownloadStatus(stored ? TDownloadStatusEnum::deDownloaded
                                       : TDownloadStatusEnum::deUnDownload,
                                basePicture(stored ? 12 : 11));
        tile->SetTitle(c.PlayType == TPlayTypeEnum::tpNone
                           ? QStringLiteral("练习题")
                           : QStringLiteral("第 ") + c.ChapterId + QStringLiteral(" 课"));
        tile->SetContent(c.ChapterName);
        // The tile gets its own copy, so replacing FChapterList does not leave it with a dangling
        // chapter.
        auto copy = std::make_unique<TSingleChapterItem>();
        c.AssignTo(*copy);
        tile->FData = std::move(copy);
        tile->FIsUsing = true;
        tile->show();
    }
}

void TChapterFrame::img_nextClick()
{
    if (FCurrentPage < FTotalPage - 1) {
        ++FCurrentPage;
        // The tiles are reused for other chapters, so a selection kept across the page change
        // would highlight a chapter the user did not choose.
        if (FSelected)
            FSelected->Recovery();
        FSelected = nullptr;
        ShowChapterPage();
    } else {
        // Pulls the page back into range; the max keeps it at 0 when there are no pages.
        FCurrentPage = std::max(0, FTotalPage - 1);
        UpdateArrows();
    }
}

void TChapterFrame::img_previousClick()
{
    if (FCurrentPage > 0) {
        --FCurrentPage;
        if (FSelected)
            FSelected->Recovery();
        FSelected = nullptr;
        ShowChapterPage();
    }
}

// Handles the two words of a tile, whose Sender differs: for "select" it is the tile itself, for
// "open" the chapter it shows. The casts check this, and an "open" whose Sender is no chapter does
// nothing.
void TChapterFrame::MsgFromTile(TDataObject* Sender, QString& Msg)
{
    if (Msg == QLatin1String("select")) {
        auto* tile = dynamic_cast<TSingleChapter*>(Sender);
        if (FSelected && FSelected != tile)
            FSelected->DisSelected();
        FSelected = tile;
    } else if (Msg == QLatin1String("open")) {
        // While the loading layer is up a list or a download is on its way, so a second opening is
        // ignored.
        if (Image5->isVisible())
            return;
        if (const auto* chapter = dynamic_cast<TSingleChapterItem*>(Sender))
            OpenChapter(*chapter);
    }
}

// Decides between three ways: a chapter that is not stored is offered for download, an outdated
// one for update, and a current one goes to the dashboard. The first two return early and leave
// the dashboard untouched; after the download the user opens the chapter again.
void TChapterFrame::OpenChapter(const TSingleChapterItem& Chapter)
{
    // Set before the checks, because UploadDownloadRecord sends this id once a download offered
    // below has finished.
    FContext.CurrentChapterID = Chapter.ChapterId;
    std::unique_ptr<TSingleChapterItem> stored;
    try {
        // If the lookup throws, stored stays null and the chapter is treated as not downloaded, so
        // a store that cannot be read leads to the download question instead of an exception.
        stored = store().SearchChapterByClassIDAndChapterID(FCurrentClassID, Chapter.ChapterId);
    } catch (const std::exception& e) {
        TLogger::GetInstance().d(QStringLiteral("ChapterListUnit"), this,
                                 QStringLiteral("the stored chapter does not read: ") +
                                     QString::fromUtf8(e.what()));
    }
    if (!stored) {
        OfferChapterDownload(QStringLiteral("该课程尚未下载，是否现在下载?"), Chapter);
        return;
    }
    // ChapterNeedsUpdate marks changed sources in its first argument, and Chapter is const, so the
    // check works on a copy that then carries the marks into the download.
    TSingleChapterItem server;
    Chapter.AssignTo(server);
    if (ChapterNeedsUpdate(server, *stored)) {
        OfferChapterDownload(QStringLiteral("该课程需要更新，是否现在更新？"), server);
        return;
    }
    // The dashboard is made at the first chapter that opens and is kept for the next ones; its
    // "close" only puts the layer away.
    if (!FChapterDashboardFrame && FDashboardFactory) {
        FChapterDashboardFrame = FDashboardFactory(FContext, lyt_historyBoard);
        if (FChapterDashboardFrame) {
            FChapterDashboardFrame->SetOnSendOut([this](QString& Msg) {
                if (Msg == QLatin1String("close"))
                    FHost->Close(lyt_historyBoard);
            });
            if (QWidget* frame = FChapterDashboardFrame->Frame())
                TFrameHost::Fill(lyt_historyBoard, frame);
        }
    }
    // Without a factory, or when it returns nothing, no page and no popup appears.
    if (!FChapterDashboardFrame)
        return;
    // The content is set before the popup shows, so its two buttons just have to bring up the
    // layer and pass the click on.
    FChapterDashboardFrame->SetChapterContent(Chapter.PlayType, Chapter);
    // A chapter of this type has no video or listening part to choose, so it skips the popup and
    // goes straight to the list of problems.
    if (Chapter.PlayType == TPlayTypeEnum::tpNone) {
        FHost->Show(lyt_historyBoard);
        FChapterDashboardFrame->ShowExerciseBranch(FCurrentClassName);
    } else {
        txt_title->setText(QStringLiteral("第 ") + Chapter.ChapterId + QStringLiteral(" 课 ") +
                           Chapter.ChapterName);
        // The play button of a listen lesson says what it opens.
        const QString play = Chapter.PlayType == TPlayTypeEnum::tpSound
                                 ? QStringLiteral("听一听")
                                 : QStringLiteral("播放视频");
        img_playVideo->SetPictures(wordPicture(play, kEnabled, 220, 70),
                                   wordPicture(play, kEnabled.lighter(), 220, 70));
        lyt_chapterDetail->move((width() - lyt_chapterDetail->width()) / 2,
                                (height() - lyt_chapterDetail->height()) / 2);
        lyt_chapterDetail->show();
        lyt_chapterDetail->raise();
    }
}

void TChapterFrame::img_playVideoClick()
{
    lyt_chapterDetail->hide();
    FHost->Show(lyt_historyBoard);
    if (FChapterDashboardFrame)
        FChapterDashboardFrame->Button1Click();
}

void TChapterFrame::img_doExerciseClick()
{
    lyt_chapterDetail->hide();
    FHost->Show(lyt_historyBoard);
    if (FChapterDashboardFrame)
        FChapterDashboardFrame->Button2Click();
}

void TChapterFrame::img_closeDetailClick()
{
    lyt_chapterDetail->hide();
}

// Asks the question and remembers the chapter for img_sureBtnClick. The bar and its texts go back
// to their start here, so the next download does not open with the last one's percentage.
void TChapterFrame::OfferChapterDownload(const QString& Question, const TSingleChapterItem& Chapter)
{
    txt_msgContent->setText(Question);
    Text7->setText(QStringLiteral("正在下载第1个文件,请稍侯..."));
    Text8->setText(QStringLiteral("0%"));
    ProgressBar1->setValue(0);
    // A copy is kept because the answer comes later, when OpenChapter's local server item no
    // longer exists.
    FCurrentDownloadChapter = std::make_unique<TSingleChapterItem>();
    Chapter.AssignTo(*FCurrentDownloadChapter);
    LayOutQuestionCover(FQuestion);
    lyt_showMessage->show();
    lyt_showMessage->raise();
}

void TChapterFrame::img_cancelBtnClick()
{
    FCurrentDownloadChapter.reset();
    lyt_showMessage->hide();
}

// Starts the remembered download. The order matters: flags and download info are set before Start,
// since words may come back from then on.
void TChapterFrame::img_sureBtnClick()
{
    lyt_showMessage->hide();
    // One download runs at a time: a second confirmation just closes the question while the first
    // is going.
    if (!FCurrentDownloadChapter || FDownloadChapterThread)
        return;
    ShowLoading(QStringLiteral("正在创建网络链接，请稍候..."));
    // The number identifies this download; the "Begin" handler compares it after its wait to see
    // whether another one has taken its place.
    ++FDownloadsStarted;
    FDownloadChapterThread = std::make_unique<TSingleDownload>(FContext.ProgramFolder);
    FDownloadChapterThread->OnSendOut = [this](TDataObject* Sender, QString& Msg) {
        MsgFromDownload(Sender, Msg);
    };
    // Both flags belong to one download: the first allows one record to be sent, the second
    // remembers that a chapter could not be stored.
    FHasUploadDownloadFinish = false;
    FChapterNotStored = false;
    FDownloadChapterThread->SetDownloadInfo(*FCurrentDownloadChapter);
    FDownloadChapterThread->Start();
    downloadTimer.Start();
}

// Takes the download off the page, whichever way it ended. Moving the thread to FEndedDownload
// empties FDownloadChapterThread at once, which lets BackPress and a new download through while
// the old object is still alive.
void TChapterFrame::EndDownload()
{
    downloadTimer.Stop();
    downloadLayout->hide();
    Layout1->setEnabled(true);
    HideLoading();
    // The word being handled belongs to the thread: it is freed once no word of it is being
    // handled (MsgFromDownload lets it go on its way out).
    if (FDownloadChapterThread)
        FEndedDownload = std::move(FDownloadChapterThread);
}

// Handles the words of the download, split at the first "|": "downloadIndex|2" gives the word
// "downloadIndex" and the rest "2", shown as the second file. Words can nest, because the handler
// for "Begin" waits while events keep running.
void TChapterFrame::MsgFromDownload(TDataObject* Sender, QString& Msg)
{
    // "Begin"'s wait handles the download's later words inside it; the thread that sent them
    // is freed only once the outermost word has returned.
    ++FDownloadWordDepth;
    // The guard covers each return and exception below, so the depth always falls back to where it
    // was. Freeing is queued rather than done here, because the caller is still inside the thread
    // object's own handler.
    const auto leave = qScopeGuard([this] {
        if (--FDownloadWordDepth == 0 && FEndedDownload)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Checked again because the queued call may itself run inside the wait of a
                    // newer word; it then leaves the object alone, and that word queues another
                    // call when it leaves.
                    if (FDownloadWordDepth == 0)
                        FEndedDownload.reset();
                },
                Qt::QueuedConnection);
    });
    QString rest = Msg, word;
    CutFirstField(rest, u'|', word);
    try {
        if (word == QLatin1String("Begin")) {
            HideLoading();
            // If download 1 ends during the wait and download 2 starts, the pointer is set again
            // but the counter reads 2 against the remembered 1, so the older word does not touch
            // the newer download's panel.
            const uint64_t download = FDownloadsStarted;
            FContext.Delay(500);
            // A short download may have ended during the wait: no panel is left behind.
            if (!FDownloadChapterThread || FDownloadsStarted != download)
                return;
            downloadLayout->move((Image1->width() - downloadLayout->width()) / 2,
                                 Image1->height() / 4);
            downloadLayout->show();
            downloadLayout->raise();
            // The list is locked while the panel shows; EndDownload unlocks it.
            Layout1->setEnabled(false);
        } else if (word == QLatin1String("downloadIndex") || word == QLatin1String("updateIndex")) {
            Text7->setText(QStringLiteral("正在下载第") + rest.trimmed() +
                           QStringLiteral("个文件,请稍候..."));
        } else if (word == QLatin1String("showChapter") || word == QLatin1String("updateChapter")) {
            // The chapter comes as the Sender of the word, not in its text.
            if (const auto* chapter = dynamic_cast<TSingleChapterItem*>(Sender)) {
                QString why = QStringLiteral("the row was not written");
                bool stored = false;
                // The inner try keeps a failing store from ending the handler: a throw and a false
                // result both set FChapterNotStored, and the reload below still runs.
                try {
                    stored = store().InsertANewChapter(*chapter);
                } catch (const std::exception& e) {
                    why = QString::fromUtf8(e.what());
                }
                if (!stored) {
                    FChapterNotStored = true;
                    TLogger::GetInstance().d(QStringLiteral("ChapterListUnit"), this,
                                             QStringLiteral("chapter %1 was not stored: %2")
                                                 .arg(chapter->ChapterId, why));
                }
                // Read again after a failure too, so the tiles' marks follow what the store really
                // holds.
                ReloadLocalChapters();
            }
        } else if (word == QLatin1String("Finish")) {
            // The page is put back in order before any message is shown, so it does not stay
            // locked behind the message.
            EndDownload();
            // The files stay where they were downloaded; only the record of the chapter is
            // missing, so the chapter is offered again.
            if (FChapterNotStored) {
                // Leaving here skips the success notice, the upload of the record and the
                // downloaded mark.
                ShowMessage(ChapterNotStoredText);
                return;
            }
            ShowNotice(QStringLiteral("下载完成！"), true);
            UploadDownloadRecord();
            // Updates the tile in place without refilling the page. A later ShowChapterPage
            // reaches the same mark through FLocalChapterList, which was read again when the
            // chapter was stored.
            if (FSelected)
                FSelected->SetDownloadStatus(TDownloadStatusEnum::deDownloaded, basePicture(12));
        } else if (word == QLatin1String("error") || word == QLatin1String("zeroResource")) {
            EndDownload();
            ShowMessage(word == QLatin1String("error")
                            ? QStringLiteral("网络连接异常，请检查网络状态")
                            : QStringLiteral("下载视频资源出错，请稍后重试"));
        }
    } catch (const std::exception& e) {
        // Exceptions stop here and are logged, so they do not run back into the download that sent
        // the word.
        TLogger::GetInstance().d(
            QStringLiteral("ChapterListUnit"), this,
            QStringLiteral("download word \"%1\": %2").arg(Msg, QString::fromUtf8(e.what())));
    }
}

// Polls the progress on a timer instead of waiting for a word. Nothing is done before "Begin" has
// shown the panel or after the download has ended.
void TChapterFrame::downloadTimerTimer()
{
    if (!FDownloadChapterThread || !downloadLayout->isVisible())
        return;
    // The count is read as a fraction of 1: 0.375 gives 37.5, shown as 37%. The clamp keeps values
    // outside 0 to 1 within the bar's range.
    const double progress =
        std::clamp(double(FDownloadChapterThread->CurrentWorkCount.load()) * 100.0, 0.0, 100.0);
    ProgressBar1->setValue(int(progress));
    Text8->setText(QString::number(int(progress)) + u'%');
}

// Reports the finished download to the web service, at most once until img_sureBtnClick clears the
// flag for the next download. The ids come from the context, so CurrentChapterID must still be the
// one OpenChapter set.
void TChapterFrame::UploadDownloadRecord()
{
    if (FHasUploadDownloadFinish)
        return;
    auto thread = std::make_unique<THttpThread>(
        1, FContext.WebServiceUrl +
               QStringLiteral("/dudizuzaduz/hezi/teachclass/addDownloadRecord.php?a=") +
               EncodeQueryValue(FContext.CurrentSeriesID) + QStringLiteral("&b=") +
               EncodeQueryValue(FContext.CurrentBookID) + QStringLiteral("&c=") +
               EncodeQueryValue(FContext.CurrentChapterID) + QStringLiteral("&d=") +
               EncodeQueryValue(FContext.CurrentUserName) + QStringLiteral("&e=1&f=") +
               EncodeQueryValue(FContext.CurrentSchoolId));
    // Its reply is not read.
    THttpThread::StartFreeing(std::move(thread));
    // Set as soon as the request is on its way, whatever comes of it, so a failed request is not
    // repeated.
    FHasUploadDownloadFinish = true;
}

void TChapterFrame::BackPress()
{
    // The thread is tested besides the panel because a download is already running before the
    // panel appears, during the connection and the wait in "Begin".
    if (downloadLayout->isVisible() || lyt_historyBoard->isVisible() || FDownloadChapterThread)
        return;
    lyt_chapterDetail->hide();
    ResetView();
    // The handler takes its word by non-const reference, so a named string is needed.
    QString word = QStringLiteral("close");
    Raise(OnSendOut, word);
}

// Takes the look of the tiles and the popup from the course's package, "class_3.dat" for series
// number 3. Each part is optional: a missing file, config or picture leaves the present look of
// that part.
void TChapterFrame::LoadCourseSkin()
{
    const QString package = FContext.DataFolder() + QStringLiteral("class_") +
                            FContext.CurrentSeriesNumber + QStringLiteral(".dat");
    if (!QFileInfo::exists(package))
        return;
    try {
        TSingleBMPSourceItem* item = TBitmapManager::GetInstance(FContext).GetBitmapItemByName(
            package, QStringLiteral("config.txt"));
        if (!item)
            return;
        if (const QImage* board = item->GetBitmapByName(QStringLiteral("chapterboard"), 0)) {
            // The background and scale are kept as well as applied, so the fields agree with what
            // the tiles show.
            FTileBackground = *board;
            FTileTitleScale = 0.5;
            for (TSingleChapter* tile : FChapterManager)
                tile->ModifyBackground(*board, 0.5);
        }
        if (const QImage* operate = item->GetBitmapByName(QStringLiteral("operateboard"), 0)) {
            QPalette palette = lyt_chapterDetail->palette();
            // A brush repeats its picture at its own size, so it is scaled to the popup first. The
            // popup keeps its fixed size, so doing this once per skin is enough.
            palette.setBrush(QPalette::Window, QBrush(operate->scaled(lyt_chapterDetail->size())));
            lyt_chapterDetail->setPalette(palette);
        }
    } catch (const std::exception& e) {
        TLogger::GetInstance().d(QStringLiteral("ChapterListUnit"), this,
                                 QStringLiteral("the course skin does not read: ") +
                                     QString::fromUtf8(e.what()));
    }
}

void TChapterFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    Layout1Resize();
}

// Computes the tile grid from the window size and places everything that follows it. It ends in
// ShowChapterPage, the one place where tiles get their geometry.
void TChapterFrame::Layout1Resize()
{
    const double W = width(), H = height();
    LayOutQuestionCover(FQuestion);
    LayOutLoadingLayer({Image5, AniIndicator1, Text9}, rect());
    // Positions stretch with width and height separately, while tiles use the smaller scale and so
    // keep their 191 to 140 shape.
    const double e = W / DesignWidth, f = H / DesignHeight, a = std::min(e, f);
    FCurFirstRowStartX = 96 * e;
    FCurFirstRowStartY = 115 * f;
    FCurSecondRowStartY = 355 * f;
    FCurViewWid = 191 * a;
    FCurViewHei = 140 * a;
    // Shares the spare width among the four gaps around three tiles. At design size it is (573 -
    // 573) / 4 = 0; at double width and the same height it is (1146 - 573) / 4 = 143.25, which
    // puts the first tile at 192 + 143.25, so x = 335. Since a is at most e, the gap does not go
    // negative.
    FCurDif = (573 * e - 3 * FCurViewWid) / 4;
    Image6->setGeometry(10, 10, 60, 60);
    img_previous->setGeometry(int(20 * e), int(H / 2 - 40), 60, 80);
    img_previousDisable->setGeometry(img_previous->geometry());
    img_next->setGeometry(int(W - 80 * e), int(H / 2 - 40), 60, 80);
    img_nextDisable->setGeometry(img_next->geometry());
    txt_className->setGeometry(int(W / 2 - 210 * e), int(20 * f), int(421 * e), int(60 * f));
    QFont font = txt_className->font();
    // Comes to 30 pixels at design width and grows with it. Qt refuses a pixel size of 0, so a
    // very narrow window gets 1.
    font.setPixelSize(std::max(1, int(421 * e / 421 * 30)));
    txt_className->setFont(font);
    downloadLayout->move((Image1->width() - downloadLayout->width()) / 2, Image1->height() / 4);
    // The tiles are about to be refilled, so the selection is dropped as on a page change.
    if (FSelected)
        FSelected->Recovery();
    FSelected = nullptr;
    ShowChapterPage();
}

namespace {

// Adapts TChapterDashboardFrame to the interface TChapterFrame works with, so the list depends on
// the factory it is given and not on the concrete frame. The calls are passed straight on.
class TProgramChapterDashboard final : public TChapterDashboardBase {
public:
    TProgramChapterDashboard(THomeworkContext& Context, QWidget* Parent)
        : FFrame(new TChapterDashboardFrame(Context, Parent))
    {
    }
    QWidget* Frame() override { return FFrame; }
    void SetOnSendOut(TSendOut Handler) override { FFrame->OnSendOut = std::move(Handler); }
    void SetChapterContent(TPlayTypeEnum playType, const TSingleChapterItem& tmpItem) override
    {
        // The frame takes a pointer because it also accepts no chapter; through this interface
        // there is always one.
        FFrame->SetChapterContent(playType, &tmpItem);
    }
    void Button1Click() override { FFrame->Button1Click(); }
    void Button2Click() override { FFrame->Button2Click(); }
    void ShowExerciseBranch(const QString& AClassName) override
    {
        FFrame->ShowExerciseBranch(AClassName);
    }

private:
    // Not deleted by this class: the Parent widget must outlive the calls made through it, since
    // it takes the frame along when it is destroyed.
    TChapterDashboardFrame* FFrame; // owned by its parent
};

} // namespace

// Has the arguments that TChapterFrame passes to its dashboard factory: the context and the layer
// that is to hold the frame. The caller owns the wrapper, and Parent owns the widget inside it.
std::unique_ptr<TChapterDashboardBase> MakeChapterDashboard(THomeworkContext& Context,
                                                            QWidget* Parent)
{
    return std::make_unique<TProgramChapterDashboard>(Context, Parent);
}

} // namespace homework
