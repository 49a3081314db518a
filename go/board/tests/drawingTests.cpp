// The painted board checked by pixels: stones, labels, star points, the last-move mark, move
// numbers, marks, drawings and the pictures the board makes itself when files are missing.
#include <QDir>
#include <QPainter>
#include <array>
#include <cmath>
#include <cstring>

#include "boardTestUtil.h"

using namespace board_test;
using namespace board_test::pixels;

namespace {

bool IsBlackStone(const QImage& I, int X, int Y)
{
    return Gray(I, X, Y) < 90;
}

bool IsWhiteStone(const QImage& I, int X, int Y)
{
    return Gray(I, X, Y) > 160 && qBlue(I.pixel(X, Y)) > 160;
}

// The board's wood: warm, red well above blue.
bool IsWood(const QImage& I, int X, int Y)
{
    const QRgb p = I.pixel(X, Y);
    return qRed(p) > qBlue(p) + 50 && qGray(p) > 120;
}

bool LightRed(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 140 && qBlue(p) < 140;
}

// A one-coloured picture.
QImage Solid(QColor Colour, int Side = 16)
{
    QImage i(Side, Side, QImage::Format_ARGB32);
    i.fill(Colour);
    return i;
}

} // namespace

TEST_F(BoardTest, StonesFillTheirSquaresAtTwoWidths)
{
    struct TCase {
        int Width;
        bool Labels;
    };
    for (const TCase& w : {TCase{400, true}, TCase{800, false}}) {
        SCOPED_TRACE(w.Width);
        Make(w.Width);
        Board->SetShowCor(w.Labels);
        Play({Move(1, 4, 4), Move(2, 16, 10)});
        const QImage& img = Board->BoardBackGround();
        ASSERT_EQ(img.size(), QSize(w.Width, w.Width));
        const double s = w.Labels ? w.Width / 20.0 : w.Width / 19.0;
        const double offset = w.Labels ? 0 : s / 2 - s;
        for (int colour : {1, 2}) {
            const int col = colour == 1 ? 4 : 16, row = colour == 1 ? 4 : 10;
            const double cx = col * s + offset, cy = row * s + offset, r = s / 2;
            const auto stone = colour == 1 ? IsBlackStone : IsWhiteStone;
            EXPECT_TRUE(stone(img, int(cx), int(cy)));
            EXPECT_TRUE(stone(img, int(cx + 0.5 * r), int(cy + 0.5 * r)));
            EXPECT_TRUE(stone(img, int(cx - 0.5 * r), int(cy - 0.5 * r)));
            EXPECT_TRUE(IsWood(img, int(cx + 0.8 * r), int(cy + 0.8 * r)));
            EXPECT_TRUE(IsWood(img, int(cx - 0.8 * r), int(cy + 0.8 * r)));
        }
    }
}

TEST_F(BoardTest, LabelsTakeTheMarginOnlyWhenShown)
{
    Play({Move(1, 4, 4)});
    const QImage with = Board->BoardBackGround();
    // The letter A over column 1 and the number 1 beside row 1, step 20.
    EXPECT_GT(Count(with, QRect(14, 0, 12, 12), Dark), 3);
    EXPECT_GT(Count(with, QRect(2, 14, 12, 12), Dark), 3);
    EXPECT_EQ(Count(with, QRect(30, 0, 5, 14), Dark), 0);
    // Switching labels off empties the position and moves the first line to half a step.
    Board->SetShowCor(false);
    EXPECT_EQ(At(4, 4), 0);
    const QImage without = Board->BoardBackGround();
    EXPECT_EQ(Count(without, QRect(0, 0, 400, 9), Dark), 0);
    EXPECT_GT(Count(without, QRect(100, 10, 20, 2), Dark), 15);
    EXPECT_EQ(Board->Geometry().Step(), 400.0 / 19);
}

