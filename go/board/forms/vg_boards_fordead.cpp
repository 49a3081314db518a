#include "go/board/forms/vg_boards_fordead.h"

#include <QPainter>
#include <QPushButton>

#include "common/myUtils.h"
#include "go/board/recordPrintout.h"
#include "go/record/qipuText.h"
#include "platform/rtl/sysUtils.h"

namespace go::history {

namespace {

// The capture effect: its period, frames and the most stones it covers.
constexpr int32_t CaptureEffectMs = 40;
constexpr int32_t CaptureFrames = 9;
constexpr int32_t CaptureImages = 101;
// The placing effect: its period and frames, over one stone.
constexpr int32_t PlacingEffectMs = 20;
constexpr int32_t PlacingFrames = 8;
// The continuation letters and the fill of drawings on a move.
constexpr QRgb BranchBlue = 0xFF0000FF;
constexpr QRgb DrawingFillOnMove = 0xFF808080;
constexpr double DrawingFillOpacity = 0.3;

// A coordinate label: a flat button showing its text in black, which the pointer passes
// through. Its own sheet also undoes the programs' button frame and caption colour, which would
// otherwise paint over the stones of the first row and column.
QAbstractButton* NewLabel(QWidget* Board, const QString& Text, const QString& Name)
{
    auto* label = new QPushButton(Text, Board);
    label->setObjectName(Name);
    label->setFlat(true);
    label->setFocusPolicy(Qt::NoFocus);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setStyleSheet(QStringLiteral("border: none; border-image: none; background: transparent;"
                                        " padding: 0; min-height: 0; color: black;"
                                        " font-weight: normal;"));
    label->show();
    return label;
}

} // namespace

// ----- TBoardForm

bool TBoardForm::UsesMargin(bool ShowCor) const
{
    (void)ShowCor;
    return true;
}

bool TBoardForm::DrawsLabels(bool ShowCor) const
{
    // The labels are controls of their own.
    (void)ShowCor;
    return false;
}

bool TBoardForm::AcceptsBoardSize(int32_t Value, int32_t Current) const
{
    return Value > 0 && Value != Current;
}

const TBoardForm& TBoardForm::History()
{
    static const TBoardForm form;
    return form;
}

// ----- creation

TvgWQBoard::TvgWQBoard(QWidget* Owner) : TvgWQBoard(Owner, TBoardForm::History()) {}

TvgWQBoard::TvgWQBoard(QWidget* Owner, const TBoardForm& Form)
    : go::TvgWQBoard(Owner, Form),
      FCaptureEffect(this, CaptureEffectMs, FPrjPath + QStringLiteral("stoneeffect/chizi-%1.png"),
                     CaptureFrames, CaptureImages),
      FPlacingEffect(this, PlacingEffectMs, FPrjPath + QStringLiteral("stoneeffect/xiazi-%1.png"),
                     PlacingFrames, 1)
{
    FQiziType = QStringLiteral("2");
    FBoardImgType = 1;
}

TvgWQBoard::~TvgWQBoard() = default;

// ----- properties

void TvgWQBoard::SetBoardsize(int32_t Value)
{
    // The core rebuilds only for a new size; the same size keeps the position shown.
    go::TvgWQBoard::SetBoardsize(Value);
    RemakeLabels();
}

void TvgWQBoard::RemakeLabels()
{
    for (const QPointer<QAbstractButton>& label : FLabels)
        delete label.data();
    FLabels.clear();
    if (!FShowCor)
        return;
    QList<QAbstractButton*> rows;
    for (int32_t k = 1; k <= FBoardSize; ++k) {
        QAbstractButton* column =
            NewLabel(this, GetCorLetter(uint8_t(k)), QStringLiteral("label_%1_0").arg(k));
        SetLabel(column, k, 0, false);
        QAbstractButton* row =
            NewLabel(this, QString::number(k), QStringLiteral("label_0_%1").arg(k));
        SetLabel(row, 0, k, true);
        row->lower();
        FLabels.append(column);
        rows.append(row);
    }
    for (QAbstractButton* row : rows)
        FLabels.append(row);
}

void TvgWQBoard::SetLabel(QAbstractButton* Label, int32_t Column, int32_t Row, bool isNumber)
{
    if (!Label)
        return;
    const double d = Geometry().Step(), e = d / 3;
    // At the board's edge, never beyond it.
    const QRectF box = Column == 0 ? QRectF(0, Row * d - e, d - e, d - e)
                                   : QRectF(Column * d - e, 0, d - e, d - e);
    Label->setGeometry(RoundedRect(box));
    QFont font = Label->font();
    font.setPixelSize(std::max(1, RoundHalfEven(d / 3)));
    Label->setFont(font);
    Label->setText(isNumber ? QString::number(Row) : GetCorLetter(uint8_t(Column)));
}

void TvgWQBoard::resizeEvent(QResizeEvent* Event)
{
    go::TvgWQBoard::resizeEvent(Event);
    // The labels follow the new step: column labels first, then the row labels.
    const int32_t n = int32_t(FLabels.size()) / 2;
    for (int32_t i = 0; i < int32_t(FLabels.size()); ++i) {
        const bool column = i < n;
        const int32_t k = column ? i + 1 : i - n + 1;
        SetLabel(FLabels[i].data(), column ? k : 0, column ? 0 : k, !column);
    }
}

QList<QAbstractButton*> TvgWQBoard::Labels() const
{
    QList<QAbstractButton*> labels;
    for (const QPointer<QAbstractButton>& label : FLabels)
        if (label)
            labels.append(label.data());
    return labels;
}

// ----- effects and printing

void TvgWQBoard::ShowDeadqizi(const QString& instr)
{
    QString rest = instr;
    if (Trim(rest).isEmpty())
        return;
    const TBoardGeometry g = Geometry();
    QList<QRect> cells;
    while (!Trim(rest).isEmpty()) {
        QString item;
        CutFirstField(rest, u';', item);
        item = Trim(item);
        bool isRow = false;
        const int32_t row = item.mid(1).toInt(&isRow);
        // Keys naming no point of the board show nothing.
        if (!item.isEmpty() && isRow && g.OnBoard(GetCorNumber(item[0]), row))
            cells.append(RoundedRect(g.Cell(GetCorNumber(item[0]), row)));
    }
    if (!cells.isEmpty())
        FCaptureEffect.Start(cells);
}

void TvgWQBoard::ShowLuozi(const QString& instr)
{
    const qsizetype open = instr.indexOf(u'[');
    if (open < 0 || open + 2 >= instr.size())
        return;
    const int32_t x = GetCorNumber(instr[open + 1]), y = GetCorNumber(instr[open + 2]);
    const TBoardGeometry g = Geometry();
    if (g.OnBoard(x, y))
        FPlacingEffect.Start({RoundedRect(g.Cell(x, y))});
}

void TvgWQBoard::printout(const QString& info)
{
    PrintRecord(pu, info, TPrintText::WithCoordinates);
}

// ----- clicks

void TvgWQBoard::CountingWordAt(int32_t Column, int32_t Row)
{
    if (!selfBoard->OnBoard(Column - 1, Row - 1))
        return;
    // A stone marked dead is off the rules board; the area map still names it (60 and more)
    // and draws it with the square of the area it lies in.
    TSqureBoard areas;
    int32_t black = 0, white = 0;
    selfBoard->OutAreaBoard(areas, black, white);
    const bool dead = areas[Row - 1][Column - 1] >= 60;
    if (dead)
        SendOut(QStringLiteral("UNDOR ") + PointLetters(Column, Row));
    else if (selfBoard->Board[Row - 1][Column - 1] != 0)
        SendOut(QStringLiteral("STONE ") + PointLetters(Column, Row));
}

void TvgWQBoard::IndicatorClick()
{
    if (FBoardType == taBTCalc) {
        CountingWordAt(CurX, CurY);
        return;
    }
    go::TvgWQBoard::IndicatorClick();
}

void TvgWQBoard::DoGesture(QPointF Location, bool& Handled)
{
    go::TvgWQBoard::DoGesture(Location, Handled);
    if (Handled && FBoardType == taBTCalc)
        CountingWordAt(CurX, CurY);
}

void TvgWQBoard::CountingClick(float X, float Y)
{
    // A release over the visible indicator has asked through its click already.
    if (Indicators.selfIndicator && !Indicators.selfIndicator->isHidden())
        return;
    int32_t i = 0, j = 0;
    if (Geometry().Locate(X, Y, i, j))
        CountingWordAt(i, j);
}

bool TvgWQBoard::ProposesOnClick()
{
    if (NowShiftClicked)
        return false;
    mColor = ProposalColour();
    return true;
}

uint8_t TvgWQBoard::ProposalColour() const
{
    if (addStonetype == 1 || addStonetype == 2)
        return addStonetype;
    return pu && pu->GetCurrentColor() == 1 ? 2 : 1;
}

void TvgWQBoard::OtherRulesMessage(QString& Msg)
{
    if (Msg.startsWith(u"23 "))
        CurrentDeadString = Trim(Msg.mid(3));
}

void TvgWQBoard::ResetFormState()
{
    NowHasDrawing = false;
    CurrentDeadString.clear();
}

// ----- drawing

bool TvgWQBoard::RebuildsBoardPicture() const
{
    return NowHasDrawing;
}

void TvgWQBoard::DrawOverRecord(QPainter& P, const TBoardGeometry& G)
{
    (void)P;
    (void)G;
    const TStepNode* node = pu ? pu->GetCurrentStep() : nullptr;
    if (node && !pu->isOnInit)
        NowHasDrawing = !node->DrawingData.isEmpty();
}

void TvgWQBoard::DrawCountingOverlay(QPainter& P, const TBoardGeometry& G)
{
    if (FBoardType == taBTCalc)
        DrawAreaSquares(P, G);
}

void TvgWQBoard::DrawLetterMark(QPainter& P, const TBoardGeometry& G, QPointF Centre, QChar Letter,
                                const QColor& Colour)
{
    DrawCellLetter(P, G, Centre, Letter, Colour, 0.8 * G.Step(), Qt::AlignCenter, 0);
}

void TvgWQBoard::DrawBranchMarks(QPainter& P, const TBoardGeometry& G)
{
    DrawBranchLetters(P, G, MarkLetterFont(WidthScaled(30)), QColor::fromRgba(BranchBlue));
}

TShapeStyle TvgWQBoard::DrawingStyle(const QColor& Pen, bool Stored) const
{
    const bool onMove = pu && pu->GetCurrentStep() && !pu->isOnInit;
    if (!Stored || !onMove)
        return {Pen, QColor()};
    return {Pen, QColor::fromRgba(DrawingFillOnMove), false, QColor(), DrawingFillOpacity};
}

TNumberLook TvgWQBoard::NumberLook(int32_t n, const TBoardGeometry& G) const
{
    return LessonNumberLook(n, G, 0.7);
}

} // namespace go::history
