#pragma once
// The pairings a teacher sets for the rounds of his school's matches in the control centre's
// pairing editor, and the school's students he seats:
//
//   getyh.php?uid=&sid=            "ok " + "id`name`level score`" a student of the school
//   setbsdz.php (multipart)        "uid", "mid", "sid", "mlc" and the file part "content"
//                                  holding dz.txt: "A id`B id`" a table, "-" an empty seat,
//                                  one line ended by CR LF → "ok", or "fail"
//
// and the stored pairing of a round, which getbsjg.php serves in place of that round's
// results. The pages carry no credential, so the account must be a teacher (role 1) of the
// school he names and of the match's school, every seated id a student of that school seated
// once, and the file is read strictly; anything else is refused and changes nothing.

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "devserver/schoolmatch/matchData.h"

namespace devserver {
class TServerContext;
class TWebPages;
struct TPageRequest;
} // namespace devserver

namespace devserver::schoolmatch {

// One table of a stored pairing: the account ids of seat A and seat B, 0 for an empty seat.
using TPairingTable = std::pair<int32_t, int32_t>;

// The largest dz.txt the page reads (bytes).
constexpr qsizetype PairingFileLimit = 64 * 1024;

// Reads dz.txt: one line of "A`B`" per table, each seat a whole number above 0 or "-", ended
// by CR LF; at least one table, none with both seats empty. False with a readable fault for
// anything else.
bool ReadPairingFile(const QByteArray& Bytes, QList<TPairingTable>& Tables, QString& Fault);

class TPairingDesk {
public:
    // The match of an id, or none (the match desk's own records).
    using TMatchLookup = std::function<const TSchoolMatchConfig*(int32_t MatchId)>;

    TPairingDesk(TServerContext& Context, TMatchLookup Lookup);

    // getyh.php and setbsdz.php.
    void AddPages(TWebPages& Pages);

    // The pages' answers.
    QString Students(const QString& Teacher, const QString& School) const;
    QString Store(const TPageRequest& Request);
    // The stored pairing of Round as getbsjg.php lines; none when the round has none.
    std::optional<QString> Lines(int32_t MatchId, int Round) const;
    // The stored rounds of a match: [{"round", "teacher", "tables": [[A, B], …]}].
    QJsonArray StateJson(int32_t MatchId) const;

private:
    struct TStored {
        QString Teacher;
        QList<TPairingTable> Tables;
    };

    // Why Teacher may not act for School, or empty when he may.
    QString TeacherRefusal(const QString& Teacher, const QString& School, int& SchoolId) const;

    TServerContext& FContext;
    TMatchLookup FLookup;
    QMap<std::pair<int32_t, int>, TStored> FStored; // by match and round
};

} // namespace devserver::schoolmatch
