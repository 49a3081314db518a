/*
 * Plays a video inside one widget and reports its progress to the host as short text messages. The
 * StartPlayVideo overloads open a file, a stream or a chapter's parts, and afterOpen starts
 * playback and both timers. An empty FCurrentSrcArray means a single movie; otherwise
 * PlaybackFinished moves FCurrentSrcIndex on and opens the next part. Clicks, keys and the host's
 * buttons meet in the same img_ methods, so the play sign, the player and the messages change
 * together. updateTime drives the "pos" messages, and DissolveTime lowers the control bar when the
 * pointer rests.
 */
#include "homework/videoPlayF.h"

#include "common/newprogressbar.h"
#include "homework/BaseDataStructure.h"
#include "homework/CommonUtils.h"
#include "homework/FrameTip.h"
#include "homework/LogUtils.h"
#include "homework/chapterSource.h"
#include "homework/homeworkContext.h"
#include "platform/media/videoView.h"

#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVariantAnimation>
#include <cmath>

namespace homework {

namespace {
const QString VideoTag = QStringLiteral("videoPlayF");
const QString MovExtension = QStringLiteral(".mov");

// The big play sign over a stopped video: a dark round plate with a white triangle, lighter
// under the pointer.
QImage playSign(bool Hover)
{
    QImage image(136, 135, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 230), 5));
    p.setBrush(QColor(0, 0, 0, Hover ? 110 : 150));
    p.drawEllipse(QRectF(6, 6, 124, 123));
    QPainterPath triangle;
    triangle.moveTo(54, 38);
    triangle.lineTo(98, 67.5);
    triangle.lineTo(54, 97);
    triangle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawPath(triangle);
    return image;
}

// The extension of a name: from its last "." on, empty without one.
QString extensionOf(const QString& Name)
{
    const qsizetype dot = Name.lastIndexOf(u'.');
    return dot < 0 ? QString() : Name.mid(dot);
}

// The digits that end right before the extension, leading zeros dropped ("0" for zeros
// only); empty when there are none.
QString partNumber(const QString& Name)
{
    qsizetype end = Name.lastIndexOf(u'.');
    if (end < 0)
        end = Name.size();
    qsizetype start = end;
    while (start > 0 && Name[start - 1] >= u'0' && Name[start - 1] <= u'9')
        --start;
    if (start == end)
        return {};
    // For "a010.mov" the run is "010" and one zero is dropped, leaving "10". The loop stops before
    // the last digit, so "000" still gives "0".
    QString digits = Name.mid(start, end - start);
    qsizetype zeros = 0;
    while (zeros < digits.size() - 1 && digits[zeros] == u'0')
        ++zeros;
    return digits.mid(zeros);
}

// Whether the part number A is smaller than B (both digit runs without leading zeros).
bool numberBelow(const QString& A, const QString& B)
{
    // Comparing text lets a digit run of any length be ordered without overflow. "9" is below "10"
    // because it is shorter; runs of equal length, such as "12" and "15", compare digit by digit.
    return A.size() != B.size() ? A.size() < B.size() : A < B;
}

QLabel* newTip(QWidget* Parent, const QString& Name)
{
    auto* tip = new QLabel(Parent);
    tip->setObjectName(Name);
    // fade raises a tip above the touch layer, so without this a click on a tip would not reach
    // the picture.
    tip->setAttribute(Qt::WA_TransparentForMouseEvents);
    // fade casts the widget's effect to this type without a check, so each widget given to it
    // needs an opacity effect.
    tip->setGraphicsEffect(new QGraphicsOpacityEffect(tip));
    tip->hide();
    return tip;
}
} // namespace

