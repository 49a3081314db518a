/*
 * Tests the text rows that describe players and games: reading each layout, what is kept when a
 * row is short or wrong, and the key, markup and plain texts written back out. Table cases read
 * one row into a new object and compare a dump of its fields, so a field changed by accident shows
 * up as well. Games refer to players by number or name and find them in a list of pointers to the
 * fixture's own players. Other tests cover the cutting of short strings and the chain of observers
 * with its cursor.
 */
#include <gtest/gtest.h>

#include "common/matchlist.h"
#include "common/userlist.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"

namespace {
// The fields the user rows fill, as one line.
QString dump(const TSingleUser& u)
{
    // Most values carry a letter in front, so a failing line shows which field is wrong.
    return QStringLiteral("%1 %2 %3 %4 %5 %6/%7 g%8 w%9 o%10 b%11 r%12 p%13 d%14 c%15")
        .arg(u.ID)
        .arg(u.username, u.aliasname)
        .arg(u.levelscore)
        .arg(u.rank)
        .arg(u.wins)
        .arg(u.lost)
        .arg(u.groupid)
        .arg(u.where)
        .arg(int(u.OnlineStatus))
        .arg(u.brave)
        .arg(u.roleid)
        .arg(u.picID)
        .arg(int(u.canDare))
        .arg(int(u.canPlay));
}

enum class Layout { Lobby, Old, IOS, Change };

// Lets one table drive all four readers. The last return is reached only with a value outside the
// enum.
bool readRow(TSingleUser& u, Layout layout, const QString& row)
{
    switch (layout) {
    case Layout::Lobby:
        return u.ReadFromString(row);
    case Layout::Old:
        return u.ReadFromString_old(row);
    case Layout::IOS:
        return u.ReadFromString_IOS(row);
    case Layout::Change:
        return u.ChangeData(row);
    }
    return false;
}
} // namespace

