// The media decoder's open of bytes held in memory: the first byte picks WAV, Ogg or raw PCM
// (and the PCM form); the rest is the stream. A bounded part is decoded, moved into and
// decoded again.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/media/mediaDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 1)
        return 0;
    const uint8_t pick = Data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    const media::TMediaFormat format = pick % 3 == 0   ? media::TMediaFormat::Wav
                                       : pick % 3 == 1 ? media::TMediaFormat::Ogg
                                                       : media::TMediaFormat::Pcm;
    const media::TRawPcmForm raw{(pick & 8) ? 8 : 16, 8000, (pick & 16) ? 2 : 1};
    media::TMediaDecoder decoder;
    if (!decoder.Open(bytes, format, raw))
        return 0;
    std::vector<int16_t> out;
    for (int i = 0; i < 64 && out.size() < 1'000'000 && decoder.Read(out); ++i) {
    }
    if (decoder.Seek(decoder.Duration() / 2)) {
        for (int i = 0; i < 16 && decoder.Read(out); ++i) {
        }
    }
    return 0;
}
