#pragma once
// The student's course shelf: the catalogue of the web service one level at a time as square
// picture tiles, six to a page on two shelves. A folder opens the next level, a course its
// chapter list. Entry icons are fetched once by a worker into the data folder and indexed in
// qmvr/localIcon.txt, so a level is rebuilt offline. The course position is kept in the
// context, saved to qmvr/bookworkHistory.txt and reported when the student leaves.
//
// The readers of the catalogue reply, of the icon index and of the history line are free
// functions, so they are tested and fuzzed alone.

#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "go/board/boardTimer.h"
#include "homework/BaseDataStructure.h"
#include "homework/ChapterListUnit.h"
#include "homework/studentFrames.h"

class QLabel;

namespace forzuoye {
class tZipRecord;
} // namespace forzuoye

namespace homework {

class THomeworkContext;
class TFrameHost;
class THoverPicture;
class THttpThread;
class TSpinIndicator;

using TIconList = std::vector<std::unique_ptr<TClassIconItem>>;

// Appends the entries of a catalogue reply ({"items": [...]}) to List and the icon name of
// each to Listed when not yet in it. Any fault ends the reading; the entries before it stay.
void ParseLessonList(const QString& Text, TIconList& List, QStringList& Listed);

// One line of the icon index: eight fields cut on the blank (a field that opens with a double
// quote runs to its closing quote; the name takes the rest). An empty parent reads as "0",
// an empty animation count as 1. False when a number does not read.
bool ReadLocalIconLine(const QString& Line, TClassIconItem& Item);
// The index line of an entry.
QString LocalIconLine(const TClassIconItem& Item);
// The lines of the index file's bytes, empty ones left out.
QStringList ReadLocalIconFile(const QByteArray& Bytes);

// The history line: series, book and chapter cut at "-". A missing book or chapter reads "0".
void ReadBookWorkHistoryLine(const QString& Line, QString& SeriesID, QString& BookID,
                             QString& ChapterID);

// Whether an icon name may name a file in the data folder: not empty, no path separator, no
// "..", nothing but the file name.
bool IsPlainIconName(const QString& Name);

// Writes Bytes to Path through a temporary file renamed into place; false when it fails.
bool SaveFileWhole(const QString& Path, const QByteArray& Bytes);

// One tile of the shelf: the entry's still icon, or its animation package's frames cycling
// every 300 ms.
class TSingleClassLesson : public QWidget, public TDataObject {
public:
    explicit TSingleClassLesson(QWidget* AOwner);
    ~TSingleClassLesson() override;

    // Sends ("Lesson <id> <parent> <children> <name>", the entry) on a click, ("select", the
    // tile) when the pointer enters.
    TNotifyClick OnSendOut;

    void SetClassData(TClassIconItem* Data) { FClassData = Data; }
    TClassIconItem* ClassData() const { return FClassData; }
    int32_t AnimationCount() const { return FAniCount; }
    void SetAnimationCount(int32_t Count) { FAniCount = Count; }
    // A missing file changes nothing; a still icon is loaded as the picture, an animation
    // package starts its frames.
    void SetBackGroundImagePath(const QString& Path);
    QString BackGroundImagePath() const { return FBackGroundImagePath; }
    const QImage& Picture() const;

    void Click();
    void Enter();
    void DisSelected();
    // Unselected at once, the animation stopped.
    void Recovery();
    bool IsSelected() const { return FIsSelected; }

    TStretchedPicture* FBackGroundImage;
    go::TBoardTimer FGBAniTimer{300};
    QStringList FAniList;
    int32_t FCurrentBGAniIndex = 0;

protected:
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void showFrame(int32_t Index);

    QString FBackGroundImagePath;
    TClassIconItem* FClassData = nullptr;
    bool FIsSelected = false;
    int32_t FAniCount = 0;
    std::unique_ptr<forzuoye::tZipRecord> FAniRecord;
};

// Fetches the icons of a list of entries into the data folder, each through a temporary file
// renamed into place, and keeps the icon index: a fetched icon's line is replaced or added, a
// failed one is left as it was (so it is fetched again next time) and the others are still
// fetched. At the end the index is saved and "finish" sent, on the UI thread.
class TSingleThread {
public:
    // The index is loaded from qmvr/localIcon.txt of ProgramFolder when it exists.
    explicit TSingleThread(QString ProgramFolder);
    // Cancels a running transfer and waits for the worker; a word still on its way is dropped.
    ~TSingleThread();
    TSingleThread(const TSingleThread&) = delete;
    TSingleThread& operator=(const TSingleThread&) = delete;

