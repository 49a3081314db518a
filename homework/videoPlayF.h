#pragma once
// TPlayVideoFrame: the video frame of a textbook chapter. It plays one movie file, one movie
// held in memory, or a chapter's ".mov" parts one after the other in the order of the number
// at the end of their names, each found under its stored name. The chapter page puts it into
// its normal or full-screen layer, drives it with its own buttons and seek bar and hears
// "duration ", "pos ", "play", "pause", "fullscreen", "normalscreen" and "close"; the frame's
// own control bar stays hidden.

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/BasicClass.h"
#include "go/board/boardTimer.h"
#include "platform/media/mediaPlayer.h"

class QLabel;
class QPushButton;
class QVariantAnimation;
class TcustomProgressBar;

namespace media {
class TVideoView;
}

namespace homework {

class TChapterSourceItem;
class THomeworkContext;
class THoverPicture;
class TSingleChapterItem;

using TVideoSources = std::vector<std::unique_ptr<TChapterSourceItem>>;

// Orders the runs of neighbouring ".mov" sources by their part numbers: the decimal digits
// that end right before a name's last "." ("a01.mov" is 1, "a10.mov" 10). A pass over the
// neighbours is made as many times as there are sources, and two are exchanged only when both
// end in ".mov" (exact case), both carry a number and the later one's is smaller; every other
// source keeps its place.
void SortVideoParts(TVideoSources& Sources);

// The layer that takes clicks, double clicks and pointer moves over the picture.
class TVideoTouchLayer : public QWidget {
public:
    explicit TVideoTouchLayer(QWidget* Parent);
    std::function<void()> OnClick;
    std::function<void()> OnDoubleClick;
    std::function<void()> OnPointerMove;
    // The pointer entering and leaving the picture.
    std::function<void(bool Entered)> OnPointerCross;

protected:
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;

private:
    bool FAfterDoubleClick = false;
};

class TPlayVideoFrame : public QWidget {
public:
    static constexpr int DesignWidth = 795;
    static constexpr int DesignHeight = 544;
    static constexpr int BarHeight = 58;

    TPlayVideoFrame(THomeworkContext& Context, QWidget* AOwner);
    ~TPlayVideoFrame() override;

    TSendOut OnSendOut;

    void Init() {}
    // Plays one file; false when it does not open (nothing is sent then).
    bool StartPlayVideo(const QString& fileName);
    // Plays a movie held in memory as the extension postFix says (".mov"); an empty stream
    // does nothing. False when it does not open.
    bool StartPlayVideo(const QByteArray& stream, const QString& postFix);
    // Plays the chapter's ".mov" parts found in path (a folder ending in "/") under their
    // stored names, from its first ".mov" part; a missing first part starts nothing. False
    // when the first part does not open.
    bool StartPlayVideo(const TSingleChapterItem& chapterItem, const QString& path);
    void SetPlayProgress(float value);
    void BackPress();
    void Back();
    // The buttons, which the host calls for its own.
    void img_pauseClick();
    void img_playClick() { img_pauseClick(); }
    void img_backwardClick();
    void img_forwardClick();
    // The double click on the picture.
    void Rectangle3DblClick();
    // A pointer move over the picture.
    void PointerMoved(const QString& EventName);
    // Key hooks.
    void ResponseToVKLeft();
    void ResponseToVKRight();
    void ResponeseToOK();
    // The end of a movie.
    void PlaybackFinished();
    void Layout1Resize();

    media::TMediaPlayer* Player() const { return FPlayer.get(); }
    // The parts of the chapter now playing, in order, and the one playing.
    const TVideoSources& Parts() const { return FCurrentSrcArray; }
    int32_t CurrentPart() const { return FCurrentSrcIndex; }
    int32_t ScreenStatus() const { return FCurrentScreenStatus; }
    // Whether the control bar has sunk below the frame.
    bool BarSunk() const { return FBarSunk; }

    go::TBoardTimer updateTime{500};
    go::TBoardTimer DissolveTime{1000};

    TcustomProgressBar* Controlbar = nullptr;
    QWidget* Layout1;
    media::TVideoView* AVView1;
    QLabel* img_forwardTip;
    QLabel* img_backwardTip;
    QWidget* lyt_tip;
    QLabel* txt_tip;
    TVideoTouchLayer* Rectangle3;
    THoverPicture* img_play; // the big play sign over a stopped video
    QWidget* Layout2;
    QWidget* lyt_progressBar;
    QPushButton* img_pause;
    QPushButton* img_backward;
    QPushButton* img_forward;
    QLabel* txt_time;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // Opens a file, of the kind Hint names (a part's stored name has no extension).
    bool openMovie(const QString& fileName, const QString& Hint = {});
    void afterOpen();
    // Opens the first ".mov" part of the part list; true when there is none or it is missing.
    bool playFirstPart();
    // Pauses, shows the play sign and says "pause".
    void showStopped();
    QString partFile(int32_t Index) const;
    void fade(QWidget* Tip);
    void MsgFromControlbar(QString& Msg);
    void updateTick();
    void dissolveTick();
    void sendOut(const QString& Word);

    THomeworkContext& FContext;
    std::unique_ptr<media::TMediaPlayer> FPlayer;
    int32_t FBackPressCount = 0;
    int32_t FDissolveCount = 0;
    int32_t FCurrentScreenStatus = 0;
    bool FBarSunk = false;
    TVideoSources FCurrentSrcArray;
    QString FCurrentSrcPath;
    int32_t FCurrentSrcIndex = 0;
};

} // namespace homework
