// The lesson board in replay mode: frames written by the board frame writer, read back with
// the position, last move, numbers and marks, the size marker, and damaged frames.
#include <gtest/gtest.h>

#include "lessonBoardTestUtil.h"

using namespace lesson_test;

namespace {

class LessonFrameTest : public TLessonFixture<TLesson> {};

// The frame a board writes now, as bytes after the time stamp.
QByteArray WrittenFrame(go::TvgWQBoard& Writer)
{
    TMemoryStream s;
    int64_t index = 0;
    Writer.WriteFrameImageToStream(7, s, index);
    return s.Bytes().mid(4);
}

// A teacher's board of 400 x 400 with a record of its own.
struct TTeacher {
    TTeacher()
    {
        Board.resize(400, 400);
        Board.pu = &Record;
        Board.Clear();
    }
    go::TAliasQipu Record;
    TLesson Board;
};

} // namespace

TEST_F(LessonFrameTest, AFrameFromTheWriterShowsTheTeachersBoard)
{
    TTeacher teacher;
    for (const QString& m : {Move(1, 4, 4), Move(2, 16, 16), Move(1, 10, 10)})
        teacher.Board.ReceiveStep(m);
    // A disk on the empty C3, the letter a on the empty E5 and a plus on the black K10.
    teacher.Record.GetCurrentStep()->SetGraph_EX("0CCaEE2KK");
    teacher.Board.SetWriteCount(true);
    Replay();
    TMemoryStream s(WrittenFrame(teacher.Board));
    Board->ReadFrameImageFromStream(s);

    EXPECT_EQ(Board->getCurrentBoardShape(), teacher.Board.getCurrentBoardShape());
    EXPECT_TRUE(Board->WriteCount());
    EXPECT_EQ(Board->NumericBoard().Board[15][15], 2);
    EXPECT_EQ(Board->NumericBoard().GetLastNumber(), 3);
    // The frame leaves the record alone.
    EXPECT_EQ(Record.GetTotalSteps(), 0);
    EXPECT_EQ(Board->CurrentGraphStr, QString("0CCaEE2KK"));

    // Stones, with their numbers: white on the black D4, black on the white Q16.
    EXPECT_GT(InCell(4, 4, pixels::Dark), 150);
    EXPECT_GT(InCell(16, 16, Light), 150);
    const QImage& b = Board->BoardBackGround();
    const QRect numberBox(80 - 5, 80 - 5, 10, 10);
    EXPECT_GT(pixels::Count(b, numberBox, Light), 5);
    EXPECT_GT(pixels::Count(b, numberBox.translated(240, 240), pixels::Dark), 5);
    // The marks: blue on empty points, white on a black stone; the letter's cell is washed.
    EXPECT_GT(InCell(3, 3, pixels::Blue), 40);
    EXPECT_GT(InCell(5, 5, pixels::Blue), 5);
    EXPECT_GT(InCell(5, 5, Washed), InCell(6, 5, Washed) + 100);
    EXPECT_GT(pixels::Count(b, QRect(197, 192, 6, 16), [](QRgb p) { return qGray(p) > 120; }), 10);
    // The last-move indicator on the cell corner of K10, a third of a step wide.
    ASSERT_TRUE(Active);
    EXPECT_FALSE(Active->isHidden());
    EXPECT_EQ(Active->geometry(), QRect(190, 190, 7, 7));
}

TEST_F(LessonFrameTest, TheSizeMarkerSwitchesTheBoardSizeAndBack)
{
    TTeacher teacher;
    teacher.Board.SetBoardsize(9);
    teacher.Record.BoardSize = 9;
    teacher.Board.ReceiveStep(Move(1, 5, 5));
    const QByteArray nine = WrittenFrame(teacher.Board);
    EXPECT_EQ(uint8_t(nine[94]), 108);
    // A 19-line position whose last byte holds three white stones reads 42: no marker.
    go::TBoardFrame white;
    white.Position = Stones({}, {{19, 17}, {19, 18}, {19, 19}});
    ASSERT_EQ(white.Position[94], 42);

    Replay();
    TMemoryStream s(nine);
    Board->ReadFrameImageFromStream(s);
    EXPECT_EQ(Board->BoardSize(), 9);
    EXPECT_EQ(Record.BoardSize, 9);
    EXPECT_EQ(Board->getCurrentBoardShape().size(), 81);
    // A step of 40: the black stone on the centre, a star point on C3.
    EXPECT_GT(InCell(5, 5, pixels::Dark), 900);
    EXPECT_TRUE(pixels::Dark(Board->BoardBackGround().pixel(123, 123)));

    Show(white);
    EXPECT_EQ(Board->BoardSize(), 19);
    EXPECT_EQ(Record.BoardSize, 19);
    for (int row : {17, 18, 19})
        EXPECT_EQ(At(19, row), 2) << row;
    EXPECT_GT(InCell(19, 18, Light), 150);
    // The 19-line board's star points are back.
    EXPECT_TRUE(pixels::Dark(Board->BoardBackGround().pixel(81, 81)));
}

