/*
 * Shows go problems as a grid of small boards, one page at a time. Each AddPreviewToFrame overload
 * notes a source and a load mode, counts the pages and shows the first, filling a fixed pool of
 * cells from the front. A cell loads a record into its own hidden board and displays that board's
 * buffer as a picture. Clicks travel back as text: a cell sends a word with arguments, and
 * OnCellSendOut splits it and calls the host. Sources are held as pointers and read again on page
 * turns and resizes, so they must live until Reset or the next load.
 */
#include "homework/PreviewF.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "common/myUtils.h"
#include "common/zipPackage.h"
#include "go/board/vg_boards_fordead.h"
#include "go/record/aliasQipu_fordead.h"
#include "homework/LogUtils.h"
#include "homework/boardFit.h"
#include "homework/textbookTree.h"
#include "homework/uChessLibaraySystemF.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/windowPlacement.h"

namespace homework {
namespace {

const QString PreviewCaption = QStringLiteral("平台提示");

// The stand-in pictures of the cells, painted in the 169 x 193 shape of the cell skin.
QImage CellBackground(const QColor& Top, const QColor& Bottom)
{
    QImage image(169, 193, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, 193);
    g.setColorAt(0, Top);
    g.setColorAt(1, Bottom);
    p.fillRect(image.rect(), g);
    return image;
}

// Knows "+", "-" and "v"; every other glyph is drawn as a cross, which is how "x" gets its
// picture.
QImage IconPicture(const QColor& Fill, const QString& Glyph)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Fill);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(2, 2, 36, 36));
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    if (Glyph == QLatin1String("+")) {
        p.drawLine(QPointF(20, 10), QPointF(20, 30));
        p.drawLine(QPointF(10, 20), QPointF(30, 20));
    } else if (Glyph == QLatin1String("-")) {
        p.drawLine(QPointF(10, 20), QPointF(30, 20));
    } else if (Glyph == QLatin1String("v")) {
        p.drawLine(QPointF(10, 20), QPointF(17, 28));
        p.drawLine(QPointF(17, 28), QPointF(30, 12));
    } else {
        p.drawLine(QPointF(12, 12), QPointF(28, 28));
        p.drawLine(QPointF(28, 12), QPointF(12, 28));
    }
    return image;
}

QImage StonePicture(bool White)
{
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(18, 16), 30);
    g.setColorAt(0, White ? QColor(255, 255, 255) : QColor(90, 90, 90));
    g.setColorAt(1, White ? QColor(200, 200, 200) : QColor(10, 10, 10));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1, 1, 46, 46));
    return image;
}

void LogPreview(const QString& Text)
{
    TLogger::GetInstance().d(QStringLiteral("PreviewF"), nullptr, Text);
}

// A copy of Bytes in a new stream, at its start.
void CopyBytes(TMemoryStream& Target, const QByteArray& Bytes)
{
    // Cleared first so that no tail of a longer earlier record stays behind the new bytes.
    Target.Clear();
    Target.Write(Bytes.constData(), Bytes.size());
    // Writing leaves the position at the end, where the next reader would find nothing.
    Target.SetPosition(0);
}

// Turns the zero-based index into the number people count with: 0 gives problem 1.
QString PageNumberText(int32_t i)
{
    return QStringLiteral("第 ") + QString::number(i + 1) + QStringLiteral(" 题");
}

// The text under a chosen problem: its title without the book marks, its levels joined by
// blanks.
QString ChosenProblemText(const QString& FileName, int32_t i)
{
    // "《A》->B`c" is cut at the backtick to "《A》->B", loses its marks and becomes "A B".
    const int tick = FileName.indexOf(QLatin1Char('`'));
    QString title = (tick >= 0 ? FileName.left(tick) : FileName).trimmed();
    title.remove(QStringLiteral("《"));
    title.remove(QStringLiteral("》"));
    if (title.contains(QStringLiteral("->")))
        title.replace(QStringLiteral("->"), QStringLiteral(" "));
    // A name with nothing before the backtick, or only marks, falls back to the problem's number.
    return title.isEmpty() ? PageNumberText(i) : title;
}

} // namespace

void TPreviewPicture::mousePressEvent(QMouseEvent* Event)
{
    // Accepting the press keeps it from going on to the parent and lets this widget receive the
    // matching release.
    Event->accept();
    if (OnPress)
        OnPress();
}

void TPreviewPicture::mouseReleaseEvent(QMouseEvent* Event)
{
    Event->accept();
    // Only a release inside the picture counts, so a user can drag off it to cancel the click.
    if (OnClick && rect().contains(Event->position().toPoint()))
        OnClick();
}

namespace teacherpreview {

TSingleBoardPreview::TSingleBoardPreview(QWidget* AOwner, const QImage& wBmp, const QImage& bBmp,
                                         const QImage& backBmp)
    : QWidget(AOwner), selfPu(std::make_unique<go::fordead::TAliasQipu>()),
      FStreamData(std::make_unique<TMemoryStream>())
{
    FBackCanvas = new TStretchedPicture(this, TPictureFit::Fill);
    FBackCanvas->SetPicture(backBmp);
    FRectCanvas = new QWidget(this);
    FRectCanvas->setAutoFillBackground(true);
    QPalette pal = FRectCanvas->palette();
    pal.setColor(QPalette::Window, Qt::black);
    FRectCanvas->setPalette(pal);
    // The board's picture is enlarged to the stones; the cell shows that part of it.
    MarkCropping(FRectCanvas);
    FBoardImg = new TPreviewPicture(FRectCanvas);
    FBoardImg->setCursor(Qt::PointingHandCursor);
    FBoardImg->OnClick = [this] { BoardClicked(); };
    // The board only draws into its buffer; the cell shows the buffer as a picture.
    xBoard = new go::viewer::TvgWQBoard(FRectCanvas);
    xBoard->hide();
    xBoard->Clear();
    xBoard->SetQiBuffer(wBmp, bBmp);
    xBoard->SetShowCor(FIsBoardHasCor);
    xBoard->SetBoardType(taBTLocal);
    // The board only borrows the record; selfPu owns it, which is why the destructor detaches it.
    xBoard->pu = selfPu.get();
    FSequenceTxt = new QLabel(this);
    FSequenceTxt->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FSequenceTxt->setWordWrap(false);
    FSequenceTxt->setStyleSheet(QStringLiteral("color: white;"));
    QFont f = FSequenceTxt->font();
    f.setPixelSize(25);
    FSequenceTxt->setFont(f);
    FOperateIcon = new TPreviewPicture(this);
    // The icon stands over the board's corner, as the cell's layout places it.
    MarkLayered(FOperateIcon);
    // Shows the pressed picture only for the types whose IconClicked branch puts the normal one
    // back. The add icon does not change on a press.
    FOperateIcon->OnPress = [this] {
        if (FPreviewType == TPreviewTypeEnum::tpHistory ||
            FPreviewType == TPreviewTypeEnum::tpCustomedPu ||
            FPreviewType == TPreviewTypeEnum::tpCheckHomework)
            FOperateIcon->SetPicture(FDownBmp);
    };
    FOperateIcon->OnClick = [this] { IconClicked(); };
    LayoutCell();
}

TSingleBoardPreview::~TSingleBoardPreview()
{
    // The board reads the record until it goes.
    xBoard->pu = nullptr;
}

void TSingleBoardPreview::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    LayoutCell();
}

