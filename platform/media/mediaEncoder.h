#pragma once
// Movie clips made from nothing: MJPEG pictures with optional PCM sound in a QuickTime
// container, which every libavcodec build can write and the player can read. They stand in
// for lesson videos in tests, benchmarks and the local server's seeded courses. The bytes
// depend only on the form asked for (no time stamps or encoder names are written).

#include <QByteArray>
#include <cstdint>

namespace media {

struct TMovClipForm {
    double Seconds = 1;  // the clip's length
    int32_t Width = 160; // picture size, even numbers
    int32_t Height = 120;
    int32_t FramesPerSecond = 10;
    int32_t AudioRate = 8000; // 0: no sound
    int32_t Shade = 0;        // varies the pictures, so two clips can be told apart
    int32_t Quality = 8;      // the MJPEG quantiser: 2 (best) to 31
};

// The clip's bytes; empty when the form is not one (no length, odd sizes) or an encoder is
// missing. Picture n shows a gradient that moves with n, so each frame differs.
QByteArray EncodeMovClip(const TMovClipForm& Form);

} // namespace media
