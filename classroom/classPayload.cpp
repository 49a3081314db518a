#include "classroom/classPayload.h"

#include <algorithm>
#include <zlib.h>

namespace classroom {

namespace {
uint32_t u32At(const QByteArray& b, int64_t At)
{
    return uint32_t(uint8_t(b[qsizetype(At)])) | uint32_t(uint8_t(b[qsizetype(At + 1)])) << 8 |
           uint32_t(uint8_t(b[qsizetype(At + 2)])) << 16 |
           uint32_t(uint8_t(b[qsizetype(At + 3)])) << 24;
}

// Reads a u32 length at At and the bytes it names; false when either runs past the body.
bool lengthBlock(const QByteArray& Body, int64_t& At, int64_t& Start, int64_t& Count)
{
    if (Body.size() - At < 4)
        return false;
    Count = u32At(Body, At);
    At += 4;
    if (Count > Body.size() - At)
        return false;
    Start = At;
    At += Count;
    return true;
}

bool inflateAt(const QByteArray& Body, int64_t Start, int64_t Count, int64_t Limit, QByteArray& Out)
{
    return InflateCapped(Body.constData() + Start, Count, Limit, Out) && !Out.isEmpty();
}

// Subtype 41: the two planes inflated and taken a byte of each in turn, first plane first,
// as far as both reach.
bool preparePlanes(const QByteArray& Body, int64_t At, int64_t Limit, QByteArray& Pcm)
{
    int64_t aStart = 0, a = 0, bStart = 0, b = 0;
    if (!lengthBlock(Body, At, aStart, a) || !lengthBlock(Body, At, bStart, b))
        return false;
    QByteArray first, second;
    if (!inflateAt(Body, aStart, a, Limit, first) || !inflateAt(Body, bStart, b, Limit, second))
        return false;
    const qsizetype pairs = std::min(first.size(), second.size());
    if (pairs == 0 || int64_t(pairs) * 2 > Limit)
        return false;
    Pcm.resize(pairs * 2);
    char* out = Pcm.data();
    for (qsizetype i = 0; i < pairs; ++i) {
        out[2 * i] = first[i];
        out[2 * i + 1] = second[i];
    }
    return true;
}

// Subtype 44: k, then frames of a u32 length and that many bytes while four bytes remain; a
// frame that runs past the body drops the packet.
bool prepareSpeex(const QByteArray& Body, int64_t At, TPreparedPayload& Out)
{
    if (Body.size() - At < 4)
        return false;
    Out.Data = Body.mid(qsizetype(At));
    Out.SpeexCount = u32At(Out.Data, 0);
    Out.SpeexFrames.clear();
    int64_t at = 4;
    while (Out.Data.size() - at >= 4) {
        int64_t start = 0, n = 0;
        if (!lengthBlock(Out.Data, at, start, n))
            return false;
        Out.SpeexFrames.emplace_back(int32_t(start), int32_t(n));
    }
    return true;
}
} // namespace

bool InflateCapped(const char* Data, int64_t Size, int64_t Limit, QByteArray& Out)
{
    Out.clear();
    if (Size <= 0 || Limit <= 0)
        return false;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data));
    zs.avail_in = uInt(std::min<int64_t>(Size, UINT32_MAX));
    // Voice packets inflate to a few times their size; the buffer grows by doubling beyond.
    int64_t capacity = std::min<int64_t>(Limit + 1, std::max<int64_t>(4096, Size * 4));
    int64_t written = 0;
    bool ok = false;
    for (;;) {
        if (written == capacity) {
            if (capacity > Limit)
                break; // more than Limit bytes
            capacity = std::min<int64_t>(Limit + 1, capacity * 2);
        }
        Out.resize(qsizetype(capacity));
        zs.next_out = reinterpret_cast<Bytef*>(Out.data() + written);
        zs.avail_out = uInt(capacity - written);
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const int64_t produced = (capacity - written) - int64_t(zs.avail_out);
        written += produced;
        if (rc == Z_STREAM_END) {
            ok = written <= Limit;
            break;
        }
        // Damaged, or the input ended before the stream's end mark.
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            break;
        if (zs.avail_in == 0 && zs.avail_out != 0)
            break;
        if (rc == Z_BUF_ERROR && produced == 0 && zs.avail_out != 0)
            break;
    }
    inflateEnd(&zs);
    if (!ok) {
        Out.clear();
        return false;
    }
    Out.resize(qsizetype(written));
    return true;
}

bool PrepareClassPayload(const QByteArray& Body, int64_t Limit, TPreparedPayload& Out)
{
    Out = TPreparedPayload{};
    if (Body.size() < 2)
        return false;
    Out.Subtype = uint8_t(Body[1]);
    int64_t at = 2;
    switch (Out.Subtype) {
    case vsPlanes:
    case vsWav:
    case vsPcm:
    case vsSpeex:
        // A u32 nobody reads comes first.
        if (Body.size() < 6)
            return false;
        at = 6;
        break;
    default:
        break;
    }
    switch (Out.Subtype) {
    case vsPlanes:
        return preparePlanes(Body, at, Limit, Out.Data);
    case vsSpeex:
        return prepareSpeex(Body, at, Out);
    default:
        return inflateAt(Body, at, Body.size() - at, Limit, Out.Data);
    }
}

} // namespace classroom
