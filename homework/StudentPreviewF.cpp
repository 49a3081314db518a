/*
 * Draws a category's problems as a paged grid of small boards beside a list of finer categories.
 * AddPreviewToFrame takes a borrowed stream list, counts its pages and calls LayoutPage, which
 * fills a fixed set of reusable cards; turning a page or resizing releases the cards and fills
 * them again. Each card loads its problem into a hidden board, has it rendered, and shows a copy
 * of the picture. Clicks travel outwards as text messages through OnSendOut, from the card to the
 * frame and from there to the host. The host narrows the grid by handing over another stream list.
 */
#include "homework/StudentPreviewF.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "go/board/vg_boards_fordead.h"
#include "go/record/aliasQipu_fordead_forstudent.h"
#include "homework/FrameTip.h"
#include "homework/boardFit.h"
#include "homework/skinList.h"
#include "platform/ui/pictureFit.h"
#include "platform/ui/windowPlacement.h"

namespace homework::studentpreview {
namespace {

const QColor CaptionBrown(0x56, 0x27, 0x0F);

// The card's backdrop: a light plate with a darker frame.
QImage CardBackdrop()
{
    QImage image(TSingleBoardPreview::DesignWidth, TSingleBoardPreview::DesignHeight,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x8A, 0x5A, 0x2A), 3));
    p.setBrush(QColor(0xC8, 0x8A, 0x4A));
    p.drawRoundedRect(QRectF(image.rect()).adjusted(2, 2, -2, -2), 16, 16);
    return image;
}

QImage StonePicture(QColor Colour)
{
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Colour);
    p.drawEllipse(QRectF(1, 1, 46, 46));
    return image;
}

// A filter row: normal (0) or highlighted (1).
QImage FilterRow(int Look)
{
    QImage image(150, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xA0, 0x70, 0x30), 1));
    p.setBrush(Look == 1 ? QColor(0xFF, 0xC8, 0x50) : QColor(0xFF, 0xEE, 0xC8));
    p.drawRoundedRect(QRectF(2, 2, 146, 56), 8, 8);
    return image;
}

QImage CloseCross()
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC8, 0x40, 0x20));
    p.drawEllipse(QRectF(1, 1, 38, 38));
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 12), QPointF(28, 28));
    p.drawLine(QPointF(28, 12), QPointF(12, 28));
    return image;
}

} // namespace

// ---- TPreviewPicture

TPreviewPicture::TPreviewPicture(QWidget* Parent) : QWidget(Parent)
{
    setCursor(Qt::PointingHandCursor);
}

// QImage shares its pixels between copies until one is written to, so keeping the picture here is
// cheap. A null picture is allowed and paints nothing.
void TPreviewPicture::SetPicture(const QImage& Picture)
{
    FPicture = Picture;
    update();
}

void TPreviewPicture::paintEvent(QPaintEvent*)
{
    if (FPicture.isNull())
        return;
    QPainter p(this);
    DrawPicture(p, rect(), FPicture);
}

// Qt sends the release to the widget that was pressed, even when the pointer has left it. The rect
// test lets the user call off a click by dragging away before letting go.
void TPreviewPicture::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()) &&
        OnClick)
        OnClick();
}

// ---- TSingleBoardPreview

