/*
 * Runs the page of one course chapter: a start view, a player with its control panel, a practice
 * board and a list of exercise branches, shown as layers of one page. SetChapterContent copies the
 * chapter, and the buttons then start video, sound or practice from that copy. The hosted frames
 * are made on first use and report back in text messages whose first word picks the action, while
 * the panel's buttons call the frame that fits the play type. The temporary video file, the
 * package reader and the problem streams belong to the page and outlive the hosted frames.
 */
#include "homework/ChapterDashboardF.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryFile>
#include <functional>
#include <utility>
#include <vector>

#include "common/inflateChunks.h"
#include "common/myUtils.h"
#include "common/newprogressbar.h"
#include "common/zipPackage.h"
#include "homework/BitmapManager.h"
#include "homework/CommonUtils.h"
#include "homework/ExerciseBranchF.h"
#include "homework/FrameTip.h"
#include "homework/LogUtils.h"
#include "homework/chapterSource.h"
#include "homework/frameHost.h"
#include "homework/homeworkContext.h"
#include "homework/imageData.h"
#include "homework/tytf.h"
#include "homework/videoPlayF.h"
#include "homework/yanjiuF.h"
#include "platform/ui/messageBox.h"

namespace homework {

namespace {
const QString DashboardTag = QStringLiteral("ChapterDashboardF");
const QString VideoError = QStringLiteral("视频播放出错，请检查视频格式是否正确");
const QString NoExercise = QStringLiteral("本课无课堂练习");

// The chunks the assembly reads and writes at a time.
constexpr int64_t CopyChunk = 1 << 20;

// The extension of a name: from its last "." on, empty without one.
QString sourceExtension(const QString& Name)
{
    // The dot and the letter case are kept: "a.1.dat" gives ".dat", while "A.DAT" gives ".DAT",
    // which does not equal the lower-case extensions compared with below.
    const qsizetype dot = Name.lastIndexOf(u'.');
    return dot < 0 ? QString() : Name.mid(dot);
}

// One ".dat" part: its file and the bytes before what is appended.
struct TVideoPart {
    QString Path;
    // 2 for a part that starts with the packed marker, otherwise 0.
    int64_t Skip = 0;
};

// Reads the parts one after the other as one input, a chunk at a time.
class TPartReader {
public:
    explicit TPartReader(const std::vector<TVideoPart>& Parts) : FParts(Parts) {}

