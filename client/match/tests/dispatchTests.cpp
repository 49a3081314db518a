// The dispatcher: held lines, users, games, registrations and notices.

#include <QComboBox>

#include "client/match/tests/schoolFixture.h"

namespace school_test {
namespace {

// A notice and a 520001 line that come before the end of the user list must wait, then run in the
// order they arrived.
TEST_F(SchoolFrameTest, HeldLinesAreTreatedInOrderWhenTheUserListEnds)
{
    Lines({"260001 first", "CON_OK", "520001 5", "260001 second", "210003 --start--"});
    // The chat is still empty and Panel9 still hidden, which shows that neither the notices nor
    // the 520001 line has taken effect.
    EXPECT_TRUE(Chat().isEmpty());
    EXPECT_FALSE(Frame->Panel9->isVisible());
    Line(QStringLiteral("210003 ") + UserRow("me", "我"));
    Line("210003 --stop--");
    EXPECT_EQ(Chat(), (QStringList{QStringLiteral("[系统公告]：first"),
                                   QStringLiteral("[系统公告]：second")}));
    EXPECT_TRUE(Frame->Panel9->isVisible());
    // The queue must be emptied by the replay, or the same lines could run a second time.
    EXPECT_TRUE(Frame->NotTreated.empty());
}

TEST_F(SchoolFrameTest, NoticeLinesShowTheirKinds)
{
    Begin();
    // A code counts only as a whole, so 2600011 is not taken for 260001. The private message from
    // ghost shows nothing because he is not a listed user, while opp is.
    const struct {
        const char* Line;
        const char* Shown; // empty: nothing shows
    } cases[] = {
        {"260001 ", "[系统公告]："},
        {"260001 比赛开始", "[系统公告]：比赛开始"},
        {"230005 23 明天放假", "[学校公告]：明天放假"},
        {"230006 opp 小明:hi", "[小明]对你说：hi"},
        {"230006 ghost 鬼:hi", ""},
        {"999999 x", ""},
        {"2600011 x", ""},
        {"notacode", ""},
    };
    for (const auto& c : cases) {
        // Counting before each line tells a line that shows nothing from one that repeats the last
        // text.
        const qsizetype before = Chat().size();
        Line(QString::fromUtf8(c.Line));
        if (*c.Shown) {
            ASSERT_EQ(Chat().size(), before + 1) << c.Line;
            EXPECT_EQ(Chat().last(), QString::fromUtf8(c.Shown)) << c.Line;
        } else {
            EXPECT_EQ(Chat().size(), before) << c.Line;
        }
    }
    // A private message is a clickable line carrying the sender's shown name.
    EXPECT_EQ(Frame->ChatInfoList[3]->InfoType, 1);
    // Only lines that were shown take a place in the list, so 3 is the private message, 2 the
    // school notice and 0 the first system notice.
    EXPECT_EQ(Frame->ChatInfoList[3]->color, QColor::fromRgba(0xff336dec));
    EXPECT_EQ(Frame->ChatInfoList[2]->color, QColor::fromRgba(0xff0000ff));
    EXPECT_EQ(Frame->ChatInfoList[0]->color, QColor::fromRgba(0xffff6666));
}

TEST_F(SchoolFrameTest, TheOwnRowGivesRoleSchoolAndTheStaffPanel)
{
    for (int32_t role : {0, 1, 2, 3}) {
        SCOPED_TRACE(role);
        // The frame is torn down and built again by hand so that each role starts fresh. The calls
        // stay paired with the fixture's own SetUp before the test and TearDown after it.
        TearDown();
        SetUp();
        Begin(role);
        EXPECT_EQ(Frame->selfRoleID, role);
        EXPECT_EQ(Frame->selfSchoolId, 23);
        const bool staff = role == 2 || role == 3;
        EXPECT_EQ(Frame->Panel5->isVisible(), staff);
        EXPECT_EQ(Frame->ComboBox1->count(), staff ? 1 : 0);
        if (staff) {
            EXPECT_EQ(Frame->ComboBox1->itemText(0), QStringLiteral("公告"));
        }
    }
}

TEST_F(SchoolFrameTest, UsersAndGamesKeepTheFirstRecordAndStillMarkTables)
{
    Begin();
    // The pointer is kept so that the later lookups prove it is the same record, not an equal
    // copy.
    TSingleUser* a = Frame->Lists.AllUsers.Find("a");
    Line(QStringLiteral("210003 ") + UserRow("a", "另一个"));
    EXPECT_EQ(Frame->Lists.AllUsers.Find("a"), a);
    EXPECT_EQ(a->aliasname, QStringLiteral("甲"));

    Line(QStringLiteral("210004 ") + GameRow(9, "a", "b"));
    TSingleMatch* game = Frame->Lists.GameById(9);
    ASSERT_NE(game, nullptr);
    Line("210007 a 甲 5200 b 乙 5200 0 0");
    // The game was listed before its table existed, so the pairing row leaves the table unmarked.
    // The repeated game line below marks it, with the colours swapped to show that the order of
    // the names does not matter.
    ASSERT_EQ(Table(0)->status, bisai::ttsEmpty);
    // The same id again: the record stays, the table is marked playing.
    Line(QStringLiteral("210004 ") + GameRow(9, "b", "a"));
    EXPECT_EQ(Frame->Lists.GameById(9), game);
    EXPECT_EQ(Table(0)->status, bisai::ttsPlaying);

    // An arriving user already listed keeps his record and his seats are reset.
    Table(0)->South_Player->Broken = true;
    // Set by hand to values that an arrival has to clear.
    Table(0)->South_Player->OnlineStatus = tsAgree;
    Line(QStringLiteral("240001 ") + UserRow("a", "又一个"));
    EXPECT_EQ(Frame->Lists.AllUsers.Find("a"), a);
    EXPECT_FALSE(Table(0)->South_Player->Broken);
    EXPECT_EQ(Table(0)->South_Player->OnlineStatus, tsIdle);

    // A game of an unknown player is listed without him.
    Line(QStringLiteral("240003 ") + GameRow(10, "ghost", "b"));
    ASSERT_NE(Frame->Lists.GameById(10), nullptr);
    // The first name of the game row is the white player, so it is the white side that stays
    // empty.
    EXPECT_EQ(Frame->Lists.GameById(10)->whitePlayer, nullptr);
    Line("240004 10 0");
    // A result removes the game even though one of its players was never known.
    EXPECT_EQ(Frame->Lists.GameById(10), nullptr);
}

TEST_F(SchoolFrameTest, ALeavingPlayerKeepsHisNameOnTheLaterResult)
{
    Begin();
    Line("210007 a 甲 5200 b 乙 5200 0 0");
    Line(QStringLiteral("240003 ") + GameRow(9, "a", "b"));
    // The game of a is still running, so his seat is marked broken and his record moves to
    // BrokenUsers instead of being freed.
    Line("240002 a");
    EXPECT_EQ(Frame->Lists.AllUsers.Find("a"), nullptr);
    EXPECT_TRUE(Table(0)->South_Player->Broken);
    EXPECT_EQ(Frame->Lists.BrokenUsers.Count(), 1);
    Line("240004 9 1"); // white wins in the middle game
    EXPECT_EQ(Table(0)->gameresult, QStringLiteral("甲 中盘胜"));
    // With the game off the list nothing needs the record any more.
    EXPECT_EQ(Frame->Lists.BrokenUsers.Count(), 0);

    // A user without a game is gone from his seats; a removed user leaves his seats as they are.
    Line("240002 me");
    // The game of b has ended, so his record is not kept in BrokenUsers.
    Line("240012 x b");
    EXPECT_EQ(Frame->Lists.AllUsers.Find("b"), nullptr);
    EXPECT_EQ(Frame->Lists.BrokenUsers.Count(), 0);
}

TEST_F(SchoolFrameTest, RegistrationsAndTheGameListEndHideAndActivate)
{
    Begin();
    Line("210007 PAIRNO 3");
    EXPECT_TRUE(Frame->preparePanel->isVisible());
    Lines({"510007 --start--", "510007 me", "510007 --stop--"});
    // The panel opened by PAIRNO is closed by the registration block, with no pairing end in
    // between.
    EXPECT_FALSE(Frame->preparePanel->isVisible());
    Line("210004 --stop--");
    EXPECT_EQ(Frame->TabControl1->currentWidget(), Frame->TabItem1);
}

TEST_F(SchoolFrameTest, NumberFieldsThatDoNotReadEndTheLineSilently)
{
    Begin();
    // In each line one number field holds text. In the last two it is the first player's rating
    // ("many") and the state ("z"), and readRow refuses both rows.
    for (const char* line : {"520001 x", "212008 soon", "240005 x 10", "240004 y 1",
                             "210007 a 甲 many b 乙 5200 0 0", "210107 a 甲 1 b 乙 1 z 0"})
        Line(line);
    EXPECT_FALSE(Frame->Panel9->isVisible());
    EXPECT_TRUE(Frame->Lists.AllTables.empty());
    EXPECT_TRUE(Messages.Messages.isEmpty());
}

} // namespace
} // namespace school_test
