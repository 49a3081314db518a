/*
 * Finds the format of a WAV file by walking its RIFF chunks from byte 12 until a "fmt " chunk
 * turns up. The numbers are read through u32At and u16At, which check no bounds, so ReadWavFormat
 * tests the remaining length before it calls them. Format is written only after every value has
 * been accepted.
 */
#include "platform/media/wavHeader.h"

namespace media {

namespace {
uint32_t u32At(const QByteArray& b, qsizetype At)
{
    // Each byte goes through uint8_t because a signed char of 0x80 or more would otherwise spread
    // its sign over the higher bytes.
    return uint32_t(uint8_t(b[At])) | uint32_t(uint8_t(b[At + 1])) << 8 |
           uint32_t(uint8_t(b[At + 2])) << 16 | uint32_t(uint8_t(b[At + 3])) << 24;
}

uint16_t u16At(const QByteArray& b, qsizetype At)
{
    return uint16_t(uint8_t(b[At]) | uint8_t(b[At + 1]) << 8);
}

// Format tags of plain PCM and of the extensible form that carries PCM.
constexpr uint16_t TagPcm = 1;
constexpr uint16_t TagExtensible = 0xfffe;
} // namespace

bool ReadWavFormat(const QByteArray& Header, TWavFormat& Format)
{
    if (Header.size() < 12 || !Header.startsWith("RIFF") || Header.mid(8, 4) != "WAVE")
        return false;
    // Chunks follow: a four-letter id, a u32 size, the data, padded to an even size.
    qsizetype at = 12;
    while (Header.size() - at >= 8) {
        const uint32_t size = u32At(Header, at + 4);
        if (Header.mid(at, 4) != "fmt ") {
            // A chunk of size 3 at 12 puts the next one at 12 + 8 + 3 + 1 = 24. The sum is 64-bit,
            // so a size near 2^32 cannot wrap round.
            const int64_t next = int64_t(at) + 8 + size + (size & 1);
            if (next > Header.size())
                return false;
            at = qsizetype(next);
            continue;
        }
        // Only the first 16 bytes of the chunk must be present; a longer one may be cut after
        // them.
        if (size < 16 || Header.size() - at - 8 < 16)
            return false;
        const qsizetype f = at + 8;
        const uint16_t tag = u16At(Header, f);
        const uint16_t channels = u16At(Header, f + 2);
        const uint32_t rate = u32At(Header, f + 4);
        const uint16_t bits = u16At(Header, f + 14);
        if ((tag != TagPcm && tag != TagExtensible) || (bits != 8 && bits != 16) ||
            channels < 1 || channels > 8 || rate < 1 || rate > 384000)
            return false;
        Format.Bits = bits;
        Format.Rate = int32_t(rate);
        Format.Channels = channels;
        return true;
    }
    return false;
}

} // namespace media
