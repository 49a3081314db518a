// The payloads of the classroom's type-99 frames as a peer sends them: the first byte picks
// the subtype, the rest is the frame after it. Each is made ready under a small inflate limit;
// the bytes are also read as the start of a WAV header.
#include <cstddef>
#include <cstdint>

#include "classroom/classPayload.h"
#include "fuzz/fuzzTarget.h"
#include "platform/media/wavHeader.h"

namespace classPayloadFuzz {

RADIZ_FUZZ_TARGET(classPayload)
{
    if (Size < 1)
        return 0;
    static const uint8_t subtypes[] = {41, 42, 43, 44, 46, 50, 101, 7};
    QByteArray body(1, char(99));
    body += char(subtypes[Data[0] % sizeof subtypes]);
    body.append(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    classroom::TPreparedPayload payload;
    constexpr int64_t limit = 1 << 20;
    if (classroom::PrepareClassPayload(body, limit, payload)) {
        if (payload.Data.isEmpty() || payload.Data.size() > limit + body.size())
            __builtin_trap();
        // Every codec frame found lies inside the payload.
        for (const auto& [start, length] : payload.SpeexFrames)
            if (start < 4 || length < 0 || int64_t(start) + length > payload.Data.size())
                __builtin_trap();
    }
    media::TWavFormat format;
    if (media::ReadWavFormat(body.mid(2), format) && (format.Bits != 8 && format.Bits != 16))
        __builtin_trap();
    return 0;
}

} // namespace classPayloadFuzz