// Each pass carries the largest number of a run to the run's end, so as many passes as sources are
// enough. With a10.mov, a2.mov, x.dat, a1.mov the first two are exchanged, but a1.mov stays last
// because x.dat separates it from them. Equal numbers keep their order.
void SortVideoParts(TVideoSources& Sources)
{
    const size_t n = Sources.size();
    std::vector<QString> numbers;
    numbers.reserve(n);
    // A null source gets an empty number, which keeps it in place.
    for (const auto& s : Sources)
        numbers.push_back(s ? partNumber(s->SourceName) : QString());
    auto isPart = [&](size_t i) {
        return Sources[i] && extensionOf(Sources[i]->SourceName) == MovExtension &&
               !numbers[i].isEmpty();
    };
    for (size_t pass = 0; pass < n; ++pass)
        for (size_t i = 0; i + 1 < n; ++i)
            if (isPart(i) && isPart(i + 1) && numberBelow(numbers[i + 1], numbers[i])) {
                std::swap(Sources[i], Sources[i + 1]);
                // The numbers move with their sources, or the next comparison would use the number
                // of another source.
                std::swap(numbers[i], numbers[i + 1]);
            }
}

TVideoTouchLayer::TVideoTouchLayer(QWidget* Parent) : QWidget(Parent)
{
    // Without tracking, Qt delivers moves only while a button is held, and a resting bar would not
    // come back on a plain move.
    setMouseTracking(true);
}

void TVideoTouchLayer::enterEvent(QEnterEvent*)
{
    if (OnPointerCross)
        OnPointerCross(true);
}

void TVideoTouchLayer::leaveEvent(QEvent*)
{
    if (OnPointerCross)
        OnPointerCross(false);
}

void TVideoTouchLayer::mouseReleaseEvent(QMouseEvent* Event)
{
    // The release that ends a double click is no click of its own.
    if (Event->button() == Qt::LeftButton && !FAfterDoubleClick && OnClick)
        OnClick();
    FAfterDoubleClick = false;
}

void TVideoTouchLayer::mouseDoubleClickEvent(QMouseEvent* Event)
{
    // Qt sends press, release, double click, release. The first release has already called
    // OnClick, so a double click gives one OnClick followed by one OnDoubleClick.
    FAfterDoubleClick = true;
    if (Event->button() == Qt::LeftButton && OnDoubleClick)
        OnDoubleClick();
}

void TVideoTouchLayer::mouseMoveEvent(QMouseEvent*)
{
    if (OnPointerMove)
        OnPointerMove();
}

