// The school homework's replies: the bytes are a page body in the legacy code page, read as
// an issue's problem list and as wrong-answer lines, each line's moves cut for the board.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "client/history/historyShared.h"
#include "client/learn/zuoyeReplies.h"
#include "fuzz/fuzzTarget.h"

namespace schoolHomeworkFuzz {

RADIZ_FUZZ_TARGET(schoolHomework)
{
    const QString text =
        history::DecodeGbk(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    for (const QString& id : learn::ReadSchoolProblems(text)) {
        bool number = false;
        id.toLongLong(&number);
        if (!number)
            __builtin_trap();
    }
    for (const QString& line : learn::CuotiLines(text)) {
        const learn::TCuotiRecord r = learn::ReadCuotiRecord(line);
        for (const QString& move : learn::LineMoves(r.Line))
            if (!move.endsWith(QLatin1String("];")))
                __builtin_trap();
    }
    return 0;
}

} // namespace schoolHomeworkFuzz
