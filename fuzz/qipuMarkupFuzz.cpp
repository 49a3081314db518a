// The record markup reader. The first byte picks the board size and the loader, the next two
// the length of a drawing block that follows them; the rest is the text in UTF-8.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzTarget.h"
#include "go/record/aliasQipu.h"
#include "platform/rtl/exceptions.h"

namespace qipuMarkupFuzz {

RADIZ_FUZZ_TARGET(qipuMarkup)
{
    if (Size < 3)
        return 0;
    static const int32_t sizes[] = {0, 7, 9, 13, 19, 21, 25, -1};
    go::TAliasQipu q;
    q.BoardSize = sizes[Data[0] & 7];
    const size_t block = qMin<size_t>(Data[1] | size_t(Data[2]) << 8, Size - 3);
    q.DrawingDataStream = QByteArray(reinterpret_cast<const char*>(Data + 3), qsizetype(block));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(Data + 3 + block),
                                           qsizetype(Size - 3 - block));
    try {
        if (Data[0] & 0x80)
            q.LoadFromString(text);
        else
            q.LoadFromString_EX(text);
        // What was read is written and walked.
        q.GetContent()->SGFStr();
        q.SaveToString();
        q.GotoStep(-5);
        q.GetToCurrent(false);
        q.GetJie();
        q.SwitchToMainSolve();
        q.GetRefZhengjie();
    } catch (const Exception&) {
        // Number conversions and short reads are the reader's failures, reported to callers.
    }
    return 0;
}

} // namespace qipuMarkupFuzz
