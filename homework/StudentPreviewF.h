#pragma once
// The student's problem preview grid: the problems of a category as mini boards, eight to a
// page, each cropped to the part of the board its stones lie on, with page buttons below and
// a list of finer categories on the left that narrows the grid. A card clicked asks the host
// to open its problem for practice.
//
// The teacher side's preview has a card class of the same name; the two share nothing, so
// this one lives in a namespace of its own.

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QVector>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "common/BasicClass.h"
#include "homework/BaseDataStructure.h"
#include "homework/lylf.h"

namespace go::forstudent {
class TAliasQipu;
} // namespace go::forstudent

namespace go::viewer {
class TvgWQBoard;
} // namespace go::viewer

namespace homework {
class TSkinListBox;
} // namespace homework

namespace homework::studentpreview {

// A picture that reports a click.
class TPreviewPicture : public QWidget {
public:
    explicit TPreviewPicture(QWidget* Parent);
    void SetPicture(const QImage& Picture);
    const QImage& Picture() const { return FPicture; }
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    QImage FPicture;
};

// One card: a backdrop, the board area with the still picture of the problem's starting
// position, and its caption.
class TSingleBoardPreview : public QWidget {
public:
    static constexpr int DesignWidth = 210;
    static constexpr int DesignHeight = 250;

    TSingleBoardPreview(QWidget* AOwner, const QImage& wBmp, const QImage& bBmp,
                        const QImage& backBmp);
    ~TSingleBoardPreview() override;

    // Shows the problem in workStream, cropped to its stones unless isShowAll.
    void loadPuFromStream(TMemoryStream& workStream, bool isShowAll);
    // The caption, sized to fit its place.
    void SetBoardSequence(const QString& Value);
    const QString& BoardSequence() const { return FBoardSequence; }
    // Hidden, not in use, its source forgotten.
    void Release();
    // Places the parts for the card's size.
    void layoutParts();

    QString FileName;   // the problem's key in the category's list
    QString FileSource; // cleared when the card is released
    bool IsUsing = false;
    bool IsNormalUse = true;
    bool IsBoardHasCor = false;
    int32_t mostLeft = 0, mostTop = 0, mostRight = 20, mostBottom = 20;
    TSendOut OnSendOut; // "preview " + FileName

    // ----- parts
    TStretchedPicture* FBackCanvas;
    QWidget* FRectCanvas; // the board area; clips the picture
    TPreviewPicture* FBoardImg;
    go::viewer::TvgWQBoard* xBoard; // renders off screen, never shown
    std::unique_ptr<go::forstudent::TAliasQipu> selfPu;
    QLabel* FSequenceTxt;
    QLabel* FOperateIcon;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    QString FBoardSequence;
};

class TClassifyPreviewFrame : public QWidget {
public:
    static constexpr int DesignWidth = 785;
    static constexpr int DesignHeight = 537;
    static constexpr int Rows = 2;
    static constexpr int Columns = 4;
    static constexpr int PageSize = Rows * Columns;

    explicit TClassifyPreviewFrame(QWidget* AOwner);
    ~TClassifyPreviewFrame() override;

    // A category's problems with its finer categories; both stay the caller's.
    void AddPreviewToFrame(const QString& title, const QList<TChildCatagory*>& nameList,
                           TPuStreamList* streamList);
    // A new problem list for the same category: the filter list stays.
    void AddPreviewToFrame(TPuStreamList* streamList);

    // Not initialized, page 0, no pages, no title, every card released.
    void ResetFrame();
    void LayoutPage();
    void FirstPage();
    void PreviousPage();
    void NextPage();
    void LastPage();
    void FilterClick(int32_t Index);
    void img_closeClick();

    int32_t CurrentPage() const { return FCurrentPage; }
    int32_t TotalPage() const { return FTotalPage; }
    TSingleBoardPreview* Card(int32_t Index) const { return FPuPreviewManager[Index]; }

    TSendOut OnSendOut; // "preview " + key, "reload " + parent id + " " + id, "reload all", "close"

    // ----- controls
    QWidget* Layout2; // the filter column
    QWidget* Layout4; // the page bar
    QWidget* Layout5; // the grid
    QPushButton* SkinFMXButton1;
    QPushButton* SkinFMXButton2;
    QPushButton* SkinFMXButton3;
    QPushButton* SkinFMXButton4;
    QLabel* txt_page;
    TSkinListBox* SkinFMXListBox1;
    TPreviewPicture* img_close;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void rebuildFilterList();
    // Places the controls and works out the cards' size.
    void layoutFrame();
    void showPageText();
    void changePage(int32_t Page);

    QVector<TSingleBoardPreview*> FPuPreviewManager;
    TPuStreamList* FStreamList = nullptr;
    QList<TChildCatagory*> FClassifyNameList;
    int32_t FCurrentPage = 0;
    int32_t FTotalPage = 0;
    bool FIsInitialized = false;
    double FViewWid = 0, FViewHei = 0, FColDif = 0, FRowDif = 0;
    QString FCurrentTypeStr;
};

} // namespace homework::studentpreview
