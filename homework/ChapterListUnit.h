#pragma once
// The chapter list of one course over the course list: six chapter tiles to a page, each
// marked downloaded or not. A stored and current chapter opens its chapter page; otherwise
// the student is asked to download or update it, the download runs behind a progress panel,
// the finished chapter is recorded in the chapter store and the web service hears of it.
//
// The chapter reply's reader and the update check are free functions, so they are tested and
// fuzzed alone.

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "go/board/boardTimer.h"
#include "homework/BaseDataStructure.h"
#include "homework/FrameTip.h"

class QLabel;
class QProgressBar;

namespace homework {

class TChapterDBHelper;
class THomeworkContext;
class TFrameHost;
class THoverPicture;
class THttpThread;
class TSingleDownload;
class TSpinIndicator;
class TStretchedPicture;

using TChapterList = std::vector<std::unique_ptr<TSingleChapterItem>>;

// Appends the chapters of a chapter reply to List: one chapter per package object of each
// item, its sources from the package's "[a#b]" name, size and version texts matched by
// position. Any fault ends the reading; the chapters read before it stay.
void ParseChapterList(const QString& Text, TChapterList& List);

// Whether the server's chapter Server differs from the stored Stored: false for another
// course or chapter, true for another source count; otherwise every source of Server whose
// size or version differs is marked NeedUpdate, and the answer is whether any was.
bool ChapterNeedsUpdate(TSingleChapterItem& Server, const TSingleChapterItem& Stored);

// The chapter page as the chapter list drives it. Its frame lies in the parent it was made
// with, which owns it.
class TChapterDashboardBase {
public:
    virtual ~TChapterDashboardBase() = default;
    virtual QWidget* Frame() = 0;
    // Receives the page's words ("close" leaves it).
    virtual void SetOnSendOut(TSendOut Handler) = 0;
    virtual void SetChapterContent(TPlayTypeEnum playType, const TSingleChapterItem& tmpItem) = 0;
    // "播放视频" and "课堂练习".
    virtual void Button1Click() = 0;
    virtual void Button2Click() = 0;
    virtual void ShowExerciseBranch(const QString& AClassName) = 0;
};
using TChapterDashboardFactory =
    std::function<std::unique_ptr<TChapterDashboardBase>(THomeworkContext&, QWidget* Parent)>;
// The program's chapter page (TChapterDashboardFrame) behind that seam.
std::unique_ptr<TChapterDashboardBase> MakeChapterDashboard(THomeworkContext& Context,
                                                            QWidget* Parent);

class TChapterFrame : public QWidget {
public:
    static constexpr int DesignWidth = 788;
    static constexpr int DesignHeight = 565;
    static constexpr int Tiles = 6;
    // Shown when a download ends but its chapter could not be written to the chapter store.
    static inline const QString ChapterNotStoredText = QStringLiteral(
        "课程文件已下载，但本地课程记录已损坏，无法保存这一课。请联系老师修复后重新下载。");

    // Dashboard makes the chapter page on first use; unset, a stored chapter opens nothing.
    TChapterFrame(THomeworkContext& Context, QWidget* AOwner, TChapterDashboardFactory Dashboard);
    ~TChapterFrame() override;

    TSendOut OnSendOut; // "close": the student left

    // Shows the chapters of a course: its name, the loading picture, the request.
    void RunGetChapterThread(const QString& classId, const QString& AClassName);
    // The reply: "2 " and the page, or "2 error" (the stored chapters are shown then).
    void HandleChapterListReply(QString& Msg);
    void AddChapterToFrameForVideo();
    void ShowChapterPage();
    // The words of a tile ("select" / "open") and of the download.
    void MsgFromTile(TDataObject* Sender, QString& Msg);
    void MsgFromDownload(TDataObject* Sender, QString& Msg);
    void BackPress();
    void ResponseToVKLeft() {}
    void ResponseToVKRight() {}
    void ResponseToOK() {}

    void img_previousClick();
    void img_nextClick();
    void img_closeDetailClick();
    void img_playVideoClick();
    void img_doExerciseClick();
    void img_sureBtnClick();
    void img_cancelBtnClick();
    void downloadTimerTimer();
    void Layout1Resize();

    // The page's parts (tests read them).
    QWidget* Layout1;
    THoverPicture* Image6; // back
    THoverPicture* img_previous;
    TStretchedPicture* img_previousDisable;
    THoverPicture* img_next;
    TStretchedPicture* img_nextDisable;
    QLabel* txt_className;
    QWidget* lyt_historyBoard;
    // Places the chapter page over the list.
    TFrameHost* FHost;
    QWidget* downloadLayout;
    QLabel* Text7;
    QProgressBar* ProgressBar1;
    QLabel* Text8;
    QWidget* Image5; // loading
    TSpinIndicator* AniIndicator1;
    QLabel* Text9;
    QWidget* lyt_chapterDetail;
    QLabel* txt_title;
    THoverPicture* img_closeDetail;
    THoverPicture* img_playVideo;
    THoverPicture* img_doExercise;
    QWidget* ssLayout;
    QLabel* tishiText;
    TQuestionCover FQuestion;
    QWidget* lyt_showMessage; // the question cover, FQuestion's
    QLabel* txt_msgContent;
    THoverPicture* img_sureBtn;
    THoverPicture* img_cancelBtn;
    go::TBoardTimer Timer2{2000};
    go::TBoardTimer downloadTimer{1000};

    std::vector<TSingleChapter*> FChapterManager;
    TChapterList FChapterList;
    TChapterList FLocalChapterList;
    QString FCurrentClassID;
    QString FCurrentClassName;
    bool FIsInitialized = false;
    TSingleChapter* FSelected = nullptr;
    int32_t FCurrentPage = 0;
    int32_t FTotalPage = 0;
    double FCurFirstRowStartX = 0, FCurFirstRowStartY = 0, FCurSecondRowStartY = 0;
    double FCurViewWid = 0, FCurViewHei = 0, FCurDif = 0;
    std::unique_ptr<TChapterDashboardBase> FChapterDashboardFrame;
    std::unique_ptr<TSingleDownload> FDownloadChapterThread;
    std::unique_ptr<TSingleDownload> FEndedDownload; // freed after its last word
    int32_t FDownloadWordDepth = 0;                  // download words being handled, nested
    uint64_t FDownloadsStarted = 0;
    std::unique_ptr<TSingleChapterItem> FCurrentDownloadChapter;
    bool FHasUploadDownloadFinish = false;
    bool FChapterNotStored = false; // this download's chapter did not reach the store
    THttpThread* FChapterThread = nullptr;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void ShowNotice(const QString& Text, bool StartTimer);
    void ResetView();
    void ReloadLocalChapters();
    void UpdateArrows();
    void OpenChapter(const TSingleChapterItem& Chapter);
    void OfferChapterDownload(const QString& Question, const TSingleChapterItem& Chapter);
    void UploadDownloadRecord();
    void LoadCourseSkin();
    // Ends the download's thread after its last word; it is freed once the word is handled.
    void EndDownload();
    void ShowLoading(const QString& Text);
    void HideLoading();
    TChapterDBHelper& store();
    QImage basePicture(int Index) const;

    THomeworkContext& FContext;
    TChapterDashboardFactory FDashboardFactory;
    QWidget* Image1; // the background
    QImage FTileBackground;
    double FTileTitleScale = 0.4;
};

} // namespace homework
