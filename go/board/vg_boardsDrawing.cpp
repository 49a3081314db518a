// The redraw passes of the board control: the board picture, the stones, the marks, the
// record's drawings, the move numbers and the playback overlays, composed into the back buffer.
#include "go/board/vg_boards.h"

#include <QPainter>
#include <algorithm>

#include "go/board/playbackDrawing.h"
#include "go/record/qipuText.h"
#include "platform/rtl/sysUtils.h"

namespace go {

namespace {

// The mark colours: on an empty point, on a black stone, on anything else.
constexpr QRgb MarkOnEmpty = 0xFF0000FF;
constexpr QRgb MarkOnBlack = 0xFFFFFFFF;
constexpr QRgb MarkOnOther = 0xFF000000;
// The drawings: their pen, and the pen from the selected drawing on.
constexpr QRgb DrawingBlue = 0xFF0000FF;
constexpr QRgb DrawingRed = 0xFFFF0000;

} // namespace

// ----- drawing

void TvgWQBoard::InitBoard()
{
    // Builds the empty board in qipanBmp, from the bottom up: background, grid, labels, star
    // points. SelfDraw copies the result under the stones, so nothing that depends on the position
    // belongs here.
    Guarded(TBoardOp::InitBoard, "Error in InitBoard", [this] {
        if (width() <= 0 || height() <= 0)
            return;
        if (qipanBmp.width() != width())
            qipanBmp = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&qipanBmp);
        // Has to come first, because it covers the whole picture, including the lines of an
        // earlier build.
        FillBoardPicture(p);
        const TBoardGeometry g = Geometry();
        realwidth = float(g.Side());
        // GetSPosition computes from this stored step and not from Geometry(), so its positions
        // are as current as the last run of this method.
        stepSize = float(g.Step());
        DrawGrid(p, g);
        if (FForm.DrawsLabels(FShowCor))
            DrawLabels(p, g);
        DrawStarPoints(p, g);
    });
}

void TvgWQBoard::FillBoardPicture(QPainter& P)
{
    // The picture is chosen by number: type 3 loads radiz/board3.png below the project path.
    const QImage& file =
        BoardPictureFile.Load(FPrjPath + QStringLiteral("radiz/board%1.png").arg(FBoardImgType));
    // The wood tile is made on the first miss only and kept for later fills.
    if (file.isNull() && FWoodTile.isNull())
        FWoodTile = WoodTile();
    // A brush made from an image repeats it, so a picture smaller than the widget is tiled and not
    // stretched.
    P.fillRect(QRect(0, 0, width(), height()), QBrush(file.isNull() ? FWoodTile : file));
}

void TvgWQBoard::DrawGrid(QPainter& P, const TBoardGeometry& G)
{
    P.setPen(QPen(Qt::black, 1));
    P.setOpacity(1);
    // The first and last line bound both directions, which works because the grid is square with
    // equal offsets left and top.
    const double first = G.Line(1), last = G.Line(G.Size());
    for (int32_t k = 1; k <= G.Size(); ++k)
        P.drawLine(QPointF(first, G.Line(k)), QPointF(last, G.Line(k)));
    for (int32_t k = 1; k <= G.Size(); ++k)
        P.drawLine(QPointF(G.Line(k), first), QPointF(G.Line(k), last));
}

// The default box is centred on k steps from the left edge: with a step of 30 its side is 10 and
// column 4 starts at 120 - 5 = 115. It sits at the top edge and grows only in height for a taller
// font.
QRectF TvgWQBoard::ColumnLabelBox(const TBoardGeometry& G, int32_t k, QSizeF Text) const
{
    if (FForm.ThirdStepLabelBoxes())
        return ThirdStepColumnLabelBox(G, k, Text);
    const double s = G.Step(), side = RoundHalfEven(s / 3);
    return {k * s - s / 6, 0, side, std::max(side, Text.height())};
}

// The box starts 2 pixels from the left edge and widens to the text width passed in. Vertically it
// starts a sixth of a step above the line, so row 4 at a step of 30 starts at 115.
QRectF TvgWQBoard::RowLabelBox(const TBoardGeometry& G, int32_t k, QSizeF Text) const
{
    if (FForm.ThirdStepLabelBoxes())
        return ThirdStepRowLabelBox(G, k, Text);
    const double s = G.Step(), side = RoundHalfEven(s / 3);
    return {2, k * s - s / 6, std::max(side, Text.width()), std::max(side, Text.height())};
}

