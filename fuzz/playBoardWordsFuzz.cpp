// What the game server makes the play boards read (the play board and the match board), on a
// fresh board with a play record: one line a call, its first character naming it. "m" a move
// text for ReceiveStep (the server's echo), "s" a board size (the game's), "d" a method digit
// and a dead-stone list for setDeadString, "r" a way digit and a point for DoRemove, "c"
// counting on or off, "b" a view code for GotoStep (the user's browsing between the server's
// moves). Each input runs on both boards. After every call the position holds only the values
// 0 to 2 and every history entry is a whole position (of the size it was taken at: a new size
// keeps the history), and the match board answers the repetition question for the position it
// holds with the first equal entry, as a walk of its history finds it. A move text the record
// refuses with an exception (a handicap count that is no number) reaches the caller, as the
// room expects, and leaves the record and the history as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <type_traits>

#include "fuzz/fuzzTarget.h"
#include "fuzz/qtFuzzEnvironment.h"
#include "go/board/forms/vg_boards_forplay.h"
#include "go/record/aliasQipu_forplay.h"

namespace playBoardWordsFuzz {

namespace {

// The match board with its answer to the rules board's questions in reach.
struct TFuzzMatchBoard : go::formatch::TvgWQBoard {
    using go::TvgWQBoard::HandleRulesMessage;
};

// Whether the match board's answer to "6" names the first entry equal to its position.
bool AnswersTheFirstRepeat(TFuzzMatchBoard& Board)
{
    QString question = QStringLiteral("6");
    Board.HandleRulesMessage(question);
    const qsizetype first = Board.PositionHistory().indexOf(Board.getCurrentBoardShape());
    return question == (first < 0 ? QString() : QStringLiteral("OK ") + QString::number(first + 1));
}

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

// Feeds the lines of Text to a fresh board of the form TBoard; false when a check fails.
template <class TBoard> bool Feed(const QString& Text)
{
    go::forplay::TAliasQipu record;
    TBoard board;
    board.resize(200, 200);
    board.pu = &record;
    // The room's own answers stay out: the words are only counted.
    int words = 0;
    board.OnSendOut = [&words](QString&) { ++words; };
    board.Clear();
    for (const QString& line : Text.split(u'\n')) {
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
                    return false;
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
            return false;
        if constexpr (std::is_same_v<TBoard, TFuzzMatchBoard>) {
            if (!AnswersTheFirstRepeat(board))
                return false;
        }
    }
    return true;
}

} // namespace

RADIZ_FUZZ_TARGET(playBoardWords)
{
    static TQtFuzzEnvironment* env = new TQtFuzzEnvironment;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
    if (!Feed<go::forplay::TvgWQBoard>(text) || !Feed<TFuzzMatchBoard>(text))
        std::abort();
    env->Recorder.Clear();
    return 0;
}

} // namespace playBoardWordsFuzz