TSingleBoardPreview::TSingleBoardPreview(QWidget* AOwner, const QImage& wBmp, const QImage& bBmp,
                                         const QImage& backBmp)
    : QWidget(AOwner)
{
    // Child widgets stack in the order they are made, so the backdrop has to come first to lie
    // under the board area and the caption.
    FBackCanvas = new TStretchedPicture(this, TPictureFit::Fill);
    FBackCanvas->SetPicture(backBmp);
    FRectCanvas = new QWidget(this);
    FRectCanvas->setAutoFillBackground(true);
    QPalette black = FRectCanvas->palette();
    black.setColor(QPalette::Window, Qt::black);
    FRectCanvas->setPalette(black);
    // The board's picture is enlarged to the stones; the cell shows that part of it.
    MarkCropping(FRectCanvas);
    FBoardImg = new TPreviewPicture(FRectCanvas);
    // FileName is read when the click comes, not when the card is built, because the same card
    // shows another problem after each page turn.
    FBoardImg->OnClick = [this] {
        QString word = QStringLiteral("preview ") + FileName;
        Raise(OnSendOut, word);
    };
    xBoard = new go::viewer::TvgWQBoard(FRectCanvas);
    // The board only supplies a rendered picture. FBoardImg lies in the same place and is what the
    // user sees and clicks.
    xBoard->hide();
    xBoard->SetQiBuffer(wBmp, bBmp);
    xBoard->SetShowCor(IsBoardHasCor);
    xBoard->SetBoardType(taBTLocal);
    selfPu = std::make_unique<go::forstudent::TAliasQipu>();
    xBoard->pu = selfPu.get();
    xBoard->Clear();
    selfPu->ClearAll();
    FSequenceTxt = new QLabel(this);
    FSequenceTxt->setAlignment(Qt::AlignCenter);
    QPalette white = FSequenceTxt->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    FSequenceTxt->setPalette(white);
    FSequenceTxt->setWordWrap(false);
    FOperateIcon = new QLabel(this);
    FOperateIcon->hide();
    resize(DesignWidth, DesignHeight);
}

// As a member, selfPu is destroyed before the QWidget base deletes the child widgets, xBoard among
// them. Without this step the board would outlive the record it points to.
TSingleBoardPreview::~TSingleBoardPreview()
{
    // The board lets go of the record before either goes.
    if (xBoard)
        xBoard->pu = nullptr;
}

// Puts the card back in the pool without destroying it. The last record and picture stay loaded
// but hidden until loadPuFromStream replaces them.
void TSingleBoardPreview::Release()
{
    hide();
    IsUsing = false;
    FileSource.clear();
}

// Loads the record, works out which part of the board its stones need, places the board to match
// and takes its picture. The board area must have its size already, because the fit is measured
// from FRectCanvas.
void TSingleBoardPreview::loadPuFromStream(TMemoryStream& workStream, bool isShowAll)
{
    xBoard->SetWriteCount(false);
    xBoard->NowShowMoveIndicator = true;
    xBoard->Clear();
    selfPu->ClearAll();
    // The caller may have just written the stream, which leaves its position at the end.
    workStream.SetPosition(0);
    selfPu->LoadFromStream(workStream);
    // A record that gives no usable size is taken as a 19-line board, so that the fit below has a
    // real grid to work with.
    if (selfPu->BoardSize <= 0)
        selfPu->BoardSize = 19;
    xBoard->SetBoardsize(selfPu->BoardSize);
    xBoard->pu = selfPu.get();

    // The fit works on a square, so the shorter side of the board area counts.
    const double a = std::min(FRectCanvas->width(), FRectCanvas->height());
    const boardFit::TStoneExtents stones{selfPu->mostLeft(), selfPu->mostTop(), selfPu->mostRight(),
                                         selfPu->mostBottom()};
    const boardFit::TBoardFit fit = boardFit::PreviewFit(selfPu->BoardSize, stones, isShowAll, a);
    mostLeft = fit.Left;
    mostTop = fit.Top;
    mostRight = fit.Right;
    mostBottom = fit.Bottom;
    // At least one pixel, so that the board has a surface to render on even when the card is tiny.
    const int side = std::max(1, int(std::lround(fit.Side)));
    const QRect place(int(std::lround(fit.X)), int(std::lround(fit.Y)), side, side);
    // The hidden board and the visible picture share one rectangle, so the picture is shown at the
    // size it was rendered. The rectangle may reach beyond FRectCanvas, which clips it.
    xBoard->setGeometry(place);
    FBoardImg->setGeometry(place);

    xBoard->SetWriteCount(true);
    xBoard->SetContinueCount(true);
    xBoard->CountStart = 1;
    // The record and the board are stepped together so that both stand at the same place when the
    // picture is taken. With isShowAll a second step follows on both.
    selfPu->GotoStep(-4);
    xBoard->GotoStep(-4);
    if (isShowAll) {
        selfPu->GotoStep(-3);
        xBoard->GotoStep(-3);
    }
    xBoard->refreshBoard();
    // QImage::copy makes a deep copy, so drawing on the board later leaves the card's picture as
    // it is.
    FBoardImg->SetPicture(xBoard->BoardBackGround().copy());
}

