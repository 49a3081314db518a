// The rounds alone on a manual clock: pairing, readiness, forfeits, results, the next round.
#include <gtest/gtest.h>

#include "devserver/match/matchRound.h"

namespace devserver::match {
namespace {

// Writes what the rounds send as short lines, and starts games with ids of its own.
class TRoundLog : public TRoundListener {
public:
    void RoundStarted(int Round) override { Lines << QStringLiteral("round %1").arg(Round); }
    void EntrantReady(const QString& Name) override { Lines << QStringLiteral("ready ") + Name; }
    void TableChanged(const TTable& T) override
    {
        Lines << QStringLiteral("table %1 %2-%3 %4 %5")
                     .arg(T.PairId)
                     .arg(T.Black, T.White.isEmpty() ? QStringLiteral("-") : T.White)
                     .arg(T.Code)
                     .arg(T.Result);
    }
    int32_t StartTableGame(const TTable& T) override
    {
        if (!StartGames)
            return 0;
        Lines << QStringLiteral("game %1 %2-%3").arg(NextGame).arg(T.Black, T.White);
        return NextGame++;
    }
    void TableResult(const TTable& T) override
    {
        Lines
            << QStringLiteral("result %1 %2 record %3").arg(T.PairId).arg(T.Result).arg(T.RecordId);
    }
    void RoundEnded(int Round, int Next) override
    {
        Lines << QStringLiteral("end %1 next %2").arg(Round).arg(Next);
    }
    void MatchOver() override { Lines << QStringLiteral("over"); }
    bool HoldNextRound() override { return Hold; }

    QStringList Take()
    {
        QStringList out = Lines;
        Lines.clear();
        return out;
    }

