/*
 * Shows a position on a Go board where the user can add stones, step through the moves, start over
 * and leave. The host calls prepare first, then SetBoardsize and SetQipu, because the board exists
 * only after prepare and the record takes over the board's size. A tap comes back from the board
 * as a "STEP " message, which OnStudyBoardMessage turns into a coloured move and returns to the
 * board. Layout2 crops the board, and FitBoard sizes it from the record's stones whenever a
 * position is loaded or the frame changes size.
 */
#include "homework/yanjiuF.h"

#include <QPainter>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <algorithm>

#include "go/board/boardPaint.h"
#include "go/board/forms/vg_boards_forplay.h"
#include "go/board/vg_boards_forplay_work.h"
#include "go/record/aliasQipu_forplay_work.h"
#include "homework/FrameTip.h"
#include "homework/imageData.h"
#include "platform/ui/windowPlacement.h"

namespace homework {
namespace {

// The stone shown when there is no board yet to ask for one.
QImage StudyStone(uint8_t Colour)
{
    return go::ShadedStone(64, 64, Colour);
}

} // namespace

// The picture of a colour button: a stone, or half of each for the alternate choice.
QImage ColourButtonPicture(uint8_t Kind)
{
    QImage image(42, 41, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(5, 5, 32, 31);
    if (Kind == 0) {
        p.drawImage(disc, go::ShadedStone(32, 31, 1));
        // The disc runs from x 5 to 37, so a clip starting at 21 leaves the left half black and
        // paints the right half white.
        p.setClipRect(QRectF(21, 0, 21, 41));
        p.drawImage(disc, go::ShadedStone(32, 31, 2));
    } else {
        p.drawImage(disc, go::ShadedStone(32, 31, Kind));
    }
    return image;
}

// The red frame of a colour choice.
void TChoiceFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(QPen(QColor(0xE0, 0x10, 0x10), 2));
    // The pen is 2 wide and covers 1 on each side of its path, so moving the path in by 1 keeps
    // the whole line inside the widget.
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

QAbstractButton* NewBoardMarker(QWidget* Board, bool Hover, const QString& Look)
{
    // The board is the parent and deletes the marker with itself. Look serves only as the object
    // name.
    auto* marker = new go::forplay::TBoardMarker(
        Hover ? go::forplay::TBoardMarker::Hover : go::forplay::TBoardMarker::LastMove, Board);
    marker->setObjectName(Look);
    return marker;
}

void PlaceDesignRect(QWidget* Control, const QRectF& Design, double Sx, double Sy)
{
    // Position and size are rounded separately: at a scale of 0.5 a design x of 744 gives 372 and
    // a width of 85 gives 43.
    Control->setGeometry(qRound(Design.x() * Sx), qRound(Design.y() * Sy),
                         qRound(Design.width() * Sx), qRound(Design.height() * Sy));
}

TyanjiuFrame::TyanjiuFrame(const TImageDataModule* Images, QWidget* AOwner)
    : QWidget(AOwner), blackimg(StudyStone(1)), whiteimg(StudyStone(2))
{
    Layout2 = new QWidget(this);
    Layout2->setObjectName(QStringLiteral("Layout2"));
    // The board is enlarged to the stones; this frame shows that part of it.
    MarkCropping(Layout2);
    auto button = [&](const char* Name, int Pair) {
        QImage normal, hover;
        if (Images && Pair >= 0) {
            // A pair holds the normal picture and then the hover one, so pair 6 reads pictures 12
            // and 13. Without Images, or with pair -1, the button starts with empty pictures.
            normal = Images->practiceButton_imageList.Bitmap(Pair * 2);
            hover = Images->practiceButton_imageList.Bitmap(Pair * 2 + 1);
        }
        auto* b = new THoverPicture(normal, hover, this);
        b->setObjectName(QString::fromLatin1(Name));
        return b;
    };
    // The practice buttons' pairs: a move back and forward (the steps "上一步" and "下一步",
    // not the problems), redo (restart) and back (exit).
    Image1 = button("Image1", 6);
    Image2 = button("Image2", 7);
    Image3 = button("Image3", 2);
    Image4 = button("Image4", 5);
    Image5 = button("Image5", -1);
    Image6 = button("Image6", -1);
    Image7 = button("Image7", -1);
    Image5->SetPictures(ColourButtonPicture(1), ColourButtonPicture(1));
    Image6->SetPictures(ColourButtonPicture(2), ColourButtonPicture(2));
    Image7->SetPictures(ColourButtonPicture(0), ColourButtonPicture(0));
    Rectangle2 = new TChoiceFrame(this);
    Rectangle3 = new TChoiceFrame(this);
    Rectangle4 = new TChoiceFrame(this);
    // The frames lie exactly over the colour buttons and would otherwise take their clicks.
    for (QWidget* frame : {Rectangle2, Rectangle3, Rectangle4})
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only Rectangle4 stays shown, so the alternate choice is the first one.
    Rectangle2->hide();
    Rectangle3->hide();
    CheckBox1 = new QCheckBox(QStringLiteral("显示手数"), this);
    CheckBox1->setChecked(true);

    Image1->OnClick = [this] { Image1MouseUp(); };
    Image2->OnClick = [this] { Image2MouseUp(); };
    Image3->OnClick = [this] { Image3Click(); };
    Image4->OnClick = [this] { Image4Click(); };
    Image5->OnClick = [this] { Image5Click(); };
    Image6->OnClick = [this] { Image6Click(); };
    Image7->OnClick = [this] { Image7Click(); };
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Change(); });
    LayoutStudyFrame();
}

