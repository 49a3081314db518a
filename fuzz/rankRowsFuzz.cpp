// The ranking and share replies as the home's ranking view reads them: the rows cut at "~",
// their fields at "^", the share header's page count, and both replies through the view's
// requests (the pages answered with the input). Nothing may crash; a row is trimmed as the
// field cutter trims (codes of 32 and below: a no-break space stays); a row names a home only
// with a plain account name and a home number within the home count; the page list stays
// within its bound.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "client/user/homeFiles.h"
#include "client/user/rank2.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "platform/rtl/sysUtils.h"

namespace rankRowsFuzz {

RADIZ_FUZZ_TARGET(rankRows)
{
    fuzz::StartHeadlessApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const QString text = QString::fromUtf8(bytes);
    const QStringList rows = CutRankRows(text);
    for (const QString& row : rows) {
        if (row != Trim(row))
            __builtin_trap();
        const TRankRow r = ReadRankRow(row, 3);
        if (r.HasHome && (!IsPlainAccountName(r.Account()) || r.HomeNo < 1 || r.HomeNo > 3))
            __builtin_trap();
        if (!r.HasHome && r.HomeNo != 0)
            __builtin_trap();
    }
    int32_t pages = 0;
    if (ReadSharePageCount(rows.value(0), pages) && (pages < 1 || pages > MaxSharePages))
        __builtin_trap();

    // The view reads the same bytes as its pages' replies, the share header first.
    THomeShared shared;
    const auto reply = [&bytes] {
        THttpReply r;
        r.Ok = true;
        r.Status = 200;
        r.Body = bytes;
        return r;
    };
    THomeRequests requests{
        [&](const QString&, const QList<THttpFormField>&, int32_t, int32_t) { return reply(); },
        [&](const QString&, int32_t, int32_t) { return reply(); }};
    TRankFrame view(shared, nullptr, requests);
    view.getPraiseRank();
    view.getPraiseShare();
    view.getPraiseShare();
    if (view.ComboBox1->count() > MaxSharePages || view.TheShareList.size() > 50 ||
        view.TheRankList.size() > 50)
        __builtin_trap();
    fuzz::ForgetMessages();
    return 0;
}

} // namespace rankRowsFuzz
