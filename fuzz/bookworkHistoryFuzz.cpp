// The course position's history line (qmvr/bookworkHistory.txt): the input is the line.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "homework/ClassListUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    fuzz::StartHeadlessApplication();
    const QString line = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
    QString series, book, chapter;
    homework::ReadBookWorkHistoryLine(line, series, book, chapter);
    fuzz::ForgetMessages();
    return 0;
}