// All parts scale with the width: at 200 the board side is 164 with a margin of 18, and the icon
// takes 36 pixels in the top right corner. The number's box is as tall as the cell's height
// exceeds its width, so a square cell leaves it no room.
void TSingleBoardPreview::LayoutCell()
{
    const double w = width(), h = height();
    FBackCanvas->setGeometry(rect());
    const double side = 0.82 * w;
    FRectCanvas->setGeometry(QRectF(0.09 * w, 0.09 * w, side, side).toRect());
    FSequenceTxt->setGeometry(
        QRectF(0.09 * w, FRectCanvas->height() + 0.09 * w * 1.1, side, std::max(0.0, h - w))
            .toRect());
    FOperateIcon->setGeometry(QRectF(0.82 * w, 0, 0.18 * w, 0.18 * w).toRect());
    // The text box has just changed, so the font must be fitted to it anew.
    SetBoardSequence(FBoardSequence);
}

// Fits the font to the box in up to three steps. A box 40 high starts at 40 × 0.7 × 0.75 = 21
// pixels; a text 300 wide in a box of 164 shrinks that to 11. If a line is then 14 high, two lines
// fit, so the size grows by 40 / 28 to 16 and wrapping is turned on.
void TSingleBoardPreview::SetBoardSequence(const QString& Value)
{
    FBoardSequence = Value;
    FSequenceTxt->setText(Value);
    // At least 1, so the ratios below stay usable while the label has no size yet.
    const double boxW = std::max(1, FSequenceTxt->width());
    const double boxH = std::max(1, FSequenceTxt->height());
    QFont f = FSequenceTxt->font();
    double size = std::max(1.0, boxH * 0.7 * 0.75);
    f.setPixelSize(std::max(1, int(size)));
    bool wrap = false;
    const double textW = QFontMetricsF(f).horizontalAdvance(Value);
    if (textW > boxW) {
        size *= boxW / textW;
        f.setPixelSize(std::max(1, int(size)));
        const double textH = QFontMetricsF(f).height();
        // Wrapping is chosen only when two lines of the shrunken font fit the box; otherwise the
        // text stays on one small line.
        if (textH <= boxH / 2) {
            size *= boxH / (2 * textH);
            f.setPixelSize(std::max(1, int(size)));
            wrap = true;
        }
    }
    FSequenceTxt->setFont(f);
    FSequenceTxt->setWordWrap(wrap);
}

QRect TSingleBoardPreview::BoardRect() const
{
    return FBoardImg->geometry();
}

void TSingleBoardPreview::ResetBoard()
{
    // A cell placed while hidden has not heard of its size yet.
    LayoutCell();
    // Board and record are both emptied before a load, and the record is attached again, so
    // nothing of the former problem remains if the cell is reused.
    xBoard->SetBoardType(taBTLocal);
    xBoard->ShowIndicator(true);
    xBoard->Clear();
    selfPu->ClearAll();
    xBoard->pu = selfPu.get();
}

// Needs the record loaded and the board size set, because the fit is worked out from the outermost
// stones and the size of the board. The loaders therefore call it after both.
void TSingleBoardPreview::FitAndDraw(bool isShowAll)
{
    // The shorter side is used so that the fit works on a square, and it is kept at 1 or more for
    // a cell that has no size yet.
    const int32_t a = std::max(1, std::min(FRectCanvas->width(), FRectCanvas->height()));
    const boardFit::TStoneExtents stones{selfPu->mostLeft(), selfPu->mostTop(), selfPu->mostRight(),
                                         selfPu->mostBottom()};
    const boardFit::TBoardFit fit =
        boardFit::TeacherPreviewFit(xBoard->BoardSize(), stones, a, isShowAll);
    mostLeft = fit.Left;
    mostTop = fit.Top;
    mostRight = fit.Right;
    mostBottom = fit.Bottom;
    const QRect place(int(std::lround(fit.X)), int(std::lround(fit.Y)),
                      std::max(1, int(std::lround(fit.Side))),
                      std::max(1, int(std::lround(fit.Side))));
    // The hidden board and the picture over it get the same rectangle, so the buffer is drawn at
    // the size at which it is shown.
    xBoard->setGeometry(place);
    FBoardImg->setGeometry(place);
    xBoard->refreshBoard();
    xBoard->SetWriteCount(true);
    xBoard->SetContinueCount(true);
    xBoard->CountStart = 1;
    xBoard->GotoStep(-4);
}

// Takes over what the board has drawn so far, so it must follow the last GotoStep or ReceiveStep
// of a load.
void TSingleBoardPreview::FinishLoad()
{
    FBoardPicture = xBoard->BoardBackGround();
    FBoardImg->SetPicture(FBoardPicture);
}

void TSingleBoardPreview::loadPuFromStream(TMemoryStream& workStream, bool isShowAll)
{
    ResetBoard();
    // The caller may have read or written the stream already, so reading starts from the
    // beginning.
    workStream.SetPosition(0);
    selfPu->LoadFromStream(workStream);
    // A record that names no size, giving 0 or less, is shown on a 19-line board.
    xBoard->SetBoardsize(selfPu->BoardSize > 0 ? selfPu->BoardSize : 19);
    FitAndDraw(isShowAll);
    if (isShowAll)
        xBoard->GotoStep(-5);
    FinishLoad();
}

