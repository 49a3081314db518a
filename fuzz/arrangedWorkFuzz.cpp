// The readers of the homework the school's teachers arranged, over any reply: the input, decoded
// as the pages are, is read as the series page (every issue and item then looked at as the
// list shows them) and as the class page.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "homework/TeacherArrangedWorkF.h"
#include "platform/rtl/encoding.h"

namespace arrangedWorkFuzz {

RADIZ_FUZZ_TARGET(arrangedWork)
{
    fuzz::StartHeadlessApplication();
    const QString text =
        AnsiToString(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    homework::TWorkSeriesList list;
    (void)homework::ReadWorkSeries(text, list);
    homework::TClassRoomList classes;
    homework::ReadClassList(text, classes);
    for (const auto& series : list) {
        (void)homework::ArrangedStars(series->Score).size();
        (void)homework::ClassNameOf(classes, series->ClassRoomID).size();
        (void)series->ArrangeDate.toString(QStringLiteral("yyyy-MM-dd")).size();
        for (const auto& work : series->FHomeworkManager)
            (void)(work.second->PackageName.size() + work.second->BlackFirst.size());
    }
    return 0;
}

} // namespace arrangedWorkFuzz