TEST(UserRows, EveryLayoutFillsItsFields)
{
    // A lobby row holds number, user name, shown name, rating, wins, losses, group, place,
    // status_brave, role_picture, canDare, an ignored field and canPlay. The old layout has no
    // number and an ignored field after the rating. The IOS layout also lacks shown name and
    // place, and may end with a coded name.
    struct Case {
        const char* what;
        Layout layout;
        QString row;
        // False does not mean untouched: fields read before the fault keep their new values, as
        // with bad wins, where the rating 300 and its rank stay.
        bool result;
        QString fields;
    } cases[] = {
        {"full lobby row", Layout::Lobby, "1001 zhang 张三 5200 10 5 23 beijing 1_30 0_7 1 x 1",
         true, "1001 zhang 张三 5200 2段 10/5 g23 wbeijing o1 b30 r0 p7 d1 c1"},
        {"tail without picture", Layout::Lobby, "7 li li 100 0 0 1 sh 0_0 1 1 x 0", true,
         "7 li li 100 25级 0/0 g1 wsh o0 b0 r1 p1 d1 c0"},
        {"ends after roleid", Layout::Lobby, "7 li li 100 0 0 1 sh 5_0 0_3", true,
         "7 li li 100 25级 0/0 g1 wsh o5 b0 r0 p3 d0 c0"},
        {"ends after canDare and the ignored field", Layout::Lobby,
         "7 li li 100 0 0 1 sh 5_0 0_3 1 x", true, "7 li li 100 25级 0/0 g1 wsh o5 b0 r0 p3 d1 c0"},
        {"rating 9000 is held at 8599", Layout::Lobby, "8 a b 9000 0 0 0 w 0_0 0", true,
         "8 a b 8599 九段 0/0 g0 ww o0 b0 r0 p1 d0 c0"},
        {"rating 8600 is held at 8599", Layout::Lobby, "8 a b 8600 0 0 0 w 0_0 0", true,
         "8 a b 8599 九段 0/0 g0 ww o0 b0 r0 p1 d0 c0"},
        {"a negative rating stays low", Layout::Lobby, "8 a b -9000 0 0 0 w 0_0 0", true,
         "8 a b -9000 25级 0/0 g0 ww o0 b0 r0 p1 d0 c0"},
        {"30 letters keep their first 26", Layout::Lobby,
         "9 abcdefghijklmnopqrstuvwxyzABCD n 0 0 0 0 w 0_0 0", true,
         "9 abcdefghijklmnopqrstuvwxyz n 0 25级 0/0 g0 ww o0 b0 r0 p1 d0 c0"},
        {"a name is cut between characters", Layout::Lobby,
         "9 n a一二三四五六七八九十百千万亿 0 0 0 0 w 0_0 0", true,
         "9 n a一二三四五六七八九十百千 0 25级 0/0 g0 ww o0 b0 r0 p1 d0 c0"},
        {"no user name", Layout::Lobby, "10", false, "10   0  0/0 g0 w o0 b0 r0 p1 d0 c0"},
        {"bad wins keeps what was read", Layout::Lobby, "11 u a 300 x 0 0 w 0_0 0", false,
         "11 u a 300 24级 0/0 g0 w o0 b0 r0 p1 d0 c0"},
        {"bad canPlay", Layout::Lobby, "12 u a 0 0 0 0 w 0_0 0_1 1 x y", false,
         "12 u a 0 25级 0/0 g0 ww o0 b0 r0 p1 d1 c0"},
        {"old row", Layout::Old, "zhang 张三 5200 ign 10 5 23 beijing 1_30 0_7 1 x 1", true,
         "0 zhang 张三 5200 2段 10/5 g23 wbeijing o1 b30 r0 p7 d1 c1"},
        {"IOS row without picture", Layout::IOS, "zhang 5200 ign 10 5 23 ign_30 1 1 x 1", true,
         "0 zhang  5200 2段 10/5 g23 w o0 b30 r1 p1 d1 c1"},
        {"IOS row with a coded name", Layout::IOS, "zhang 5200 ign 10 5 23 ign_30 1_4 1 x 1 N-[W!",
         true, "0 zhang 中字 5200 2段 10/5 g23 w o0 b30 r1 p4 d1 c1"},
        {"IOS row capped", Layout::IOS, "z 9999 i 0 0 0 i_0 0", true,
         "0 z  8599 九段 0/0 g0 w o0 b0 r0 p1 d0 c0"},
        {"ChangeData", Layout::Change, "5300 11 6 1 44", true,
         "0   5300 2段 11/6 g0 w o0 b44 r0 p1 d1 c0"},
        {"ChangeData keeps a high rating, top rank", Layout::Change, "9000 1 1 0 5", true,
         "0   9000 九段 1/1 g0 w o0 b5 r0 p1 d0 c0"},
        {"ChangeData stops quietly", Layout::Change, "5300 x 6 1 44", true,
         "0   5300 2段 0/0 g0 w o0 b0 r0 p1 d0 c0"},
    };
    for (const Case& c : cases) {
        // A new object for each case lets fields that a row leaves out show their defaults, such
        // as picture 1. Name limits count bytes: one letter and twelve Chinese characters take 1 +
        // 12 * 2 = 25 of 26, and a thirteenth would need 27.
        TSingleUser u;
        EXPECT_EQ(readRow(u, c.layout, c.row), c.result) << c.what;
        EXPECT_EQ(dump(u), c.fields) << c.what;
    }

    TSingleUser u;
    // A bad player number throws, whereas bad wins or canPlay make the reader return false.
    EXPECT_THROW(u.ReadFromString("abc zhang z 0 0 0 0 w 0_0 0"), EConvertError);
}

