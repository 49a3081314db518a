// The school-match frame's pairing and status rows: after a short user list, every input line
// (cut at line feeds, decoded as UTF-8) is given as a pairing row when its first byte is even
// and as a status row otherwise; then the tables are laid out and every card painted.
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "client/match/bisaiF.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"

namespace pairingRowsFuzz {

RADIZ_FUZZ_TARGET(pairingRows)
{
    fuzz::StartHeadlessApplication();
    static const TPlatformSettings settings;
    school::TbisaiFrame frame(settings);
    frame.SetManualTimers();
    uint32_t seed = 1;
    frame.RandomDigit = [&seed] {
        return int32_t((seed = seed * 1103515245u + 12345u) >> 16) % 10;
    };
    frame.Init();
    for (const char* line : {"210003 --start--", "210003 me me 5200 x 1 1 23 bj 1_0 0_0 1 x 1",
                             "210003 a a 100 x 1 1 23 bj 1_0 0_0 1 x 1", "210003 --stop--"}) {
        QString text = QString::fromLatin1(line);
        frame.TreatMatchCommand(text);
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
    for (const QString& row : text.split(u'\n')) {
        QString line = (row.isEmpty() || row[0].unicode() % 2 == 0 ? QStringLiteral("210007 ")
                                                                   : QStringLiteral("210107 ")) +
                       row.mid(1);
        frame.TreatMatchCommand(line);
    }
    frame.RefreshTables();
    QImage card(184, 214, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&card);
    for (const auto& table : frame.Lists.AllTables)
        frame.DrawTableCard(*table, painter, QRectF(0, 0, 184, 214), false);
    fuzz::ForgetMessages();
    return 0;
}

} // namespace pairingRowsFuzz
