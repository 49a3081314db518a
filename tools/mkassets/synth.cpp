/*
 * Builds short sounds as mono float samples and packs them into a WAV byte array. Notes, clicks
 * and applause are each summed from sines or filtered noise, with durations in seconds turned into
 * sample counts by one shared helper. Sums may go beyond ±1 along the way, since only Wav scales
 * them, as the last step. The noise comes from seeded generators local to each call, so equal
 * arguments repeat the same samples.
 */
#include "tools/mkassets/synth.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace mkassets::synth {

namespace {
struct TRandom {
    uint32_t State;
    // A number from -1 to 1.
    double Next()
    {
        State = State * 1664525u + 1013904223u;
        // The top 24 bits of State, 0 to 16777215, divided by 8388608 give 0 to just under 2, so
        // the result includes -1 but never reaches 1.
        return double(State >> 8) / double(1u << 23) - 1;
    }
};

// Rounds to the nearest sample, and a negative time counts as 0: 0.14 s is 3087 samples.
size_t samplesOf(double Seconds)
{
    return size_t(std::max(0.0, Seconds) * Rate + 0.5);
}

void renderNote(TSamples& Out, const TNote& N)
{
    const size_t start = samplesOf(N.Start);
    const size_t length = samplesOf(N.Length);
    // The buffer only grows, so notes may overlap or come in any order.
    if (Out.size() < start + length)
        Out.resize(start + length, 0.f);
    const double attack = N.Timbre == TTimbre::Soft ? 0.012 : 0.003;
    const double release = N.Timbre == TTimbre::Soft ? 0.06 : 0.01;
    for (size_t i = 0; i < length; ++i) {
        const double t = double(i) / Rate;
        const double left = N.Length - t;
        // The lowest of full level, the attack ramp and the release ramp wins, so a note starts
        // from zero and ends close to it without a jump. A 0.1 s Beep at 0.095 s has 0.005 s left
        // of its 0.01 s release, giving 0.5.
        double envelope = std::min({1.0, t / attack, std::max(0.0, left / release)});
        double value = 0;
        const double w = 2 * M_PI * N.Hz * t;
        switch (N.Timbre) {
        case TTimbre::Bell:
            envelope *= std::exp(-t / (N.Length * 0.3));
            value = std::sin(w) + 0.45 * std::sin(2.76 * w) * std::exp(-t / (N.Length * 0.12)) +
                    0.22 * std::sin(5.4 * w) * std::exp(-t / (N.Length * 0.06));
            // The partials' amplitudes add up to 1 + 0.45 + 0.22 = 1.67, so dividing keeps the
            // value within ±1.
            value /= 1.67;
            break;
        case TTimbre::Soft:
            value = (std::sin(w) + 0.18 * std::sin(2 * w)) / 1.18;
            break;
        case TTimbre::Beep:
            value = std::sin(w);
            break;
        }
        Out[start + i] += float(N.Level * envelope * value);
    }
}
} // namespace

TSamples Notes(const std::vector<TNote>& List)
{
    TSamples out;
    for (const TNote& n : List)
        renderNote(out, n);
    return out;
}

TSamples Click(uint32_t Seed, double Level)
{
    // A knock: a few damped, inharmonic partials of a hard wooden body and a very short burst of
    // noise for the contact.
    TRandom random{Seed * 2654435761u + 1};
    // The first number drawn sets the pitch, between 780 and 1020 Hz; the later ones make the
    // noise.
    const double base = 900 + 120 * random.Next();
    struct TPartial {
        double Ratio, Amp, Decay;
    };
    const TPartial partials[] = {
        {1, 1, 0.012}, {2.31, 0.6, 0.007}, {3.87, 0.35, 0.004}, {5.4, 0.2, 0.0025}};
    TSamples out(samplesOf(0.09), 0.f);
    double low = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / Rate;
        double v = 0;
        for (const TPartial& p : partials)
            v += p.Amp * std::exp(-t / p.Decay) * std::sin(2 * M_PI * base * p.Ratio * t);
        // The contact noise, smoothed a little so it knocks rather than hisses.
        low += 0.35 * (random.Next() - low);
        v += 1.4 * low * std::exp(-t / 0.0015);
        out[i] = float(Level * v);
    }
    return out;
}

TSamples Capture()
{
    TSamples out = Click(7, 1);
    const double at[] = {0.14, 0.22, 0.27, 0.34};
    // The levels fall from 0.45 by 0.07 a step to 0.24, and each click has its own seed, so its
    // pitch and noise differ.
    for (size_t k = 0; k < std::size(at); ++k)
        MixInto(out, Click(uint32_t(20 + k), 0.45 - 0.07 * double(k)), at[k]);
    return out;
}

TSamples Applause(double Seconds)
{
    TRandom random{99};
    TSamples out(samplesOf(Seconds), 0.f);
    // Claps of several hands at random times, each a short burst of band-limited noise; the
    // whole fades in and out.
    for (int k = 0; k < int(Seconds * 70); ++k) {
        // Leaves room for a whole 0.03 s clap before the end.
        const double start = (random.Next() + 1) / 2 * (Seconds - 0.03);
        const double decay = 0.004 + 0.003 * (random.Next() + 1);
        const double level = 0.5 + 0.25 * random.Next();
        double low = 0, prev = 0;
        const size_t first = samplesOf(start);
        for (size_t i = 0; i < samplesOf(0.03) && first + i < out.size(); ++i) {
            const double t = double(i) / Rate;
            low += 0.5 * (random.Next() - low);
            const double band = low - prev; // drop the lowest rumble
            prev = low;
            out[first + i] += float(level * band * std::exp(-t / decay));
        }
    }
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / Rate;
        out[i] *= float(std::min({1.0, t / 0.08, (Seconds - t) / 0.2}));
    }
    return out;
}

void MixInto(TSamples& A, const TSamples& B, double At)
{
    const size_t start = samplesOf(At);
    if (A.size() < start + B.size())
        A.resize(start + B.size(), 0.f);
    for (size_t i = 0; i < B.size(); ++i)
        A[start + i] += B[i];
}

QByteArray Wav(TSamples Samples)
{
    float loudest = 0;
    for (float s : Samples)
        loudest = std::max(loudest, std::abs(s));
    // Silence or an empty sound keeps scale 0 instead of dividing by zero. A loudest sample of 0.2
    // gives scale 4.
    const double scale = loudest > 0 ? Peak / loudest : 0;
    const auto dataBytes = uint32_t(Samples.size() * 2);
    QByteArray out;
    out.reserve(int(44 + dataBytes));
    const auto u32 = [&out](uint32_t V) {
        char b[4];
        qToLittleEndian(V, b);
        out.append(b, 4);
    };
    const auto u16 = [&out](uint16_t V) {
        char b[2];
        qToLittleEndian(V, b);
        out.append(b, 2);
    };
    out.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 is 36.
    u32(36 + dataBytes);
    out.append("WAVE");
    out.append("fmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(Rate);
    // Bytes per second, at 2 bytes a sample; the next two fields are bytes per frame and bits per
    // sample.
    u32(Rate * 2);
    u16(2);
    u16(16);
    out.append("data");
    u32(dataBytes);
    for (float s : Samples) {
        const long v = std::lround(std::clamp(double(s) * scale, -1.0, 1.0) * 32767.0);
        u16(uint16_t(int16_t(v)));
    }
    return out;
}

} // namespace mkassets::synth