void TvgWQBoard::DrawLabels(QPainter& P, const TBoardGeometry& G)
{
    QFont font = P.font();
    // A font's pixel size must be above zero, hence the lower limit of 1 on a tiny board.
    font.setPixelSize(std::max(1, RoundHalfEven(G.Step() / 3)));
    P.setFont(font);
    P.setPen(Qt::black);
    P.setOpacity(1);
    const QFontMetricsF metrics(font);
    const double h = metrics.height();
    for (int32_t k = 1; k <= G.Size(); ++k) {
        // The column box gets no text width, so a letter wider than a third of a step overhangs
        // it; TextDontClip keeps such a letter whole.
        P.drawText(ColumnLabelBox(G, k, {0, h}), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip,
                   GetCorLetter(uint8_t(k)));
        // Every row is measured with "99", so one-digit and two-digit numbers share one box width
        // and are centred on the same vertical line.
        P.drawText(RowLabelBox(G, k, {metrics.horizontalAdvance(QStringLiteral("99")), h}),
                   Qt::AlignCenter | Qt::TextDontClip, QString::number(k));
    }
}

void TvgWQBoard::DrawStarPoints(QPainter& P, const TBoardGeometry& G)
{
    // The save and restore keep the black brush and the antialiasing from reaching whatever is
    // painted next with this painter.
    P.save();
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(QPen(Qt::black, 1));
    P.setBrush(Qt::black);
    const double r = G.Step() / 6;
    for (const QPoint& star : G.StarPoints())
        P.drawEllipse(G.Centre(star.x(), star.y()), r, r);
    P.restore();
}

QRectF TvgWQBoard::StoneBox(const TBoardGeometry& G, int32_t Column, int32_t Row) const
{
    return G.StoneRect(Column, Row);
}

// When true, SelfDraw runs InitBoard on every redraw and not only when the buffer is missing or
// its width has changed.
bool TvgWQBoard::RebuildsBoardPicture() const
{
    return !FForm.KeepsBackBuffer();
}

void TvgWQBoard::DrawStones(QPainter& P, const TBoardGeometry& G)
{
    // The geometry and the rules board can differ in size; the smaller one keeps both the Board
    // index and the drawn cell in range.
    const int32_t n = std::min<int32_t>(G.Size(), selfBoard->GetBoardSize());
    for (int32_t r = 0; r < n; ++r) {
        const uint8_t* row = selfBoard->Board[r];
        // Values other than 1 and 2 draw nothing, so only black and white reach DrawStoneAt from
        // here.
        for (int32_t c = 0; c < n; ++c)
            if (row[c] == 1 || row[c] == 2)
                DrawStoneAt(P, G, c + 1, r + 1, row[c]);
    }
}

void TvgWQBoard::DrawStoneAt(QPainter& P, const TBoardGeometry& G, int32_t Column, int32_t Row,
                             uint8_t Colour)
{
    // Whole-pixel squares take the picture scaled once per size.
    const QRectF box = StoneBox(G, Column, Row);
    // A box on whole pixels is painted at its corner without resampling. A fractional box fails
    // the comparison below, and the picture of the rounded size is then fitted into the exact box.
    const QRect whole = box.toRect();
    const QImage& stone = Stones.Picture(Colour, whole.size());
    if (QRectF(whole) == box)
        P.drawImage(whole.topLeft(), stone);
    else
        P.drawImage(box, stone);
}

// With numbers shown, their layer is brought to the front; with numbers off, the number board is
// emptied so that old numbers cannot reappear when they are turned on.
void TvgWQBoard::NumbersAfterGoto()
{
    if (FWriteCount)
        NumericLayer->raise();
    else
        NewNumericBoard->Clear();
}

// Draws nothing here. SelfDraw calls it straight after the stones, so what is painted at this step
// lies above them and below the marks and drawings.
void TvgWQBoard::DrawCountingOverlay(QPainter&, const TBoardGeometry&) {}

// Draws nothing here. Its place in SelfDraw is after the record's drawings and before a pending
// shape.
void TvgWQBoard::DrawOverRecord(QPainter&, const TBoardGeometry&) {}

QString TvgWQBoard::ShownMarks() const
{
    // The text is in the form DrawGraph reads, three characters to a mark; without a record it is
    // empty and no mark is drawn.
    return pu ? pu->GetCurrentGraph() : QString();
}

// Draws nothing here. It runs before DrawGraph, so branch labels would lie under the marks of the
// step.
void TvgWQBoard::DrawBranchMarks(QPainter&, const TBoardGeometry&) {}

bool TvgWQBoard::DrawChosenPoints(const TBoardGeometry&)
{
    // The answer decides whether DrawGraph goes on: false would suppress all marks of that call.
    return true;
}

