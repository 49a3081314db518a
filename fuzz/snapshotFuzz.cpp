// The snapshot link's wire side: the input is what the server sends, fed in pieces whose size
// the first byte sets; a snapshot that completes is read as records, and so is the input.
#include <cstddef>
#include <cstdint>

#include "client/net/snapshotParser.h"
#include "fuzz/fuzzTarget.h"

namespace snapshotFuzz {

namespace {
int64_t readRecords(const TMemoryStream& Snapshot)
{
    int64_t seen = 0;
    ReadSnapshotRecords(
        Snapshot, [&seen](const THallUserRecord& u) { seen += u.username.size() + u.ID; },
        [&seen](const THallGameRecord& g) { seen += g.komi.size() + g.id; });
    return seen;
}
} // namespace

RADIZ_FUZZ_TARGET(snapshot)
{
    if (Size == 0)
        return 0;
    const QByteArray in(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    const qsizetype piece = Data[0] % 64 + 1;
    int64_t seen = 0;
    TSnapshotParser parser([&seen](TMemoryStream& Inflated) {
        seen += readRecords(Inflated);
        return true;
    });
    parser.UserName = "fuzz";
    QStringList messages;
    QByteArray reply;
    for (qsizetype pos = 0; pos < in.size() && !parser.Done(); pos += piece)
        parser.Feed(in.mid(pos, piece), messages, reply);
    seen += readRecords(TMemoryStream(in));
    (void)seen;
    return 0;
}

} // namespace snapshotFuzz