TEST_F(BoardTest, StarPointsStandWhereTheBoardSizeWantsThem)
{
    const QMap<int, QList<QPoint>> stars = {
        {9, {{3, 3}, {7, 3}, {5, 5}, {3, 7}, {7, 7}}},
        {13, {{7, 7}, {4, 4}, {10, 4}, {4, 10}, {10, 10}}},
        {19, {{4, 4}, {4, 10}, {4, 16}, {10, 4}, {10, 10}, {10, 16}, {16, 4}, {16, 10}, {16, 16}}},
        {12, {}},
    };
    for (auto it = stars.cbegin(); it != stars.cend(); ++it) {
        SCOPED_TRACE(it.key());
        Board->SetBoardsize(it.key());
        const QImage& img = Board->BoardBackGround();
        const go::TBoardGeometry g = Board->Geometry();
        const int d = std::max(1, int(g.Step() / 12));
        for (int c = 1; c <= it.key(); ++c) {
            for (int r = 1; r <= it.key(); ++r) {
                const QPointF at = g.Centre(c, r);
                const bool black = Gray(img, int(at.x()) + d, int(at.y()) + d) < 60;
                EXPECT_EQ(black, it.value().contains(QPoint(c, r))) << c << "," << r;
            }
        }
    }
}

TEST_F(BoardTest, TheLastMoveMarkSitsOnTheCurrentMove)
{
    QWidget mark(Board.get());
    mark.setAutoFillBackground(true);
    mark.setPalette(QPalette(Qt::red));
    Board->SetActiveIndicator(&mark, 9, 9);
    EXPECT_TRUE(mark.isHidden());
    Play({Move(1, 4, 4), Move(2, 10, 3)});
    auto painted = [this] {
        QImage img(Board->size(), QImage::Format_ARGB32);
        Board->render(&img);
        return img;
    };
    // Step 20: the mark is a third of a step, up and left of the stone's centre (200, 60).
    QImage img = painted();
    EXPECT_FALSE(mark.isHidden());
    EXPECT_GT(Count(img, QRect(195, 53, 4, 4), Red), 12);
    EXPECT_EQ(Count(img, QRect(70, 70, 20, 20), Red), 0);
    Board->GotoStep(-2);
    img = painted();
    EXPECT_GT(Count(img, QRect(75, 73, 4, 4), Red), 12);
    // Off while the host hides the indicator, and without a current move.
    Board->ShowIndicator(false);
    EXPECT_EQ(Count(painted(), QRect(70, 70, 12, 12), Red), 0);
    Board->ShowIndicator(true);
    Board->Clear();
    EXPECT_TRUE(mark.isHidden());
    Board->SetActiveIndicator(nullptr, 1, 1);
    Expected = {"Error in SetActiveIndicator"};
}

TEST_F(BoardTest, MoveNumbersShowOnlyWhenSwitchedOn)
{
    Play({Move(1, 4, 4), Move(2, 5, 5)});
    const QRect black(70, 70, 20, 20), white(90, 90, 20, 20);
    EXPECT_EQ(Count(Board->BoardBackGround(), black, LightRed), 0);
    Board->SetWriteCount(true);
    EXPECT_GT(Count(Board->BoardBackGround(), black, LightRed), 10);
    // Black numbers on the white stone: more dark pixels than the stone's own outline.
    EXPECT_GT(Count(Board->BoardBackGround(), white.adjusted(4, 4, -4, -4), Dark), 10);
    Board->CountStart = 1;
    Board->refreshBoard();
    EXPECT_EQ(Count(Board->BoardBackGround(), black, LightRed), 0);
    Board->SetWriteCount(false);
    EXPECT_EQ(Count(Board->BoardBackGround(), white.adjusted(4, 4, -4, -4), Dark), 0);
}

