#pragma once
// The voice-classroom page of the main client: today's live classes pushed by the hall, the
// class review list of past classes to download, and the classes already downloaded, chosen
// by three radio buttons. Each page is searched and filtered; a details panel shows a class,
// a password panel guards a class that has one. The frame never touches a socket: the shell
// calls its operations with the hall messages' data and queues every frame it hands to
// OnOutData ([u16 length][u8 kind][data]). Downloads run one at a time on a TSingleDownload
// the frame owns; the downloaded classes open in the replay layer.

#include <QDate>
#include <QFrame>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "client/learn/classListRecords.h"
#include "client/pages/pageFrames.h"
#include "common/common.h"
#include "platform/media/mediaPlayerFactory.h"
#include "platform/rtl/stringList.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStackedWidget;

namespace pages {
class TPageHost;
}

namespace learn {

class TReplayFrame;
class TSingleDownload;

// One class of a page, 350 × 200. Only the items of the local page have the study count,
// the delete button and the progress bar (null elsewhere).
class TClassItem : public QFrame {
public:
    TClassItem(QWidget* Parent, int32_t RID, bool Local = false);

    // Button shows Normal as the whole button, Hover (when not null) under the pointer; a null
    // Normal gives the plain button back.
    void SetPictures(QPushButton* Button, const QPixmap& Normal, const QPixmap& Hover);

    int32_t RID;
    QLabel* TypePicture;     // the class type
    QLabel* Caption;         // the class name
    QLabel* Detail1;         // the start
    QLabel* Detail2;         // the teacher and the school
    QLabel* Lock;            // shown for a class with a password
    QLabel* Study = nullptr; // "已听课" n "次" on the local page
    QPushButton* Operation;
    QPushButton* Delete = nullptr; // a downloaded local class only
    QPushButton* Details;          // "详情"
    QProgressBar* Progress = nullptr;
    int32_t OperationPicture = 0; // the normal picture of the operation button; 0 none
    int32_t OperationHover = 0;   // its hover picture; 0 none
    int32_t ShownType = -1;       // the type picture shown, to set it only when it changes
    int32_t ShownOperation = -1;  // the operation picture shown, likewise

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct TPictures {
        QPixmap Normal, Hover;
    };
    QHash<QPushButton*, TPictures> FPictures;
};

class TClassroomFrame : public QWidget, public pages::TClassroomPage {
public:
    explicit TClassroomFrame(QWidget* Parent, media::TMediaPlayerFactory Players = {});
    ~TClassroomFrame() override;

    // ----- the page as the shell sees it
    QWidget* Widget() override { return this; }
    void SetOnSendOut(TSendOut) override {}
    void InitFrame() override;
    QString GetRoomInfo(int32_t RoomId) override;
    void HideTheLayout() override {}
    void ReadAllRoomForToday(TMemoryStream& Data) override;
    void ReceiveANewClassRoomToday(TMemoryStream& Data) override;
    void DeleteAClassRoom(int32_t RoomId) override;
    void ChangeClassStatus(const QString& Text) override;
    void GetTheLastestTimeDur(TMemoryStream& Data) override;
    void ReceiveCanDownloadIDs(TMemoryStream& Data) override;
    void ReceiveACanDownloadRoom(TMemoryStream& Data) override;
    void UserDownloadAClass(TMemoryStream& Data) override;

    // The download type the last id list gave inID; 0 when it has none.
    int32_t CheckDownloadType(int32_t inID) const;
    // Pauses a running download (its class paused and saved), then frees the replay's player.
    void FreeTheFrame();
    // The one-second timer: the download's progress, then today's countdowns.
    void Timer1Tick();

    // ----- the controls
    void ShowPage(int32_t Page); // the radio buttons: 1 today, 2 class review, 3 local
    void SearchClick();          // "搜索"
    void ClearSearchClick();
    void FilterClick();               // "筛选"
    void FilterConfirm();             // "确定"
    void FilterCancel();              // "取消"
    void OperationClick(int32_t RID); // the operation button of the shown page's item
    void DeleteClick(int32_t RID);    // the delete button of a local item
    void DetailsClick(int32_t RID);   // "详情"
    void DetailsClose();              // "我知道了"
    void PasswordConfirm();
    void PasswordCancel();
    void OnDownloadMessage(const QString& Msg);
    void OnReplayMessage(const QString& Msg);

    // ----- state
    const std::vector<TSingleRoom>& Today() const { return ClassRoomList_Today; }
    const std::vector<TSingleRoom>& History() const { return ClassRoomList_History; }
    const std::vector<TSingleRoom>& Local() const { return ClassRoomList_Local; }
    int32_t Page() const { return CurrentPage; }
    // The items of a page, in order.
    std::vector<TClassItem*> Items(int32_t Page) const;
    // The hint text shown on a page; empty when none is.
    QString Hint(int32_t Page) const;
    bool PasswordShown() const;
    bool DetailsShown() const;
    bool FilterShown() const;
    bool ReplayShown() const;
    std::optional<int32_t> Downloading() const { return CurrentDownloading; }
    TSingleDownload* DownloadThread() const { return theDownloadThread.get(); }
    TReplayFrame* ReplayFrame() const { return theReplayFrame; }

