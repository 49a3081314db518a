// The board frame reader: the input is a frame stream after the first time stamp. The codec
// reads one frame and checks it against a 19-line board; the viewer's board then reads frames
// one after another, as a lesson replay does, each refused one leaving the stream at its end.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "go/board/boardFrame.h"
#include "go/board/vg_boards_fordead.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"

namespace boardFrameFuzz {

RADIZ_FUZZ_TARGET(boardFrame)
{
    fuzz::StartHeadlessApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    {
        TMemoryStream in(bytes);
        go::TBoardFrame frame;
        try {
            go::ReadBoardFrame(in, frame);
            go::CheckFramePoints(frame, 19);
            TMemoryStream out;
            go::WriteBoardFrame(out, frame);
        } catch (const Exception&) {
            // A refused frame.
        }
    }
    go::viewer::TvgWQBoard board;
    board.resize(120, 120);
    TMemoryStream in(bytes);
    // Every frame read moves the stream on; a frame that is refused ends at the stream's end
    // at the latest.
    for (int frames = 0; frames < 8 && in.Position() < in.Size(); ++frames) {
        const int64_t before = in.Position();
        try {
            board.ReadFrameImageFromStream(in);
        } catch (const Exception&) {
            // A refused frame leaves the board as it was.
        }
        if (in.Position() <= before)
            __builtin_trap();
        // The next frame's time stamp.
        in.SetPosition(in.Position() + 4);
    }
    fuzz::ForgetMessages();
    return 0;
}

} // namespace boardFrameFuzz
