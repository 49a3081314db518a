#pragma once
// One server slot of the match hall: the link to one match server with everything that
// belongs to it. The hall holds three and runs one code path for all of them; the slot number
// says which.

#include <QByteArray>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "go/board/boardTimer.h"
#include "match/net/matchEntry.h"
#include "match/net/matchLink.h"
#include "match/net/matchListObtain.h"
#include "match/net/matchPacketDecoder.h"

namespace match::newbisai {

struct TMatchSlot {
    // The slot's number, 1 to 3.
    int32_t Number = 0;
    // The link to the slot's server; none until the slot is first used, a new one for every
    // connection.
    std::unique_ptr<TServerData> TcpConnector;
    // Received frames waiting for the decoder, oldest first; each entry is the slot's copy.
    std::deque<QByteArray> SocketDataList;
    // The pump: every 25 ms one send and one decoded frame; off until the slot connects.
    std::unique_ptr<go::TBoardTimer> Timer = std::make_unique<go::TBoardTimer>(25);
    // The running bulk fetch, or null; it frees itself once stopped.
    QPointer<TObtainSocket_New> TestTCP;
    // The match whose lists the running fetch brings (the last one joined on this slot).
    int32_t FetchMatch = 0;
    // The match list the server sent after the login, in the order received.
    std::vector<std::unique_ptr<Tgame>> gameList;
    // The match list has come whole ("--stop--") over the slot's present link.
    bool ListComplete = false;
    // The slot's decoder; its streamBuffer gathers the parts of a list.
    TMatchPacketDecoder Decoder;
    // Every line the slot handled, as received.
    QStringList tttList;

    // The last match whose join sequence went out on this slot.
    int32_t JoinedMatch = 0;
    // A reconnection runs for this slot: set when it starts, cleared at the first line that
    // reaches a reopened tab of the slot (or at the match list's end when nothing is to be
    // reopened).
    bool NowReconnecting = false;
    // The matches to join again once the slot's match list has come back after a
    // reconnection, in the order they were entered.
    std::vector<int32_t> ReopenMatches;
};

} // namespace match::newbisai