// Picks the font from the label's present height, shrinks it when the text is too wide, and
// enlarges it again for two lines if there is room. A label 40 high starts at 40 * 0.7 * 0.75 = 21
// points. The label must have been laid out first; with no size only the text is set.
void TSingleBoardPreview::SetBoardSequence(const QString& Value)
{
    FBoardSequence = Value;
    FSequenceTxt->setText(Value);
    const double height = FSequenceTxt->height(), width = FSequenceTxt->width();
    if (height <= 0 || width <= 0)
        return;
    double size = height * 0.7 * 0.75;
    QFont font = FSequenceTxt->font();
    font.setPointSizeF(std::max(1.0, size));
    bool wrap = false;
    const double textWidth = QFontMetricsF(font).horizontalAdvance(Value);
    if (textWidth > width) {
        // Text twice as wide as the label takes the font from 21 to 10.5 points.
        size /= textWidth / width;
        font.setPointSizeF(std::max(1.0, size));
        const double textHeight = QFontMetricsF(font).height();
        // Two lines fit at the reduced size, so the font grows to fill the height. A text height
        // of 16 in a label of 40 gives a factor of 40 / 32 = 1.25, and 10.5 points become 13.125.
        if (textHeight > 0 && textHeight <= height / 2) {
            size *= height / (2 * textHeight);
            font.setPointSizeF(std::max(1.0, size));
            wrap = true;
        }
    }
    FSequenceTxt->setFont(font);
    FSequenceTxt->setWordWrap(wrap);
}

void TSingleBoardPreview::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    layoutParts();
}

void TSingleBoardPreview::layoutParts()
{
    const double w = width(), h = height();
    // The board area follows the tighter of the two scales, which keeps it square and inside the
    // card. At 210 by 250 the scale is 1 and the area is 160 by 160 at (25, 18).
    const double s = std::min(w / DesignWidth, h / DesignHeight);
    FBackCanvas->setGeometry(rect());
    const double area = 160 * s;
    FRectCanvas->setGeometry(QRectF(25 * s, 18 * s, area, area).toRect());
    // The caption starts a little below the board area: at 210 by 250 its top is 160 + 25 * 1.1 =
    // 187.5 and its height 250 - 210 = 40.
    FSequenceTxt->setGeometry(
        QRectF(0.09 * w, area + (w - area) / 2 * 1.1, 0.82 * w, std::max(1.0, h - w)).toRect());
    FOperateIcon->setGeometry(QRectF(0.82 * w, 0, 0.18 * w, 0.18 * w).toRect());
}

// ---- TClassifyPreviewFrame

