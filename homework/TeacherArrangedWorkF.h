#pragma once
// The student's school homework: the issues the school's teachers arranged, one row per issue
// with its title, level, class, date, stars and teacher. An issue opened gathers its problems
// from the local exercise packages or the problem-library host and hands them to the practice
// frame; a submission goes back to the web service and the list is read again.
//
// The readers of the two pages are free functions, so they are tested and fuzzed alone.

#include <QLabel>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "go/board/boardTimer.h"
#include "homework/BaseDataStructure.h"
#include "homework/lylf.h"
#include "homework/studentFrames.h"

namespace homework {

class TDHttpPool;
class THomeworkContext;
class TFrameHost;
class THoverPicture;
class THttpThread;
class TLocalExerciseManager;
class TSkinListBox;
class TSpinIndicator;

using TClassRoomList = TObjectStringList<TClassRoomItem>; // keyed by class id
using TWorkSeriesList = std::vector<std::unique_ptr<THistoryWorkSeries>>;

// The class page: pairs of class name and id cut at "~"; the list is emptied first.
void ReadClassList(const QString& Body, TClassRoomList& List);
// The class name of an id, or empty.
QString ClassNameOf(const TClassRoomList& List, const QString& Id);

// How a series page read.
enum class TSeriesRead : uint8_t {
    Issues,     // the list holds the issues
    NoHomework, // the page said "0"
    Broken,     // an issue did not read: the list holds those before it
};
// The series page: nine "~" fields an issue, its homework text cut at "|" into items.
TSeriesRead ReadWorkSeries(const QString& Body, TWorkSeriesList& List);
// The result column of an issue's score: "-----" for 0, else stars.
QString ArrangedStars(const QString& Score);

// An issue's problems and their homework, paired by index.
struct TGatheredIssue {
    TPuStreamList Streams;
    THomeworkList Works;
};

class TTEArrangedWorkFrame : public TTEArrangedWorkFrameBase {
public:
    static constexpr int DesignWidth = 1100;
    static constexpr int DesignHeight = 817;
    // The list's design size.
    static constexpr int ListDesignWidth = 596;
    static constexpr int ListDesignHeight = 380;

    TTEArrangedWorkFrame(THomeworkContext& Context, QWidget* AOwner);
    ~TTEArrangedWorkFrame() override;

    // The class request, then the series request, then the list.
    void Prepare() override;
    void RequestWorkSeries();
    // A request thread's result: its kind, a blank and the page.
    void HandleHttpReply(QString& Msg);
    void ParseWorkSeries(const QString& Body);
    void ShowWorkSeries();
    // The open button of a row.
    void OpenIssue(THistoryWorkSeries& Series);
    // The problems of the open issue are all here: the practice frame takes them.
    void OpenPracticeFrame();
    void HandlePracticeEvent(QString& Msg);
    void Image22Click();
    // The web service host's address.
    QString HostUrl() const;

    THomeworkContext& FContext;
    TWorkSeriesList FHistoryWorkSeriesList;
    TClassRoomList FClassroomList;
    // The open issue's problems and homework, equal in length, in issue order.
    std::unique_ptr<TGatheredIssue> FGathered;
    THttpThread* FDownloadHistoryWorkSeries = nullptr; // only remembered: they free themselves
    THttpThread* FGetClassroomThread = nullptr;
    THttpThread* FSubmitHomeworkResult = nullptr;
    TlylFrame* lylFrame = nullptr;
    THistoryWorkSeries* FCurrentSelectHomework = nullptr;
    int32_t FCurrentSelectBoxItem = -1;
    // The source-2 problems are fetched here, one batch an issue.
    std::unique_ptr<TDHttpPool> FPool;
    bool FGathering = false; // a batch runs: a second open waits for it

    // ----- controls
    // The heading and the list, hidden while the practice shows.
    QWidget* lyt_main;
    QWidget* lyt_head;
    THoverPicture* Image22;
    TSkinListBox* ulbox_historyArranged;
    QLabel* txt_historyArranged;
    QWidget* Image5; // the loading view
    TSpinIndicator* AniIndicator1;
    QLabel* Image5Text;
    QWidget* lyt_lyl;
    // Places the practice layer over the list.
    TFrameHost* FHost;

protected:
    void resizeEvent(QResizeEvent* Event) override;

    // One problem of the open issue while it is gathered.
    struct TSlot {
        QString Key;
        std::unique_ptr<TSingleHomeWork> Work;
        std::unique_ptr<TMemoryStream> Stream; // none: skipped
    };

private:
    // The program's local exercise packages, taken anew each time: another frame may have
    // released them since.
    TLocalExerciseManager& localExercise();
    void startRequest(int32_t Kind, const QString& Url, THttpThread*& Remember);
    void showLoading(bool Show);
    void layoutFrame();
    void layoutList();

    std::vector<TSlot> FSlots; // the open issue's problems while they are gathered
};

} // namespace homework
