#pragma once
// TChapterDashboardFrame: the page of one course chapter. It plays the chapter's lesson video
// (in the video frame) or its narrated board lesson (in the listen frame), both driven by the
// one control panel on the right, opens the practice frame on the chapter's exercise package,
// and, for chapters of exercises only, shows the problems as branches of twenty. Every hosted
// frame is made on first use and kept; its "close" reaches the owner once its layer is hidden.
//
// A video of ".dat" parts is put together on disk, never in memory: the parts are appended in
// source order into a private temporary file (inflated on the way when a part carries the
// packed marker), which the video frame plays and which goes when the page plays another
// chapter, leaves or is destroyed.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "common/BasicClass.h"
#include "homework/BaseDataStructure.h"
#include "homework/lylf.h"

class QLabel;
class QPushButton;
class QTemporaryFile;
class TcustomProgressBar;

namespace homework {

class TExerciseBranchFrame;
class THomeworkContext;
class TFrameHost;
class THoverPicture;
class TPlayVideoFrame;
class TtytFrame;

// What a chapter's sources give the video frame to play.
enum class TChapterVideoKind {
    tvNone,      // no ".mov" source and no bytes in the ".dat" parts after their markers
    tvMovParts,  // a ".mov" source: the video frame plays the chapter's ".mov" parts
    tvAssembled, // the ".dat" parts put together into the temporary file
    tvBroken,    // the parts do not make a video: they do not inflate, end early, would pass
                 // the cap, or the temporary file could not take them
};

// The most an assembled video may hold on disk.
inline constexpr int64_t AssembledVideoCap = int64_t(4) << 30;

// The word of the first two bytes of a packed ".dat" part (E0 07 on disk).
inline constexpr uint16_t PackedVideoPartMarker = 2016;

// Scans the chapter's sources in order by the extension of their names (compared exactly):
// a ".mov" source ends the scan (tvMovParts); a ".dat" source whose file exists under its
// stored name in ProgramFolder is appended, without its first two bytes when they are the
// packed marker. When any part was packed, what was appended is one zlib stream, inflated into
// the file as it is read; otherwise the parts are copied as they are. On tvAssembled Video
// holds the closed temporary file (in the user's temporary folder, ".mov" at the end of its
// name, removed when Video goes); for every other result Video is empty and no file is left.
TChapterVideoKind AssembleChapterVideo(const TSingleChapterItem& Chapter,
                                       const QString& ProgramFolder,
                                       std::unique_ptr<QTemporaryFile>& Video,
                                       int64_t Cap = AssembledVideoCap);

class TChapterDashboardFrame : public QWidget {
public:
    // The design canvas the page scales from.
    static constexpr int DesignWidth = 1000;
    static constexpr int DesignHeight = 620;

    TChapterDashboardFrame(THomeworkContext& Context, QWidget* AOwner);
    ~TChapterDashboardFrame() override;

    TSendOut OnSendOut; // "close"

    // The chapter to show (copied; none is allowed) and its play type; the control panel
    // takes the skin's background and the titles the chapter's number and name.
    void SetChapterContent(TPlayTypeEnum playType, const TSingleChapterItem* tmpItem);
    // The branch list of the chapter's problems; AClassName is the course name of its header.
    void ShowExerciseBranch(const QString& AClassName);
    void Button1Click(); // "播放视频"
    void Button2Click(); // "课堂练习"
    void Button3Click(); // "返回"

    void LoadDashboardSkin();
    // The play picture greyed and pause, forward and backward live while playing; the reverse
    // when stopped.
    void SetPlayButtons(bool Playing);
    // The control panel.
    void img_playClick();
    void img_pauseClick();
    void img_forwardClick();
    void img_backwardClick();
    void img_backClick();
    // The words of the seek bar and of the hosted frames.
    void OnDashboardSeek(QString& Msg);
    void OnVideoMessage(QString& Msg);
    void OnListenMessage(QString& Msg);
    void OnPracticeMessage(QString& Msg);
    void OnBranchMessage(QString& Msg);
    // The record streams of problems first (0-based) to first + count - 1 that the problem
    // list holds, read from the package; a first below 0 loads nothing.
    void LoadBranchStreams(int32_t first, int32_t count);
    void ShowPracticeFrame();
    void LayoutDashboard();

    // Whether the play buttons show the playing state.
    bool PlayingButtons() const;
    // The assembled video's file name while one is kept, else empty.
    QString AssembledVideoFile() const;

    THomeworkContext& FContext;
    std::unique_ptr<TSingleChapterItem> FCurrentChapterItem;
    TPlayTypeEnum FPlayType = TPlayTypeEnum::tpNone;
    std::unique_ptr<QTemporaryFile> FVideoPlayFile; // the assembled video
    TcustomProgressBar* Controlbar = nullptr;
    int32_t FOrgDuration = 0;
    TPlayVideoFrame* FPlayVideoFrame = nullptr;
    TtytFrame* tytFrame = nullptr;
    TlylFrame* lylFrame = nullptr;
    TExerciseBranchFrame* FExerciseBranchFrame = nullptr;
    std::unique_ptr<forzuoye::tZipRecord> FSGFManager;
    QStringList FQipuList;
    std::unique_ptr<TPuStreamList> FPuStreamList;
    int32_t CurrentKechengNo = 0;

    // The start view.
    QWidget* lyt_start;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QLabel* sknlab_title;
    // The player with its control panel.
    QWidget* mainLayout;
    QWidget* Layout1; // the player area
    QWidget* lyt_normalPlayVideo;
    QWidget* lyt_tyt;
    TStretchedPicture* lyt_newOperate;
    QLabel* Text12;
    QWidget* lyt_progressBar;
    QLabel* txt_time;
    THoverPicture* img_back;
    THoverPicture* img_play;
    THoverPicture* img_playDisable;
    THoverPicture* img_pause;
    THoverPicture* img_pauseDisable;
    THoverPicture* img_forward;
    THoverPicture* img_forwardDisable;
    THoverPicture* img_backward;
    THoverPicture* img_backwardDisable;
    // The layers over the whole page.
    QWidget* lyt_lyl;
    QWidget* lyt_playVideo;
    QWidget* lyt_exerciseBranch;
    // Places mainLayout and the layers over the start view, and the two players in Layout1.
    TFrameHost* FPageHost;
    TFrameHost* FPlayerHost;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void playVideo();
    void playListen();
    // Runs the control panel's action on the frame of the play type, when it exists.
    void panelAction(const std::function<void(TPlayVideoFrame&)>& Video,
                     const std::function<void(TtytFrame&)>& Listen);
    // The played frames' "duration " and "pos " words: the seek bar and the time text; false
    // for other words.
    bool progressWord(const QString& Word, const QString& Rest);
    // The time text of Seconds against the duration.
    void showTime(double Seconds);
    void sendOut(const QString& Word);
};

} // namespace homework
