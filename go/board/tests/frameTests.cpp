// Board frames: the packed position, the bytes a board writes, the picture a frame read back
// paints, and the frames a reader refuses whole.
#include <QRandomGenerator>

#include "boardTestUtil.h"
#include "go/board/boardFrame.h"
#include "platform/rtl/streams.h"

using namespace board_test;

namespace {

QByteArray Int32(int32_t v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), 4);
}

QByteArray Point(float x, float y)
{
    QByteArray b(reinterpret_cast<const char*>(&x), 4);
    return b + QByteArray(reinterpret_cast<const char*>(&y), 4);
}

// A block with its length.
QByteArray Block(const QByteArray& Bytes)
{
    return Int32(int32_t(Bytes.size())) + Bytes;
}

// The bytes of a frame after its time stamp: an empty position unless given, no last move,
// and the four blocks.
QByteArray FrameBytes(const QByteArray& Drawing, const QByteArray& Drawings,
                      const QByteArray& Marks, const QByteArray& Numbers,
                      QByteArray Position = QByteArray(95, 0))
{
    return Position + QByteArray(2, char(0xFF)) + Block(Drawing) + Block(Drawings) + Block(Marks) +
           Block(Numbers);
}

// The frame a board writes, decoded.
go::TBoardFrame Written(go::TvgWQBoard& Board)
{
    TMemoryStream s;
    int64_t index = -1;
    Board.WriteFrameImageToStream(7, s, index);
    s.SetPosition(4);
    go::TBoardFrame frame;
    go::ReadBoardFrame(s, frame);
    EXPECT_EQ(s.Position(), s.Size());
    return frame;
}

// A board position of Size lines with random points.
go::TSqureBoard RandomBoard(int Size, QRandomGenerator& Random)
{
    go::TSqureBoard b(Size, go::TSingleLine(Size, 0));
    for (auto& row : b)
        for (uint8_t& p : row)
            p = uint8_t(Random.bounded(3));
    return b;
}

} // namespace

TEST(BoardFramePacking, EveryPositionUnpacksAsPacked)
{
    QRandomGenerator random(20240611);
    for (int size = 1; size <= 19; ++size) {
        for (int k = 0; k < 20; ++k) {
            const go::TSqureBoard b = RandomBoard(size, random);
            go::TSelfDefinedData packed;
            go::PackBoard(b, packed, true);
            EXPECT_EQ(go::MarkedBoardSize(packed), size < 19 && size > 1 ? size : 0);
            go::TSqureBoard back(size, go::TSingleLine(size, 9));
            go::UnpackBoard(packed, back);
            ASSERT_EQ(back, b) << size;
        }
    }
    // Single stones at the corners of the layout.
    go::TSqureBoard b(19, go::TSingleLine(19, 0));
    go::TSelfDefinedData packed;
    b[0][0] = 1;
    b[3][0] = 2;
    b[18][18] = 1;
    go::PackBoard(b, packed);
    EXPECT_EQ(packed[0], 0x81);
    EXPECT_EQ(packed[94], 0x10);
    // A marker reads as three empty points, and a 9-line board packs inside columns 0 to 8.
    packed.fill(0xAA);
    packed[94] = 108;
    go::UnpackBoard(packed, b);
    EXPECT_EQ(b[16][18] + b[17][18] + b[18][18], 0);
    EXPECT_EQ(b[15][18], 2);
    go::PackBoard(go::TSqureBoard(9, go::TSingleLine(9, 2)), packed);
    EXPECT_EQ(packed[42], 0x02);
    EXPECT_EQ(packed[43], 0);
    EXPECT_EQ(packed[45], 0);
}

TEST(BoardFramePacking, NumbersRunIn255s)
{
    EXPECT_EQ(go::RunNumber(254), QByteArray("\xFE"));
    EXPECT_EQ(go::RunNumber(255), QByteArray("\xFF\x00", 2));
    EXPECT_EQ(go::RunNumber(300), QByteArray("\xFF\x2D"));
    EXPECT_EQ(go::RunNumber(-4), QByteArray(1, 0));
}

TEST_F(BoardTest, AnEmptyBoardWithoutARecordWritesTheShortestFrame)
{
    Board->pu = nullptr;
    TMemoryStream s;
    int64_t index = -1;
    Board->WriteFrameImageToStream(0x01020304, s, index);
    EXPECT_EQ(index, 0);
    const QByteArray expected = QByteArray("\x04\x03\x02\x01") + QByteArray(95, 0) +
                                QByteArray(2, char(0xFF)) + QByteArray(16, 0);
    EXPECT_EQ(s.Bytes(), expected);
    // Frames are appended; each knows where it starts.
    Board->WriteFrameImageToStream(0, s, index);
    EXPECT_EQ(index, 117);
    EXPECT_EQ(s.Size(), 234);
    Board->pu = &Record;
}

