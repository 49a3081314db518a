// The board frames of a course lesson as the course board reads them: the input is a run of
// frames, each its u32 time stamp and the frame record. The first byte says whether move
// numbers are on and whether a lesson is playing. After each frame the board must hold a size
// it can have with its labels, and the frame it writes back at its size must read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzzTarget.h"
#include "go/board/forms/vg_boards.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "qtFuzzEnvironment.h"

namespace courseBoardFrameFuzz {

namespace {

void Check(bool Holds)
{
    if (!Holds)
        std::abort();
}

void CheckBoard(const go::kecheng::TvgWQBoard& Board)
{
    const int32_t n = Board.BoardSize();
    Check(n >= 1 && n <= 19 && Board.RulesBoard().GetBoardSize() == n);
    Check(Board.NumericBoard().GetBoardSize() == n);
    Check(Board.Labels().size() == 2 * n);
}

} // namespace

RADIZ_FUZZ_TARGET(courseBoardFrame)
{
    static TQtFuzzEnvironment* env = new TQtFuzzEnvironment;
    env->Recorder.Clear();
    if (Size < 1)
        return 0;
    const uint8_t mode = Data[0];
    go::TAliasQipu record;
    go::kecheng::TvgWQBoard board;
    board.resize(120, 120);
    board.pu = &record;
    board.SetBoardsize(19);
    board.SetWriteCount((mode & 1) != 0);
    board.isPlaying = (mode & 2) != 0;
    TMemoryStream frames(QByteArray(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1)));
    while (frames.Remaining() >= 4) {
        const int64_t before = frames.Position();
        uint32_t stamp = 0;
        frames.ReadBuffer(&stamp, 4);
        bool read = true;
        try {
            board.ReadFrameImageFromStream(frames);
        } catch (const EReadError&) {
            read = false;
        }
        // A frame is read to its end, good or bad.
        Check(frames.Position() > before);
        CheckBoard(board);
        if (!read)
            continue;
        // What the board shows now is a frame it can read again.
        TMemoryStream again;
        int64_t index = 0;
        board.WriteFrameImageToStream(stamp, again, index, board.BoardSize());
        again.SetPosition(4);
        board.ReadFrameImageFromStream(again);
        Check(again.Position() == again.Size());
        CheckBoard(board);
    }
    return 0;
}

} // namespace courseBoardFrameFuzz