TEST(UserRows, WrittenOutWithValuesThatCannotBreakTheirFormat)
{
    TSingleUser u;
    ASSERT_TRUE(u.ReadFromString("1001 Zhang 张三 5200 10 5 23 beijing 1_30 2_7 1 x 1"));
    // link is 0 when the viewer is this player. Letter case does not matter, since zhang matches
    // Zhang.
    EXPECT_EQ(u.ReadAsFormatString2("zhang"),
              "name=Zhang;fullname=张三;rank=2段;score=5200;wins=10;losts=5;stats=1;member=23;"
              "nation=beijing;online=1;identity=2;status=1;brave=30;link=0;");
    EXPECT_TRUE(u.ReadAsFormatString2("other").endsWith(";link=1;"));
    EXPECT_EQ(u.ReadAsFormatString(),
              "<tr>\r<td>2</td>\r<td>张三</td>\r<td>2段</td>\r<td>5200</td>\r<td>10/5</td>\r"
              "<td>30</td>\r<td>beijing</td>\r<td>23</td>\r<td><a href=#>挑战</a></td>\r</tr>\r");
    EXPECT_EQ(u.ReadAsString(), "Zhang 张三 1001 -1 -1 1 0 7 5200 10 5 0 0 0");
    EXPECT_EQ(u.ReadAsString(23), "");

    // A name cannot add keys or markup.
    u.aliasname = "x;link=1;a=%";
    u.where = "<script>&";
    u.canDare = false;
    const QString kv = u.ReadAsFormatString2("");
    EXPECT_TRUE(kv.contains(";fullname=x%3Blink%3D1%3Ba%3D%25;")) << kv.toStdString();
    // A second hit would mean that the link=1 inside the name had become a key of its own.
    EXPECT_EQ(kv.count("link="), 1);
    EXPECT_EQ(UnescapeFormatValue(EscapeFormatValue(u.aliasname)), u.aliasname);
    EXPECT_TRUE(u.ReadAsFormatString().contains("<td>&lt;script&gt;&amp;</td>\r<td>23</td>\r"
                                                "<td>不能挑战</td>"));
}

TEST(ShortStrings, CutAtACharacterBoundaryInTheLegacyCodePage)
{
    struct Case {
        QString text;
        int bytes;
        QString kept;
    } cases[] = {
        {"abcdef", 3, "abc"}, {"中文字", 4, "中文"}, {"a中文", 4, "a中"},
        {"a中文", 2, "a"},    {"中", 1, ""},         {"", 5, ""},
    };
    for (const Case& c : cases) {
        // The limit counts bytes in the code page, two for each Chinese character here. With "a中文"
        // and 4 bytes, the first two characters take 3 and the next would need 5, so the result
        // stays below the limit.
        const QString kept = ToShortString(c.text, c.bytes);
        EXPECT_EQ(kept, c.kept) << c.text.toStdString() << " " << c.bytes;
        EXPECT_LE(StringToAnsi(kept).size(), c.bytes);
    }
}

class GameRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        white.ID = 1;
        white.username = "w1";
        white.aliasname = "白棋";
        white.rank = "1段";
        white.levelscore = 5000;
        black.ID = 2;
        black.username = "b2";
        black.aliasname = "黑棋";
        black.rank = "2段";
        black.levelscore = 5200;
        // The list holds plain pointers to the fixture's members, so a test can change a player
        // and see the effect through a game.
        users = {&white, &black};
    }

    TSingleUser white;
    TSingleUser black;
    QList<TSingleUser*> users;
};

