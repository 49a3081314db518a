#include "homework/tytf.h"

#include "common/lessonFile.h"
#include "common/newprogressbar.h"
#include "go/board/boardPaint.h"
#include "go/board/vg_boards_forplay_work.h"
#include "go/record/aliasQipu_forplay_work.h"
#include "homework/CommonUtils.h"
#include "homework/homeworkContext.h"
#include "homework/yanjiuF.h"
#include "platform/rtl/exceptions.h"

#include <QFile>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace homework {

namespace {
const QString NoListenPart = QStringLiteral("本课程暂无[听一听]环节!!");
// ShowFirstFrame looks this far into the lesson, in steps of FirstFrameStep ms.
constexpr uint32_t FirstFrameStep = 5;
constexpr uint32_t FirstFrameLimit = 60000;

const char* const ListenTitles[24] = {"第一课  气",
                                      "第二课  吃子",
                                      "第三课  逃",
                                      "第四课  互相叫吃",
                                      "第五课  连接",
                                      "第六课  断",
                                      "第七课  叫吃的要领",
                                      "第八课  地(空)",
                                      "第九课  禁着点",
                                      "第十课  死活",
                                      "第十一课  接不归",
                                      "第十二课  倒扑",
                                      "第十三课  罩(枷)",
                                      "第十四课  征子",
                                      "第十五课  对杀",
                                      "第十六课  收气",
                                      "第十七课  长气",
                                      "第十八课  可救之子应弃之子",
                                      "第十九课  劫",
                                      "第二十课  双活",
                                      "第二十一课  好形和坏形",
                                      "第二十二课  好棋和坏棋",
                                      "第二十三课  官子",
                                      "第二十四课  单官"};
} // namespace

bool LoadLessonStream(const QByteArray& Bytes, TListenLesson& Lesson)
{
    Lesson = TListenLesson();
    uint32_t first = 0;
    if (Bytes.size() < 4)
        return false;
    for (int i = 3; i >= 0; --i)
        first = first << 8 | uint8_t(Bytes[i]);
    if (first != NewLessonLayout)
        return false;
    TLessonFile file;
    TLessonReadRules rules;
    rules.NonPositiveIsEmpty = true;
    rules.AudioCap = ListenAudioCap;
    ReadLessonFile(Bytes, file, rules);
    Lesson.Record = file.Record;
    Lesson.Events = file.TimePoints;
    Lesson.Frames = file.Frames;
    Lesson.Audio = file.Audio;
    return true;
}

QString ListenLessonTitle(int32_t n)
{
    return n >= 1 && n <= 24 ? QString::fromUtf8(ListenTitles[n - 1]) : QString();
}

TtytFrame::TtytFrame(THomeworkContext& Context, QWidget* AOwner)
    : QWidget(AOwner), FContext(Context), blackimg(go::ShadedStone(64, 64, 1)),
      whiteimg(go::ShadedStone(64, 64, 2))
{
    Layout2 = new QWidget(this);
    Layout2->setObjectName(QStringLiteral("Layout2"));
    Rectangle1 = new QWidget(Layout2);
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    playArea = new QWidget(this);
    playArea->hide();
    playPicture = new QPushButton(playArea);
    playPicture->setObjectName(QStringLiteral("playPicture"));
    playPicture->setCheckable(true);
    QObject::connect(playPicture, &QPushButton::clicked, this, [this] {
        playPicture->setChecked(CurrentStatus == tspPlaying);
        PlaySoundSource();
    });
    titleText = new QLabel(this);
    titleText->hide();
    seekArea = new QWidget(this);
    seekArea->hide();
    noLessonLabel = new QLabel(NoListenPart, Layout2);
    noLessonLabel->setAlignment(Qt::AlignCenter);
    noLessonLabel->hide();
    backButton = new QPushButton(this);
    backButton->setObjectName(QStringLiteral("backButton"));
    QObject::connect(backButton, &QPushButton::clicked, this, [this] { Back(); });
    button2 = new QPushButton(this);
    button3 = new QPushButton(this);
    // The chapter page drives the lesson with its own panel: the frame's buttons stay hidden.
    for (QPushButton* b : {backButton, button2, button3})
        b->hide();
    const auto make =
        FContext.MediaPlayers ? FContext.MediaPlayers : media::DefaultMediaPlayerFactory();
    FMusicPlayer = make();
    FMusicPlayer->SetVolume(1);
    FMusicPlayer->OnFinished = [this] {
        // The tick may have finished the playback already.
        if (CurrentStatus != tspNone)
            FinishPlayback();
    };
    Timer1.OnTimer = [this] { PlayTheSoundFileTimerHandler(); };
    Timer2.OnTimer = [this] { ResyncTimerHandler(); };
}