TClassifyPreviewFrame::TClassifyPreviewFrame(QWidget* AOwner) : QWidget(AOwner)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xDC));
    setPalette(pal);
    Layout2 = new QWidget(this);
    SkinFMXListBox1 = new TSkinListBox(Layout2);
    SkinFMXListBox1->setObjectName(QStringLiteral("SkinFMXListBox1"));
    SkinFMXListBox1->ItemHeight = 60;
    SkinFMXListBox1->DesignWidth = 150;
    // The two looks are picked by a row's IconIndex: 0 for a normal row, 1 for the chosen filter.
    SkinFMXListBox1->Backgrounds << FilterRow(0) << FilterRow(1);
    QFont item;
    item.setPixelSize(16);
    item.setBold(true);
    SkinFMXListBox1->Labels = {
        {QStringLiteral("ulab_title"), -1, QRect(6, 0, 138, 60), item, CaptionBrown,
         Qt::AlignCenter},
    };
    // The whole row answers a click.
    SkinFMXListBox1->ButtonRect = QRect(0, 0, 150, 60);
    SkinFMXListBox1->OnButtonClick = [this](int32_t Index, const TSkinListItem&) {
        FilterClick(Index);
    };
    Layout5 = new QWidget(this);
    Layout4 = new QWidget(this);
    const QString names[] = {QStringLiteral("首页"), QStringLiteral("上一页"),
                             QStringLiteral("下一页"), QStringLiteral("尾页")};
    // Pointers to the members let one loop create all the buttons; the order has to match names.
    QPushButton** buttons[] = {&SkinFMXButton1, &SkinFMXButton2, &SkinFMXButton3, &SkinFMXButton4};
    for (int i = 0; i < 4; ++i) {
        *buttons[i] = new QPushButton(names[i], Layout4);
        SkinButton(*buttons[i]);
    }
    connect(SkinFMXButton1, &QPushButton::clicked, this, [this] { FirstPage(); });
    connect(SkinFMXButton2, &QPushButton::clicked, this, [this] { PreviousPage(); });
    connect(SkinFMXButton3, &QPushButton::clicked, this, [this] { NextPage(); });
    connect(SkinFMXButton4, &QPushButton::clicked, this, [this] { LastPage(); });
    txt_page = new QLabel(QStringLiteral("1/1"), Layout4);
    txt_page->setAlignment(Qt::AlignCenter);
    QFont pageFont;
    pageFont.setPointSize(25);
    txt_page->setFont(pageFont);
    QPalette brown = txt_page->palette();
    brown.setColor(QPalette::WindowText, CaptionBrown);
    txt_page->setPalette(brown);
    img_close = new TPreviewPicture(this);
    img_close->SetPicture(CloseCross());
    img_close->OnClick = [this] { img_closeClick(); };

    const QImage back = CardBackdrop();
    const QImage white = StonePicture(Qt::white), blackStone = StonePicture(Qt::black);
    // The cards are made once and live as long as the frame. LayoutPage puts the problem at place
    // i of a page on card i, and the object name carries the same number.
    for (int i = 0; i < PageSize; ++i) {
        auto* card = new TSingleBoardPreview(Layout5, white, blackStone, back);
        card->setObjectName(QString::number(i));
        card->hide();
        card->OnSendOut = [this](QString& Msg) { Raise(OnSendOut, Msg); };
        FPuPreviewManager << card;
    }
    resize(DesignWidth, DesignHeight);
    layoutFrame();
}

TClassifyPreviewFrame::~TClassifyPreviewFrame() = default;

// Clearing FIsInitialized keeps LayoutPage away from FStreamList, which is not cleared here. A
// resize after closing therefore does not touch a list the caller may have freed.
void TClassifyPreviewFrame::ResetFrame()
{
    FIsInitialized = false;
    FCurrentPage = 0;
    FTotalPage = 0;
    FCurrentTypeStr.clear();
    for (TSingleBoardPreview* card : FPuPreviewManager)
        card->Release();
}

void TClassifyPreviewFrame::AddPreviewToFrame(TPuStreamList* streamList)
{
    // A frame not shown yet has had no resize event.
    layoutFrame();
    ResetFrame();
    // The list is borrowed and read again on each page turn and resize, so it must live until it
    // is replaced or the frame is reset.
    FStreamList = streamList;
    const int32_t count = FStreamList ? FStreamList->Count() : 0;
    // Rounds up to whole pages: 0 problems give 0 pages, 8 give 1 and 9 give 2.
    FTotalPage = (count + PageSize - 1) / PageSize;
    FIsInitialized = true;
    LayoutPage();
    showPageText();
}

void TClassifyPreviewFrame::AddPreviewToFrame(const QString& title,
                                              const QList<TChildCatagory*>& nameList,
                                              TPuStreamList* streamList)
{
    // Called first because it resets the frame, which would wipe a title set earlier.
    AddPreviewToFrame(streamList);
    FCurrentTypeStr = title;
    FClassifyNameList = nameList;
    rebuildFilterList();
}

void TClassifyPreviewFrame::showPageText()
{
    txt_page->setText(QString::number(FCurrentPage + 1) + u'/' + QString::number(FTotalPage));
}

