#pragma once
// The teacher's control centre of the school matches: the pages under
// "/dudizuzaduz/newbisai/" that list a school's matches, their registrations and results,
// and hide, activate and delete them. The pages name the teacher by his account and carry
// no credential, so every change is checked here: the account must be a teacher (role 1) of
// the match's school, and the time rules hold unless his school is the privileged one.
//
//   getbsxinxi.php?sid=&rr=        "gamelist:" + the 23 fields of each match of the school,
//                                  a record a line; "null" for none
//   getbaoming.php?uid=&mid=       "id`name`level score`school" a registration
//   upmindex.php?uid=&mid=&kj=     "ok mid kj" or "notok"
//   delbs.php?mid=&uid=            "ok mid" or "fail"
//   getbsjg.php?uid=&mid=&mlc=     "mid`round`A id`A name`A points`A level`B id`B name`B points
//                                  `B level`result" a game, 0 and "-" for an empty seat; round
//                                  mlc only, 0 all; a round whose pairing is stored
//                                  (pairings.h) answers that pairing instead

#include <QJsonArray>
#include <QList>
#include <QString>
#include <cstdint>

#include "devserver/schoolmatch/matchData.h"
#include "devserver/schoolmatch/pairings.h"

namespace devserver {
class TServerContext;
class TWebPages;
} // namespace devserver

namespace devserver::schoolmatch {

class TSchoolGameDesk {
public:
    // PrivilegedSchool: the school whose teachers the time rules do not bind.
    TSchoolGameDesk(TServerContext& Context, int PrivilegedSchool);

    void Load(const QList<TSchoolMatchConfig>& Matches);
    void AddPages(TWebPages& Pages);
    // Every match with its kj and whether it was deleted.
    QJsonArray StateJson() const;

    // The pages' answers for the account Teacher at server time Now (ms).
    QString MatchList(const QString& School, int64_t Now) const;
    QString Registrations(int32_t MatchId) const;
    QString SetVisibility(const QString& Teacher, int32_t MatchId, int Kj, int64_t Now);
    QString Delete(const QString& Teacher, int32_t MatchId, int64_t Now);
    QString Results(int32_t MatchId, int Round) const;

private:
    struct TGame {
        TSchoolMatchConfig Config;
        bool Active = true;
        bool Deleted = false;
    };

    TGame* Find(int32_t MatchId);
    const TGame* Find(int32_t MatchId) const;
    // Why Teacher may not change Game, or empty when he may.
    QString Refusal(const QString& Teacher, const TGame& Game) const;
    // The start as the pages write it.
    QString StartText(const TGame& Game, int64_t Now) const;

    TServerContext& FContext;
    int FPrivileged;
    QList<TGame> FGames;
    TPairingDesk FPairings; // the pairings of the rounds, served before their results
};

} // namespace devserver::schoolmatch
