/*
 * Lets a student work through one problem record and gives the host the texts to judge the answer
 * by. A click first looks for a held move after the current one and follows it; otherwise it
 * reports a miss or plays a free move through ReceiveStep, with the colour chosen from
 * NowIsFirstStep, FirstIsBlack or the previous move. The answer readers are not passive: they
 * switch the shared record pu between its main, solution and reference lines and finish on the
 * main line, so the step that was current before the call is lost.
 */
#include "go/board/forms/vg_boards_forzuoye.h"

#include "go/board/recordPrintout.h"
#include "go/record/qipuLines.h"
#include "go/record/qipuText.h"
#include "platform/rtl/sysUtils.h"

namespace go::forzuoye {

namespace {

// The move texts of a line's moves after its head.
QString LineMoves(const TStepNode* Head)
{
    // The head itself is skipped, and a null head gives an empty text; moves B[dd] and W[pp] after
    // it give "B[dd]W[pp]".
    QString s;
    for (const TStepNode* n = Head ? static_cast<const TStepNode*>(Head->nextNode) : nullptr; n;
         n = n->nextNode)
        s += n->SgfString();
    return s;
}

} // namespace

// ----- TBoardForm

bool TBoardForm::UsesMargin(bool ShowCor) const
{
    (void)ShowCor;
    return true;
}

const TBoardForm& TBoardForm::Homework()
{
    static const TBoardForm form;
    return form;
}

// ----- creation

TvgWQBoard::TvgWQBoard(QWidget* Owner) : go::TvgWQBoard(Owner, TBoardForm::Homework())
{
    FQiziType = QStringLiteral("2");
    FBoardImgType = 1;
}

// ----- properties

void TvgWQBoard::SetBoardsize(int32_t Value)
{
    if (Value != FBoardSize || !selfBoard) {
        go::TvgWQBoard::SetBoardsize(Value);
        return;
    }
    // The rebuild empties the rules board; the position shown goes back onto the new one, so
    // no proposal is ever checked against an empty board.
    const QString shape = getCurrentBoardShape();
    // Colour and cleared flag are saved with the stones, because all three live in the rules board
    // that the rebuild empties.
    const uint8_t colour = selfBoard->CurrentColor;
    const bool cleared = selfBoard->isCleared;
    go::TvgWQBoard::SetBoardsize(Value);
    // The saved text is indexed by Value, so it is put back only onto a board that really has that
    // size.
    if (!selfBoard || selfBoard->GetBoardSize() != Value)
        return;
    // The text holds one digit per point, row by row: on a 19 board, 0-based row 2, column 3 is
    // character 2 * 19 + 3 = 41, and '2' there puts back stone 2.
    for (int32_t r = 0; r < Value; ++r)
        for (int32_t c = 0; c < Value; ++c)
            selfBoard->SetPoint(uint8_t(c), uint8_t(r),
                                uint8_t(shape[r * Value + c].unicode() - u'0'));
    selfBoard->CurrentColor = colour;
    selfBoard->isCleared = cleared;
    SelfDraw();
}

// ----- host operations

void TvgWQBoard::LoadFromString(const QString& inStr)
{
    if (pu && !Trim(inStr).isEmpty())
        pu->LoadFromString(inStr);
}

void TvgWQBoard::HideIndicator()
{
    if (Indicators.selfIndicator)
        Indicators.selfIndicator->hide();
}

void TvgWQBoard::printout(const QString& info)
{
    PrintLessonRecord(pu, info);
}

// ----- answers

void TvgWQBoard::BackToMain()
{
    if (pu)
        pu->SwitchToMain();
}

QString TvgWQBoard::GetMyJieda()
{
    // Without a record or a main line to switch to, the answer is empty.
    if (!pu || !pu->SwitchToMain())
        return {};
    TSubSteps* top = pu->GetContent();
    return LineMoves(top && top->CurrentSub ? top->CurrentSub->HeadNode : nullptr);
}

QString TvgWQBoard::GetZhengjie()
{
    if (!pu)
        return {};
    QString s;
    // The solution comes first and the references follow; a record lacking either simply adds
    // nothing for it.
    if (pu->SwitchToMainSolve()) {
        TSubSteps* top = pu->GetContent();
        s += u'{' + LineMoves(top->CurrentSub->HeadNode) + u'}';
    }
    if (pu->SwitchToRef())
        s += pu->GetRefZhengjie();
    BackToMain();
    return s;
}

uint8_t TvgWQBoard::GetFirstColorByRef()
{
    if (!pu)
        return 1;
    uint8_t colour = 1;
    // The reference line is tried only when there is no solution line, so the solution's colour
    // wins when both exist.
    if (pu->SwitchToMainSolve() || pu->SwitchToRef()) {
        const TSubSteps* top = pu->GetContent();
        const TStepNode* head = top->CurrentSub->HeadNode;
        const TStepNode* first = head ? static_cast<const TStepNode*>(head->nextNode) : nullptr;
        // A line without moves keeps black; "W[dd]" gives 2, and case does not matter.
        if (first && !first->SgfString().toUpper().startsWith(u'B'))
            colour = 2;
    }
    BackToMain();
    return colour;
}

// ----- pointer input

void TvgWQBoard::MouseMove(TShiftState Shift, float X, float Y)
{
    // Set before the base class handles the movement, undoing the hiding done after a followed
    // move.
    NowShowMoveIndicator = true;
    go::TvgWQBoard::MouseMove(Shift, X, Y);
}

void TvgWQBoard::IndicatorClick()
{
    if (!CanClick || !pu)
        return;
    // At the initial position no held move is looked up and "NULL" is not sent, so the click goes
    // straight on to the free move.
    if (!AtInitialPosition()) {
        TStepNode* node = pu->GetCurrentStep();
        TStepNode* held =
            Geometry().OnBoard(CurX, CurY) ? node->CheckNode(PointKey(CurX, CurY)) : nullptr;
        if (held) {
            pu->SetCurrentStep(held);
            // A move with a reply shows the reply.
            GotoStep(held->nextNode ? -3 : 0);
            // Without this the indicator could cover the move just shown; it stays off until the
            // next MouseMove.
            NowShowMoveIndicator = false;
            HideIndicator();
            return;
        }
        if (!NowYanjiu) {
            SendOut(QStringLiteral("NULL"));
            return;
        }
    }
    if (NowShiftClicked || !Geometry().OnBoard(CurX, CurY) ||
        !selfBoard->OnBoard(CurX - 1, CurY - 1))
        return;
    // The opening colour of the answer outranks FirstIsBlack, and only when both flags are off do
    // colours alternate. GetFirstColorByRef also leaves the record at the head of its main line
    // before ReceiveStep runs.
    if (NowIsFirstStep) {
        mColor = GetFirstColorByRef();
    } else if (FirstIsBlack) {
        mColor = 1;
    } else {
        const TStepNode* node = AtInitialPosition() ? nullptr : pu->GetCurrentStep();
        mColor = node && node->GetColor() == 1 ? 2 : 1;
    }
    // A refused point returns before the two flags are cleared, so the next try still counts as
    // the first move.
    if (!selfBoard->inStepCheck(uint8_t(CurX - 1), uint8_t(CurY - 1), mColor, 0))
        return;
    ReceiveStep((mColor == 1 ? QStringLiteral("B[") : QStringLiteral("W[")) +
                PointLetters(CurX, CurY) + u']');
    NowIsFirstStep = false;
    FirstIsBlack = false;
}

// ----- drawing

void TvgWQBoard::DrawCountingOverlay(QPainter& P, const TBoardGeometry& G)
{
    if (FBoardType == taBTCalc)
        DrawAreaSquares(P, G);
}

void TvgWQBoard::DrawLetterMark(QPainter& P, const TBoardGeometry& G, QPointF Centre, QChar Letter,
                                const QColor& Colour)
{
    DrawCellLetter(P, G, Centre, Letter, Colour, G.Step(), Qt::AlignCenter, 0);
}

TNumberLook TvgWQBoard::NumberLook(int32_t n, const TBoardGeometry& G) const
{
    return LessonNumberLook(n, G, 0.7);
}

} // namespace go::forzuoye
