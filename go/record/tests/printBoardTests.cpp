#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

#include "go/record/PrintBoard.h"
#include "go/record/qipuText.h"
#include "platform/ui/printer.h"
#include "platform/ui/tests/pdfTools.h"

using namespace go;

namespace {

// A small game: D/D is taken by 1, and 2 and 4 are played there again.
const QString Example = QStringLiteral("B[DD];W[DD];B[EE];W[DD];");

// The table cell of a two-letter point such as "DD".
int32_t Cell(const TPrintBoard& Board, const char* Point)
{
    return Board.Board[GetCorNumber(QChar(Point[0])) - 1][GetCorNumber(QChar(Point[1])) - 1];
}

// The point of move k (from 1) in a game that never plays a point twice.
QString DistinctPoint(int k)
{
    return GetCorLetter(uint8_t((k - 1) % 19 + 1)) + GetCorLetter(uint8_t((k - 1) / 19 + 1));
}

// Moves From to To on their distinct points, coloured by their number.
QString DistinctMoves(int From, int To)
{
    QString s;
    for (int k = From; k <= To; ++k)
        s += (k % 2 ? u'B' : u'W') + QStringLiteral("[") + DistinctPoint(k) + QStringLiteral("];");
    return s;
}

// A 19-line board area of 380 units at (10, 20) without coordinates: cells are 20 units, so
// the stone on column i, row j from the top (both from 1) is centred at (20 i, 20 j + 10).
TPrintStyle PlainStyle()
{
    TPrintStyle s;
    s.BoardWidth = 380;
    s.XPos = 10;
    s.YPos = 20;
    return s;
}

QPointF PlainCentre(int i, int j)
{
    return QPointF(20 * i, 20 * j + 10);
}

// The notes style of PlainStyle: half a cell below the board.
TPrintStyle NotesStyle(TPrintStyle s)
{
    s.YPos += s.BoardWidth + 10;
    return s;
}

// The stones drawn: the filled circles of stone size, with their fill colour.
QList<TCanvasCall> Stones(const TCanvasRecorder& Rec, double MinDiameter = 15)
{
    QList<TCanvasCall> stones;
    for (const TCanvasCall& c : Rec.Of(TCanvasOp::FillEllipse))
        if (c.Rect.width() >= MinDiameter)
            stones.append(c);
    return stones;
}

// The label texts with the horizontal centre of their box.
QList<std::pair<QString, double>> Labels(const TCanvasRecorder& Rec)
{
    QList<std::pair<QString, double>> labels;
    for (const TCanvasCall& c : Rec.Of(TCanvasOp::FillText))
        labels.append({c.Text, c.Rect.center().x()});
    return labels;
}

} // namespace

TEST(PrintBoard, TableShowsTheFirstStoneOfEachPointAndNotesTheRest)
{
    struct TCase {
        QString Moves;
        std::vector<std::pair<const char*, int32_t>> Cells;
        std::vector<TEqualHand> Notes;
        int32_t MaxHand;
    };
    const TCase cases[] = {
        {Example, {{"DD", 1}, {"EE", 3}}, {{2, 1}, {4, 1}}, 4},
        {"B[DD];W[DD];", {{"DD", 1}}, {{2, 1}}, 2},
        // Handicap stones count up from -359, odd black, even white; the list is move 1.
        {"B[DQBQDWKK];W[QQ];B[DQ];",
         {{"DQ", -359}, {"QD", -357}, {"KK", -356}, {"QQ", 2}},
         {{3, -359}},
         3},
        // Points off the table ("00", lower case, columns past T) are skipped but still
        // count; a token without its ";" is no token.
        {"B[00];W[dd];B[UU];W[Dd];B[DD];W[];B[EE]", {{"DD", 5}, {"EE", 0}}, {}, 5},
        {"", {{"DD", 0}}, {}, 0},
    };
    for (const TCase& t : cases) {
        const TPrintBoard board(t.Moves);
        for (auto [point, hand] : t.Cells)
            EXPECT_EQ(Cell(board, point), hand) << t.Moves.toStdString() << " " << point;
        EXPECT_EQ(board.JieList, t.Notes) << t.Moves.toStdString();
        EXPECT_EQ(board.JieCount, int32_t(t.Notes.size())) << t.Moves.toStdString();
        EXPECT_EQ(board.GetMaxHand(), t.MaxHand) << t.Moves.toStdString();
    }
}