TEST_F(GameRows, RowsFindTheirPlayers)
{
    // A missing player shows as a dash, and the bars at the end enclose the names kept for players
    // that were not found.
    const auto dumpGame = [](const TSingleMatch& m) {
        return QStringLiteral("%1 %2 %3 h%4 k%5 s%6 t%7 m%8 bet%9 |%10|%11|")
            .arg(m.id)
            .arg(m.whitePlayer ? m.whitePlayer->username : "-")
            .arg(m.blackPlayer ? m.blackPlayer->username : "-")
            .arg(m.handi)
            .arg(m.komi)
            .arg(int(m.MatchStatus))
            .arg(m.freeTime)
            .arg(int(m.MatchType))
            .arg(m.betIndex)
            .arg(m.wsbrokenUserName, m.bsbrokenUserName);
    };
    // A row holds number, white, black, handicap, komi, status and free time, then optionally type
    // and bet. Players come first: an unknown white ends the reading, its text goes to
    // wsbrokenUserName, and black and the other fields stay unset.
    struct Case {
        const char* what;
        bool byName;
        QString row;
        bool result;
        QString fields;
    } cases[] = {
        {"nine fields", false, "88 1 2 0 7.5 1 600 2 5", true,
         "88 w1 b2 h0 k7.5 s1 t600 m2 bet5 |||"},
        {"seven fields keep type and bet", false, "88 1 2 3 0.5 0 1200", true,
         "88 w1 b2 h3 k0.5 s0 t1200 m5 bet9 |||"},
        {"handicap 10 is a lower-class game", false, "88 1 2 10 0 1 60 2", true,
         "88 w1 b2 h0 k0 s1 t60 m4 bet9 |||"},
        {"komi cut to 3 bytes", false, "88 1 2 0 6.50 1 60", true,
         "88 w1 b2 h0 k6.5 s1 t60 m5 bet9 |||"},
        {"white not listed", false, "88 99 2 0 0 1 60", false, "88 - - h0 k s0 t0 m5 bet9 |99||"},
        {"black not listed", false, "88 1 98 0 0 1 60", false, "88 w1 - h0 k s0 t0 m5 bet9 ||98|"},
        {"bad freeTime", false, "88 1 2 0 0 1 x", false, "88 w1 b2 h0 k0 s1 t0 m5 bet9 |||"},
        {"missing fields", false, "88 1 2", false, "88 w1 b2 h0 k s0 t0 m5 bet9 |||"},
        {"old row by user name", true, "89 w1 b2 1 0 2 300 0 1", true,
         "89 w1 b2 h1 k0 s2 t300 m0 bet1 |||"},
        {"old row names are exact", true, "89 W1 b2 1 0 2 300", false,
         "89 - - h0 k s0 t0 m5 bet9 |W1||"},
    };
    for (const Case& c : cases) {
        TSingleMatch m;
        // Set before reading, so a row without type and bet visibly leaves them alone, as m5 and
        // bet9. Handicap 10 sets the type by itself: the dump shows m4 and h0 although the row
        // says 2.
        m.MatchType = tmtSBMatch;
        m.betIndex = 9;
        EXPECT_EQ(c.byName ? m.ReadFromString_old(c.row, users) : m.ReadFromString(c.row, users),
                  c.result)
            << c.what;
        EXPECT_EQ(dumpGame(m), c.fields) << c.what;
    }
    // A text that is not a number finds nobody and does not throw.
    EXPECT_EQ(TSingleMatch::GetTheUserbyId("x", users), nullptr);
    EXPECT_EQ(TSingleMatch::GetTheUserbyId("2", users), &black);
}

