/*
 * Packs a board position at two bits a point and moves whole board frames to and from a stream. A
 * written frame is a time stamp, the packed position, the last column and row, and four
 * length-prefixed blocks: the drawing in progress, the finished drawings, the marks and the move
 * numbers. Reading takes all four blocks off the stream first and then parses each one within its
 * own bytes, throwing EReadError for content that does not fit. The reader does not know the board
 * size, so the coordinates of marks and numbers are checked by a separate call that is given it.
 */
#include "go/board/boardFrame.h"

#include <QtEndian>
#include <cstring>
#include <limits>

#include "go/record/qipuText.h"
#include "platform/rtl/streams.h"

namespace go {

namespace {

// The last packed byte: position data never exceed 42; a marker is a size plus 99.
constexpr uint8_t MarkerBase = 99;
constexpr uint8_t FirstMarker = 101;
// PackBoard writes no marker for a board of PackedLines lines, but a marker naming that size is
// accepted when read.
constexpr uint8_t LastMarker = MarkerBase + PackedLines;
// Bytes of a point in a frame.
constexpr int32_t PointBytes = 8;

// Whether a code byte is a letter, which stands for itself in a mark text.
bool IsLetterCode(uint8_t Code)
{
    return (Code >= 'A' && Code <= 'Z') || (Code >= 'a' && Code <= 'z');
}

[[noreturn]] void Refuse(const char* What)
{
    throw EReadError(QStringLiteral("Bad board frame: ") + QString::fromLatin1(What));
}

void PutInt32(QByteArray& Out, int32_t Value)
{
    char bytes[4];
    qToLittleEndian(Value, bytes);
    Out.append(bytes, 4);
}

// The coordinates go out as their raw 32-bit patterns, x first, so they come back bit for bit.
void PutPoint(QByteArray& Out, TRealPoint P)
{
    uint32_t bits[2];
    std::memcpy(&bits[0], &P.x, 4);
    std::memcpy(&bits[1], &P.y, 4);
    PutInt32(Out, int32_t(bits[0]));
    PutInt32(Out, int32_t(bits[1]));
}

// Appends a block: its length, then its bytes.
void PutBlock(QByteArray& Out, const QByteArray& Block)
{
    PutInt32(Out, int32_t(Block.size()));
    Out += Block;
}

// Reads within one block; every read past its end refuses the frame.
class TBlockReader {
public:
    // Keeps a reference, so the block must outlive the reader.
    explicit TBlockReader(const QByteArray& Bytes) : FBytes(Bytes) {}