// Shows a problem together with an answer: the record is loaded and fitted first, then the steps
// in StepStr are played on top. The fit is taken before the steps and so does not allow for their
// stones.
void TSingleBoardPreview::loadPuFromStream(TMemoryStream& workStream, const QString& StepStr,
                                           bool isShowAll)
{
    ResetBoard();
    workStream.SetPosition(0);
    selfPu->LoadFromStream(workStream);
    // A size of 7 is shown on 19 lines, as is a missing one; 9 or 13 stay as they are.
    const int32_t size = selfPu->BoardSize == 7 || selfPu->BoardSize <= 0 ? 19 : selfPu->BoardSize;
    xBoard->SetBoardsize(size);
    FitAndDraw(isShowAll);
    // Each step is handed over with its own closing semicolon, which the split took away: "a; b;"
    // is sent as "a;" and then "b;". Blank pieces are skipped.
    for (const QString& item : StepStr.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!item.trimmed().isEmpty())
            xBoard->ReceiveStep(item.trimmed() + QLatin1Char(';'));
    }
    xBoard->GotoStep(-5);
    FinishLoad();
}

void TSingleBoardPreview::LoadPuFromString(const QString& AWorkString, bool AIsShowAll)
{
    ResetBoard();
    selfPu->LoadFromString(AWorkString);
    // The size is fixed at 19 here, whatever the text says, unlike in the stream loaders.
    xBoard->SetBoardsize(19);
    FitAndDraw(AIsShowAll);
    if (AIsShowAll)
        xBoard->GotoStep(-5);
    // Stored only after the text has been loaded and fitted, so a load that throws leaves FPuData
    // as Reset left it.
    FPuData = AWorkString;
    FinishLoad();
}

// Keeps the type and both pictures for the press and click handlers even when the icon is hidden,
// as it is for the two types that offer no action on it.
void TSingleBoardPreview::ModifyOperateIcon(TPreviewTypeEnum previewType, const QImage& iconBmp,
                                            const QImage& downBmp)
{
    FPreviewType = previewType;
    FIconBmp = iconBmp;
    FDownBmp = downBmp;
    if (previewType == TPreviewTypeEnum::tpInVisible ||
        previewType == TPreviewTypeEnum::tpCheckPlatformHomework) {
        FOperateIcon->hide();
        return;
    }
    FOperateIcon->SetPicture(iconBmp);
    FOperateIcon->show();
    // The icon overlaps the board's corner and would otherwise lie beneath a sibling raised later.
    FOperateIcon->raise();
}

void TSingleBoardPreview::ModifyBackGroundImage(const QImage& backBmp)
{
    FBackCanvas->SetPicture(backBmp);
}

// Returns the cell to the pool. With IsUsing false both click handlers do nothing, and the names
// and the stream are emptied. The old board picture and icon stay, unseen, until the next page
// sets them.
void TSingleBoardPreview::Reset(const QImage& backBmp)
{
    IsUsing = false;
    FileSource.clear();
    FileName.clear();
    FStreamData->Clear();
    FPuData.clear();
    ModifyBackGroundImage(backBmp);
    hide();
}

void TSingleBoardPreview::Send(TMemoryStream* Sender, const QString& Word)
{
    // The callback takes its text by non-const reference, so it gets a local copy and Word cannot
    // be changed.
    QString msg = Word;
    if (OnSendOut)
        OnSendOut(Sender, msg);
}

// Sends a word and its arguments according to the type: name "p1.ctn" from source "1" becomes "add
// p1.ctn 1" or "delete p1.ctn|1". A disabled icon falls to the default branch and sends nothing,
// which keeps a problem from being added twice.
void TSingleBoardPreview::IconClicked()
{
    if (!IsUsing)
        return;
    switch (FPreviewType) {
    case TPreviewTypeEnum::tpNormal:
        Send(nullptr, QStringLiteral("add ") + FileName + QLatin1Char(' ') + FileSource);
        break;
    case TPreviewTypeEnum::tpHistory:
        FOperateIcon->SetPicture(FIconBmp);
        Send(nullptr, QStringLiteral("delete ") + FileName + QLatin1Char('|') + FileSource);
        break;
    case TPreviewTypeEnum::tpCustomedPu:
        FOperateIcon->SetPicture(FIconBmp);
        Send(nullptr, QStringLiteral("deletelocal ") + FileName);
        break;
    case TPreviewTypeEnum::tpCheckHomework:
        FOperateIcon->SetPicture(FIconBmp);
        break;
    default:
        break;
    }
}

// Hands out the cell's own stream, which stays owned by the cell and is emptied by its next Reset,
// so a receiver must not keep the pointer.
void TSingleBoardPreview::BoardClicked()
{
    if (!IsUsing)
        return;
    // The sources "1", "2" and "3" are the ones SetUpCell gives to problems that can be added, or
    // that a chosen entry carries in front of its first bar. They are tested first, before the
    // type is looked at.
    if (FileSource == QLatin1String("1") || FileSource == QLatin1String("2") ||
        FileSource == QLatin1String("3"))
        Send(FStreamData.get(), QStringLiteral("preview"));
    else if (FPreviewType == TPreviewTypeEnum::tpCheckPlatformHomework)
        Send(FStreamData.get(), QStringLiteral("HomeworkBoard ") + FileName);
    else
        Send(FStreamData.get(), QStringLiteral("ShowBoard ") + FileName);
}

} // namespace teacherpreview

using teacherpreview::TSingleBoardPreview;

