#pragma once
// The praise animation: applause, a thumbs-up or a nod, shown as a loop of four pictures with
// a sound, over the class board when the server asks for it.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "classroom/classParts.h"
#include "go/board/boardTimer.h"
#include "platform/media/sound.h"

namespace classroom {

// The animation's event: "Back" when the animation is over.
using TSendOut_Animation = std::function<void(QString Msg)>;

class TAnimationF : public QWidget {
public:
    // The pictures and sounds are read from ProgramFolder (ending in "/").
    TAnimationF(QWidget* AOwner, QString ProgramFolder);
    ~TAnimationF() override;

    // Starts the animation of kind inType (1 applause, 2 thumbs-up, 3 nod), with its sound when
    // PlaySound is set; cuts a running one short (no "Back" for it). Any other kind only stops
    // what runs.
    void PlayAnimation(int32_t inType, bool PlaySound);
    // One tick of Timer1 (250 ms).
    void Timer1Timer();
    // The sound of the animation played to its end.
    void AVPlayer1PlaybackFinished();

    TSendOut_Animation OnSendOut;
    TImagePart* Image1;            // the picture shown, stretched over the frame
    go::TBoardTimer Timer1{250};   // the picture loop
    TSoundId AVPlayer1 = 0;        // the sound playing, 0 for none
    int32_t CurrentFrameIndex = 0; // the picture shown, 1 to TotalFrame
    int32_t TotalFrame = 0;
    int32_t CurrentPlayType = 0; // the kind running
    int32_t TimerCount = 0;
    int32_t theCounter = 0;    // pictures shown since the start
    bool NowPlaySound = false; // the animation's sound was started

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // The picture file of the kind's loop, n from 1.
    QString pictureFile(int32_t n) const;
    void loadPicture(int32_t n);
    void closeSound();
    // Sends "Back" once per animation.
    void back();

    QString FFolder;
    bool FBackSent = true;
};

} // namespace classroom
