#include "devserver/classroom/teacherVoice.h"

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>
#include <speex/speex.h>
#include <stdexcept>

#include "devserver/classroom/classFrames.h"
#include "devserver/wire.h"

namespace devserver::classroom {

namespace {
// Speex settings: a quality that keeps a tone recognisable, a low complexity for speed.
constexpr int SpeexQuality = 8;
constexpr int SpeexComplexity = 1;
// The longest narrowband frame the encoder writes at any quality.
constexpr int SpeexFrameBytes = 200;
// Packets encoded before the encoder's state is taken as settled (two cycles of the tone).
constexpr int64_t SpeexSettlePackets = 20;
// Deflated packets kept for their PCM: the tone's distinct packets, with room to spare.
constexpr qsizetype MaxKeptPackets = 4096;
} // namespace

bool IsVoiceForm(int Form)
{
    return Form >= PlanesVoice && Form <= SpeexVoice;
}

namespace {

// Samples after which the tone of Hz repeats itself.
int64_t tonePeriod(int Hz)
{
    return VoiceRate / std::gcd(VoiceRate, std::max(1, Hz));
}

// The sound of sample K (within its period), before the pauses.
int16_t toneValue(int64_t K, int Hz)
{
    const double phase = 2.0 * std::numbers::pi * double(Hz) * double(K) / VoiceRate;
    return int16_t(std::lround(ToneAmplitude * std::sin(phase)));
}

} // namespace

int16_t ToneSample(int64_t K, int Hz)
{
    if ((K / VoiceRate) % 2 != 0)
        return 0;
    return toneValue(K % tonePeriod(Hz), Hz);
}

QByteArray TonePcm(int64_t First, int Count, int Hz)
{
    // One period is computed and repeated: the same values ToneSample gives, at a fraction
    // of the cost. Sample i takes the wave's value i modulo its length, and each second's
    // stretch is copied or silenced in pieces.
    const int64_t period = tonePeriod(Hz);
    const qsizetype length = qsizetype(std::max<int64_t>(0, std::min<int64_t>(period, Count)));
    QByteArray wave(length * 2, Qt::Uninitialized);
    char* wavePcm = wave.data();
    const int64_t start = First % period;
    for (qsizetype j = 0; j < length; ++j)
        qToLittleEndian(toneValue((start + int64_t(j)) % period, Hz), wavePcm + 2 * j);
    QByteArray pcm(qsizetype(std::max(Count, 0)) * 2, Qt::Uninitialized);
    char* out = pcm.data();
    for (int i = 0; i < Count;) {
        const int64_t k = First + i;
        // The next sample at which the second (and so the pause) may change.
        const int64_t next =
            k >= 0 ? (k / VoiceRate + 1) * VoiceRate : (k / VoiceRate) * VoiceRate + 1;
        const int run = int(std::min<int64_t>(Count - i, next - k));
        if ((k / VoiceRate) % 2 != 0) {
            std::memset(out + 2 * qsizetype(i), 0, size_t(run) * 2);
        } else {
            for (int j = i; j < i + run;) {
                const qsizetype at = qsizetype(j % length);
                const int n = int(std::min<qsizetype>(i + run - j, length - at));
                std::memcpy(out + 2 * qsizetype(j), wavePcm + 2 * at, size_t(n) * 2);
                j += n;
            }
        }
        i += run;
    }
    return pcm;
}

QByteArray WavHeader()
{
    constexpr uint32_t Open = 0xFFFFFFFF;
    const uint32_t blockAlign = VoiceBits / 8;
    return TWireWriter()
        .Bytes("RIFF")
        .U32(Open)
        .Bytes("WAVE")
        .Bytes("fmt ")
        .U32(16)
        .U16(1) // PCM
        .U16(1) // channels
        .U32(VoiceRate)
        .U32(VoiceRate * blockAlign)
        .U16(blockAlign)
        .U16(VoiceBits)
        .Bytes("data")
        .U32(Open)
        .Data();
}

struct TVoiceEncoder::TSpeex {
    TSpeex()
    {
        State = speex_encoder_init(&speex_nb_mode);
        if (!State)
            throw std::runtime_error("the Speex encoder could not be made");
        int quality = SpeexQuality, complexity = SpeexComplexity;
        speex_encoder_ctl(State, SPEEX_SET_QUALITY, &quality);
        speex_encoder_ctl(State, SPEEX_SET_COMPLEXITY, &complexity);
        speex_bits_init(&Bits);
    }
    ~TSpeex()
    {
        speex_bits_destroy(&Bits);
        speex_encoder_destroy(State);
    }
    TSpeex(const TSpeex&) = delete;
    TSpeex& operator=(const TSpeex&) = delete;

