// The record stream reader: the input is the whole stream; what it gave is saved and read
// again.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzTarget.h"
#include "go/record/aliasQipu.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"

namespace qipuStreamFuzz {

RADIZ_FUZZ_TARGET(qipuStream)
{
    TMemoryStream in(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    go::TAliasQipu q;
    try {
        q.LoadFromStream(in);
    } catch (const Exception&) {
        // Refused lengths, short texts and number conversions are reported to callers.
    }
    try {
        TMemoryStream out;
        q.SaveToStream(out);
        go::TAliasQipu again;
        again.LoadFromStream(out);
    } catch (const Exception&) {
        // Unescaped values read from legacy lines may not read back.
    }
    return 0;
}

} // namespace qipuStreamFuzz
