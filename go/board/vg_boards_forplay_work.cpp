/*
 * Adapts the shared board control to the study screens: a form object answers the base class's
 * yes-or-no questions, and the board class overrides the steps that differ. The constructor hands
 * the base the one static form, then loads the stone package. Clicks go through IndicatorClick,
 * and the drawing overrides add letters, area squares and numbers.
 */
#include "go/board/vg_boards_forplay_work.h"

#include <QPainter>

#include "platform/rtl/sysUtils.h"

namespace go::study {

namespace {

// The colour of the branch letters.
constexpr QRgb BranchBlue = 0xFF0000FF;

} // namespace

std::unique_ptr<go::TaliasRealBoard> TBoardForm::NewRulesBoard(uint8_t Size) const
{
    return std::make_unique<forstudent::TaliasRealBoard>(Size);
}

bool TBoardForm::UsesMargin(bool ShowCor) const
{
    (void)ShowCor;
    return true;
}

bool TBoardForm::DrawsLabels(bool ShowCor) const
{
    (void)ShowCor;
    return true;
}

const TBoardForm& TBoardForm::Study()
{
    static const TBoardForm form;
    return form;
}

TvgWQBoard::TvgWQBoard(QWidget* Owner) : go::TvgWQBoard(Owner, TBoardForm::Study())
{
    LoadStonePackage();
}

void TvgWQBoard::ReportFailure(TBoardOp Operation, const QString& Text)
{
    // A bare throw rethrows the exception being handled, so for these two operations this must run
    // inside a catch block; with none active the program terminates.
    if (Operation == TBoardOp::Create || Operation == TBoardOp::SetBoardsize)
        throw;
    go::TvgWQBoard::ReportFailure(Operation, Text);
}

void TvgWQBoard::repaintCount()
{
    // A painter cannot open on a null buffer, so nothing is drawn until one exists.
    if (BackDrawBuffer.isNull())
        return;
    QPainter p(&BackDrawBuffer);
    DrawMoveNumbers(p);
    p.end();
    NumericLayer->raise();
    update();
}

void TvgWQBoard::SetQiziType(const QString& Value)
{
    FQiziType = Value.left(1);
    FBoardImgType = uint8_t(StrToInt(Value.mid(1, 1)));
    InitBoard();
    SelfDraw();
}

void TvgWQBoard::SetQiziAndBoardtype(const QString& Value)
{
    SetQiziType(Value);
}

void TvgWQBoard::IndicatorClick()
{
    if (!CanClick || FBoardType == taBTCalc)
        return;
    if (addStonetype == 0 && FollowContinuation()) {
        SendOut(QStringLiteral("1"));
        return;
    }
    if (NowShiftClicked)
        return;
    const TStepNode* node = pu ? pu->GetCurrentStep() : nullptr;
    // A forced colour wins. Otherwise sColor 1 gives 2, and any other colour, or no current move,
    // gives 1.
    mColor = addStonetype != 0 ? addStonetype : node && node->sColor == 1 ? 2 : 1;
    ProposeMove(mColor);
}

QRectF TvgWQBoard::StoneBox(const TBoardGeometry& G, int32_t Column, int32_t Row) const
{
    return G.Cell(Column, Row);
}

void TvgWQBoard::DrawCountingOverlay(QPainter& P, const TBoardGeometry& G)
{
    if (FBoardType == taBTCalc)
        DrawAreaSquares(P, G);
}

void TvgWQBoard::DrawBranchMarks(QPainter& P, const TBoardGeometry& G)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setBold(true);
    font.setPixelSize(std::max(1, RoundHalfEven(WidthScaled(30))));
    CurrentWritedStr = DrawBranchLetters(P, G, font, QColor::fromRgba(BranchBlue));
}

void TvgWQBoard::DrawLetterMark(QPainter& P, const TBoardGeometry& G, QPointF Centre, QChar Letter,
                                const QColor& Colour)
{
    DrawCellLetter(P, G, Centre, Letter, Colour, WidthScaled(30),
                   Qt::AlignHCenter | Qt::AlignBottom, 0.2);
}

TNumberLook TvgWQBoard::NumberLook(int32_t n, const TBoardGeometry& G) const
{
    return LessonNumberLook(n, G, 0.7);
}

} // namespace go::study
