#include "go/board/vg_boards_fordead.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "common/zipPackage.h"
#include "go/record/qipuLines.h"
#include "go/record/qipuText.h"
#include "platform/rtl/sysUtils.h"

namespace go::viewer {

namespace {

// The capture effect: its period, its frames and the most stones it shows.
constexpr int32_t CaptureEffectMs = 40;
constexpr int32_t CaptureFrames = 9;
constexpr int32_t CaptureImages = 101;

} // namespace

// ----- TBoardForm

bool TBoardForm::AcceptsBoardSize(int32_t Value, int32_t Current) const
{
    return Value > 0 && Value != Current;
}

const TBoardForm& TBoardForm::Viewer()
{
    static const TBoardForm form;
    return form;
}

// ----- creation

TvgWQBoard::TvgWQBoard(QWidget* Owner) : TvgWQBoard(Owner, TBoardForm::Viewer()) {}

TvgWQBoard::TvgWQBoard(QWidget* Owner, const TBoardForm& Form)
    : go::TvgWQBoard(Owner, Form),
      FCaptureEffect(this, CaptureEffectMs, FPrjPath + QStringLiteral("stoneeffect/chizi-%1.png"),
                     CaptureFrames, CaptureImages)
{
}

TvgWQBoard::~TvgWQBoard()
{
    // Nothing may tick into a board being taken apart.
    if (selfTimer)
        selfTimer->Stop();
    FCaptureEffect.Stop();
}

// ----- properties

void TvgWQBoard::SetIsShowBranch(bool Value)
{
    if (Value == FIsShowBranch)
        return;
    FIsShowBranch = Value;
    SelfDraw();
}

void TvgWQBoard::SetShowCor(bool Value)
{
    FShowCor = Value;
}

// ----- host operations

void TvgWQBoard::ReportClearedPrisoners(int32_t Black, int32_t White)
{
    // The replay reports every capture it meets; only a count that went back to nothing
    // without a capture on the new path would stay unheard.
    if (FBlackDead == 0 && Black != 0)
        SendOut(QStringLiteral("BLACKD 0"));
    if (FWhiteDead == 0 && White != 0)
        SendOut(QStringLiteral("WHITED 0"));
}

void TvgWQBoard::GotoStep(int32_t index)
{
    // The replay's "23 " reports name the stones of the path's last stone move; a path
    // without one names none.
    CurrentDeadString.clear();
    const int32_t black = FBlackDead, white = FWhiteDead;
    go::TvgWQBoard::GotoStep(index);
    ReportClearedPrisoners(black, white);
}

void TvgWQBoard::Undo()
{
    CurrentDeadString.clear();
    const int32_t black = FBlackDead, white = FWhiteDead;
    go::TvgWQBoard::Undo();
    ReportClearedPrisoners(black, white);
}

void TvgWQBoard::ShowDeadqizi(const QString& instr)
{
    QString keys = Trim(instr);
    if (keys.isEmpty())
        return;
    const TBoardGeometry g = BufferGeometry();
    QList<QRect> cells;
    while (!keys.isEmpty()) {
        QString key;
        GetHeadString(keys, u';', key);
        bool isRow = false;
        const int32_t row = key.mid(1).toInt(&isRow);
        if (!key.isEmpty() && isRow)
            cells.append(RoundedRect(g.Cell(GetCorNumber(key[0]), row)));
    }
    FCaptureEffect.Start(cells);
}

void TvgWQBoard::printout(const QString& info)
{
    (void)info;
}

QImage* TvgWQBoard::MakeASnapShot()
{
    InitBoard();
    SelfDraw();
    if (!BufferRef)
        return nullptr;
    const int32_t side = std::max(BackDrawBuffer.width(), BackDrawBuffer.height());
    *BufferRef = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    BufferRef->fill(Qt::transparent);
    // The stones' region on a grid without the label margin, three points wider on every
    // side; an empty record (-1 everywhere) gives the corner of two points.
    const double t = double(side) / FBoardSize;
    const int32_t left = pu ? pu->mostLeft() : -1, top = pu ? pu->mostTop() : -1;
    const int32_t right = pu ? pu->mostRight() : -1, bottom = pu ? pu->mostBottom() : -1;
    const QRectF source(QPointF(std::max(0.0, left * t - 3 * t), std::max(0.0, top * t - 3 * t)),
                        QPointF(std::min<double>(side, right * t + 3 * t),
                                std::min<double>(side, bottom * t + 3 * t)));
    QPainter p(BufferRef);
    p.drawImage(QRectF(0, 0, side, side), BackDrawBuffer, source);
    return BufferRef;
}

void TvgWQBoard::ResetFormState()
{
    FCaptureEffect.Stop();
    if (selfTimer)
        selfTimer->Stop();
    CanClick = true;
    // The line is empty again: one-move mode may propose anew.
    NowShiftClicked = false;
    CurrentDeadString.clear();
    SetBlackDead(0);
    SetWhiteDead(0);
}

void TvgWQBoard::OtherRulesMessage(QString& Msg)
{
    if (!Msg.startsWith(u"23 "))
        return;
    QString keys = Msg, head;
    GetHeadString(keys, u' ', head);
    CurrentDeadString = Trim(keys);
}

void TvgWQBoard::ReportFailure(TBoardOp Operation, const QString& Text)
{
    // The board picture and the redraw fail silently: a missing picture leaves what was drawn.
    if (Operation == TBoardOp::InitBoard || Operation == TBoardOp::SelfDraw)
        return;
    go::TvgWQBoard::ReportFailure(Operation, Text);
}

// ----- indicators and clicks

uint8_t TvgWQBoard::ProposalColour() const
{
    if (addStonetype == 1 || addStonetype == 2)
        return addStonetype;
    return pu && pu->GetCurrentColor() == 1 ? 2 : 1;
}

bool TvgWQBoard::ProposesOnClick()
{
    // One-move mode: the first click proposes on an empty line only, and refuses a shape of
    // two moves or more once; later clicks are silent until the line is empty again.
    const int32_t moves = pu ? pu->GetTotalSteps() : 0;
    if (moves == 0)
        NowShiftClicked = false;
    if (NowShiftClicked)
        return false;
    if (NowChangeShiftStatus) {
        NowShiftClicked = true;
        if (moves >= 2)
            SendOut(QStringLiteral("invalidxing"));
        if (moves != 0)
            return false;
    }
    mColor = ProposalColour();
    return true;
}

QRectF TvgWQBoard::GestureIndicatorRect(const TBoardGeometry& G, int32_t i, int32_t j) const
{
    (void)G;
    return HoverIndicatorRect(i, j);
}

QRectF TvgWQBoard::ActiveIndicatorRect(int32_t c, int32_t r) const
{
    if (FWriteCount)
        return SetActiveIndicatorRect(c, r);
    const TBoardGeometry g = Geometry();
    const double s = g.Step();
    return {g.Line(c) - s / 3, g.Line(r) - 8 * s / 21, 2 * s / 3, 2 * s / 3};
}

void TvgWQBoard::SetCurrentActive()
{
    const TStepNode* node = pu ? pu->GetCurrentStep() : nullptr;
    if (!node || !OnTheBoard(LastMovePoint(*node))) {
        // Without a move, or on a pass, the core hides both indicators.
        go::TvgWQBoard::SetCurrentActive();
        return;
    }
    Guarded(TBoardOp::SetCurrentActive, "Error in SetCurrentActive", [&] {
        QWidget* shown = FWriteCount ? Indicators.selfActiveIndicator.data()
                                     : Indicators.selfActiveIndicator1.data();
        QWidget* other = FWriteCount ? Indicators.selfActiveIndicator1.data()
                                     : Indicators.selfActiveIndicator.data();
        if (shown) {
            const QPoint at = LastMovePoint(*node);
            TBoardIndicators::ShowAt(shown, ActiveIndicatorRect(at.x(), at.y()), true);
        }
        if (other && !other->isHidden())
            other->hide();
    });
}

// ----- drawing

TBoardGeometry TvgWQBoard::BufferGeometry() const
{
    const bool margin = Form().UsesMargin(FShowCor);
    const double side = double(stepSize) * (margin ? FBoardSize + 1 : FBoardSize);
    return TBoardGeometry(FBoardSize, side, side, margin);
}

QRectF TvgWQBoard::StoneBox(const TBoardGeometry& G, int32_t Column, int32_t Row) const
{
    (void)G;
    return BufferGeometry().StoneRect(Column, Row);
}

void TvgWQBoard::DrawCountingOverlay(QPainter& P, const TBoardGeometry& G)
{
    (void)G;
    if (FBoardType == taBTCalc)
        DrawAreaSquares(P, BufferGeometry());
}

QList<const TStepNode*> TvgWQBoard::NoteContinuations()
{
    const QList<const TStepNode*> moves = BranchMoves(pu ? pu->GetCurrentStep() : nullptr);
    CurrentWritedStr.clear();
    for (const TStepNode* move : moves)
        CurrentWritedStr += PointLetters(move->x, move->y);
    return moves;
}

void TvgWQBoard::DrawBranchMarks(QPainter& P, const TBoardGeometry& G)
{
    const QList<const TStepNode*> moves = NoteContinuations();
    if (!FIsShowBranch || moves.isEmpty())
        return;
    const double inset = G.Step() / 6;
    P.save();
    P.setRenderHint(QPainter::Antialiasing);
    P.setOpacity(0.5);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(Qt::red));
    for (const TStepNode* move : moves)
        if (G.OnBoard(move->x, move->y))
            P.drawEllipse(G.Cell(move->x, move->y).adjusted(inset, inset, -inset, -inset));
    P.restore();
}

void TvgWQBoard::DrawLetterMark(QPainter& P, const TBoardGeometry& G, QPointF Centre, QChar Letter,
                                const QColor& Colour)
{
    // From 0.8 of a step, one pixel smaller while the text stands higher than the cell.
    const double s = G.Step();
    double size = 0.8 * s;
    while (size >= 1 && QFontMetricsF(MarkLetterFont(size)).height() > s)
        size -= 1;
    DrawCellLetter(P, G, Centre, Letter, Colour, size, Qt::AlignCenter, 0.2);
}

QColor TvgWQBoard::DrawingFill() const
{
    return QColor::fromRgba(DrawingFillGrey);
}

TNumberLook TvgWQBoard::NumberLook(int32_t n, const TBoardGeometry& G) const
{
    return LessonNumberLook(n, G, 0.9);
}

} // namespace go::viewer
