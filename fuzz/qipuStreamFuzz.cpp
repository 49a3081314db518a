// The record stream reader: the input is the whole stream; what it gave is saved and read
// again.
#include <cstddef>
#include <cstdint>

#include "go/record/aliasQipu.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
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
