/*
 * Adapts the history board to recorded lessons by overriding its hooks for frames, pointer input
 * and drawing. A release of a button other than the left hit-tests the shown drawings, notes the
 * hit in the step's DrawingSelected and opens the menu, whose item later deletes what that field
 * names. The pointer code shares MouseDownPos and MouseRealPos: equal points mean no drag, so both
 * are reset together. FFrameSize carries a requested size from the frame writer to
 * writeBoardToImage.
 */
#include "go/board/forms/vg_boards.h"

#include <QHash>
#include <cmath>

#include "go/board/recordPrintout.h"
#include "go/record/qipuText.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/messageBox.h"

namespace go::kecheng {

namespace {

// The fills of the lesson looks: rectangles grey, ellipses green, at half opacity.
constexpr QRgb RectangleGrey = 0xFF808080;
constexpr QRgb EllipseGreen = 0xFF008000;
constexpr double LessonFillOpacity = 0.5;
// The texts of the popup item for a line, a circle and a box.
const char16_t* const DeleteTexts[] = {u"删除线", u"删除圆", u"删除框"};

// The course board's stage tag for a stage of the core's size writer: the drawing array
// dropped (111), the number board (333), the rules board (444), the drawing array rebuilt
// (555), the indicator and the redraw (666).
QString CourseStage(const QString& CoreStage)
{
    static const QHash<QString, QString> stages = {
        {QStringLiteral("111"), QStringLiteral("111")},
        {QStringLiteral("222"), QStringLiteral("333")},
        {QStringLiteral("2221"), QStringLiteral("333")},
        {QStringLiteral("2222"), QStringLiteral("333")},
        {QStringLiteral("2224"), QStringLiteral("333")},
        {QStringLiteral("22241"), QStringLiteral("333")},
        {QStringLiteral("2225"), QStringLiteral("444")},
        {QStringLiteral("2226"), QStringLiteral("444")},
        {QStringLiteral("2227"), QStringLiteral("444")},
        {QStringLiteral("2228"), QStringLiteral("555")},
        {QStringLiteral("333"), QStringLiteral("555")},
    };
    // An empty stage stays empty, so a failure text that names no stage shows no tag; a stage
    // missing from the table falls through to the last tag.
    if (CoreStage.isEmpty())
        return {};
    return stages.value(CoreStage, QStringLiteral("666"));
}

} // namespace

// ----- TBoardForm

const TBoardForm& TBoardForm::Course()
{
    static const TBoardForm form;
    return form;
}

// ----- creation

TvgWQBoard::TvgWQBoard(QWidget* Owner) : TvgWQBoard(Owner, TBoardForm::Course()) {}

TvgWQBoard::TvgWQBoard(QWidget* Owner, const TBoardForm& Form)
    : go::history::TvgWQBoard(Owner, Form)
{
    // The board is the menu's parent, so Qt frees the menu with it. The item starts without a text
    // because MouseUp sets one before each popup.
    thePopupMenu = new QMenu(this);
    pItem1 = thePopupMenu->addAction(QString());
    connect(pItem1, &QAction::triggered, this, [this] { DeleteSelectedDrawing(); });
}

void TvgWQBoard::ReportFailure(TBoardOp Operation, const QString& Text)
{
    if (Operation != TBoardOp::SetBoardsize) {
        go::history::TvgWQBoard::ReportFailure(Operation, Text);
        return;
    }
    // The stage is what follows the four-character separator: a text ending in "::: 2225" gives
    // "2225", which is shown as 444.
    const qsizetype at = Text.indexOf(QStringLiteral("::: "));
    const QString stage = at < 0 ? QString() : Text.mid(at + 4);
    MessageDlg(QStringLiteral("error in SetFboardsize ") + CourseStage(stage));
}

void TvgWQBoard::ResetFormState()
{
    go::history::TvgWQBoard::ResetFormState();
    MouseDownPos = {};
    MouseRealPos = {};
}

// ----- frames

void TvgWQBoard::WriteFrameImageToStream(uint32_t TimeStamp, TMemoryStream& OutStream,
                                         int64_t& IndexStorage, int32_t inBoardsize)
{
    // Set for the length of the call alone; back at 0, later frames take the board's own size
    // again.
    FFrameSize = inBoardsize;
    WriteFrameImageToStream(TimeStamp, OutStream, IndexStorage);
    FFrameSize = 0;
}

void TvgWQBoard::writeBoardToImage(TSelfDefinedData& theImage) const
{
    const int32_t own = selfBoard->GetBoardSize();
    // Asking for 13 lines on a 19-line board gives n = 13: rows and columns past the 13th are cut
    // off and the marker is requested. A size of 0 or less means the whole board.
    const int32_t n = FFrameSize > 0 ? std::min({FFrameSize, own, PackedLines}) : own;
    TSqureBoard points;
    selfBoard->CopyBoardOut(points);
    // The top-left n lines, packed in an empty 19-line grid.
    points.resize(size_t(n));
    for (TSingleLine& row : points)
        row.resize(size_t(n));
    PackBoard(points, theImage, n < PackedLines);
}

void TvgWQBoard::SetShowCor(bool Value)
{
    // The flag must change first, because SetBoardsize remakes the labels from it. Passing the
    // present size keeps the position.
    FShowCor = Value;
    SetBoardsize(FBoardSize);
}

void TvgWQBoard::KeepFrameState(const TBoardFrame& Frame)
{
    LastStepX = Frame.LastColumn;
    LastStepY = Frame.LastRow;
}

void TvgWQBoard::printout(const QString& info)
{
    PrintLessonRecord(pu, info);
}

// ----- indicators

void TvgWQBoard::SetCurrentActive()
{
    ShowLastMoveByCount(Indicators.isshowIndicator);
}

void TvgWQBoard::hideIndicator()
{
    if (!Indicators.selfActiveIndicator)
        return;
    // The redraw places them on the current move; they stay hidden until the next one.
    SelfDraw();
    Indicators.HideLastMove();
}

// ----- pointer input

void TvgWQBoard::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y)
{
    if (Button != mbLeft || !CanClick)
        return;
    go::history::TvgWQBoard::MouseDown(Button, Shift, X, Y);
    // With both points equal, Dragged() answers false until the pointer moves, so a plain click
    // stores no drawing.
    MouseRealPos = MouseDownPos;
}

