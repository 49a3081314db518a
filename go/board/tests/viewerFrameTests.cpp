// The viewer board's frames: the packed position it writes, the move numbers in their run form
// read back, a board-size marker read as a marker, and a frame that repaints what it recorded.
#include "platform/rtl/streams.h"
#include "viewerTestUtil.h"

using namespace board_test;

namespace {

// The bytes of the frame the viewer writes now.
QByteArray Written(go::TvgWQBoard& Board)
{
    TMemoryStream s;
    int64_t index = -1;
    Board.WriteFrameImageToStream(0, s, index);
    return s.Bytes();
}

} // namespace

TEST_F(ViewerTest, ThePositionIsPackedTwoBitsAPoint)
{
    // The move, the byte of the packed position (after the 4-byte time stamp) and its value.
    const struct {
        const char* Move;
        int Byte, Value;
    } table[] = {
        {"B[AA]", 0, 0x01}, {"W[AD]", 0, 0x80}, {"B[TT]", 94, 0x10},
        {"W[AE]", 1, 0x02}, {"B[BA]", 5, 0x01},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.Move);
        Board->Clear();
        Play({t.Move});
        const QByteArray bytes = Written(*Board);
        ASSERT_EQ(bytes.size(), 117);
        const QByteArray position = bytes.mid(4, 95);
        EXPECT_EQ(uint8_t(position[t.Byte]), t.Value);
        EXPECT_EQ(position.count(char(0)), 94);
    }
    // A board under 19 lines writes no size marker: the last byte holds points only.
    Board->Clear();
    Board->SetBoardsize(9);
    Play({"B[JJ]"});
    const QByteArray small = Written(*Board).mid(4, 95);
    EXPECT_EQ(uint8_t(small[5 * 8 + 2]), 0x01);
    EXPECT_EQ(uint8_t(small[94]), 0);
}

TEST_F(ViewerTest, MoveNumbersRunIn255sAndReadBack)
{
    Board->SetWriteCount(true);
    const int numbers[] = {254, 255, 300, 510};
    for (int k = 0; k < 4; ++k) {
        Board->Rules().SetPoint(uint8_t(k), 0, 1);
        Board->Numbers().SetNumber(uint8_t(k), 0, numbers[k]);
    }
    Board->Numbers().lastNumber = 510;
    const QByteArray bytes = Written(*Board);
    // The block after the drawing, drawings and marks blocks (all empty): the first shown
    // number, the last number, then row, column and number point by point, column by column.
    const QByteArray block = QByteArray("\x00"
                                        "\xFF\xFF\x00"
                                        "\x00\x00\xFE"
                                        "\x00\x01\xFF\x00"
                                        "\x00\x02\xFF\x2D"
                                        "\x00\x03\xFF\xFF\x00",
                                        20);
    EXPECT_EQ(bytes.mid(113, 4), QByteArray("\x14\x00\x00\x00", 4));
    EXPECT_EQ(bytes.mid(117), block);

    TViewer reader;
    reader.resize(400, 400);
    reader.refreshBoard();
    TMemoryStream s(bytes);
    s.SetPosition(4);
    reader.ReadFrameImageFromStream(s);
    EXPECT_EQ(s.Position(), s.Size());
    EXPECT_TRUE(reader.WriteCount());
    EXPECT_EQ(reader.NumericBoard().GetLastNumber(), 510);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(reader.NumericBoard().Board[0][k], numbers[k]) << k;
}

TEST_F(ViewerTest, ABoardSizeMarkerIsNoStones)
{
    // A 9-line board's frame from a board that marks its size (108 in the last byte): as
    // points that byte would hold a value 3 and a white stone at T19.
    QByteArray frame(95, 0);
    frame[0] = 0x01;
    frame[94] = char(108);
    frame += QByteArray(2, char(0xFF)) + QByteArray(16, 0);
    TMemoryStream s(frame);
    Board->ReadFrameImageFromStream(s);
    EXPECT_EQ(At(1, 1), 1);
    for (int row = 17; row <= 19; ++row)
        EXPECT_EQ(At(19, row), 0) << row;
    // A last byte of no board size is refused, and the stream stands after the frame.
    frame[94] = char(0x3F);
    TMemoryStream bad(frame + frame);
    EXPECT_THROW(Board->ReadFrameImageFromStream(bad), EReadError);
    EXPECT_EQ(bad.Position(), frame.size());
    EXPECT_EQ(At(1, 1), 1);
}

TEST_F(ViewerTest, AFrameRepaintsWhatItRecorded)
{
    // Marks, a filled ellipse, a free stroke and numbers kept apart, continuation discs off.
    Play({"B[DD]", "W[QQ]", "B[DQ]"});
    Board->GotoStep(-2);
    Play({"B[KK]"});
    Board->GotoStep(-2);
    go::TStepNode* node = Record.GetCurrentStep();
    node->SetGraph_EX("0CC1PPaEE2QR");
    node->DrawingData = {
        {go::tdCircle, {{0.3f, 0.55f}, {0.5f, 0.7f}}},
        {go::tdFree, {{0.1f, 0.8f}, {0.2f, 0.75f}, {0.3f, 0.85f}, {0.4f, 0.8f}, {0.5f, 0.9f}}}};
    Board->SetWriteCount(true);
    TViewer reader;
    ReadBack(*Board, reader);
    EXPECT_EQ(reader.getCurrentBoardShape(), Board->getCurrentBoardShape());
    EXPECT_EQ(Differing(reader.BoardBackGround(), Board->BoardBackGround()), 0);
    // Read twice, the same picture.
    const QImage once = reader.BoardBackGround();
    ReadBack(*Board, reader);
    EXPECT_EQ(Differing(reader.BoardBackGround(), once), 0);
}
