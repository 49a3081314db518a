// The audio-point block of the listening screen's event list: the input is the stream; the
// list read is walked as a player would and written again.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzTarget.h"
#include "go/record/aliasActionRecorder.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"

namespace auEventListFuzz {

RADIZ_FUZZ_TARGET(auEventList)
{
    TMemoryStream in(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    go::forzuoye::TAuEventList list;
    try {
        list.LoadFromStream(in);
    } catch (const Exception&) {
        // A short block is reported to callers.
    }
    for (uint32_t t = 0; t < 4000; t += 250) {
        list.MoveTo(t, true, t % 500 == 0);
        list.CheckPoint(int32_t(t));
    }
    if (const go::TSingleAuEventPoint* last = list.Last())
        list.MoveTo(last->TimePoint, true, true);
    // A block the list writes reads back.
    TMemoryStream out;
    list.SaveToStream(out);
    out.SetPosition(0);
    go::forzuoye::TAuEventList again;
    if (out.Size() > 0)
        again.LoadFromStream(out);
    return 0;
}

} // namespace auEventListFuzz