    // Up to Room bytes of the input; 0 at its end, -1 when a part cannot be read.
    int64_t Read(char* Buffer, int64_t Room)
    {
        // A read of 0 bytes means the end of the current part, so the loop goes on with the next
        // one and reports 0 only when no part is left. One call does not span two parts, so
        // getting fewer than Room bytes is no sign of the end.
        for (;;) {
            if (!FFile) {
                if (FIndex >= FParts.size())
                    return 0;
                FFile = std::make_unique<QFile>(FParts[FIndex].Path);
                if (!FFile->open(QIODevice::ReadOnly) || !FFile->seek(FParts[FIndex].Skip))
                    return -1;
            }
            const qint64 got = FFile->read(Buffer, Room);
            if (got != 0)
                return got < 0 ? -1 : got;
            FFile.reset();
            ++FIndex;
        }
    }

private:
    // Borrowed, so the vector has to outlive the reader.
    const std::vector<TVideoPart>& FParts;
    size_t FIndex = 0;
    std::unique_ptr<QFile> FFile;
};
} // namespace

// Collects the usable ".dat" parts in slot order and joins them in one temporary file, inflating
// the joined input when a part carries the packed marker. Video is emptied first and filled only
// for tvAssembled, so the caller can rely on it for that result alone. Cap is handed to the
// inflating and does not bound the plain copy.
TChapterVideoKind AssembleChapterVideo(const TSingleChapterItem& Chapter,
                                       const QString& ProgramFolder,
                                       std::unique_ptr<QTemporaryFile>& Video, int64_t Cap)
{
    Video.reset();
    std::vector<TVideoPart> parts;
    bool packed = false;
    for (const auto& source : Chapter.FSrcArray) {
        if (!source)
            continue;
        const QString extension = sourceExtension(source->SourceName);
        // A ".mov" source ends the scan at once, even after ".dat" parts were collected, and no
        // file is made: the caller plays such a chapter from its sources.
        if (extension == QLatin1String(".mov"))
            return TChapterVideoKind::tvMovParts;
        if (extension != QLatin1String(".dat"))
            continue;
        const QString stored = chapterSource::StoredFileName(source->SourceName);
        if (stored.isEmpty())
            continue;
        // A part whose file is missing is passed over.
        QFile file(ProgramFolder + stored);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        uint8_t head[2] = {};
        // The marker is stored low byte first, so the bytes 0x34 0x12 would read as 0x1234. A file
        // shorter than two bytes counts as unmarked.
        const bool marked = file.read(reinterpret_cast<char*>(head), 2) == 2 &&
                            uint16_t(head[0] | head[1] << 8) == PackedVideoPartMarker;
        // One marked part makes the whole joined input packed; unmarked parts then go into the
        // inflating too, from their first byte.
        packed = packed || marked;
        const int64_t skip = marked ? 2 : 0;
        // A part with nothing behind its marker adds no bytes, though packed stays set by it.
        if (file.size() > skip)
            parts.push_back({file.fileName(), skip});
    }
    if (parts.empty())
        return TChapterVideoKind::tvNone;

    // QTemporaryFile puts unique characters in place of the X's and removes the file when the
    // object is destroyed, so the early returns below leave nothing on disk.
    auto video = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                  QStringLiteral("/chapterVideo-XXXXXX.mov"));
    if (!video->open())
        return TChapterVideoKind::tvBroken;
    TPartReader reader(parts);
    const auto read = [&](char* Buffer, int64_t Room) { return reader.Read(Buffer, Room); };
    const auto write = [&](const char* Bytes, int64_t Length) {
        return video->write(Bytes, Length) == Length;
    };
    bool ok = true;
    if (packed) {
        ok = InflateZlibChunks(read, write, Cap);
    } else {
        std::vector<char> chunk(static_cast<size_t>(CopyChunk));
        for (;;) {
            const int64_t got = read(chunk.data(), CopyChunk);
            if (got == 0)
                break;
            // A short write counts as a failure just like a read error, so a full disk gives
            // tvBroken and not a cut-off video.
            if (got < 0 || !write(chunk.data(), got)) {
                ok = false;
                break;
            }
        }
    }
    // flush stands first so that it runs even after a failure; bytes that cannot be written out at
    // this point also make the result broken.
    ok = video->flush() && ok;
    const int64_t size = video->size();
    // Closing keeps the file on disk under its name, so the player can open it by that name while
    // Video holds the object.
    video->close();
    if (!ok)
        return TChapterVideoKind::tvBroken;
    // A packed stream that inflates to nothing leaves nothing to play.
    if (size == 0)
        return TChapterVideoKind::tvNone;
    Video = std::move(video);
    return TChapterVideoKind::tvAssembled;
}

