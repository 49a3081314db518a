// The record of the files laid over an install, which a user may have edited: any bytes give a
// record of some lines, never anything worse.
#include <QByteArray>

#include "fuzz/fuzzTarget.h"
#include "tools/mkassets/assetLayer.h"

namespace assetRecordFuzz {

RADIZ_FUZZ_TARGET(assetRecord)
{
    mkassets::ParseLaidRecord(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    return 0;
}

} // namespace assetRecordFuzz
