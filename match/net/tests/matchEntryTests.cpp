/*
 * Checks a match entry's start values and how SetValue_Ex fills an entry from a row of fields
 * separated by backticks. Each row goes into a fresh entry, and its fields are compared just when
 * the row was accepted.
 */
#include <gtest/gtest.h>

#include "match/net/matchEntry.h"

namespace {

using match::Tgame;

TEST(MatchEntry, ANewEntryHasItsStartValues)
{
    const Tgame g;
    EXPECT_EQ(g.gameId, -1);
    EXPECT_TRUE(g.title.isEmpty() && g.IP.isEmpty() && g.port.isEmpty() && g.gametime.isEmpty());
    EXPECT_EQ(g.timeTostart, 0);
    EXPECT_EQ(g.gametype, 1);
    EXPECT_EQ(g.fee, 0);
    EXPECT_EQ(g.status, -1);
    EXPECT_EQ(g.lowScore, 0);
    EXPECT_EQ(g.highScore, 9999);
    EXPECT_EQ(g.lunci, 1);
    EXPECT_EQ(g.rounds, 1);
    EXPECT_EQ(g.startDur, 120);
    EXPECT_EQ(g.jieguoStatus, 0);
    EXPECT_FALSE(g.hasChanged);
}

struct TRowCase {
    const char* name;
    QString row;
    bool read;
    QString title;
    QString gametime;
};

TEST(MatchEntry, RowsAreReadFieldByField)
{
    const QString title = QString::fromUtf16(u"春季赛");
    // The fields run in the order gameId, lunci, rounds, startDur, timeTostart, lowScore,
    // highScore, fee, gametype, title, gametime. The nine numbers must all be there and be
    // decimal, or the row is refused; title and gametime are text, and a missing gametime reads as
    // empty. The closing backtick is optional.
    const TRowCase cases[] = {
        {"a row as the match list sends it",
         "7`2`5`120`3600`0`9999`10`1`" + title + "`2023-03-15 12:00:00`", true, title,
         "2023-03-15 12:00:00"},
        {"blanks around fields",
         " 7 ` 2`5`120`3600`0`9999`10`1` " + title + " ` 2023-03-15 12:00:00 ", true, title,
         "2023-03-15 12:00:00"},
        {"the last field missing", "7`2`5`120`3600`0`9999`10`1`" + title, true, title, ""},
        {"a numeric field that is not a number", "7`2`x`120`3600`0`9999`10`1`t`d`", false, "", ""},
        {"a hexadecimal field", "7`2`$5`120`3600`0`9999`10`1`t`d`", false, "", ""},
        {"numeric fields missing", "7`2`5", false, "", ""},
    };
    for (const TRowCase& c : cases) {
        Tgame g;
        ASSERT_EQ(g.SetValue_Ex(c.row), c.read) << c.name;
        // A refused row promises nothing about the entry's fields, so they are not compared.
        if (!c.read)
            continue;
        EXPECT_EQ(g.gameId, 7) << c.name;
        EXPECT_EQ(g.lunci, 2) << c.name;
        EXPECT_EQ(g.rounds, 5) << c.name;
        EXPECT_EQ(g.startDur, 120) << c.name;
        EXPECT_EQ(g.timeTostart, 3600) << c.name;
        EXPECT_EQ(g.lowScore, 0) << c.name;
        EXPECT_EQ(g.highScore, 9999) << c.name;
        EXPECT_EQ(g.fee, 10) << c.name;
        EXPECT_EQ(g.gametype, 1) << c.name;
        EXPECT_EQ(g.title, c.title) << c.name;
        EXPECT_EQ(g.gametime, c.gametime) << c.name;
    }
}

} // namespace
