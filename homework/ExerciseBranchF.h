#pragma once
// TExerciseBranchFrame: the problems of an exercises-only chapter as branches of twenty, shown
// as chapter tiles six to a page with previous and next page buttons. Opening a tile tells the
// chapter page which problems to practise ("open " + start + " " + count + " " + title); the
// back button empties the list and sends "close".

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/BasicClass.h"
#include "homework/BaseDataStructure.h"

class QLabel;

namespace homework {

class THomeworkContext;
class THoverPicture;

class TExerciseBranchFrame : public QWidget {
public:
    // The design canvas the grid scales from.
    static constexpr int DesignWidth = 788;
    static constexpr int DesignHeight = 565;
    static constexpr int Rows = 2;
    static constexpr int Columns = 3;
    static constexpr int TilesPerPage = Rows * Columns;
    // Problems a branch.
    static constexpr int BranchSize = 20;

    TExerciseBranchFrame(THomeworkContext& Context, QWidget* AOwner);
    ~TExerciseBranchFrame() override;

    TSendOut OnSendOut; // "open …" and "close"

    // Shows the branches of totalCount problems, the tiles titled with the chapter name title
    // and the header showing the course name AClassName; 0 problems leave the list as it is.
    void AddBranchToContainer(int32_t totalCount, const QString& title, const QString& AClassName);
    // Page 0, no pages, every tile hidden and cleared.
    void ResetBranchList();
    void ShowBranchPage();
    // The grid's geometry for the size of Layout3, and the page shown again.
    void Layout3Resize();
    void img_nextClick();
    void img_previousClick();
    // The back button.
    void Image6Click();
    void OnBranchTileMessage(TDataObject* Sender, QString& Msg);

    int32_t BranchCount() const { return int32_t(FExerciseBranchManger.size()); }
    const std::vector<TSingleChapter*>& Tiles() const { return FExerciseContainerManager; }

    // The branch items, in order.
    std::vector<std::unique_ptr<TSingleExerciseBranchItem>> FExerciseBranchManger;
    // The six tiles, made once (owned through the Qt parent).
    std::vector<TSingleChapter*> FExerciseContainerManager;
    int32_t FCurrentPage = 0;
    int32_t FTotalPage = 0;
    bool FIsIntialized = false; // branches are present
    TSingleChapter* FSelectedContainer = nullptr;
    QString FCurrentTitle;
    double FCurFirstRowStartX = 96;
    double FCurFirstRowStartY = 115;
    double FCurSecondRowStartX = 96;
    double FCurSecondRowStartY = 355;
    double FCurViewWid = 191;
    double FCurViewHei = 140;
    double FCurDif = 0;
    double FCurShowWid = 573;

    QWidget* Layout3;      // the whole frame: the grid, the header and the buttons
    QWidget* Layout10;     // the header band
    QLabel* txt_className; // the course name
    THoverPicture* Image6; // back
    THoverPicture* img_previous;
    THoverPicture* img_next;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // Every tile hidden and cleared.
    void clearTiles();
    void sendOut(const QString& Word);

    THomeworkContext& FContext;
};

} // namespace homework