TEST(PrintBoard, APassNumbersNoPointAndIsNotDrawnAsANote)
{
    TPrintBoard board(DistinctMoves(1, 56) + "B[WW];W[" + DistinctPoint(58) + "];");
    EXPECT_EQ(board.Board[(58 - 1) % 19][(58 - 1) / 19], 58);
    ASSERT_EQ(board.JieList, (std::vector<TEqualHand>{{57, 0}}));
    TCanvasRecorder rec;
    board.DrawJie(rec, NotesStyle(PlainStyle()));
    EXPECT_TRUE(rec.Calls.isEmpty());
}

TEST(PrintBoard, DrawsTheExampleAsNumberedStonesOnTheGrid)
{
    TPrintBoard board(Example);
    TCanvasRecorder rec;
    TPrintCanvas& canvas = rec;
    canvas.Stroke.Thickness = 2;
    board.Draw(canvas, PlainStyle());

    // Background, then 19 vertical and 19 horizontal lines half a cell inside the area.
    ASSERT_FALSE(rec.Calls.isEmpty());
    EXPECT_EQ(rec.Calls[0].Op, TCanvasOp::FillRect);
    EXPECT_EQ(rec.Calls[0].Rect, QRectF(10, 20, 380, 380));
    const QList<TCanvasCall> lines = rec.Of(TCanvasOp::DrawLine);
    ASSERT_EQ(lines.size(), 38);
    EXPECT_EQ(lines[0].Points, QPolygonF(QList<QPointF>{{20, 30}, {20, 390}}));
    EXPECT_EQ(lines[1].Points, QPolygonF(QList<QPointF>{{20, 30}, {380, 30}}));
    EXPECT_EQ(lines[0].State.Stroke.Thickness, 2);

    // Nine star points of radius 380 div 150 = 2 on the 4-10-16 lines.
    const QList<TCanvasCall> stars = Stones(rec, 0);
    ASSERT_EQ(stars.size(), 9 + 2);
    EXPECT_EQ(stars[0].Rect, QRectF(78, 88, 4, 4));

    // D/D shows 1 and E/E shows 3, both black stones with white numbers.
    const QList<TCanvasCall> stones = Stones(rec);
    ASSERT_EQ(stones.size(), 2);
    EXPECT_EQ(stones[0].Centre(), PlainCentre(4, 16));
    EXPECT_EQ(stones[1].Centre(), PlainCentre(5, 15));
    EXPECT_EQ(stones[0].Rect.width(), 20); // nearest(9.5) = 10, halves to even
    for (const TCanvasCall& s : stones)
        EXPECT_EQ(s.State.Fill.Color, TAlphaColors::Black);
    const QList<TCanvasCall> texts = rec.Of(TCanvasOp::FillText);
    ASSERT_EQ(rec.Texts(), QStringList({"1", "3"}));
    EXPECT_EQ(texts[0].Rect.center().x(), 80);
    EXPECT_EQ(texts[0].Rect.top(), 330 - 10 + 380 / 150);
    EXPECT_EQ(texts[0].State.Fill.Color, TAlphaColors::White);
    EXPECT_EQ(texts[0].State.Font.Size, 20);

    // The canvas is left as it was found.
    EXPECT_EQ(canvas.Stroke.Thickness, 2);
    EXPECT_EQ(canvas.Font, TCanvasFont());
}

