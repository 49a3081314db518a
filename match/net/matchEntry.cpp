/*
 * Parses one backquote-separated match list row into its entry.
 */
#include "match/net/matchEntry.h"

#include "common/rowFields.h"

namespace match {

bool Tgame::SetValue_Ex(const QString& Row)
{
    TRowFields row(Row, QLatin1Char('`'), true);
    // The pointers follow the order in which TDecoding::entry writes the numbers, so the two must
    // change together.
    for (int32_t* field : {&gameId, &lunci, &rounds, &startDur, &timeTostart, &lowScore, &highScore,
                           &fee, &gametype}) {
        bool ok = false;
        const int value = row.Next().toInt(&ok, 10);
        if (!ok)
            return false;
        *field = value;
    }
    title = row.Next();
    gametime = row.Next();
    return true;
}

} // namespace match
