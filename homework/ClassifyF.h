#pragma once
// Category practice: the problem categories as eight root tiles (the levels and seven kinds of
// technique) and their sub-categories as circles, nine to a page. A sub-category chosen shows
// its problems in the preview grid, narrowed by the related categories met in them; a problem
// clicked there is practised. The last choice is kept in qmvr/classifyHistory.txt, marked on
// the tiles, and reported to the web service when the student leaves.
//
// The readers of the category index are free functions, so they are tested and fuzzed alone.

#include <QImage>
#include <QLabel>
#include <QString>
#include <QVector>
#include <cstdint>
#include <memory>
#include <vector>

#include "go/board/boardTimer.h"
#include "homework/BaseDataStructure.h"
#include "homework/lylf.h"
#include "homework/studentFrames.h"

namespace forzuoye {
class tZipRecord;
} // namespace forzuoye

namespace homework {

class THomeworkContext;
class TFrameHost;
class THoverPicture;
class THttpThread;
class TLocalExerciseManager;
class TSpinIndicator;
class TStretchedPicture;
namespace studentpreview {
class TClassifyPreviewFrame;
} // namespace studentpreview

using TRootList = std::vector<std::unique_ptr<TRootCatagory>>;
using TClassifyItems = std::vector<std::unique_ptr<TSingleClassifyItem>>;
using TChildList = std::vector<std::unique_ptr<TChildCatagory>>;

// "alltype.txt": serial`child id`root id`child name`root name a line; roots in the order
// they first appear, a child id met again under its root replacing the earlier child.
void ReadClassifyTypes(const QString& Text, TRootList& Roots);
// "AllTimu.txt": one problem a line.
void ReadClassifyProblems(const QString& Text, TClassifyItems& Items);
// The field of a problem that holds its category of a root of Type; empty for rcNone.
QString ClassifyFieldOf(const TSingleClassifyItem& Item, TRootCatagoryEnum Type);
// The problems whose field for Type is ChildId, in their order.
std::vector<const TSingleClassifyItem*>
FilterClassify(const TClassifyItems& Items, TRootCatagoryEnum Type, const QString& ChildId);
std::vector<const TSingleClassifyItem*>
FilterClassify(const std::vector<const TSingleClassifyItem*>& Items, TRootCatagoryEnum Type,
               const QString& ChildId);
// The categories met in Problems to offer as filters: for a level root the techniques, else
// the levels ordered by their number; each name once.
TChildList RelatedCategories(const TRootList& Roots, TRootCatagoryEnum RootType,
                             const std::vector<const TSingleClassifyItem*>& Problems);
// The history line: field 1 the root id, field 3 the sub id.
void ReadClassifyHistory(const QString& Line, QString& RootId, QString& SubId);

// A category tile of the frame: its pictures plain and chosen, a hidden mark over it, its name
// centred and wrapped in TextColour; a left click inside it is its Click.
class TCatagoryTile : public TBaseCatagoryContainer {
public:
    TCatagoryTile(QWidget* AOwner, const QImage& Normal, const QImage& Selected, const QImage& Mark,
                  const QColor& TextColour);
    virtual void Click() = 0;
    void Recovery() override;
    void SetSelected();

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override;
};

// A root tile: its background tile-stretched, its name at the bottom.
class TBigCatagoryContainer : public TCatagoryTile {
public:
    TBigCatagoryContainer(QWidget* AOwner, const QImage& Normal, const QImage& Selected,
                          const QImage& Mark);
    void Click() override;
    TRootCatagory* Root = nullptr; // the data, the frame's

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
};

// A sub circle: its picture in a circle, its name in white across it.
class TSubCatagoryContainer : public TCatagoryTile {
public:
    TSubCatagoryContainer(QWidget* AOwner, const QImage& Normal, const QImage& Selected,
                          const QImage& Mark);
    void Click() override;
    TChildCatagory* Child = nullptr; // the data, the frame's

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
};

class TClassifyFrame : public TClassifyFrameBase {
public:
    static constexpr int DesignWidth = 1280;
    static constexpr int DesignHeight = 720;
    static constexpr int RootTiles = 8;
    static constexpr int SubCircles = 9;

    TClassifyFrame(THomeworkContext& Context, QWidget* AOwner);
    ~TClassifyFrame() override;

    void Init() override;
    // Timer1's work: the first load.
    void FirstLoad();
    void LayoutRoots();
    void LayoutSubs();
    void ChooseRoot(const QString& Id);
    void ChooseSub(const QString& Id);
    void HandlePreviewEvent(QString& Msg);
    void RightArrowClick();
    void LeftArrowClick();
    void ReadHistory();
    void img_backClick();
    QString HistoryPath() const;

    THomeworkContext& FContext;
    std::unique_ptr<forzuoye::tZipRecord> FClassifyIndexRecord;
    TRootList FRootCatagoryManager;
    TClassifyItems FExerciseList;
    QVector<TBigCatagoryContainer*> FRootCatagoryContainerManager;
    QVector<TSubCatagoryContainer*> FSubCatagoryContainerManager;
    std::vector<const TSingleClassifyItem*> FCurrentExerciseList;
    std::vector<const TSingleClassifyItem*> FSubExerciseList;
    TChildList FCurrentClassifyTypeList;
    std::unique_ptr<TPuStreamList> FSelectedClassifyStreamList;
    TBigCatagoryContainer* FSelectedRootCatagoryContainer = nullptr;
    TSubCatagoryContainer* FSelectedSubCatagoryContainer = nullptr;
    TRootCatagory* FSelectedRootCatagory = nullptr;
    TChildCatagory* FSelectedSubCatagory = nullptr;
    QString FHistoryRootCatagoryID;
    QString FHistorySubCatagoryID;
    int32_t FSubCurrentPage = 0;
    int32_t FSubTotalPage = 0;
    bool FIsInitialized = false;
    double FMarkWidth = 40;
    TlylFrame* lylFrame = nullptr;
    studentpreview::TClassifyPreviewFrame* FPreviewFrame = nullptr;
    THttpThread* FSubmitHomeworkResult = nullptr; // only remembered

    go::TBoardTimer Timer1{1000};

    // ----- controls
    // The title bar, the tiles and the circles, hidden while a layer shows.
    QWidget* lyt_main;
    QWidget* Layout1; // the title bar
    THoverPicture* img_back;
    QWidget* Layout2; // the bottom strip
    THoverPicture* img_leftArrow;
    THoverPicture* img_leftArrowDisable;
    THoverPicture* img_rightArrow;
    THoverPicture* img_rightArrowDisable;
    QWidget* Layout6; // the sub strip
    QWidget* Layout3; // the tile area
    QWidget* Image5;  // the loading view
    TSpinIndicator* AniIndicator2;
    QLabel* Image5Text;
    QWidget* lyt_preview;
    QWidget* lyt_lyl;
    // Places the preview and the practice over the tiles.
    TFrameHost* FHost;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // The program's local exercise packages, taken anew each time: another frame may have
    // released them since.
    TLocalExerciseManager& localExercise();
    void layoutFrame();
    void resetSubs();
    void setArrows(bool LeftEnabled, bool RightEnabled);
    // The streams of Items, keyed by package and file, each once.
    std::unique_ptr<TPuStreamList>
    makeStreams(const std::vector<const TSingleClassifyItem*>& Items);
    // The preview shows the streams of Items, the filter list kept.
    void previewStreams(const std::vector<const TSingleClassifyItem*>& Items);
    void showPreview();
    void frameSaid(QString& Msg);
};

} // namespace homework
