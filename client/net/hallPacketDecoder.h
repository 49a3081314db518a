#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <deque>
#include <memory>

#include "common/BasicClass.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringList.h"

class TFrameReader;

// The lobby's side of the game-server link's incoming frames: the queue of received frames,
// the decoder that turns one frame into numbered text lines ("250001 12 600 590 QD") for the
// lobby's dispatcher, the gathering of the multi-part user and game lists, and the debug copy
// of the handled lines. The lobby owns one and pumps it from its 25 ms timer, one frame a tick.
class THallPacketDecoder {
public:
    // The link's frame event (codes of the link): 3 queues a copy of the frame's payload;
    // 2 (disconnected) and 4 (socket error) hand the word "ERROR" to OnLine at once, in every
    // state of the link; 1 and other codes do nothing.
    void OnHallSocketData(int32_t Leading, TMemoryStream& OutData);
    // Removes the oldest queued frame and decodes it; false when the queue is empty.
    bool DecodeNextFrame();
    // Writes the lines of one payload (kind byte first, read from the stream's start) to
    // OnLine, in order, each as soon as it is complete. A frame shorter than its fields ends
    // its decoding there; the lines already passed on stay.
    void DecodeHallPacket(TMemoryStream& Packet);
    void DecodeHallPacket(const QByteArray& Packet);

    // Adds one handled line to the debug copy.
    void LogHallLine(const QString& Line);
    // Saves the debug copy, when there is one, as "debugfile_new.txt" in the program folder,
    // one line each ended by CR LF, in the legacy code page, replacing an earlier file.
    // False when there was nothing to save or the file could not be written.
    bool saveDebugFile() const;

    // The lobby's dispatcher (TreatHallLine); the handler may change the text.
    TSendOut OnLine;

    // Received payloads not decoded yet, oldest first.
    std::deque<QByteArray> SocketDataList;
    // The parts of the multi-part list being gathered; emptied by the first part of the next.
    TMemoryStream streamBuffer_1;
    // Every line the dispatcher handled; created with its first line.
    std::unique_ptr<TStringList> tttList;

private:
    void pass(QString Line) const;
    // Gathers one part of a user (kind 4) or game (kind 5) list and passes the list's lines
    // under Code when the part is its last.
    void gatherListPart(::TFrameReader& Reader, const QString& Code, bool Users);
};