TEST_F(BoardTest, MarksTakeTheColourOfTheirPoint)
{
    Play({Move(1, 4, 4)});
    Record.GetCurrentStep()->SetGraph("2DD");
    Record.GetCurrentStep()->SetGraph("bFF");
    Record.GetCurrentStep()->SetGraph("0YY");
    Board->refreshBoard();
    const QImage& img = Board->BoardBackGround();
    // A white plus on the black stone at (80, 80), a blue letter on the empty F6.
    EXPECT_GT(Gray(img, 80, 84), 150);
    EXPECT_GT(Gray(img, 84, 80), 150);
    EXPECT_GT(Count(img, QRect(110, 110, 20, 20), Blue), 5);
}

TEST_F(BoardTest, ChosenPointsBecomeMarkersAndADanglingLetterStopsTheMarks)
{
    Record.InitStep->SetGraph("0EE");
    Board->CurrentChosePoint = "DDE";
    Board->refreshBoard();
    ASSERT_EQ(Board->ChosenPointMarkers().size(), 1);
    EXPECT_EQ(Board->ChosenPointMarkers()[0]->geometry(), QRect(70, 70, 20, 20));
    EXPECT_EQ(Count(Board->BoardBackGround(), QRect(95, 95, 10, 10), Blue), 0);
    Board->CurrentChosePoint = "DD";
    Board->refreshBoard();
    EXPECT_GT(Count(Board->BoardBackGround(), QRect(95, 95, 10, 10), Blue), 20);
    Board->Clear();
    EXPECT_TRUE(Board->ChosenPointMarkers().isEmpty());
    EXPECT_TRUE(Board->NeedResponse);
}

TEST_F(BoardTest, FreeStrokesAndTheSelectedDrawing)
{
    // Four points: the path runs through all of them, the curve between the second and the
    // third point included. The lines lie on pixel centres (y 40.5 and 120.5 at width 400).
    const float y1 = 40.5f / 400, y2 = 120.5f / 400, y3 = 240.5f / 400;
    go::TDrawPoint stroke{go::tdFree, {{0.1f, y1}, {0.3f, y1}, {0.3f, y2}, {0.5f, y2}}};
    Record.InitStep->DrawingData = {stroke};
    Board->refreshBoard();
    const QImage& img = Board->BoardBackGround();
    EXPECT_GT(Count(img, QRect(60, 40, 40, 1), Blue), 30);
    EXPECT_GT(Count(img, QRect(140, 120, 40, 1), Blue), 30);
    EXPECT_GT(Count(img, QRect(110, 60, 20, 40), Blue), 20);
    // From the selected drawing on, the pen is red.
    go::TDrawPoint line{go::tdLine, {{0.1f, y3}, {0.4f, y3}}};
    Record.InitStep->DrawingData = {line, stroke};
    Record.InitStep->DrawingSelected = {0, 0};
    Board->refreshBoard();
    EXPECT_GT(Count(Board->BoardBackGround(), QRect(60, 240, 40, 1), Red), 30);
    EXPECT_GT(Count(Board->BoardBackGround(), QRect(60, 40, 40, 1), Red), 30);
}

TEST_F(BoardTest, PlaybackDrawingsAreReadWithinTheirBytes)
{
    // One record of kind 0 holding a line, then the end mark.
    QByteArray buffer;
    auto put32 = [&buffer](int32_t v) { buffer.append(reinterpret_cast<const char*>(&v), 4); };
    auto putPoint = [&buffer](float x, float y) {
        buffer.append(reinterpret_cast<const char*>(&x), 4);
        buffer.append(reinterpret_cast<const char*>(&y), 4);
    };
    put32(0);
    buffer.append(char(0));
    put32(0);
    put32(1 + 4 + 16);
    put32(0);
    buffer.append(char(go::tdLine));
    put32(16);
    putPoint(0.1f, 200.5f / 400);
    putPoint(0.5f, 200.5f / 400);
    put32(0);
    put32(-1);
    Board->isPlaying = true;
    Board->oldPoints = buffer;
    Board->refreshBoard();
    EXPECT_GT(Count(Board->BoardBackGround(), QRect(60, 200, 60, 1), Blue), 50);
    // Every shorter buffer stops at its end.
    for (int cut = 0; cut < buffer.size(); ++cut) {
        Board->oldPoints = buffer.left(cut);
        Board->refreshBoard();
    }
    Board->oldPoints = QByteArray(40, char(0xFF));
    Board->refreshBoard();
}

