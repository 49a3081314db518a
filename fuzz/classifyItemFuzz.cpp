// The category table's problem lines: the input is text cut into lines, each cut into the
// thirteen backquote-separated fields of a problem.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "homework/BaseDataStructure.h"

namespace classifyItemFuzz {

RADIZ_FUZZ_TARGET(classifyItem)
{
    fuzz::StartHeadlessApplication();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
    for (const QString& line : text.split(u'\n')) {
        const homework::TSingleClassifyItem item(line);
        (void)item.NormalHandType.size();
    }
    return 0;
}

} // namespace classifyItemFuzz