TEST(PrintBoard, NotesListTheHiddenMovesBeforeTheShownOne)
{
    TPrintBoard board(Example);
    TCanvasRecorder rec;
    const TPrintStyle notes = NotesStyle(PlainStyle());
    board.DrawJie(rec, notes);

    // One group: white 2, white 4, "=", black 1, each a cell wide from the left edge.
    EXPECT_EQ(rec.Texts(), QStringList({"2", "4", "=", "1"}));
    const QList<TCanvasCall> stones = Stones(rec, 10);
    ASSERT_EQ(stones.size(), 3);
    const double top = notes.YPos;
    EXPECT_EQ(stones[0].Rect, QRectF(10, top, 19, 19)); // nearest(20 x 0.95)
    EXPECT_EQ(stones[1].Rect.left(), 30);
    EXPECT_EQ(stones[2].Rect.left(), 70);
    EXPECT_EQ(stones[0].State.Fill.Color, TAlphaColors::White);
    EXPECT_EQ(stones[1].State.Fill.Color, TAlphaColors::White);
    EXPECT_EQ(stones[2].State.Fill.Color, TAlphaColors::Black);
    const QList<TCanvasCall> texts = rec.Of(TCanvasOp::FillText);
    EXPECT_EQ(texts[2].Rect, QRectF(50, top, 20, 20));
    EXPECT_EQ(texts[0].State.Fill.Color, TAlphaColors::Black);
    EXPECT_EQ(texts[3].State.Fill.Color, TAlphaColors::White);
    // The strip behind the line is painted white first.
    EXPECT_EQ(rec.Calls[0].Op, TCanvasOp::FillRect);
    EXPECT_EQ(rec.Calls[0].Rect, QRectF(10, top, 380, 20));
}

TEST(PrintBoard, HandicapStonesAreUnlabelledAndLabelsStartAfterThem)
{
    TPrintBoard board(QStringLiteral("B[DQBQD];W[QQ];B[QC];"));
    TCanvasRecorder rec;
    board.Draw(rec, PlainStyle());
    const QList<TCanvasCall> stones = Stones(rec);
    ASSERT_EQ(stones.size(), 4);
    int black = 0;
    for (const TCanvasCall& s : stones)
        black += s.State.Fill.Color == TAlphaColors::Black;
    EXPECT_EQ(black, 3);
    // White's move Q/Q is number 2, labelled 1; black's Q/C is labelled 2.
    EXPECT_EQ(Labels(rec), (QList<std::pair<QString, double>>{{"1", 320}, {"2", 320}}));
}

TEST(PrintBoard, PageRangesLeaveLaterMovesOutAndEarlierOnesUnnumbered)
{
    // Moves 1 to 120 on their own points, but 110 is played again on the point of 5, and 60
    // and 115 on the point of 58: 117 stones and the notes (60, 58), (110, 5), (115, 58).
    QString moves = DistinctMoves(1, 120);
    moves.replace(6 * 109, 6, "W[" + DistinctPoint(5) + "];");
    moves.replace(6 * 59, 6, "W[" + DistinctPoint(58) + "];");
    moves.replace(6 * 114, 6, "B[" + DistinctPoint(58) + "];");
    TPrintBoard board(moves);

    struct TCase {
        int32_t StartHand, ShowToHand;
        int Stones;
        int Labels;
        QStringList Notes;
    };
    const TCase cases[] = {
        {1, 50, 50, 50, {}},
        {51, 100, 99, 49, {"60", "=", "58"}},
        // 5 and 58 are shown unnumbered on this page, so their note stones carry marks.
        {101, 120, 117, 18, {"110", "=", "115", "="}},
    };
    for (const TCase& t : cases) {
        TPrintStyle style = PlainStyle();
        style.StartHand = t.StartHand;
        style.StartShowHand = t.StartHand;
        style.ShowToHand = t.ShowToHand;
        TCanvasRecorder rec;
        board.Draw(rec, style);
        EXPECT_EQ(Stones(rec).size(), t.Stones) << t.StartHand;
        const QStringList labels = rec.Texts();
        EXPECT_EQ(labels.size(), t.Labels) << t.StartHand;
        for (const QString& l : labels) {
            EXPECT_GE(l.toInt(), t.StartHand) << t.StartHand;
            EXPECT_LE(l.toInt(), t.ShowToHand) << t.StartHand;
        }
        rec.Clear();
        board.DrawJie(rec, NotesStyle(style));
        EXPECT_EQ(rec.Texts(), t.Notes) << t.StartHand;
    }
    // Labels run on from StartShowHand.
    TPrintStyle style = PlainStyle();
    style.StartHand = 101;
    style.StartShowHand = 1;
    TCanvasRecorder rec;
    board.Draw(rec, style);
    EXPECT_TRUE(rec.Texts().contains("20"));
    EXPECT_FALSE(rec.Texts().contains("120"));
}

