#pragma once
// TtytFrame: the listen frame of a textbook chapter. It plays a narrated board lesson (a
// ".mCTN" lesson file): the narration plays from memory while the study board shows, at set
// moments, the positions the narrator talks about. The chapter page drives it with its own
// controls and hears "duration ", "pos ", "finish", "close" and "ok"; the frame's own play
// button, title and seek bar exist and stay hidden.
//
// The playback runs on the frame's clock: every 200 ms tick moves it on by 0.2 s, and every
// 10 s it is set to the player's position again (unless a seek came in between). Seconds are
// rounded with halves to the even number.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "common/BasicClass.h"
#include "go/board/boardTimer.h"
#include "go/record/aliasActionRecorder.h"
#include "platform/media/mediaPlayer.h"
#include "platform/rtl/streams.h"

class QAbstractButton;
class QLabel;
class QPushButton;
class TcustomProgressBar;

namespace go::forplay_work {
class TAliasQipu;
}
namespace go::study {
class TvgWQBoard;
}

namespace homework {

class THomeworkContext;

// The blocks of a listen lesson file as read.
struct TListenLesson {
    QByteArray Record; // the record stream
    QByteArray Events; // the event list
    QByteArray Frames; // the board frames, each behind a 4-byte value
    QByteArray Audio;  // the Ogg narration
};

// The cap on the stored narration of a lesson file.
inline constexpr int64_t ListenAudioCap = int64_t(256) << 20;

// Reads a listen lesson file: the first word 201408 (anything else: false, nothing read),
// 1024 header bytes passed over, then four blocks, each an int64 byte count and its bytes,
// the first three inflated. A count of 0 or less is an empty block; a count beyond the bytes
// left makes that block and every later one empty; a block that does not inflate (or inflates
// past 64 MB) is empty; a narration beyond 256 MB is empty.
bool LoadLessonStream(const QByteArray& Bytes, TListenLesson& Lesson);

// The title of lesson n of the first textbook, empty for other numbers.
QString ListenLessonTitle(int32_t n);

enum TSoundPlayStatus { tspNone = 0, tspPlaying = 1, tspPause = 2 };

class TtytFrame : public QWidget {
public:
    static constexpr int DesignWidth = 1000;
    static constexpr int DesignHeight = 750;

    TtytFrame(THomeworkContext& Context, QWidget* AOwner);
    ~TtytFrame() override;

    TSendOut OnSendOut;

    void prepare();
    void PlaySoundFile(const QString& fileName);
    // Play/pause (the play button's action).
    void PlaySoundSource();
    void PlayForward();
    void PlayBackward();
    void SetPlayProgress(float value);
    // The playback tick (Timer1) and the resynchronisation (Timer2).
    void PlayTheSoundFileTimerHandler(uint32_t Counter = 0);
    void ResyncTimerHandler();
    // The frame's own seek bar's words.
    void OnListenSeekMessage(QString& Msg);
    void FinishPlayback();
    void Back();
    void closeApp();
    void SetKechengNo(int32_t inNo);
    void resizeFrame();
    void LayoutListenFrame();

    media::TMediaPlayer* Player() const { return FMusicPlayer.get(); }
    // Whether the play button shows its playing look.
    bool PlayingLook() const;
    // The "no listen part" text while shown, else empty.
    QString NoLessonText() const;

    go::TBoardTimer Timer1{200};
    go::TBoardTimer Timer2{10000};

    std::unique_ptr<go::forplay_work::TAliasQipu> selfPu;
    go::study::TvgWQBoard* xBoard = nullptr;
    QAbstractButton* Indicator = nullptr;
    QAbstractButton* ActiveIndicator = nullptr;
    go::forzuoye::TAuEventList selfEvents;
    TMemoryStream NewImageStream;
    QByteArray oggStreamFormCTN;
    QByteArray fileStream;
    bool mCTNLoaded = false;
    bool NowPlayingMovie = false;
    double AudioLength = 0;
    double FCurrentPlayPos = 0;
    bool NowJumping = false;
    bool FIfJustDragBar = false;
    TSoundPlayStatus CurrentStatus = tspNone;
    TcustomProgressBar* Controlbar = nullptr;

    QWidget* Layout2;    // the board area
    QWidget* Rectangle1; // the board's square in it
    QWidget* playArea;   // hidden
    QPushButton* playPicture;
    QLabel* titleText; // hidden
    QWidget* seekArea; // hidden, holds Controlbar
    QLabel* noLessonLabel;
    QPushButton* backButton;
    QPushButton* button2;
    QPushButton* button3;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void loadLesson();
    void buildBoard();
    void ShowFirstFrame();
    // Shows the frame of the current event.
    void showCurrentFrame();
    void openAudio();
    void closeAudio();
    void setPlayLook(bool Forwards);
    void showNoLesson(bool Shown);
    void sendOut(const QString& Word);

    THomeworkContext& FContext;
    std::unique_ptr<media::TMediaPlayer> FMusicPlayer;
    // The narration's whole seconds: the bar's maximum (which the bar shows as 100 for 0).
    int32_t FBarMax = 0;
    QImage blackimg;
    QImage whiteimg;
};

} // namespace homework