TtytFrame::~TtytFrame()
{
    Timer1.Stop();
    Timer2.Stop();
    if (FMusicPlayer) {
        FMusicPlayer->OnFinished = nullptr;
        FMusicPlayer->Close();
    }
}

void TtytFrame::sendOut(const QString& Word)
{
    QString msg = Word;
    Raise(OnSendOut, msg);
}

bool TtytFrame::PlayingLook() const
{
    return playPicture->isChecked();
}

QString TtytFrame::NoLessonText() const
{
    return noLessonLabel->isVisibleTo(this) ? noLessonLabel->text() : QString();
}

void TtytFrame::setPlayLook(bool Forwards)
{
    playPicture->setChecked(Forwards);
}

void TtytFrame::showNoLesson(bool Shown)
{
    noLessonLabel->setVisible(Shown);
    if (Shown)
        noLessonLabel->raise();
}

void TtytFrame::prepare()
{
    NowJumping = false;
    FIfJustDragBar = false;
    NowPlayingMovie = false;
    setPlayLook(false);
    showNoLesson(true);
    playPicture->setEnabled(true);
    CurrentStatus = tspNone;
    if (!selfPu) {
        selfPu = std::make_unique<go::forplay_work::TAliasQipu>();
        selfPu->ClearAll();
    }
    if (!xBoard) {
        xBoard = new go::study::TvgWQBoard(Rectangle1);
        xBoard->SetQiBuffer(whiteimg, blackimg);
        xBoard->SetShowCor(false);
        xBoard->Clear();
        xBoard->hide();
        xBoard->SetBoardType(taBTLocal);
        xBoard->OnSendOut = [](QString&) {};
        Indicator = NewBoardMarker(xBoard, true, QStringLiteral("movecursor"));
        Indicator->hide();
        Indicator->resize(2, 2);
        xBoard->SetIndicator(Indicator, 9, 9);
        ActiveIndicator = NewBoardMarker(xBoard, false, QStringLiteral("activeindicator"));
        xBoard->SetActiveIndicator(ActiveIndicator, 9, 9);
        xBoard->ShowIndicator(false);
        xBoard->pu = selfPu.get();
    }
    LayoutListenFrame();
    mCTNLoaded = false;
    if (!Controlbar) {
        Controlbar = new TcustomProgressBar(seekArea);
        Controlbar->setGeometry(seekArea->rect());
        Controlbar->Setmax(60);
        Controlbar->Setvalue(0);
        Controlbar->OnSendOut = [this](QString& Msg) { OnListenSeekMessage(Msg); };
    }
}

void TtytFrame::PlaySoundFile(const QString& fileName)
{
    if (!QFile::exists(fileName)) {
        showNoLesson(true);
        playPicture->setEnabled(false);
        return;
    }
    showNoLesson(false);
    QFile file(fileName);
    fileStream = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    loadLesson();
}

void TtytFrame::loadLesson()
{
    if (!selfPu)
        prepare();
    TListenLesson lesson;
    if (!LoadLessonStream(fileStream, lesson))
        return;
    selfPu->ClearAll();
    if (!lesson.Record.isEmpty()) {
        TMemoryStream record(lesson.Record);
        try {
            selfPu->LoadFromStream(record);
        } catch (const std::exception&) {
            // A damaged record is an empty one.
            selfPu->ClearAll();
        }
    }
    selfEvents.Clear();
    if (!lesson.Events.isEmpty()) {
        TMemoryStream events(lesson.Events);
        try {
            selfEvents.LoadFromStream(events);
        } catch (const std::exception&) {
            selfEvents.Clear();
        }
    }
    NewImageStream = TMemoryStream(lesson.Frames);
    oggStreamFormCTN = lesson.Audio;
    buildBoard();
    mCTNLoaded = true;
    openAudio();
    sendOut(QStringLiteral("duration %1").arg(FBarMax));
    Controlbar->Setvalue(0);
    FCurrentPlayPos = 0;
    FMusicPlayer->Pause();
    CurrentStatus = tspPause;
    Timer1.Start();
    ShowFirstFrame();
}

