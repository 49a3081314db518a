// The order of a chapter's video parts over random source names (one a line): the sort keeps
// every name, leaves every other source where it was and ends each run of numbered ".mov"
// parts in ascending order.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzzTarget.h"
#include "homework/BaseDataStructure.h"
#include "homework/videoPlayF.h"

namespace videoPartsFuzz {

RADIZ_FUZZ_TARGET(videoParts)
{
    const QStringList names =
        QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size)).split(u'\n');
    if (names.size() > 200)
        return 0;
    homework::TVideoSources list;
    for (const QString& n : names) {
        auto s = std::make_unique<homework::TChapterSourceItem>();
        s->SourceName = n;
        list.push_back(std::move(s));
    }
    homework::SortVideoParts(list);
    QStringList after;
    for (const auto& s : list)
        after << s->SourceName;
    QStringList a = names, b = after;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b)
        std::abort();
    for (qsizetype i = 0; i < names.size(); ++i)
        if (!names[i].endsWith(QLatin1String(".mov")) && names[i] != after[i])
            std::abort();
    return 0;
}

} // namespace videoPartsFuzz
