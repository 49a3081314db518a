/*
 * Carries a move from a click to a proposal, and a received move into the record, for boards used
 * in online play. IndicatorClick hands the click to the shared board code, where ProposesOnClick
 * and ProposalColour settle whether a proposal goes out and in which colour; ReceiveStep later
 * brings in the move itself. FBoardType steers much of this: while it is taBTCalc, clicks on the
 * indicator stop, releases go through CountingClick and area squares are drawn. The match board at
 * the end reuses all of it, with its own search of the position history and its own rebuild when
 * labels are switched.
 */
#include "go/board/forms/vg_boards_forplay.h"

#include <QPainter>

#include "go/record/aliasQipu_forplay.h"
#include "platform/rtl/sysUtils.h"

namespace go::forplay {

// ----- TBoardForm

std::unique_ptr<go::TaliasRealBoard> TBoardForm::NewRulesBoard(uint8_t Size) const
{
    return std::make_unique<forplay::TaliasRealBoard>(Size);
}

std::unique_ptr<go::TNewNumericBoard> TBoardForm::NewNumericBoard(uint8_t Size) const
{
    return std::make_unique<forplay::TNewNumericBoard>(Size);
}

// Ignoring ShowCor keeps the grid in place when labels are toggled; the match board's kept picture
// depends on that.
bool TBoardForm::UsesMargin(bool ShowCor) const
{
    (void)ShowCor;
    return true;
}

const TBoardForm& TBoardForm::Play()
{
    // Built on the first call and alive until the program ends, so the reference stays valid for
    // boards constructed with it.
    static const TBoardForm form;
    return form;
}

// ----- creation

TvgWQBoard::TvgWQBoard(QWidget* Owner) : TvgWQBoard(Owner, TBoardForm::Play()) {}

TvgWQBoard::TvgWQBoard(QWidget* Owner, const TBoardForm& Form) : go::TvgWQBoard(Owner, Form)
{
    FQiziType = QStringLiteral("2");
    FBoardImgType = 1;
}

void TvgWQBoard::ReportFailure(TBoardOp Operation, const QString& Text)
{
    // A missing picture leaves what was drawn.
    if (Operation == TBoardOp::InitBoard || Operation == TBoardOp::SelfDraw)
        return;
    go::TvgWQBoard::ReportFailure(Operation, Text);
}

// ----- host operations

void TvgWQBoard::SetShowCor(bool Value)
{
    if (Value == FShowCor)
        return;
    // Stored before the rebuild, so that SetBoardsize already works with the new value.
    FShowCor = Value;
    RebuildForShowCor();
    // The rebuild emptied the rules board while the record keeps the game.
    GotoStep(0);
}

void TvgWQBoard::RebuildForShowCor()
{
    SetBoardsize(FBoardSize);
}

int32_t TvgWQBoard::GetLastColor() const
{
    if (const auto* record = dynamic_cast<const forplay::TAliasQipu*>(pu))
        return record->GetLastColor();
    return GetCurrentColor();
}

void TvgWQBoard::ReceiveStep(const QString& inStr)
{
    if (!pu || Trim(inStr).isEmpty())
        return;
    if (ExtendsShownLine()) {
        go::TvgWQBoard::ReceiveStep(inStr);
        return;
    }
    // An earlier move or a variation is shown: the move goes to the end of the line, and the
    // position, the counts and the numbers shown stay.
    if (Indicators.selfIndicator)
        Indicators.selfIndicator->hide();
    // Taken before the append, because the comparison below has to tell whether AddToLast itself
    // moved the current step.
    const TStepNode* shown = pu->GetCurrentStep();
    const TStepNode* added = pu->AddToLast(inStr);
    NoteReceivedPosition(added);
    // A record of another form makes the appended move current: the board follows it.
    if (added && pu->GetCurrentStep() != shown)
        GotoStep(0);
}

// ----- clicks

void TvgWQBoard::IndicatorClick()
{
    if (FBoardType == taBTCalc)
        return;
    go::TvgWQBoard::IndicatorClick();
}

uint8_t TvgWQBoard::ProposalColour() const
{
    if (addStonetype != 0)
        return addStonetype;
    const TStepNode* node = pu ? pu->GetCurrentStep() : nullptr;
    // Colour 1 gives 2; a node of any other colour, no node or no record gives 1.
    return node && node->sColor == 1 ? 2 : 1;
}

bool TvgWQBoard::ProposesOnClick()
{
    // A modifier held at the press asks for a setup stone, which the press handlers put.
    if (NowShiftClicked)
        return false;
    // Noted only once the modifier check has passed, so a refused press leaves the colour of the
    // previous proposal in mColor.
    mColor = ProposalColour();
    return true;
}

void TvgWQBoard::CountingClick(float X, float Y)
{
    int32_t i = 0, j = 0;
    // Locate gives 1-based column and row, while Board is 0-based with the row first: column 4,
    // row 16 reads Board[15][3]. A release off the board skips the colour test and goes on to the
    // base class.
    if (Geometry().Locate(X, Y, i, j) && selfBoard->OnBoard(i - 1, j - 1)) {
        // The seat is read from OriBoardType, since FBoardType holds taBTCalc during counting and
        // no longer tells which side the viewer plays.
        const uint8_t stone = selfBoard->Board[j - 1][i - 1];
        // A seat never marks the other colour's stones; an empty point is always asked.
        const bool mayMark = stone == 0 || OriBoardType == taBTObserve ||
                             (OriBoardType == taBTSelfblack && stone == 1) ||
                             (OriBoardType == taBTSelfwhite && stone == 2);
        if (!mayMark)
            return;
    }
    go::TvgWQBoard::CountingClick(X, Y);
}

void TvgWQBoard::SetBoardType(TAliasBoardType Value)
{
    // The base class runs first, so the flag below follows the board type it leaves in FBoardType.
    go::TvgWQBoard::SetBoardType(Value);
    if (QAbstractButton* indicator = Indicators.selfIndicator)
        indicator->setAttribute(Qt::WA_TransparentForMouseEvents, FBoardType == taBTCalc);
}

void TvgWQBoard::SetIndicator(QAbstractButton* theIndi, int32_t i, int32_t j)
{
    go::TvgWQBoard::SetIndicator(theIndi, i, j);
    // Applied here as well, so that an indicator lent in the middle of counting lets the pointer
    // through at once.
    if (theIndi)
        theIndi->setAttribute(Qt::WA_TransparentForMouseEvents, FBoardType == taBTCalc);
}

void TvgWQBoard::DoGesture(QPointF Location, bool& Handled)
{
    (void)Location;
    (void)Handled;
}

// ----- indicators

void TvgWQBoard::SetCurrentActive()
{
    ShowLastMoveByCount(Indicators.isshowIndicator);
}

// ----- drawing

QRectF TvgWQBoard::StoneBox(const TBoardGeometry& G, int32_t Column, int32_t Row) const
{
    // A cell at (80, 80) of 40 by 40 becomes a box at (80, 79) of 41 by 41; the left and bottom
    // edges stay.
    return G.Cell(Column, Row).adjusted(0, -1, 1, 0);
}

void TvgWQBoard::DrawCountingOverlay(QPainter& P, const TBoardGeometry& G)
{
    if (FBoardType == taBTCalc)
        DrawAreaSquares(P, G);
}

void TvgWQBoard::DrawBranchMarks(QPainter& P, const TBoardGeometry& G)
{
    CurrentWritedStr = DrawLessonBranchLetters(P, G);
}

void TvgWQBoard::DrawLetterMark(QPainter& P, const TBoardGeometry& G, QPointF Centre, QChar Letter,
                                const QColor& Colour)
{
    DrawCellLetter(P, G, Centre, Letter, Colour, WidthScaled(30), Qt::AlignCenter, 0.2);
}

QColor TvgWQBoard::DrawingFill() const
{
    return QColor::fromRgba(DrawingFillGrey);
}

TNumberLook TvgWQBoard::NumberLook(int32_t n, const TBoardGeometry& G) const
{
    return LessonNumberLook(n, G, 0.7);
}

// ----- TBoardMarker

TBoardMarker::TBoardMarker(TKind Kind, QWidget* Parent) : QAbstractButton(Parent), FKind(Kind)
{
    // Clicking a marker must not take the keyboard focus from the widget that has it.
    setFocusPolicy(Qt::NoFocus);
}

void TBoardMarker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The half-pixel inset keeps the smoothed edge inside the widget: a 20 by 20 button paints
    // from 0.5 to 19.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (FKind == Hover) {
        p.setBrush(QColor(0x40, 0x40, 0x40, 0x70));
        p.drawEllipse(box);
    } else {
        p.fillRect(box, QColor(0xE0, 0x20, 0x20));
    }
}

} // namespace go::forplay

namespace go::formatch {

const TBoardForm& TBoardForm::Match()
{
    static const TBoardForm form;
    return form;
}

TvgWQBoard::TvgWQBoard(QWidget* Owner) : go::forplay::TvgWQBoard(Owner, TBoardForm::Match()) {}

bool TvgWQBoard::FindBoardShape(const QString& s, int32_t& Index) const
{
    // FirstIndexOf counts from 0 and is negative when nothing matches, whereas Index counts from
    // 1, so a match at 0 is reported as 1. Index is left untouched when there is no match.
    const qsizetype at = BoardShapeString.FirstIndexOf(s);
    if (at < 0)
        return false;
    Index = int32_t(at) + 1;
    return true;
}

void TvgWQBoard::RebuildForShowCor()
{
    // QImage shares its pixels until one copy is written to, so this is cheap, yet it still holds
    // the old picture after SetBoardsize has replaced or redrawn qipanBmp. It must be taken before
    // that call and put back after it.
    const QImage kept = qipanBmp;
    SetBoardsize(FBoardSize);
    qipanBmp = kept;
}

} // namespace go::formatch