TChapterDashboardFrame::TChapterDashboardFrame(THomeworkContext& Context, QWidget* AOwner)
    : QWidget(AOwner), FContext(Context)
{
    // The children of lyt_start form the start view. The hosted frames and the seek bar are not
    // made here but when they are first needed.
    lyt_start = new QWidget(this);
    lyt_start->setObjectName(QStringLiteral("lyt_start"));
    auto textButton = [this](const char* Name, const QString& Caption) {
        auto* b = new QPushButton(Caption, lyt_start);
        b->setObjectName(QString::fromLatin1(Name));
        return b;
    };
    Button1 = textButton("Button1", QStringLiteral("播放视频"));
    QObject::connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    Button2 = textButton("Button2", QStringLiteral("课堂练习"));
    QObject::connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    Button3 = textButton("Button3", QStringLiteral("返回"));
    QObject::connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    sknlab_title = new QLabel(lyt_start);
    sknlab_title->setObjectName(QStringLiteral("sknlab_title"));
    sknlab_title->setAlignment(Qt::AlignCenter);

    FPageHost = new TFrameHost(this, {lyt_start});
    mainLayout = FPageHost->AddLayer(QStringLiteral("mainLayout"));
    Layout1 = new QWidget(mainLayout);
    Layout1->setObjectName(QStringLiteral("Layout1"));
    // This second host switches only between the video and the sound player inside Layout1, so the
    // control panel beside it stays in view.
    FPlayerHost = new TFrameHost(Layout1);
    lyt_normalPlayVideo = FPlayerHost->AddLayer(QStringLiteral("lyt_normalPlayVideo"));
    lyt_tyt = FPlayerHost->AddLayer(QStringLiteral("lyt_tyt"));
    lyt_newOperate = new TStretchedPicture(mainLayout, TPictureFit::Fill);
    lyt_newOperate->setObjectName(QStringLiteral("lyt_newOperate"));
    Text12 = new QLabel(lyt_newOperate);
    Text12->setObjectName(QStringLiteral("Text12"));
    Text12->setAlignment(Qt::AlignCenter);
    Text12->setWordWrap(true);
    lyt_progressBar = new QWidget(lyt_newOperate);
    lyt_progressBar->setObjectName(QStringLiteral("lyt_progressBar"));
    txt_time = new QLabel(lyt_newOperate);
    txt_time->setObjectName(QStringLiteral("txt_time"));
    txt_time->setAlignment(Qt::AlignCenter);

    auto picture = [this](int Index, std::function<void()> Click) {
        const QImage image = BasePicture(FContext.ImageData, Index);
        auto* p = new THoverPicture(image, image, lyt_newOperate);
        p->OnClick = std::move(Click);
        return p;
    };
    img_back = picture(0, [this] { img_backClick(); });
    img_play = picture(13, [this] { img_playClick(); });
    img_playDisable = picture(14, {});
    img_pause = picture(15, [this] { img_pauseClick(); });
    img_pauseDisable = picture(16, {});
    img_forward = picture(17, [this] { img_forwardClick(); });
    img_forwardDisable = picture(18, {});
    img_backward = picture(19, [this] { img_backwardClick(); });
    img_backwardDisable = picture(20, {});
    img_back->setCursor(Qt::PointingHandCursor);
    for (THoverPicture* twin :
         {img_playDisable, img_pauseDisable, img_forwardDisable, img_backwardDisable})
        twin->setCursor(Qt::ArrowCursor);
    // SetPlayButtons touches all four pairs of pictures, so it can run only after every one of
    // them is made.
    SetPlayButtons(false);

    lyt_lyl = FPageHost->AddLayer(QStringLiteral("lyt_lyl"));
    lyt_playVideo = FPageHost->AddLayer(QStringLiteral("lyt_playVideo"));
    lyt_exerciseBranch = FPageHost->AddLayer(QStringLiteral("lyt_exerciseBranch"));
    // The whole-page layers hide the start view beneath them; the frames they hold may leave
    // parts unpainted.
    for (QWidget* cover : {mainLayout, lyt_lyl, lyt_playVideo, lyt_exerciseBranch})
        cover->setAutoFillBackground(true);

    resize(DesignWidth, DesignHeight);
    // Qt holds back the resize event of a widget that is not shown yet, so the first layout is
    // done directly.
    LayoutDashboard();
}

TChapterDashboardFrame::~TChapterDashboardFrame()
{
    // The hosted frames go before what they borrow (the streams, the chapter), and say nothing
    // on their way.
    if (lylFrame)
        lylFrame->OnSendOut = nullptr;
    delete lylFrame;
    if (FPlayVideoFrame)
        FPlayVideoFrame->OnSendOut = nullptr;
    delete FPlayVideoFrame;
    if (tytFrame)
        tytFrame->OnSendOut = nullptr;
    delete tytFrame;
    if (FExerciseBranchFrame)
        FExerciseBranchFrame->OnSendOut = nullptr;
    delete FExerciseBranchFrame;
}

void TChapterDashboardFrame::sendOut(const QString& Word)
{
    // The handler takes its word by reference and may change it, so it gets a copy.
    QString msg = Word;
    Raise(OnSendOut, msg);
}

QString TChapterDashboardFrame::AssembledVideoFile() const
{
    return FVideoPlayFile ? FVideoPlayFile->fileName() : QString();
}

void TChapterDashboardFrame::LoadDashboardSkin()
{
    // Series number 12 leads to qmvr/class_12.dat under the program folder.
    const QString path = FContext.ProgramFolder + QStringLiteral("qmvr/class_") +
                         FContext.CurrentSeriesNumber + QStringLiteral(".dat");
    if (!QFile::exists(path))
        return;
    try {
        TSingleBMPSourceItem* item = TBitmapManager::GetInstance(FContext).GetBitmapItemByName(
            path, QStringLiteral("config.txt"));
        // Without a "rightboard" picture the panel keeps what it shows, which may be the board set
        // for an earlier chapter.
        if (const QImage* board =
                item ? item->GetBitmapByName(QStringLiteral("rightboard"), 0) : nullptr)
            lyt_newOperate->SetPicture(*board);
    } catch (const std::exception& e) {
        // A skin that does not read leaves the panel as it is.
        TLogger::GetInstance().d(DashboardTag, this,
                                 QStringLiteral("LoadDashboardSkin: ") +
                                     QString::fromUtf8(e.what()));
    }
}

