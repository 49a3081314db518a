// The playback drawing buffer a host hands the board: the input is the buffer; what is read is
// checked to hold only whole drawings of its own bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzzTarget.h"
#include "go/board/playbackDrawing.h"

namespace playbackDrawingFuzz {

RADIZ_FUZZ_TARGET(playbackDrawing)
{
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const go::TPlaybackDrawing read = go::ReadPlaybackDrawing(bytes);
    // Every point read came from eight bytes of the buffer.
    qsizetype points = read.Stroke.size();
    for (const go::TDrawPoint& d : read.Drawings)
        points += d.Data.size();
    if (points * 8 > bytes.size())
        std::abort();
    return 0;
}

} // namespace playbackDrawingFuzz
