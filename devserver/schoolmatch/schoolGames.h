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
//   POST creatematch.php           multipart "uid", "mid" (-1 a new match) and the file part
//                                  "content" holding "gc.txt": "ok mid" or "fail"
//   POST setbssj.php               "uid", "mid" and "content" holding "sj.txt": "ok" or "fail"
//   getbssj.php?uid=&mid=          "ok mid " + "round`start`" a round; "fail" for no match
//
// The two files are read strictly, since the editor's checks are only the editor's: "gc.txt"
// is one line of sixteen fields each followed by "`" (school, name, start, forfeit, free time,
// captures, entrants, rounds, fee, limit, description, type, lowest and highest level score,
// rewards of winner and loser; name and description percent-encoded UTF-8), "sj.txt" one line
// of "round`start`" pairs, one for each round of the match, in order and (unless the school
// is the privileged one) an hour apart or more.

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

// A match as "gc.txt" sets it up.
struct TMatchSetupUpload {
    int School = 0;
    QString Name;
    QString Start; // "YYYY-MM-DD HH:MM:SS"
    int Forfeit = 900, FreeTime = 1200, Target = 0;
    int EntrantsKind = 2; // 0 a preset list, 2 free registration
    int Rounds = 1, Fee = 0, Limit = 100;
    QString Rules;
    int Type = 0; // 0 19 lines, 1 13 lines, 2 capture
    int LowScore = 0, HighScore = 9999, WinReward = 0, LoseReward = 0;
};
// Reads "gc.txt"; false with the fault for anything but one line of the sixteen fields with
// their values (the limit from 1 to 200 unless Privileged).
bool ReadMatchSetupUpload(const QByteArray& Bytes, bool Privileged, TMatchSetupUpload& Setup,
                          QString& Fault);

// One round's start as "sj.txt" gives it.
struct TRoundStart {
    int Round = 0;
    QString Start; // "YYYY-MM-DD HH:MM:SS"
};
// Reads "sj.txt" of a match of Rounds rounds: every round once, each starting after the one
// before it and, unless Privileged, an hour or more after it; the starts by round. False with
// the fault otherwise.
bool ReadRoundTimesUpload(const QByteArray& Bytes, int Rounds, bool Privileged,
                          QList<TRoundStart>& Times, QString& Fault);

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
    // A match set up by the teacher: Mid -1 makes a new one, another the teacher's own.
    QString CreateMatch(const QString& Teacher, const QString& Mid, const QByteArray& Content,
                        int64_t Now);
    QString SetRoundTimes(const QString& Teacher, const QString& Mid, const QByteArray& Content);
    QString RoundTimes(const QString& Mid) const;

private:
    struct TGame {
        TSchoolMatchConfig Config;
        bool Active = true;
        bool Deleted = false;
        QString FixedStart;             // the start a teacher set, as he wrote it
        QList<TRoundStart> RoundTimes; // by round
    };

    TGame* Find(int32_t MatchId);
    const TGame* Find(int32_t MatchId) const;
    // Why Teacher may not change Game, or empty when he may.
    QString Refusal(const QString& Teacher, const TGame& Game) const;
    // Why Teacher may not set up a match of School, or empty when he may.
    QString SchoolRefusal(const QString& Teacher, int School) const;
    // The match Mid names, or the reason there is none.
    TGame* MatchOf(const QString& Mid, QString& Refusal);
    void Refused(const QString& Page, const QString& Why) const;
    bool PrivilegedTeacher(const QString& Teacher) const;
    // The start as the pages write it.
    QString StartText(const TGame& Game, int64_t Now) const;

    TServerContext& FContext;
    int FPrivileged;
    QList<TGame> FGames;
    TPairingDesk FPairings; // the pairings of the rounds, served before their results
};

} // namespace devserver::schoolmatch