void TChapterDashboardFrame::SetChapterContent(TPlayTypeEnum playType,
                                               const TSingleChapterItem* tmpItem)
{
    FPlayType = playType;
    LoadDashboardSkin();
    // The old copy is freed before the new one is made, so tmpItem must not point to the page's
    // own chapter.
    FCurrentChapterItem.reset();
    if (tmpItem) {
        FCurrentChapterItem = std::make_unique<TSingleChapterItem>();
        // AssignTo gives the copy its own sources, so the caller may free or change its chapter
        // afterwards.
        tmpItem->AssignTo(*FCurrentChapterItem);
    }
    // Chapter id 3 named "X" gives "第 3 课 X"; without a chapter both titles are emptied.
    const QString title = FCurrentChapterItem
                              ? QStringLiteral("第 ") + FCurrentChapterItem->ChapterId +
                                    QStringLiteral(" 课 ") + FCurrentChapterItem->ChapterName
                              : QString();
    Text12->setText(title);
    sknlab_title->setText(title);
}

// Shows one picture of each pair. While playing, pause, forward and backward are live and play
// shows its disabled twin; when stopped it is the other way round.
void TChapterDashboardFrame::SetPlayButtons(bool Playing)
{
    img_play->setVisible(!Playing);
    img_playDisable->setVisible(Playing);
    for (auto [live, twin] :
         {std::pair{img_forward, img_forwardDisable}, std::pair{img_backward, img_backwardDisable},
          std::pair{img_pause, img_pauseDisable}}) {
        live->setVisible(Playing);
        twin->setVisible(!Playing);
    }
}

bool TChapterDashboardFrame::PlayingButtons() const
{
    // isHidden looks at the picture's own state, so the answer also holds while the layer around
    // it is hidden, where isVisible would be false for both.
    return img_play->isHidden() && !img_pause->isHidden();
}

void TChapterDashboardFrame::Button1Click()
{
    FPageHost->Show(mainLayout);
    if (!Controlbar) {
        // The bar is made at the first play and kept from then on. It takes its size from
        // lyt_progressBar, so LayoutDashboard has to set it again at each resize.
        Controlbar = new TcustomProgressBar(lyt_progressBar);
        Controlbar->setObjectName(QStringLiteral("Controlbar"));
        Controlbar->setGeometry(lyt_progressBar->rect());
        Controlbar->OnSendOut = [this](QString& Msg) { OnDashboardSeek(Msg); };
        Controlbar->show();
    }
    // 60 only fills in until the player's "duration" message brings the real length.
    Controlbar->Setmax(60);
    Controlbar->Setvalue(0);
    switch (FPlayType) {
    case TPlayTypeEnum::tpVideo:
        playVideo();
        break;
    case TPlayTypeEnum::tpSound:
        playListen();
        break;
    case TPlayTypeEnum::tpNone:
        // The player layer is open, but no frame is made or started.
        break;
    }
}

void TChapterDashboardFrame::playVideo()
{
    // The buttons switch to playing before there is a video; the branches below that show the
    // error box switch them back.
    SetPlayButtons(true);
    if (!FPlayVideoFrame) {
        FPlayVideoFrame = new TPlayVideoFrame(FContext, lyt_normalPlayVideo);
        FPlayVideoFrame->setObjectName(QStringLiteral("FPlayVideoFrame"));
        FPlayVideoFrame->OnSendOut = [this](QString& Msg) { OnVideoMessage(Msg); };
    }
    FPageHost->Close(lyt_playVideo);
    // The frame may still sit in the full-page layer from the last chapter, so it is put back into
    // the small one at each start, unlike the sound frame, which stays in its layer.
    TFrameHost::Fill(lyt_normalPlayVideo, FPlayVideoFrame);
    FPlayerHost->Show(lyt_normalPlayVideo);
    // The video of the chapter played before goes first.
    FVideoPlayFile.reset();
    if (!FCurrentChapterItem)
        return;
    const QString folder = FContext.DataFolder();
    switch (AssembleChapterVideo(*FCurrentChapterItem, FContext.ProgramFolder, FVideoPlayFile)) {
    case TChapterVideoKind::tvMovParts:
        // Nothing was assembled for ".mov" parts, so the frame gets the chapter itself and finds
        // the files by its sources.
        FPlayVideoFrame->StartPlayVideo(*FCurrentChapterItem, folder);
        break;
    case TChapterVideoKind::tvAssembled:
        if (FPlayVideoFrame->StartPlayVideo(FVideoPlayFile->fileName()))
            break;
        // A video the frame does not accept is of no further use, so its temporary file is removed
        // before the message box holds up the page.
        FVideoPlayFile.reset();
        SetPlayButtons(false);
        ShowInfoBox(VideoError, PlatformTitle);
        break;
    case TChapterVideoKind::tvBroken:
        SetPlayButtons(false);
        ShowInfoBox(VideoError, PlatformTitle);
        break;
    case TChapterVideoKind::tvNone:
        break;
    }
}

