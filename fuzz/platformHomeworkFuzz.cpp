// The platform homework frame's readers over any reply: the input, decoded as the pages are,
// is read as the list page (its rows then shown in the frame's list) and as a problem page
// (its problems then handed to the frame's open homework).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "homework/homeworkContext.h"
#include "homework/zuoyeF.h"
#include "platform/rtl/encoding.h"

namespace platformHomeworkFuzz {

RADIZ_FUZZ_TARGET(platformHomework)
{
    fuzz::StartHeadlessApplication();
    static homework::THomeworkContext* context = [] {
        auto* c = new homework::THomeworkContext;
        c->CurrentRoleId = QStringLiteral("0");
        return c;
    }();
    static homework::TzuoyeFrame* frame = [] {
        auto* f = new homework::TzuoyeFrame(*context, nullptr);
        f->resize(400, 300);
        return f;
    }();
    const QString text =
        AnsiToString(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));

    homework::TzuoyeRows rows;
    if (homework::ReadHomeworkListReply(text, rows).isEmpty()) {
        frame->zuoyeList = std::move(rows);
        frame->ShowHomeworkList();
    }
    for (const auto& row : frame->zuoyeList)
        (void)homework::StarsOfScore(row->score);
    frame->ParsePlatformHomework(text);
    fuzz::ForgetMessages();
    return 0;
}

} // namespace platformHomeworkFuzz