void TvgWQBoard::DrawLetterMark(QPainter& P, const TBoardGeometry& G, QPointF Centre, QChar Letter,
                                const QColor& Colour)
{
    DrawCellLetter(P, G, Centre, Letter, Colour, G.Step(), Qt::AlignHCenter | Qt::AlignBottom, 0);
}

// Text is a run of three-character items, a code followed by the column and row letters: "1DD2QQ"
// draws a triangle at DD and an upright cross at QQ. The record's marks, the playback marks and
// the marks of a frame all come through here.
void TvgWQBoard::DrawGraph(QPainter& P, const QString& Text)
{
    Guarded(TBoardOp::DrawGraph, "Error in DrawGraph", [&] {
        const TBoardGeometry g = Geometry();
        // Returns before P.save(), so no unmatched save is left on the painter.
        if (!DrawChosenPoints(g))
            return;
        const QString t = Trim(Text);
        const double q = g.Step() / 4;
        P.save();
        P.setRenderHint(QPainter::Antialiasing);
        P.setOpacity(0.8);
        // An incomplete item at the end is ignored: "1DD2Q" shows the triangle only.
        for (qsizetype k = 0; k + 3 <= t.size(); k += 3) {
            const QChar code = t[k];
            const int32_t x = GetCorNumber(t[k + 1]), y = GetCorNumber(t[k + 2]);
            // A mark whose letters name no point of this board shows nothing.
            if (!g.OnBoard(x, y) || !selfBoard->OnBoard(x - 1, y - 1))
                continue;
            const uint8_t state = selfBoard->Board[y - 1][x - 1];
            const QColor colour = QColor::fromRgba(state == 0   ? MarkOnEmpty
                                                   : state == 1 ? MarkOnBlack
                                                                : MarkOnOther);
            const QPointF c = g.Centre(x, y);
            // The box reaches a quarter step to each side, so a mark is half a step wide and stays
            // inside a stone one step across.
            const QRectF box(c.x() - q, c.y() - q, 2 * q, 2 * q);
            switch (code.unicode()) {
            case u'0':
                P.setPen(Qt::NoPen);
                P.setBrush(colour);
                P.drawEllipse(box);
                break;
            case u'1': {
                QPainterPath triangle;
                triangle.moveTo(c.x(), c.y() - q);
                triangle.lineTo(c.x() - q, c.y() + q);
                triangle.lineTo(c.x() + q, c.y() + q);
                // fillPath and strokePath take their brush and pen as arguments, so the triangle
                // does not depend on the painter state left by the mark before it.
                P.fillPath(triangle, colour);
                P.strokePath(triangle, QPen(colour, 1));
                break;
            }
            case u'2':
                P.setPen(QPen(colour, 2));
                P.drawLine(QPointF(c.x(), c.y() - q), QPointF(c.x(), c.y() + q));
                P.drawLine(QPointF(c.x() - q, c.y()), QPointF(c.x() + q, c.y()));
                break;
            case u'3':
                P.setPen(QPen(colour, 2));
                P.drawLine(QPointF(c.x() - q, c.y() - q), QPointF(c.x() + q, c.y() + q));
                P.drawLine(QPointF(c.x() - q, c.y() + q), QPointF(c.x() + q, c.y() - q));
                break;
            case u'4':
                P.fillRect(box, colour);
                break;
            default:
                // Only lower-case letters are letter marks; a code matching none of the cases
                // draws nothing and the loop goes on with the next item.
                if (code >= u'a' && code <= u'z')
                    DrawLetterMark(P, g, c, code, colour);
                break;
            }
        }
        P.restore();
    });
}

TShapeStyle TvgWQBoard::DrawingStyle(const QColor& Pen, bool Stored) const
{
    // A stored drawing gets a fill colour, one still in progress an invalid QColor in its place.
    return {Pen, Stored ? DrawingFill() : QColor()};
}

QColor TvgWQBoard::DrawingColour(bool AtInitial) const
{
    (void)AtInitial;
    // The initial position and a move share one colour here; the argument is there for the caller,
    // which passes whether no step is current.
    return QColor::fromRgba(DrawingBlue);
}

void TvgWQBoard::DrawRecordDrawings(QPainter& P)
{
    // The list is checked before pu is used. The method relies on pu being set whenever there are
    // drawings; SelfDraw calls it only with a record.
    const TDrawingList* list = ShownDrawings();
    if (!list || list->isEmpty())
        return;
    const TStepNode* node = pu->GetCurrentStep();
    const bool initial = !node;
    // Without a current step the board shows the initial position, whose selection is kept in
    // InitStep and not in a node.
    DrawDrawingList(P, *list, DrawingColour(initial),
                    initial ? pu->InitStep->DrawingSelected : node->DrawingSelected);
}

