#pragma once
// The format of a WAV file from its first bytes: the "fmt " chunk of the RIFF header.

#include <QByteArray>
#include <cstdint>

namespace media {

struct TWavFormat {
    int32_t Bits = 0;     // sample size: 8 or 16
    int32_t Rate = 0;     // samples per second
    int32_t Channels = 0; // 1 to 8
};

// Reads the "fmt " chunk of the RIFF/WAVE header at the start of Header. False when Header
// does not start a WAV file, ends before that chunk is whole, or names a format other than
// PCM of 8 or 16 bits, 1 to 8 channels and 1 to 384000 samples per second.
bool ReadWavFormat(const QByteArray& Header, TWavFormat& Format);

} // namespace media
