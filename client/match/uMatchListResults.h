#pragma once
// The results of a school match in the control centre: the games of every round as the
// results page gives them, the outcome of each result code, and the standings computed from
// them with shared ranks. The frame's view of them (the two lists, the round choice and the
// buttons) is TMatchF's, in uMatchListResults.cpp.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace matchcentre {

// One game of a school match; seat A plays black, seat B white.
class Thistory {
public:
    uint8_t lunci = 0; // round
    int32_t blackid = -1;
    int32_t whiteid = -1;
    QString blackname;
    QString whitename;
    int32_t blackscore = 0; // match points
    int32_t whitescore = 0;
    int32_t blackLevelscore = 0;
    int32_t whiteLevelscore = 0;
    int32_t matchResult = -9; // outcome code

    // Reads the fields after the match id: round, seat A's id, name, points and level score,
    // seat B's likewise, the result code. Points that are not a number read as 0; any other
    // numeric field that is not a decimal integer of its width, or a missing field, raises
    // EConvertError. A seat id of 0 (the page's empty seat) reads as -1.
    void SetValue(const QStringList& Fields);
};

// One row of the standings.
class tPlayer {
public:
    int32_t id = 0;
    QString playername;  // name + "[" + level text + "]"
    int32_t paiming = 0; // rank
    int32_t score = 0;   // points
};

// Who an outcome favours.
enum class TWinner { None, A, B, Draw };

// What a result code shows and whom it favours; an unknown code gives an empty text and
// nobody.
struct TOutcome {
    QString Text;
    TWinner Winner = TWinner::None;
};
TOutcome OutcomeOf(const Thistory& Game);

// A seat counts as empty when its id is -1.
inline bool SeatEmpty(int32_t Id)
{
    return Id == -1;
}
// A seat whose name and points are left blank: empty, or named "-".
bool SeatBlank(int32_t Id, const QString& Name);

// The games of match MatchId in a "getbsjg.php" reply (lines of other matches are passed
// over), sorted by round, the highest first; a line that does not read is left out and its
// reason added to Skipped.
std::vector<std::unique_ptr<Thistory>> ReadMatchResults(const QString& Reply, int32_t MatchId,
                                                        QStringList& Skipped);

// Each player of Games (in their order) once: his highest points, the name and level of the
// first game met; sorted by points, the highest first, and ranked.
std::vector<std::unique_ptr<tPlayer>>
ComputeStandings(const std::vector<std::unique_ptr<Thistory>>& Games);
// Ranks sorted standings: equal points share a rank and the next rank skips (10, 8, 8, 5
// give 1, 2, 2, 4).
void NumberStandings(std::vector<std::unique_ptr<tPlayer>>& Standings);

} // namespace matchcentre