TPreviewFrame::TPreviewFrame(QWidget* AOwner) : QWidget(AOwner)
{
    // The pictures are painted first, because the cells below take the stones and the background
    // in their constructor.
    whiteimg = StonePicture(true);
    blackimg = StonePicture(false);
    img_backHead = CellBackground(QColor(0x2D, 0x8A, 0xBE), QColor(0x14, 0x45, 0x6C));
    img_observeHead = CellBackground(QColor(0x53, 0x7E, 0x99), QColor(0x24, 0x3A, 0x4C));
    img_add = IconPicture(QColor(46, 160, 67), QStringLiteral("+"));
    img_addDown = IconPicture(QColor(30, 110, 45), QStringLiteral("+"));
    img_addDisable = IconPicture(QColor(150, 150, 150), QStringLiteral("+"));
    img_delete = IconPicture(QColor(210, 60, 50), QStringLiteral("-"));
    img_deleteDown = IconPicture(QColor(140, 40, 35), QStringLiteral("-"));
    img_right = IconPicture(QColor(46, 160, 67), QStringLiteral("v"));
    img_wrong = IconPicture(QColor(210, 60, 50), QStringLiteral("x"));

    Layout5 = new QWidget(this);
    Layout4 = new QWidget(this);
    lyt_pageControl = new QWidget(Layout4);
    auto* pageRow = new QHBoxLayout(lyt_pageControl);
    pageRow->setContentsMargins(0, 0, 0, 0);
    // Each arrow is a pair of buttons, one working and one greyed; SetArrow shows exactly one of
    // them.
    img_leftArrowNormal = new QPushButton(QStringLiteral("<"), lyt_pageControl);
    img_leftArrowDisable = new QPushButton(QStringLiteral("<"), lyt_pageControl);
    img_leftArrowDisable->setEnabled(false);
    txt_page = new QLabel(QStringLiteral("1/1"), lyt_pageControl);
    img_rightArrowNormal = new QPushButton(QStringLiteral(">"), lyt_pageControl);
    img_rightArrowDisable = new QPushButton(QStringLiteral(">"), lyt_pageControl);
    img_rightArrowDisable->setEnabled(false);
    edt_pageGo = new QLineEdit(lyt_pageControl);
    btn_go = new QPushButton(QStringLiteral("Go"), lyt_pageControl);
    pageRow->addWidget(img_leftArrowNormal);
    pageRow->addWidget(img_leftArrowDisable);
    pageRow->addWidget(txt_page);
    pageRow->addWidget(img_rightArrowNormal);
    pageRow->addWidget(img_rightArrowDisable);
    pageRow->addWidget(new QLabel(QStringLiteral("跳转："), lyt_pageControl));
    pageRow->addWidget(edt_pageGo);
    pageRow->addWidget(new QLabel(QStringLiteral("页"), lyt_pageControl));
    pageRow->addWidget(btn_go);
    Layout8 = new QWidget(Layout4);
    auto* buttonRow = new QHBoxLayout(Layout8);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    img_save = new QPushButton(QStringLiteral("保存"), Layout8);
    img_submit = new QPushButton(QStringLiteral("提交"), Layout8);
    buttonRow->addWidget(img_save);
    buttonRow->addWidget(img_submit);
    connect(img_leftArrowNormal, &QPushButton::clicked, this, [this] { img_leftArrowClick(); });
    connect(img_rightArrowNormal, &QPushButton::clicked, this, [this] { img_rightArrowClick(); });
    connect(btn_go, &QPushButton::clicked, this, [this] { btn_goClick(); });
    connect(img_save, &QPushButton::clicked, this, [this] { img_saveClick(); });
    connect(img_submit, &QPushButton::clicked, this, [this] { img_submitClick(); });

    // The cells are made once and reused for every page and every mode, so turning a page builds
    // no new boards.
    for (int32_t i = 0; i < CellCount; ++i) {
        auto cell =
            std::make_unique<TSingleBoardPreview>(Layout5, whiteimg, blackimg, img_backHead);
        cell->setObjectName(QString::number(i));
        cell->OnSendOut = [this](TMemoryStream* Sender, QString& Msg) {
            OnCellSendOut(Sender, Msg);
        };
        cell->hide();
        FPuPreviewManager.push_back(std::move(cell));
    }
    resize(800, 520);
    // Gives the frame its starting state through the same path that every later load uses.
    Reset();
}

TPreviewFrame::~TPreviewFrame()
{
    // With no host, a message from a cell during destruction ends at the first test in
    // OnCellSendOut.
    Host = nullptr;
    // The cells go before the layout that holds them.
    FPuPreviewManager.clear();
}

void TPreviewFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    const int bottom = 40;
    Layout5->setGeometry(0, 0, width(), std::max(0, height() - bottom));
    Layout4->setGeometry(0, std::max(0, height() - bottom), width(), bottom);
    lyt_pageControl->setGeometry(0, 0, std::min(width(), 420), bottom);
    Layout8->setGeometry(std::max(0, width() - 200), 0, 200, bottom);
    // Comes last because the cell sizes are worked out from the geometry Layout5 has just been
    // given.
    Layout5Resize();
}

TSingleBoardPreview* TPreviewFrame::Cell(int32_t Index) const
{
    if (Index < 0 || Index >= int32_t(FPuPreviewManager.size()))
        return nullptr;
    return FPuPreviewManager[size_t(Index)].get();
}

// The pointers belong to the pool. They stay valid as long as the frame does, but the next page
// gives the same cells other problems.
std::vector<TSingleBoardPreview*> TPreviewFrame::UsedCells() const
{
    std::vector<TSingleBoardPreview*> cells;
    for (const auto& cell : FPuPreviewManager) {
        if (cell->IsUsing)
            cells.push_back(cell.get());
    }
    return cells;
}

// Three separate lists of names, joined by blanks, are kept, one for each kind of source.
// SetAddedNames must choose by the same cases, or a name would be stored where the lookup does not
// search.
QString TPreviewFrame::AddedNames() const
{
    switch (FUseMode) {
    case TPuLoadModeEnum::lmCustomed:
        return FTotalHistoryCustomedName;
    case TPuLoadModeEnum::lmClassifyStream:
        return FTotalHistoryClassifyName;
    default:
        return FTotalHistoryWorkName;
    }
}

void TPreviewFrame::SetAddedNames(const QString& Names)
{
    switch (FUseMode) {
    case TPuLoadModeEnum::lmCustomed:
        FTotalHistoryCustomedName = Names;
        break;
    case TPuLoadModeEnum::lmClassifyStream:
        FTotalHistoryClassifyName = Names;
        break;
    default:
        FTotalHistoryWorkName = Names;
        break;
    }
}

// Columns × Rows is also the page size. Both must be above 0, as they are used as divisors, and
// their product must not exceed CellCount, as ShowPage indexes the pool by position on the page.
void TPreviewFrame::SetShape(int32_t Columns, int32_t Rows)
{
    FColumns = Columns;
    FRows = Rows;
    Layout5Resize();
}

