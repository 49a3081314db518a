// The first bytes of a sound file, as the sound service tells its kind from them: any bytes
// give one of the kinds, the same for the same bytes, and a kind other than Unknown only for
// a head that begins as that kind's files do.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzzTarget.h"
#include "platform/media/sound.h"

namespace soundFormatFuzz {

RADIZ_FUZZ_TARGET(soundFormat)
{
    const QByteArray head(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const TSoundFormat kind = DetectSoundFormat(head);
    if (DetectSoundFormat(head) != kind)
        std::abort();
    switch (kind) {
    case TSoundFormat::Wav:
        if (!head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
            std::abort();
        break;
    case TSoundFormat::Ogg:
        if (!head.startsWith("OggS"))
            std::abort();
        break;
    case TSoundFormat::Mp3:
        if (!head.startsWith("ID3") &&
            !(head.size() >= 2 && uint8_t(head[0]) == 0xFF && (uint8_t(head[1]) & 0xE0) == 0xE0))
            std::abort();
        break;
    case TSoundFormat::Unknown:
        break;
    }
    return 0;
}

} // namespace soundFormatFuzz
