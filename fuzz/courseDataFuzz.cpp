// The course seed's readers: courses.json (catalogue, chapters and their sources) and one
// source description. The first byte picks the reader, the rest is the input. A bad file must
// give EDataError, never anything worse; what reads is consistent with itself.
#include <cstddef>
#include <cstdint>

#include <QSet>

#include "devserver/dataFolder.h"
#include "devserver/homework/courseData.h"
#include "fuzz/fuzzTarget.h"

namespace courseDataFuzz {

RADIZ_FUZZ_TARGET(courseData)
{
    namespace hw = devserver::homework;
    if (Size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(Data) + 1, qsizetype(Size - 1));
    const QString file = QStringLiteral("fuzz");
    try {
        if (Data[0] % 2 == 0) {
            const hw::TCourseData d = hw::ParseCourses(bytes, file);
            // Every source that reads has a name of its own, fit for the program's query.
            QSet<QString> names;
            for (const QList<hw::TChapterPlan>& chapters : d.Chapters) {
                for (const hw::TChapterPlan& c : chapters) {
                    for (const QList<hw::TSourcePlan>& package : c.Packages) {
                        for (const hw::TSourcePlan& s : package) {
                            for (const QString& name : s.SourceNames()) {
                                if (names.contains(name) || name.contains(u'#'))
                                    __builtin_trap();
                                names << name;
                            }
                        }
                    }
                }
            }
        } else {
            const hw::TSourcePlan p =
                hw::ParseSourceDescription(QString::fromUtf8(bytes), QStringLiteral("s"), file, 1);
            if (p.SourceNames().isEmpty())
                __builtin_trap();
        }
    } catch (const devserver::EDataError&) {
        // Reported to the person who starts the server.
    }
    return 0;
}

} // namespace courseDataFuzz