TEST(PrintBoard, AnUnnumberedShownStoneGetsTheSameMarkInTheNotesAndOnTheBoard)
{
    // On a page from move 101: 110 and 112 are played on D/S, where move 5 stands, and 111
    // on the point of move 7 (G/A).
    QString moves = DistinctMoves(1, 112);
    moves.replace(6 * 4, 6, "B[DS];");
    moves.replace(6 * 109, 6, "W[DS];");
    moves.replace(6 * 110, 6, "B[" + DistinctPoint(7) + "];");
    moves.replace(6 * 111, 6, "W[DS];");
    TPrintBoard board(moves);
    for (bool coordinates : {false, true}) {
        TPrintStyle style = PlainStyle();
        style.ShowStat = coordinates;
        style.StartHand = style.StartShowHand = 101;
        TCanvasRecorder rec;
        board.Draw(rec, style);
        // D/S is column 4, line 2 from the top; with coordinates the cells are 19 units.
        const QPointF ds = coordinates ? QPointF(10 + 86, 20 + 48) : PlainCentre(4, 2);
        bool drawn = false;
        for (const TCanvasCall& s : Stones(rec))
            drawn |= s.Centre() == ds && s.State.Fill.Color == TAlphaColors::Black;
        ASSERT_TRUE(drawn) << coordinates;
        if (!coordinates) {
            EXPECT_FALSE(rec.Texts().contains("5"));
        }

        rec.Clear();
        // The notes further below the board than half a cell, as a printed page has them.
        style.YPos += style.BoardWidth + 24;
        board.DrawJie(rec, style);
        // Group 110, 112 = 5 (a triangle on black 5), then 111 = 7 (a square on black 7).
        EXPECT_EQ(rec.Texts(), QStringList({"110", "112", "=", "111", "="})) << coordinates;
        const QList<TCanvasCall> triangles = rec.Of(TCanvasOp::FillPolygon);
        ASSERT_EQ(triangles.size(), 2) << coordinates;
        EXPECT_EQ(rec.Of(TCanvasOp::DrawRect).size(), 2) << coordinates;
        EXPECT_EQ(triangles[0].State.Fill.Color, TAlphaColors::White);
        // The first triangle is on note stone 5, the second on D/S of the board: its top
        // corner g above the stone's centre.
        const double unit = style.BoardWidth / (coordinates ? 20.0 : 19.0);
        const int32_t g = int32_t(std::lrint(unit * 0.35));
        EXPECT_EQ(triangles[1].Points[0], QPointF(ds.x(), ds.y() - g)) << coordinates;
    }
}

TEST(PrintBoard, WithoutADrawnBoardMarksGoHalfACellAboveTheNotesOnSmallBoardsToo)
{
    // Move 13 on the point of move 1, column A and row A: the bottom-left corner of a
    // 9-line board.
    TPrintBoard board(DistinctMoves(1, 12) + "B[AA];");
    board.SetBoardSize(9);
    TPrintStyle style = PlainStyle();
    style.BoardWidth = 360; // 40-unit cells
    style.StartHand = style.StartShowHand = 13;
    const QPointF a1(10 + 20, 20 + 8 * 40 + 20);
    const double unit = 360 / 19.0;
    style.YPos += style.BoardWidth + int32_t(unit / 2);
    TCanvasRecorder rec;
    board.DrawJie(rec, style);
    const QList<TCanvasCall> triangles = rec.Of(TCanvasOp::FillPolygon);
    ASSERT_EQ(triangles.size(), 2);
    const int32_t g = int32_t(std::lrint(unit * 0.35));
    EXPECT_NEAR(triangles[1].Points[0].x(), a1.x(), 0.5);
    EXPECT_NEAR(triangles[1].Points[0].y(), a1.y() - g, 1);
}

