// The exercise pages' replies: the bytes are a page body in the legacy code page, read as a
// problem text, a set list and an id list. A problem that reads has a board size and a
// record the board takes, and the cropped board always has a side.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "client/history/historyShared.h"
#include "client/learn/xitiReplies.h"
#include "fuzz/fuzzTarget.h"

namespace exerciseProblemFuzz {

RADIZ_FUZZ_TARGET(exerciseProblem)
{
    const QString text =
        history::DecodeGbk(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    const learn::TXitiProblem p = learn::ReadXitiProblem(text);
    if (p.Ok && (p.BoardSize < 2 || p.BoardSize > 21))
        __builtin_trap();
    learn::ReadXitiSets(text);
    for (const QString& id : learn::ReadXitiIds(text))
        if (id.isEmpty())
            __builtin_trap();
    // The first bytes as a stone box.
    if (Size >= 5) {
        const learn::TBoardFit f =
            learn::FitBoard(Data[0] % 22, int8_t(Data[1]) % 22, int8_t(Data[2]) % 22,
                            int8_t(Data[3]) % 22, int8_t(Data[4]) % 22, 600);
        if (!(f.Side > 0))
            __builtin_trap();
    }
    return 0;
}

} // namespace exerciseProblemFuzz
