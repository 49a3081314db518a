#pragma once
// The teacher's workplace: creating a homework issue in its dialog, browsing problems from the
// teacher's and the school's libraries, the school textbook tree and the categories, showing
// them in the preview grid, and adding them to the issue, which the homework store keeps from
// the moment it is created. The frame's other half (viewing, submitting, the server replies)
// lives in ArrangeFView.cpp.

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <functional>
#include <memory>
#include <vector>

#include "go/board/boardTimer.h"
#include "homework/BaseDataStructure.h"
#include "homework/CommonUtils.h"
#include "homework/PreviewF.h"
#include "homework/mainfrm.h"
#include "homework/selfListView1.h"
#include "homework/teacherViews.h"
#include "homework/textbookTree.h"

class TScrollBar;
class tZipRecord;
namespace forzuoye {
class tZipRecord;
}

namespace homework {

class THttpThread;
class THomeworkDBHelper;
class TWorkSeriesDBHelper;
class TLibrarySystem;
class TCMSLibrary;
class THistoryWorkSeriesFrame;
class TDHttpPool;
class TLocalWorkSeriesFrame;
class ThistoryboardFrame;
class TPlatformHomeworkFrame;
class TPlatformWorkManager;
class TFrameHost;

enum class TOperateStatusType {
    osNone,
    osCheckLocalArrangedWork,
    osCheckLocalArrangedSeries,
    osCheckHistoryArrangedWork,
    osCheckLocalSubmitedWork,
    osArrange,
    osCheckHomeworkStatus,
    osCheckPlatformHomework
};

// A menu picture that reports a click.
class TArrangeMenuPicture : public TPreviewPicture {
public:
    using TPreviewPicture::TPreviewPicture;
};

class TArrangeFrame : public TArrangeFrameBase, public TPreviewHost {
public:
    TArrangeFrame(THomeworkContext& Context, QWidget* AOwner);
    ~TArrangeFrame() override;

    void Prepare() override;
    void SetPos(int inLeft, int inTop) override;

    // The issue dialog.
    void img_createHomeworkClick();
    void img_closeDetailClick();
    void img_arrangeClick();
    // The header and menu buttons.
    void img_addHomeworkClick();
    void img_checkArrangedClick();
    void img_localArrangedClick();
    void img_customedWorkClick();
    void img_returnBackClick();
    void Timer1Timer();
    void Timer2Timer();

    void OpenOneLocalWorkSeries(const TWorkSeries& workSeries);
    bool DeleteOneLocalWorkSeries(const TWorkSeries& AWorkSeries);
    // The class of that id, or none.
    TClassRoomItem* GetClassroomNameByID(const QString& roomID) const;

    // From the preview: a file name, a blank and a source.
    void AnalysisAddMsgFromPreview(const QString& AMsg) override;
    // From the preview: a viewed name, "|" and its source.
    void AnalysisDeleteMsgFromPreview(const QString& AMsg) override;
    void SubmitArrangedHomework() override;
    // From the preview: a cell's board clicked.
    void AnalysisPreviewMsgFromPreview(TMemoryStream* AStream) override;
    void AnalysisShowBoardMsgFromPreview(const QString& AMsg) override;
    // From the status view: one student's answers to the opened issue.
    void AnalysisSingleHomeworkStatus(const TPreviewAnswers* tmpItem);
    // From the preview of a platform homework: its problem AWorkSeq on the board.
    void AnalysisHomeworkBoardMsgFromPreview(int32_t AWorkSeq) override;
    // The platform homework entry of the menu.
    void img_platformHomeworkClick();
    // One platform homework's problems, from the completion frame.
    void CheckOnePlatformHomework(const QString& AWorkID);
    TPlatformHomeworkFrame* PlatformFrame() const { return FPlatformFrame; }
    TPlatformWorkManager* PlatformWorkManager() const { return FPlatformWorkManager.get(); }

    // The name a viewed problem's record is shown under.
    static QString ViewedStreamName(const TSingleHomeWork& Work);
    // The problems of the current issue in its order: source, "`" and work id, joined by "|".
    QString BuildIssueContent() const;
    // The URL of a submission of the current issue with Content.
    QString SubmitUrl(const QString& Content) const;

    // The current issue's chosen problems.
    void ViewIssueProblems();
    void LoadLocalStreams();
    // A submitted issue's records: library problems are fetched as one batch while the
    // loading overlay shows; Done runs once every record is in, in the issue's order.
    void LoadHistoryStreams(const THistoryWorkSeries& workSeries, std::function<void()> Done);
    bool FetchingRecords() const { return FFetchingRecords; }
    const TObjectStringList<TMemoryStream>& HistoryWorkStreamList() const
    {
        return FHistoryWorkStreamList;
    }

