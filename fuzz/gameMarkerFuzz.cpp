// The level challenge's marker file (system/opengame.txt, shared with the match client): the
// input is the file's bytes, decoded as the running program decodes them; a record of four
// fields is cut into the user name and the role. A name that was cut holds no field mark.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "challenge/chuangguan.h"
#include "fuzz/fuzzTarget.h"

namespace gameMarkerFuzz {

RADIZ_FUZZ_TARGET(gameMarker)
{
    if (Size > size_t(challenge::MaxGameMarkerSize))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const QString text = challenge::DecodeGameMarker(bytes);
    if (!challenge::IsOwnMarkerRecord(text))
        return 0;
    QString name;
    int32_t role = 0;
    if (challenge::CutLaunchRecord(text, name, role) && name.contains(u'`'))
        __builtin_trap();
    return 0;
}

} // namespace gameMarkerFuzz
