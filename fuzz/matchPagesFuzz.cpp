// The match frame's readers of its web service pages: the first byte picks the page (0 the cup
// check, 1 the lottery ranking, 2 the own match record, 3 a stored game record), the rest is the
// reply as the page sends it (GBK).
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "fuzz/matchSupport.h"
#include "match/frame/bisaiF.h"
#include "platform/media/sound.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/paths.h"

namespace matchPagesFuzz {

RADIZ_FUZZ_TARGET(matchPages)
{
    fuzz::match::Place();
    if (Size == 0)
        return 0;
    const QString reply =
        AnsiToString(QByteArray(reinterpret_cast<const char*>(Data) + 1, qsizetype(Size - 1)));
    {
        match::bisai::TbisaiFrame frame;
        fuzz::match::LogIn(frame, 0);
        frame.resize(1000, 700);
        switch (Data[0] % 4) {
        case 0:
            (void)match::bisai::TbisaiFrame::IsCupReply(reply);
            break;
        case 1:
            frame.ShowLotteryReply(reply);
            frame.ShowLotteryReply(reply);
            break;
        case 2:
            frame.ShowRecordReply(reply);
            break;
        default:
            frame.ShowGameRecordWindow(reply);
            break;
        }
        QCoreApplication::sendPostedEvents();
        frame.AdvanceTimers(20000);
    }
    fuzz::match::ClearUp();
    return 0;
}

} // namespace matchPagesFuzz
