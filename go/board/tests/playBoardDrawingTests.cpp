// The play board's drawing read back by pixels: star points, stones from the lent pictures,
// marks, continuation letters, the counting squares, the three markers, the back buffer's
// rebuild and the board picture file.
#include <QDir>
#include <cmath>

#include "playBoardHost.h"

using namespace play_test;
using namespace board_test::pixels;

namespace {

bool PlayBright(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
}

// The board's own wood: warm, red well above blue.
bool PlayWood(QRgb p)
{
    return qRed(p) > qBlue(p) + 50 && qGray(p) > 120;
}

// Darker than the wood: the ink of small antialiased text.
bool Ink(QRgb p)
{
    return qGray(p) < 130;
}

bool Same(QRgb p, const QColor& c)
{
    return qAbs(qRed(p) - c.red()) < 8 && qAbs(qGreen(p) - c.green()) < 8 &&
           qAbs(qBlue(p) - c.blue()) < 8;
}

// The inside of a point's cell, clear of its grid lines.
QRect InnerCell(const go::TBoardGeometry& G, int Column, int Row)
{
    return go::RoundedRect(G.Cell(Column, Row)).adjusted(2, 2, -2, -2);
}

} // namespace

TEST_F(PlayBoardTest, StarPointsFollowTheBoardSize)
{
    MakePlay(800);
    for (int size : {9, 10, 11, 13, 15, 17, 19}) {
        SCOPED_TRACE(size);
        Board->SetBoardSize(size);
        const go::TBoardGeometry g = Board->Geometry();
        const QList<QPoint> stars = g.StarPoints();
        EXPECT_EQ(stars.size(), size == 10 ? 0 : size <= 13 ? 5 : 9);
        // A pixel off the lines, well inside a star point's disc of s / 6.
        const int off = qMax(2, int(std::lround(g.Step() / 12)));
        int drawn = 0;
        for (int c = 1; c <= size; ++c) {
            for (int r = 1; r <= size; ++r) {
                const QPoint at = g.Centre(c, r).toPoint() + QPoint(off, off);
                const bool dark = Dark(Board->BoardPicture().pixel(at));
                EXPECT_EQ(dark, stars.contains(QPoint(c, r))) << c << "," << r;
                drawn += dark ? 1 : 0;
            }
        }
        EXPECT_EQ(drawn, stars.size());
    }
}

TEST_F(PlayBoardTest, StonesComeFromTheLentPicturesInTheirBoxes)
{
    // Step 20: D4's box is one pixel higher and one wider than its cell, x 70-90 and y 69-89.
    Play({Move(1, 4, 4), Move(2, 16, 16)});
    const QImage& img = Board->BoardBackGround();
    for (QPoint in : {QPoint(70, 69), QPoint(90, 69), QPoint(70, 89), QPoint(90, 89)})
        EXPECT_TRUE(Same(img.pixel(in), BlackPicture)) << in.x() << "," << in.y();
    for (QPoint out : {QPoint(69, 80), QPoint(91, 80), QPoint(80, 68), QPoint(80, 90)})
        EXPECT_FALSE(Same(img.pixel(out), BlackPicture)) << out.x() << "," << out.y();
    EXPECT_TRUE(Same(img.pixel(320, 320), WhitePicture));
    // A picture the host did not find: the board's own shaded stone, a disc in the same box.
    Board->SetQiBuffer(StonePicture(WhitePicture), QImage());
    Board->refreshBoard();
    EXPECT_TRUE(Dark(img.pixel(80, 80)));
    EXPECT_TRUE(PlayWood(img.pixel(71, 70)));
    EXPECT_TRUE(Same(img.pixel(320, 320), WhitePicture));
}

TEST_F(PlayBoardTest, MarksAreReadInWholeTriplesAndColouredByTheirPoint)
{
    Play({Move(1, 4, 4), Move(2, 16, 16)});
    const go::TBoardGeometry g = Board->Geometry();
    go::TStepNode* node = Record.GetCurrentStep();
    Board->refreshBoard();
    const QImage plain = Board->BoardBackGround();
    // An upper-case letter code draws nothing; a fourth character is ignored.
    node->SetGraph_EX("AkkBll");
    Board->refreshBoard();
    EXPECT_EQ(Board->BoardBackGround(), plain);
    node->SetGraph_EX("0kkx");
    Board->refreshBoard();
    const QImage one = Board->BoardBackGround();
    EXPECT_GT(Count(one, InnerCell(g, 10, 10), Blue), 20);
    int changed = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            changed += one.pixel(x, y) != plain.pixel(x, y) && !g.Cell(10, 10).contains(x, y);
    EXPECT_EQ(changed, 0);
    // A letter: blue on an empty point, white on a black stone, black on a white stone.
    node->SetGraph_EX("akkbddcqq");
    Board->refreshBoard();
    const QImage& img = Board->BoardBackGround();
    EXPECT_GT(Count(img, InnerCell(g, 10, 10), Blue), 10);
    EXPECT_GT(Count(img, InnerCell(g, 4, 4), PlayBright), 10);
    EXPECT_GT(Count(img, InnerCell(g, 16, 16), [](QRgb p) { return qGray(p) < 120; }), 5);
    EXPECT_EQ(Count(img, InnerCell(g, 10, 10), PlayBright), 0);
}

