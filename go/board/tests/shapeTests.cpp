// Every way the board draws a shape (the record's drawings, the playback records, a board
// frame's drawings and the drawing in progress), each kind of shape compared pixel by pixel
// with the pictures in data/shapes.
#include "platform/ui/testmain/testPaths.h"
#include <QDir>
#include <QImage>
#include <cstring>

#include "viewerTestUtil.h"

using namespace board_test;

namespace {

// The board side of the pictures.
constexpr int ShapeBoardSide = 160;

// The shapes of every scene, in fractions of the width: a line, the box of an ellipse, the box
// of a rectangle and a free stroke.
const QList<go::TRealPoint> LinePoints{{0.15f, 0.2f}, {0.8f, 0.7f}};
const QList<go::TRealPoint> EllipsePoints{{0.2f, 0.25f}, {0.75f, 0.6f}};
const QList<go::TRealPoint> RectanglePoints{{0.7f, 0.8f}, {0.3f, 0.15f}};
const QList<go::TRealPoint> StrokePoints{{0.1f, 0.5f},  {0.25f, 0.2f}, {0.4f, 0.45f}, {0.55f, 0.3f},
                                         {0.7f, 0.75f}, {0.85f, 0.6f}, {0.9f, 0.9f}};

struct TShapeCase {
    const char* Name;
    go::TDrawingType Tool;
    QList<go::TRealPoint> Points;
};

const TShapeCase Shapes[] = {
    {"line", go::tdLine, LinePoints},
    {"ellipse", go::tdCircle, EllipsePoints},
    {"rectangle", go::tdRectangle, RectanglePoints},
    {"free", go::tdFree, StrokePoints},
};

// The same points moved, so that a second shape of a scene stands apart from the first.
QList<go::TRealPoint> Moved(QList<go::TRealPoint> Points, float Dx, float Dy)
{
    for (go::TRealPoint& p : Points)
        p = {p.x + Dx, p.y + Dy};
    return Points;
}

// Little-endian writers of a playback drawing buffer.
void Put32(QByteArray& B, int32_t V)
{
    B.append(reinterpret_cast<const char*>(&V), 4);
}

void PutPoint(QByteArray& B, go::TRealPoint P)
{
    B.append(reinterpret_cast<const char*>(&P.x), 4);
    B.append(reinterpret_cast<const char*>(&P.y), 4);
}

// A playback buffer: a drawing list holding Shape, then the shape in progress of the same kind
// drawn to Current (a free one along Stroke).
QByteArray PlaybackBuffer(const TShapeCase& Shape, go::TRealPoint Current,
                          const QList<go::TRealPoint>& Stroke)
{
    QByteArray list;
    list.append(char(Shape.Tool));
    Put32(list, int32_t(8 * Shape.Points.size()));
    for (const go::TRealPoint& p : Shape.Points)
        PutPoint(list, p);
    QByteArray b;
    Put32(b, 0);
    b.append(char(0));
    Put32(b, 0);
    Put32(b, int32_t(list.size()));
    Put32(b, 0);
    b.append(list);
    Put32(b, 0);
    Put32(b, 3); // the next record is the shape in progress
    Put32(b, 0);
    b.append(char(Shape.Tool));
    if (Shape.Tool == go::tdFree) {
        Put32(b, 0);
        Put32(b, int32_t(8 * Stroke.size()));
        Put32(b, 0);
        for (const go::TRealPoint& p : Stroke)
            PutPoint(b, p);
    }
    Put32(b, 0);
    PutPoint(b, Current);
    return b;
}

class ShapeTest : public TBoardFixture<TCoreBoard> {
protected:
    void SetUp() override
    {
        TBoardFixture<TCoreBoard>::SetUp();
        // A plain board picture keeps the pictures small and the shapes easy to see.
        QDir(Folder.path()).mkpath("radiz");
        QImage plain(8, 8, QImage::Format_ARGB32);
        plain.fill(QColor(0xE8, 0xD8, 0xB0));
        ASSERT_TRUE(plain.save(Folder.filePath("radiz/board2.png")));
        Make(ShapeBoardSide);
    }

    // Compares the board's picture with data/shapes/Name.png.
    static void Compare(const QImage& Shown, const QString& Name)
    {
        SCOPED_TRACE(Name.toStdString());
        const QImage expected(testpaths::SourcePath(TEST_DATA_DIR "/shapes/") + Name + ".png");
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(Differing(Shown.convertToFormat(QImage::Format_ARGB32),
                            expected.convertToFormat(QImage::Format_ARGB32)),
                  0);
    }
};

} // namespace

