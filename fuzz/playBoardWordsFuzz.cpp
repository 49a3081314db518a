// What the game server makes the play board read, on a fresh board with a play record: one
// line a call, its first character naming it. "m" a move text for ReceiveStep (the server's
// echo), "s" a board size (the game's), "d" a method digit and a dead-stone list for
// setDeadString, "r" a way digit and a point for DoRemove, "c" counting on or off, "b" a view
// code for GotoStep (the user's browsing between the server's moves). After every call the
// position holds only the values 0 to 2 and every history entry is a whole position (of the
// size it was taken at: a new size keeps the history). A move text the record refuses with an
// exception (a handicap count that is no number) reaches the caller, as the room expects, and
// leaves the record and the history as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "fuzz/qtFuzzEnvironment.h"
#include "go/board/forms/vg_boards_forplay.h"
#include "go/record/aliasQipu_forplay.h"

namespace {

// Whether the board's position and history are whole.
bool Consistent(const go::forplay::TvgWQBoard& Board)
{
    const go::TaliasRealBoard& rules = Board.RulesBoard();
    const int n = rules.GetBoardSize();
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            if (rules.Board[r][c] > 2)
                return false;
    for (const QString& entry : Board.PositionHistory()) {
        bool square = false;
        for (int k = 1; k <= go::MaxBoardSize; ++k)
            square = square || entry.size() == k * k;
        if (!square)
            return false;
        for (QChar point : entry)
            if (point < u'0' || point > u'2')
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static TQtFuzzEnvironment* env = new TQtFuzzEnvironment;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
    {
        go::forplay::TAliasQipu record;
        go::forplay::TvgWQBoard board;
        board.resize(200, 200);
        board.pu = &record;
        // The room's own answers stay out: the words are only counted.
        int words = 0;
        board.OnSendOut = [&words](QString&) { ++words; };
        board.Clear();
        for (const QString& line : text.split(u'\n')) {
            if (line.isEmpty())
                continue;
            const QString rest = line.mid(1);
            const int digit = rest.isEmpty() ? 0 : rest[0].digitValue();
            switch (line[0].unicode()) {
            case u'm': {
                // A move text the record cannot read raises to the host and adds nothing.
                const int32_t moves = record.Count();
                const qsizetype entries = board.PositionHistory().size();
                try {
                    board.ReceiveStep(rest);
                } catch (const std::exception&) {
                    if (record.Count() != moves || board.PositionHistory().size() != entries)
                        std::abort();
                }
                break;
            }
            case u's':
                board.SetBoardSize(rest.toInt());
                break;
            case u'd':
                (void)board.setDeadString(rest.mid(1), digit);
                break;
            case u'r':
                board.DoRemove(uint8_t(digit), rest.mid(1));
                break;
            case u'c':
                board.SetBoardType(digit == 1 ? taBTCalc : taBTSelfblack);
                break;
            case u'b':
                board.GotoStep(-digit);
                break;
            default:
                break;
            }
            if (!Consistent(board))
                std::abort();
        }
    }
    env->Recorder.Clear();
    return 0;
}
