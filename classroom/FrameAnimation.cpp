#include "classroom/FrameAnimation.h"

#include <QFile>
#include <QResizeEvent>

#include "platform/rtl/missingFiles.h"

namespace classroom {

namespace {
// The pictures "yyAnimation/<stem>-<n>.png" and the sound of each kind, from kind 1.
struct TPraiseKind {
    const char* Stem;
    const char* Sound;
};
constexpr TPraiseKind PraiseKinds[] = {
    {"guzhang", "yyAnimation/gz.mp3"},
    {"dianzan", "yyAnimation/dz.ogg"},
    {"diantou", "yyAnimation/dt.ogg"},
};
// Ticks after which the pictures end on their own.
constexpr int32_t LoopTicks = 16;

const TPraiseKind* kindOf(int32_t Type)
{
    return Type >= 1 && Type <= 3 ? &PraiseKinds[Type - 1] : nullptr;
}
} // namespace

TAnimationF::TAnimationF(QWidget* AOwner, QString ProgramFolder)
    : QWidget(AOwner), Image1(new TImagePart(this)), FFolder(std::move(ProgramFolder))
{
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Timer1.OnTimer = [this] { Timer1Timer(); };
    if (AOwner)
        setGeometry(AOwner->rect());
    show();
}

TAnimationF::~TAnimationF()
{
    Timer1.Stop();
    closeSound();
}

QString TAnimationF::pictureFile(int32_t n) const
{
    const TPraiseKind* kind = kindOf(CurrentPlayType);
    if (!kind)
        return {};
    return FFolder + QStringLiteral("yyAnimation/%1-%2.png").arg(QLatin1String(kind->Stem)).arg(n);
}

void TAnimationF::loadPicture(int32_t n)
{
    // A missing or unreadable picture leaves the previous one.
    const QString file = pictureFile(n);
    if (file.isEmpty() || !AskedFileExists(file))
        return;
    QImage picture(file);
    if (!picture.isNull())
        Image1->SetPicture(picture);
}

void TAnimationF::closeSound()
{
    if (AVPlayer1 != 0)
        CloseSound(AVPlayer1);
    AVPlayer1 = 0;
}

void TAnimationF::PlayAnimation(int32_t inType, bool PlaySound)
{
    Timer1.Stop();
    closeSound();
    const TPraiseKind* kind = kindOf(inType);
    if (!kind)
        return;
    CurrentFrameIndex = 1;
    TotalFrame = 4;
    CurrentPlayType = inType;
    TimerCount = LoopTicks;
    theCounter = 1;
    FBackSent = false;
    Timer1.Start();
    loadPicture(1);
    NowPlaySound = PlaySound;
    if (!PlaySound)
        return;
    const QString sound = QString::fromLatin1(kind->Sound);
    if (QFile::exists(FFolder + sound))
        AVPlayer1 = PlaySoundFile(FFolder + sound, this, [this] { AVPlayer1PlaybackFinished(); });
    // A missing file, or one that holds no sound, leaves the pictures to end the animation.
    if (AVPlayer1 == 0)
        NowPlaySound = false;
}

void TAnimationF::Timer1Timer()
{
    CurrentFrameIndex = CurrentFrameIndex >= TotalFrame ? 1 : CurrentFrameIndex + 1;
    ++theCounter;
    loadPicture(CurrentFrameIndex);
    if (theCounter < TimerCount)
        return;
    // Applause with its sound runs until the sound ends; the others end with their pictures.
    if (CurrentPlayType == 1 && NowPlaySound)
        return;
    Timer1.Stop();
    back();
}

void TAnimationF::AVPlayer1PlaybackFinished()
{
    AVPlayer1 = 0;
    Timer1.Stop();
    back();
}

void TAnimationF::back()
{
    if (FBackSent)
        return;
    FBackSent = true;
    if (OnSendOut)
        OnSendOut(QStringLiteral("Back"));
}

void TAnimationF::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    Image1->setGeometry(rect());
}

} // namespace classroom