// Left to QWidget, the board would be deleted after the member selfPu, with its pu still pointing
// at the freed record.
TyanjiuFrame::~TyanjiuFrame()
{
    // The board shows the record: it goes first.
    delete xBoard;
    xBoard = nullptr;
}

void TyanjiuFrame::sendOut(const QString& Word)
{
    QString w = Word;
    Raise(OnSendOut, w);
}

// May be called again: the board, its markers and the record are made once, while the layout, the
// kept text and the fit are renewed each time. The board stays hidden until SetQipu has a position
// to show.
void TyanjiuFrame::prepare()
{
    LayoutStudyFrame();
    currentPu.clear();
    if (!xBoard) {
        xBoard = new go::study::TvgWQBoard(Layout2);
        xBoard->setObjectName(QStringLiteral("xBoard"));
        xBoard->SetQiBuffer(whiteimg, blackimg);
        xBoard->SetShowCor(false);
        xBoard->Clear();
        xBoard->hide();
        xBoard->SetBoardType(taBTLocal);
        xBoard->OnSendOut = [this](QString& Msg) { OnStudyBoardMessage(Msg); };
        Indicator = NewBoardMarker(xBoard, true, QStringLiteral("movecursor"));
        Indicator->show();
        xBoard->SetIndicator(Indicator, 9, 9);
        Indicator->resize(2, 2);
        selfPu = std::make_unique<go::forplay_work::TAliasQipu>();
        selfPu->ClearAll();
        // The board only borrows the record; selfPu owns it and has to outlive the board.
        xBoard->pu = selfPu.get();
        ActiveIndicator = NewBoardMarker(xBoard, false, QStringLiteral("activeindicator"));
        xBoard->SetActiveIndicator(ActiveIndicator, 9, 9);
        xBoard->ShowIndicator(false);
    }
    FitBoard();
}

void TyanjiuFrame::SetBoardsize(int32_t inSize)
{
    if (!xBoard)
        return;
    xBoard->Clear();
    xBoard->SetBoardsize(inSize);
}

// Replaces the position and keeps its text for a restart. Without a board nothing is kept.
void TyanjiuFrame::SetQipu(const QString& inQipu)
{
    if (!xBoard)
        return;
    currentPu = inQipu;
    selfPu->QipuType = go::teNormal;
    selfPu->ClearAll();
    xBoard->Clear();
    selfPu->LoadFromString(inQipu);
    // Set after loading, so the board's size replaces any that the loading left in the record.
    // FitBoard follows because it needs the new stones.
    selfPu->BoardSize = xBoard->BoardSize();
    FitBoard();
    // Every position handed over starts with its numbers shown.
    {
        // Without the blocker, a box that was off would run CheckBox1Change and step the board
        // before its counting is set.
        const QSignalBlocker quiet(CheckBox1);
        CheckBox1->setChecked(true);
    }
    xBoard->SetWriteCount(true);
    xBoard->SetContinueCount(true);
    xBoard->CountStart = 1;
    xBoard->show();
    xBoard->GotoStep(-4);
    xBoard->GotoStep(-5);
    update();
}

// Reads the size of Layout2, so LayoutStudyFrame has to run before it, as prepare and resizeFrame
// see to.
void TyanjiuFrame::FitBoard()
{
    if (!xBoard || !selfPu)
        return;
    const boardFit::TStoneExtents stones{selfPu->mostLeft(), selfPu->mostTop(), selfPu->mostRight(),
                                         selfPu->mostBottom()};
    FLastFit = boardFit::StudyFit(xBoard->BoardSize(), stones, QSizeF(Layout2->size()));
    mostLeft = FLastFit.Left;
    mostTop = FLastFit.Top;
    mostRight = FLastFit.Right;
    mostBottom = FLastFit.Bottom;
    // The side is rounded once and used for both width and height, which keeps the board square.
    const int side = qRound(FLastFit.Side);
    xBoard->setGeometry(qRound(FLastFit.X), qRound(FLastFit.Y), side, side);
    xBoard->refreshBoard();
}

void TyanjiuFrame::resizeFrame()
{
    LayoutStudyFrame();
    FitBoard();
}

