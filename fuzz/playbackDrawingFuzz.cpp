// The playback drawing buffer a host hands the board: the input is the buffer; what is read is
// checked to hold only whole drawings of its own bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "go/board/playbackDrawing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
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
