#pragma once
// The payloads of the classroom's type-99 frames: voice in four forms, the pieces of a WAV
// header, board frames and homework boards. Each is checked whole against its frame and made
// ready before anything acts on it.

#include <QByteArray>
#include <cstdint>
#include <utility>
#include <vector>

namespace classroom {

// Subtypes of the type-99 frame.
enum : uint8_t {
    vsPlanes = 41,     // PCM at 16 bits, 8000 Hz, mono, in two zlib-compressed byte planes
    vsWav = 42,        // zlib-compressed PCM in the format of the WAV header
    vsPcm = 43,        // zlib-compressed PCM in the format of the format frame
    vsSpeex = 44,      // narrowband codec frames
    vsHomework = 46,   // a homework board
    vsWavHeader = 50,  // a piece of the WAV header
    vsBoardFrame = 101 // a board frame with its class time
};

// Inflated payloads larger than this are dropped, unless the form's setup says otherwise.
inline constexpr int64_t DefaultMaxInflatedSize = 16 << 20;

// Inflates the Size bytes of one zlib stream at Data into Out. False, with Out empty, when
// the stream is damaged, ends early or inflates to more than Limit bytes.
bool InflateCapped(const char* Data, int64_t Size, int64_t Limit, QByteArray& Out);

// A type-99 payload made ready.
struct TPreparedPayload {
    uint8_t Subtype = 0;
    // The PCM (41 to 43), the header piece (50), the inflated frame (46, 101 and the subtypes
    // nobody plays), or the codec payload unchanged (44).
    QByteArray Data;
    // 44: the frame count k the payload names, and where each frame present lies in Data
    // (offset, length).
    uint32_t SpeexCount = 0;
    std::vector<std::pair<int32_t, int32_t>> SpeexFrames;
};

// Prepares the payload of Body, a whole type-99 frame body from its type byte on. False
// drops the frame: a body too short for its subtype, an inner length that runs past the
// body, zlib data that does not inflate within Limit, or an empty result.
bool PrepareClassPayload(const QByteArray& Body, int64_t Limit, TPreparedPayload& Out);

} // namespace classroom
