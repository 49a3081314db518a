#pragma once
// The programs' sounds, synthesised: notes of a few timbres, wooden clicks, applause, and the
// WAV file they are written as (PCM, 16 bits, 22,050 Hz, mono, normalised so nothing clips).

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace mkassets::synth {

inline constexpr int Rate = 22050;
// The peak every sound is normalised to, below full scale.
inline constexpr double Peak = 0.8;

using TSamples = std::vector<float>;

enum class TTimbre : uint8_t {
    Bell, // a struck bell: a few partials dying away
    Soft, // a round tone with a gentle start and end
    Beep, // a plain tone of even level
};

// A note: its pitch, where it starts and how long it sounds (seconds), its level (0 to 1).
struct TNote {
    double Hz;
    double Start;
    double Length;
    double Level;
    TTimbre Timbre;
};

// The notes mixed into one sound, as long as its last note.
TSamples Notes(const std::vector<TNote>& List);
// A short wooden click, as of a stone set on a board; Seed varies its colour slightly.
TSamples Click(uint32_t Seed, double Level = 1);
// Stones taken off the board: a click and a few lighter ones.
TSamples Capture();
// Hands clapping, for Seconds.
TSamples Applause(double Seconds);
// Sound B mixed into A from At seconds on.
void MixInto(TSamples& A, const TSamples& B, double At);

// The WAV file of Samples: scaled so that the loudest sample is at Peak of full scale, each
// sample rounded and clamped to 16 bits.
QByteArray Wav(TSamples Samples);

} // namespace mkassets::synth