void TvgWQBoard::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y)
{
    if (Button == mbLeft || !CanClick) {
        go::history::TvgWQBoard::MouseUp(Button, Shift, X, Y);
        return;
    }
    const int32_t kind = SelectDrawingAt(X, Y);
    if (kind == 0) {
        SecondaryRelease();
        return;
    }
    // The hit's kind doubles as an index: 1, 2 and 3 take entries 0, 1 and 2, so DeleteTexts must
    // keep the order line, circle, box.
    pItem1->setText(QString::fromUtf16(DeleteTexts[kind - 1]));
    const QPointF at = QPointF(X + theDX, Y + theDY) + pos();
    // pos() is in the parent's coordinates and needs mapping to the screen; a board without a
    // parent is a window, whose pos() is a screen position already.
    thePopupMenu->popup(parentWidget() ? parentWidget()->mapToGlobal(at.toPoint()) : at.toPoint());
}

bool TvgWQBoard::Dragged() const
{
    return MouseDownPos.x != MouseRealPos.x || MouseDownPos.y != MouseRealPos.y;
}

void TvgWQBoard::MouseClick(uint8_t method)
{
    if (method >= 11 && method <= 14 && !Dragged())
        return;
    go::history::TvgWQBoard::MouseClick(method);
}

// Walks the drawings in list order and stops at the first hit, so where shapes overlap the earlier
// one is chosen. A miss leaves the previous selection as it was.
int32_t TvgWQBoard::SelectDrawingAt(float X, float Y)
{
    TDrawingList* drawings = ShownDrawings();
    if (!drawings)
        return 0;
    // DeleteSelectedDrawing makes the same choice between initial position and current step; if
    // the two differed, the selection would be set on one node and deleted from another.
    TStepNode* node = AtInitialPosition() ? pu->InitStep.get() : pu->GetCurrentStep();
    // Points are stored as fractions of the width on both axes, so y is scaled by the width too.
    const double W = width();
    for (qsizetype e = 0; e < drawings->size(); ++e) {
        const TDrawPoint& d = (*drawings)[e];
        // Points come in pairs, one pair to a shape; a last point without a partner is passed
        // over.
        for (qsizetype k = 0; k + 1 < d.Data.size(); k += 2) {
            const double x1 = d.Data[k].x * W, y1 = d.Data[k].y * W;
            const double x2 = d.Data[k + 1].x * W, y2 = d.Data[k + 1].y * W;
            bool hit = false;
            switch (d.DrawMethod) {
            case tdLine: {
                const double a = std::hypot(X - x1, Y - y1), b = std::hypot(x2 - X, y2 - Y);
                // The way through the pointer may be one pixel longer than the line itself. On a
                // 100-pixel line this accepts about 7 pixels beside the middle but half a pixel
                // beyond an end.
                hit = a + b <= std::hypot(x2 - x1, y2 - y1) + 1;
                break;
            }
            case tdCircle: {
                const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
                const double rx = std::abs(x1 - x2) / 2, ry = std::abs(y1 - y2) / 2;
                // Tests the inside of the ellipse that fills the pair's box. A flat one has a zero
                // radius and is never hit, which also avoids dividing by zero.
                hit = rx > 0 && ry > 0 &&
                      (X - cx) * (X - cx) / (rx * rx) + (Y - cy) * (Y - cy) / (ry * ry) < 1;
                break;
            }
            case tdRectangle:
                // The products are negative just when the pointer lies strictly between the
                // corners, whichever was drawn first: for 50 and 10 with X at 30, 20 * -20 = -400.
                // A point on the edge gives 0 and misses.
                hit = (x1 - X) * (x2 - X) < 0 && (y1 - Y) * (y2 - Y) < 0;
                break;
            default:
                break;
            }
            if (hit) {
                node->DrawingSelected = {int32_t(e), int32_t(k)};
                return int32_t(d.DrawMethod);
            }
        }
    }
    return 0;
}

