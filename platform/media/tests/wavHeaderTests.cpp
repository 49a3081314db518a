// The format read from the first bytes of a WAV file.
#include <gtest/gtest.h>

#include "platform/media/wavHeader.h"

namespace {

// Lays out the low Bytes bytes of v, lowest first: le(0xfffe, 2) gives FE FF. Bytes must not
// exceed 4, because shifting a 32-bit value by 32 or more is undefined.
QByteArray le(uint32_t v, int Bytes)
{
    QByteArray b;
    for (int i = 0; i < Bytes; ++i)
        b += char(v >> (8 * i));
    return b;
}

// The size field is fixed at 16, the length of the six fields after it. Byte rate and block size
// are derived, so stereo 8-bit at 11025 gives 22050 and 2; ReadWavFormat looks at neither.
QByteArray fmtChunk(uint16_t Tag, uint16_t Channels, uint32_t Rate, uint16_t Bits)
{
    return "fmt " + le(16, 4) + le(Tag, 2) + le(Channels, 2) + le(Rate, 4) +
           le(Rate * Channels * Bits / 8, 4) + le(Channels * Bits / 8, 2) + le(Bits, 2);
}

// The RIFF size is 36 whatever Chunks holds, since ReadWavFormat does not compare it with the real
// length.
QByteArray wav(const QByteArray& Chunks)
{
    return "RIFF" + le(36, 4) + "WAVE" + Chunks;
}

TEST(WavHeader, ReadsTheFormatChunkWhereverItStands)
{
    // The cut header keeps 30 of 36 bytes, which leaves 10 of the 16 format bytes.
    const struct {
        const char* Why;
        QByteArray Header;
        bool Read;
        int32_t Bits, Rate, Channels;
    } cases[] = {
        {"mono 16-bit", wav(fmtChunk(1, 1, 8000, 16)), true, 16, 8000, 1},
        {"stereo 8-bit with data after it", wav(fmtChunk(1, 2, 11025, 8) + "data" + le(4, 4)), true,
         8, 11025, 2},
        {"after an odd-sized chunk and its pad byte",
         wav("LIST" + le(3, 4) + "abc" + QByteArray(1, '\0') + fmtChunk(1, 1, 22050, 16)), true, 16,
         22050, 1},
        {"extensible form", wav(fmtChunk(0xfffe, 1, 8000, 16)), true, 16, 8000, 1},
        {"not PCM", wav(fmtChunk(3, 1, 8000, 32)), false, 0, 0, 0},
        {"24-bit", wav(fmtChunk(1, 1, 8000, 24)), false, 0, 0, 0},
        {"no channels", wav(fmtChunk(1, 0, 8000, 16)), false, 0, 0, 0},
        {"rate 0", wav(fmtChunk(1, 1, 0, 16)), false, 0, 0, 0},
        {"cut inside the chunk", wav(fmtChunk(1, 1, 8000, 16)).left(30), false, 0, 0, 0},
        {"a chunk that runs past the end", wav("LIST" + le(0xffffffff, 4) + "ab"), false, 0, 0, 0},
        {"no fmt chunk", wav("data" + le(0, 4)), false, 0, 0, 0},
        {"not RIFF", "RIFX" + wav(fmtChunk(1, 1, 8000, 16)).mid(4), false, 0, 0, 0},
        {"empty", QByteArray(), false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        media::TWavFormat f;
        // A wrong answer ends the whole test, so the cases after it are not tried; the trace names
        // the one that failed.
        ASSERT_EQ(media::ReadWavFormat(c.Header, f), c.Read);
        if (c.Read) {
            EXPECT_EQ(f.Bits, c.Bits);
            EXPECT_EQ(f.Rate, c.Rate);
            EXPECT_EQ(f.Channels, c.Channels);
        }
    }
}

} // namespace