TEST_F(GameRows, WrittenOutForTheLobbyList)
{
    TSingleMatch m;
    ASSERT_TRUE(m.ReadFromString("88 1 2 2 0.5 1 600 1", users));
    // The score is minus the sum of both ratings, -(5000 + 5200) = -10200, and the free time of
    // 600 is written as 10.
    EXPECT_EQ(m.ReadAsFormatString2("someone"),
              "gameno=88;whiteplayer=白棋[1段];blackPlayer=黑棋[2段];handi=2;komi=0.5;status=4;"
              "freetime=10;score=-10200;link=1;wp=w1;bp=b2;matchstatus=1;");
    // Either player as viewer gives link 0 whatever the letter case, although reading an old row
    // matches names exactly.
    EXPECT_TRUE(m.ReadAsFormatString2("W1").contains(";link=0;"));
    EXPECT_TRUE(m.ReadAsFormatString2("B2").contains(";link=0;"));
    EXPECT_EQ(m.ReadAsString(), "88 w1 b2 2 0.5 1 600 1");

    TSingleMatch absent;
    absent.ReadFromString("5 77 78 0 0 3 60", users);
    // Reading stopped at the unknown white, so black's name is filled in by hand to have both
    // written out.
    absent.bsbrokenUserName = "78";
    EXPECT_EQ(absent.ReadAsString(), "");
    EXPECT_EQ(absent.ReadAsFormatString2("77"),
              "gameno=5;whiteplayer=77[10k];blackPlayer=78[10k];handi=0;komi=;status=3;"
              "freetime=0;score=-2400;link=1;wp=77;bp=78;matchstatus=0;");

    // A shown name cannot add keys.
    white.aliasname = "a;wp=x";
    // The game points at its players, so the new name shows without reading the row again.
    EXPECT_TRUE(m.ReadAsFormatString2("").contains(";whiteplayer=a%3Bwp%3Dx[1段];"));

    // Moves are pairs of letters, black first: dd, then pq. The single c at the end is no full
    // move and is left out.
    m.SetStepsBuffer("ddpqc");
    EXPECT_EQ(m.ReadStepsBuffer(), "B[dd];W[pq];");
    EXPECT_EQ(m.ReadStepsBufferToo(), "BddWpq");
    EXPECT_EQ(m.ReturnObserverList(), "");
    EXPECT_TRUE(m.StartToCalc());
    EXPECT_EQ(m.MatchStatus, tmCalc);
    EXPECT_FALSE(m.SendToOpp(&white, "x"));
    EXPECT_TRUE(m.Resign(&white));
}

TEST(Observers, KeepACursorIntoTheirChain)
{
    TSingleUser a, b, c;
    struct Case {
        const char* what;
        TSingleUser* cursor; // where Current stands before the removal
        TSingleUser* removed;
        TSingleUser* current; // where it stands afterwards
    } cases[] = {
        {"found backwards: its predecessor", &c, &b, &a},
        {"found backwards, first node: its successor", &c, &a, &b},
        {"the cursor itself: its predecessor", &b, &b, &a},
        {"found forwards: its successor", &a, &b, &c},
        {"found forwards, last node: its predecessor", &a, &c, &b},
        {"not in the chain", &b, nullptr, &b},
    };
    for (const Case& k : cases) {
        TObservers obs;
        // The fourth entry repeats the first and is ignored: the count stays 3 and the cursor
        // stays on the last user really added.
        for (TSingleUser* u : {&a, &b, &c, &a})
            obs.AddUser(u);
        ASSERT_EQ(obs.FCount, 3);
        ASSERT_EQ(obs.Current->selfUser, &c);
        // Walks back from the last node, so the cursor named in a case must be in the chain, or
        // the loop would run off its start.
        while (obs.Current->selfUser != k.cursor)
            obs.Current = obs.Current->preNode;
        // The search goes back from the cursor first, then forward, and the direction decides
        // where the cursor lands. Removing the middle user moves a cursor at the end to the first
        // user, and a cursor at the start to the last.
        obs.DeleteUser(k.removed);
        EXPECT_EQ(obs.FCount, k.removed ? 2 : 3) << k.what;
        EXPECT_EQ(obs.Current->selfUser, k.current) << k.what;
        // The chain stays linked both ways.
        TSingleObserver* first = obs.Current;
        // Goes back to the first node, then counts forward while checking the back links. The
        // count must agree with FCount, which is kept apart from the links.
        while (first->preNode)
            first = first->preNode;
        int n = 0;
        for (TSingleObserver* o = first; o; o = o->nextNode, ++n) {
            EXPECT_NE(o->selfUser, k.removed) << k.what;
            if (o->nextNode) {
                EXPECT_EQ(o->nextNode->preNode, o) << k.what;
            }
        }
        EXPECT_EQ(n, obs.FCount) << k.what;
    }

    TObservers one;
    one.AddUser(&a);
    // The only node has no neighbour on either side, so the cursor has to become null.
    one.DeleteItem(one.Current);
    EXPECT_EQ(one.Current, nullptr);
    EXPECT_EQ(one.FCount, 0);
    EXPECT_EQ(one.createlist(1), "");
}