    // The web service's replies: the kind, a blank and the body, or the kind and " error".
    void OnArrangeReply(QString& Msg);
    void LoadHistoryList();
    void DeleteOneHistoryWorkSeries(const QString& id);
    void img_historyArrangedClick();
    void img_backClick();
    // A submitted issue: its students' status, then its problems.
    void OpenHistoryHomework(const THistoryWorkSeries* workSeries);
    void OpenOneHistoryWorkSeries(const THistoryWorkSeries& workSeries);
    THistoryWorkSeriesFrame* HistoryFrame() const { return FHistoryFrame; }
    TLocalWorkSeriesFrame* LocalFrame() const { return FLocalFrame; }
    const THistoryWorkSeries* OpenedHistorySeries() const { return FOpenedHistorySeries.get(); }
    THomeworkStatusView* StatusView() const { return FStatusView.get(); }
    // The library board editor, made on the first "自定义习题" inside xitiLayout; null before.
    ThistoryboardFrame* historyBoardFrame = nullptr;
    // The editor's words: "back" closes its layer, "pos" goes on to this frame's host.
    void OnBoardEditorWord(QString& Msg);

    // Makes the status view of a submitted issue inside Parent; none shows the problems at once.
    std::function<std::unique_ptr<THomeworkStatusView>(QWidget* Parent)> StatusViewFactory;
    // Makes the board a previewed problem opens on; none opens no board.
    std::function<std::unique_ptr<THomeworkBoardView>(QWidget* Parent)> BoardViewFactory;
    THomeworkBoardView* BoardView() const { return FBoardView.get(); }
    // The board, made by the factory on first use; null without a factory.
    THomeworkBoardView* EnsureBoardView();

    // The class names (web service kind 4); the reply fills the dialog's class box.
    void RequestClassNames();
    void OnClassNamesReply(QString& Msg);

    // A mouse-up on a tree row: expands or folds it, and a leaf with a value shows its source.
    void PuItemMouseUp(TSelfListItem_qipu* Item);
    void StartArranging();
    void FillTextbookView();
    void LoadTextbookList(const QString& Path);
    ::tZipRecord* GetPackage(const QString& PackageName);
    void ChooseCategory(const QString& Path);
    void ReloadIssueProblems();
    void ShowPreviewArea();
    void ShowIssueHeader(const QString& Title, const QString& Grade, bool Submitted,
                         const QString& Date, const QString& ClassName);
    void ShowLoading(const QString& Text);
    void HideLoading();
    void ShowNotice(const QString& Text, bool AutoHide);

    // The clock the serial numbers and update times are taken from; tests set their own.
    std::function<QDateTime()> Now;

    // State readers.
    TOperateStatusType OperateStatus() const { return FOperateStatus; }
    const QString& CurrentWorkSeriesNumber() const { return FCurrentWorkSeriesNumber; }
    const TWorkSeries* CurrentWorkSeriesItem() const { return FCurrentWorkSeriesItem.get(); }
    const TObjectStringList<TSingleHomeWork>* HistoryWorkList() const
    {
        return FHistoryWorkList.get();
    }
    const QStringList& CurrentWorkList() const { return FCurrentWorkList; }
    const TObjectStringList<TMemoryStream>& SelectedClassifyStreamList() const
    {
        return FSelectedClassifyStreamList;
    }
    const QString& CurrentChooseTitle() const { return FCurrentChooseTitle; }
    TSelfListView_qipu* PuView() const { return FPuView; }
    TSelfListView_qipu* CatagoryView() const { return FCatagoryView; }
    TPreviewFrame* PreviewFrame() const { return FPreviewFrame; }
    TLibrarySystem* LibrarySystem() const;
    bool LoadingShown() const { return !Image4->isHidden(); }
    // The row of a view whose path of captions ("a->b") is Title; none when absent.
    TSelfListItem_qipu* FindRow(TSelfListView_qipu* View, const QString& Title) const;

