// The chat tool's relay link as the main client's side sends it: the first byte sets the
// pieces the stream arrives in (each piece of a pseudo-random size from 1 to twice that byte
// plus one), the rest is the stream. Every frame the link's cutter hands out must be a whole
// frame of the stream, in order: its two length bytes and as many payload bytes as they say.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "chat/localClient.h"
#include "fuzz/fuzzTarget.h"

namespace relayLinkFuzz {

RADIZ_FUZZ_TARGET(relayLink)
{
    if (Size < 1)
        return 0;
    const QByteArray stream(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    const uint32_t widest = 2u * Data[0] + 1;
    chat::TSingleLocalClient client;
    qsizetype handedOut = 0;
    client.OnDataOut = [&](TMemoryStream& Frame) {
        const QByteArray& f = Frame.Bytes();
        if (f.size() < 2 || Frame.Position() != 0)
            std::abort();
        const int16_t n = int16_t(uint16_t(uint8_t(f[0])) | uint16_t(uint8_t(f[1])) << 8);
        if (n < 0 || f.size() != n + 2 || stream.mid(handedOut, f.size()) != f)
            std::abort();
        handedOut += f.size();
    };
    int lost = 0;
    client.OnLinkLost = [&] { ++lost; };
    uint32_t seed = Data[0] * 2654435761u + 1;
    for (qsizetype at = 0; at < stream.size();) {
        seed = seed * 1103515245u + 12345u;
        const qsizetype piece = qsizetype(1 + (seed >> 16) % widest);
        const bool ok = client.ReceiveBytes(stream.mid(at, piece));
        at += piece;
        if (!ok)
            break;
        if (client.CurPos() < 0 || client.CurPos() > chat::TSingleLocalClient::BufferSize ||
            handedOut + client.CurPos() != std::min(at, stream.size()))
            std::abort();
    }
    if (lost > 1)
        std::abort();
    return 0;
}

} // namespace relayLinkFuzz
