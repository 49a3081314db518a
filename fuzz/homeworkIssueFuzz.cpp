// The homework page's issue text: the bytes are the body of the issue page in the legacy code
// page. The reader must give as many answers as problems, and the page must take any text as
// an open issue, move through every problem it holds and judge a click on its board.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "client/history/historyShared.h"
#include "client/learn/zuoyeF.h"
#include "client/learn/zuoyeReplies.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"

namespace homeworkIssueFuzz {

RADIZ_FUZZ_TARGET(homeworkIssue)
{
    fuzz::StartHeadlessApplication();
    const QString text =
        history::DecodeGbk(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    const learn::THomeworkIssue issue = learn::ParseHomeworkIssue(text);
    if (issue.Questions.size() != issue.Answers.size() ||
        (issue.Empty && !issue.Questions.isEmpty()))
        __builtin_trap();

    static learn::TzuoyeFrame* frame = [] {
        auto* f = new learn::TzuoyeFrame(nullptr, TPlatformSettings());
        f->resize(900, 600);
        f->Init();
        return f;
    }();
    frame->TreateQipu(text);
    if (frame->question_num != int32_t(issue.Questions.size()) ||
        int32_t(frame->correct.size()) != frame->question_num)
        __builtin_trap();
    // A few problems forwards and back, a click, the answer played out.
    for (int32_t k = 0; k < 3 && frame->question_num > 0; ++k)
        frame->NextClick();
    frame->PreviousClick();
    const QPointF c = frame->xBoard->Geometry().Centre(4, 4);
    frame->xBoard->MouseMove(0, float(c.x()), float(c.y()));
    frame->xBoard->IndicatorClick();
    frame->AnswerClick();
    for (int32_t k = 0; k < 4 && frame->Timer3.Enabled(); ++k)
        frame->Timer3.Advance(1000);
    frame->Timer3.Stop();
    fuzz::ForgetMessages();
    return 0;
}

} // namespace homeworkIssueFuzz
