#pragma once

#include <QString>

#include "client/net/UserListObtain_New.h"
#include "platform/rtl/streams.h"

namespace match {

// The bulk fetch of a match's users and games from the list server that a match server
// names ("211103 " and "host port`" entries): the main client's fetch thread, whose finished
// lists become the match client's user and game lines, which it keeps in TCPRealdata before
// "6 Finish" (or "6 finish") is delivered. Connecting, stages and messages are the thread's
// own; a failed inflation, like every other failure, gives "4 Faild". The owner creates it
// suspended, sets OnSendOut, UserName and the addresses, starts it, holds it by a QPointer
// and ends it with CloseThread; it frees itself.
class TObtainSocket_New : public ::TObtainSocket_New {
public:
    explicit TObtainSocket_New(bool CreateSuspend);

    // The lines of the fetched lists, each ended by CR LF: "210003 --start--", one
    // "210003 " line a user (ID, username, aliasname, levelscore, wins, lost, groupid, where,
    // OnlineStatus_brave, roleid_picID, canDare, 0, canPlay), "210003 --stop--", then the
    // same for the games under "210004 " (id, white, black, handi, komi, MatchStatus,
    // freeTime, MatchType). Written by the worker before "6 Finish" is queued; read by the
    // owner only after it has arrived.
    QString TCPRealdata;
};

// The match client's lines of an inflated list snapshot, as TCPRealdata holds them.
QString MatchListLines(const TMemoryStream& Inflated);

} // namespace match
