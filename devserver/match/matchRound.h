#pragma once

// A match's rounds on the server clock, without a socket: the countdown, the pairing, the
// readiness of each table, forfeits and byes, the results and the next round, until the
// match is over. What is to be sent goes to a TRoundListener, which gives it a wire form
// (the match link's frames); tests drive the rounds by the clock alone.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <utility>

#include "devserver/serverClock.h"

namespace devserver::match {

// The state of a table as the pairing rows carry it.
enum TTableCode : uint8_t {
    TableWaiting = 0,
    TableBlackReady = 1,
    TableWhiteReady = 2,
    TableBothReady = 3,
    TablePlaying = 4,
    TableDone = 5,
    TableBlackAway = 6,
    TableWhiteAway = 7,
    TableBlackForfeits = 8,
    TableWhiteForfeits = 9, // also a bye: no player 2
    TableBothForfeit = 10,
};

// The result of a table (player 1 is black): the codes of the pairing rows and of the
// results history.
enum TResultCode : int16_t {
    ResultNone = -1,
    ResultBlackForfeits = 0, // or a bye without a black player
    ResultWhiteForfeits = 1, // or a bye without a white player
    ResultBothForfeit = 2,
    ResultBlackByResign = 3,
    ResultWhiteByResign = 4,
    ResultWhiteOnTime = 6, // white lost on time
    ResultBlackOnTime = 7, // black lost on time
    ResultDraw = 8,
    ResultBlackByCount = 9,
    ResultWhiteByCount = 10,
};

// The result code of a game's end text ("0", "1" resignations or a player away too long,
// "3"/"4" losses on time, "5" a draw, "+M"/"-M" a count, "8" submitted: taken as a draw);
// ResultNone for a text that is none of them.
TResultCode ResultOfEnd(const QString& Code);
// The side that won: 1 black, 2 white, 0 a draw or nobody.
int WinnerOf(TResultCode Result);

// One entrant as the rounds see him.
struct TRoundEntrant {
    QString Name;
    int32_t Id = 0;
    QString Alias;
    int Rating = 0;
    bool Robot = false; // ready at once
};

// One table of a round: player 1 black, player 2 white (empty for a bye).
struct TTable {
    int32_t PairId = 0;
    int32_t RecordId = -1;
    QString Black;
    QString White;
    bool BlackReady = false;
    bool WhiteReady = false;
    uint8_t Code = TableWaiting;
    int16_t Result = ResultNone;
    int32_t Game = 0; // the live game, 0 before and after
    bool Finished() const { return Result != ResultNone; }
};

// One row of the results history: a table of a round with the match points after it.
struct THistoryRow {
    int Round = 0;
    QString Black; // empty: no black player
    QString White;
    int BlackPoints = 0;
    int WhitePoints = 0;
    int16_t Result = ResultNone;
    int BlackTieBreak = 0;
    int WhiteTieBreak = 0;
    int32_t PairId = 0;
    int32_t RecordId = -1;
};

// What the rounds send: the hall gives each its frames.
class TRoundListener {
public:
    virtual ~TRoundListener() = default;
    // A round begins (its tables are paired).
    virtual void RoundStarted(int Round) = 0;
    // An entrant got ready.
    virtual void EntrantReady(const QString& Name) = 0;
    // A table's state changed (readiness, its game, a forfeit, a result).
    virtual void TableChanged(const TTable& Table) = 0;
    // Both players of a table are ready: the game is started; its id, or 0 when it cannot
    // start (the table then waits for the forfeit time).
    virtual int32_t StartTableGame(const TTable& Table) = 0;
    // A table's game ended with its result and its stored record.
    virtual void TableResult(const TTable& Table) = 0;
    // Every table of the round is done; Next is the round that follows (0 after the last).
    virtual void RoundEnded(int Round, int Next) = 0;
    // The last round is over.
    virtual void MatchOver() = 0;
    // True to keep the next round from starting after this one (a fault switch).
    virtual bool HoldNextRound() { return false; }
};

// A table seated in advance: black's and white's account names.
using TSeatedPair = std::pair<QString, QString>;

struct TRoundTerms {
    int Rounds = 1;
    int64_t StartsAt = 0; // ms on the server clock
    int64_t ReadyWaitMs = 120000;
    int64_t RoundGapMs = 30000;
    // The first tables of round 1, seated as given; the other entrants are paired as usual.
    QList<TSeatedPair> FirstRound;
};

// Match points: a win 2, a draw 1; a bye counts as a win.
constexpr int WinPoints = 2;
constexpr int DrawPoints = 1;

class TMatchRound {
public:
    enum class TStage { Before, Round, Between, Over };

    TMatchRound(TServerClock& Clock, const TRoundTerms& Terms, QList<TRoundEntrant> Entrants,
                TRoundListener& Listener);
    ~TMatchRound();
    TMatchRound(const TMatchRound&) = delete;
    TMatchRound& operator=(const TMatchRound&) = delete;

    // Arms the first round at the start time (at once when it has come).
    void Arm();
    // Runs a step now: the next round starts, or the current round's tables not yet
    // playing are decided as if the time to get ready had run out.
    void StartNow();
    void DecideNow();
    // Ends the round now: the tables still open count as forfeited by both.
    void EndNow();

    TStage Stage() const { return FStage; }
    int Round() const { return FRound; }
    int Rounds() const { return FTerms.Rounds; }
    const QList<TTable>& Tables() const { return FTables; }
    const TTable* TableOf(const QString& Name) const;
    // The results history so far, latest round first.
    const QList<THistoryRow>& History() const { return FHistory; }
    int Points(const QString& Name) const;
    int TieBreak(const QString& Name) const;
    const TRoundEntrant* Entrant(const QString& Name) const;
    const QList<TRoundEntrant>& Entrants() const { return FEntrants; }
    // Ms until the first round starts, 0 once it has.
    int64_t MsToStart() const;

    // A ready request; true when it counts (a seated entrant of a table still waiting).
    bool Ready(const QString& Name);
    // A player of a live table game left or came back.
    void Away(const QString& Name, bool Gone);
    // A table's game ended with its end text; RecordId is its stored record.
    void GameEnded(int32_t Game, const QString& Code, int32_t RecordId);

    // The pairing of the next round from the entrants, their points and the pairs played so
    // far (tests and benchmarks call it alone); the Seated tables come first, as given, and
    // their players take no part in the rest.
    static QList<TTable> Pair(const QList<TRoundEntrant>& Entrants, int Round,
                              const QHash<QString, int>& Points, const QSet<QString>& PlayedPairs,
                              const QSet<QString>& HadBye, int32_t FirstPairId,
                              const QList<TSeatedPair>& Seated = {});
    static QString PairKey(const QString& A, const QString& B);

private:
    void StartRound();
    void Decide();
    void Finish(TTable& Table, int16_t Result, uint8_t Code);
    void CheckRoundDone();
    void EndRound();
    void Tell(const TTable& Table) { FListener.TableChanged(Table); }
    TTable* FindTable(const QString& Name);

    TServerClock& FClock;
    TRoundTerms FTerms;
    QList<TRoundEntrant> FEntrants;
    TRoundListener& FListener;
    TStage FStage = TStage::Before;
    int FRound = 0;
    QList<TTable> FTables;
    QList<THistoryRow> FHistory;
    QHash<QString, int> FPoints;
    QSet<QString> FPlayed;
    QSet<QString> FHadBye;
    QHash<QString, QStringList> FOpponents;
    int32_t FNextPairId = 1;
    TClockTimer FTimer;
};

} // namespace devserver::match
