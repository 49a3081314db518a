/*
 * Turns the decoded text of the two student-management pages into lists of students. A blank text
 * or "meiyou" sets None and ends the reading; otherwise ReplyRows cuts the text into keyed rows,
 * and rows under other keys are passed over.
 */
#include "client/history/studentReply.h"

#include "common/rowFields.h"

namespace history {

namespace {
bool noneReply(const QString& Text)
{
    const QString t = Text.trimmed();
    return t.isEmpty() || t == u"meiyou";
}
} // namespace

TStudentPageReply ReadStudentPage(const QString& Text)
{
    TStudentPageReply reply;
    if (noneReply(Text)) {
        reply.None = true;
        return reply;
    }
    for (const TReplyRow& r : ReplyRows(Text)) {
        if (r.Key == u"st") {
            auto s = std::make_unique<Tstudent>();
            s->SetValue(r.Fields);
            reply.Rows.push_back(std::move(s));
        } else if (r.Key == u"stpage") {
            TRowFields f(r.Fields, u'`', true);
            int32_t current = 0;
            int32_t count = 0;
            // Both numbers must convert before either is stored, so a bad "stpage" row leaves the
            // page of an earlier good one standing.
            if (f.NextInt(current) && f.NextInt(count)) {
                reply.Current = current;
                reply.Count = count;
                reply.HasPage = true;
            }
        }
    }
    return reply;
}

TStudentChooserReply ReadStudentChooser(const QString& Text)
{
    TStudentChooserReply reply;
    if (noneReply(Text)) {
        reply.None = true;
        return reply;
    }
    for (const TReplyRow& r : ReplyRows(Text)) {
        if (r.Key != u"stall" && r.Key != u"st")
            continue;
        auto s = std::make_unique<Tstudent>();
        // Chooser rows hold three fields, not the seven of a page row, hence SetValue_EX instead
        // of SetValue.
        s->SetValue_EX(r.Fields);
        (r.Key == u"stall" ? reply.All : reply.Mine).push_back(std::move(s));
    }
    return reply;
}

} // namespace history