    qsizetype Left() const { return FBytes.size() - FPos; }
    uint8_t Byte()
    {
        if (Left() < 1)
            Refuse("a block ends inside an item");
        return uint8_t(FBytes[FPos++]);
    }
    int32_t Int32()
    {
        if (Left() < 4)
            Refuse("a block ends inside an item");
        const int32_t v = qFromLittleEndian<int32_t>(FBytes.constData() + FPos);
        FPos += 4;
        return v;
    }
    TRealPoint Point()
    {
        // The two declarators are evaluated left to right, so x is read before y; as arguments of
        // one call their order would be open.
        const uint32_t x = uint32_t(Int32()), y = uint32_t(Int32());
        TRealPoint p;
        std::memcpy(&p.x, &x, 4);
        std::memcpy(&p.y, &y, 4);
        return p;
    }
    // A number in run form.
    int32_t Run()
    {
        // Bytes add up until one is not 255: FF FF 5A gives 255 + 255 + 90 = 600, and FF 00 gives
        // 255. The 64-bit sum is checked after each byte, so a long run of FF is refused before it
        // can overflow.
        int64_t sum = 0;
        for (uint8_t b = Byte();; b = Byte()) {
            sum += b;
            if (sum > std::numeric_limits<int32_t>::max())
                Refuse("a move number is out of range");
            if (b != 255)
                return int32_t(sum);
        }
    }

private:
    const QByteArray& FBytes;
    qsizetype FPos = 0;
};

// The bytes of the next block of the stream, its length checked against what is left. A
// length that cannot be right leaves no end to find: the rest of the stream goes with it.
QByteArray ReadBlock(TStream& In)
{
    int32_t L = 0;
    In.ReadBuffer(&L, 4);
    L = qFromLittleEndian(L);
    if (L < 0 || L > In.Remaining()) {
        In.Seek(0, TSeekOrigin::soEnd);
        Refuse("a block is longer than the bytes left");
    }
    QByteArray bytes(L, Qt::Uninitialized);
    In.ReadBuffer(bytes.data(), L);
    return bytes;
}

// An empty block means that nothing is being drawn. The tool is stored last, so a refused block
// leaves the default one.
void ReadDrawingBlock(const QByteArray& Bytes, TFrameDrawing& Out)
{
    Out = {};
    if (Bytes.isEmpty())
        return;
    TBlockReader in(Bytes);
    const uint8_t tool = in.Byte();
    if (tool >= tdLine && tool <= tdRectangle) {
        if (Bytes.size() != 1 + 2 * PointBytes)
            Refuse("the drawing block does not fit its tool");
        Out.Start = in.Point();
        Out.Current = in.Point();
    } else if (tool == tdFree) {
        if ((Bytes.size() - 1) % PointBytes != 0)
            Refuse("the drawing block does not fit its tool");
        // The last point is the current one and those before it form the stroke: 25 bytes are the
        // tool and three points, two for the stroke and one for Current. With n = 0 the read of
        // Current refuses the block.
        const qsizetype n = (Bytes.size() - 1) / PointBytes;
        for (qsizetype k = 0; k + 1 < n; ++k)
            Out.Stroke.append(in.Point());
        Out.Current = in.Point();
    } else {
        Refuse("the drawing block names no tool");
    }
    Out.Tool = TDrawingType(tool);
}

void ReadDrawingsBlock(const QByteArray& Bytes, TDrawingList& Out)
{
    Out.clear();
    // A block of one byte holds no element.
    if (Bytes.size() <= 1)
        return;
    TBlockReader in(Bytes);
    while (in.Left() > 0) {
        TDrawPoint d;
        d.DrawMethod = TDrawingType(in.Byte());
        // The length counts bytes, not points, so 16 means two points. Checking it against the
        // bytes left here keeps the loop below within the block.
        const int32_t m = in.Int32();
        if (m < 0 || m % PointBytes != 0 || m > in.Left())
            Refuse("a drawing is longer than its block");
        for (int32_t k = 0; k < m; k += PointBytes)
            d.Data.append(in.Point());
        Out.append(std::move(d));
        // An element without points ends the list.
        if (m == 0)
            return;
    }
}

void ReadMarksBlock(const QByteArray& Bytes, QList<TFrameMark>& Out)
{
    Out.clear();
    if (Bytes.size() % 3 != 0)
        Refuse("the marks block is not made of whole items");
    for (qsizetype k = 0; k < Bytes.size(); k += 3)
        Out.append({uint8_t(Bytes[k]), uint8_t(Bytes[k + 1]), uint8_t(Bytes[k + 2])});
}

// A block that is not empty starts with two run numbers, so Present tells a frame with numbering
// but no numbered points from one without numbering.
void ReadNumbersBlock(const QByteArray& Bytes, TFrameNumbers& Out)
{
    Out = {};
    if (Bytes.isEmpty())
        return;
    TBlockReader in(Bytes);
    Out.Present = true;
    Out.CountStart = in.Run();
    Out.LastNumber = in.Run();
    while (in.Left() > 0) {
        TFrameNumber n;
        n.Row = in.Byte();
        n.Column = in.Byte();
        n.Number = in.Run();
        Out.Points.append(n);
    }
}

// Whether a packed position holds only points of 0 to 2 (and a marker in its last byte).
bool PositionIsSound(const TSelfDefinedData& In)
{
    for (size_t k = 0; k < In.size(); ++k) {
        const uint8_t b = In[k];
        if (k == In.size() - 1 && b >= FirstMarker)
            return b <= LastMarker;
        // The fifth byte of a column holds three points only.
        if (k % 5 == 4 && (b & 0xC0) != 0)
            return false;
        // Each pair of bits is one point, and the value 3 stands for none.
        for (int shift = 0; shift < 8; shift += 2)
            if (((b >> shift) & 3) == 3)
                return false;
    }
    return true;
}

} // namespace

void PackBoard(const TSqureBoard& Board, TSelfDefinedData& Out, bool SizeMarker)
{
    // The points are merged in with OR, so old bits have to be cleared first.
    Out.fill(0);
    const int32_t rows = std::min<int32_t>(PackedLines, int32_t(Board.size()));
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t columns = std::min<int32_t>(PackedLines, int32_t(Board[r].size()));
        for (int32_t c = 0; c < columns; ++c) {
            const uint8_t v = Board[r][c] & 3;
            // Each column takes five bytes, four rows to a byte from the low bits up. Row 6 of
            // column 3 goes to byte 5 * 3 + 6 / 4 = 16, shifted by 4, so a 2 there sets 0x20.
            Out[5 * c + r / 4] |= uint8_t(v << (2 * (r % 4)));
        }
    }
    const int32_t size = int32_t(Board.size());
    // Size 1 would give 100, which readers take for points.
    if (SizeMarker && size >= 2 && size < PackedLines)
        Out.back() = uint8_t(size + MarkerBase);
}

// The caller sizes Board beforehand, for which MarkedBoardSize gives the marked size. Points
// beyond PackedLines are left as they were.
void UnpackBoard(const TSelfDefinedData& In, TSqureBoard& Board)
{
    const bool marked = MarkedBoardSize(In) != 0;
    const int32_t rows = std::min<int32_t>(PackedLines, int32_t(Board.size()));
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t columns = std::min<int32_t>(PackedLines, int32_t(Board[r].size()));
        for (int32_t c = 0; c < columns; ++c) {
            const size_t at = size_t(5 * c + r / 4);
            // A marker's bits are no points: size 13 is stored as 112, whose third pair of bits
            // would read as 3.
            const bool marker = marked && at == In.size() - 1;
            Board[r][c] = marker ? 0 : uint8_t((In[at] >> (2 * (r % 4))) & 3);
        }
    }
}