// Fills the cards for FCurrentPage. It only adds to what is shown, so callers release the cards
// first; otherwise a short last page would keep cards of the page before.
void TClassifyPreviewFrame::LayoutPage()
{
    if (!FIsInitialized || !FStreamList)
        return;
    // With 10 problems, page 0 takes min(8, 10) = 8 and page 1 takes min(8, 2) = 2. The second
    // page then shows list entries 8 and 9, captioned 9 and 10.
    const int32_t n = std::min(PageSize, FStreamList->Count() - FCurrentPage * PageSize);
    try {
        for (int32_t i = 0; i < n; ++i) {
            const int32_t p = FCurrentPage * PageSize + i;
            // The problem is read from a copy, so the list's own stream keeps its position and can
            // be shown again.
            TMemoryStream scratch;
            if (const TMemoryStream* source = FStreamList->Objects(p))
                scratch.WriteBuffer(source->Bytes());
            // An absent or empty stream leaves its place in the grid blank. The problems after it
            // keep their own numbers and places.
            if (scratch.Size() == 0)
                continue;
            TSingleBoardPreview* card = FPuPreviewManager[i];
            card->IsUsing = true;
            card->show();
            // The size comes before the caption and the board, because SetBoardSequence and
            // loadPuFromStream both measure the card's parts.
            card->resize(int(FViewWid), int(FViewHei));
            // A card of a hidden frame gets its resize event only once shown.
            card->layoutParts();
            card->FileName = FStreamList->Strings(p);
            card->FOperateIcon->hide();
            card->SetBoardSequence(QStringLiteral("第 ") + QString::number(p + 1) +
                                   QStringLiteral(" 题"));
            card->IsNormalUse = false;
            // Gaps stand before, between and after the cards. Card 5 is in column 1 of row 1, so
            // its x is two gaps and one card width, and its y two gaps and one card height.
            card->move(int((i % Columns + 1) * FColDif + (i % Columns) * FViewWid),
                       int((i / Columns + 1) * FRowDif + (i / Columns) * FViewHei));
            card->loadPuFromStream(scratch, false);
        }
    } catch (const std::exception&) {
        // A problem that does not read ends the page; the cards before it stay.
    }
}

void TClassifyPreviewFrame::rebuildFilterList()
{
    SkinFMXListBox1->Clear();
    SkinFMXListBox1->ScrollToTop();
    if (FClassifyNameList.isEmpty())
        return;
    QList<TSkinListItem> items;
    // The row for the whole category carries no Data, and FilterClick reads that as "reload all".
    // It starts out highlighted because the grid opens unfiltered.
    TSkinListItem all;
    all.Caption = FCurrentTypeStr + QStringLiteral("(全部)");
    all.IconIndex = 1;
    items << all;
    for (TChildCatagory* category : FClassifyNameList) {
        TSkinListItem row;
        row.Caption = category->Name;
        row.IconIndex = 0;
        row.Data = category;
        items << row;
    }
    SkinFMXListBox1->AddItems(items);
}

// Moves the highlight by building the rows anew from copies with one IconIndex set to 1, and then
// tells the host. The message goes last, when the list is already whole again, since the host may
// call back into the frame.
void TClassifyPreviewFrame::FilterClick(int32_t Index)
{
    if (Index < 0 || Index >= SkinFMXListBox1->Count())
        return;
    QList<TSkinListItem> items;
    for (int32_t i = 0; i < SkinFMXListBox1->Count(); ++i) {
        TSkinListItem row = SkinFMXListBox1->Item(i);
        row.IconIndex = i == Index ? 1 : 0;
        items << row;
    }
    const auto* category = static_cast<const TChildCatagory*>(items[Index].Data);
    SkinFMXListBox1->Clear();
    SkinFMXListBox1->AddItems(items);
    QString word = category ? QStringLiteral("reload ") + category->ParentID + u' ' + category->ID
                            : QStringLiteral("reload all");
    Raise(OnSendOut, word);
}