    TSendOut OnSendOut;
    int32_t ConnectTimeout = 10000;
    int32_t ReadTimeout = 30000;

    // Copies the entries and starts the worker.
    void StartToWork(const TIconList& updateList);
    bool Finished() const { return FFinished.load(); }

private:
    void Execute();
    bool fetch(const TClassIconItem& Item);
    void UpdateLocalIconLine(const TClassIconItem& Item);
    void NotifyIconsFinished();

    QString FProgramFolder;
    QStringList FLocalIconList;
    TIconList FUpdateList;
    std::atomic<bool> FCancel{false};
    std::atomic<bool> FFinished{false};
    std::unique_ptr<QObject> FContext;
    std::thread FThread;
};

class TClassListFrame : public TClassListFrameBase {
public:
    static constexpr int DesignWidth = 792;
    static constexpr int DesignHeight = 574;
    static constexpr int Tiles = 6;

    TClassListFrame(THomeworkContext& Context, QWidget* AOwner);
    ~TClassListFrame() override;

    // Makes the chapter page the chapter list opens; bound by the program entry.
    TChapterDashboardFactory ChapterDashboard;

    void ReadLocalBookWorkHistory() override;
    void AddLessonToFrame(const QString& AClassType) override;
    void HandleLessonListReply(QString& Msg);
    // The entries to fetch; the index lines of entries whose icon is current but whose other
    // fields changed are rewritten.
    TIconList CompareWithLocalIcons();
    void StartIconDownload(const TIconList& List);
    void MsgFromIconThread(QString& Msg);
    void LoadLocalLessons();
    void ShowLessonPage();
    void MsgFromSingleLesson(TDataObject* Sender, QString& Msg);
    void SaveBookWorkHistory();
    void ClearLessonView();

    void BackPress();
    void ResponseToVKLeft();
    void ResponseToVKRight();
    void ResponseToOK();
    void Image2Click();
    void Button2Click();
    void img_previousClick();
    void img_nextClick();
    void lyt_classListResize();

    QString IconIndexPath() const;
    QString HistoryPath() const;

    // The shelf, its arrows and the back button, hidden while the chapter list shows.
    QWidget* lyt_shelf;
    QWidget* Layout1;
    THoverPicture* Image2; // back
    THoverPicture* img_previous;
    THoverPicture* img_next;
    QWidget* lyt_classList;
    QWidget* lyt_chapter;
    TFrameHost* FHost;
    QWidget* ssLayout;
    QLabel* tishiText;
    go::TBoardTimer Timer1{2000};
    QWidget* Layout5; // the loading picture's layer
    TSpinIndicator* AniIndicator1;
    QLabel* Text1;

    QString FCurrentParentId = QStringLiteral("0");
    QStringList FBookLevelManager{QStringLiteral("0")};
    TIconList FIconList;
    // Every icon name the catalogue listed; absent until the first reply.
    std::unique_ptr<QStringList> FShowIconManager;
    std::vector<TSingleClassLesson*> FClassLessonManager;
    std::vector<TStretchedPicture*> FBoardManager;
    int32_t FCurrentPage = 0;
    double FViewWid = 0, FViewHei = 0, FColDif = 0, FRowDif = 0;
    bool FIsInitialized = false;
    QString FCurrentClassType;
    QString FHistorySeriesID;
    QString FHistoryBookID = QStringLiteral("0");
    QString FHistoryChapterID = QStringLiteral("0");
    TChapterFrame* FChapterListF = nullptr;
    std::unique_ptr<TSingleThread> FUpdateIconThread;
    std::unique_ptr<TSingleThread> FEndedIconThread; // freed after its last word
    THttpThread* FClassListThread = nullptr;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void ShowNotice(const QString& Text, bool StartTimer);
    void ShowLoading();
    void HideLoading();
    void ResetLessonTiles();
    void HideShelves();
    void GoUp(bool MayLeave);

    THomeworkContext& FContext;
    double FShelfHeight = 0;
};

} // namespace homework