void TPreviewFrame::Reset()
{
    // Cleared before SetShape, whose layout pass would otherwise redraw a page from sources that
    // are just being dropped.
    FIsInitialized = false;
    FUseMode = TPuLoadModeEnum::lmNone;
    FCurrentPage = 0;
    // The three lists of added names are left alone here; the overloads that are given the
    // arranged homework rebuild the one for their mode.
    FTotalPage = 0;
    FCurrentPath.clear();
    FSrcManager = nullptr;
    FPuList.clear();
    FStreamList = nullptr;
    FCustomedList.clear();
    FPlatformWorkManager = nullptr;
    FCurrentHomeworkStatus = nullptr;
    FCellEntries.clear();
    SetShape(4, 2);
    for (const auto& cell : FPuPreviewManager)
        cell->Reset(img_backHead);
    Layout8->hide();
    lyt_pageControl->hide();
}

// Empties the preview before sending "close", so the listener already finds it without sources.
void TPreviewFrame::BackPress()
{
    Reset();
    QString msg = QStringLiteral("close");
    if (OnSendOut)
        OnSendOut(msg);
}

void TPreviewFrame::Layout5Resize()
{
    const double W = Layout5->width(), H = Layout5->height();
    const double cw = std::trunc(W / FColumns);
    const double ch = std::trunc(H / FRows) / 193 * 169;
    FViewWid = std::max(0.0, std::min(cw, ch));
    FViewHei = FViewWid * 193 / 169;
    FColDif = (W - FColumns * FViewWid) / (FColumns + 1);
    FRowDif = (H - FRows * FViewHei) / (FRows + 1);
    // Before the first page there is nothing to show; afterwards a new size means loading the page
    // again, since the boards are fitted to the cell.
    if (FIsInitialized)
        Redraw();
}

// Position k runs along the rows: with 4 columns, k = 5 is the second cell of the second row, so
// it has two gaps and one cell before it in each direction.
void TPreviewFrame::PlaceCell(TSingleBoardPreview* Cell, int32_t k)
{
    const double x = (k % FColumns + 1) * FColDif + (k % FColumns) * FViewWid;
    const double y = (k / FColumns + 1) * FRowDif + (k / FColumns) * FViewHei;
    Cell->setGeometry(QRectF(x, y, FViewWid, FViewHei).toRect());
    Cell->Resize();
}

void TPreviewFrame::AddPreviewToFrame(::tZipRecord* tmpzipPackage, const QStringList& puList,
                                      const TObjectStringList<TSingleHomeWork>* historyWorkList,
                                      const QString& choosePath)
{
    Reset();
    SetShape(3, 2);
    FCurrentPath = choosePath;
    // The problems of this node's package: the package is matched as a whole value
    // of the path, so that "p1.dat" does not take the problems of "p11.dat".
    const QStringList pathValues = choosePath.split(QLatin1Char('`'), Qt::SkipEmptyParts);
    QStringList added;
    if (historyWorkList) {
        for (int i = 0; i < historyWorkList->Count(); ++i) {
            const TSingleHomeWork* work = historyWorkList->Objects(i);
            if (work && !work->PackageName.isEmpty() && pathValues.contains(work->PackageName))
                added.append(work->FileName);
        }
    }
    // Must be set before the call below, which shows the first page and greys the problems named
    // here.
    FTotalHistoryWorkName = added.join(QLatin1Char(' '));
    AddPreviewToFrame(tmpzipPackage, puList);
}

// Does not call Reset, so the shape, path and added names prepared by the longer overload survive.
// The page size is taken from the current shape.
void TPreviewFrame::AddPreviewToFrame(::tZipRecord* tmpzipPackage, const QStringList& puList)
{
    FSrcManager = tmpzipPackage;
    FPuList = puList;
    FUseMode = TPuLoadModeEnum::lmLocalExercise;
    lyt_pageControl->show();
    const int32_t e = FColumns * FRows;
    // Rounds up: 13 problems at 6 a page give (13 + 5) / 6 = 3 pages.
    FTotalPage = (int32_t(FPuList.size()) + e - 1) / e;
    ShowPage(0);
}

// Both modes show the same kind of list; showBtn decides whether the problems can still be
// deleted, saved and submitted or are only looked at.
void TPreviewFrame::AddPreviewToFrame(const TObjectStringList<TMemoryStream>* streamList,
                                      bool showBtn)
{
    Reset();
    FStreamList = streamList;
    FUseMode =
        showBtn ? TPuLoadModeEnum::lmLocalExerciseStream : TPuLoadModeEnum::lmHistoryExerciseStream;
    const int32_t count = streamList ? streamList->Count() : 0;
    if (showBtn) {
        Layout8->show();
        // An empty homework can be neither saved nor submitted.
        img_save->setEnabled(count > 0);
        img_submit->setEnabled(count > 0);
    }
    // The 7 and 8 belong to the 4 x 2 shape left by Reset and must change together with it; 9
    // records give 2 pages.
    FTotalPage = (count + 7) / 8;
    ShowPage(0);
}

void TPreviewFrame::AddPreviewToFrame(const TObjectStringList<TSingleHomeWork>* historyWorkList,
                                      const std::vector<TCMSQuestion*>& customedList)
{
    Reset();
    SetShape(3, 2);
    QStringList added;
    if (historyWorkList) {
        for (int i = 0; i < historyWorkList->Count(); ++i) {
            const TSingleHomeWork* work = historyWorkList->Objects(i);
            // "2" is the source SetUpCell gives to custom problems, so only their names are
            // gathered.
            if (work && work->FileSource == QLatin1String("2"))
                added.append(work->FileName);
        }
    }
    FTotalHistoryCustomedName = added.join(QLatin1Char(' '));
    // Copies the pointers, not the questions; these must stay alive while the pages are shown.
    FCustomedList = customedList;
    FUseMode = TPuLoadModeEnum::lmCustomed;
    lyt_pageControl->show();
    FTotalPage = (int32_t(FCustomedList.size()) + 5) / 6;
    ShowPage(0);
}