TEST(PrintBoard, CoordinatesAddAMarginWithRowNumbersAndColumnLetters)
{
    TPrintBoard board(Example);
    TPrintStyle style = PlainStyle();
    style.ShowStat = true;
    style.ShowSide = true;
    TCanvasRecorder rec;
    board.Draw(rec, style);
    // 20 cells of 19 units: the first line one and a half cells in.
    const QList<TCanvasCall> lines = rec.Of(TCanvasOp::DrawLine);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0].Points,
              QPolygonF(QList<QPointF>{{10 + 28.5, 20 + 28.5}, {10 + 28.5, 20 + 370.5}}));
    const QList<TCanvasCall> frame = rec.Of(TCanvasOp::DrawRect);
    ASSERT_EQ(frame.size(), 1);
    EXPECT_EQ(frame[0].Rect, QRectF(QPointF(11, 21), QPointF(389, 399)));
    const QStringList texts = rec.Texts();
    ASSERT_EQ(texts.size(), 19 + 19 + 2);
    EXPECT_EQ(texts.mid(0, 3), QStringList({"19", "18", "17"}));
    EXPECT_EQ(texts[18], "1");
    EXPECT_EQ(texts.mid(19, 10), QStringList({"A", "B", "C", "D", "E", "F", "G", "H", "J", "K"}));
    const TCanvasCall top = rec.Of(TCanvasOp::FillText).value(18);
    EXPECT_EQ(top.State.Font, (TCanvasFont{QStringLiteral("Times New Roman"), 9, true}));
    EXPECT_NEAR(top.Rect.top(), 20 + 19 + 19 / 3.0, 0.01);
}

TEST(PrintBoard, NoteGroupsWrapToTheNextLine)
{
    // Twenty points each played twice: twenty groups of three cells and "=;   ".
    QString moves = DistinctMoves(1, 20);
    for (int k = 1; k <= 20; ++k)
        moves += (k % 2 ? "W[" : "B[") + DistinctPoint(k) + "];";
    TPrintBoard board(moves);
    TCanvasRecorder rec;
    board.DrawJie(rec, NotesStyle(PlainStyle()));
    const QList<TCanvasCall> strips = rec.Of(TCanvasOp::FillRect);
    ASSERT_GE(strips.size(), 2);
    EXPECT_EQ(strips[1].Rect.top(), strips[0].Rect.top() + 20);
    // No stone runs past the board's right edge.
    for (const TCanvasCall& s : Stones(rec, 10))
        EXPECT_LE(s.Rect.right(), 10 + 380 + 1);
    EXPECT_EQ(rec.Texts().count("="), 20);
}

TEST(PrintBoard, ShapeMarksFollowTheirGeometryAndRestoreTheCanvas)
{
    struct TCase {
        int32_t Kind;
        TCanvasOp Op;
        QPolygonF Points; // corners or line ends; for a circle or square, its box corners
    };
    // Size 40: g = nearest(14) = 14, r = nearest(9.898) = 10, nearest(14 x 0.866) = 12.
    const TCase cases[] = {
        {0, TCanvasOp::DrawPolygon, QPolygonF({{100, 86}, {88, 107}, {112, 107}})},
        {1, TCanvasOp::DrawRect, QPolygonF(QList<QPointF>{{90, 90}, {110, 110}})},
        {2, TCanvasOp::DrawEllipse, QPolygonF(QList<QPointF>{{86, 86}, {114, 114}})},
        {3, TCanvasOp::DrawLine, QPolygonF(QList<QPointF>{{100, 86}, {100, 114}})},
        {4, TCanvasOp::DrawLine, QPolygonF(QList<QPointF>{{90, 90}, {110, 110}})},
    };
    for (const TCase& t : cases) {
        TCanvasRecorder rec;
        TPrintCanvas& c = rec;
        c.Stroke = {0xFF00FF00, 5};
        c.Fill = {0xFF123456, TBrushKind::None};
        DrawShapeMark(TAlphaColors::White, c, t.Kind, 100, 100, 40);
        const QList<TCanvasCall> calls = rec.Of(t.Op);
        ASSERT_FALSE(calls.isEmpty()) << t.Kind;
        const TCanvasCall& call = calls[0];
        if (t.Op == TCanvasOp::DrawPolygon || t.Op == TCanvasOp::DrawLine)
            EXPECT_EQ(call.Points, t.Points) << t.Kind;
        else
            EXPECT_EQ(call.Rect, QRectF(t.Points[0], t.Points[1])) << t.Kind;
        EXPECT_EQ(call.State.Stroke.Thickness, 2) << t.Kind;
        EXPECT_EQ(call.State.Stroke.Color, t.Kind >= 3 ? TAlphaColors::White : TAlphaColors::Black)
            << t.Kind;
        // The outlined shapes are filled in the mark's colour under the black outline.
        if (t.Kind <= 2) {
            ASSERT_EQ(rec.Calls.size(), 2) << t.Kind;
            EXPECT_EQ(rec.Calls[0].State.Fill,
                      (TCanvasFill{TAlphaColors::White, TBrushKind::Solid}));
        }
        EXPECT_EQ(c.Stroke, (TCanvasStroke{0xFF00FF00, 5})) << t.Kind;
        EXPECT_EQ(c.Fill, (TCanvasFill{0xFF123456, TBrushKind::None})) << t.Kind;
    }
    TCanvasRecorder rec;
    DrawShapeMark(TAlphaColors::Black, rec, 5, 100, 100, 40);
    EXPECT_TRUE(rec.Calls.isEmpty());
}