void TtytFrame::buildBoard()
{
    const int side = std::min(Layout2->width(), Layout2->height());
    Rectangle1->setGeometry((Layout2->width() - side) / 2, 0, side, side);
    // A new board for the lesson's record.
    delete xBoard;
    xBoard = new go::study::TvgWQBoard(Rectangle1);
    xBoard->setObjectName(QStringLiteral("xBoard"));
    xBoard->SetQiBuffer(whiteimg, blackimg);
    const int32_t size = selfPu->BoardSize >= 2 && selfPu->BoardSize <= 19 ? selfPu->BoardSize : 19;
    xBoard->SetBoardsize(size);
    xBoard->SetWriteCount(false);
    xBoard->SetShowCor(true);
    xBoard->setGeometry(0, 0, side, side);
    xBoard->show();
    xBoard->SetBoardType(taBTLocal);
    xBoard->OnSendOut = [](QString&) {};
    Indicator = NewBoardMarker(xBoard, true, QStringLiteral("movecursor"));
    Indicator->hide();
    xBoard->SetIndicator(Indicator, 9, 9);
    ActiveIndicator = NewBoardMarker(xBoard, false, QStringLiteral("activeindicator"));
    xBoard->SetActiveIndicator(ActiveIndicator, 9, 9);
    xBoard->ShowIndicator(false);
    xBoard->pu = selfPu.get();
    try {
        xBoard->GotoStep(-4);
    } catch (const std::exception&) {
        // A record the board cannot show leaves it empty.
    }
}

void TtytFrame::openAudio()
{
    NowPlayingMovie = FMusicPlayer->Open(oggStreamFormCTN, media::TMediaFormat::Ogg);
    AudioLength = NowPlayingMovie ? FMusicPlayer->Duration() : 0;
    FBarMax = RoundSeconds(AudioLength);
    Controlbar->Setmax(FBarMax);
    Controlbar->Setvalue(0);
}

void TtytFrame::closeAudio()
{
    if (NowPlayingMovie)
        FMusicPlayer->Close();
    NowPlayingMovie = false;
}

void TtytFrame::ShowFirstFrame()
{
    for (uint32_t t = FirstFrameStep; t <= FirstFrameLimit; t += FirstFrameStep) {
        if (selfEvents.MoveTo(t, true, NowJumping)) {
            showCurrentFrame();
            NowJumping = false;
            break;
        }
    }
    NewImageStream.SetPosition(0);
    selfEvents.First();
}

void TtytFrame::showCurrentFrame()
{
    const go::TSingleAuEventPoint* p = selfEvents.CurrentNode();
    if (!p || !xBoard)
        return;
    // A position outside the frame data, or a frame the board refuses, shows nothing.
    if (p->StreamPos < 0 || p->StreamPos > NewImageStream.Size() - 4)
        return;
    NewImageStream.SetPosition(p->StreamPos + 4);
    try {
        xBoard->ReadFrameImageFromStream(NewImageStream);
    } catch (const std::exception&) {
    }
}

void TtytFrame::PlaySoundSource()
{
    if (!mCTNLoaded || !FMusicPlayer || !xBoard)
        return;
    if (CurrentStatus == tspPlaying) {
        FMusicPlayer->Pause();
        CurrentStatus = tspPause;
    } else if (CurrentStatus == tspPause) {
        FMusicPlayer->Play();
        CurrentStatus = tspPlaying;
    } else {
        openAudio();
        FMusicPlayer->Play();
        CurrentStatus = tspPlaying;
    }
    if (CurrentStatus == tspPlaying) {
        setPlayLook(true);
        Timer1.Start();
    } else {
        setPlayLook(false);
        Timer1.Stop();
        Timer2.Stop();
    }
}

void TtytFrame::PlayTheSoundFileTimerHandler(uint32_t)
{
    if (!Timer2.Enabled())
        Timer2.Start();
    if (!mCTNLoaded || CurrentStatus != tspPlaying)
        return;
    FCurrentPlayPos += Timer1.Interval() / 1000.0;
    const int64_t t = std::llround(std::nearbyint(FCurrentPlayPos * 1000));
    const int32_t value = RoundSeconds(FCurrentPlayPos);
    Controlbar->Setvalue(value);
    sendOut(QStringLiteral("pos %1").arg(value));
    if (value < FBarMax) {
        if (t >= 0 && selfEvents.MoveTo(uint32_t(t), true, NowJumping))
            showCurrentFrame();
        NowJumping = false;
    } else {
        FinishPlayback();
    }
}

