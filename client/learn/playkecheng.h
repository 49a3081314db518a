#pragma once
// TkechengFrame: plays a recorded course lesson. The user centre shows it, calls Init and then
// DownloadKecheng with the lesson's id; the frame asks the lesson page for the file's name,
// downloads the file from the download service with a progress panel, loads it, shows the
// first board and waits for play. While the Ogg audio plays, the board shows the lesson's
// board frames at their times on the audio clock; the seek bar moves in whole seconds.
//
// The host asks for the state with CheckStatus ("status 0" idle, "status 1" downloading,
// "status 2" playing) and may cancel the download (OperateStatus(1)) or stop the playback (2).

#include <QAbstractButton>
#include <QByteArray>
#include <QLabel>
#include <QList>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "common/BasicClass.h"
#include "common/newprogressbar.h"
#include "go/board/boardTimer.h"
#include "go/board/forms/vg_boards.h"
#include "go/record/aliasActionRecorder.h"
#include "go/record/aliasQipu_forkecheng.h"
#include "platform/media/mediaPlayer.h"
#include "platform/net/httpClient.h"
#include "platform/os/settings.h"
#include "platform/rtl/streams.h"
#include "updater/DownloadUnit.h"

namespace learn {

// The lesson page's form POST (Url, fields, connect and read time-outs); tests script it.
using TLessonPost = std::function<THttpReply(const QString& Url, const QList<THttpFormField>&,
                                             int32_t Connect, int32_t Read)>;

class TkechengFrame : public QWidget {
public:
    enum TSoundPlayStatus { tspNone = 0, tspPlaying = 1, tspPause = 2 };

    TkechengFrame(QWidget* Parent, const TPlatformSettings& Settings,
                  media::TMediaPlayerFactory Players = {}, TLessonPost Post = {});
    ~TkechengFrame() override;

    void Init();
    void DownloadKecheng(const QString& Id);
    void CheckStatus();
    void OperateStatus(int32_t inStatus);
    void resizeFrame() {}
    TSendOut OnSendOut;

    // The download thread's events, on the UI thread.
    void DownloadEvent(int32_t Head, const QString& Msg);
    // Loads a lesson file from its bytes; false when it is no whole lesson.
    bool LoadLessonFile(const QByteArray& Bytes);
    // The 10 ms playback tick.
    void Timer1Tick();
    // The play picture.
    void PlayClick();
    // The seek bar's messages ("pos " and the seconds).
    void BarMessage(const QString& Msg);
    void ShowTip(const QString& Text, bool Auto);

    media::TMediaPlayer* Player() const { return thePlayer.get(); }
    bool PlayingLook() const { return playPicture->isChecked(); }
    QString TipText() const { return tipLayer->isVisible() ? tipText->text() : QString(); }

    go::TBoardTimer Timer1{10};
    go::TBoardTimer Timer2{2000};

    go::kecheng::TvgWQBoard* xBoard = nullptr;
    go::kecheng::TvgWQBoard* tmpBoard = nullptr;
    // The last-move marker lent to xBoard.
    QAbstractButton* ActiveIndicator = nullptr;
    TcustomProgressBar* Controlbar = nullptr;
    QString theRomoteFileName;
    go::forkecheng::TAliasQipu tmpQipu;
    go::forkecheng::TAliasQipu pu;
    std::unique_ptr<updater::TDownloadThread> theDownloadThread;
    go::TSelfActionRecorder myRecorder;
    bool NowDownload = false;
    TSoundPlayStatus CurrentStatus = tspNone;
    double AudioLength = 0;
    bool DataPrepared = false;
    go::forkecheng::TAuEventList selfEvents;
    QByteArray oggStreamFormCTN;
    TMemoryStream NewImageStream;
    bool NowJumping = false;

    QWidget* downloadPanel;
    QLabel* downloadTitle;
    QLabel* percentText;
    QLabel* speedText;
    QProgressBar* downloadProgress;
    QPushButton* playPicture;
    QWidget* boardArea;
    QWidget* hiddenArea;
    QWidget* tipLayer;
    QLabel* tipText;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // Shows the frame at Position in NewImageStream (its time stamp first).
    void showFrameAt(int64_t Position);
    void showFirstBoard();
    void rebuildOldFrames();
    void openAudio();
    void setPlayingLook(bool Playing);
    void clearBoard();
    void layoutBoard();

    TPlatformSettings FSettings;
    media::TMediaPlayerFactory FPlayers;
    TLessonPost FPost;
    std::unique_ptr<media::TMediaPlayer> thePlayer;
};

} // namespace learn