    QStringList Lines;
    int32_t NextGame = 1;
    bool StartGames = true;
    bool Hold = false;
};

QList<TRoundEntrant> field(const QList<std::pair<QString, int>>& Ratings)
{
    QList<TRoundEntrant> out;
    int32_t id = 100;
    for (const auto& [name, rating] : Ratings)
        out << TRoundEntrant{name, id++, name, rating, false};
    return out;
}

QStringList pairsOf(const QList<TTable>& Tables)
{
    QStringList out;
    for (const TTable& t : Tables)
        out << t.Black + u'-' + (t.White.isEmpty() ? QStringLiteral("bye") : t.White);
    return out;
}

TEST(MatchRoundPairing, RoundsByRatingThenPointsWithoutRematchAndOneBye)
{
    const auto four = field({{"a", 1000}, {"b", 3000}, {"c", 2000}, {"d", 2500}});
    struct TCase {
        const char* Name;
        QList<TRoundEntrant> Field;
        int Round;
        QHash<QString, int> Points;
        QSet<QString> Played;
        QSet<QString> HadBye;
        QStringList Pairs;
    };
    const QList<TCase> cases = {
        {"round 1 by rating", four, 1, {}, {}, {}, {"b-d", "c-a"}},
        // b and c lead on points but met in round 1: b plays the next, d.
        {"round 2 by points, no rematch",
         four,
         2,
         {{"b", 2}, {"c", 2}},
         {TMatchRound::PairKey("b", "c"), TMatchRound::PairKey("d", "a")},
         {},
         {"d-b", "a-c"}},
        {"odd field: the lowest sits out",
         field({{"a", 1000}, {"b", 3000}, {"c", 2000}}),
         1,
         {},
         {},
         {},
         {"b-c", "a-bye"}},
        {"a bye goes to one without one",
         field({{"a", 1000}, {"b", 3000}, {"c", 2000}}),
         2,
         {{"a", 2}, {"b", 2}},
         {TMatchRound::PairKey("b", "c")},
         {"a"},
         {"a-b", "c-bye"}},
        {"every way repeats: neighbours all the same",
         field({{"a", 1000}, {"b", 3000}}),
         2,
         {},
         {TMatchRound::PairKey("a", "b")},
         {},
         {"a-b"}},
    };
    for (const TCase& c : cases) {
        const QList<TTable> tables =
            TMatchRound::Pair(c.Field, c.Round, c.Points, c.Played, c.HadBye, 1);
        EXPECT_EQ(pairsOf(tables), c.Pairs) << c.Name;
        for (const TTable& t : tables) {
            if (t.White.isEmpty()) {
                EXPECT_EQ(t.Code, TableWhiteForfeits) << c.Name;
                EXPECT_EQ(t.Result, ResultWhiteForfeits) << c.Name;
            }
        }
    }
}

TEST(MatchRoundPairing, SeatedTablesComeFirstAndTheRestArePairedWithoutThem)
{
    const auto five = field({{"a", 1000}, {"b", 3000}, {"c", 2000}, {"d", 2500}, {"e", 1500}});
    const QList<TTable> tables = TMatchRound::Pair(five, 1, {}, {}, {}, 7, {{"a", "c"}});
    // a and c, far apart by rating, sit together at the first table; b, d and e are paired
    // as always, the lowest of them with the bye.
    EXPECT_EQ(pairsOf(tables), QStringList({"a-c", "b-d", "e-bye"}));
    ASSERT_EQ(tables.size(), 3);
    EXPECT_EQ(tables[0].PairId, 7);
    EXPECT_EQ(tables[1].PairId, 8);
}

TEST(MatchRoundPairing, EndTextsGiveTheTableResults)
{
    const QList<std::pair<QString, TResultCode>> cases = {
        {"0", ResultBlackByResign},   {"1", ResultWhiteByResign}, {"3", ResultWhiteOnTime},
        {"4", ResultBlackOnTime},     {"5", ResultDraw},          {"+3.5", ResultWhiteByCount},
        {"-0.5", ResultBlackByCount}, {"8", ResultDraw},          {"x", ResultNone}};
    for (const auto& [code, result] : cases)
        EXPECT_EQ(ResultOfEnd(code), result) << code.toStdString();
}

class MatchRoundTest : public ::testing::Test {
protected:
    TServerClock Clock{TServerClock::TMode::Manual};
    TRoundLog Log;
    TRoundTerms Terms{2, 10000, 120000, 30000, {}};
};

TEST_F(MatchRoundTest, TwoRoundsFromCountdownToTheEnd)
{
    TMatchRound rounds(Clock, Terms, field({{"a", 1000}, {"b", 3000}, {"c", 2000}, {"d", 2500}}),
                       Log);
    rounds.Arm();
    Clock.Advance(9999);
    EXPECT_EQ(rounds.MsToStart(), 1);
    EXPECT_TRUE(Log.Take().isEmpty());
    Clock.Advance(1);
    EXPECT_EQ(Log.Take(), QStringList({"round 1"}));
    EXPECT_FALSE(rounds.Ready("x")); // no entrant
    EXPECT_TRUE(rounds.Ready("d"));
    EXPECT_FALSE(rounds.Ready("d")); // once
    EXPECT_TRUE(rounds.Ready("b"));
    EXPECT_EQ(Log.Take(), QStringList({"ready d", "table 1 b-d 2 -1", "ready b", "table 1 b-d 3 -1",
                                       "game 1 b-d", "table 1 b-d 4 -1"}));
    rounds.Away("d", true);
    rounds.Away("d", false);
    EXPECT_EQ(Log.Take(), QStringList({"table 1 b-d 7 -1", "table 1 b-d 4 -1"}));
    EXPECT_FALSE(rounds.Ready("b")); // playing
    rounds.GameEnded(1, "-2.5", 500);
    EXPECT_EQ(Log.Take(), QStringList({"result 1 9 record 500"}));
    rounds.Ready("c");
    rounds.Ready("a");
    Log.Take();
    rounds.GameEnded(2, "1", 501); // a resigned: a wins by resignation
    EXPECT_EQ(Log.Take(), QStringList({"result 2 4 record 501", "end 1 next 2"}));
    EXPECT_EQ(rounds.Stage(), TMatchRound::TStage::Between);
    Clock.Advance(29999);
    EXPECT_TRUE(Log.Take().isEmpty());
    Clock.Advance(1);
    // b and a lead with 2; b met d, a met c: the leaders meet.
    EXPECT_EQ(Log.Take(), QStringList({"round 2"}));
    EXPECT_EQ(pairsOf(rounds.Tables()), QStringList({"a-b", "c-d"}));
    rounds.Ready("a");
    rounds.Ready("b");
    rounds.Ready("c");
    rounds.Ready("d");
    Log.Take();
    rounds.GameEnded(3, "5", 502);
    rounds.GameEnded(4, "0", 503);
    EXPECT_EQ(Log.Take(), QStringList({"result 3 8 record 502", "result 4 3 record 503",
                                       "end 2 next 0", "over"}));
    EXPECT_EQ(rounds.Stage(), TMatchRound::TStage::Over);
    // Points: b 2+1, a 2+1, c 0+2, d 0.  Tie-break: the opponents' points.
    EXPECT_EQ(rounds.Points("b"), 3);
    EXPECT_EQ(rounds.Points("a"), 3);
    EXPECT_EQ(rounds.Points("c"), 2);
    EXPECT_EQ(rounds.Points("d"), 0);
    EXPECT_EQ(rounds.TieBreak("b"), 0 + 3); // d, a
    EXPECT_EQ(rounds.TieBreak("c"), 3 + 0); // a, d
    const QList<THistoryRow>& h = rounds.History();
    ASSERT_EQ(h.size(), 4);
    EXPECT_EQ(h[0].Round, 2); // latest round first
    EXPECT_EQ(h[0].Black, "a");
    EXPECT_EQ(h[0].BlackPoints, 3);
    EXPECT_EQ(h[0].WhitePoints, 3);
    EXPECT_EQ(h[0].Result, ResultDraw);
    EXPECT_EQ(h[0].BlackTieBreak, 2 + 3); // c, b
    EXPECT_EQ(h[2].Round, 1);
    EXPECT_EQ(h[2].BlackPoints, 2); // b after round 1
    EXPECT_EQ(h[2].BlackTieBreak, 0);
    EXPECT_EQ(h[2].RecordId, 500);
}

TEST_F(MatchRoundTest, OnlyTheFirstRoundSeatsTheSeededTables)
{
    Terms.FirstRound = {{"a", "b"}};
    TMatchRound rounds(Clock, Terms, field({{"a", 1000}, {"b", 3000}, {"c", 2000}, {"d", 2500}}),
                       Log);
    rounds.Arm();
    Clock.Advance(10000);
    EXPECT_EQ(pairsOf(rounds.Tables()), QStringList({"a-b", "d-c"}));
    rounds.EndNow();
    Clock.Advance(30000);
    ASSERT_EQ(rounds.Round(), 2);
    EXPECT_EQ(pairsOf(rounds.Tables()), QStringList({"d-b", "a-c"}));
}

TEST_F(MatchRoundTest, ForfeitsWhenTheTimeToGetReadyRunsOut)
{
    // Table 1 b-d: only b ready; table 2 c-a: nobody; then round 2 only d.
    TMatchRound rounds(Clock, Terms, field({{"a", 1000}, {"b", 3000}, {"c", 2000}, {"d", 2500}}),
                       Log);
    rounds.Arm();
    Clock.Advance(10000);
    rounds.Ready("b");
    Log.Take();
    Clock.Advance(119999);
    EXPECT_TRUE(Log.Take().isEmpty());
    Clock.Advance(1);
    EXPECT_EQ(Log.Take(), QStringList({"table 1 b-d 9 1", "table 2 c-a 10 2", "end 1 next 2"}));
    EXPECT_EQ(rounds.Points("b"), 2);
    EXPECT_EQ(rounds.Points("c"), 0);
    Clock.Advance(30000);
    // b met d: b and c meet, the lower placed black in round 2.
    ASSERT_EQ(pairsOf(rounds.Tables()), QStringList({"c-b", "a-d"}));
    rounds.Ready("d");
    Log.Take();
    rounds.DecideNow();
    EXPECT_EQ(Log.Take(),
              QStringList({"table 3 c-b 10 2", "table 4 a-d 8 0", "end 2 next 0", "over"}));
}

TEST_F(MatchRoundTest, ByesRobotsHeldRoundsAndGamesThatCannotStart)
{
    QList<TRoundEntrant> f = field({{"a", 1000}, {"b", 3000}, {"c", 2000}});
    f[1].Robot = true;
    Log.Hold = true;
    Log.StartGames = false;
    TMatchRound rounds(Clock, Terms, f, Log);
    rounds.Arm();
    Clock.Advance(10000);
    // The bye is decided with the pairing; the robot b is ready at once.
    EXPECT_EQ(Log.Take(), QStringList({"round 1", "ready b", "table 1 b-c 1 -1"}));
    EXPECT_EQ(rounds.TableOf("a")->Code, TableWhiteForfeits);
    EXPECT_FALSE(rounds.Ready("a")); // a bye has nothing to get ready for
    rounds.Ready("c");               // both ready, the game cannot start: the table waits
    Log.Take();
    Clock.Advance(120000);
    EXPECT_EQ(Log.Take(), QStringList({"table 1 b-c 10 2", "end 1 next 2"}));
    EXPECT_EQ(rounds.Points("a"), 2);
    // Held: no next round until a step is run by hand.
    Clock.Advance(60000);
    EXPECT_EQ(rounds.Round(), 1);
    rounds.StartNow();
    EXPECT_EQ(rounds.Round(), 2);
    rounds.EndNow();
    EXPECT_EQ(rounds.Stage(), TMatchRound::TStage::Over);
}

} // namespace
} // namespace devserver::match