void TPreviewFrame::AddPreviewToFrame(const TObjectStringList<TSingleHomeWork>* historyList,
                                      const TObjectStringList<TMemoryStream>* srcList,
                                      TPuLoadModeEnum loadMode)
{
    Reset();
    SetShape(3, 2);
    QStringList added;
    if (historyList) {
        for (int i = 0; i < historyList->Count(); ++i) {
            const TSingleHomeWork* work = historyList->Objects(i);
            // Here the WorkID is collected instead of the file name, because SetUpCell compares it
            // with a key made of two names joined by a backtick.
            if (work &&
                (work->FileSource == QLatin1String("3") || work->FileSource == QLatin1String("1")))
                added.append(work->WorkID);
        }
    }
    FTotalHistoryClassifyName = added.join(QLatin1Char(' '));
    FStreamList = srcList;
    // Any other mode ends in lmNone, which leaves the preview empty with its page controls hidden.
    FUseMode = loadMode == TPuLoadModeEnum::lmClassifyStream ? loadMode : TPuLoadModeEnum::lmNone;
    if (FUseMode == TPuLoadModeEnum::lmNone)
        return;
    lyt_pageControl->show();
    FTotalPage = ((srcList ? srcList->Count() : 0) + 5) / 6;
    ShowPage(0);
}

// The streams, results and answers are matched by index alone, so all three must be in the same
// order.
void TPreviewFrame::AddPreviewToFrame(const TObjectStringList<TMemoryStream>* srcList,
                                      const TPreviewAnswers* homeWorkStatus)
{
    Reset();
    FStreamList = srcList;
    FCurrentHomeworkStatus = homeWorkStatus;
    FUseMode = TPuLoadModeEnum::lmLoadHomeworkStatus;
    FTotalPage = ((srcList ? srcList->Count() : 0) + 7) / 8;
    ShowPage(0);
}

// A null homework counts as one without problems and shows an empty page.
void TPreviewFrame::AddPreviewToFrame(const TPlatHomework* APlatformHomework)
{
    Reset();
    FPlatformWorkManager = APlatformHomework;
    FUseMode = TPuLoadModeEnum::lmLoadPlatformHomework;
    FTotalPage = ((APlatformHomework ? APlatformHomework->FWorkCount : 0) + 7) / 8;
    ShowPlatformPage(0);
}

// Returns a fresh copy of problem i's record, owned by the caller, or null when it is missing,
// empty or cannot be read. ShowPage relies on the null to skip a problem without spending a cell
// on it.
std::unique_ptr<TMemoryStream> TPreviewFrame::GetRelativeFileStream(int32_t i)
{
    auto stream = std::make_unique<TMemoryStream>();
    try {
        switch (FUseMode) {
        case TPuLoadModeEnum::lmLocalExercise:
            if (FSrcManager && i < FPuList.size())
                FSrcManager->LoadFileFromPackage(GetFileMainName(FPuList[i]), *stream);
            break;
        case TPuLoadModeEnum::lmCustomed:
            if (i < int32_t(FCustomedList.size()) && FCustomedList[size_t(i)] &&
                FCustomedList[size_t(i)]->ChessData &&
                FCustomedList[size_t(i)]->ChessData->Size() > 0)
                CopyBytes(*stream, FCustomedList[size_t(i)]->ChessData->Bytes());
            break;
        // The remaining modes all read from FStreamList and differ only in how SetUpCell labels
        // their problems.
        default:
            if (FStreamList && i < FStreamList->Count() && FStreamList->Objects(i))
                CopyBytes(*stream, FStreamList->Objects(i)->Bytes());
            break;
        }
    } catch (const std::exception& e) {
        LogPreview(QStringLiteral("Error in @GetRelativeFileStream:") +
                   QString::fromUtf8(e.what()));
        // A load that broke off may have left some bytes; clearing them makes it count as
        // unreadable instead of as a short record.
        stream->Clear();
    }
    if (stream->Size() == 0)
        return nullptr;
    stream->SetPosition(0);
    return stream;
}

// Sets the name, source, icon, background and caption of a cell for problem i. The list lookups
// are not checked again: ShowPage calls this only after GetRelativeFileStream has found a record
// for i, which proves that the list and its entry exist.
void TPreviewFrame::SetUpCell(TSingleBoardPreview* Cell, int32_t i)
{
    QString text = PageNumberText(i);
    QImage back = img_backHead;
    QString name, source;
    TPreviewTypeEnum type = TPreviewTypeEnum::tpNormal;
    QImage icon = img_add, down = img_addDown;
    bool normalUse = true;
    switch (FUseMode) {
    case TPuLoadModeEnum::lmLocalExercise: {
        name = FPuList[i];
        source = QStringLiteral("1");
        const QString main = GetFileMainName(name);
        // The added names may carry the extension in either case, so both spellings are looked up.
        if (textbookTree::HasWholeName(FTotalHistoryWorkName, main + QStringLiteral(".CTN")) ||
            textbookTree::HasWholeName(FTotalHistoryWorkName, main + QStringLiteral(".ctn")))
            type = TPreviewTypeEnum::tpDisable;
        break;
    }
    case TPuLoadModeEnum::lmLocalExerciseStream: {
        // The entry holds source and name before its first two bars: "1|p1.ctn|x" gives source "1"
        // and name "p1.ctn". Without a bar the whole entry is the name and the source stays empty.
        const QString entry = FStreamList->Strings(i);
        const int bar = entry.indexOf(QLatin1Char('|'));
        source = bar >= 0 ? entry.left(bar) : QString();
        QString rest = bar >= 0 ? entry.mid(bar + 1) : entry;
        const int next = rest.indexOf(QLatin1Char('|'));
        name = next >= 0 ? rest.left(next) : rest;
        type = TPreviewTypeEnum::tpHistory;
        icon = img_delete;
        down = img_deleteDown;
        // The caption comes from the problem's own title here, because chosen problems may be
        // drawn from different books.
        text = ChosenProblemText(name, i);
        normalUse = false;
        break;
    }
    case TPuLoadModeEnum::lmHistoryExerciseStream:
        name = FStreamList->Strings(i);
        type = TPreviewTypeEnum::tpInVisible;
        back = img_observeHead;
        break;
    case TPuLoadModeEnum::lmLoadHomeworkStatus: {
        name = FStreamList->Strings(i);
        type = TPreviewTypeEnum::tpCheckHomework;
        // The list of results may be shorter than the list of streams; a missing one reads as an
        // empty text.
        const QString result =
            FCurrentHomeworkStatus && i < FCurrentHomeworkStatus->FResultList.size()
                ? FCurrentHomeworkStatus->FResultList[i]
                : QString();
        // Only "0" gives the cross. Press and normal picture are the same, so the mark does not
        // change under the mouse.
        icon = down = result != QLatin1String("0") ? img_right : img_wrong;
        back = img_observeHead;
        break;
    }
    case TPuLoadModeEnum::lmClassifyStream: {
        name = FStreamList->Strings(i);
        source = QStringLiteral("3");
        const int tick = name.indexOf(QLatin1Char('`'));
        // Both halves around the backtick are reduced to their main names and joined again;
        // without a backtick the second half is empty. DisableTheSpecialPreview must build its key
        // the same way.
        const QString key = GetFileMainName(tick >= 0 ? name.left(tick) : name) + QLatin1Char('`') +
                            GetFileMainName(tick >= 0 ? name.mid(tick + 1).trimmed() : QString());
        if (textbookTree::HasWholeName(FTotalHistoryClassifyName, key))
            type = TPreviewTypeEnum::tpDisable;
        break;
    }
    case TPuLoadModeEnum::lmCustomed: {
        const TCMSQuestion* q = FCustomedList[size_t(i)];
        name = q->FileName;
        source = QStringLiteral("2");
        // Greyed when it is already in the homework, or when NeedUpLoad is "0".
        if (textbookTree::HasWholeName(FTotalHistoryCustomedName, name) ||
            q->NeedUpLoad == QLatin1String("0"))
            type = TPreviewTypeEnum::tpDisable;
        text = QStringLiteral("自定义题") + QString::number(i + 1);
        break;
    }
    default:
        break;
    }
    // Done after the switch, so every mode that marks a problem as disabled gets the grey icon for
    // both states.
    if (type == TPreviewTypeEnum::tpDisable)
        icon = down = img_addDisable;
    Cell->FileName = name;
    Cell->FileSource = source;
    Cell->IsNormalUse = normalUse;
    Cell->ModifyBackGroundImage(back);
    Cell->ModifyOperateIcon(type, icon, down);
    Cell->SetBoardSequence(text);
}

