#pragma once

#include <QByteArray>

#include "platform/rtl/streams.h"

class TFrameReader;

// The multi-part lists of the game servers (users, games, and the match servers' pairings
// and results): each part is a frame whose fields after the opcode are the part's number
// (i16), the number of parts (i16) and a piece of the list. The pieces, joined in arrival
// order, are a flag byte and the list's data: zlib-compressed when the flag is nonzero, as
// they stand when it is 0. A part numbered 1 or less starts a new list; the list is
// complete with the part whose number equals the count.
enum class TListPart {
    MoreToCome, // gathered; the list is not complete yet
    Complete,   // the list's data is ready
    NotInflated // the list was complete, but its data did not inflate (damaged or too large)
};

// Gathers the part that Part holds (read from its position to its end) into Buffer, the
// caller's store of the list being gathered. When the part completes the list, List gets the
// list's data after the flag (inflated when the flag asks for it, through InflateToStream's
// cap). A part shorter than its two numbers, or a complete
// list without even its flag byte, raises EReadError; a list that does not inflate leaves
// Buffer and List empty.
TListPart GatherListPart(TMemoryStream& Buffer, TFrameReader& Part, QByteArray& List);