TEST_F(BoardTest, AFrameCarriesWhatTheBoardShows)
{
    // A black stone on D4 with a circle, the letter a and a star beside it; a next move at D16
    // and two variations at Q4 and Q16.
    PlayBranches();
    Record.GetCurrentStep()->SetGraph_EX("0DDaEE9FF");
    go::TBoardFrame f = Written(*Board);
    EXPECT_EQ(f.LastColumn, 4);
    EXPECT_EQ(f.LastRow, 4);
    const QList<go::TFrameMark> marks = {{0x10, 4, 4}, {'a', 5, 5},  {0x09, 6, 6},
                                         {'A', 4, 16}, {'B', 16, 4}, {'C', 16, 16}};
    EXPECT_EQ(f.Marks, marks);
    EXPECT_FALSE(f.Numbers.Present);
    EXPECT_EQ(f.Drawing.Tool, go::tdNothing);

    // A rectangle being drawn, and a free stroke of three points.
    Board->DrawingType = go::tdRectangle;
    Board->MouseDownPos = {0.25f, 0.5f};
    Board->MouseRealPos = {0.5f, 0.75f};
    TMemoryStream s;
    int64_t index = 0;
    Board->WriteFrameImageToStream(0, s, index);
    EXPECT_EQ(s.Bytes().mid(101, 5), Int32(17) + QByteArray(1, 3));
    Board->DrawingType = go::tdFree;
    Board->FSegment = {{0.1f, 0.1f}, {0.2f, 0.2f}, {0.3f, 0.3f}};
    f = Written(*Board);
    EXPECT_EQ(f.Drawing.Stroke, Board->FSegment);
    EXPECT_EQ(f.Drawing.Current, Board->MouseRealPos);
    s.Clear();
    Board->WriteFrameImageToStream(0, s, index);
    EXPECT_EQ(s.Bytes().mid(101, 4), Int32(33));
    Board->FSegment.clear();

    // Numbers along the line, with the first shown number.
    Board->CountStart = 255;
    Board->SetWriteCount(true);
    f = Written(*Board);
    EXPECT_TRUE(f.Numbers.Present);
    EXPECT_EQ(f.Numbers.CountStart, 255);
    EXPECT_EQ(f.Numbers.LastNumber, 1);
    EXPECT_EQ(f.Numbers.Points, (QList<go::TFrameNumber>{{3, 3, 1}}));
}

TEST_F(BoardTest, AFrameReadBackPaintsTheSamePicture)
{
    Play({Move(1, 4, 4), Move(2, 5, 4), Move(1, 16, 16), Move(2, 4, 16)});
    Board->GotoStep(-2);
    Play({Move(2, 10, 10)});
    Board->GotoStep(-2);
    go::TStepNode* node = Record.GetCurrentStep();
    node->SetGraph_EX("0PP1DD2EDbKK3CC4FF");
    // Drawn after the marks on the board and before them from a frame: kept apart.
    node->DrawingData = {
        {go::tdLine, {{0.1f, 0.1f}, {0.6f, 0.2f}}},
        {go::tdRectangle, {{0.35f, 0.55f}, {0.65f, 0.65f}}},
        {go::tdFree, {{0.1f, 0.8f}, {0.2f, 0.7f}, {0.3f, 0.85f}, {0.4f, 0.7f}, {0.5f, 0.8f}}}};
    Board->SetWriteCount(true);
    TBoard reader;
    ReadBack(*Board, reader);
    EXPECT_EQ(reader.getCurrentBoardShape(), Board->getCurrentBoardShape());
    EXPECT_TRUE(reader.WriteCount());
    EXPECT_EQ(Differing(Board->BoardBackGround(), reader.BoardBackGround()), 0);
}

TEST_F(BoardTest, AFrameWithoutNumberedPointsKeepsTheNumbers)
{
    Play({Move(1, 4, 4)});
    Board->SetWriteCount(true);
    const QByteArray bytes = FrameBytes({}, {}, {}, go::RunNumber(0) + go::RunNumber(9));
    TMemoryStream s(bytes);
    Board->ReadFrameImageFromStream(s);
    EXPECT_EQ(Board->NumericBoard().Board[3][3], 1);
    EXPECT_EQ(Board->NumericBoard().GetLastNumber(), 1);
    // The position is the frame's: empty.
    EXPECT_EQ(At(4, 4), 0);
}

