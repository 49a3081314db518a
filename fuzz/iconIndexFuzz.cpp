// The course list's icon index (qmvr/localIcon.txt): the input is the file's bytes, read into
// lines and each line into an entry.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "homework/ClassListUnit.h"

namespace iconIndexFuzz {

RADIZ_FUZZ_TARGET(iconIndex)
{
    fuzz::StartHeadlessApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    for (const QString& line : homework::ReadLocalIconFile(bytes)) {
        homework::TClassIconItem item;
        if (homework::ReadLocalIconLine(line, item))
            (void)homework::LocalIconLine(item).size();
    }
    fuzz::ForgetMessages();
    return 0;
}

} // namespace iconIndexFuzz
