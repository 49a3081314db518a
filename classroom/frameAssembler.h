#pragma once
// Reassembly of the classroom link's frames: a 32-bit little-endian body length N, then N body
// bytes. The reads of a blocking socket cut the stream anywhere; the assembler keeps what is
// not yet whole and hands out every whole body in order. It knows nothing of Qt or sockets.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace classroom {

class TFrameAssembler {
public:
    // The most one frame may take, its length prefix included.
    static constexpr int64_t BufferSize = 5'120'000;

    // Receives one whole body; the bytes are valid only during the call.
    using TBodySink = std::function<void(const uint8_t* Body, int64_t Size)>;

    // The receive buffer is allocated here, once, so every connection has its own.
    explicit TFrameAssembler(int64_t Capacity = BufferSize);

    // Appends the bytes of one read and hands every body that is now whole to Sink, in order.
    // Answers false, and stays closed from then on, when a frame announces N = 0 or an N + 4
    // larger than the buffer: the stream can no longer be trusted.
    bool Feed(const uint8_t* Data, int64_t Size, const TBodySink& Sink);
    // Forgets what is held and opens a closed assembler again (a new connection).
    void Reset();

    // Bytes received and not yet handed out; -1 before the first read.
    int64_t BytesRead() const { return FBytesRead; }
    // Body length of the frame being assembled; -1 while its length is still unread.
    int64_t BytesNeed() const { return FBytesNeed; }
    bool Closed() const { return FClosed; }
    int64_t Capacity() const { return FCapacity; }

private:
    // Hands out the whole frames at the front; answers how many bytes they took, or -1 when
    // a length is refused.
    int64_t takeFrames(const TBodySink& Sink);

    int64_t FCapacity;                  // size of FBuffer
    std::unique_ptr<uint8_t[]> FBuffer; // unconsumed bytes from offset 0
    int64_t FBytesRead = -1;            // bytes held in FBuffer; -1 before the first read
    int64_t FBytesNeed = -1;            // body length of the frame at the front, -1 unread
    bool FClosed = false;               // a refused length was met
};

} // namespace classroom
