/*
 * Adapts the core board control to lessons by overriding its hooks for policy, input, frames and
 * drawing, and hands on to the core what it does not settle itself. A frame arrives in
 * KeepFrameState, which places the last-move marker and, in choice mode, turns the lettered points
 * into entries of allchoose. MouseUp looks a click up there and sends the choice out; checkchosen
 * or SetSelectPosition then names the point that DrawOverRecord rings. JustReadStream is read
 * afresh by the pointer and indicator methods, so the host can switch modes at any time.
 */
#include "classroom/vg_boards_lesson.h"

#include <QPainter>

#include "go/board/recordPrintout.h"
#include "go/record/qipuText.h"
#include "platform/ui/messageBox.h"

namespace go::lesson {

namespace {

// The lesson look of the drawings: ellipses filled green, rectangles grey, at half opacity.
constexpr QRgb EllipseGreen = 0xFF008000;
constexpr QRgb RectangleGrey = 0xFF808080;
// The ring of the selected position.
constexpr QRgb RingRed = 0xFFFF0000;

} // namespace

// ----- TBoardForm

std::unique_ptr<go::TaliasRealBoard> TBoardForm::NewRulesBoard(uint8_t Size) const
{
    return std::make_unique<TaliasRealBoard>(Size);
}

std::unique_ptr<go::TNewNumericBoard> TBoardForm::NewNumericBoard(uint8_t Size) const
{
    return std::make_unique<TNewNumericBoard>(Size);
}

bool TBoardForm::UsesMargin(bool ShowCor) const
{
    (void)ShowCor;
    return true;
}

bool TBoardForm::AcceptsBoardSize(int32_t Value, int32_t Current) const
{
    // With 19 on the board, 13 is accepted, while 19 and 0 are not.
    return Value > 0 && Value != Current;
}

const TBoardForm& TBoardForm::Lesson()
{
    // Made on the first call and kept until the program ends, so one constant form can serve all
    // lesson boards.
    static const TBoardForm form;
    return form;
}

// ----- creation

TvgWQBoard::TvgWQBoard(QWidget* Owner) : TvgWQBoard(Owner, TBoardForm::Lesson()) {}

// The parameter type ensures that the core gets a lesson form, which LessonForm relies on when it
// casts Form() back unchecked.
TvgWQBoard::TvgWQBoard(QWidget* Owner, const TBoardForm& Form) : go::TvgWQBoard(Owner, Form)
{
    FQiziType = QStringLiteral("2");
    FBoardImgType = 1;
}

void TvgWQBoard::ReportFailure(TBoardOp Operation, const QString& Text)
{
    if (Operation == TBoardOp::ReadFrame) {
        MessageDlg(Text);
        return;
    }
    go::TvgWQBoard::ReportFailure(Operation, Text);
}

void TvgWQBoard::ResetFormState()
{
    // The host's switches (JustReadStream, ischoose, NowActive) stay as they are, and no redraw is
    // asked for here.
    allchoose.fill(QString());
    CurrentGraphStr.clear();
    SelectedPosition.clear();
}

// ----- host operations

void TvgWQBoard::SetShowCor(bool Value)
{
    if (Value == FShowCor)
        return;
    FShowCor = Value;
    refreshBoard();
}

QString TvgWQBoard::ChoiceAt(const QString& Letters) const
{
    // Of an entry such as "dp`A" only the part before the tick, "dp", is compared; entries the
    // frame left empty are skipped first.
    for (const QString& choice : allchoose)
        if (!choice.isEmpty() && QStringView(choice).left(choice.indexOf(u'`')) == Letters)
            return choice;
    return {};
}

void TvgWQBoard::SetSelectPosition(const QString& inStr)
{
    // The text is stored unchecked; DrawOverRecord decides at each redraw whether it names a point
    // on the board.
    SelectedPosition = inStr;
    SelfDraw();
}

void TvgWQBoard::checkchosen(const QString& Letter)
{
    for (const QString& choice : allchoose) {
        // For "dp`A" the tick is at 2, so the text from 3 on, "A", is compared, case included. An
        // empty entry gives -1 and is passed over; of two entries with the same letter the first
        // wins.
        const qsizetype tick = choice.indexOf(u'`');
        if (tick >= 0 && QStringView(choice).sliced(tick + 1) == Letter) {
            SetSelectPosition(choice.left(tick));
            return;
        }
    }
    SetSelectPosition(QString());
}

void TvgWQBoard::printout(const QString& info)
{
    PrintLessonRecord(pu, info);
}

// ----- indicators and pointer input

void TvgWQBoard::SetIndicator(QAbstractButton* theIndi, int32_t i, int32_t j)
{
    // The core goes first, so that whatever it does with the button, replay mode ends with it
    // hidden.
    go::TvgWQBoard::SetIndicator(theIndi, i, j);
    if (JustReadStream && theIndi)
        theIndi->hide();
}

void TvgWQBoard::HideIndicatorInReplay()
{
    if (JustReadStream && Indicators.selfIndicator)
        Indicators.selfIndicator->hide();
}

void TvgWQBoard::SetCurrentActive()
{
    if (JustReadStream)
        HideIndicatorInReplay();
    else
        go::TvgWQBoard::SetCurrentActive();
}

void TvgWQBoard::MouseMove(TShiftState Shift, float X, float Y)
{
    if (JustReadStream)
        HideIndicatorInReplay();
    else
        go::TvgWQBoard::MouseMove(Shift, X, Y);
}

void TvgWQBoard::IndicatorClick()
{
    if (!JustReadStream)
        go::TvgWQBoard::IndicatorClick();
}

void TvgWQBoard::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y)
{
    // Without CanClick the release is dropped whole: no choice is sent and the core does not see
    // it.
    if (!CanClick)
        return;
    HideIndicatorInReplay();
    // Both are needed: ischoose is the host's switch for a question, ChoiceMode the form's word on
    // whether it has choices at all.
    if (ischoose && LessonForm().ChoiceMode()) {
        int32_t i = 0, j = 0;
        if (!Geometry().Locate(X, Y, i, j))
            return;
        // Set before SendOut, so that the clicked point is already in place when the text goes
        // out.
        CurX = i;
        CurY = j;
        const QString choice = ChoiceAt(PointLetters(i, j));
        if (!choice.isEmpty())
            SendOut(QStringLiteral("CHOOSE ") + choice);
    }
    go::TvgWQBoard::MouseUp(Button, Shift, X, Y);
}