// Fills the cells with the problems of one page. Two counters run side by side: i names the
// problem in its source, and next the cell it goes into. They part when a record cannot be read.
void TPreviewFrame::ShowPage(int32_t Page)
{
    if (FUseMode == TPuLoadModeEnum::lmLoadPlatformHomework) {
        ShowPlatformPage(Page);
        return;
    }
    FCurrentPage = Page;
    // Every cell is reset, also those beyond the new page, so a short last page shows no leftovers
    // of the one before.
    for (const auto& cell : FPuPreviewManager)
        cell->Reset(img_backHead);
    FCellEntries.clear();
    int32_t count = 0;
    switch (FUseMode) {
    case TPuLoadModeEnum::lmLocalExercise:
        count = int32_t(FPuList.size());
        break;
    case TPuLoadModeEnum::lmCustomed:
        count = int32_t(FCustomedList.size());
        break;
    case TPuLoadModeEnum::lmNone:
        count = 0;
        break;
    default:
        count = FStreamList ? FStreamList->Count() : 0;
        break;
    }
    const int32_t e = FColumns * FRows;
    // The last page is cut short: 13 problems at 6 a page leave min(6, 13 - 12) = 1 on page index
    // 2. A page past the end gives 0 or less, and the loop does not run.
    const int32_t onPage = std::min(e, count - Page * e);
    size_t next = 0;
    for (int32_t k = 0; k < onPage && next < size_t(e); ++k) {
        const int32_t i = Page * e + k;
        std::unique_ptr<TMemoryStream> record = GetRelativeFileStream(i);
        // next is not advanced here, so the following problem takes this place and the grid has no
        // gap.
        if (!record)
            continue;
        TSingleBoardPreview* cell = FPuPreviewManager[next].get();
        // Placed before loading, because the board is fitted to the size the cell has at that
        // moment.
        PlaceCell(cell, int32_t(next));
        SetUpCell(cell, i);
        cell->IsUsing = true;
        cell->show();
        try {
            if (FUseMode == TPuLoadModeEnum::lmLoadHomeworkStatus) {
                const QString answer =
                    FCurrentHomeworkStatus && i < FCurrentHomeworkStatus->FAnswerList.size()
                        ? FCurrentHomeworkStatus->FAnswerList[i]
                        : QString();
                cell->loadPuFromStream(*record, answer, false);
            } else {
                cell->loadPuFromStream(*record, false);
            }
        } catch (const std::exception& ex) {
            // The cell stays in use after a failed load and keeps its name and bytes, and the rest
            // of the page still loads.
            LogPreview(QStringLiteral("Error in @GetRelativeFileStream:") +
                       QString::fromUtf8(ex.what()));
        }
        // The cell keeps its own copy for a click on the board, as record is gone at the end of
        // this turn.
        CopyBytes(cell->StreamData(), record->Bytes());
        // Entry k holds the problem shown in cell k, so a problem can be found again after others
        // were skipped.
        FCellEntries.push_back(i);
        ++next;
    }
    // From now on a resize may redraw this page.
    FIsInitialized = true;
    UpdatePageControls();
}

// Works like ShowPage, but reads texts from the platform homework instead of streams, so it has a
// loop of its own. Questions without text are skipped and the later ones move up.
void TPreviewFrame::ShowPlatformPage(int32_t Page)
{
    FCurrentPage = Page;
    for (const auto& cell : FPuPreviewManager)
        cell->Reset(img_backHead);
    FCellEntries.clear();
    const int32_t e = FColumns * FRows;
    const int32_t count = FPlatformWorkManager ? FPlatformWorkManager->FWorkCount : 0;
    size_t next = 0;
    for (int32_t k = 0; k < std::min(e, count - Page * e); ++k) {
        const int32_t i = Page * e + k;
        const QString question = FPlatformWorkManager->GetQuestion(i);
        if (question.isEmpty())
            continue;
        TSingleBoardPreview* cell = FPuPreviewManager[next].get();
        PlaceCell(cell, int32_t(next));
        // The index stands in for a file name; it comes back through the "HomeworkBoard" message,
        // where the frame turns it into a number again.
        cell->FileName = QString::number(i);
        cell->FileSource.clear();
        cell->ModifyBackGroundImage(img_observeHead);
        // This type hides the icon, so no pictures are needed.
        cell->ModifyOperateIcon(TPreviewTypeEnum::tpCheckPlatformHomework, {}, {});
        cell->SetBoardSequence(PageNumberText(i));
        cell->IsUsing = true;
        cell->show();
        try {
            cell->LoadPuFromString(question, false);
        } catch (const std::exception& ex) {
            LogPreview(QStringLiteral("Error in @GetRelativeFileStream:") +
                       QString::fromUtf8(ex.what()));
        }
        FCellEntries.push_back(i);
        ++next;
    }
    FIsInitialized = true;
    UpdatePageControls();
}

