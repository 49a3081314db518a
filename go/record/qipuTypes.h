#pragma once
// Value types of the game record and the packed form of its drawing lists.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <cstdint>
#include <functional>

namespace go {

class TStepNode;

// A drawing point in units of the board's drawn width (the board multiplies by its width).
struct TRealPoint {
    float x = 0; // across
    float y = 0; // down
    friend bool operator==(const TRealPoint&, const TRealPoint&) = default;
};

// The pen of one drawing element.
enum TDrawingType : uint8_t { tdNothing, tdLine, tdCircle, tdRectangle, tdFree };

// One drawing element: for line, circle and rectangle the points are taken in pairs (each pair
// one shape); a free-hand element is one stroke.
struct TDrawPoint {
    TDrawingType DrawMethod = tdNothing; // the pen
    QList<TRealPoint> Data;              // the points
    friend bool operator==(const TDrawPoint&, const TDrawPoint&) = default;
};

// The drawings of one position.
using TDrawingList = QList<TDrawPoint>;

// The end mark of a problem line at a node.
enum TNodeEndType : uint8_t { tneNone, tneSolve, tneRefrence, tneError };

// The kind of a record: normal, joseki, life-and-death problem, selection problem.
enum TEditType : uint8_t { teNormal, teDingShi, teSihuo, teSelection };

// The kind of a node; loading stores the record's kind here by its number.
enum TNodeType : uint8_t { ttNormal, ttFixShape, ttExpPoint, ttUnknow };

// The kind of a line; only the first three are ever set.
enum TListType : uint8_t { tlMain, tlMainSolve, tlRef, tlError, tlFixTree, tlSolveTree, tlUnknow };

// The selected drawing of a position: a whole element (Point -1) or one point of it; nothing
// when Element is -1. Indices into the drawing list the selection belongs to.
struct TDrawingSelection {
    int32_t Element = -1; // index of the element, -1 for no selection
    int32_t Point = -1;   // index of the point inside it, -1 for the whole element
    bool IsNone() const { return Element < 0; }
    friend bool operator==(const TDrawingSelection&, const TDrawingSelection&) = default;
};

// Asks for the offset of a node's drawing list in the record's drawing block (1: none).
using TRequestDataOffs = std::function<void(const TStepNode* Sender, uint32_t& offs)>;
// Declared for the node's OnReadDrawingData; nothing raises it.
using TReadDrawingData = std::function<void(const TStepNode* Sender, uint32_t offs)>;

// Bytes of a drawing list packed as: per element one kind byte, a signed 32-bit byte length P
// of the points (8 per point) and the points as pairs of 32-bit floats, all little-endian.
int32_t GetDrawingDataSize(const TDrawingList& List);
// Packs List into Buffer, which holds at least GetDrawingDataSize(List) bytes.
void WriteDrawingData(const TDrawingList& List, char* Buffer);
// The packed bytes of List.
QByteArray PackDrawingData(const TDrawingList& List);
// Unpacks a drawing list; reading ends quietly before an element whose points would reach past
// the end or when fewer than 5 bytes are left.
TDrawingList ReadDrawingData(QByteArrayView Buffer);
// Appends an entry for List to a drawing block (an int32 length, then the packed list) and
// answers the entry's offset; an empty list appends nothing and answers 1.
uint32_t AppendDrawingEntry(QByteArray& Block, const TDrawingList& List);
// The packed list of the block entry at Offset; empty when the offset names no whole entry.
QByteArrayView DrawingEntryAt(QByteArrayView Block, uint32_t Offset);
// Deletes the selected element, or the selected point with the one after it (an element of two
// points or fewer goes whole), and clears the selection; a selection that matches nothing
// changes nothing.
void DeleteSelectedDrawing(TDrawingList& List, TDrawingSelection& Selection);

} // namespace go