    // Regions.
    QWidget* lyt_classify;
    TArrangeMenuPicture* img_createHomework;
    TArrangeMenuPicture* img_localArranged;
    TArrangeMenuPicture* img_customedWork;
    TArrangeMenuPicture* img_historyArranged;
    TArrangeMenuPicture* img_platformHomework;
    TArrangeMenuPicture* img_returnBack;
    QWidget* lyt_preview;
    QLabel* sklbl_homework;
    QPushButton* img_addHomework;
    QPushButton* img_checkArranged;
    QPushButton* img_back;
    QWidget* lyt_homeworkAdd;
    QTabWidget* TabControl1;
    QWidget* Panel1;
    QWidget* Panel2;
    TScrollBar* ScrollBar1;
    TScrollBar* ScrollBar2;
    TScrollBar* ScrollBar3;
    TScrollBar* ScrollBar4;
    QWidget* lyt_normalContainer;
    QWidget* lyt_homeworkPreview;
    QWidget* lyt_showArranged;
    QWidget* lyt_historyArranged;
    QWidget* xitiLayout;
    QWidget* lyt_HWStatus;
    QWidget* lyt_platformWork;
    QWidget* lyt_showMessage;
    QWidget* lyt_arrangeConfig;
    QWidget* lyt_setDetail;
    QLineEdit* sedit_workTitle;
    QComboBox* comb_upLimit;
    QComboBox* comb_downLimit;
    QDateEdit* de_arrangeDate;
    QComboBox* comb_classRoom;
    QPushButton* img_arrange;
    QPushButton* img_closeDetail;
    QLabel* AniIndicator2;
    QWidget* Image4;
    QLabel* Text1;
    QWidget* ssLayout;
    QLabel* tishiText;
    go::TBoardTimer Timer1{2000};
    go::TBoardTimer Timer2{2000};

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildRegions();
    void LayoutRegions();
    // The tree views and their scroll bars to the tab pages, which the tab control sizes.
    void LayoutPanels();
    void SetMenuPicture(TArrangeMenuPicture* Picture, int Index);
    void PrepareIssueDialog();
    void GetLibFromNetWork();
    void FillLibraryNodes();
    void ReadCategories();
    void EnsureViews();
    void EnsurePreviewFrame();
    TSelfListItem_qipu* NewRow(TSelfListView_qipu* View, const QString& Caption,
                               const QString& Value, const QString& Source);
    void DrawRow(TListObject* Sender, QPainter& Canvas, const QRectF& DST);
    QString ServiceUrl(const QString& Page, const QString& Query) const;
    bool SerialTaken(const QString& Serial);
    void ShowPreviewFrameIn(QWidget* Layer);
    // Layer of the work area in front, every other one closed: what the menu opens starts
    // afresh, with nothing of the frames before it kept beneath.
    void ShowWorkAlone(QWidget* Layer);

    THomeworkContext& FContext;
    // The whole frame shows either the menu with the work area beside it, or the board editor.
    QWidget* FFrameArea = nullptr;
    QWidget* FMenuAndWork = nullptr;
    TFrameHost* FFrameHost = nullptr;
    // The work area right of the menu shows one of its layers: the preview, an issue list,
    // the status area or the platform homework.
    QWidget* FWorkArea = nullptr;
    TFrameHost* FWorkHost = nullptr;
    TSelfListView_qipu* FPuView = nullptr;
    TSelfListView_qipu* FCatagoryView = nullptr;
    QString FPrjPath;
    QStringList FListManager;
    QStringList FCurrentWorkList;
    std::unique_ptr<TObjectStringList<TSingleHomeWork>> FHistoryWorkList;
    TObjectStringList<TMemoryStream> FHistoryWorkStreamList;
    TObjectStringList<TClassRoomItem> FClassroomList;
    bool FClassesKnown = false;
    TObjectStringList<TRootCatagory> FRootCatagoryManager;
    TObjectStringList<TSingleClassifyItem> FClassifyExerciseManager;
    std::vector<TSingleClassifyItem*> FCurrentExerciseList;
    TObjectStringList<TMemoryStream> FSelectedClassifyStreamList;
    std::unique_ptr<forzuoye::tZipRecord> FTotalZipRecord;
    ::tZipRecord* FCurrentZipRecord = nullptr;
    QString FCurrentChooseTitle;
    QString FCurrentChoosePath;
    THomeworkDBHelper* FHomeWorkDB = nullptr;
    TWorkSeriesDBHelper* FWorkSeriesDB = nullptr;
    TOperateStatusType FOperateStatus = TOperateStatusType::osNone;
    QString FCurrentWorkSeriesNumber;
    std::unique_ptr<TWorkSeries> FCurrentWorkSeriesItem;
    std::unique_ptr<forzuoye::tZipRecord> FClassifyRecord;
    TCMSLibrary* FCurrentLib = nullptr;
    TPreviewFrame* FPreviewFrame = nullptr;
    bool FGradesFilled = false;
    THttpThread* FGetClassroomThread = nullptr;
    THttpThread* FLastRequest[5] = {};
    void StartRequest(int32_t Kind, const QString& Url);
    bool HandleArrangeReply(int32_t Kind, const QString& Body, bool& Changed);
    int IndexOfViewedName(const QString& Name) const;
    void ShowLocalWorkSeries();
    THistoryWorkSeriesFrame* FHistoryFrame = nullptr;
    TLocalWorkSeriesFrame* FLocalFrame = nullptr;
    std::unique_ptr<THistoryWorkSeries> FOpenedHistorySeries;
    std::unique_ptr<THomeworkStatusView> FStatusView;
    std::unique_ptr<THomeworkBoardView> FBoardView;
    std::unique_ptr<TPreviewAnswers> FCurrentHomeworkStatus;
    TPlatformHomeworkFrame* FPlatformFrame = nullptr;
    std::unique_ptr<TPlatformWorkManager> FPlatformWorkManager;
    // The records of a submitted issue being gathered, in its order.
    struct THistorySlot {
        QString Name;
        std::unique_ptr<TMemoryStream> Stream;
    };
    std::vector<THistorySlot> FHistorySlots;
    std::unique_ptr<TDHttpPool> FRecordPool;
    bool FFetchingRecords = false;
    void TakeHistorySlots();
    // Cleared when the frame goes, so a late reply does nothing.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

} // namespace homework
