// The course list's catalogue reader: the input is the page's text as the course list
// receives it; every entry read then goes through its icon index line and back.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "homework/ClassListUnit.h"

namespace lessonReplyFuzz {

RADIZ_FUZZ_TARGET(lessonReply)
{
    fuzz::StartHeadlessApplication();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
    homework::TIconList list;
    QStringList listed;
    homework::ParseLessonList(text, list, listed);
    for (const auto& item : list) {
        homework::TClassIconItem back;
        (void)homework::ReadLocalIconLine(homework::LocalIconLine(*item), back);
        (void)homework::IsPlainIconName(item->IconName);
    }
    fuzz::ForgetMessages();
    return 0;
}

} // namespace lessonReplyFuzz