void TChapterDashboardFrame::playListen()
{
    SetPlayButtons(false);
    FPageHost->Close(lyt_playVideo);
    if (!tytFrame) {
        tytFrame = new TtytFrame(FContext, lyt_tyt);
        tytFrame->setObjectName(QStringLiteral("tytFrame"));
        tytFrame->OnSendOut = [this](QString& Msg) { OnListenMessage(Msg); };
        // The sound frame does not move between layers, so placing it once is enough.
        TFrameHost::Fill(lyt_tyt, tytFrame);
    }
    FPlayerHost->Show(lyt_tyt);
    // prepare comes before any file is handed over, and also runs when there is no chapter to
    // play.
    tytFrame->prepare();
    if (!FCurrentChapterItem)
        return;
    for (const auto& source : FCurrentChapterItem->FSrcArray) {
        // Every ".mCTN" source is handed to the frame in slot order; the extension has to match in
        // letter case.
        if (source && sourceExtension(source->SourceName) == QLatin1String(".mCTN"))
            tytFrame->PlaySoundFile(FContext.ProgramFolder +
                                    chapterSource::StoredFileName(source->SourceName));
    }
}

// Passes a panel action to the frame that fits the play type. Nothing is called for tpNone or
// while that frame has not been made yet, so the buttons can be pressed at any time.
void TChapterDashboardFrame::panelAction(const std::function<void(TPlayVideoFrame&)>& Video,
                                         const std::function<void(TtytFrame&)>& Listen)
{
    if (FPlayType == TPlayTypeEnum::tpVideo && FPlayVideoFrame)
        Video(*FPlayVideoFrame);
    else if (FPlayType == TPlayTypeEnum::tpSound && tytFrame)
        Listen(*tytFrame);
}

void TChapterDashboardFrame::img_playClick()
{
    // The buttons are switched before the frame is called, so a "pause" or "play" message sent
    // during the call has the last word. The call itself is the same one img_pauseClick makes; the
    // two methods differ only in the button state they set.
    SetPlayButtons(true);
    panelAction([](TPlayVideoFrame& v) { v.img_pauseClick(); },
                [](TtytFrame& l) { l.PlaySoundSource(); });
}

void TChapterDashboardFrame::img_pauseClick()
{
    SetPlayButtons(false);
    panelAction([](TPlayVideoFrame& v) { v.img_pauseClick(); },
                [](TtytFrame& l) { l.PlaySoundSource(); });
}

void TChapterDashboardFrame::img_forwardClick()
{
    panelAction([](TPlayVideoFrame& v) { v.img_forwardClick(); },
                [](TtytFrame& l) {
                    // The flag is raised before the jump, so the frame already finds it set while
                    // PlayForward runs.
                    l.NowJumping = true;
                    l.PlayForward();
                });
}

void TChapterDashboardFrame::img_backwardClick()
{
    panelAction([](TPlayVideoFrame& v) { v.img_backwardClick(); },
                [](TtytFrame& l) {
                    l.NowJumping = true;
                    l.PlayBackward();
                });
}

void TChapterDashboardFrame::img_backClick()
{
    FPageHost->Close(mainLayout);
    txt_time->clear();
    // The host hears nothing from here. It gets its "close" when the frame reports that word,
    // through OnVideoMessage or OnListenMessage.
    panelAction([](TPlayVideoFrame& v) { v.Back(); }, [](TtytFrame& l) { l.Back(); });
}

void TChapterDashboardFrame::OnDashboardSeek(QString& Msg)
{
    int32_t seconds = 0;
    if (!ReadSeekWord(Msg, seconds))
        return;
    // A seek counts as playing, so dragging the bar while paused also changes the buttons.
    SetPlayButtons(true);
    panelAction([&](TPlayVideoFrame& v) { v.SetPlayProgress(float(seconds)); },
                [&](TtytFrame& l) {
                    l.NowJumping = true;
                    l.SetPlayProgress(float(seconds));
                });
}