void TvgWQBoard::DeleteSelectedDrawing()
{
    if (!pu)
        return;
    if (AtInitialPosition())
        pu->DeleteSelectedDrawingPoint();
    else if (TStepNode* node = pu->GetCurrentStep())
        node->DeleteSelectedDrawingPoint();
    else
        return;
    // The position is shown again without the drawing, and without the tool's half-made one.
    const TDrawingType tool = DrawingType;
    // ShowsPendingDrawing() is false without a tool, so the tool comes back only after the redraw.
    DrawingType = tdNothing;
    GotoStep(0);
    MouseDownPos = {};
    MouseRealPos = {};
    SelfDraw();
    DrawingType = tool;
}

// ----- drawing

bool TvgWQBoard::RebuildsBoardPicture() const
{
    // Goes past the history board's override, so whether the step has drawings plays no part in
    // the answer.
    return go::TvgWQBoard::RebuildsBoardPicture();
}

void TvgWQBoard::DrawBranchMarks(QPainter& P, const TBoardGeometry& G)
{
    DrawLessonBranchLetters(P, G);
}

void TvgWQBoard::DrawLetterMark(QPainter& P, const TBoardGeometry& G, QPointF Centre, QChar Letter,
                                const QColor& Colour)
{
    DrawCellLetter(P, G, Centre, Letter, Colour, G.Step(), Qt::AlignCenter, 0);
}

TShapeStyle TvgWQBoard::DrawingStyle(const QColor& Pen, bool Stored) const
{
    (void)Stored;
    // Stored is ignored, so a shape looks the same while being drawn as once stored. The fill
    // colours are opaque; the opacity is passed separately.
    return {Pen, QColor::fromRgba(RectangleGrey), false, QColor::fromRgba(EllipseGreen),
            LessonFillOpacity};
}

void TvgWQBoard::DrawPendingShape(QPainter& P)
{
    if (Dragged())
        go::history::TvgWQBoard::DrawPendingShape(P);
}

} // namespace go::kecheng