void TyanjiuFrame::paintEvent(QPaintEvent*)
{
    // A rounded panel with a blue edge over the whole frame.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Edge and radius grow with the width but have a lower limit: 900 gives 3 and 18, while below
    // 600 the edge stays 2 and below 200 the radius stays 4. The panel is inset by half the edge
    // so that the line is not cut off.
    const double edge = std::max(2.0, width() / 300.0);
    const double radius = std::max(4.0, width() / 50.0);
    p.setPen(QPen(QColor(0x6F, 0x9F, 0xD8), edge));
    p.setBrush(QColor::fromRgba(PanelColour));
    p.drawRoundedRect(QRectF(rect()).adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2), radius,
                      radius);
}

void TyanjiuFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    resizeFrame();
}

void TyanjiuFrame::LayoutStudyFrame()
{
    const double sx = width() / double(DesignWidth), sy = height() / double(DesignHeight);
    Layout2->setGeometry(QRectF(80 * sx, 40 * sy, 625 * sx, 625 * sy).toRect());
    PlaceDesignRect(Image1, {744, 148, 85, 106}, sx, sy);
    PlaceDesignRect(Image2, {744, 269, 85, 106}, sx, sy);
    PlaceDesignRect(Image3, {730, 390, 114, 110}, sx, sy);
    PlaceDesignRect(Image4, {747, 512, 79, 104}, sx, sy);
    PlaceDesignRect(Image5, {720, 68, 42, 41}, sx, sy);
    PlaceDesignRect(Image6, {765, 68, 42, 41}, sx, sy);
    PlaceDesignRect(Image7, {810, 68, 42, 41}, sx, sy);
    // The same rectangles as the three colour buttons, so each frame encloses its own button.
    PlaceDesignRect(Rectangle2, {720, 68, 42, 41}, sx, sy);
    PlaceDesignRect(Rectangle3, {765, 68, 42, 41}, sx, sy);
    PlaceDesignRect(Rectangle4, {810, 68, 42, 41}, sx, sy);
    for (QWidget* frame : {Rectangle2, Rectangle3, Rectangle4})
        frame->raise();
    PlaceDesignRect(CheckBox1, {736, 120, 120, 20}, sx, sy);
    QFont font = CheckBox1->font();
    font.setPixelSize(std::max(1, qRound(14 * sy)));
    CheckBox1->setFont(font);
}

// The visible frame holds the colour choice. With Rectangle2 shown, "STEP pd" becomes "B[pd]";
// with Rectangle4 shown, the board's current colour decides.
void TyanjiuFrame::OnStudyBoardMessage(QString& Msg)
{
    if (!Msg.startsWith(QLatin1String("STEP ")) || !xBoard)
        return;
    uint8_t colour = 0;
    // isHidden tells only whether this frame itself was hidden. isVisible would also be false
    // whenever a parent is not shown.
    if (!Rectangle2->isHidden())
        colour = 1;
    else if (!Rectangle3->isHidden())
        colour = 2;
    else
        colour = uint8_t(xBoard->GetCurrentColor());
    const QString point = Msg.mid(Msg.indexOf(u' ') + 1);
    xBoard->ReceiveStep((colour == 1 ? QStringLiteral("B[") : QStringLiteral("W[")) + point + u']');
    update();
}

// Shows one frame and hides the other two, so a single choice is in force, and gives the board the
// same stone type.
void TyanjiuFrame::chooseColour(QWidget* Frame, uint8_t StoneType)
{
    for (QWidget* frame : {Rectangle2, Rectangle3, Rectangle4})
        frame->setVisible(frame == Frame);
    if (xBoard)
        xBoard->addStonetype = StoneType;
    update();
}

void TyanjiuFrame::Image5Click()
{
    chooseColour(Rectangle2, 1);
}

void TyanjiuFrame::Image6Click()
{
    chooseColour(Rectangle3, 2);
}

void TyanjiuFrame::Image7Click()
{
    chooseColour(Rectangle4, 0);
}

void TyanjiuFrame::Image1MouseUp()
{
    if (xBoard)
        xBoard->GotoStep(-2);
    update();
}

void TyanjiuFrame::Image2MouseUp()
{
    if (xBoard)
        xBoard->GotoStep(-3);
    update();
}

void TyanjiuFrame::Image3Click()
{
    if (xBoard) {
        xBoard->Clear();
        // SetQipu assigns currentPu, so it gets a copy and not a reference to that same member.
        // Added stones are lost and the numbers are shown again.
        const QString text = currentPu;
        SetQipu(text);
    }
    update();
}

void TyanjiuFrame::Image4Click()
{
    // The frame is used again after this call, so a handler of "close" must not delete it before
    // returning.
    sendOut(QStringLiteral("close"));
    update();
}

// Runs when the user toggles the box; SetQipu blocks the signal and sets the counting itself.
void TyanjiuFrame::CheckBox1Change()
{
    if (xBoard) {
        xBoard->SetWriteCount(CheckBox1->isChecked());
        xBoard->GotoStep(0);
    }
    update();
}

} // namespace homework
