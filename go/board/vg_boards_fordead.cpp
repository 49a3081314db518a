#include "go/board/vg_boards_fordead.h"

#include <QPainter>
#include <algorithm>

#include "common/zipPackage.h"
#include "go/record/qipuLines.h"
#include "go/record/qipuText.h"
#include "platform/rtl/sysUtils.h"

namespace go::viewer {

namespace {

// The click guard's period.
constexpr int32_t ClickGuardMs = 500;
// The capture effect: its period, its frames and the most stones it shows.
constexpr int32_t CaptureEffectMs = 40;
constexpr int32_t CaptureFrames = 9;
constexpr int32_t CaptureImages = 101;

// The small squares of the area count: black, white, red, none.
enum class TAreaSquare : uint8_t { None, Black, White, Red };

// What an area code shows: the colour of the dead stone drawn first (0 none) and the square.
struct TAreaLook {
    uint8_t Stone;
    TAreaSquare Square;
};

// The area codes: 10 black's, 20 white's, 30 neither's, with 60 added on a dead black stone
// and 120 on a dead white one.
TAreaLook AreaLook(uint8_t Code)
{
    const uint8_t stone = Code >= 130 && Code <= 150 ? 2 : Code >= 70 && Code <= 90 ? 1 : 0;
    const int32_t area = Code - 60 * stone;
    if (area == 10)
        return {stone, TAreaSquare::Black};
    if (area == 20)
        return {stone, TAreaSquare::White};
    if (area == 30 && stone != 0)
        return {stone, TAreaSquare::Red};
    return {0, TAreaSquare::None};
}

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

TvgWQBoard::TvgWQBoard(QWidget* Owner)
    : go::TvgWQBoard(Owner, TBoardForm::Viewer()),
      FCaptureEffect(this, CaptureEffectMs, FPrjPath + QStringLiteral("stoneeffect/chizi-"),
                     CaptureFrames, CaptureImages)
{
    selfTimer = new QTimer(this);
    selfTimer->setInterval(ClickGuardMs);
    connect(selfTimer, &QTimer::timeout, this, [this] { CanClick = true; });
}

TvgWQBoard::~TvgWQBoard()
{
    // Nothing may tick into a board being taken apart.
    selfTimer->stop();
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

void TvgWQBoard::StartClickGuard()
{
    CanClick = false;
    selfTimer->start();
}

void TvgWQBoard::ResetFormState()
{
    FCaptureEffect.Stop();
    selfTimer->stop();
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
    if (!node) {
        // Without a move the core hides both indicators.
        go::TvgWQBoard::SetCurrentActive();
        return;
    }
    Guarded(TBoardOp::SetCurrentActive, "Error in SetCurrentActive", [&] {
        QWidget* shown = FWriteCount ? selfActiveIndicator.data() : selfActiveIndicator1.data();
        QWidget* other = FWriteCount ? selfActiveIndicator1.data() : selfActiveIndicator.data();
        if (shown) {
            PlaceWidget(shown, ActiveIndicatorRect(isPlaying ? LastStepX : node->x,
                                                   isPlaying ? LastStepY : node->y));
            shown->raise();
            if (shown->isHidden())
                shown->show();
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

QRectF TvgWQBoard::ColumnLabelBox(const TBoardGeometry& G, int32_t k, QSizeF Text) const
{
    // A box lower than the text moves to the top edge and takes the text's height.
    const double s = G.Step(), side = s / 3;
    if (side < Text.height())
        return {k * s - s / 6, 0, side, Text.height()};
    return {k * s - s / 6, 2, side, side};
}

QRectF TvgWQBoard::RowLabelBox(const TBoardGeometry& G, int32_t k, QSizeF Text) const
{
    const double s = G.Step(), side = s / 3;
    return {2, k * s - s / 6, std::max(side, Text.width()), std::max(side, Text.height())};
}

QRectF TvgWQBoard::StoneBox(const TBoardGeometry& G, int32_t Column, int32_t Row) const
{
    (void)G;
    return BufferGeometry().StoneRect(Column, Row);
}

void TvgWQBoard::DrawCountingOverlay(QPainter& P, const TBoardGeometry& G)
{
    (void)G;
    if (FBoardType != taBTCalc)
        return;
    TSqureBoard area;
    int32_t blackArea = 0, whiteArea = 0;
    selfBoard->OutAreaBoard(area, blackArea, whiteArea);
    const TBoardGeometry g = BufferGeometry();
    const double q = g.Step() / 4;
    const int32_t n = selfBoard->GetBoardSize();
    P.save();
    for (int32_t r = 0; r < n; ++r) {
        for (int32_t c = 0; c < n; ++c) {
            const TAreaLook look = AreaLook(area[r][c]);
            if (look.Stone != 0) {
                P.setOpacity(1);
                DrawStoneAt(P, g, c + 1, r + 1, look.Stone);
            }
            if (look.Square == TAreaSquare::None)
                continue;
            const QPointF centre = g.Centre(c + 1, r + 1);
            const QColor colour = look.Square == TAreaSquare::Black   ? QColor(Qt::black)
                                  : look.Square == TAreaSquare::White ? QColor(Qt::white)
                                                                      : QColor(Qt::red);
            P.setOpacity(0.8);
            P.fillRect(QRectF(centre.x() - q, centre.y() - q, 2 * q, 2 * q), colour);
        }
    }
    P.restore();
}

QList<const TStepNode*> TvgWQBoard::Continuations() const
{
    QList<const TStepNode*> points;
    const TStepNode* node = pu ? pu->GetCurrentStep() : nullptr;
    if (!node || !node->SubSteps || !node->SubSteps->CurrentSub)
        return points;
    if (node->nextNode)
        points.append(node->nextNode);
    const TSteps* line = node->SubSteps->CurrentSub;
    while (line->Left)
        line = line->Left;
    for (; line; line = line->Right)
        if (line->HeadNode)
            points.append(line->HeadNode);
    return points;
}

void TvgWQBoard::DrawBranchMarks(QPainter& P, const TBoardGeometry& G)
{
    CurrentWritedStr.clear();
    const QList<const TStepNode*> points = Continuations();
    for (const TStepNode* point : points)
        CurrentWritedStr += PointLetters(point->x, point->y);
    if (!FIsShowBranch || points.isEmpty())
        return;
    const double inset = G.Step() / 6;
    P.save();
    P.setRenderHint(QPainter::Antialiasing);
    P.setOpacity(0.5);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(Qt::red));
    for (const TStepNode* point : points)
        if (G.OnBoard(point->x, point->y))
            P.drawEllipse(G.Cell(point->x, point->y).adjusted(inset, inset, -inset, -inset));
    P.restore();
}

TNumberLook TvgWQBoard::NumberLook(int32_t n, const TBoardGeometry& G) const
{
    // The size follows the control's width and the board size; family and style are the
    // control's own.
    const int32_t k = n <= 9 ? 22 : n <= 99 ? 20 : 18;
    TNumberLook look;
    look.BoxSide = 0.9 * G.Step();
    look.Font = font();
    look.Font.setPixelSize(std::max(1, RoundHalfEven(width() / 800.0 * 19.0 / G.Size() * k)));
    look.OnBlack = QColor(Qt::white);
    look.OnWhite = QColor(Qt::black);
    return look;
}

} // namespace go::viewer
