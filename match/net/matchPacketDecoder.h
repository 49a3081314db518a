#pragma once

#include <QByteArray>
#include <QString>

#include "common/BasicClass.h"
#include "platform/rtl/streams.h"

namespace match {

// Turns the frames of one match server into numbered text lines ("12 250001 3 600 590 QD":
// the match id, the six-digit code, the fields), the form in which the match client handles
// server messages. The lines that carry no match id are the login lines (200001 to 200004),
// the bulk-fetch addresses (211103), the population (251111), the match list's entries
// (220004, 220009), the raw line of opcode 62 and the lines 220005 to 220008, 220013 and
// 220015. The match hall keeps one decoder per server slot and feeds it one frame a tick.
class TMatchPacketDecoder {
public:
    // Passes the lines of one frame (opcode first, read from its start; the caller keeps
    // the frame) to OnLine, in order, each as soon as it is complete. An empty frame, the
    // opcodes 0, 2, 41, 49 and those above 76 give nothing. A field that runs past the end
    // of the frame, a negative text count or a date that does not read ends the frame's
    // decoding there; the lines already passed stay.
    void DecodeMatchPacket(const QByteArray& Frame);
    void DecodeMatchPacket(const TMemoryStream& Frame);

    // The slot's line handler (TreatMatchLine); it may change the text.
    TSendOut OnLine;
    // The slot's store of the multi-part list being gathered (its streamBuffer_1, _2 or _3):
    // the user, game, pairing and result lists share it, so one must be complete before the
    // next begins. A list that does not inflate passes no line at all.
    TMemoryStream streamBuffer;
};

} // namespace match
