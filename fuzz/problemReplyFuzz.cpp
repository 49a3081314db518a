// The problem pages' reply: the bytes are a page's body in the legacy code page. The reader
// must give a size of 1 to 21 lines and a non-empty move text whenever it says the reply
// reads; the record's loader must take whatever move text it cut, and the crop of the board
// must stay a finite square; and the level problem board must show any reply as a problem.
#include <QByteArray>
#include <QStringDecoder>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "challenge/cgBoardF.h"
#include "common/problemReply.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "go/record/aliasQipu.h"
#include "platform/rtl/exceptions.h"

namespace problemReplyFuzz {

namespace {
// The body the problem page of the input answers with.
QByteArray& FuzzProblemBody()
{
    static QByteArray* body = new QByteArray;
    return *body;
}
} // namespace

RADIZ_FUZZ_TARGET(problemReply)
{
    fuzz::StartHeadlessApplication();
    FuzzProblemBody() = QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size));
    QStringDecoder gbk("GBK");
    const QString text = gbk(FuzzProblemBody());
    const TProblemReply reply = ReadProblemReply(text);
    if (reply.ok != (reply.failure == TProblemReplyFault::None))
        __builtin_trap();
    if (reply.ok) {
        if (reply.size < 1 || reply.size > 21 || reply.moves.isEmpty())
            __builtin_trap();
        go::TAliasQipu record;
        record.QipuType = go::teSihuo;
        // A mark that is no number raises, as the loader says; the board refuses such a reply.
        try {
            record.LoadFromString_EX(reply.moves);
        } catch (const EConvertError&) {
            record.ClearAll();
        }
        record.GotoStep(-4);
        (void)record.GetCurrentComment();
        (void)record.GetCurrentEndType();
        const challenge::TProblemCrop crop =
            challenge::CropProblemBoard(reply.size, record.mostLeft(), record.mostTop(),
                                        record.mostRight(), record.mostBottom(), 620);
        if (!std::isfinite(crop.Board.x()) || !std::isfinite(crop.Board.y()) ||
            !(crop.Board.width() > 0) || crop.Board.width() != crop.Board.height())
            __builtin_trap();
    }

    static challenge::TcgBoardFrame* frame = [] {
        auto* f = new challenge::TcgBoardFrame(
            nullptr, TPlatformSettings(),
            [](const QString&) {
                return THttpReply{true, 200, FuzzProblemBody(), {}};
            },
            [](int) { return 0; });
        f->SetManualTimers();
        f->resize(1090, 720);
        f->Init();
        f->SetCgInfo(1, 1, 1);
        return f;
    }();
    frame->qipuList[1].clear();
    frame->FetchProblem(1);
    fuzz::Paint(*frame->xBoard);
    fuzz::ForgetMessages();
    return 0;
}

} // namespace problemReplyFuzz
