// The category table's problem lines: the input is text cut into lines, each cut into the
// thirteen backquote-separated fields of a problem.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "homework/BaseDataStructure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    fuzz::StartHeadlessApplication();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
    for (const QString& line : text.split(u'\n')) {
        const homework::TSingleClassifyItem item(line);
        (void)item.NormalHandType.size();
    }
    return 0;
}
