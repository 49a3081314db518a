/*
 * Keeps the game records, lottery points and daily game counts in memory. Store numbers the games
 * upward from 1 and nothing removes them, so a walk over the ordered map runs from oldest to
 * newest, and the pointers that the lookups hand out stay valid while this object lives. Lottery
 * points are held by match and then by name; totals and rankings are summed on request.
 */
#include "devserver/match/matchScores.h"

#include <algorithm>

namespace devserver::match {

namespace {

// The line feed keeps name and day apart: without it "a1" on day 2 and "a" on day 12 would share
// the key "a12".
QString dayKey(const QString& Name, int64_t Day)
{
    return Name + u'\n' + QString::number(Day);
}

} // namespace

int32_t TMatchScores::Store(TStoredGame Game)
{
    Game.Id = FNextId++;
    const int32_t id = Game.Id;
    FGames.emplace(id, std::move(Game));
    return id;
}

const TStoredGame* TMatchScores::Game(int32_t Id) const
{
    const auto it = FGames.find(Id);
    return it == FGames.end() ? nullptr : &it->second;
}

const TStoredGame* TMatchScores::GameOf(const QString& A, const QString& B, int32_t Match,
                                        int Round) const
{
    // If the two met more than once in the round, the lowest id, so the earliest game, wins.
    for (const auto& [id, g] : FGames) {
        if (g.Match == Match && g.Round == Round &&
            ((g.Black == A && g.White == B) || (g.Black == B && g.White == A)))
            return &g;
    }
    return nullptr;
}

QList<const TStoredGame*> TMatchScores::GamesOf(const QString& Name) const
{
    QList<const TStoredGame*> out;
    for (const auto& [id, g] : FGames) {
        if (g.Black == Name || g.White == Name)
            out << &g;
    }
    return out;
}

void TMatchScores::AddLottery(int32_t Match, const QString& Name, int Points)
{
    FLottery[Match][Name] += Points;
}

int TMatchScores::Lottery(int32_t Match, const QString& Name) const
{
    return FLottery.value(Match).value(Name);
}

int TMatchScores::LotteryTotal(const QString& Name) const
{
    int sum = 0;
    for (auto it = FLottery.cbegin(); it != FLottery.cend(); ++it)
        sum += it->value(Name);
    return sum;
}

QList<TLotteryRank> TMatchScores::LotteryRanking(int32_t Match) const
{
    QHash<QString, int> points;
    if (Match != 0) {
        points = FLottery.value(Match);
    } else {
        for (auto it = FLottery.cbegin(); it != FLottery.cend(); ++it) {
            for (auto p = it->cbegin(); p != it->cend(); ++p)
                points[p.key()] += p.value();
        }
    }
    QList<TLotteryRank> rows;
    for (auto it = points.cbegin(); it != points.cend(); ++it)
        rows << TLotteryRank{0, it.key(), it.value()};
    // A hash has no fixed order, so the name settles ties.
    std::sort(rows.begin(), rows.end(), [](const TLotteryRank& A, const TLotteryRank& B) {
        return A.Points != B.Points ? A.Points > B.Points : A.Name < B.Name;
    });
    // Points 9, 7, 7, 4 get the ranks 1, 2, 2, 4.
    for (int i = 0; i < rows.size(); ++i)
        rows[i].Rank = i > 0 && rows[i].Points == rows[i - 1].Points ? rows[i - 1].Rank : i + 1;
    return rows;
}

int TMatchScores::CountGame(const QString& Name, int64_t Day)
{
    return ++FDaily[dayKey(Name, Day)];
}

int TMatchScores::GamesOn(const QString& Name, int64_t Day) const
{
    return FDaily.value(dayKey(Name, Day));
}

} // namespace devserver::match
