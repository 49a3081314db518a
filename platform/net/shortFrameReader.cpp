/*
 * Collects received bytes in one fixed buffer and hands out each complete frame through a reused
 * memory stream. Append copies the new bytes behind the old ones, cuts frames from the front and
 * moves the rest down, so between calls the buffer starts at a frame's length. After a break it
 * refuses bytes until Clear.
 */
#include "platform/net/shortFrameReader.h"

#include <cstring>

namespace {
// Going through uint8_t stops sign extension: bytes FE 01 give 0x01FE = 510, and FF FF give -1.
int16_t lengthAt(const char* p)
{
    return int16_t(uint16_t(uint8_t(p[0])) | uint16_t(uint8_t(p[1])) << 8);
}
} // namespace

TShortFrameReader::TShortFrameReader() : LocalBuffer(BufferSize, Qt::Uninitialized) {}

int32_t TShortFrameReader::BytesNeed() const
{
    return CurPos < 2 ? -1 : lengthAt(LocalBuffer.constData());
}

bool TShortFrameReader::Append(const char* Data, int64_t Size, const TFrameSink& Frame)
{
    if (FBroken)
        return false;
    if (Size < 0 || CurPos + Size > BufferSize) {
        FBroken = true;
        return false;
    }
    char* buffer = LocalBuffer.data();
    if (Size > 0)
        std::memcpy(buffer + CurPos, Data, size_t(Size));
    CurPos += Size;
    int64_t start = 0;
    while (CurPos - start >= 2) {
        const int16_t n = lengthAt(buffer + start);
        if (n < 0) {
            FBroken = true;
            break;
        }
        // Bytes 03 00 and two of payload make 4, less than the 5 needed, so they wait for the next
        // call. A length of 0 is a whole frame of 2 bytes.
        if (CurPos - start < n + 2)
            break;
        DataTruck.Clear();
        DataTruck.WriteBuffer(buffer + start, n + 2);
        DataTruck.SetPosition(0);
        if (Frame)
            Frame(DataTruck);
        start += n + 2;
    }
    if (start > 0) {
        std::memmove(buffer, buffer + start, size_t(CurPos - start));
        CurPos -= start;
    }
    return !FBroken;
}
