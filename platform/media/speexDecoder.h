#pragma once
// The voice codec's decoder: narrowband at 8000 Hz, one packet in, one 20 ms frame out.

#include <cstdint>
#include <memory>

namespace media {

class TSpeexDecoder {
public:
    // Samples of one decoded frame (16-bit, mono, 8000 Hz).
    static constexpr int32_t FrameSamples = 160;
    static constexpr int32_t FrameBytes = FrameSamples * 2;

    TSpeexDecoder();
    ~TSpeexDecoder();
    TSpeexDecoder(const TSpeexDecoder&) = delete;
    TSpeexDecoder& operator=(const TSpeexDecoder&) = delete;

    // Decodes the Size bytes of one packet into the 160 samples of Out, signed 16-bit
    // little-endian. A packet the decoder cannot read gives silence and false.
    bool Decode(const char* Data, int32_t Size, char Out[FrameBytes]);

private:
    struct TCodec;
    std::unique_ptr<TCodec> FCodec; // the codec's decoder state and its bit reader
};

} // namespace media