TEST_F(LessonFrameTest, EachFrameBringsItsLastMoveAndNumbers)
{
    Replay();
    go::TBoardFrame f;
    f.Position = Stones({{4, 4}, {5, 5}});
    f.LastColumn = 5;
    f.LastRow = 5;
    f.Numbers = {true, 1, 2, {{3, 3, 1}, {4, 4, 2}}};
    Show(f);
    EXPECT_FALSE(Active->isHidden());
    EXPECT_TRUE(Board->WriteCount());
    EXPECT_EQ(Board->CountStart, 1);
    // Numbers above the start are written: 2 - 1 on E5, nothing on D4.
    EXPECT_GT(pixels::Count(Board->BoardBackGround(), QRect(95, 95, 10, 10), Light), 5);
    EXPECT_EQ(pixels::Count(Board->BoardBackGround(), QRect(75, 75, 10, 10), Light), 0);

    // No last move, no number block: the marker hides and the numbers go.
    f.LastColumn = f.LastRow = 255;
    f.Numbers = {};
    Show(f);
    EXPECT_TRUE(Active->isHidden());
    EXPECT_EQ(Board->NumericBoard().Board[4][4], 0);
    EXPECT_EQ(Board->NumericBoard().GetLastNumber(), 0);
    EXPECT_EQ(pixels::Count(Board->BoardBackGround(), QRect(95, 95, 10, 10), Light), 0);
}

TEST_F(LessonFrameTest, ADamagedFrameIsReportedAndTheNextOneIsShown)
{
    Replay();
    go::TBoardFrame first;
    first.Position = Stones({{4, 4}});
    first.Marks = {{'a', 3, 3}};
    Show(first);
    const QString shape = Board->getCurrentBoardShape();
    const QImage picture = Board->BoardBackGround();

    go::TBoardFrame second;
    second.Position = Stones({}, {{10, 10}});
    TMemoryStream written;
    go::WriteBoardFrame(written, second);
    const QByteArray next = written.Bytes().mid(4);
    written.Clear();
    go::WriteBoardFrame(written, MarksFrame({{'b', 6, 6}}));
    const QByteArray good = written.Bytes().mid(4);
    QByteArray noCode = good;
    noCode[noCode.size() - 7] = 0x0C;
    QByteArray badPoint = good;
    badPoint[0] = 0x03;
    QByteArray offBoard = good;
    offBoard[offBoard.size() - 5] = 20;
    const struct {
        const char* Name;
        QByteArray Bytes;
    } Cases[] = {
        {"a mark of no code", noCode},
        {"a point of value 3", badPoint},
        {"a mark off the board", offBoard},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Name);
        MessageRecorder()->Clear();
        TMemoryStream s(c.Bytes + next);
        EXPECT_NO_THROW(Board->ReadFrameImageFromStream(s));
        EXPECT_EQ(MessageRecorder()->Texts(), QStringList("Error in ReadFrameImageFromStream"));
        EXPECT_EQ(s.Position(), c.Bytes.size());
        EXPECT_EQ(Board->getCurrentBoardShape(), shape);
        EXPECT_TRUE(Board->BoardBackGround() == picture);
        EXPECT_EQ(Board->allchoose[0], QString("CC`a"));
        Board->ReadFrameImageFromStream(s);
        EXPECT_EQ(At(10, 10), 2);
        Show(first);
    }
    // A frame cut short takes the rest of the stream.
    MessageRecorder()->Clear();
    TMemoryStream s(good.left(60));
    Board->ReadFrameImageFromStream(s);
    EXPECT_EQ(s.Position(), s.Size());
    EXPECT_EQ(Board->getCurrentBoardShape(), shape);
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList("Error in ReadFrameImageFromStream"));
    MessageRecorder()->Clear();
}

TEST_F(LessonFrameTest, EllipsesAreFilledGreenAndRectanglesGrey)
{
    Replay();
    go::TBoardFrame f;
    // An ellipse and a rectangle stored, and a rectangle being drawn.
    f.Drawings = {{go::tdCircle, {{0.1f, 0.1f}, {0.3f, 0.3f}}},
                  {go::tdRectangle, {{0.5f, 0.1f}, {0.7f, 0.3f}}}};
    f.Drawing = {go::tdRectangle, {0.1f, 0.6f}, {}, {0.3f, 0.8f}};
    Show(f);
    const QImage& b = Board->BoardBackGround();
    auto greenish = [](QRgb p) { return qGreen(p) > qRed(p) + 20 && qGreen(p) > qBlue(p); };
    auto grey = [](QRgb p) { return std::abs(qRed(p) - qBlue(p)) < 60 && qRed(p) < 200; };
    EXPECT_GT(pixels::Count(b, QRect(75, 75, 10, 10), greenish), 90);
    EXPECT_GT(pixels::Count(b, QRect(235, 75, 10, 10), grey), 90);
    EXPECT_GT(pixels::Count(b, QRect(75, 275, 10, 10), grey), 90);
}
