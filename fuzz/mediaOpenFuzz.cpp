// The media decoder's open of bytes held in memory, the player's memory reader: the first
// byte picks WAV, Ogg, a QuickTime/MP4 movie or raw PCM (and the PCM form); the rest is the
// stream. A bounded part is decoded (a movie's pictures too), moved into and decoded again.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzzTarget.h"
#include "platform/media/mediaDecoder.h"

namespace mediaOpenFuzz {

RADIZ_FUZZ_TARGET(mediaOpen)
{
    if (Size < 1)
        return 0;
    const uint8_t pick = Data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    const media::TMediaFormat formats[] = {media::TMediaFormat::Wav, media::TMediaFormat::Ogg,
                                           media::TMediaFormat::Pcm};
    // A high bit picks a movie; the rest keep the meaning older seeds give them.
    const media::TMediaFormat format = (pick & 0x80) ? media::TMediaFormat::Mov : formats[pick % 3];
    const media::TRawPcmForm raw{(pick & 8) ? 8 : 16, 8000, (pick & 16) ? 2 : 1};
    media::TMediaDecoder decoder;
    if (!decoder.Open(bytes, format, raw))
        return 0;
    std::vector<int16_t> out;
    std::vector<media::TDecodedPicture> pictures;
    auto decode = [&](int Steps) {
        for (int i = 0; i < Steps && out.size() < 1'000'000 && pictures.size() < 64 &&
                        decoder.Step(&out, &pictures);
             ++i) {
        }
    };
    decode(64);
    if (decoder.Seek(decoder.Duration() / 2))
        decode(16);
    return 0;
}

} // namespace mediaOpenFuzz
