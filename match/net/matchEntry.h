#pragma once

#include <QString>
#include <cstdint>

namespace match {

// One entry of a match server's match list: one scheduled match, read from the text of a
// "220004 " or "220009 " line after its code.
class Tgame {
public:
    // Reads the row's fields, each ended by "`" and trimmed: gameId, lunci, rounds,
    // startDur, timeTostart, lowScore, highScore, fee, gametype, title, gametime. A missing
    // last field is empty. False when a numeric field is not a decimal integer (the caller
    // drops the row); the fields read before it keep their new values.
    bool SetValue_Ex(const QString& Row);

    int32_t gameId = -1;      // the match id
    QString title;            // the match's name
    QString IP;               // the server's address
    QString port;             // the server's port
    QString gametime;         // the start, "yyyy-mm-dd hh:nn:ss"
    int32_t timeTostart = 0;  // the time left before the start
    int32_t gametype = 1;     // the kind of match
    int32_t fee = 0;          // the entry fee
    int32_t status = -1;      // the entry's state in the match list
    int32_t lowScore = 0;     // the lowest rating admitted
    int32_t highScore = 9999; // the highest rating admitted
    int32_t lunci = 1;        // the current round
    int32_t rounds = 1;       // the number of rounds
    int32_t startDur = 120;   // the time a round takes to start
    int32_t jieguoStatus = 0; // the state of the results
    bool hasChanged = false;  // the entry changed since the list was drawn
};

} // namespace match