    QLineEdit* SearchEdit = nullptr;
    QPushButton* SearchClear = nullptr;
    QPushButton* FilterButton = nullptr;
    QLabel* PasswordRoom = nullptr; // the class name on the password panel
    QLineEdit* PasswordEdit = nullptr;
    QLabel* PasswordMessage = nullptr;
    QLabel* DetailsTitle = nullptr;
    QLabel* DetailsText = nullptr;
    QComboBox* SchoolBox = nullptr;
    QComboBox* TeacherBox = nullptr;
    QDateEdit* StartDateBox = nullptr;
    QDateEdit* StopDateBox = nullptr;
    QRadioButton* PageButtons[3] = {};

    // The read time-out of the class transfers (ms).
    int32_t DownloadReadTimeout = 15000;

protected:
    // A page's items follow its own width, which a hidden page learns only when it is shown.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct TPageState {
        QString Search;       // the page's search text
        int32_t SchoolID = 0; // 0: all
        QString TeacherName;  // empty: all
        QDate StartDate, StopDate;
        bool Selected = false; // a filter is in force
    };
    std::vector<TSingleRoom>& List(int32_t Page);
    TPageState& State(int32_t Page) { return FPages[Page - 1]; }
    TSingleRoom* Find(std::vector<TSingleRoom>& List, int32_t RID);
    void SendFrame(uint8_t Kind, const QByteArray& Data);
    void SendRid(uint8_t Kind, int32_t RID);
    void AskStartTimes();
    void SortToday() { learn::SortToday(ClassRoomList_Today); }
    void SortHistory() { learn::SortHistory(ClassRoomList_History); }
    // Refills a page: scroll to the top, the kept classes, the hints.
    void FillPage(int32_t Page);
    // Rebuilds the items' texts and buttons of a page where they stand.
    void RepaintPage(int32_t Page);
    void PaintItem(TClassItem& Item, const TSingleRoom& Room, int32_t Page);
    void ShowHint(int32_t Page, const QString& Text);
    void PlaceItems(int32_t Page);
    void ColourFilterButton();
    // The state of the local class RID, 0 when there is none.
    int32_t LocalStatus(int32_t RID);
    void SetReviewStatus(int32_t RID, int32_t Status);
    void StartClassDownload(TSingleRoom& Room);
    void StartNextWaiting();
    // The local list's classes on disk, by the rules of a start.
    std::vector<TSingleRoom> ReadLocalList() const;
    // Adds the downloaded classes the list on disk holds and this one does not (the class
    // the classroom saved at its end); true when it added one.
    bool TakeSavedClasses();
    void SaveLocalList();
    void SaveStudy();
    void OpenInReplay(int32_t RID);
    void EnterRoom(const TSingleRoom& Room);
    QPixmap Picture(int32_t Number) const;
    // A new item of a page's pool, its buttons bound to whatever class it shows.
    TClassItem* NewItem(int32_t Page);

    std::vector<TSingleRoom> ClassRoomList_Today;
    std::vector<TSingleRoom> ClassRoomList_History;
    std::vector<TSingleRoom> ClassRoomList_Local;
    int32_t CurrentPage = 1;
    TStringList theClassDataList;
    QString theDownloadIDs;
    std::optional<int32_t> CurrentDownloading; // the RID of the local class downloading
    std::unique_ptr<TSingleDownload> theDownloadThread;
    int32_t WaitingForEnterRoom = 0;
    bool LocalDataShow = false;
    QStringList CurrentSchoolList, CurrentTeacherList;
    QDate CurrentStartDate, CurrentStopDate;
    TPageState FPages[3];
    int32_t FFilterPage = 1; // the page the filter panel was opened on
    TStringList LocalStudyInfo;
    QTimer Timer1;
    media::TMediaPlayerFactory FPlayers;

    QStackedWidget* FStack = nullptr;
    QScrollArea* FScroll[3] = {};
    QWidget* FHolder[3] = {};
    QLabel* FHint[3] = {};
    std::vector<TClassItem*> FPool[3];  // every item a page has made, reused by each fill
    std::vector<TClassItem*> FItems[3]; // the items in use, in order
    mutable QHash<int32_t, QPixmap> FPictures;
    QWidget* FPasswordPanel = nullptr;
    QWidget* FDetailsPanel = nullptr;
    QWidget* FFilterPanel = nullptr;
    QWidget* FBackdrop = nullptr;
    pages::TPageHost* FLayers = nullptr;
    QWidget* FListLayer = nullptr; // the radio buttons, the search and the pages
    QWidget* FReplayLayer = nullptr;
    TReplayFrame* theReplayFrame = nullptr;
};

// The frame the program binds for page 9.
std::unique_ptr<pages::TClassroomPage> MakeClassroomFrame(QWidget* Parent);

} // namespace learn
