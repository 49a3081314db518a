#pragma once
// Frames of a signed 16-bit little-endian length N and N payload bytes, as the hall link and
// the local link between the main client and the chat tool carry them. The reader cuts
// received bytes into whole frames, prefix included, in a receive buffer of fixed size. Bytes
// beyond the buffer or a negative length mean the stream can no longer be trusted: the reader
// is then broken and takes nothing more.

#include <QByteArray>
#include <cstdint>
#include <functional>

#include "platform/rtl/streams.h"

class TShortFrameReader {
public:
    static constexpr int64_t BufferSize = 5120000;

    // Receives one whole frame, length prefix included, positioned at its start; the stream
    // is the reader's own and is reused for the next frame.
    using TFrameSink = std::function<void(TMemoryStream& Frame)>;

    TShortFrameReader();
    // The most bytes the next Append can take before the buffer overflows, plus one, so a
    // read of that many shows the overflow.
    int64_t ReadLimit() const { return BufferSize - BytesRead() + 1; }
    // Appends the bytes and hands every complete frame, in order, to Frame (when assigned).
    // The frames are cut from a read offset and what is left moves to the front once per
    // call, so many small frames cost no more than their bytes. False once broken: the
    // frames before a negative length are still handed out; bytes that would not fit are
    // not taken at all.
    bool Append(const char* Data, int64_t Size, const TFrameSink& Frame);
    bool Append(const QByteArray& Bytes, const TFrameSink& Frame)
    {
        return Append(Bytes.constData(), Bytes.size(), Frame);
    }
    bool Broken() const { return FBroken; }
    // Forgets every buffered byte and a break, for a new stream.
    void Clear()
    {
        CurPos = 0;
        FBroken = false;
    }
    // Buffered bytes not yet taken out as frames.
    int64_t BytesRead() const { return CurPos; }
    // Payload length of the frame at the front; -1 while fewer than its two length bytes are
    // buffered.
    int32_t BytesNeed() const;

private:
    QByteArray LocalBuffer;  // the receive buffer, allocated once
    int64_t CurPos = 0;      // write position in it: the bytes buffered
    TMemoryStream DataTruck; // the frame handed on
    bool FBroken = false;
};