void TChapterDashboardFrame::showTime(double Seconds)
{
    // Position first, then the last reported duration: the part behind the slash is as recent as
    // the latest "duration" message.
    txt_time->setText(QStringLiteral("%1/%2").arg(FormatSeconds(false, Seconds),
                                                  FormatSeconds(false, FOrgDuration)));
}

// Handles the two words both players send and returns true for them, which ends the caller's chain
// of tests. After "duration 95" and "pos 30" the bar stands at 30 of 95.
bool TChapterDashboardFrame::progressWord(const QString& Word, const QString& Rest)
{
    if (Word == QLatin1String("duration")) {
        // toInt gives 0 for anything but a whole number, so "12.5" would set a length of 0. The
        // value is kept even without a bar, because showTime needs it.
        FOrgDuration = Rest.trimmed().toInt();
        if (Controlbar)
            Controlbar->Setmax(FOrgDuration);
    } else if (Word == QLatin1String("pos")) {
        const int32_t seconds = Rest.trimmed().toInt();
        if (Controlbar)
            Controlbar->Setvalue(seconds);
        showTime(seconds);
    } else {
        return false;
    }
    return true;
}

void TChapterDashboardFrame::OnVideoMessage(QString& Msg)
{
    QString rest = Msg, word;
    // "pos 30" is split into the word "pos" and the rest "30"; a message without a blank is all
    // word.
    CutFirstField(rest, u' ', word);
    if (word == QLatin1String("close")) {
        FPlayerHost->Close(lyt_normalPlayVideo);
        FPageHost->Close(lyt_playVideo);
        FPageHost->Close(mainLayout);
        FVideoPlayFile.reset();
        // Sent last, when the layers are closed and the temporary video is gone, so the host finds
        // the page back at its start view.
        sendOut(QStringLiteral("close"));
    } else if (word == QLatin1String("fullscreen")) {
        // The one video frame is moved into the page-wide layer before that layer is shown;
        // "normalscreen" moves the same frame back, so the player is not made anew.
        TFrameHost::Fill(lyt_playVideo, FPlayVideoFrame);
        FPageHost->Show(lyt_playVideo);
        FPlayerHost->Close(lyt_normalPlayVideo);
    } else if (word == QLatin1String("normalscreen")) {
        TFrameHost::Fill(lyt_normalPlayVideo, FPlayVideoFrame);
        FPlayerHost->Show(lyt_normalPlayVideo);
        FPageHost->Close(lyt_playVideo);
    } else if (progressWord(word, rest)) {
    } else if (word == QLatin1String("time")) {
        // The player's own text is shown as it comes, without going through showTime.
        txt_time->setText(rest);
    } else if (word == QLatin1String("pause")) {
        SetPlayButtons(false);
    } else if (word == QLatin1String("play")) {
        SetPlayButtons(true);
    }
}

void TChapterDashboardFrame::OnListenMessage(QString& Msg)
{
    QString rest = Msg, word;
    CutFirstField(rest, u' ', word);
    if (word == QLatin1String("close")) {
        FPlayerHost->Close(lyt_tyt);
        FPageHost->Close(mainLayout);
        sendOut(QStringLiteral("close"));
    } else if (progressWord(word, rest)) {
    } else if (word == QLatin1String("finish")) {
        // Only the position goes back to 0; the duration stays, so the time line shows 0 against
        // the same length.
        SetPlayButtons(false);
        if (Controlbar)
            Controlbar->Setvalue(0);
        showTime(0);
    }
}

// Makes the practice frame once and brings its layer to the front. It loads nothing: Button2Click
// and the "open" branch message each prepare the frame and give it their own problems afterwards.
void TChapterDashboardFrame::ShowPracticeFrame()
{
    if (!lylFrame) {
        lylFrame = new TlylFrame(FContext, lyt_lyl);
        lylFrame->setObjectName(QStringLiteral("lylFrame"));
        lylFrame->OnSendOut = [this](QString& Msg) { OnPracticeMessage(Msg); };
        TFrameHost::Fill(lyt_lyl, lylFrame);
    }
    FPageHost->Show(lyt_lyl);
}