TEST_F(ShapeTest, RecordDrawingsDrawEveryKindAsBefore)
{
    for (const TShapeCase& shape : Shapes) {
        Record.InitStep->DrawingData = {{shape.Tool, shape.Points}};
        Board->refreshBoard();
        Compare(Board->BoardBackGround(), QString("record-") + shape.Name);
    }
    // From the selected drawing on the pen is red: the second of each pair of shapes.
    for (const TShapeCase& shape : Shapes) {
        go::TDrawPoint first{shape.Tool, shape.Points};
        go::TDrawPoint second{shape.Tool, Moved(shape.Points, 0.05f, 0.1f)};
        Record.InitStep->DrawingData = {first, second};
        Record.InitStep->DrawingSelected = {1, shape.Tool == go::tdFree ? -1 : 0};
        Board->refreshBoard();
        Compare(Board->BoardBackGround(), QString("selected-") + shape.Name);
    }
}

TEST_F(ShapeTest, PlaybackRecordsDrawEveryKindAsBefore)
{
    Board->isPlaying = true;
    for (const TShapeCase& shape : Shapes) {
        Board->DownedPoint = {0.3f, 0.85f};
        Board->oldPoints = PlaybackBuffer(shape, {0.9f, 0.4f}, Moved(StrokePoints, 0, 0.05f));
        Board->refreshBoard();
        Compare(Board->BoardBackGround(), QString("playback-") + shape.Name);
    }
}

TEST_F(ShapeTest, FrameDrawingsDrawEveryKindAsBefore)
{
    go::TAliasQipu shown;
    for (const TShapeCase& shape : Shapes) {
        // The writer holds one stored drawing and draws a second one of the same kind.
        Record.InitStep->DrawingData = {{shape.Tool, shape.Points}};
        Board->DrawingType = shape.Tool;
        Board->MouseDownPos = {0.1f, 0.9f};
        Board->MouseRealPos = {0.6f, 0.95f};
        Board->FSegment =
            shape.Tool == go::tdFree ? Moved(StrokePoints, 0, 0.05f) : QList<go::TRealPoint>{};
        TMemoryStream s;
        int64_t index = 0;
        Board->WriteFrameImageToStream(7, s, index);
        TCoreBoard reader;
        reader.pu = &shown;
        reader.resize(ShapeBoardSide, ShapeBoardSide);
        reader.refreshBoard();
        s.SetPosition(4);
        reader.ReadFrameImageFromStream(s);
        Compare(reader.BoardBackGround(), QString("frame-") + shape.Name);
    }
}

TEST_F(ShapeTest, TheDrawingInProgressDrawsEveryKindAsBefore)
{
    Board->NowIsDrawing = true;
    for (const TShapeCase& shape : Shapes) {
        Board->DrawingType = shape.Tool;
        Board->MouseDownPos = shape.Points[0];
        Board->MouseRealPos = shape.Points[1];
        Board->FSegment = shape.Tool == go::tdFree ? shape.Points : QList<go::TRealPoint>{};
        Board->refreshBoard();
        Compare(Board->BoardBackGround(), QString("pending-") + shape.Name);
    }
}

TEST(ShapeFillTest, TheViewerFillsEllipsesAndRectanglesAsBefore)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SetProgramFolder(folder.path());
    QDir(folder.path()).mkpath("radiz");
    QImage plain(8, 8, QImage::Format_ARGB32);
    plain.fill(QColor(0xE8, 0xD8, 0xB0));
    ASSERT_TRUE(plain.save(folder.filePath("radiz/board2.png")));
    go::TAliasQipu record;
    TViewer viewer;
    viewer.resize(ShapeBoardSide, ShapeBoardSide);
    viewer.pu = &record;
    record.InitStep->DrawingData = {{go::tdCircle, EllipsePoints},
                                    {go::tdRectangle, RectanglePoints}};
    viewer.refreshBoard();
    const QImage expected(testpaths::SourcePath(TEST_DATA_DIR "/shapes/viewer-filled.png"));
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(Differing(viewer.BoardBackGround().convertToFormat(QImage::Format_ARGB32),
                        expected.convertToFormat(QImage::Format_ARGB32)),
              0);
    SetProgramFolder(QString());
}
