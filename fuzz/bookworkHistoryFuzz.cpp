// The course position's history line (qmvr/bookworkHistory.txt): the input is the line.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "homework/ClassListUnit.h"

namespace bookworkHistoryFuzz {

RADIZ_FUZZ_TARGET(bookworkHistory)
{
    fuzz::StartHeadlessApplication();
    const QString line = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
    QString series, book, chapter;
    homework::ReadBookWorkHistoryLine(line, series, book, chapter);
    fuzz::ForgetMessages();
    return 0;
}

} // namespace bookworkHistoryFuzz
