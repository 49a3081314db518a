/*
 * Pulls the board size and the moves out of a reply by plain text search, moving forward only: the
 * steps are looked for after the size, so a reply with them in the other order fails. The first
 * check that fails sets the reason and returns.
 */
#include "common/problemReply.h"

TProblemReply ReadProblemReply(const QString& Text)
{
    TProblemReply r;
    const qsizetype sizeAt = Text.indexOf(QLatin1String("size="));
    if (sizeAt < 0) {
        r.failure = TProblemReplyFault::NoSize;
        return r;
    }
    qsizetype at = sizeAt + 5;
    if (at < Text.size() && Text[at] == u'"')
        ++at;
    while (at < Text.size() && Text[at] == u' ')
        ++at;
    int32_t size = 0;
    qsizetype digits = 0;
    // Three digits are more than any board: a longer run is no size.
    while (at < Text.size() && Text[at].isDigit() && Text[at].unicode() < 128 && digits < 3) {
        size = size * 10 + (Text[at].unicode() - u'0');
        ++at;
        ++digits;
    }
    // The range is 1 to 21. "019" reads as 19, while "0190" is refused because a digit still
    // follows the third.
    if (digits == 0 || size < 1 || size > 21 || (at < Text.size() && Text[at].isDigit())) {
        r.failure = TProblemReplyFault::NoSize;
        return r;
    }
    r.size = size;

    const qsizetype steps = Text.indexOf(QLatin1String("<Steps>"), at);
    // A missing marker passes -1 down the chain, so one test covers all three. The 7 and 6 skip
    // the markers' own lengths.
    const qsizetype cdata = steps < 0 ? -1 : Text.indexOf(QLatin1String("CDATA["), steps + 7);
    const qsizetype end = cdata < 0 ? -1 : Text.indexOf(QLatin1String("]]>"), cdata + 6);
    if (end < 0) {
        r.failure = TProblemReplyFault::NoSteps;
        return r;
    }
    r.moves = Text.mid(cdata + 6, end - cdata - 6).trimmed();
    // An empty section would leave the record with what it held before.
    if (r.moves.isEmpty()) {
        r.failure = TProblemReplyFault::NoSteps;
        return r;
    }
    r.ok = true;
    return r;
}
