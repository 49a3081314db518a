#pragma once
// The teacher's problem-set preview: a grid of small boards, a page at a time, in seven uses
// (a textbook node, a library, a category, the current issue's chosen problems, a submitted
// issue, one student's answers, a platform homework). Each cell draws one record off screen,
// its number or title and an operation icon; the icons and the boards send their commands to
// the arranging frame, the one host of the one preview frame.

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/BasicClass.h"
#include "homework/BaseDataStructure.h"
#include "homework/CommonUtils.h"
#include "platform/rtl/streams.h"

namespace go::fordead {
class TAliasQipu;
}
namespace go::viewer {
class TvgWQBoard;
}
class tZipRecord;

namespace homework {

class TCMSQuestion;

// A cell's operation icon.
enum class TPreviewTypeEnum {
    tpNormal,
    tpHistory,
    tpCustomedPu,
    tpDisable,
    tpInVisible,
    tpCheckHomework,
    tpCheckPlatformHomework
};

// The frame's use.
enum class TPuLoadModeEnum {
    lmNone,
    lmLocalExercise,
    lmLocalExerciseStream,
    lmCustomed,
    lmManageCustomed,
    lmHistoryExerciseStream,
    lmClassifyStream,
    lmLoadHomeworkStatus,
    lmLoadPlatformHomework
};

// What the preview's cells ask of the arranging frame; each call does nothing unless the host
// answers it.
class TPreviewHost {
public:
    virtual ~TPreviewHost() = default;
    virtual void AnalysisPreviewMsgFromPreview(TMemoryStream* AStream) { (void)AStream; }
    virtual void AnalysisAddMsgFromPreview(const QString& AMsg) { (void)AMsg; }
    virtual void AnalysisDeleteMsgFromPreview(const QString& AMsg) { (void)AMsg; }
    virtual void SubmitArrangedHomework() {}
    virtual void AnalysisShowBoardMsgFromPreview(const QString& AMsg) { (void)AMsg; }
    virtual void AnalysisHomeworkBoardMsgFromPreview(int32_t AWorkSeq) { (void)AWorkSeq; }
};

// One student's answers to a submitted issue, by problem: the answer as move text and the
// result ("0" wrong).
struct TPreviewAnswers {
    QStringList FAnswerList;
    QStringList FResultList;
};

// A picture painted stretched that reports presses and clicks.
class TPreviewPicture : public TStretchedPicture {
public:
    using TStretchedPicture::TStretchedPicture;
    std::function<void()> OnPress;
    std::function<void()> OnClick;

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
};

namespace teacherpreview {

// A cell's report: its stream copy with the board's commands, none with the icon's.
using TNotifyClick = std::function<void(TMemoryStream* Sender, QString& Msg)>;

// One cell: background, the clipped board picture, the text under it and the icon.
class TSingleBoardPreview : public QWidget {
public:
    TSingleBoardPreview(QWidget* AOwner, const QImage& wBmp, const QImage& bBmp,
                        const QImage& backBmp);
    ~TSingleBoardPreview() override;

    void loadPuFromStream(TMemoryStream& workStream, bool isShowAll);
    // Plays StepStr's ";"-separated moves after the record; a record of size 7 shows on 19
    // lines.
    void loadPuFromStream(TMemoryStream& workStream, const QString& StepStr, bool isShowAll);
    // A record text, shown on 19 lines.
    void LoadPuFromString(const QString& AWorkString, bool AIsShowAll);
    void ModifyOperateIcon(TPreviewTypeEnum previewType, const QImage& iconBmp,
                           const QImage& downBmp);
    void ModifyBackGroundImage(const QImage& backBmp);
    // Not in use: source, name, stream copy and record text cleared, hidden.
    void Reset(const QImage& backBmp);
    // Lays the parts out for the cell's size (also before a hidden cell is shown).
    void Resize() { LayoutCell(); }

    bool IsBoardHasCor() const { return FIsBoardHasCor; }
    bool IsUsing = false;
    QString FileName;
    QString FileSource;
    bool IsNormalUse = true;
    QString BoardSequence() const { return FBoardSequence; }
    void SetBoardSequence(const QString& Value);
    TMemoryStream& StreamData() { return *FStreamData; }
    QString PuData() const { return FPuData; }
    TNotifyClick OnSendOut;

    TPreviewTypeEnum PreviewType() const { return FPreviewType; }
    // The board as last drawn, the picture the cell shows.
    const QImage& BoardPicture() const { return FBoardPicture; }
    // Where the board picture lies in the square and its side.
    QRect BoardRect() const;
    QLabel* SequenceText() const { return FSequenceTxt; }
    TPreviewPicture* OperateIcon() const { return FOperateIcon; }
    TPreviewPicture* BoardImage() const { return FBoardImg; }

    // The zoom window of the last load.
    int32_t mostLeft = 0;
    int32_t mostTop = 0;
    int32_t mostRight = 20;
    int32_t mostBottom = 20;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void LayoutCell();
    void ResetBoard();
    // Size and place the board for the record and draw it.
    void FitAndDraw(bool isShowAll);
    void FinishLoad();
    void IconClicked();
    void BoardClicked();
    void Send(TMemoryStream* Sender, const QString& Word);

