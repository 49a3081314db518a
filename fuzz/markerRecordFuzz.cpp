// The homework program's marker file: the input is the file's bytes, read as the running
// program reads it and cut into the launch record's fields.
#include <QDir>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "homework/launchRecord.h"

namespace markerRecordFuzz {

RADIZ_FUZZ_TARGET(markerRecord)
{
    fuzz::StartHeadlessApplication();
    const QString file =
        fuzz::WriteScratchFile("openzuoye.txt", reinterpret_cast<const char*>(Data), Size);
    if (file.isEmpty())
        return 0;
    QString text;
    QString problem;
    if (homework::ReadMarkerFile(file, text, problem) == homework::TMarkerRead::Read)
        homework::ParseLaunchRecord(text);
    return 0;
}

} // namespace markerRecordFuzz
