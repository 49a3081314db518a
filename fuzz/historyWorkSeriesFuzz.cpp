// The readers of the arranging frame's replies, over any body decoded as the pages are: the
// list of submitted issues (then shown in the list, rows, labels and the delete road) and the
// teacher's classes. Every issue read carries a valid date, and its problems their issue.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "homework/HistoryWorkSeriesF.h"
#include "platform/rtl/encoding.h"
#include "platform/ui/messageBox.h"

namespace historyWorkSeriesFuzz {

RADIZ_FUZZ_TARGET(historyWorkSeries)
{
    fuzz::StartHeadlessApplication();
    const QString text =
        AnsiToString(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    std::vector<std::unique_ptr<homework::THistoryWorkSeries>> list;
    (void)homework::ParseHistoryWorkSeries(text, list);
    for (const auto& series : list) {
        if (!series->ArrangeDate.isValid())
            __builtin_trap();
        for (const auto& work : series->FHomeworkManager) {
            if (work.second->BelongTo != series->SeriesNumber)
                __builtin_trap();
        }
    }
    homework::TObjectStringList<homework::TClassRoomItem> classes;
    homework::ParseClassRoomReply(text, classes);

    static homework::THistoryWorkSeriesFrame* frame = [] {
        // The delete question answered OK, without a dialog.
        static TMessageRecorder answers;
        answers.DefaultAnswer = mrOk;
        SetMessageService(&answers);
        auto* f = new homework::THistoryWorkSeriesFrame(nullptr, nullptr);
        f->resize(800, 400);
        return f;
    }();
    (void)frame->LoadHistoryWorkSeries(text);
    if (frame->ulbox_historyArranged->Count() != frame->Count())
        __builtin_trap();
    if (frame->Count() > 0) {
        (void)frame->ulbox_historyArranged->LabelText(0, QStringLiteral("ulab_classroom"));
        frame->SkinFMXButton1Click(0);
        frame->ResponseToDeleteOperation(true);
    }
    MessageRecorder()->Clear();
    return 0;
}

} // namespace historyWorkSeriesFuzz