void TChapterDashboardFrame::Button2Click()
{
    // A video chapter practises under number 1; the other play types keep the number already set.
    if (FPlayType == TPlayTypeEnum::tpVideo)
        CurrentKechengNo = 1;
    // Practising the chapter's own package keeps the plain practice look.
    FContext.PracticeWorkMode = false;
    // The work mode is in the context before the frame is made, since a new frame gets that
    // context in its constructor.
    ShowPracticeFrame();
    lylFrame->SetKechengNo(CurrentKechengNo);
    lylFrame->SetClassTitle(Text12->text());
    lylFrame->prepare();
    if (FCurrentChapterItem)
        lylFrame->LoadLocalExercise(*FCurrentChapterItem);
    else
        lylFrame->loadQipuFromdat();
}

void TChapterDashboardFrame::Button3Click()
{
    // The start view is what shows when this button can be pressed, so there is no layer to close,
    // only the temporary video to drop.
    FVideoPlayFile.reset();
    sendOut(QStringLiteral("close"));
}

void TChapterDashboardFrame::OnPracticeMessage(QString& Msg)
{
    const QString word = Msg.trimmed();
    // "close" ends the practice and goes on to the host; "return" ends the practice only and keeps
    // this page open.
    if (word == QLatin1String("close")) {
        FPageHost->Close(lyt_lyl);
        sendOut(QStringLiteral("close"));
    } else if (word == QLatin1String("return")) {
        // The branch list beneath shows again.
        FPageHost->Close(lyt_lyl);
    }
}

// Shows the branch list first and then fills it from the chapter's exercise package. The list
// frame gets only the number of problems; the problems themselves are read in LoadBranchStreams
// when a branch is opened.
void TChapterDashboardFrame::ShowExerciseBranch(const QString& AClassName)
{
    if (!FExerciseBranchFrame) {
        FExerciseBranchFrame = new TExerciseBranchFrame(FContext, lyt_exerciseBranch);
        FExerciseBranchFrame->setObjectName(QStringLiteral("FExerciseBranchFrame"));
        FExerciseBranchFrame->OnSendOut = [this](QString& Msg) { OnBranchMessage(Msg); };
        TFrameHost::Fill(lyt_exerciseBranch, FExerciseBranchFrame);
    }
    if (FPageHost->Shown() != lyt_exerciseBranch)
        FPageHost->Show(lyt_exerciseBranch);
    if (!FCurrentChapterItem)
        return;
    const QString stored = chapterSource::StoredFileName(FCurrentChapterItem->ExerciseSrcName);
    // An empty stored name must not be joined to the folder: the bare program folder exists and
    // would pass the test below.
    const QString path = stored.isEmpty() ? QString() : FContext.ProgramFolder + stored;
    if (path.isEmpty() || !QFile::exists(path)) {
        ShowInfoBox(NoExercise, PlatformTitle);
        return;
    }
    // Emptied before the read, so a package that fails at once counts 0 problems and not those of
    // the chapter before.
    FQipuList.clear();
    try {
        // The reader stays in FSGFManager after this method, because LoadBranchStreams takes the
        // problems from it. After a failure it is reset, and then no stream is loaded even if some
        // names were already listed.
        forzuoye::UpPackage(path, FSGFManager);
        ReadChapterProblemList(*FSGFManager, FCurrentChapterItem->ChapterId, FQipuList);
    } catch (const std::exception& e) {
        // A package that does not read gives no problems.
        FSGFManager.reset();
        TLogger::GetInstance().d(DashboardTag, this,
                                 QStringLiteral("ShowExerciseBranch: ") +
                                     QString::fromUtf8(e.what()));
    }
    FExerciseBranchFrame->AddBranchToContainer(int32_t(FQipuList.size()),
                                               FCurrentChapterItem->ChapterName, AClassName);
}

void TChapterDashboardFrame::OnBranchMessage(QString& Msg)
{
    QString rest = Msg, word;
    CutFirstField(rest, u' ', word);
    if (word == QLatin1String("open")) {
        QString startText, countText, title;
        CutFirstField(rest, u' ', startText);
        CutFirstField(rest, u' ', countText);
        // The title is the field up to the next blank.
        CutFirstField(rest, u' ', title);
        bool startOk = false, countOk = false;
        const int32_t start = startText.toInt(&startOk);
        const int32_t count = countText.toInt(&countOk);
        // Both numbers have to parse; otherwise the message is dropped before the work mode or the
        // streams are touched.
        if (!startOk || !countOk)
            return;
        FContext.PracticeWorkMode = true;
        // The message counts problems from 1 and the list from 0: "open 21 20 T" loads the entries
        // 20 to 39.
        LoadBranchStreams(start - 1, count);
        ShowPracticeFrame();
        lylFrame->prepare();
        lylFrame->SetClassTitle(title);
        // The frame is given a plain pointer to the list, which the page keeps owning and refills
        // when the next branch is opened.
        lylFrame->LoadExerciseBranch(FPuStreamList.get(), start - 1);
    } else if (word == QLatin1String("close")) {
        FPageHost->Close(lyt_lyl);
        FPageHost->Close(lyt_exerciseBranch);
        sendOut(QStringLiteral("close"));
    }
}