TPlayVideoFrame::TPlayVideoFrame(THomeworkContext& Context, QWidget* AOwner)
    : QWidget(AOwner), FContext(Context)
{
    // Later siblings lie above earlier ones, so the order of creation matters: the touch layer
    // covers the video to receive its clicks, and the play sign and the bar lie above the touch
    // layer.
    Layout1 = new QWidget(this);
    Layout1->setObjectName(QStringLiteral("Layout1"));
    Layout1->setAutoFillBackground(true);
    QPalette black = Layout1->palette();
    black.setColor(QPalette::Window, Qt::black);
    Layout1->setPalette(black);
    AVView1 = new media::TVideoView(Layout1);
    AVView1->setObjectName(QStringLiteral("AVView1"));
    img_forwardTip = newTip(Layout1, QStringLiteral("img_forwardTip"));
    img_backwardTip = newTip(Layout1, QStringLiteral("img_backwardTip"));
    lyt_tip = new QWidget(Layout1);
    lyt_tip->setObjectName(QStringLiteral("lyt_tip"));
    lyt_tip->setGraphicsEffect(new QGraphicsOpacityEffect(lyt_tip));
    lyt_tip->setAutoFillBackground(true);
    lyt_tip->setPalette(black);
    lyt_tip->hide();
    txt_tip = new QLabel(QStringLiteral("再按一次，退出播放"), lyt_tip);
    txt_tip->setAlignment(Qt::AlignCenter);
    QFont tipFont = txt_tip->font();
    tipFont.setPixelSize(20);
    txt_tip->setFont(tipFont);
    txt_tip->setStyleSheet(QStringLiteral("color: white; background: black;"));
    Rectangle3 = new TVideoTouchLayer(Layout1);
    Rectangle3->setObjectName(QStringLiteral("Rectangle3"));
    Rectangle3->OnClick = [this] { img_pauseClick(); };
    Rectangle3->OnDoubleClick = [this] { Rectangle3DblClick(); };
    Rectangle3->OnPointerMove = [this] { PointerMoved(QStringLiteral("Rectangle3MouseMove")); };
    // Entering and leaving are only logged.
    Rectangle3->OnPointerCross = [this](bool Entered) {
        TLogger::GetInstance().d(VideoTag, this,
                                 Entered ? QStringLiteral("AVView1MouseEnter")
                                         : QStringLiteral("AVView1MouseLeave"));
    };
    img_play = new THoverPicture(playSign(false), playSign(true), Layout1);
    img_play->setObjectName(QStringLiteral("img_play"));
    img_play->hide();
    img_play->OnClick = [this] { img_playClick(); };
    Layout2 = new QWidget(Layout1);
    Layout2->setObjectName(QStringLiteral("Layout2"));
    // The chapter page shows its own controls.
    Layout2->hide();
    lyt_progressBar = new QWidget(Layout2);
    img_pause = new QPushButton(Layout2);
    QObject::connect(img_pause, &QPushButton::clicked, this, [this] { img_pauseClick(); });
    img_backward = new QPushButton(Layout2);
    QObject::connect(img_backward, &QPushButton::clicked, this, [this] { img_backwardClick(); });
    img_forward = new QPushButton(Layout2);
    QObject::connect(img_forward, &QPushButton::clicked, this, [this] { img_forwardClick(); });
    txt_time = new QLabel(Layout2);
    Controlbar = new TcustomProgressBar(lyt_progressBar);
    Controlbar->Setmax(60);
    Controlbar->Setvalue(0);
    Controlbar->OnSendOut = [this](QString& Msg) { MsgFromControlbar(Msg); };

    // The context's factory takes precedence over the platform's default. It has to return a
    // player, which is used at once and from then on without a null check.
    const auto make =
        FContext.MediaPlayers ? FContext.MediaPlayers : media::DefaultMediaPlayerFactory();
    FPlayer = make();
    FPlayer->SetVolume(1);
    FPlayer->OnFinished = [this] { PlaybackFinished(); };
    AVView1->SetPlayer(FPlayer.get());
    updateTime.OnTimer = [this] { updateTick(); };
    DissolveTime.OnTimer = [this] { dissolveTick(); };
    resize(DesignWidth, DesignHeight);
    // Qt holds back the resize event of a widget that is not shown yet, so the first layout is
    // made directly.
    Layout1Resize();
}

// FPlayer is a member and goes before QWidget deletes the child widgets, so the view must let go
// of it here. OnFinished is cleared before Close so that closing cannot call back into a frame
// being destroyed.
TPlayVideoFrame::~TPlayVideoFrame()
{
    updateTime.Stop();
    DissolveTime.Stop();
    AVView1->SetPlayer(nullptr);
    FPlayer->OnFinished = nullptr;
    FPlayer->Close();
}

void TPlayVideoFrame::sendOut(const QString& Word)
{
    QString msg = Word;
    Raise(OnSendOut, msg);
}

bool TPlayVideoFrame::openMovie(const QString& fileName, const QString& Hint)
{
    if (!FPlayer->OpenFile(fileName, Hint))
        return false;
    afterOpen();
    return true;
}

// Runs after each successful open, also for each later part of a chapter, so the host gets a new
// "duration" whenever the file changes. The bar is raised and its countdown starts again from 0.
void TPlayVideoFrame::afterOpen()
{
    FPlayer->Play();
    sendOut(QStringLiteral("duration %1").arg(RoundSeconds(FPlayer->Duration())));
    updateTime.Start();
    FDissolveCount = 0;
    DissolveTime.Start();
    FBarSunk = false;
    Layout2->move(0, height() - Layout2->height());
}

bool TPlayVideoFrame::StartPlayVideo(const QString& fileName)
{
    FCurrentSrcArray.clear();
    FCurrentSrcPath.clear();
    FCurrentSrcIndex = 0;
    return openMovie(fileName);
}

bool TPlayVideoFrame::StartPlayVideo(const QByteArray& stream, const QString& postFix)
{
    // Tested before anything is cleared, so an empty stream leaves the current movie and part list
    // as they are.
    if (stream.isEmpty())
        return true;
    FCurrentSrcArray.clear();
    FCurrentSrcPath.clear();
    FCurrentSrcIndex = 0;
    if (!FPlayer->OpenStream(stream, postFix))
        return false;
    afterOpen();
    return true;
}