    std::unique_ptr<go::fordead::TAliasQipu> selfPu;
    TStretchedPicture* FBackCanvas;
    QWidget* FRectCanvas;
    TPreviewPicture* FBoardImg;
    go::viewer::TvgWQBoard* xBoard;
    QLabel* FSequenceTxt;
    TPreviewPicture* FOperateIcon;
    bool FIsBoardHasCor = false;
    QString FBoardSequence;
    TPreviewTypeEnum FPreviewType = TPreviewTypeEnum::tpNormal;
    QImage FIconBmp;
    QImage FDownBmp;
    std::unique_ptr<TMemoryStream> FStreamData;
    QString FPuData;
    QImage FBoardPicture;
    bool FShowAll = false;
};

} // namespace teacherpreview

class TPreviewFrame : public QWidget {
public:
    static constexpr int CellCount = 8;

    explicit TPreviewFrame(QWidget* AOwner);
    ~TPreviewFrame() override;

    void init() {}
    // Reset, then "close".
    void BackPress();
    // Marks the problem of index sequence as added: the cell showing it (none when it is on
    // another page) turns grey and its name joins the use's added names.
    void DisableTheSpecialPreview(int32_t sequence);

    // A textbook node's problems (member names of tmpzipPackage), 3 x 2.
    void AddPreviewToFrame(::tZipRecord* tmpzipPackage, const QStringList& puList,
                           const TObjectStringList<TSingleHomeWork>* historyWorkList,
                           const QString& choosePath);
    void AddPreviewToFrame(::tZipRecord* tmpzipPackage, const QStringList& puList);
    // Named records: the current issue's with buttons, else a submitted issue's; 4 x 2.
    void AddPreviewToFrame(const TObjectStringList<TMemoryStream>* streamList, bool showBtn);
    // A library's questions, 3 x 2.
    void AddPreviewToFrame(const TObjectStringList<TSingleHomeWork>* historyWorkList,
                           const std::vector<TCMSQuestion*>& customedList);
    // A category's records, 3 x 2.
    void AddPreviewToFrame(const TObjectStringList<TSingleHomeWork>* historyList,
                           const TObjectStringList<TMemoryStream>* srcList,
                           TPuLoadModeEnum loadMode);
    // One student's answers to a submitted issue, 4 x 2.
    void AddPreviewToFrame(const TObjectStringList<TMemoryStream>* srcList,
                           const TPreviewAnswers* homeWorkStatus);
    // A platform homework, 4 x 2.
    void AddPreviewToFrame(const TPlatHomework* APlatformHomework);

    // The arranging frame; cleared when it goes.
    TPreviewHost* Host = nullptr;
    // "submit" after the teacher confirms, "close" from BackPress.
    TSendOut OnSendOut;

    // Paging.
    void img_leftArrowClick();
    void img_rightArrowClick();
    void btn_goClick();
    void img_saveClick();
    void img_submitClick();

    TPuLoadModeEnum UseMode() const { return FUseMode; }
    int32_t CurrentPage() const { return FCurrentPage; }
    int32_t TotalPage() const { return FTotalPage; }
    int32_t Columns() const { return FColumns; }
    int32_t Rows() const { return FRows; }
    teacherpreview::TSingleBoardPreview* Cell(int32_t Index) const;
    // The cells in use, in grid order.
    std::vector<teacherpreview::TSingleBoardPreview*> UsedCells() const;
    QString AddedNames() const;

    QWidget* Layout5;
    QWidget* Layout4;
    QWidget* lyt_pageControl;
    QLabel* txt_page;
    QLineEdit* edt_pageGo;
    QPushButton* btn_go;
    QWidget* Layout8;
    QPushButton* img_save;
    QPushButton* img_submit;
    QPushButton* img_leftArrowNormal;
    QPushButton* img_leftArrowDisable;
    QPushButton* img_rightArrowNormal;
    QPushButton* img_rightArrowDisable;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void Reset();
    void SetShape(int32_t Columns, int32_t Rows);
    void Layout5Resize();
    void ShowPage(int32_t Page);
    void ShowPlatformPage(int32_t Page);
    void Redraw();
    void UpdatePageControls();
    void PlaceCell(teacherpreview::TSingleBoardPreview* Cell, int32_t k);
    // The record of entry i of the use, or none.
    std::unique_ptr<TMemoryStream> GetRelativeFileStream(int32_t i);
    void SetUpCell(teacherpreview::TSingleBoardPreview* Cell, int32_t i);
    void OnCellSendOut(TMemoryStream* Sender, QString& Msg);
    void SetAddedNames(const QString& Names);
    void SetArrow(QPushButton* Normal, QPushButton* Disable, bool Enabled);

    ::tZipRecord* FSrcManager = nullptr;
    QStringList FPuList;
    const TObjectStringList<TMemoryStream>* FStreamList = nullptr;
    std::vector<TCMSQuestion*> FCustomedList;
    std::vector<std::unique_ptr<teacherpreview::TSingleBoardPreview>> FPuPreviewManager;
    const TPlatHomework* FPlatformWorkManager = nullptr;
    const TPreviewAnswers* FCurrentHomeworkStatus = nullptr;
    int32_t FCurrentPage = 0;
    int32_t FTotalPage = 0;
    bool FIsInitialized = false;
    double FViewWid = 0;
    double FViewHei = 0;
    double FColDif = 0;
    double FRowDif = 0;
    int32_t FColumns = 4;
    int32_t FRows = 2;
    TPuLoadModeEnum FUseMode = TPuLoadModeEnum::lmNone;
    QString FCurrentPath;
    QString FTotalHistoryWorkName;
    QString FTotalHistoryCustomedName;
    QString FTotalHistoryClassifyName;
    // Which entry each used cell shows, in grid order.
    std::vector<int32_t> FCellEntries;

    // The cells' pictures.
    QImage whiteimg, blackimg, img_backHead, img_observeHead, img_add, img_addDown, img_addDisable,
        img_delete, img_deleteDown, img_right, img_wrong;
};

} // namespace homework
