/*
 * Turns the viewer board into an editing board by replacing its clicks, marks and effects. A click
 * on the indicator follows a continuation of the record if there is one at that point, and
 * otherwise proposes a move, unless the press was meant for a setup stone. Several overrides call
 * the core class by its qualified name, which steps over the viewer's version and brings the core
 * behaviour back.
 */
#include "go/board/vg_boards_fordead1.h"

#include "go/record/qipuText.h"

namespace go::editor {

namespace {

// The placing effect: its period and its frames, over one stone.
constexpr int32_t PlacingEffectMs = 20;
constexpr int32_t PlacingFrames = 8;
// The colour of the continuation letters.
constexpr QRgb BranchBlue = 0xFF0000FF;

} // namespace

// ----- TBoardForm

const TBoardForm& TBoardForm::Editor()
{
    static const TBoardForm form;
    return form;
}

// ----- creation

TvgWQBoard::TvgWQBoard(QWidget* Owner)
    : go::viewer::TvgWQBoard(Owner, TBoardForm::Editor()),
      FPlacingEffect(this, PlacingEffectMs, FPrjPath + QStringLiteral("stoneeffect/xiazi-%1.png"),
                     PlacingFrames, 1)
{
    FQiziType = QStringLiteral("2");
}

// ----- host operations

void TvgWQBoard::SetQiziAndBoardtype(const QString& Value)
{
    go::TvgWQBoard::SetQiziAndBoardtype(Value);
    InitBoard();
    SelfDraw();
}

void TvgWQBoard::ShowLuozi(const QString& instr)
{
    const qsizetype open = instr.indexOf(u'[');
    if (open < 0)
        return;
    const QString inside = instr.mid(open + 1);
    // Counted from just after the bracket, so two characters must come before the closing one:
    // "B[DD]" gives 2 and passes, "B[D]" gives 1 and a missing bracket gives -1, and both stop
    // here.
    const qsizetype close = inside.indexOf(u']');
    if (close < 2)
        return;
    const int32_t x = GetCorNumber(inside[0]), y = GetCorNumber(inside[1]);
    const TBoardGeometry g = BufferGeometry();
    if (!g.OnBoard(x, y))
        return;
    FPlacingEffect.Start({RoundedRect(g.Cell(x, y))});
}

void TvgWQBoard::ReportFailure(TBoardOp Operation, const QString& Text)
{
    // Only a failed redraw goes straight to the core; every other operation keeps the viewer's
    // handling.
    if (Operation == TBoardOp::SelfDraw)
        go::TvgWQBoard::ReportFailure(Operation, Text);
    else
        go::viewer::TvgWQBoard::ReportFailure(Operation, Text);
}

// ----- indicators and clicks

void TvgWQBoard::IndicatorMouseDown(TShiftState Shift)
{
    go::TvgWQBoard::IndicatorMouseDown(Shift);
}

void TvgWQBoard::IndicatorMouseUp(TShiftState Shift)
{
    go::TvgWQBoard::IndicatorMouseUp(Shift);
}

void TvgWQBoard::IndicatorClick()
{
    if (!CanClick || FBoardType == taBTCalc)
        return;
    // Tested before the setup-stone flag, so a click on an existing continuation follows it even
    // after a Shift or Ctrl press.
    if (FollowContinuation()) {
        SendOut(QStringLiteral("1"));
        return;
    }
    if (NowShiftClicked)
        return;
    mColor = ProposalColour();
    ProposeMove(mColor);
}

QRectF TvgWQBoard::SetIndicatorRect(int32_t i, int32_t j) const
{
    if (!Geometry().Margin())
        return go::viewer::TvgWQBoard::SetIndicatorRect(i, j);
    return CornerIndicatorRect(i, j);
}

// ----- drawing

void TvgWQBoard::DrawBranchMarks(QPainter& P, const TBoardGeometry& G)
{
    // Called for its side effect on CurrentWritedStr; the returned list is not needed here.
    NoteContinuations();
    DrawBranchLetters(P, G, MarkLetterFont(WidthScaled(30)), QColor::fromRgba(BranchBlue));
}

void TvgWQBoard::DrawLetterMark(QPainter& P, const TBoardGeometry& G, QPointF Centre, QChar Letter,
                                const QColor& Colour)
{
    DrawCellLetter(P, G, Centre, Letter, Colour, 0.8 * G.Step(), Qt::AlignCenter, 0);
}

TNumberLook TvgWQBoard::NumberLook(int32_t n, const TBoardGeometry& G) const
{
    return LessonNumberLook(n, G, 0.7);
}

} // namespace go::editor
