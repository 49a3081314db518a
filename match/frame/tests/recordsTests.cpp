// The rows of the results history, the own match record and the lottery ranking.

#include <gtest/gtest.h>

#include "match/frame/bisaiRecords.h"

namespace {

using namespace match::bisai;

// A row must have exactly the fields expected, and its numbers must read, except the two scores,
// which fall back to 0. Callers can tell a refused row by the false result.
TEST(MatchRecords, HistoryRowReadsItsTwelveFieldsAndForgivesOnlyTheScores)
{
    Thistory start;
    EXPECT_EQ(start.lunci, 0);
    EXPECT_EQ(start.blackid, -1);
    // The unset values lie outside those a real row carries, such as result 1, so a row that was
    // not filled can be told from one that was.
    EXPECT_EQ(start.matchResult, -9);

    Thistory h;
    ASSERT_TRUE(h.SetValue(QStringLiteral("2`11`黑方`x`5100`12`白方`3`5200`1`4`5")));
    EXPECT_EQ(h.lunci, 2);
    EXPECT_EQ(h.blackname, QStringLiteral("黑方"));
    EXPECT_EQ(h.blackscore, 0); // not a number: 0
    EXPECT_EQ(h.whitescore, 3);
    EXPECT_EQ(h.matchResult, 1);
    EXPECT_EQ(h.whitexiaofen, 5);
    // One reason for refusal per row: a round that is no number, eleven fields instead of twelve,
    // a result that is no number, and a round of 300, which is a number but too large for the
    // field.
    for (const char* bad : {"x`11`b`1`5100`12`w`3`5200`1`4`5", "2`11`b`1`5100`12`w`3`5200`1`4",
                            "2`11`b`1`5100`12`w`3`5200`r`4`5", "300`11`b`1`1`12`w`3`1`1`4`5"})
        EXPECT_FALSE(Thistory().SetValue(QString::fromUtf8(bad))) << bad;
}

// Unlike the scores of a history row, a board size that is no number refuses the whole record. In
// the lottery row the id comes before the name, so swapping the two puts text where a number is
// needed and the row is refused.
TEST(MatchRecords, OwnRecordAndLotteryRowsRead)
{
    TbsHistory start;
    EXPECT_EQ(start.boardsize, 19);
    EXPECT_EQ(start.blackSchoolid, 23);
    TbsHistory b;
    ASSERT_TRUE(b.SetValue(QStringLiteral("77`13`1`bn`1段`24`2`wn`2段`25`0`2026-12-01")));
    EXPECT_EQ(b.qipuid, 77);
    EXPECT_EQ(b.boardsize, 13);
    EXPECT_EQ(b.whiterank, QStringLiteral("2段"));
    EXPECT_EQ(b.whiteSchoolid, 25);
    EXPECT_EQ(b.gamedate, QStringLiteral("2026-12-01"));
    EXPECT_FALSE(TbsHistory().SetValue(QStringLiteral("77`x`1`bn`1段`24`2`wn`2段`25`0`d")));

    tCjplayer c;
    EXPECT_EQ(c.mingci, -1);
    ASSERT_TRUE(c.SetValue(QStringLiteral("1`42`小明`23`900")));
    EXPECT_EQ(c.userid, 42);
    EXPECT_EQ(c.aliasname, QStringLiteral("小明"));
    EXPECT_EQ(c.score, 900);
    EXPECT_FALSE(tCjplayer().SetValue(QStringLiteral("1`小明`42`23`900")));
}

} // namespace