// pen is a copy that turns red at the selection and is never set back: with element 1 of three
// selected, element 0 keeps the given colour and elements 1 and 2 are red.
void TvgWQBoard::DrawDrawingList(QPainter& P, const TDrawingList& list, QColor pen,
                                 TDrawingSelection selected)
{
    // Stored points are fractions of the board's width on both axes, so the width alone scales
    // them back to pixels.
    const double W = width();
    for (qsizetype e = 0; e < list.size(); ++e) {
        const TDrawPoint& d = list[e];
        const std::span<const TRealPoint> points(d.Data);
        // A free stroke is one shape with all its points, so only the element index matters for
        // the selection.
        if (d.DrawMethod == tdFree) {
            if (selected.Element == e)
                pen = QColor::fromRgba(DrawingRed);
            DrawShape(P, tdFree, points, W, DrawingStyle(pen, true));
            continue;
        }
        // Each pair of points is one shape; the pen turns red at the selected pair.
        for (size_t k = 0; k + 1 < points.size(); k += 2) {
            // Point is the index of a pair's first point, so 2 means the second pair. A negative
            // Point selects the element from its first pair on.
            if (selected.Element == e &&
                (selected.Point == qsizetype(k) || (selected.Point < 0 && k == 0)))
                pen = QColor::fromRgba(DrawingRed);
            DrawShape(P, d.DrawMethod, points.subspan(k, 2), W, DrawingStyle(pen, true));
        }
    }
}

// The more digits, the smaller the font, so that the number fits on the stone: a step of 30 gives
// 24 pixels for 9, 21 for 10 and 18 for 100.
TNumberLook TvgWQBoard::NumberLook(int32_t n, const TBoardGeometry& G) const
{
    TNumberLook look;
    const double s = G.Step();
    look.BoxSide = 0.9 * s;
    look.Font = QFont(QStringLiteral("Tahoma"));
    look.Font.setBold(true);
    look.Font.setPixelSize(std::max(1, RoundHalfEven((n <= 9 ? 0.8 : n <= 99 ? 0.7 : 0.6) * s)));
    look.OnBlack = QColor(0xFFFF3333u);
    look.OnWhite = QColor(0xFF000000u);
    return look;
}

void TvgWQBoard::DrawMoveNumbers(QPainter& P)
{
    if (!FWriteCount || !NewNumericBoard)
        return;
    const TBoardGeometry g = Geometry();
    // Three sizes meet here, and both Board arrays are indexed below, so the smallest of them is
    // the limit.
    const int32_t n =
        std::min<int32_t>({g.Size(), selfBoard->GetBoardSize(), NewNumericBoard->GetBoardSize()});
    P.save();
    P.setRenderHint(QPainter::Antialiasing);
    P.setOpacity(1);
    for (int32_t c = 0; c < n; ++c) {
        for (int32_t r = 0; r < n; ++r) {
            // Numbering starts after CountStart: with 20, move 25 shows as 5 and moves up to 20
            // show no number.
            const int32_t number = NewNumericBoard->Board[r][c] - CountStart;
            const uint8_t stone = selfBoard->Board[r][c];
            // A number whose stone is no longer on the board is skipped, as after a capture.
            if (number <= 0 || (stone != 1 && stone != 2))
                continue;
            const TNumberLook look = NumberLook(number, g);
            const QPointF centre = g.Centre(c + 1, r + 1);
            const double h = look.BoxSide / 2;
            P.setFont(look.Font);
            P.setPen(stone == 1 ? look.OnBlack : look.OnWhite);
            P.drawText(QRectF(centre.x() - h, centre.y() - h, 2 * h, 2 * h),
                       Qt::AlignCenter | Qt::TextDontClip, QString::number(number));
        }
    }
    P.restore();
}

void TvgWQBoard::DrawPlayingGraph(QPainter& P)
{
    DrawGraph(P, Trim(currentGs));
}

