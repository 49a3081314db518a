// Board frames of the board control: what the board shows written as a frame record, and a
// frame drawn back (the bytes are boardFrame.h's, the same in every form).
#include "go/board/vg_boards.h"

#include <QPainter>

#include "go/record/qipuText.h"
#include "platform/rtl/streams.h"

namespace go {

namespace {

// The pen of a frame's drawing in progress.
constexpr QRgb FrameBlue = 0xFF0000FF;

} // namespace

void TvgWQBoard::writeBoardToImage(TSelfDefinedData& theImage) const
{
    TSqureBoard points;
    selfBoard->CopyBoardOut(points);
    PackBoard(points, theImage);
}

TBoardFrame TvgWQBoard::CurrentFrame(uint32_t TimeStamp) const
{
    TBoardFrame frame;
    frame.TimeStamp = TimeStamp;
    writeBoardToImage(frame.Position);
    const TStepNode* node = pu ? pu->GetCurrentStep() : nullptr;
    if (node) {
        frame.LastColumn = node->x;
        frame.LastRow = node->y;
    }
    frame.Drawing = PendingDrawing();
    if (const TDrawingList* drawings = ShownDrawings())
        frame.Drawings = *drawings;
    if (pu) {
        // Marks that name no point of this board show nothing and are left out, so that
        // every item of a frame names a point.
        const QString& graph = node ? node->GraphStr : pu->InitStep->GraphStr;
        for (qsizetype k = 0; k + 3 <= graph.size(); k += 3) {
            const QChar code = graph[k];
            const uint8_t c = GetCorNumber(graph[k + 1]), r = GetCorNumber(graph[k + 2]);
            if (!selfBoard->OnBoard(c - 1, r - 1))
                continue;
            if (code >= u'a' && code <= u'z')
                frame.Marks.append({uint8_t(code.unicode()), c, r});
            else if (code.isDigit() && code.unicode() < 0x80)
                frame.Marks.append(
                    {uint8_t(code.digitValue() | (selfBoard->Board[r - 1][c - 1] << 4)), c, r});
        }
    }
    // The labels A, B, C ... of the moves that branch on; a move on no point keeps its letter
    // but writes no item, and moves past the 26th have no letter.
    const QList<const TStepNode*> moves = BranchMoves(node);
    for (qsizetype k = 0; k < std::min<qsizetype>(moves.size(), 26); ++k)
        if (selfBoard->OnBoard(moves[k]->x - 1, moves[k]->y - 1))
            frame.Marks.append({uint8_t('A' + k), moves[k]->x, moves[k]->y});
    if (FWriteCount && NewNumericBoard) {
        TFrameNumbers& numbers = frame.Numbers;
        numbers.Present = true;
        numbers.CountStart = CountStart;
        numbers.LastNumber = NewNumericBoard->lastNumber;
        const int32_t n = std::min<int32_t>(FBoardSize, NewNumericBoard->GetBoardSize());
        for (int32_t c = 0; c < n; ++c)
            for (int32_t r = 0; r < n; ++r)
                if (const int32_t number = NewNumericBoard->Board[r][c])
                    numbers.Points.append({uint8_t(r), uint8_t(c), number});
    }
    return frame;
}

void TvgWQBoard::WriteFrameImageToStream(uint32_t TimeStamp, TMemoryStream& OutStream,
                                         int64_t& IndexStorage)
{
    if (!selfBoard)
        return;
    const int64_t before = OutStream.Size();
    WriteBoardFrame(OutStream, CurrentFrame(TimeStamp));
    IndexStorage = before;
}

int32_t TvgWQBoard::FrameBoardSize(const TSelfDefinedData& Position) const
{
    if (!FForm.FrameSizeFromMarker())
        return FBoardSize;
    const int32_t marked = MarkedBoardSize(Position);
    return marked != 0 ? marked : PackedLines;
}

void TvgWQBoard::KeepFrameState(const TBoardFrame& Frame)
{
    (void)Frame;
}

void TvgWQBoard::DrawOutBoardImage(const TSelfDefinedData& inImage)
{
    const int32_t size = FrameBoardSize(inImage);
    if (size != FBoardSize) {
        SetBoardsize(size);
        if (pu)
            pu->BoardSize = size;
    }
    const int32_t n = selfBoard->GetBoardSize();
    TSqureBoard points(n, TSingleLine(n, 0));
    UnpackBoard(inImage, points);
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c)
            selfBoard->SetPoint(uint8_t(c), uint8_t(r), points[r][c]);
    // Dead marks belong to the position replaced.
    selfBoard->RemovedString.clear();
}

void TvgWQBoard::ReadFrameImageFromStream(TMemoryStream& inStream)
{
    if (!selfBoard)
        return;
    // The whole frame is read and checked before anything of the board changes.
    TBoardFrame frame;
    try {
        ReadBoardFrame(inStream, frame);
        CheckFramePoints(frame, FrameBoardSize(frame.Position));
    } catch (const std::exception&) {
        ReportFailure(TBoardOp::ReadFrame, QStringLiteral("Error in ReadFrameImageFromStream"));
        return;
    }
    DrawOutBoardImage(frame.Position);
    const TFrameNumbers& numbers = frame.Numbers;
    if (!numbers.Points.isEmpty()) {
        NewNumericBoard->Clear();
        NewNumericBoard->lastNumber = numbers.LastNumber;
        for (const TFrameNumber& p : numbers.Points)
            NewNumericBoard->SetNumber(p.Column, p.Row, p.Number);
        FWriteCount = true;
    }
    KeepFrameState(frame);
    SelfDraw(&frame);
    if (!numbers.Points.isEmpty())
        NumericLayer->raise();
}

void TvgWQBoard::DrawFrameOverlays(QPainter& P, const TBoardFrame& Frame)
{
    DrawFrameDrawing(P, Frame.Drawing);
    DrawDrawingList(P, Frame.Drawings, DrawingColour(false));
    DrawGraph(P, FrameMarksText(Frame.Marks));
}

void TvgWQBoard::DrawFrameDrawing(QPainter& P, const TFrameDrawing& D)
{
    const TShapeStyle style = DrawingStyle(QColor::fromRgba(FrameBlue), false);
    if (D.Tool == tdFree) {
        DrawShape(P, tdFree, D.Stroke + QList<TRealPoint>{D.Current}, width(), style);
        return;
    }
    const TRealPoint ends[] = {D.Start, D.Current};
    DrawShape(P, D.Tool, ends, width(), style);
}

void TvgWQBoard::GetSPosition(const QString& inStr, QPoint& sPosition) const
{
    sPosition = {0, 0};
    if (inStr.isEmpty())
        return;
    const int32_t c = GetCorNumber(inStr[0]);
    const QString rest = inStr.mid(1);
    const bool letterRow = !rest.isEmpty() && rest[0].unicode() < 0x80 && rest[0].isLetter();
    const int32_t r = letterRow ? GetCorNumber(rest[0]) : rest.toInt();
    if (c + r == 0)
        return;
    const double s = stepSize;
    const int32_t d = RoundHalfEven(0.49 * s);
    sPosition.setX(RoundHalfEven(c * s + s / 2 - d));
    sPosition.setY(letterRow ? RoundHalfEven(s * (FBoardSize - r + 1)) : RoundHalfEven(r * s));
}

} // namespace go
