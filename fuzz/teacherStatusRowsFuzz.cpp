// The readers of the teacher's result pages, over any body decoded as the pages are: the status
// rows of a submitted issue (then shown in the status list), the platform homework list, one
// issue's completion page, the ranking and one platform issue's problems, through the
// managers' reply rules. Every status row read has a result per answer, a platform issue at
// most 20 problems, and the lists show one row per row read.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "homework/CompleteRankF.h"
#include "homework/FrameHomeworkStatus.h"
#include "homework/PlatformHomeWorkUnit.h"
#include "homework/StudentFinishF.h"
#include "homework/homeworkContext.h"
#include "homework/uStudentHomeworkList.h"
#include "platform/rtl/encoding.h"
#include "platform/ui/messageBox.h"

namespace teacherStatusRowsFuzz {

RADIZ_FUZZ_TARGET(teacherStatusRows)
{
    fuzz::StartHeadlessApplication();
    static TMessageRecorder answers;
    SetMessageService(&answers);
    const QString text =
        AnsiToString(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));

    homework::THomeworkStatusItems items;
    (void)homework::ParseHomeworkStatusList(text, items);
    for (const auto& item : items) {
        if (item->AswerList.size() != item->ResultList.size() || item->Score == 1)
            __builtin_trap();
        (void)homework::StatusRateText(*item);
    }

    static homework::THomeworkContext context;
    static homework::THomeworkStatusFrame* status = [] {
        auto* f = new homework::THomeworkStatusFrame(context, nullptr);
        f->resize(800, 400);
        return f;
    }();
    status->Manager().HandleReply(QStringLiteral("1 ") + text);
    if (status->StatusList()->Count() != int(status->Manager().StatusList.size()))
        __builtin_trap();

    homework::TPlatformRows rows;
    int32_t pages = 0;
    for (const char* key : {"laoshizuoyelist", "studentzuoyelist", "paihang"}) {
        (void)homework::ReadPlatformRows(text, QString::fromLatin1(key), 3, rows, &pages);
        for (const auto& row : rows) {
            (void)homework::PlatformStars(row->score);
            (void)homework::CompletionRateText(row->enddate, row->finish);
        }
        (void)homework::StudentFinishItems(rows);
        (void)homework::CompleteRankItems(rows);
    }

    homework::TPlatformHomeworkManager list;
    list.HandleReply(QStringLiteral("1 ") + text);
    homework::TStudentInfoManager students;
    students.HandleReply(QStringLiteral("1 ") + text);
    homework::TWorkRankManager rank;
    rank.HandleReply(QStringLiteral("1 ") + text);
    homework::TPlatformWorkManager work;
    work.HandleReply(QStringLiteral("1 ") + text);
    const homework::TPlatHomework& read = *work.PlatformHomework;
    if (read.FWorkCount > 20 || read.FQuestionArray.size() != read.FWorkCount ||
        read.FAnswerArray.size() != read.FWorkCount)
        __builtin_trap();
    answers.Messages.clear();
    return 0;
}

} // namespace teacherStatusRowsFuzz