    // One frame of 160 samples, encoded.
    QByteArray Encode(const char* Pcm)
    {
        spx_int16_t samples[SpeexFrameSamples];
        for (int i = 0; i < SpeexFrameSamples; ++i)
            samples[i] = qFromLittleEndian<int16_t>(Pcm + 2 * i);
        speex_bits_reset(&Bits);
        speex_encode_int(State, samples, &Bits);
        char out[SpeexFrameBytes];
        const int n = speex_bits_write(&Bits, out, SpeexFrameBytes);
        return QByteArray(out, n);
    }

    void* State = nullptr;
    SpeexBits Bits;
};

TVoiceEncoder::TVoiceEncoder(int Form) : FForm(Form)
{
    if (!IsVoiceForm(Form))
        throw std::invalid_argument("not a voice form");
    if (Form == SpeexVoice)
        FSpeex = std::make_unique<TSpeex>();
}

TVoiceEncoder::~TVoiceEncoder() = default;

QList<QByteArray> TVoiceEncoder::HeaderFrames() const
{
    if (FForm == WavVoice) {
        // The RIFF head, the format chunk and the data chunk's head: three pieces, fewer than
        // the five after which the client would take a piece twice.
        const QByteArray header = WavHeader();
        return {DeflatedData(WavHeaderPiece, header.left(12)),
                DeflatedData(WavHeaderPiece, header.mid(12, 24)),
                DeflatedData(WavHeaderPiece, header.mid(36))};
    }
    if (FForm == FormatVoice || FForm == SpeexVoice)
        return {FormatFrame(VoiceBits, VoiceRate, 1)};
    return {};
}

QByteArray TVoiceEncoder::PacketFrame(const QByteArray& Pcm)
{
    if (FForm == SpeexVoice)
        return speexFrame(Pcm);
    // The deflated forms depend on the PCM alone, and the tone gives few distinct packets.
    const auto known = FDeflatedPackets.constFind(Pcm);
    if (known != FDeflatedPackets.constEnd())
        return known.value();
    QByteArray packet;
    if (FForm == PlanesVoice) {
        // Low bytes in the first plane, high bytes in the second.
        const qsizetype n = Pcm.size() / 2;
        QByteArray low(n, Qt::Uninitialized), high(n, Qt::Uninitialized);
        const char* in = Pcm.constData();
        char* lowOut = low.data();
        char* highOut = high.data();
        for (qsizetype i = 0; i < n; ++i) {
            lowOut[i] = in[2 * i];
            highOut[i] = in[2 * i + 1];
        }
        const QByteArray a = Deflate(low), b = Deflate(high);
        packet = VoicePacket(
            PlanesVoice,
            TWireWriter().U32(uint32_t(a.size())).Bytes(a).U32(uint32_t(b.size())).Bytes(b).Data());
    } else {
        packet = VoicePacket(uint8_t(FForm), Deflate(Pcm));
    }
    if (FDeflatedPackets.size() < MaxKeptPackets)
        FDeflatedPackets.insert(Pcm, packet);
    return packet;
}

QByteArray TVoiceEncoder::speexFrame(const QByteArray& Pcm)
{
    const QByteArray key = FLastPcm + Pcm;
    FLastPcm = Pcm;
    if (FPacketsEncoded >= SpeexSettlePackets) {
        const auto known = FSpeexPackets.constFind(key);
        if (known != FSpeexPackets.constEnd())
            return known.value();
    }
    const int frames = int(Pcm.size() / (2 * SpeexFrameSamples));
    TWireWriter w;
    w.U32(uint32_t(frames));
    for (int k = 0; k < frames; ++k) {
        const QByteArray f = FSpeex->Encode(Pcm.constData() + 2 * SpeexFrameSamples * k);
        w.U32(uint32_t(f.size())).Bytes(f);
    }
    QByteArray packet = VoicePacket(SpeexVoice, w.Data());
    if (++FPacketsEncoded >= SpeexSettlePackets)
        FSpeexPackets.insert(key, packet);
    return packet;
}

} // namespace devserver::classroom
