// The school-match frame's dispatcher over a line sequence: each input line (cut at carriage
// returns and line feeds, decoded as UTF-8) goes to a frame without a link, as the link hands
// lines on. The frame is made anew for every input.
#include <QRegularExpression>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "client/match/bisaiF.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"

namespace schoolMatchFrameFuzz {

RADIZ_FUZZ_TARGET(schoolMatchFrame)
{
    fuzz::StartHeadlessApplication();
    static const TPlatformSettings settings;
    school::TbisaiFrame frame(settings);
    frame.SetManualTimers();
    frame.RandomDigit = [] { return 5; };
    frame.Init();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
    for (const QString& piece : text.split(QRegularExpression(QStringLiteral("[\r\n]")))) {
        QString line = piece;
        frame.TreatMatchCommand(line);
    }
    frame.AdvanceTimers(25000);
    frame.RefreshTables();
    fuzz::ForgetMessages();
    return 0;
}

} // namespace schoolMatchFrameFuzz