void TChapterDashboardFrame::LoadBranchStreams(int32_t first, int32_t count)
{
    if (!FPuStreamList)
        FPuStreamList = std::make_unique<TPuStreamList>();
    // The list object is emptied and not replaced, so a pointer to the list handed out earlier
    // still points to it. A start below 0 or a missing reader then leaves it empty.
    FPuStreamList->Clear();
    if (first < 0 || !FSGFManager)
        return;
    // The range is cut at the end of the list: with 35 names, first 20 and count 20 load the
    // entries 20 to 34, so 15 problems.
    for (int32_t i = 0; i < count && first + i < FQipuList.size(); ++i) {
        const QString& name = FQipuList[first + i];
        auto stream = std::make_unique<TMemoryStream>();
        // A problem that does not load is left out, so the streams after it move up and the list
        // can be shorter than the branch.
        if (FSGFManager->LoadFileFromPackage(name, *stream))
            FPuStreamList->AddObject(name, std::move(stream));
    }
}

void TChapterDashboardFrame::resizeEvent(QResizeEvent*)
{
    LayoutDashboard();
}

void TChapterDashboardFrame::LayoutDashboard()
{
    // Positions are written for the design size and scaled separately across and down, so the page
    // stretches with the window. At twice the design width Button1 moves from 400 to 800 and grows
    // from 200 to 400 wide.
    const double sx = width() / double(DesignWidth);
    const double sy = height() / double(DesignHeight);
    auto place = [&](QWidget* W, QRectF Design) {
        W->setGeometry(qRound(Design.x() * sx), qRound(Design.y() * sy),
                       qRound(Design.width() * sx), qRound(Design.height() * sy));
    };
    place(sknlab_title, {200, 120, 600, 60});
    place(Button1, {400, 240, 200, 56});
    place(Button2, {400, 320, 200, 56});
    place(Button3, {400, 400, 200, 56});
    QFont titleFont = sknlab_title->font();
    // Text follows the height alone: at half the design height 30 becomes 15. Qt takes no pixel
    // size of 0 or less, hence the lower limit of 1.
    titleFont.setPixelSize(std::max(1, qRound(30 * sy)));
    sknlab_title->setFont(titleFont);

    // The player on the left, the control panel on the right.
    place(Layout1, {0, 0, 760, 620});
    place(lyt_newOperate, {760, 0, 240, 620});
    // Coordinates from here on are relative to lyt_newOperate, the parent of these parts, so 10
    // means 10 design units from the panel's left edge.
    place(Text12, {10, 30, 220, 80});
    QFont textFont = Text12->font();
    textFont.setPixelSize(std::max(1, qRound(22 * sy)));
    Text12->setFont(textFont);
    // Play and pause side by side, each over its disabled twin: the one that is not live
    // shows its twin.
    PlaceDesignRect(img_play, {20, 170, 80, 60}, sx, sy);
    PlaceDesignRect(img_playDisable, {20, 170, 80, 60}, sx, sy);
    PlaceDesignRect(img_pause, {140, 170, 80, 60}, sx, sy);
    PlaceDesignRect(img_pauseDisable, {140, 170, 80, 60}, sx, sy);
    PlaceDesignRect(img_backward, {20, 260, 80, 60}, sx, sy);
    PlaceDesignRect(img_backwardDisable, {20, 260, 80, 60}, sx, sy);
    PlaceDesignRect(img_forward, {140, 260, 80, 60}, sx, sy);
    PlaceDesignRect(img_forwardDisable, {140, 260, 80, 60}, sx, sy);
    // The bar's groove runs along its bottom, the bubble over the knob above it.
    place(lyt_progressBar, {15, 346, 210, 48});
    // There is no bar before the first play; Button1Click sizes it when it makes it.
    if (Controlbar)
        Controlbar->setGeometry(lyt_progressBar->rect());
    place(txt_time, {15, 400, 210, 30});
    QFont timeFont = txt_time->font();
    timeFont.setPixelSize(std::max(1, qRound(18 * sy)));
    txt_time->setFont(timeFont);
    PlaceDesignRect(img_back, {98, 520, 43, 49}, sx, sy);
}

} // namespace homework
