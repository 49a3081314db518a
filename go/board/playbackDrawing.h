#pragma once
// The playback drawing buffer: the drawings a host replays onto the board from a lesson
// (oldPoints), read with bounds into what the board draws.
//
// The buffer is a run of records of little-endian fields. Every record starts with
// RecordLead bytes that are not read and its kind byte:
//   kind 0, a drawing list: ListLead bytes, the 32-bit byte length n of the list; when n is not
//     0, ListGap bytes and then drawings until n bytes are used, each a method byte, a 32-bit
//     byte length L and L bytes of points (a drawing with L of 0 or less ends the list, and the
//     rest of the n bytes is skipped). The list replaces the one read before. Then RecordLead
//     bytes of the next record and 32 bits: -1 ends the buffer, anything else is that record's
//     kind (its low byte) and reading goes on after those 32 bits;
//   kind 1, the pressed point: PressedLead bytes, then the point; the last record;
//   kind 2: the last record;
//   kind 3, the shape in progress: ShapeLead bytes and the shape byte (1 line, 2 ellipse,
//     3 rectangle, 4 free stroke); for 1 to 3 PointLead bytes and the current point; for 4
//     PointLead bytes, the 32-bit byte length L of the stroke, StrokeGap bytes, L bytes of
//     points, PointLead bytes and the current point; the last record;
//   any other kind: the next record follows.
// A point is two 32-bit floats, x and y, in fractions of the control's width. Reading stops
// quietly where the bytes end.

#include <QByteArray>
#include <QList>
#include <cstdint>

#include "go/record/qipuTypes.h"

namespace go {

// The bytes a record field is preceded by, which the board does not read.
namespace playback {
constexpr int32_t RecordLead = 4;          // before the kind byte of every record
constexpr int32_t ListLead = 4;            // kind 0: before the list's byte length
constexpr int32_t ListGap = 4;             // kind 0: between that length and the first drawing
constexpr int32_t PressedLead = 4 + 1 + 4; // kind 1: before the pressed point
constexpr int32_t ShapeLead = 4;           // kind 3: before the shape byte
constexpr int32_t PointLead = 4;           // kind 3: before the current point, and the stroke
constexpr int32_t StrokeGap = 4;           // kind 3: between the stroke's length and its points
constexpr int32_t EndOfRecords = -1;       // the kind word that ends the buffer after a list
} // namespace playback

// What a playback drawing buffer holds.
struct TPlaybackDrawing {
    TDrawingList Drawings;          // the list of the last kind 0 record
    bool HasPressed = false;        // a kind 1 record was read
    TRealPoint Pressed;             // its point
    TDrawingType Shape = tdNothing; // the shape in progress of a kind 3 record
    TRealPoint Current;             // its current point
    QList<TRealPoint> Stroke;       // its free stroke, for tdFree
};

// Reads the records of Bytes until a last record or the end of the bytes.
TPlaybackDrawing ReadPlaybackDrawing(const QByteArray& Bytes);

} // namespace go
