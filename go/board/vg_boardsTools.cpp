// The mark and drawing tools of the board control: setup stones, letter and shape marks,
// drawings stored on release, the drawing in progress, and the removal of marks.
#include "go/board/vg_boards.h"

#include <QPainter>

#include "go/record/qipuText.h"
#include "platform/rtl/sysUtils.h"

namespace go {

namespace {

// The pen and fill of the drawing in progress.
constexpr QRgb PendingBlue = 0xFF0000FF;

// The mark text without the first mark on the two-letter point Point.
QString WithoutMarkAt(const QString& Graph, QStringView Point)
{
    QString kept;
    bool dropped = false;
    for (qsizetype k = 0; k + 3 <= Graph.size(); k += 3) {
        const QStringView unit = QStringView(Graph).sliced(k, 3);
        if (!dropped && unit.sliced(1) == Point) {
            dropped = true;
            continue;
        }
        kept += unit;
    }
    return kept;
}

} // namespace

QChar NextMarkLetter(const QString& Graph)
{
    QChar last;
    for (qsizetype k = 0; k + 3 <= Graph.size(); k += 3)
        if (Graph[k] >= u'a' && Graph[k] <= u'z')
            last = Graph[k];
    if (last.isNull() || last == u'z')
        return u'a';
    return QChar(last.unicode() + 1);
}

void TvgWQBoard::MouseClick(uint8_t method)
{
    if (!pu)
        return;
    TStepNode* node = pu->GetCurrentStep();
    if (!node && method == 0) {
        ReceiveStep(MousePos);
        return;
    }
    if (MousePos.isEmpty())
        return;
    if (node) {
        // A move of the record at the point is followed instead of placing a stone there.
        if (TStepNode* next = node->CheckNode(MousePos); next && method < 4) {
            pu->SetCurrentStep(next);
            GotoStep(0);
            SelfDraw();
            SendOut(QStringLiteral("1"));
            return;
        }
    }
    const int32_t c = GetCorNumber(MousePos[0]);
    bool numeric = false;
    const int32_t r = MousePos.mid(1).toInt(&numeric);
    if (!numeric || !Geometry().OnBoard(c, r))
        return;
    const QString point = GetCorLetter(uint8_t(c)) + GetCorLetter(uint8_t(r));
    switch (method) {
    case 0:
        ReceiveStep(MousePos);
        if (pu)
            FWriteCount = pu->checkIfInBranch();
        break;
    case 1:
    case 2:
    case 3:
        // Setup stones go on the first move of a line, on empty points only.
        if (node && !node->preNode && selfBoard->OnBoard(c - 1, r - 1) &&
            selfBoard->Board[r - 1][c - 1] == 0)
            AddShapeStone(c - 1, r - 1, method == 3 ? node->sColor : method);
        break;
    case 4: {
        const QString& marks = node ? node->GraphStr : pu->InitStep->GraphStr;
        pu->AddCurrentGraph(NextMarkLetter(marks) + point);
        SelfDraw();
        break;
    }
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        pu->AddCurrentGraph(QChar(u'0' + (method - 5)) + point);
        SelfDraw();
        break;
    case 11:
    case 12:
    case 13: {
        const TDrawingType tool = TDrawingType(method - 10);
        pu->SetCurrentStepDrawMethod(tool);
        pu->SetCurrentStepDrawPoint(tool, MouseDownPos);
        pu->SetCurrentStepDrawPoint(tool, MouseRealPos);
        SelfDraw();
        break;
    }
    case 14: {
        // A stroke too short to store is discarded, so it never joins the next one.
        QList<TRealPoint> stroke;
        stroke.swap(FSegment);
        if (stroke.size() < 4)
            break;
        stroke.append(MouseRealPos);
        pu->SetCurrentStepDrawMethod(tdFree);
        pu->SetCurrentStepDrawPoint(tdFree, stroke);
        SelfDraw();
        break;
    }
    default:
        break;
    }
}

QString TvgWQBoard::CheckIfHasGraph() const
{
    if (!pu || MousePos.isEmpty())
        return {};
    bool numeric = false;
    const int32_t r = MousePos.mid(1).toInt(&numeric);
    if (!numeric)
        return {};
    const QString target = MousePos.left(1) + GetCorLetter(uint8_t(std::clamp(r, 0, 255)));
    const QString graph = pu->GetCurrentGraph();
    for (qsizetype k = 0; k + 3 <= graph.size(); k += 3)
        if (QStringView(graph).sliced(k + 1, 2) == target)
            return target;
    return {};
}

void TvgWQBoard::SecondaryRelease()
{
    const QString point = CheckIfHasGraph();
    if (!point.isEmpty())
        SendOut(QStringLiteral("deletegraph ") + point);
}

void TvgWQBoard::DeleteGraphOnCor(const QString& inCor)
{
    CanClick = false;
    // The marks of the position shown: the current move's, or the initial position's.
    TStepNode* node = pu ? pu->GetCurrentStep() : nullptr;
    if (pu && !node)
        node = pu->InitStep.get();
    if (!Trim(inCor).isEmpty() && node)
        node->SetGraph_EX(inCor == u"allgraph" ? QString() : WithoutMarkAt(node->GraphStr, inCor));
    if (FForm.GuardsClicksAfterMarkDeletion())
        StartClickGuard();
}

void TvgWQBoard::DrawPendingShape(QPainter& P)
{
    const double W = width();
    // The positions in whole pixels.
    const auto at = [W](TRealPoint q) {
        return TRealPoint{float(RoundHalfEven(q.x * W)), float(RoundHalfEven(q.y * W))};
    };
    const TShapeStyle style = DrawingStyle(QColor::fromRgba(PendingBlue), false);
    if (DrawingType == tdFree) {
        QList<TRealPoint> pixels;
        pixels.reserve(FSegment.size());
        for (const TRealPoint& p : FSegment)
            pixels.append(at(p));
        DrawShape(P, tdFree, pixels, 1, style);
        return;
    }
    const TRealPoint ends[] = {at(MouseDownPos), at(MouseRealPos)};
    DrawShape(P, DrawingType, ends, 1, style);
}

} // namespace go
