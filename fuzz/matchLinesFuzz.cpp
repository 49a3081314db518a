// The match frame's line dispatcher (TreatMatchCommand): lines of the match server, one a line,
// into a frame whose lists hold the own account, three other players, two live games and two
// tables, with the own game open. Between the lines the frame's queued deletions run; at the
// end its timers are advanced past every interval. The frame is kept from one input to the
// next and brought back as after a lost link at the end of each.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "fuzz/matchSupport.h"
#include "match/frame/bisaiF.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"

namespace matchLinesFuzz {

using fuzz::match::TbisaiFrame;

RADIZ_FUZZ_TARGET(matchLines)
{
    fuzz::match::Place();
    const QByteArray in(reinterpret_cast<const char*>(Data), qsizetype(Size));
    {
        TbisaiFrame& frame = fuzz::match::KeptFrame().Get();
        fuzz::match::LogIn(frame, 1);
        frame.RandomDigit = [] { return 6; };
        frame.CurrentTime = [] { return QTime(15, 5); };
        fuzz::match::FillLists(frame, tmtNormal, tmtNormal, 1, 2);
        frame.OpenSelfGameNew(QStringLiteral("12 W 600 0 0 0 1 2"), 1);
        fuzz::match::ManualRoomTimers(frame);
        for (const QByteArray& bytes : in.split('\n')) {
            frame.TreatMatchCommand(QString::fromUtf8(bytes));
            fuzz::match::ManualRoomTimers(frame);
            QCoreApplication::sendPostedEvents();
        }
        frame.AdvanceTimers(20000);
    }
    fuzz::match::EndInput(Size);
    return 0;
}

} // namespace matchLinesFuzz
