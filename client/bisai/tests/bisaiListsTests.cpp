// The match's owning lists and the lookups both match frames make over them.

#include <gtest/gtest.h>
#include <memory>

#include "client/bisai/bisaiLists.h"

namespace {

using bisai::TMatchLists;

// Returns an owning pointer, so a test can hand the record straight to a list or a seat. The
// defaults make a student of school 23.
std::unique_ptr<TSingleUser> listUser(int32_t Id, const QString& Name, int32_t School = 23,
                                      int32_t Role = 0)
{
    auto user = std::make_unique<TSingleUser>();
    user->ID = Id;
    user->username = Name;
    user->groupid = School;
    user->roleid = Role;
    return user;
}

// A negative id leaves that seat empty. Each seat gets a fresh record, so the same player at two
// tables is two records that share only their id.
void seat(TMatchLists& Lists, int32_t South, int32_t North, int32_t PairId, int32_t RecordId)
{
    auto table = std::make_unique<bisai::Ttable>();
    if (South >= 0)
        table->South_Player = listUser(South, QString());
    if (North >= 0)
        table->North_player = listUser(North, QString());
    table->pairid = PairId;
    table->qipuid = RecordId;
    Lists.AllTables.push_back(std::move(table));
}

// Two records share the name "a", so taking one must not hide the other or leave either index
// pointing at the record that has gone.
TEST(BisaiLists, TakingAUserKeepsBothIndexesOnTheRemainingRecords)
{
    TMatchLists lists;
    lists.AllUsers.Add(listUser(1, QStringLiteral("a")));
    lists.AllUsers.Add(listUser(2, QStringLiteral("b")));
    lists.AllUsers.Add(listUser(3, QStringLiteral("a"))); // a second record of the name
    // With a doubled name the record added first is found; the later one can still be reached by
    // its id.
    EXPECT_EQ(lists.AllUsers.Find(QStringLiteral("a"))->ID, 1);
    EXPECT_EQ(lists.AllUsers.ById(3)->username, QStringLiteral("a"));

    // A user leaving during a game moves to the broken users: the same record.
    TSingleUser* first = lists.AllUsers.Find(QStringLiteral("a"));
    std::unique_ptr<TSingleUser> taken = lists.AllUsers.Take(QStringLiteral("a"));
    // Comparing addresses shows that Take hands over the record itself and not a copy, so pointers
    // held elsewhere stay good.
    EXPECT_EQ(taken.get(), first);
    lists.BrokenUsers.Add(std::move(taken));
    EXPECT_EQ(lists.BrokenUsers.ById(1), first);
    // The name now leads to the second record, while id 1 is gone from the list.
    EXPECT_EQ(lists.AllUsers.Find(QStringLiteral("a"))->ID, 3);
    EXPECT_EQ(lists.AllUsers.ById(1), nullptr);
    EXPECT_EQ(lists.AllUsers.Count(), 2);
    EXPECT_EQ(lists.AllUsers.Take(QStringLiteral("zz")), nullptr);
    EXPECT_EQ(lists.AllUsers.Records().size(), 2);

    lists.Clear();
    EXPECT_EQ(lists.AllUsers.Count() + lists.BrokenUsers.Count(), 0);
    // Clear has to empty the id index as well, or this lookup would return a freed record.
    EXPECT_EQ(lists.AllUsers.ById(3), nullptr);
}

// A table with a stored record is finished, so a search by player must go on to the next table
// where he sits.
TEST(BisaiLists, TableLookupsSkipStoredTablesAndTheEmptyId)
{
    TMatchLists lists;
    seat(lists, 5, 6, 100, 77); // finished, with a stored record
    seat(lists, 6, 5, 101, -1);
    seat(lists, -1, 7, 102, -1);
    // Pairs of player id and expected table index. Players 5 and 6 also sit at table 0, but its
    // record 77 rules it out. The id -1 must not match the empty south seat of table 2.
    const std::pair<int32_t, int32_t> players[] = {{5, 1}, {6, 1}, {7, 2}, {8, -1}, {-1, -1}};
    for (const auto& [id, table] : players)
        EXPECT_EQ(lists.TableOfPlayer(id), table) << id;
    // The search by pairing id does not skip the finished table.
    EXPECT_EQ(lists.TableOfPairId(100), 0);
    EXPECT_EQ(lists.TableOfPairId(102), 2);
    EXPECT_EQ(lists.TableOfPairId(9), -1);
}

TEST(BisaiLists, GameOfPlayersReadsAbsentSeatsFromTheGame)
{
    TMatchLists lists;
    // The games below hold plain pointers to these records, which AllUsers goes on owning.
    TSingleUser* a = lists.AllUsers.Add(listUser(1, QStringLiteral("a")));
    TSingleUser* b = lists.AllUsers.Add(listUser(2, QStringLiteral("b")));
    auto game = std::make_unique<TSingleMatch>();
    game->id = 12;
    game->whitePlayer = a;
    game->bsbroken_id = 9; // black left
    lists.AddGame(std::move(game));
    game = std::make_unique<TSingleMatch>();
    game->id = 13;
    game->whitePlayer = a;
    game->blackPlayer = b;
    lists.AddGame(std::move(game));
    // Game 12 has no black player, so the 9 is matched against bsbroken_id, the id kept for the
    // absent seat.
    EXPECT_EQ(lists.FindGameOfPlayers(9, 1), 12);
    EXPECT_EQ(lists.FindGameOfPlayers(1, 2), 13);
    // The order of the two ids does not matter, so the caller need not know the colours.
    EXPECT_EQ(lists.FindGameOfPlayers(2, 1), 13);
    // Both ids occur, but in different games, which is no match.
    EXPECT_EQ(lists.FindGameOfPlayers(2, 9), -1);
    EXPECT_EQ(lists.GameById(13)->blackPlayer, b);
    EXPECT_EQ(lists.GameById(14), nullptr);
}

TEST(BisaiLists, ATeacherCountsOnlyForHisOwnSchool)
{
    TMatchLists lists;
    lists.AllUsers.Add(listUser(1, QStringLiteral("s"), 23, 0));
    lists.AllUsers.Add(listUser(2, QStringLiteral("t"), 24, 1));
    lists.AllUsers.Add(listUser(3, QStringLiteral("admin"), 23, 2));
    // School 23 has a student and an administrator online, and neither role counts as a teacher;
    // the teacher of school 24 does not count here either.
    EXPECT_FALSE(lists.IsSchoolTeacherOnline(23));
    EXPECT_TRUE(lists.IsSchoolTeacherOnline(24));
}

} // namespace