TEST_F(BoardTest, PicturesAreUsedWhenPresent)
{
    // Without files the board paints its own wood.
    EXPECT_TRUE(IsWood(Board->BoardBackGround(), 5, 5));
    QDir(Folder.path()).mkpath("radiz");
    ASSERT_TRUE(Solid(QColor(0x33, 0x66, 0xCC)).save(Folder.filePath("radiz/board2.png")));
    ASSERT_TRUE(Solid(QColor(0x22, 0xAA, 0x44)).save(Folder.filePath("radiz/board1.png")));
    Board->refreshBoard();
    EXPECT_EQ(Rgb(Board->BoardBackGround(), 5, 5), 0x3366CCu);
    // The second digit of the stone style names the board picture; the first stays.
    Board->SetQiziType("31");
    EXPECT_EQ(Board->QiziType(), "3");
    EXPECT_EQ(Rgb(Board->BoardBackGround(), 5, 5), 0x22AA44u);
    EXPECT_THROW(Board->SetQiziType("x2"), EConvertError);
    EXPECT_EQ(Board->QiziType(), "3");
    // The host's stone pictures are scaled into the stone squares.
    Board->SetQiBuffer(Solid(Qt::red), Solid(Qt::green));
    Play({Move(1, 4, 4), Move(2, 5, 5)});
    EXPECT_EQ(Rgb(Board->BoardBackGround(), 80, 80), 0x00FF00u);
    EXPECT_EQ(Rgb(Board->BoardBackGround(), 100, 100), 0xFF0000u);
    // The work board reads the bitmap beside the program when it is there.
    Make(400);
    EXPECT_FALSE(Board->ChessBoardPicture().isNull());
}

TEST(FreePath, RunsUnbrokenThroughEveryPointOfTheStroke)
{
    for (int n = 2; n <= 9; ++n) {
        SCOPED_TRACE(n);
        QList<go::TRealPoint> points;
        for (int k = 0; k < n; ++k)
            points.append({0.1f * k, k % 2 ? 0.3f : 0.1f});
        QPainterPath path;
        go::AddFreePath(path, points, 100);
        // One move to the first point; every other point is the end of a line or a curve.
        QList<QPointF> ends;
        for (int e = 0; e < path.elementCount(); ++e) {
            const QPainterPath::Element el = path.elementAt(e);
            EXPECT_TRUE(std::isfinite(el.x) && std::isfinite(el.y));
            if (e > 0 && el.isMoveTo())
                ADD_FAILURE() << "the path breaks at element " << e;
            if (!el.isCurveTo() && (e + 1 == path.elementCount() ||
                                    path.elementAt(e + 1).type != QPainterPath::CurveToDataElement))
                ends.append({el.x, el.y});
        }
        ASSERT_EQ(ends.size(), n);
        for (int k = 0; k < n; ++k)
            EXPECT_EQ(ends[k], QPointF(points[k].x * 100.0, points[k].y * 100.0)) << k;
    }
    // Points that coincide give control points on them, never a division by zero.
    const go::TRealPoint p{0.2f, 0.4f}, q{0.6f, 0.4f};
    QPointF c1, c2;
    for (const auto& four :
         {std::array{p, p, p, p}, std::array{p, p, q, q}, std::array{p, q, q, p}}) {
        go::CurveControlPoints(four[0], four[1], four[2], four[3], 100, c1, c2);
        EXPECT_TRUE(std::isfinite(c1.x()) && std::isfinite(c1.y()));
        EXPECT_TRUE(std::isfinite(c2.x()) && std::isfinite(c2.y()));
    }
    // Fewer than two points draw nothing.
    QPainterPath empty;
    go::AddFreePath(empty, {{0.5f, 0.5f}}, 100);
    EXPECT_TRUE(empty.isEmpty());
}
