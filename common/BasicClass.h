#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// The mode a board control is in.
enum TAliasBoardType : uint8_t {
    taBTNULL,       // no mode
    taBTLocal,      // local use: the board is not part of an online game
    taBTObserve,    // watching a game
    taBTSelfblack,  // the user's own online game, user plays Black
    taBTSelfwhite,  // the user's own online game, user plays White
    taBTCalc,       // counting a finished game
    taBTLocalCalc,  // counting in local use
    taBTNothing,    // no mode, distinct from taBTNULL
};

// The state of a game in the lobby's game list.
enum TMatchStatus : uint8_t {
    tmStart, tmMiddle, tmEnd, tmCalc, tmkoyoyo, tmBroken, tmBothBroken, tmFinished, tmUnknow,
};

// The kind of a game.
enum TMatchType : uint8_t {
    tmtNormal, tmtSchoolMatch, tmtTeamMatch, tmtLocalMatch, tmtLowerClass, tmtSBMatch, tmtUnknow,
};

// The text event through which components report to their host. The handler may replace Msg
// in place; a sender that asks a question reads the replaced text after the call. An
// unassigned event is not raised.
using TSendOut = std::function<void(QString& Msg)>;

// Raises Event with Msg when it is assigned.
inline void Raise(const TSendOut& Event, QString& Msg)
{
    if (Event)
        Event(Msg);
}