// Index has to be inside the part list. Only the file name of the stored name is kept and is
// joined to the path without adding a separator.
QString TPlayVideoFrame::partFile(int32_t Index) const
{
    const QString stored =
        chapterSource::StoredFileName(FCurrentSrcArray[size_t(Index)]->SourceName);
    return FCurrentSrcPath + QFileInfo(stored).fileName();
}

bool TPlayVideoFrame::StartPlayVideo(const TSingleChapterItem& chapterItem, const QString& path)
{
    FCurrentSrcArray.clear();
    // The frame plays from its own copies, so sorting does not reorder the chapter's list and the
    // chapter need not outlive playback. Null sources are left out, which lets the later code use
    // each entry unchecked.
    for (const auto& source : chapterItem.FSrcArray)
        if (source) {
            auto copy = std::make_unique<TChapterSourceItem>();
            source->AssignTo(*copy);
            FCurrentSrcArray.push_back(std::move(copy));
        }
    SortVideoParts(FCurrentSrcArray);
    FCurrentSrcPath = path;
    return playFirstPart();
}

// A true result does not mean that something plays: it also covers a list without a ".mov" part
// and a missing file. A caller that needs to know asks the player whether it is open.
bool TPlayVideoFrame::playFirstPart()
{
    // Other sources (".dat" pieces) may stand before the first part.
    FCurrentSrcIndex = 0;
    while (size_t(FCurrentSrcIndex) < FCurrentSrcArray.size() &&
           extensionOf(FCurrentSrcArray[size_t(FCurrentSrcIndex)]->SourceName) != MovExtension)
        ++FCurrentSrcIndex;
    if (size_t(FCurrentSrcIndex) >= FCurrentSrcArray.size())
        return true;
    const QString first = partFile(FCurrentSrcIndex);
    if (!QFile::exists(first))
        return true;
    return openMovie(first, MovExtension);
}

// Seeks for the host and always resumes, even from a pause. The timer is started and the sign
// hidden to match, but no "play" is sent.
void TPlayVideoFrame::SetPlayProgress(float value)
{
    FPlayer->Pause();
    FPlayer->SetPosition(value);
    FPlayer->Play();
    updateTime.Start();
    img_play->hide();
}

void TPlayVideoFrame::MsgFromControlbar(QString& Msg)
{
    int32_t seconds = 0;
    // Messages of the bar that do not read as a seek are ignored.
    if (!ReadSeekWord(Msg, seconds))
        return;
    updateTime.Stop();
    FPlayer->Pause();
    FPlayer->SetPosition(seconds);
    FPlayer->Play();
    updateTime.Start();
    img_play->hide();
}

// Toggles between playing and stopped, for the buttons, the picture and the OK key alike. A
// playing video is stopped, a paused one goes on from its position, and one that is neither starts
// over.
void TPlayVideoFrame::img_pauseClick()
{
    if (!FPlayer->IsOpen())
        return;
    if (FPlayer->IsPlaying()) {
        showStopped();
        return;
    }
    // Paused, or stopped at the end: played to its end, the video starts again (a chapter's
    // from its first part).
    if (!FPlayer->IsPaused()) {
        // An index equal to the number of parts is the mark PlaybackFinished leaves after the last
        // one. A single movie, or a chapter that stopped earlier, only rewinds the file that is
        // open.
        if (!FCurrentSrcArray.empty() && size_t(FCurrentSrcIndex) >= FCurrentSrcArray.size()) {
            updateTime.Stop();
            FPlayer->Close();
            // playFirstPart returns true for a missing file too, so IsOpen decides whether there
            // is something to play.
            if (!playFirstPart() || !FPlayer->IsOpen())
                return;
        } else {
            FPlayer->SetPosition(0);
        }
    }
    FPlayer->Play();
    updateTime.Start();
    img_pause->setEnabled(true);
    img_play->hide();
    sendOut(QStringLiteral("play"));
}