// Returns 0 when there is no marker, in which case the caller has to know the size by other means.
int32_t MarkedBoardSize(const TSelfDefinedData& In)
{
    const uint8_t last = In.back();
    return last >= FirstMarker ? last - MarkerBase : 0;
}

// The inverse of TBlockReader::Run. A multiple of 255 still needs its closing zero byte, since a
// run ends only at a byte other than 255. Negative values are written as 0.
QByteArray RunNumber(int32_t Value)
{
    const int32_t v = std::max(Value, 0);
    QByteArray bytes(v / 255, char(0xFF));
    bytes.append(char(v % 255));
    return bytes;
}

void WriteBoardFrame(TStream& Out, const TBoardFrame& Frame)
{
    QByteArray bytes;
    PutInt32(bytes, int32_t(Frame.TimeStamp));
    bytes.append(reinterpret_cast<const char*>(Frame.Position.data()), Frame.Position.size());
    bytes.append(char(Frame.LastColumn));
    bytes.append(char(Frame.LastRow));

    QByteArray block;
    const TFrameDrawing& d = Frame.Drawing;
    if (d.Tool >= tdLine && d.Tool <= tdRectangle) {
        block.append(char(d.Tool));
        PutPoint(block, d.Start);
        PutPoint(block, d.Current);
    } else if (d.Tool == tdFree && !d.Stroke.isEmpty()) {
        block.append(char(tdFree));
        for (const TRealPoint& p : d.Stroke)
            PutPoint(block, p);
        PutPoint(block, d.Current);
    }
    // The block is written even when empty, as a bare zero length, because the reader tells the
    // four blocks apart by their order alone.
    PutBlock(bytes, block);

    PutBlock(bytes, PackDrawingData(Frame.Drawings));

    block.clear();
    for (const TFrameMark& m : Frame.Marks) {
        block.append(char(m.Code));
        block.append(char(m.Column));
        block.append(char(m.Row));
    }
    PutBlock(bytes, block);

    block.clear();
    if (Frame.Numbers.Present) {
        block += RunNumber(Frame.Numbers.CountStart);
        block += RunNumber(Frame.Numbers.LastNumber);
        for (const TFrameNumber& n : Frame.Numbers.Points) {
            block.append(char(n.Row));
            block.append(char(n.Column));
            block += RunNumber(n.Number);
        }
    }
    PutBlock(bytes, block);
    Out.WriteBuffer(bytes);
}

// Starts at the position: the four bytes of the time stamp that WriteBoardFrame puts first must
// already be off the stream, and Frame.TimeStamp is not set here. A refused frame may leave Frame
// partly overwritten.
void ReadBoardFrame(TStream& In, TBoardFrame& Frame)
{
    In.ReadBuffer(Frame.Position.data(), int64_t(Frame.Position.size()));
    In.ReadBuffer(&Frame.LastColumn, 1);
    In.ReadBuffer(&Frame.LastRow, 1);
    // The blocks leave the stream before their contents are looked at, so that a frame refused
    // for what it holds leaves the stream on the next frame.
    QByteArray blocks[4];
    for (QByteArray& block : blocks)
        block = ReadBlock(In);
    if (!PositionIsSound(Frame.Position))
        Refuse("the position holds no stones of a board");
    ReadDrawingBlock(blocks[0], Frame.Drawing);
    ReadDrawingsBlock(blocks[1], Frame.Drawings);
    ReadMarksBlock(blocks[2], Frame.Marks);
    ReadNumbersBlock(blocks[3], Frame.Numbers);
}

// Marks count their lines from 1 and move numbers from 0: on a board of 13 a mark in column 13
// passes, while a number in column 13 is refused.
void CheckFramePoints(const TBoardFrame& Frame, int32_t Size)
{
    for (const TFrameMark& m : Frame.Marks) {
        if (m.Column < 1 || m.Column > Size || m.Row < 1 || m.Row > Size)
            Refuse("a mark lies off the board");
        if (!IsLetterCode(m.Code) && (m.Code & 0x0F) > 9)
            Refuse("a mark has no code");
    }
    for (const TFrameNumber& n : Frame.Numbers.Points)
        if (n.Row >= Size || n.Column >= Size)
            Refuse("a move number lies off the board");
}

// Each mark gives its sign, then its column and row through GetCorLetter. A code that is no letter
// shows its low four bits as a digit, so 0x35 gives 5; 0x3C would give 12 and is skipped.
QString FrameMarksText(const QList<TFrameMark>& Marks)
{
    QString text;
    for (const TFrameMark& m : Marks) {
        const bool letter = IsLetterCode(m.Code);
        const int digit = m.Code & 0x0F;
        if (!letter && digit > 9)
            continue;
        text += letter ? QChar(m.Code) : QChar(u'0' + digit);
        text += GetCorLetter(m.Column);
        text += GetCorLetter(m.Row);
    }
    return text;
}

} // namespace go
