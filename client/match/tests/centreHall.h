#pragma once
// What a match centre frame is made with outside the main window, for tests, benchmarks and
// fuzz targets: the hall's values it reads (the match list, the own level score and gold), owned
// here, and a page fetcher whose every page answers one body.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "client/match/uMatchListUnit.h"
#include "common/common.h"

namespace matchcentretest {

struct TCentreHall {
    TMatchClassKeyedList List;
    int32_t Level = 0;
    int32_t Gold = 0;

    // The hall pointing at the values above.
    pages::TMatchCentreHall Hall()
    {
        pages::TMatchCentreHall hall;
        hall.MatchClassList = &List;
        hall.OwnLevelScore = &Level;
        hall.OwnGold = &Gold;
        return hall;
    }
};

// A fetcher answering every page with Body as it is at the call.
inline auto AnswerWith(const QByteArray& Body)
{
    return [&Body](const QString&, int32_t, int32_t) {
        THttpReply reply;
        reply.Ok = true;
        reply.Body = Body;
        return reply;
    };
}

} // namespace matchcentretest
