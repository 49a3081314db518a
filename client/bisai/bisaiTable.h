#pragma once
// One table of a match round: the two seats, how far its game is and its result.

#include <QString>
#include <cstdint>
#include <memory>

#include "common/BasicClass.h"
#include "common/userlist.h"

namespace bisai {

// Where a table stands. ttsSetting, ttsPause and ttsNone are declared and not used.
enum TTable_Status : uint8_t {
    ttsEmpty = 0,   // not started; the players may be getting ready
    ttsSetting = 1, //
    ttsWaiting = 2, // finished; gameresult holds the result
    ttsPlaying = 3, // the game is on
    ttsPause = 4,   //
    ttsNone = 5     //
};

class Ttable {
public:
    Ttable() = default;
    Ttable(const Ttable&) = delete;
    Ttable& operator=(const Ttable&) = delete;

    void SetgameResult(const QString& instr) { gameresult = instr; }
    // The seat holding UserId (South first); null when neither does.
    TSingleUser* SeatOf(int32_t UserId) const;

    std::unique_ptr<TSingleUser> South_Player; // drawn at the bottom of the tile; may be empty
    std::unique_ptr<TSingleUser> North_player; // drawn at the top; may be empty
    TTable_Status status = ttsEmpty;
    QString gameresult;                 // the result drawn on the tile; empty while playing
    TMatchStatus gamestatus = tmUnknow; // stage of the live game, drawn as an icon
    int32_t table_id = -1;              // position in the grid, set at every refresh
    int32_t pairid = -1;                // the pairing's id from the match server
    int32_t qipuid = -1;                // the stored record's id; -1 while it has none
};

} // namespace bisai
