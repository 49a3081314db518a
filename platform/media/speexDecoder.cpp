#include "platform/media/speexDecoder.h"

#include <cstring>
#include <speex/speex.h>

namespace media {

namespace {
// One frame is a few dozen bytes; the codec's own buffer holds 2000, and nothing past the
// first frame is read.
constexpr int32_t LargestPacket = 2000;
} // namespace

struct TSpeexDecoder::TCodec {
    void* State = nullptr;
    SpeexBits Bits{};

    TCodec()
    {
        State = speex_decoder_init(&speex_nb_mode);
        speex_bits_init(&Bits);
    }
    ~TCodec()
    {
        speex_bits_destroy(&Bits);
        if (State)
            speex_decoder_destroy(State);
    }
};

TSpeexDecoder::TSpeexDecoder() : FCodec(std::make_unique<TCodec>()) {}

TSpeexDecoder::~TSpeexDecoder() = default;

bool TSpeexDecoder::Decode(const char* Data, int32_t Size, char Out[FrameBytes])
{
    spx_int16_t samples[FrameSamples] = {};
    bool ok = false;
    if (FCodec->State && Size > 0) {
        speex_bits_read_from(&FCodec->Bits, const_cast<char*>(Data),
                             Size < LargestPacket ? Size : LargestPacket);
        ok = speex_decode_int(FCodec->State, &FCodec->Bits, samples) == 0;
        if (!ok)
            std::memset(samples, 0, sizeof samples);
    }
    // The wire and the player take little-endian samples.
    for (int32_t i = 0; i < FrameSamples; ++i) {
        const uint16_t s = uint16_t(samples[i]);
        Out[2 * i] = char(s & 0xff);
        Out[2 * i + 1] = char(s >> 8);
    }
    return ok;
}

} // namespace media