void TPlayVideoFrame::showStopped()
{
    FPlayer->Pause();
    // While stopped, the small button is disabled and playback resumes through the sign, the
    // picture, the OK key or the host.
    img_pause->setEnabled(false);
    img_play->show();
    // A tip that has faded was raised too, so the sign is put on top again.
    img_play->raise();
    sendOut(QStringLiteral("pause"));
}

// The first click of the pair has already toggled playback, and this second toggle restores it.
// Starting from a playing video in the normal layer, the host hears "pause", "play" and
// "fullscreen".
void TPlayVideoFrame::Rectangle3DblClick()
{
    FCurrentScreenStatus = FCurrentScreenStatus == 0 ? 1 : 0;
    img_pauseClick();
    sendOut(FCurrentScreenStatus == 1 ? QStringLiteral("fullscreen")
                                      : QStringLiteral("normalscreen"));
}

void TPlayVideoFrame::fade(QWidget* Tip)
{
    auto* effect = static_cast<QGraphicsOpacityEffect*>(Tip->graphicsEffect());
    effect->setOpacity(1);
    Tip->show();
    Tip->raise();
    // The tip owns the animation, which deletes itself when it stops. The widget stays shown at
    // opacity 0, so each fade begins by setting the opacity back to 1.
    auto* animation = new QVariantAnimation(Tip);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    animation->setDuration(1000);
    QObject::connect(animation, &QVariantAnimation::valueChanged, effect,
                     [effect](const QVariant& v) { effect->setOpacity(v.toDouble()); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TPlayVideoFrame::img_backwardClick()
{
    fade(img_backwardTip);
    // The target is held at the start: from second 3 it would be -2 and becomes 0.
    FPlayer->SetPosition(std::max(0.0, FPlayer->Position() - 5));
}

void TPlayVideoFrame::img_forwardClick()
{
    fade(img_forwardTip);
    // Held at the end in the same way: from 58 of 60 seconds it goes to 60, not 63.
    FPlayer->SetPosition(std::min(FPlayer->Duration(), FPlayer->Position() + 5));
}

// Leaving takes two presses: the first shows the tip and sets the count to 1, the second closes
// the movie, stops both timers, sends "close" and sets the count back to 0.
void TPlayVideoFrame::BackPress()
{
    if (FBackPressCount == 0) {
        fade(lyt_tip);
        FBackPressCount = 1;
        return;
    }
    if (FPlayer->IsOpen())
        FPlayer->Close();
    updateTime.Stop();
    sendOut(QStringLiteral("close"));
    FBackPressCount = 0;
    img_play->hide();
    DissolveTime.Stop();
}

void TPlayVideoFrame::Back()
{
    FCurrentSrcArray.clear();
    FCurrentSrcPath.clear();
    FCurrentSrcIndex = 0;
    // Acts as if the first press had been made, so BackPress closes at once without the tip.
    FBackPressCount = 1;
    BackPress();
}

void TPlayVideoFrame::PlaybackFinished()
{
    // The end stops the video: the play sign shows and "pause" goes out.
    if (FCurrentSrcArray.empty()) {
        showStopped();
        return;
    }
    // The index moves before it is tested. With two ".mov" parts, the first end makes it 1 and
    // opens the second part; the second end makes it 2, which stops the chapter.
    ++FCurrentSrcIndex;
    if (size_t(FCurrentSrcIndex) >= FCurrentSrcArray.size()) {
        showStopped();
        return;
    }
    const QString fileName = partFile(FCurrentSrcIndex);
    TLogger::GetInstance().d(VideoTag, this,
                             QStringLiteral("AVPlayer1PlaybackFinished--fileName:") + fileName);
    if (extensionOf(FCurrentSrcArray[size_t(FCurrentSrcIndex)]->SourceName) != MovExtension) {
        showStopped();
        return;
    }
    // A missing part ends the chain; a part that does not open too.
    if (!QFile::exists(fileName))
        return;
    // The old file is closed before the next opens. Only a successful open starts the timer again,
    // so after a failed one no "pos" goes out.
    updateTime.Stop();
    FPlayer->Close();
    openMovie(fileName, MovExtension);
}

void TPlayVideoFrame::updateTick()
{
    if (!FPlayer->IsOpen())
        return;
    // During a pause the position is not sent again; the view is only repainted.
    if (!FPlayer->IsPaused())
        sendOut(QStringLiteral("pos %1").arg(RoundSeconds(FPlayer->Position())));
    else
        AVView1->update();
}

// Raises the bar and restarts its countdown. The key methods call it after their action, so a key
// press counts as a pointer move.
void TPlayVideoFrame::PointerMoved(const QString& EventName)
{
    TLogger::GetInstance().d(VideoTag, this, EventName);
    FDissolveCount = 0;
    FBarSunk = false;
    Layout2->move(0, height() - Layout2->height());
}

void TPlayVideoFrame::dissolveTick()
{
    if (FBarSunk)
        return;
    // The fifth tick without a pointer move sinks the bar to just below the frame. From then on
    // the ticks do nothing until PointerMoved or afterOpen raises it.
    if (++FDissolveCount >= 5) {
        FBarSunk = true;
        Layout2->move(0, height());
        FDissolveCount = 0;
    }
}

void TPlayVideoFrame::ResponseToVKLeft()
{
    img_backwardClick();
    PointerMoved(QStringLiteral("ResponseToVKLeft"));
}

void TPlayVideoFrame::ResponseToVKRight()
{
    img_forwardClick();
    PointerMoved(QStringLiteral("ResponseToVKRight"));
}

void TPlayVideoFrame::ResponeseToOK()
{
    img_pauseClick();
    PointerMoved(QStringLiteral("ResponeseToOK"));
}

void TPlayVideoFrame::resizeEvent(QResizeEvent*)
{
    Layout1->setGeometry(rect());
    Layout1Resize();
}

// Scales the design positions by width and height separately. At 1590 by 1088 both factors are 2,
// so the pause button goes from 40, 8 to 80, 16.
void TPlayVideoFrame::Layout1Resize()
{
    const double a = width() / double(DesignWidth);
    const double b = height() / double(DesignHeight);
    auto box = [](double X, double Y, double W, double H) {
        return QRect(qRound(X), qRound(Y), qRound(W), qRound(H));
    };
    Layout1->setGeometry(rect());
    AVView1->setGeometry(Layout1->rect());
    Rectangle3->setGeometry(Layout1->rect());
    const int barHeight = qRound(BarHeight * b);
    // A sunk bar stays below the frame when the size changes.
    Layout2->setGeometry(0, FBarSunk ? height() : height() - barHeight, width(), barHeight);
    img_pause->setGeometry(box(40 * a, 8 * b, 40 * a, 41 * b));
    lyt_progressBar->setGeometry(box(104 * a, 32 * b, 417 * a, 9 * b));
    Controlbar->setGeometry(lyt_progressBar->rect());
    txt_time->setGeometry(box(520 * a, 22 * b, 120 * a, 17 * b));
    QFont timeFont = txt_time->font();
    // Qt accepts only pixel sizes above 0, so a very narrow frame still gets 1.
    timeFont.setPixelSize(std::max(1, qRound(12 * a)));
    txt_time->setFont(timeFont);
    img_backward->setGeometry(box(640 * a, 22 * b, 30 * a, 22 * b));
    img_forward->setGeometry(box(688 * a, 22 * b, 30 * a, 22 * b));
    auto centred = [&](QWidget* W, double Wd, double Ht) {
        const QSize s(qRound(Wd), qRound(Ht));
        // The play sign is a picture button of a fixed size.
        W->setFixedSize(s);
        W->move((width() - s.width()) / 2, (height() - s.height()) / 2);
    };
    centred(img_play, 136 * a, 135 * b);
    centred(img_forwardTip, 99 * a, 61 * b);
    centred(img_backwardTip, 99 * a, 61 * b);
    const QSize tip(qRound(289 * a), qRound(50 * b));
    // The tip is centred 10 pixels above the bar. At the design size its left is (795 - 289) / 2 =
    // 253 and its top 544 - 58 - 10 - 50 = 426.
    lyt_tip->setGeometry((width() - tip.width()) / 2, height() - barHeight - 10 - tip.height(),
                         tip.width(), tip.height());
    txt_tip->setGeometry(lyt_tip->rect());
}

} // namespace homework
