// The match server link's receiving side: the input's first two bytes choose the sizes of the
// reads (and whether the text phase is fuzzed too), the rest is what the server sends. In
// the checked form the stream opens with a well-formed challenge line, so everything after
// it is frame data, and every frame the link hands on must be the one a plain reading of the
// stream finds there (its announced length, its bytes, in order) until the stream breaks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzzTarget.h"
#include "match/net/matchLink.h"
#include "platform/os/settings.h"

namespace matchLinkFuzz {

namespace {
// The frames a plain reading of Stream finds, up to an incomplete or broken one.
QList<QByteArray> FramesIn(const QByteArray& Stream, bool& Broken)
{
    QList<QByteArray> frames;
    Broken = false;
    qsizetype pos = 0;
    while (Stream.size() - pos >= 2) {
        const auto length =
            int16_t(uint16_t(uint8_t(Stream[pos]) | (uint8_t(Stream[pos + 1]) << 8)));
        if (length < 0) {
            Broken = true;
            break;
        }
        if (length > Stream.size() - pos - 2)
            break;
        frames.append(Stream.mid(pos + 2, length));
        pos += 2 + length;
    }
    return frames;
}
} // namespace

RADIZ_FUZZ_TARGET(matchLink)
{
    if (Size < 2)
        return 0;
    const bool checked = (Data[0] & 0x80) == 0;
    uint32_t seed = Data[0] | (uint32_t(Data[1]) << 8);
    QByteArray stream(reinterpret_cast<const char*>(Data + 2), qsizetype(Size - 2));
    const QByteArray challenge = "200001 FUZZ\r";
    if (checked)
        stream.prepend(challenge);

    static const TPlatformSettings settings;
    match::TServerData link(settings);
    QList<QByteArray> frames;
    bool failed = false;
    link.OnLineOut = [&](int32_t Leading, TMemoryStream& OutData) {
        if (Leading == 3)
            frames.append(OutData.Bytes());
        else if (Leading == 4)
            failed = true;
    };
    // Reads of 1 to 64 bytes, until the link reports the stream broken (a socket would be
    // closed then).
    for (qsizetype at = 0; at < stream.size() && !failed;) {
        seed = seed * 1103515245u + 12345u;
        const qsizetype step = qsizetype((seed >> 16) % 64) + 1;
        link.TakeReceivedBytes(stream.mid(at, step));
        at += step;
    }
    if (checked) {
        bool broken = false;
        const QList<QByteArray> expected = FramesIn(stream.mid(challenge.size()), broken);
        if (frames != expected || failed != broken)
            std::abort();
    }
    return 0;
}

} // namespace matchLinkFuzz