// Does not check Page against the number of pages; the four page methods do that before calling.
void TClassifyPreviewFrame::changePage(int32_t Page)
{
    if (Page == FCurrentPage || Page < 0)
        return;
    FCurrentPage = Page;
    // The new page may fill fewer cards than the old one, so all of them are hidden first.
    for (TSingleBoardPreview* card : FPuPreviewManager)
        card->Release();
    LayoutPage();
    showPageText();
}

void TClassifyPreviewFrame::FirstPage()
{
    changePage(0);
}

void TClassifyPreviewFrame::PreviousPage()
{
    if (FCurrentPage > 0)
        changePage(FCurrentPage - 1);
}

void TClassifyPreviewFrame::NextPage()
{
    if (FCurrentPage < FTotalPage - 1)
        changePage(FCurrentPage + 1);
}

void TClassifyPreviewFrame::LastPage()
{
    // An empty list has no last page: the buttons leave it on its first.
    if (FTotalPage > 0)
        changePage(FTotalPage - 1);
}

void TClassifyPreviewFrame::img_closeClick()
{
    ResetFrame();
    QString word = QStringLiteral("close");
    Raise(OnSendOut, word);
}

// Works out everything from the present size. At 785 by 537 the filter column is 160 wide and the
// page bar 50 high, which leaves a grid of 625 by 438 below the close button. The card size and
// gaps found here are what LayoutPage uses, so this has to run before it.
void TClassifyPreviewFrame::layoutFrame()
{
    const double w = width(), h = height();
    const int column = int(w / DesignWidth * 160);
    const int bar = int(h / DesignHeight * 50);
    Layout2->setGeometry(0, 0, column, height());
    SkinFMXListBox1->setGeometry(0, 50, column, std::max(0, height() - 50));
    Layout4->setGeometry(column, height() - bar, width() - column, bar);
    // The grid begins under the close button.
    img_close->setGeometry(width() - 44, 4, 40, 40);
    const int top = img_close->geometry().bottom() + 6;
    Layout5->setGeometry(column, top, width() - column, std::max(0, height() - bar - top));
    const int bw = std::max(1, Layout4->width() / 7);
    // Each button a little inside its place, so that the plates stand apart.
    const int m = std::max(1, bar / 10);
    SkinFMXButton1->setGeometry(m, m, bw - 2 * m, bar - 2 * m);
    SkinFMXButton2->setGeometry(bw + m, m, bw - 2 * m, bar - 2 * m);
    txt_page->setGeometry(bw * 2, 0, Layout4->width() - bw * 4, bar);
    SkinFMXButton3->setGeometry(Layout4->width() - 2 * bw + m, m, bw - 2 * m, bar - 2 * m);
    SkinFMXButton4->setGeometry(Layout4->width() - bw + m, m, bw - 2 * m, bar - 2 * m);
    // The cards' size and gaps in the grid.
    const double gw = Layout5->width(), gh = Layout5->height();
    const double column4 = std::floor(gw / Columns), row = std::floor(gh / Rows);
    // The card keeps its 210 to 250 shape within a grid cell. In a grid of 625 by 438 a cell is
    // 156 by 219; the height would allow a width of about 184, so 156 decides and the card is
    // about 186 high.
    FViewWid = std::min(column4,
                        row / TSingleBoardPreview::DesignHeight * TSingleBoardPreview::DesignWidth);
    FViewHei = FViewWid * TSingleBoardPreview::DesignHeight / TSingleBoardPreview::DesignWidth;
    // The room left over is shared among one gap more than there are cards: (625 - 4 * 156) / 5 =
    // 0.2 across.
    FColDif = (gw - Columns * FViewWid) / (Columns + 1);
    FRowDif = (gh - Rows * FViewHei) / (Rows + 1);
}

void TClassifyPreviewFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    layoutFrame();
    // The pictures were rendered for the old card size, so the page is built again from the
    // streams rather than stretched.
    for (TSingleBoardPreview* card : FPuPreviewManager)
        card->Release();
    LayoutPage();
}

} // namespace homework::studentpreview
