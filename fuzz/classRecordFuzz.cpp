// A recorded class file as it arrives from a download: every record is read, and the payload
// of every type-99 record made ready as the replay does.
#include <cstddef>
#include <cstdint>

#include "classroom/classPayload.h"
#include "classroom/classRecord.h"
#include "fuzz/fuzzTarget.h"

namespace classRecordFuzz {

RADIZ_FUZZ_TARGET(classRecord)
{
    const QByteArray file(reinterpret_cast<const char*>(Data), qsizetype(Size));
    classroom::TClassRecordReader reader(file);
    classroom::TClassRecord record;
    int64_t end = 0;
    while (reader.Next(record)) {
        // Records come in order and never reach past the file.
        if (record.Offset < end || record.Offset + 4 + record.Body.size() > file.size() ||
            record.Body.isEmpty())
            __builtin_trap();
        end = record.Offset + 4 + record.Body.size() + (record.HasStamp ? 4 : 0);
        if (record.Type == classroom::rtData) {
            classroom::TPreparedPayload payload;
            classroom::PrepareClassPayload(record.Body, 1 << 20, payload);
        }
    }
    return 0;
}

} // namespace classRecordFuzz
