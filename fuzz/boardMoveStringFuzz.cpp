// The move strings a host replays onto the board (DrawOutThings, from the records of recorded
// lessons): the input is split at NUL bytes into strings shown one after another on one board,
// so the cache and the strings that extend the one shown are reached too.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "go/board/vg_boards.h"
#include "platform/rtl/exceptions.h"

namespace boardMoveStringFuzz {

RADIZ_FUZZ_TARGET(boardMoveString)
{
    fuzz::StartHeadlessApplication();
    const QByteArray in(reinterpret_cast<const char*>(Data), qsizetype(Size));
    go::TAliasQipu record;
    go::TvgWQBoard board;
    board.resize(120, 120);
    board.pu = &record;
    board.isPlaying = true;
    for (const QByteArray& text : in.split('\0')) {
        try {
            board.DrawOutThings(QString::fromUtf8(text));
        } catch (const Exception&) {
            // A numbered part whose count is no number is reported to the host.
        }
    }
    fuzz::ForgetMessages();
    return 0;
}

} // namespace boardMoveStringFuzz