TEST(PrintBoard, NumberTextIsBoldTimesAtItsCornerAndThePageFontComesBack)
{
    TCanvasRecorder rec;
    TPrintCanvas& c = rec;
    c.Font = {QStringLiteral("宋体"), 14, false};
    DrawNumberText(0xFFFF0000, c, QStringLiteral("日期：2024"), 30, 40, 11);
    ASSERT_EQ(rec.Calls.size(), 1);
    const TCanvasCall& t = rec.Calls[0];
    EXPECT_EQ(t.State.Font, (TCanvasFont{QStringLiteral("Times New Roman"), 11, true}));
    EXPECT_EQ(t.State.Fill.Color, 0xFFFF0000u);
    EXPECT_EQ(t.Opacity, 1);
    EXPECT_EQ(t.Rect.topLeft(), QPointF(30, 40));
    EXPECT_EQ(c.Font, (TCanvasFont{QStringLiteral("宋体"), 14, false}));
    c.Font = t.State.Font;
    EXPECT_FLOAT_EQ(t.Rect.width(), c.TextWidth(QStringLiteral("日期：2024")));
    EXPECT_FLOAT_EQ(t.Rect.height(), c.TextHeight(QStringLiteral("日期：2024")));
}

TEST(PrintBoard, TheExamplePrintsAsAReadablePage)
{
    if (!PdfToolsFound())
        GTEST_SKIP() << "poppler-utils missing";
    QTemporaryDir dir;
    TPrinter printer(dir.filePath("diagram.pdf"));
    printer.SetOrientation(TPrinterOrientation::poLandscape);
    printer.BeginDoc();
    TPrintCanvas& c = printer.Canvas();
    c.Font = {QStringLiteral("宋体"), 14, false};
    c.Stroke = {TAlphaColors::Black, 2};
    TPrintBoard board(Example);
    const TPrintStyle style = PlainStyle();
    board.Draw(c, style);
    board.DrawJie(c, NotesStyle(style));
    printer.EndDoc();

    const QString file = printer.PrintedFiles().value(0);
    const QString text = PdfText(file);
    EXPECT_TRUE(text.contains(QRegularExpression("2\\s+4\\s+=\\s+1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("\\b3\\b"))) << text.toStdString();

    const QImage page = PdfPage(file, 1, CanvasUnitsPerInch);
    ASSERT_FALSE(page.isNull());
    const int left = (page.width() - printer.PageWidth()) / 2;
    const int top = (page.height() - printer.PageHeight()) / 2;
    const auto grey = [&](QPointF p, double dx = 0, double dy = 0) {
        return qGray(page.pixel(int(left + p.x() + dx), int(top + p.y() + dy)));
    };
    // Black stone 1 on D/D (its white number aside), white stone 2 in the notes.
    EXPECT_LT(grey(PlainCentre(4, 16), -7, 0), 60);
    EXPECT_LT(grey(PlainCentre(5, 15), 0, -7), 60);
    EXPECT_GT(grey(QPointF(10 + 9.5, 410 + 9.5), -6, 0), 200);
    // An empty point between two lines stays white.
    EXPECT_GT(grey(PlainCentre(8, 8), 10, 10), 200);
}
