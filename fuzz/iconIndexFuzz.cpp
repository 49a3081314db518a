// The course list's icon index (qmvr/localIcon.txt): the input is the file's bytes, read into
// lines and each line into an entry.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "homework/ClassListUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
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