TEST_F(BoardTest, ABadFrameIsRefusedWholeAndChangesNothing)
{
    QByteArray position(95, 0);
    position[0] = 0x01;
    const QByteArray line = QByteArray(1, 1) + Point(0.1f, 0.1f) + Point(0.5f, 0.5f);
    const QByteArray drawings =
        QByteArray(1, 3) + Int32(16) + Point(0.2f, 0.2f) + Point(0.4f, 0.4f);
    const QByteArray marks = QByteArray("\x10\x01\x01"
                                        "a\x04\x04",
                                        6);
    const QByteArray numbers = go::RunNumber(0) + go::RunNumber(2) + QByteArray("\x00\x00\x01", 3);
    const QByteArray good = FrameBytes(line, drawings, marks, numbers, position);
    QByteArray bad3 = position;
    bad3[10] = 0x0C;
    QByteArray badFifth = position;
    badFifth[4] = 0x40;
    QByteArray badMarker = position;
    badMarker[94] = char(119);
    // Overruns: the frame's lengths give it no end, so the rest of the stream goes with it.
    const struct {
        const char* Name;
        QByteArray Bytes;
        bool Overruns = false;
    } cases[] = {
        {"a point of value 3", FrameBytes(line, drawings, marks, numbers, bad3)},
        {"a fifth byte with seven bits", FrameBytes(line, drawings, marks, numbers, badFifth)},
        {"a marker of no board", FrameBytes(line, drawings, marks, numbers, badMarker)},
        {"a negative block length", position + "\xFF\xFF" + Int32(-1), true},
        {"a block longer than the frame", position + "\xFF\xFF" + Int32(1000) + line, true},
        {"a drawing of no tool", FrameBytes(QByteArray(1, 5) + line.mid(1), {}, {}, {})},
        {"a line of one point", FrameBytes(line.left(9), {}, {}, {})},
        {"a free stroke of half a point", FrameBytes(QByteArray(1, 4) + "abcd", {}, {}, {})},
        {"a drawing longer than its block", FrameBytes({}, drawings.left(20), {}, {})},
        {"a drawing of part of a point",
         FrameBytes({}, QByteArray(1, 1) + Int32(4) + "abcd", {}, {})},
        {"a mark of two bytes", FrameBytes({}, {}, marks.left(5), {})},
        {"a mark on column 0", FrameBytes({}, {}, QByteArray("a\x00\x01", 3), {})},
        {"a mark on row 20", FrameBytes({}, {}, QByteArray("a\x01\x14", 3), {})},
        {"a mark of no code", FrameBytes({}, {}, QByteArray("\x0C\x01\x01", 3), {})},
        {"a numbered point off the board",
         FrameBytes({}, {}, {}, numbers.left(2) + QByteArray("\x13\x00\x01", 3))},
        {"a number cut short",
         FrameBytes({}, {}, {}, numbers.left(2) + QByteArray("\x00\x00\xFF", 3))},
        {"the last number missing", FrameBytes({}, {}, {}, go::RunNumber(3))},
    };
    Play({Move(2, 10, 10)});
    const QString shape = Board->getCurrentBoardShape();
    const QImage picture = Board->BoardBackGround();
    auto unchanged = [&] {
        EXPECT_EQ(Board->getCurrentBoardShape(), shape);
        EXPECT_TRUE(Board->BoardBackGround() == picture);
        EXPECT_FALSE(Board->WriteCount());
    };
    // A refused frame leaves the stream at its end: the next frame is read as written.
    const QByteArray next = FrameBytes({}, {}, {}, {}, QByteArray(95, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TMemoryStream s(QByteArray("lead") + c.Bytes + next);
        s.SetPosition(4);
        EXPECT_THROW(Board->ReadFrameImageFromStream(s), EReadError);
        unchanged();
        if (c.Overruns) {
            EXPECT_EQ(s.Position(), s.Size());
            continue;
        }
        EXPECT_EQ(s.Position(), 4 + c.Bytes.size());
        go::TBoardFrame frame;
        go::ReadBoardFrame(s, frame);
        EXPECT_EQ(s.Position(), s.Size());
    }
    // Every frame cut short is refused too, and the stream is spent.
    for (qsizetype cut = 0; cut < good.size(); ++cut) {
        TMemoryStream s(good.left(cut));
        EXPECT_THROW(Board->ReadFrameImageFromStream(s), EReadError) << cut;
        EXPECT_EQ(s.Position(), cut);
        unchanged();
    }
    // The whole frame is shown.
    TMemoryStream s(good);
    Board->ReadFrameImageFromStream(s);
    EXPECT_EQ(At(1, 1), 1);
    EXPECT_EQ(At(10, 10), 0);
    EXPECT_EQ(Board->NumericBoard().Board[0][0], 1);
}

TEST_F(BoardTest, MarkPointsArePlacedFromLettersOrDecimalRows)
{
    QPoint p(-1, -1);
    Board->GetSPosition("", p);
    EXPECT_EQ(p, QPoint(0, 0));
    Board->GetSPosition("00", p);
    EXPECT_EQ(p, QPoint(0, 0));
    // Step 20 at 400 pixels: d = 10.
    Board->GetSPosition("DD", p);
    EXPECT_EQ(p, QPoint(80, 320));
    Board->GetSPosition("D4", p);
    EXPECT_EQ(p, QPoint(80, 80));
}
