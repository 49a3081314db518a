// The voice codec's decoder on frames made by the codec's own encoder.
#include <cmath>
#include <QByteArray>
#include <QList>
#include <gtest/gtest.h>
#include <speex/speex.h>

#include "platform/media/speexDecoder.h"

namespace {

// Encodes Frames frames of a 440 Hz tone, one packet each.
QList<QByteArray> encodedTone(int Frames)
{
    void* enc = speex_encoder_init(&speex_nb_mode);
    SpeexBits bits;
    speex_bits_init(&bits);
    QList<QByteArray> packets;
    int t = 0;
    for (int f = 0; f < Frames; ++f) {
        spx_int16_t pcm[160];
        for (auto& s : pcm)
            s = spx_int16_t(8000 * std::sin(2 * M_PI * 440 * t++ / 8000.0));
        speex_bits_reset(&bits);
        speex_encode_int(enc, pcm, &bits);
        QByteArray p(200, '\0');
        p.resize(speex_bits_write(&bits, p.data(), int(p.size())));
        packets.append(p);
    }
    speex_bits_destroy(&bits);
    speex_encoder_destroy(enc);
    return packets;
}

double energy(const char* Pcm)
{
    double e = 0;
    for (int i = 0; i < 160; ++i) {
        const int16_t s = int16_t(uint8_t(Pcm[2 * i]) | uint8_t(Pcm[2 * i + 1]) << 8);
        e += double(s) * s;
    }
    return e / 160;
}

TEST(SpeexDecoder, DecodesEachPacketIntoOneFrameOfTheTone)
{
    media::TSpeexDecoder d;
    char out[media::TSpeexDecoder::FrameBytes];
    double last = 0;
    for (const QByteArray& p : encodedTone(10)) {
        EXPECT_TRUE(d.Decode(p.constData(), int32_t(p.size()), out));
        last = energy(out);
    }
    // The tone comes back at about its power (8000² / 2), not as silence.
    EXPECT_GT(last, 4e6);
}

TEST(SpeexDecoder, AnEmptyPacketGivesSilence)
{
    media::TSpeexDecoder d;
    char out[media::TSpeexDecoder::FrameBytes];
    std::fill(std::begin(out), std::end(out), 'x');
    EXPECT_FALSE(d.Decode(nullptr, 0, out));
    EXPECT_EQ(energy(out), 0);
}

} // namespace
