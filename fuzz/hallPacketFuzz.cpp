// The lobby's frame decoder: the input is a run of frames as the game-server link cuts them
// (a signed 16-bit length, then that many bytes; a length that does not fit takes the rest),
// all decoded by one decoder so the multi-part lists gather across them.
#include <cstddef>
#include <cstdint>

#include "client/net/hallPacketDecoder.h"
#include "fuzz/fuzzTarget.h"

namespace hallPacketFuzz {

RADIZ_FUZZ_TARGET(hallPacket)
{
    const QByteArray in(reinterpret_cast<const char*>(Data), qsizetype(Size));
    THallPacketDecoder decoder;
    qsizetype chars = 0;
    decoder.OnLine = [&chars](QString& Line) { chars += Line.size(); };
    qsizetype pos = 0;
    while (pos + 2 <= in.size()) {
        const auto length = int16_t(uint16_t(uint8_t(in[pos]) | (uint8_t(in[pos + 1]) << 8)));
        pos += 2;
        const qsizetype take = length > 0 && length <= in.size() - pos ? length : in.size() - pos;
        decoder.DecodeHallPacket(in.mid(pos, take));
        pos += take;
    }
    (void)chars;
    return 0;
}

} // namespace hallPacketFuzz