void TtytFrame::ResyncTimerHandler()
{
    if (!Timer1.Enabled()) {
        Timer2.Stop();
        return;
    }
    if (FIfJustDragBar)
        FIfJustDragBar = false;
    else
        FCurrentPlayPos = FMusicPlayer->Position();
}

void TtytFrame::PlayForward()
{
    NowJumping = true;
    const double to = std::min(FMusicPlayer->Position() + 5, AudioLength);
    FMusicPlayer->SetPosition(to);
    FCurrentPlayPos = to;
}

void TtytFrame::PlayBackward()
{
    NowJumping = true;
    const double to = std::max(FMusicPlayer->Position() - 5, 0.0);
    FMusicPlayer->SetPosition(to);
    FCurrentPlayPos = to;
}

void TtytFrame::SetPlayProgress(float value)
{
    FIfJustDragBar = true;
    CurrentStatus = tspPlaying;
    FCurrentPlayPos = value;
    FMusicPlayer->Pause();
    FMusicPlayer->SetPosition(value);
    FMusicPlayer->Play();
    Timer1.Start();
}

void TtytFrame::OnListenSeekMessage(QString& Msg)
{
    int32_t seconds = 0;
    if (!ReadSeekWord(Msg, seconds))
        return;
    NowJumping = true;
    switch (CurrentStatus) {
    case tspNone:
        PlaySoundSource();
        setPlayLook(CurrentStatus == tspPlaying);
        Timer1.Start();
        break;
    case tspPlaying:
        FMusicPlayer->SetPosition(seconds);
        Timer1.Start();
        break;
    case tspPause:
        setPlayLook(true);
        FMusicPlayer->SetPosition(seconds);
        FMusicPlayer->Play();
        CurrentStatus = tspPlaying;
        Timer1.Start();
        break;
    }
}

void TtytFrame::FinishPlayback()
{
    Timer1.Stop();
    if (Controlbar)
        Controlbar->Setvalue(0);
    FCurrentPlayPos = 0;
    setPlayLook(false);
    ShowFirstFrame();
    sendOut(QStringLiteral("finish"));
    NowJumping = false;
    FIfJustDragBar = false;
    FMusicPlayer->Pause();
    CurrentStatus = tspNone;
}

void TtytFrame::Back()
{
    Timer1.Stop();
    Timer2.Stop();
    closeAudio();
    NowJumping = false;
    oggStreamFormCTN.clear();
    NewImageStream = TMemoryStream();
    CurrentStatus = tspNone;
    setPlayLook(false);
    showNoLesson(true);
    sendOut(QStringLiteral("close"));
}

void TtytFrame::closeApp()
{
    Timer1.Stop();
    closeAudio();
    NowJumping = false;
    oggStreamFormCTN.clear();
    NewImageStream = TMemoryStream();
    selfEvents.Clear();
    CurrentStatus = tspNone;
    sendOut(QStringLiteral("ok"));
}

void TtytFrame::SetKechengNo(int32_t inNo)
{
    titleText->setText(ListenLessonTitle(inNo));
}

void TtytFrame::resizeFrame()
{
    LayoutListenFrame();
}

void TtytFrame::resizeEvent(QResizeEvent*)
{
    LayoutListenFrame();
}

void TtytFrame::LayoutListenFrame()
{
    if (xBoard && xBoard->WriteCount())
        xBoard->repaintCount();
    const double a = width() / double(DesignWidth);
    const double b = height() / double(DesignHeight);
    PlaceDesignRect(playArea, QRectF(784, 120, 140, 196), a, b);
    playPicture->setGeometry(playArea->rect());
    PlaceDesignRect(titleText, QRectF(750, 20, 235, 50), a, b);
    QFont font = titleText->font();
    font.setPixelSize(std::max(1, qRound(22 * b)));
    titleText->setFont(font);
    PlaceDesignRect(seekArea, QRectF(760, 392, 201, 50), a, b);
    if (Controlbar)
        Controlbar->setGeometry(seekArea->rect());
    PlaceDesignRect(backButton, QRectF(880, 648, 117, 102), a, b);
    PlaceDesignRect(button2, QRectF(750, 648, 117, 102), a, b);
    PlaceDesignRect(button3, QRectF(880, 520, 117, 102), a, b);
    // The board area: the frame's left part, beside the buttons.
    Layout2->setGeometry(0, 0, qRound(740 * a), height());
    noLessonLabel->setGeometry(Layout2->rect());
}

} // namespace homework
