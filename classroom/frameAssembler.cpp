#include "classroom/frameAssembler.h"

#include <algorithm>
#include <cstring>

namespace classroom {

namespace {
int64_t lengthAt(const uint8_t* p)
{
    return int64_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}
} // namespace

TFrameAssembler::TFrameAssembler(int64_t Capacity)
    : FCapacity(std::max<int64_t>(Capacity, 8)), FBuffer(new uint8_t[size_t(FCapacity)])
{
}

void TFrameAssembler::Reset()
{
    FBytesRead = -1;
    FBytesNeed = -1;
    FClosed = false;
}

int64_t TFrameAssembler::takeFrames(const TBodySink& Sink)
{
    int64_t pos = 0;
    for (;;) {
        const int64_t held = FBytesRead - pos;
        if (FBytesNeed < 0) {
            if (held < 4)
                break;
            FBytesNeed = lengthAt(FBuffer.get() + pos);
            if (FBytesNeed == 0 || FBytesNeed + 4 > FCapacity)
                return -1;
        }
        if (held < FBytesNeed + 4)
            break;
        if (Sink)
            Sink(FBuffer.get() + pos + 4, FBytesNeed);
        pos += FBytesNeed + 4;
        FBytesNeed = -1;
    }
    return pos;
}

bool TFrameAssembler::Feed(const uint8_t* Data, int64_t Size, const TBodySink& Sink)
{
    if (FClosed)
        return false;
    if (FBytesRead < 0)
        FBytesRead = 0;
    // A read larger than the free room is taken in parts; every frame fits the buffer, so each
    // part makes room for the next.
    while (Size > 0) {
        const int64_t n = std::min(Size, FCapacity - FBytesRead);
        std::memcpy(FBuffer.get() + FBytesRead, Data, size_t(n));
        FBytesRead += n;
        Data += n;
        Size -= n;
        const int64_t used = takeFrames(Sink);
        if (used < 0) {
            FClosed = true;
            FBytesRead = 0;
            FBytesNeed = -1;
            return false;
        }
        // What is left moves to the front once per part, not once per frame.
        if (used > 0) {
            FBytesRead -= used;
            if (FBytesRead > 0)
                std::memmove(FBuffer.get(), FBuffer.get() + used, size_t(FBytesRead));
        }
    }
    return true;
}

} // namespace classroom