// Loads the current page again from its source, so FCurrentPage must be set before the call.
void TPreviewFrame::Redraw()
{
    if (FUseMode == TPuLoadModeEnum::lmLoadPlatformHomework)
        ShowPlatformPage(FCurrentPage);
    else
        ShowPage(FCurrentPage);
}

void TPreviewFrame::SetArrow(QPushButton* Normal, QPushButton* Disable, bool Enabled)
{
    Normal->setVisible(Enabled);
    Disable->setVisible(!Enabled);
}

// Shows for each direction the working arrow when there is a page to go to and the grey one
// otherwise. With 3 pages, index 0 has only the right arrow, 1 has both and 2 only the left.
void TPreviewFrame::UpdatePageControls()
{
    txt_page->setText(QString::number(FCurrentPage + 1) + QLatin1Char('/') +
                      QString::number(FTotalPage));
    // Covers both an empty source and a single page, where neither direction leads anywhere.
    if (FCurrentPage == 0 && FTotalPage <= 1) {
        SetArrow(img_leftArrowNormal, img_leftArrowDisable, false);
        SetArrow(img_rightArrowNormal, img_rightArrowDisable, false);
    } else if (FCurrentPage == 0) {
        SetArrow(img_leftArrowNormal, img_leftArrowDisable, false);
        SetArrow(img_rightArrowNormal, img_rightArrowDisable, true);
    } else if (FCurrentPage < FTotalPage - 1) {
        SetArrow(img_leftArrowNormal, img_leftArrowDisable, true);
        SetArrow(img_rightArrowNormal, img_rightArrowDisable, true);
    } else if (FCurrentPage == FTotalPage - 1) {
        SetArrow(img_leftArrowNormal, img_leftArrowDisable, true);
        SetArrow(img_rightArrowNormal, img_rightArrowDisable, false);
    }
}

void TPreviewFrame::img_leftArrowClick()
{
    if (FCurrentPage <= 0)
        return;
    --FCurrentPage;
    Redraw();
}

void TPreviewFrame::img_rightArrowClick()
{
    if (FCurrentPage >= FTotalPage - 1)
        return;
    ++FCurrentPage;
    Redraw();
}

void TPreviewFrame::btn_goClick()
{
    const QString text = edt_pageGo->text().trimmed();
    // The pattern also matches an empty text, hence the separate test for one.
    if (!IsWholeRegexMatch(text, QStringLiteral("[0-9]*")) || text.isEmpty()) {
        MessageDlg(QStringLiteral("请输入合法的数字！"), TMsgButtons::OK, PreviewCaption);
        return;
    }
    bool ok = false;
    // A number too long for 64 bits clears ok. Like a page outside 1 to FTotalPage, it is ignored
    // and the current page stays.
    const int64_t n = text.toLongLong(&ok);
    if (ok && n >= 1 && n <= FTotalPage) {
        FCurrentPage = int32_t(n - 1);
        Redraw();
    }
}

// Greys the icon of a problem that has just been added and remembers its name, so it is still grey
// when the page is loaded again. sequence is the index in the source, not the cell; when that
// problem is not on the current page, nothing is changed or remembered.
void TPreviewFrame::DisableTheSpecialPreview(int32_t sequence)
{
    if (sequence < 0)
        return;
    // The cell that shows the problem: records that could not be read move the following
    // ones up, so the index modulo the page size may name another cell.
    for (size_t k = 0; k < FCellEntries.size(); ++k) {
        if (FCellEntries[k] != sequence)
            continue;
        TSingleBoardPreview* cell = FPuPreviewManager[k].get();
        cell->ModifyOperateIcon(TPreviewTypeEnum::tpDisable, img_addDisable, img_addDisable);
        QString name = cell->FileName;
        // Rebuilt in the form that SetUpCell looks up, since the raw name would not match there.
        if (FUseMode == TPuLoadModeEnum::lmClassifyStream) {
            const int tick = name.indexOf(QLatin1Char('`'));
            name = GetFileMainName(tick >= 0 ? name.left(tick) : name) + QLatin1Char('`') +
                   GetFileMainName(tick >= 0 ? name.mid(tick + 1).trimmed() : QString());
        }
        SetAddedNames(AddedNames() + QLatin1Char(' ') + name);
        return;
    }
}

void TPreviewFrame::img_saveClick()
{
    MessageDlg(QStringLiteral("本期题目已保存至本地，请在未提交作业中查看"), TMsgButtons::OK,
               PreviewCaption);
}

void TPreviewFrame::img_submitClick()
{
    // Any answer but OK, closing the box included, sends nothing.
    if (MessageDlg(QStringLiteral("该作业提交之后将无法修改，您确认要提交吗？"),
                   TMsgButtons::OKCancel, PreviewCaption) != mrOk)
        return;
    QString msg = QStringLiteral("submit");
    if (OnSendOut)
        OnSendOut(msg);
}

// Splits a cell's message at the first blank and passes the rest to the host: "delete p1.ctn|1"
// becomes the word "delete" and the argument "p1.ctn|1". Words not listed here are ignored, and so
// is every message while Host is null. Sender is used by "preview" alone.
void TPreviewFrame::OnCellSendOut(TMemoryStream* Sender, QString& Msg)
{
    TPreviewHost* host = Host;
    if (!host)
        return;
    QString rest = Msg, word;
    CutFirstField(rest, QLatin1Char(' '), word);
    rest = rest.trimmed();
    try {
        if (word == QLatin1String("preview"))
            host->AnalysisPreviewMsgFromPreview(Sender);
        else if (word == QLatin1String("add"))
            host->AnalysisAddMsgFromPreview(rest);
        else if (word == QLatin1String("delete"))
            host->AnalysisDeleteMsgFromPreview(rest);
        else if (word == QLatin1String("submit"))
            host->SubmitArrangedHomework();
        else if (word == QLatin1String("ShowBoard"))
            host->AnalysisShowBoardMsgFromPreview(rest);
        else if (word == QLatin1String("HomeworkBoard"))
            host->AnalysisHomeworkBoardMsgFromPreview(rest.toInt());
    } catch (...) {
        // A failing command leaves the preview as it is.
    }
}

} // namespace homework