bool TvgWQBoard::ProposesOnClick()
{
    // The student plays at the end of the line only.
    const TStepNode* node = pu ? pu->GetCurrentStep() : nullptr;
    // No current step also counts as the end of the line, so a first move can be proposed; without
    // a record there is no proposal.
    return pu && (!node || !node->nextNode) && !NowShiftClicked;
}

uint8_t TvgWQBoard::ProposalColour() const
{
    if (addStonetype == 1 || addStonetype == 2)
        return addStonetype;
    const TStepNode* node = pu ? pu->GetCurrentStep() : nullptr;
    // After colour 1 comes 2; after colour 2, or with no current step, comes 1.
    return node && node->sColor == 1 ? 2 : 1;
}

// ----- frames

void TvgWQBoard::writeBoardToImage(TSelfDefinedData& theImage) const
{
    TSqureBoard points;
    selfBoard->CopyBoardOut(points);
    PackBoard(points, theImage, true);
}

void TvgWQBoard::KeepFrameState(const TBoardFrame& Frame)
{
    if (QWidget* marker = Indicators.selfActiveIndicator) {
        // 255 in either byte is no last move; a pass names no point either.
        if (Geometry().OnBoard(Frame.LastColumn, Frame.LastRow))
            TBoardIndicators::ShowAt(marker,
                                     SetActiveIndicatorRect(Frame.LastColumn, Frame.LastRow), true);
        else
            marker->hide();
    }
    // A frame without numbers takes them off the board; one with numbers brings its start.
    if (Frame.Numbers.Present) {
        CountStart = Frame.Numbers.CountStart;
    } else {
        NewNumericBoard->Clear();
        NewNumericBoard->lastNumber = 0;
    }
    if (!LessonForm().ChoiceMode())
        return;
    // Every frame brings its own choices, none when it has no lettered point, so that no
    // question is answered from an earlier frame.
    CurrentGraphStr = FrameMarksText(Frame.Marks);
    // Emptied before filling, so that a frame with three letters leaves no fourth choice from the
    // frame before.
    allchoose.fill(QString());
    size_t next = 0;
    for (const TFrameMark& m : Frame.Marks) {
        const QChar code(m.Code);
        const bool letter = (code >= u'A' && code <= u'Z') || (code >= u'a' && code <= u'z');
        // Entries are filled in the order of the marks, not of the alphabet: C followed by A gives
        // entries 0 and 1. Capitals and small letters both count, so more than 26 can come; those
        // beyond the array are dropped.
        if (letter && next < allchoose.size())
            allchoose[next++] = PointLetters(m.Column, m.Row) + u'`' + code;
    }
}

