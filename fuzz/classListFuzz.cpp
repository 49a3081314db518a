// The hall's classroom messages: the input's first byte picks the reader (today's list, one
// live class, one downloadable class, the start times, the download ids or the download
// answer), the rest is the message's data. A record cut short raises EReadError; nothing else
// may escape.
#include <cstddef>
#include <cstdint>

#include "client/learn/classListRecords.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysUtils.h"

namespace classListFuzz {

RADIZ_FUZZ_TARGET(classList)
{
    if (Size == 0)
        return 0;
    fuzz::StartHeadlessApplication();
    TMemoryStream in(QByteArray(reinterpret_cast<const char*>(Data) + 1, qsizetype(Size - 1)));
    try {
        TSingleRoom room;
        switch (Data[0] % 6) {
        case 0:
            learn::ReadLiveClassList(in);
            break;
        case 1:
            learn::ReadLiveClass(in, room);
            break;
        case 2:
            learn::ReadDownloadableClass(in, room);
            // Its cache line gives back every text, the separator in it too (trimmed, as rows
            // are read).
            try {
                TSingleRoom back;
                back.ReadFromString_Download(room.ReadASString_Download());
                if (back.RName != Trim(room.RName) ||
                    back.TeacherAliasName != Trim(room.TeacherAliasName))
                    __builtin_trap();
            } catch (const EConvertError&) {
            }
            break;
        case 3:
            learn::ReadStartTimes(in);
            break;
        case 4:
            learn::ReadDownloadIds(in);
            break;
        default:
            learn::ReadDownloadAnswer(in);
            break;
        }
    } catch (const EReadError&) {
    }
    fuzz::ForgetMessages();
    return 0;
}

} // namespace classListFuzz