TEST_F(PlayBoardTest, ContinuationsAreLetteredOnWhiteCells)
{
    Play({Move(1, 4, 4), Move(2, 16, 16)});
    Board->GotoStep(-2);
    // A variation at the first move: white Q4 beside the line's Q16.
    Record.AddStep(16, 4, 2);
    Board->GotoStep(-2);
    const go::TBoardGeometry g = Board->Geometry();
    const QImage& img = Board->BoardBackGround();
    EXPECT_EQ(Board->CurrentWritedStr, "QQQD");
    for (QPoint p : {QPoint(16, 16), QPoint(16, 4)}) {
        const QRect cell = InnerCell(g, p.x(), p.y());
        EXPECT_TRUE(PlayBright(img.pixel(cell.topLeft())));
        EXPECT_GT(Count(img, cell, Blue), 10);
    }
}

TEST_F(PlayBoardTest, CountingShowsAreasAndDeadStonesBySquares)
{
    const struct {
        const char* Name;
        QStringList Moves;
        const char* Dead;
        QPoint Point;
        bool (*Square)(QRgb);
    } cases[] = {
        {"black area", {Move(1, 5, 5)}, "", {1, 1}, Dark},
        {"white area", {Move(2, 5, 5)}, "", {1, 1}, PlayBright},
        {"a dead stone in no one's area",
         {Move(1, 5, 5), Move(2, 5, 6), Move(1, 1, 1)},
         "aa",
         {1, 1},
         Red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MakePlay(400);
        Board->SetBoardSize(9);
        Play(c.Moves);
        // The room's counting entry counts at once; a dead stone is then marked.
        Board->SetBoardType(taBTCalc);
        Board->DoRemove(3, "");
        if (*c.Dead)
            Board->DoRemove(1, c.Dead);
        const go::TBoardGeometry g = Board->Geometry();
        const QImage& img = Board->BoardBackGround();
        const QPointF centre = g.Centre(c.Point.x(), c.Point.y());
        EXPECT_TRUE(c.Square(img.pixel((centre + QPointF(3, 3)).toPoint())));
        // Outside the square: the wood, or the dead stone drawn again.
        const QPoint edge = (centre + QPointF(g.Step() * 0.4, g.Step() * 0.4)).toPoint();
        EXPECT_TRUE(*c.Dead ? Same(img.pixel(edge), BlackPicture) : PlayWood(img.pixel(edge)));
    }
    // In no one's area an empty point shows no square.
    const go::TBoardGeometry g = Board->Geometry();
    EXPECT_TRUE(
        PlayWood(Board->BoardBackGround().pixel((g.Centre(8, 2) + QPointF(3, 3)).toPoint())));
}

TEST_F(PlayBoardTest, MarkersStandWhereTheMoveAndTheNumbersSay)
{
    // Step 42: the small marker s/3 in the cell's corner, the large one 2s/3 over the stone.
    MakePlay(840);
    EXPECT_TRUE(Small->isHidden());
    EXPECT_TRUE(Large->isHidden());
    // A new size parks the hover marker at (9, 9), its corner half a step before the point.
    EXPECT_EQ(Indicator->geometry(), QRect(357, 357, 28, 28));
    Play({Move(1, 4, 3)});
    EXPECT_EQ(Large->geometry(), QRect(4 * 42 - 14, 3 * 42 - 16, 28, 28));
    EXPECT_FALSE(Large->isHidden());
    EXPECT_TRUE(Small->isHidden());
    Board->SetWriteCount(true);
    EXPECT_EQ(Small->geometry(), QRect(4 * 42 - 21, 3 * 42 - 21, 14, 14));
    EXPECT_FALSE(Small->isHidden());
    EXPECT_TRUE(Large->isHidden());
    // The host's switch hides both; a cleared board has no last move.
    Board->ShowIndicator(false);
    EXPECT_TRUE(Small->isHidden());
    EXPECT_TRUE(Large->isHidden());
    Board->ShowIndicator(true);
    Board->Clear();
    EXPECT_TRUE(Small->isHidden());
    EXPECT_TRUE(Large->isHidden());
    // The hover marker: over an empty point, centred on it; hidden over a stone and over a mark.
    Play({Move(1, 4, 3)});
    Record.GetCurrentStep()->SetGraph_EX("1kk");
    const struct {
        int Column, Row;
        bool Shown;
    } hovers[] = {{6, 6, true}, {4, 3, false}, {10, 10, false}, {10, 11, true}};
    for (const auto& h : hovers) {
        SCOPED_TRACE(testing::Message() << h.Column << "," << h.Row);
        const QPointF c = Board->Geometry().Centre(h.Column, h.Row);
        Board->MouseMove(0, float(c.x()), float(c.y()));
        EXPECT_EQ(!Indicator->isHidden(), h.Shown);
        EXPECT_EQ(Indicator->geometry(), QRect(h.Column * 42 - 14, h.Row * 42 - 14, 28, 28));
    }
}

TEST_F(PlayBoardTest, OnlyAWidthChangeRebuildsTheBackBuffer)
{
    Play({Move(1, 4, 4)});
    Board->resize(400, 360);
    Board->SelfDraw();
    EXPECT_EQ(Board->BoardBackGround().size(), QSize(400, 400));
    EXPECT_EQ(Board->BoardPicture().size(), QSize(400, 400));
    Board->resize(380, 400);
    Board->SelfDraw();
    EXPECT_EQ(Board->BoardBackGround().size(), QSize(380, 400));
    EXPECT_EQ(Board->BoardPicture().size(), QSize(380, 400));
    // The grid follows the new step of 19 pixels.
    EXPECT_TRUE(Dark(Board->BoardPicture().pixel(19, 200)));
    EXPECT_TRUE(Dark(Board->BoardBackGround().pixel(76 + 2, 76 + 2)));
}

TEST_F(PlayBoardTest, TheBoardPictureFileIsTiledOrTheBoardsOwnWoodShows)
{
    // Without a picture: wood, and the grid, the labels and the star points on it.
    const QImage& own = Board->BoardPicture();
    EXPECT_TRUE(PlayWood(own.pixel(50, 50)));
    EXPECT_TRUE(Dark(own.pixel(20, 50)));
    EXPECT_TRUE(Dark(own.pixel(81, 81)));
    EXPECT_GT(Count(own, QRect(14, 0, 13, 12), Ink), 3);
    EXPECT_GT(Count(own, QRect(0, 14, 14, 13), Ink), 3);
    // With radiz/board1.png (picture 1 after creation) the picture is tiled under the grid.
    ASSERT_TRUE(QDir(Folder.path()).mkpath("radiz"));
    QImage green(16, 16, QImage::Format_ARGB32);
    green.fill(QColor(40, 200, 60));
    ASSERT_TRUE(green.save(Folder.filePath("radiz/board1.png")));
    Board->refreshBoard();
    EXPECT_TRUE(Same(Board->BoardPicture().pixel(50, 50), QColor(40, 200, 60)));
    EXPECT_TRUE(Dark(Board->BoardPicture().pixel(20, 50)));
    // The style writers take the next picture at once.
    Board->SetQiziAndBoardtype("23");
    EXPECT_TRUE(PlayWood(Board->BoardPicture().pixel(50, 50)));
    EXPECT_EQ(Board->QiziType(), "2");
}

TEST_F(PlayBoardTest, RecordDrawingsAreFilledLightGrey)
{
    Play({Move(1, 4, 4)});
    const QRgb wood = Board->BoardBackGround().pixel(250, 245);
    const float W = 400;
    Record.GetCurrentStep()->DrawingData = {
        go::TDrawPoint{go::tdRectangle, {{205.5f / W, 205.5f / W}, {305.5f / W, 305.5f / W}}}};
    Board->refreshBoard();
    const QRgb inside = Board->BoardBackGround().pixel(250, 245);
    const QRgb outline = Board->BoardBackGround().pixel(205, 245);
    // The grey fill takes much of the warmth out of the wood; the outline is blue.
    EXPECT_LT(qRed(inside) - qBlue(inside), (qRed(wood) - qBlue(wood)) * 7 / 10);
    EXPECT_GT(qBlue(outline), qRed(outline));
}
