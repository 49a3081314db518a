/*
 * Turns an inflated list snapshot into the match client's text lines, and gives the fetch thread a
 * callback that stores them.
 */
#include "match/net/matchListObtain.h"

#include "client/net/linkFrames.h"

namespace match {

QString MatchListLines(const TMemoryStream& Inflated)
{
    const QLatin1String userCode("210003 "), gameCode("210004 "), end("\r\n");
    // Users and games gather in separate strings, so the user lines come out first whatever order
    // the records are read in.
    QString users = userCode + QLatin1String("--start--") + end;
    QString games = gameCode + QLatin1String("--start--") + end;
    ReadSnapshotRecords(
        Inflated,
        [&](const THallUserRecord& User) {
            users += userCode;
            AppendUserRecordLine(users, User, 0);
            users += end;
        },
        [&](const THallGameRecord& Game) {
            games += gameCode;
            AppendGameRecordLine(games, Game, false);
            games += end;
        });
    // When no record is delivered, the result still holds the four start and stop lines.
    users += userCode + QLatin1String("--stop--") + end;
    games += gameCode + QLatin1String("--stop--") + end;
    return users + games;
}

TObtainSocket_New::TObtainSocket_New(bool CreateSuspend)
    : ::TObtainSocket_New(true, [this](TMemoryStream& Inflated) {
          TCPRealdata = MatchListLines(Inflated);
          return true;
      })
{
    // Started only here, once TCPRealdata exists.
    if (!CreateSuspend)
        start();
}

} // namespace match
