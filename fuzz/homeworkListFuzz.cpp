// The homework page's list replies: the bytes are a list page's body in the legacy code page.
// The reader must give rows of the four kinds only, and the page must take any reply as a
// student's issues and as a teacher's three lists, keep its control in step with its rows
// and paint them.
#include <QByteArray>
#include <QImage>
#include <cstddef>
#include <cstdint>

#include "client/history/historyShared.h"
#include "client/learn/zuoyeF.h"
#include "client/learn/zuoyeReplies.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"

namespace homeworkListFuzz {

RADIZ_FUZZ_TARGET(homeworkList)
{
    fuzz::StartHeadlessApplication();
    const learn::THomeworkListReply reply =
        learn::ReadHomeworkList(history::DecodeGbk(fuzz::PageBody(Data, Size)));
    for (const auto& r : reply.Rows)
        if (!r || r->zuoyetype < 1 || r->zuoyetype > 4)
            __builtin_trap();

    static learn::TzuoyeFrame* frame = [] {
        history::THistoryNet net;
        net.Get = [](const QString&, int32_t, int32_t) {
            return THttpReply{true, 200, fuzz::PageBody(), {}};
        };
        auto* f = new learn::TzuoyeFrame(nullptr, TPlatformSettings(), net);
        f->resize(900, 600);
        f->Init();
        return f;
    }();
    for (int32_t role : {0, 1}) {
        frame->ListView_zuoye->ClearAll();
        frame->zuoyeList.clear();
        frame->paihangList.clear();
        frame->SetMyUserInfo(QStringLiteral("alice"), QStringLiteral("101"), role);
        frame->Timer2.Stop();
        frame->Timer4.Stop();
        for (int32_t kind : {1, 2, 3}) {
            frame->GetHomeworkList(QStringLiteral("alice"), kind);
            size_t rows = 0;
            if (frame->Curmethod == 1)
                rows = frame->zuoyeList.size();
            else if (frame->Curmethod == 2)
                rows = frame->studentList.size();
            else if (frame->Curmethod == 3)
                rows = frame->paihangList.size();
            if (frame->ListView_zuoye->Count() != int32_t(rows))
                __builtin_trap();
            fuzz::Paint(*frame->ListView_zuoye);
        }
        frame->Timer1.Stop();
    }
    fuzz::ForgetMessages();
    return 0;
}

} // namespace homeworkListFuzz
