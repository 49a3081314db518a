#pragma once
// The board frame record: one snapshot of everything a board control shows (the position, the
// last move, the drawing in progress, the stored drawings, the marks with the variation
// labels, the move numbers), as recorded lessons and the classroom write and replay it. Every
// form of the board writes and reads frames through this codec, so the bytes are the same
// in every form. All numbers are little-endian.
//
// Frame layout: time stamp (4 bytes), packed position (95), last column and row (1 each, 1-based,
// 255 when none), then four blocks, each a 32-bit length L and L bytes: drawing in progress,
// stored drawings, marks, move numbers.

#include <QList>
#include <array>
#include <cstdint>

#include "go/record/New_aliasBoard.h"
#include "go/record/qipuTypes.h"

class TStream;

namespace go {

// A packed 19 x 19 position: five bytes a column, two bits a point (0 empty, 1 black, 2 white),
// the first of four rows in the lowest bits; the fifth byte of a column holds rows 16 to 18.
using TSelfDefinedData = std::array<uint8_t, 95>;

// The lines a packed position covers.
inline constexpr int32_t PackedLines = 19;

// Packs the points of Board (its rows, at most 19 x 19 of them; missing points pack as 0).
// With SizeMarker, a board of 2 to 18 lines gets its size plus 99 in the last byte.
void PackBoard(const TSqureBoard& Board, TSelfDefinedData& Out, bool SizeMarker = false);
// Writes the packed points into Board, as far as its rows reach within 19 x 19; a size marker
// reads as three empty points.
void UnpackBoard(const TSelfDefinedData& In, TSqureBoard& Board);
// The board size a packed position's marker names, 0 when its last byte holds points.
int32_t MarkedBoardSize(const TSelfDefinedData& In);

// The drawing the user is making: its tool, where it started, the free stroke so far and
// where the pointer is. Tool tdNothing, or a free stroke without points, writes an empty block.
struct TFrameDrawing {
    TDrawingType Tool = tdNothing; // the drawing tool
    TRealPoint Start;              // the press position (line, ellipse, rectangle)
    QList<TRealPoint> Stroke;      // the free stroke's points
    TRealPoint Current;            // the pointer position
    friend bool operator==(const TFrameDrawing&, const TFrameDrawing&) = default;
};

// One item of the marks block: the code byte and the 1-based point. A shape mark's code holds
// its digit in the low four bits and the stone on its point in the high four; a letter mark
// (and a variation label, a capital letter) holds its character code.
struct TFrameMark {
    uint8_t Code = 0;   // the code byte
    uint8_t Column = 0; // 1-based column
    uint8_t Row = 0;    // 1-based row
    friend bool operator==(const TFrameMark&, const TFrameMark&) = default;
};

// One numbered point of the move-number block, 0-based.
struct TFrameNumber {
    uint8_t Row = 0;    // the number board's first index
    uint8_t Column = 0; // its second index
    int32_t Number = 0; // the move number
    friend bool operator==(const TFrameNumber&, const TFrameNumber&) = default;
};

// The move-number block: empty unless move numbers were on.
struct TFrameNumbers {
    bool Present = false;       // the block is not empty
    int32_t CountStart = 0;     // the writer's first shown number; readers skip it
    int32_t LastNumber = 0;     // the number board's last number
    QList<TFrameNumber> Points; // the numbered points, column by column
    friend bool operator==(const TFrameNumbers&, const TFrameNumbers&) = default;
};

// One board frame.
struct TBoardFrame {
    uint32_t TimeStamp = 0;      // the writer's caller's time stamp
    TSelfDefinedData Position{}; // the packed position
    uint8_t LastColumn = 255;    // the current move's column, 255 for none
    uint8_t LastRow = 255;       // its row, 255 for none
    TFrameDrawing Drawing;       // the drawing in progress
    TDrawingList Drawings;       // the stored drawings of the position shown
    QList<TFrameMark> Marks;     // marks, then variation labels
    TFrameNumbers Numbers;       // the move numbers
    friend bool operator==(const TBoardFrame&, const TBoardFrame&) = default;
};

// Appends Frame at the stream's position.
void WriteBoardFrame(TStream& Out, const TBoardFrame& Frame);
// Reads a frame from the stream standing after its time stamp (the caller has read that)
// into Frame (its TimeStamp untouched). Every length is checked against the bytes left and
// against its block's contents; a short or malformed frame raises EReadError and Frame is then
// undefined. The stream is left at the frame's end either way, so the next frame can be read;
// a block length that overruns the stream takes the rest of it.
void ReadBoardFrame(TStream& In, TBoardFrame& Frame);
// Raises EReadError unless every point the frame names lies on a board of Size lines (marks
// 1 to Size, numbers 0 to Size - 1) and every shape code is one digit.
void CheckFramePoints(const TBoardFrame& Frame, int32_t Size);

// The mark text (code, column letter, row letter a mark) of the frame's marks: letter codes
// stand for themselves, any other code is the digit of its low four bits.
QString FrameMarksText(const QList<TFrameMark>& Marks);

// Bytes of a number in the blocks' run form: one 255 for each 255 taken off while the rest is
// at least 255, then the rest. Negative values are written as 0.
QByteArray RunNumber(int32_t Value);

} // namespace go
