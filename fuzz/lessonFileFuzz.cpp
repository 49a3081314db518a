// The course lesson file reader: the input is the file; what it reads is written and read
// again.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "common/lessonFile.h"
#include "fuzz/fuzzTarget.h"

namespace lessonFileFuzz {

RADIZ_FUZZ_TARGET(lessonFile)
{
    TLessonFile lesson;
    const bool whole =
        ReadLessonFile(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)), lesson);
    if (whole) {
        TLessonFile again;
        ReadLessonFile(WriteLessonFile(lesson), again);
    }
    return 0;
}

} // namespace lessonFileFuzz