// ----- drawing

QRectF TvgWQBoard::ColumnLabelBox(const TBoardGeometry& G, int32_t k, QSizeF Text) const
{
    // The box starts s/6 before the line and is about s/3 wide, which centres it on the line. With
    // a step of 30 and k = 2 it runs from 55 to 65 around 60. Tall text lengthens it downwards.
    const double s = G.Step(), side = RoundHalfEven(s / 3);
    return {k * s - s / 6, s / 3, side, std::max(side, Text.height())};
}

QRectF TvgWQBoard::RowLabelBox(const TBoardGeometry& G, int32_t k, QSizeF Text) const
{
    // The column box with the axes exchanged: wide text extends it to the right, and the height
    // stays centred on line k.
    const double s = G.Step(), side = RoundHalfEven(s / 3);
    return {s / 3, k * s - s / 6, std::max(side, Text.width()), side};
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

QString TvgWQBoard::ShownMarks() const
{
    return LessonForm().ChoiceMode() ? CurrentGraphStr : go::TvgWQBoard::ShownMarks();
}

void TvgWQBoard::DrawLetterMark(QPainter& P, const TBoardGeometry& G, QPointF Centre, QChar Letter,
                                const QColor& Colour)
{
    DrawCellLetter(P, G, Centre, Letter, Colour, G.Step(), Qt::AlignHCenter | Qt::AlignBottom, 0.2);
}

void TvgWQBoard::DrawOverRecord(QPainter& P, const TBoardGeometry& G)
{
    // The length test covers the empty selection and also protects the two index reads below.
    if (!LessonForm().ChoiceMode() || SelectedPosition.size() < 2)
        return;
    const int32_t x = GetCorNumber(SelectedPosition[0]), y = GetCorNumber(SelectedPosition[1]);
    // The letters may come from the host or from a larger board, so they can name a point this
    // board lacks; then nothing is ringed.
    if (!G.OnBoard(x, y))
        return;
    // Saved and restored so that the ring's pen, opacity and render hint do not carry over into
    // later drawing.
    P.save();
    P.setRenderHint(QPainter::Antialiasing);
    P.setOpacity(1);
    P.setPen(QPen(QColor::fromRgba(RingRed), 1));
    P.setBrush(Qt::NoBrush);
    P.drawEllipse(G.Cell(x, y));
    P.restore();
}

TShapeStyle TvgWQBoard::DrawingStyle(const QColor& Pen, bool Stored) const
{
    (void)Stored;
    // Stored makes no difference here; only the pen colour varies with the caller.
    return {Pen, QColor::fromRgba(RectangleGrey), false, QColor::fromRgba(EllipseGreen), 0.5};
}

TNumberLook TvgWQBoard::NumberLook(int32_t n, const TBoardGeometry& G) const
{
    return LessonNumberLook(n, G, 0.7);
}

void TvgWQBoard::paintEvent(QPaintEvent* Event)
{
    if (NowActive)
        go::TvgWQBoard::paintEvent(Event);
}

} // namespace go::lesson
