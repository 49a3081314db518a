// The match client's bulk fetch on bytes alone: the input is what the list server sends, fed
// to the fetch's parser in pieces whose size the first byte sets, with the match client's
// output, which turns a completed snapshot into its lines; the input itself is read as
// records into lines as well.
#include <cstddef>
#include <cstdint>

#include "client/net/snapshotParser.h"
#include "fuzz/fuzzTarget.h"
#include "match/net/matchListObtain.h"

namespace matchListFetchFuzz {

RADIZ_FUZZ_TARGET(matchListFetch)
{
    if (Size == 0)
        return 0;
    const QByteArray in(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    const qsizetype piece = Data[0] % 64 + 1;
    qsizetype chars = 0;
    TSnapshotParser parser([&chars](TMemoryStream& Inflated) {
        chars += match::MatchListLines(Inflated).size();
        return true;
    });
    parser.UserName = "fuzz";
    QStringList messages;
    QByteArray reply;
    for (qsizetype pos = 0; pos < in.size() && !parser.Done(); pos += piece)
        parser.Feed(in.mid(pos, piece), messages, reply);
    chars += match::MatchListLines(TMemoryStream(in)).size();
    (void)chars;
    return 0;
}

} // namespace matchListFetchFuzz
