/*
 * Cuts a problem count into equal branches and pages through them on six reused tiles.
 * AddBranchToContainer builds the branch items and the page count, and ShowBranchPage fills the
 * tiles from the items of the current page. The page buttons and Layout3Resize clear the tiles
 * before they call it again, since it touches only the tiles it fills. FIsIntialized gates the
 * drawing, so a resize with no list loaded shows no tile. Tile messages arrive in
 * OnBranchTileMessage, and an opened branch leaves through sendOut.
 */
#include "homework/ExerciseBranchF.h"

#include <QFont>
#include <QLabel>
#include <algorithm>

#include "homework/FrameTip.h"
#include "homework/homeworkContext.h"
#include "homework/imageData.h"
#include "homework/yanjiuF.h"

namespace homework {

namespace {
// The pictures of the base list the frame shows: back, previous and next page.
constexpr int BranchBackIndex = 0;
constexpr int BranchPreviousIndex = 21;
constexpr int BranchNextIndex = 22;
} // namespace

TExerciseBranchFrame::TExerciseBranchFrame(THomeworkContext& Context, QWidget* AOwner)
    : QWidget(AOwner), FContext(Context)
{
    Layout3 = new QWidget(this);
    Layout3->setObjectName(QStringLiteral("Layout3"));
    Layout10 = new QWidget(Layout3);
    Layout10->setObjectName(QStringLiteral("Layout10"));
    txt_className = new QLabel(Layout10);
    txt_className->setObjectName(QStringLiteral("txt_className"));
    txt_className->setAlignment(Qt::AlignCenter);
    QFont headerFont(QStringLiteral("@微软雅黑"));
    headerFont.setPixelSize(30);
    txt_className->setFont(headerFont);
    txt_className->setStyleSheet(QStringLiteral("color: white;"));

    auto picture = [&](int Index) {
        const QImage image = BasePicture(FContext.ImageData, Index);
        return new THoverPicture(image, image, Layout3);
    };
    Image6 = picture(BranchBackIndex);
    Image6->OnClick = [this] { Image6Click(); };
    img_previous = picture(BranchPreviousIndex);
    img_previous->OnClick = [this] { img_previousClick(); };
    img_next = picture(BranchNextIndex);
    img_next->OnClick = [this] { img_nextClick(); };

    // Without ImageData the tiles get a null QImage, so no null pointer is followed here.
    const QImage tilePicture =
        FContext.ImageData ? FContext.ImageData->branchTile_imageList.Bitmap(0) : QImage();
    for (int i = 0; i < TilesPerPage; ++i) {
        auto* tile = new TSingleChapter(Layout3, 48, 0.5, Qt::white, Qt::white, tilePicture);
        tile->hide();
        tile->FOnSendOut = [this](TDataObject* Sender, QString& Msg) {
            OnBranchTileMessage(Sender, Msg);
        };
        FExerciseContainerManager.push_back(tile);
    }
    // A widget that is not yet shown gets its resize event only on showing, so the first layout is
    // done by hand. Layout3Resize places the header and buttons and clears the tiles, which is why
    // all of them are made before this point.
    resize(DesignWidth, DesignHeight);
    Layout3->setGeometry(rect());
    Layout3Resize();
}

TExerciseBranchFrame::~TExerciseBranchFrame() = default;

void TExerciseBranchFrame::sendOut(const QString& Word)
{
    QString msg = Word;
    Raise(OnSendOut, msg);
}

void TExerciseBranchFrame::clearTiles()
{
    // The tiles are hidden and emptied but never deleted: ShowBranchPage reuses them by index, and
    // FSelectedContainer may still point at one.
    for (TSingleChapter* tile : FExerciseContainerManager) {
        tile->hide();
        tile->ClearAll();
    }
}

// Leaves FExerciseBranchManger and FCurrentTitle filled; it is the false FIsIntialized that keeps
// ShowBranchPage from drawing them.
void TExerciseBranchFrame::ResetBranchList()
{
    FCurrentPage = 0;
    FTotalPage = 0;
    FIsIntialized = false;
    clearTiles();
}

void TExerciseBranchFrame::AddBranchToContainer(int32_t totalCount, const QString& title,
                                                const QString& AClassName)
{
    if (totalCount <= 0)
        return;
    txt_className->setText(AClassName);
    ResetBranchList();
    FCurrentTitle = title;
    FExerciseBranchManger.clear();
    // Rounds up: 45 problems give (45 + 19) / 20 = 3 branches, starting at 1, 21 and 41, while 40
    // problems give 2.
    const int32_t branches = (totalCount + BranchSize - 1) / BranchSize;
    for (int32_t k = 0; k < branches; ++k) {
        auto item = std::make_unique<TSingleExerciseBranchItem>();
        item->ExerciseStartID = BranchSize * k + 1;
        item->ExerciseCount = BranchSize;
        FExerciseBranchManger.push_back(std::move(item));
    }
    // Has to be true before ShowBranchPage runs, which otherwise returns at once.
    FIsIntialized = true;
    FCurrentPage = 0;
    // Rounds up as well: 7 branches give (7 + 5) / 6 = 2 pages.
    FTotalPage = (branches + TilesPerPage - 1) / TilesPerPage;
    ShowBranchPage();
}

void TExerciseBranchFrame::ShowBranchPage()
{
    if (!FIsIntialized)
        return;
    // The last page may be short: with 8 branches, page 1 shows min(6, 8 - 6) = 2 tiles, and the
    // other four stay as clearTiles left them.
    const int32_t shown = std::min(TilesPerPage, BranchCount() - TilesPerPage * FCurrentPage);
    for (int32_t i = 0; i < shown; ++i) {
        TSingleChapter* tile = FExerciseContainerManager[size_t(i)];
        const int row = i / Columns;
        const int column = i % Columns;
        const double x = column * (FCurViewWid + FCurDif) + FCurDif + FCurFirstRowStartX;
        const double y = row == 0 ? FCurFirstRowStartY : FCurSecondRowStartY;
        tile->setGeometry(qRound(x), qRound(y), qRound(FCurViewWid), qRound(FCurViewHei));
        const TSingleExerciseBranchItem& branch =
            *FExerciseBranchManger[size_t(i + TilesPerPage * FCurrentPage)];
        // The tile gets a copy, so clearing it on a page change leaves the list's own item in
        // place for the next visit.
        auto copy = std::make_unique<TSingleExerciseBranchItem>();
        branch.AssignTo(*copy);
        tile->FData = std::move(copy);
        tile->FIsUsing = true;
        tile->SetTitle(FCurrentTitle);
        tile->SetContent(QStringLiteral("第%1-%2题")
                             .arg(branch.ExerciseStartID)
                             .arg(branch.ExerciseStartID + branch.ExerciseCount - 1));
        tile->show();
    }
}

void TExerciseBranchFrame::resizeEvent(QResizeEvent*)
{
    Layout3->setGeometry(rect());
    Layout3Resize();
}

void TExerciseBranchFrame::Layout3Resize()
{
    const double sx = Layout3->width() / double(DesignWidth);
    const double sy = Layout3->height() / double(DesignHeight);
    // Tiles scale by the smaller factor to keep their proportions, while positions follow each
    // axis on its own.
    const double s = std::min(sx, sy);
    FCurFirstRowStartX = 96 * sx;
    FCurFirstRowStartY = 115 * sy;
    FCurSecondRowStartX = 96 * sx;
    FCurSecondRowStartY = 355 * sy;
    FCurViewWid = 191 * s;
    FCurViewHei = 140 * s;
    FCurShowWid = 573 * sx;
    // The width left over by three tiles is shared among four gaps. At the design size 573 - 3 *
    // 191 leaves none; at double width and the same height it is (1146 - 573) / 4 = 143.25.
    FCurDif = (FCurShowWid - 3 * FCurViewWid) / 4;

    PlaceDesignRect(Image6, {20, 20, 43, 49}, sx, sy);
    PlaceDesignRect(img_previous, {24, 245, 50, 70}, sx, sy);
    PlaceDesignRect(img_next, {714, 245, 50, 70}, sx, sy);
    Layout10->setGeometry(qRound(184 * sx), qRound(30 * sy), qRound(421 * sx), qRound(60 * sy));
    txt_className->setGeometry(Layout10->rect());
    QFont headerFont = txt_className->font();
    // Amounts to 30 times the horizontal scale; the floor of 1 is there because Qt accepts only
    // pixel sizes above zero.
    headerFont.setPixelSize(std::max(1, qRound(30.0 * Layout10->width() / 421)));
    txt_className->setFont(headerFont);

    if (FSelectedContainer)
        FSelectedContainer->Recovery();
    clearTiles();
    ShowBranchPage();
}

void TExerciseBranchFrame::img_nextClick()
{
    if (FCurrentPage < FTotalPage - 1) {
        ++FCurrentPage;
        clearTiles();
        ShowBranchPage();
    } else {
        // Already on the last page: the index is pinned there, or to 0 when there are no pages.
        FCurrentPage = std::max(0, FTotalPage - 1);
    }
}

void TExerciseBranchFrame::img_previousClick()
{
    if (FCurrentPage > 0) {
        --FCurrentPage;
        clearTiles();
        ShowBranchPage();
    } else {
        FCurrentPage = 0;
    }
}

// Sender differs by word: for "select" it is cast to the tile, for "open" to the branch item. An
// "open" from anything else is dropped.
void TExerciseBranchFrame::OnBranchTileMessage(TDataObject* Sender, QString& Msg)
{
    if (Msg == QLatin1String("select")) {
        auto* tile = dynamic_cast<TSingleChapter*>(Sender);
        if (FSelectedContainer && FSelectedContainer != tile)
            FSelectedContainer->DisSelected();
        FSelectedContainer = tile;
    } else if (Msg == QLatin1String("open")) {
        const auto* branch = dynamic_cast<const TSingleExerciseBranchItem*>(Sender);
        if (!branch)
            return;
        // The title is appended after the arg() calls, so a "%1" inside a chapter name is not
        // taken for a placeholder.
        sendOut(
            QStringLiteral("open %1 %2 ").arg(branch->ExerciseStartID).arg(branch->ExerciseCount) +
            FCurrentTitle);
    }
}

void TExerciseBranchFrame::Image6Click()
{
    // The list is emptied before the word goes out, so the listener finds the frame already reset.
    ResetBranchList();
    sendOut(QStringLiteral("close"));
}

} // namespace homework
