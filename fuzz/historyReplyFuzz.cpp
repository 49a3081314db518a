// The game-history pages' replies: the bytes are a page's body in the legacy code page. The
// reader must hold only whole rows, and the browser must take any reply as the answer to a
// user's games and to a search by number, keep its lists in step with its rows and paint them.
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>

#include "client/history/historyF.h"
#include "client/history/historyReply.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"

namespace historyReplyFuzz {

RADIZ_FUZZ_TARGET(historyReply)
{
    fuzz::StartHeadlessApplication();
    const history::THistoryReply reply =
        history::ReadHistoryReply(history::DecodeGbk(fuzz::PageBody(Data, Size)));
    for (const auto& g : reply.Games)
        if (!g || g->qiputype > 2)
            __builtin_trap();

    static history::ThistoryFrame* frame = [] {
        history::THistoryNet net;
        net.Get = [](const QString&, int32_t, int32_t) {
            return THttpReply{true, 200, fuzz::PageBody(), {}};
        };
        net.Post = [](const QString&, const QList<THttpFormField>&, int32_t, int32_t) {
            return THttpReply{true, 200, fuzz::PageBody(), {}};
        };
        auto* f = new history::ThistoryFrame(nullptr, TPlatformSettings(), net);
        f->resize(1000, 600);
        f->Init();
        f->SetMyUserInfo(QStringLiteral("alice"), 0);
        return f;
    }();
    frame->SetUserInfo(QStringLiteral("alice"));
    frame->numberEdit->setText(QStringLiteral("1"));
    frame->SearchByNumber();
    if (frame->workListView->Count() != int32_t(frame->historyGameList.size()) ||
        frame->nameListView->Count() != int32_t(frame->nameList.size()))
        __builtin_trap();
    fuzz::Paint(*frame->workListView);
    fuzz::Paint(*frame->nameListView);
    frame->tipPanel->Expire();
    fuzz::ForgetMessages();
    return 0;
}

} // namespace historyReplyFuzz
