#pragma once

// What the match servers keep of the games played: the stored game records, the lottery
// points and the games each entrant played a day. The results history and the match points
// are the rounds' (matchRound.h); the pages read these.
#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <map>

namespace devserver::match {

// One stored game of a match.
struct TStoredGame {
    int32_t Id = 0;
    int32_t Match = 0;
    int Round = 0; // 0 for a game outside the rounds
    QString Black; // account names
    QString White;
    int BoardSize = 19;
    int Handicap = 0;
    QString Moves; // "B[pd];W[dd];…"
    QString End;   // the end text of the game ("0", "+3.5", …)
    QString Date;  // "yyyy-mm-dd hh:mm:ss"
};

// One row of a lottery ranking.
struct TLotteryRank {
    int Rank = 0;
    QString Name;
    int Points = 0;
};

class TMatchScores {
public:
    // Stores a game; its record id.
    int32_t Store(TStoredGame Game);
    const TStoredGame* Game(int32_t Id) const;
    // The stored game of two players (either colour) in a match and round, or null.
    const TStoredGame* GameOf(const QString& A, const QString& B, int32_t Match, int Round) const;
    // The account's stored games, oldest first.
    QList<const TStoredGame*> GamesOf(const QString& Name) const;

    // Lottery points: of a match, and over all matches.
    void AddLottery(int32_t Match, const QString& Name, int Points);
    int Lottery(int32_t Match, const QString& Name) const;
    int LotteryTotal(const QString& Name) const;
    // The ranking of a match's points (Match 0: of the totals), highest first; equal
    // points share a rank.
    QList<TLotteryRank> LotteryRanking(int32_t Match) const;

    // Games played on a day (days since the server's start).
    int CountGame(const QString& Name, int64_t Day);
    int GamesOn(const QString& Name, int64_t Day) const;

    int StoredCount() const { return int(FGames.size()); }

private:
    std::map<int32_t, TStoredGame> FGames;
    int32_t FNextId = 1;
    QHash<int32_t, QHash<QString, int>> FLottery;
    QHash<QString, int> FDaily; // "name\nday"
};

} // namespace devserver::match