void TvgWQBoard::DrawPlayingDrawings(QPainter& P)
{
    if (oldPoints.isEmpty())
        return;
    const TPlaybackDrawing read = ReadPlaybackDrawing(oldPoints);
    // DownedPoint is a member and outlives the call: playback text without a pressed point goes on
    // from the last one read.
    if (read.HasPressed)
        DownedPoint = read.Pressed;
    const double W = width();
    const TShapeStyle style{QColor::fromRgba(DrawingBlue), {}};
    for (const TDrawPoint& d : read.Drawings) {
        const std::span<const TRealPoint> points(d.Data);
        if (d.DrawMethod == tdFree) {
            DrawShape(P, tdFree, points, W, style);
            continue;
        }
        // An odd point at the end of a list makes no pair and is not drawn.
        for (size_t k = 0; k + 1 < points.size(); k += 2)
            DrawShape(P, d.DrawMethod, points.subspan(k, 2), W, style);
    }
    if (read.Shape == tdFree) {
        // The stroke in progress starts at the pressed point and is joined by straight lines.
        QList<TRealPoint> stroke = read.Stroke;
        if (!stroke.isEmpty())
            stroke[0] = DownedPoint;
        DrawShape(P, tdFree, stroke, W, {style.Pen, {}, true});
    } else if (read.Shape != tdNothing) {
        // A pressed point at (0, 0) is none: the shape starts at the current point.
        const TRealPoint start = DownedPoint.x + DownedPoint.y == 0 ? read.Current : DownedPoint;
        // Start and current point form the same kind of pair a stored shape has, so DrawShape
        // handles both alike.
        const TRealPoint ends[] = {start, read.Current};
        DrawShape(P, read.Shape, ends, W, style);
    }
}

// Paints on top of what BackDrawBuffer already holds, without restoring the board first. Overlays
// drawn earlier therefore stay visible until the next SelfDraw composes the buffer anew.
void TvgWQBoard::RedrawPlayingOverlays()
{
    if (BackDrawBuffer.isNull())
        return;
    QPainter p(&BackDrawBuffer);
    DrawPlayingGraph(p);
    GraphLayer->raise();
    DrawPlayingDrawings(p);
    DrawingLayer->raise();
    p.end();
    update();
}

// Composes the buffer from the bottom up: board, stones, counting overlay, frame, record or
// playback overlays, numbers. paintEvent only copies the result, so a change of position is not
// visible before this has run.
void TvgWQBoard::SelfDraw(const TBoardFrame* Frame)
{
    Guarded(TBoardOp::SelfDraw, "Error in TvgWQBoard.SelfDraw", [&] {
        if (width() <= 0 || height() <= 0)
            return;
        const bool fresh = BackDrawBuffer.isNull() || BackDrawBuffer.width() != width();
        if (fresh || RebuildsBoardPicture()) {
            // The size is compared again because a form that rebuilds on every redraw also comes
            // through here and can keep the buffer it has.
            if (BackDrawBuffer.size() != size())
                BackDrawBuffer = QImage(size(), QImage::Format_ARGB32_Premultiplied);
            InitBoard();
        }
        QPainter p(&BackDrawBuffer);
        // Source mode replaces the old pixels, alpha included, so nothing of the last redraw
        // shines through. SourceOver is set again before the stones, whose transparent corners
        // must blend with the board.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, qipanBmp);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const TBoardGeometry g = Geometry();
        DrawStones(p, g);
        DrawCountingOverlay(p, g);
        if (Frame)
            DrawFrameOverlays(p, *Frame);
        // In this case the record's own marks and drawings are left out and the frame's stand
        // alone.
        const bool frameOnly = Frame && FForm.FrameHidesRecord();
        if (pu && !frameOnly) {
            // During playback the marks and drawings come from the playback texts currentGs and
            // oldPoints, not from the current step.
            if (isPlaying) {
                DrawPlayingGraph(p);
                GraphLayer->raise();
                DrawPlayingDrawings(p);
                DrawingLayer->raise();
            } else {
                DrawBranchMarks(p, g);
                DrawGraph(p, ShownMarks());
                GraphLayer->setGeometry(rect());
                GraphLayer->raise();
                GraphLayer->show();
                DrawRecordDrawings(p);
                DrawingLayer->raise();
                DrawOverRecord(p, g);
                // Last of the record's overlays, so the shape being drawn lies over the stored
                // ones.
                if (ShowsPendingDrawing())
                    DrawPendingShape(p);
            }
        }
        if (frameOnly) {
            // Only numbers the frame brought are drawn; the number board is kept.
            if (!Frame->Numbers.Points.isEmpty())
                DrawMoveNumbers(p);
        } else if (FWriteCount) {
            DrawMoveNumbers(p);
        } else {
            NewNumericBoard->Clear();
        }
        p.end();
        // Every redraw also moves the last-move indicator, which is a widget of its own and not
        // part of the buffer.
        SetCurrentActive();
        update();
    });
}

} // namespace go
