// What the run script prints and hands the programs: ranks, the accounts list, the launch
// records, and the readers of the server's state pages it waits on.
#include <gtest/gtest.h>

#include "devserver/launch/launchData.h"
#include "devserver/tests/scriptedPeer.h"

using namespace devserver;
using namespace devserver::launch;

namespace {

// Builds the account the tests share. The password starts with "secret-", so a test can search any
// output for "secret" to prove that no password leaked. Id 42 and school 101 are fixed and turn up
// as fields of the expected records.
TAccount account(const QString& Name, const QString& Shown, int Role, int Rating,
                 TAccountKind Kind = TAccountKind::Active)
{
    TAccount a;
    a.Name = Name;
    a.ShownName = Shown;
    a.Password = QStringLiteral("secret-") + Name;
    a.Role = Role;
    a.Rating = Rating;
    a.Id = 42;
    a.School = 101;
    a.Kind = Kind;
    return a;
}

} // namespace

TEST(LaunchData, RanksFollowTheLobbysBandsOfTwoHundred)
{
    // The cases sit on both edges of the bands: 199 / 200 is 0, still "25k", while 200 starts
    // "24k". 4999 / 200 is 24, the last of the k ranks, and 5000 starts the d ranks. Ratings
    // outside 0 to 8599 fall back to "25k".
    const struct {
        int Rating;
        const char* Rank;
    } cases[] = {{-1, "25k"},  {0, "25k"},   {199, "25k"}, {200, "24k"}, {4999, "1k"},
                 {5000, "1d"}, {6799, "9d"}, {6800, "1p"}, {8599, "9p"}, {8600, "25k"}};
    // The rating is streamed into the message because all cases share one expectation line, which
    // alone would not tell which of them failed.
    for (const auto& c : cases)
        EXPECT_EQ(RankText(c.Rating), QLatin1String(c.Rank)) << c.Rating;
}

TEST(LaunchData, AccountsListPadsWideNamesAndShowsNoPassword)
{
    // One account for each way a row can differ: a wide name, a longer wide name, a role without a
    // name of its own (7), an idle account that must be left out, and a robot that goes under its
    // own heading.
    const QList<TAccount> accounts = {
        account(QStringLiteral("stu3300"), QStringLiteral("小明"), 0, 3300),
        account(QStringLiteral("parent1"), QStringLiteral("小军家长"), 6, 0),
        account(QStringLiteral("odd1"), QStringLiteral("odd"), 7, 5000),
        account(QStringLiteral("idle01"), QStringLiteral("idle"), 0, 0, TAccountKind::Idle),
        account(QStringLiteral("robot1"), QStringLiteral("机器人小智"), 0, 3300,
                TAccountKind::Robot)};
    // value() gives an empty string for an index past the end, so a list that is too short fails
    // the comparisons below instead of stopping the test run.
    const QStringList lines = AccountsText(accounts).split(u'\n');
    // Each column starts where a narrow text would put it: wide characters count twice.
    EXPECT_EQ(lines.value(2), QStringLiteral("  stu3300     小明        student       9k"));
    // The shown name's column is 12 wide. Four wide characters fill 8 of it and leave 4 spaces,
    // where padding by character count would add 8 and push the role out of line.
    EXPECT_EQ(lines.value(3), QStringLiteral("  parent1     小军家长    parent        25k"));
    EXPECT_EQ(lines.value(4), QStringLiteral("  odd1        odd         role 7        1d"));
    EXPECT_EQ(lines.value(5), QStringLiteral("Robot to challenge in the lobby:"));
    EXPECT_EQ(lines.value(6), QStringLiteral("  robot1      机器人小智  9k"));
    EXPECT_EQ(lines.size(), 8); // the idle account is not listed
    EXPECT_FALSE(AccountsText(accounts).contains(QStringLiteral("secret")));
}

TEST(LaunchData, LaunchRecordsCarryEachProgramsFieldsAndNoPassword)
{
    TAccount a = account(QStringLiteral("stu3300"), QStringLiteral("小明"), 0, 3300);
    classroom::TRoomConfig room;
    room.Id = 2;
    room.Name = QStringLiteral("示范课");
    room.Teacher = QStringLiteral("teacher1");
    room.TeacherName = QStringLiteral("王老师");
    // Whole records are compared, so empty fields count too: the doubled "`" and the closing "`"
    // hold a position for a program that splits the record by place.
    const struct {
        QString Record;
        const char* Expected;
    } cases[] = {
        {ClassRecord(a, room, 8004), "stu3300`小明``127.0.0.1`8004`2`示范课`teacher1`王老师"},
        {HomeworkRecord(a), "stu3300`101`0"},
        {ChallengeRecord(a, QStringLiteral("127.0.0.1")), "stu3300`0`3300`127.0.0.1`"},
        {ChatRecord(a, QStringLiteral("第一小学")), "stu3300`第一小学`小明`"},
        {MatchRecord(a, 8010, 101), "127.0.0.1`8010`101`stu3300``3300`42`0`101`"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Record, QString::fromUtf8(c.Expected));
        EXPECT_FALSE(c.Record.contains(QStringLiteral("secret")));
    }
}

// Runs on the seed data folder, so a change to its account order, roles or first match can break
// these expectations without any change to the code.
TEST(LaunchData, SeedGivesTheRoadsTheirDefaultAccountsAndEntrants)
{
    const TLaunchData data = LoadLaunchData(test::SeedDir());
    ASSERT_NE(ActiveAccount(data.Accounts, 0, 0), nullptr);
    EXPECT_EQ(ActiveAccount(data.Accounts, 0, 0)->Name, QStringLiteral("stu3300"));
    // Without a role the index counts active accounts of every role, whereas the lookup above
    // counts only those of role 0.
    EXPECT_EQ(ActiveAccount(data.Accounts, 1)->Name, QStringLiteral("stu3350"));
    EXPECT_EQ(FindAccount(data.Accounts, QStringLiteral("nobody")), nullptr);
    ASSERT_FALSE(data.Matches.isEmpty());
    const match::TMatchConfig* m = FindMatch(data.Matches, data.Matches.first().Id);
    ASSERT_NE(m, nullptr);
    // Idle accounts and the robot are entrants that never log in from a program.
    const QStringList active = MatchEntrants(*m, data.Accounts, TAccountKind::Active);
    // Only the first two entrants are compared, which pins the match's order but lets the seed
    // gain further active entrants after them.
    EXPECT_EQ(active.mid(0, 2), QStringList({"stu3300", "stu3350"}));
    EXPECT_FALSE(active.contains(QStringLiteral("idle01")));
    EXPECT_EQ(MatchEntrants(*m, data.Accounts, TAccountKind::Robot), QStringList{"robot1"});
    EXPECT_FALSE(ClassesText(data.Rooms, data.PastClasses).isEmpty());
}

TEST(LaunchData, StatePagesAreReadOrRefused)
{
    const QByteArray match = R"({"servers": [
        {"port": 8010, "connections": [{"user": "stu3300", "joined": [101]},
                                       {"user": "stu3350", "joined": []}]},
        {"port": 8011, "connections": []}]})";
    const QList<TMatchServerState> servers = ParseMatchServers(match);
    // Stops the test here on a wrong count, since servers[1] below would otherwise index past the
    // list.
    ASSERT_EQ(servers.size(), 2);
    EXPECT_EQ(servers[1].Port, 8011);
    EXPECT_TRUE(MatchJoined(servers, QStringLiteral("stu3300"), 101));
    EXPECT_FALSE(MatchJoined(servers, QStringLiteral("stu3300"), 102));
    // stu3350 is connected but has joined nothing: being connected to a match server is not
    // enough.
    EXPECT_FALSE(MatchJoined(servers, QStringLiteral("stu3350"), 101));
    // Three depths of bad input: bytes that are no JSON, JSON whose top is a list, and an object
    // whose "servers" is a number.
    for (const QByteArray& bad :
         {QByteArray("not json"), QByteArray("[1]"), QByteArray(R"({"servers": 3})")})
        EXPECT_THROW(ParseMatchServers(bad), EDataError) << bad.constData();

    const QByteArray challenge = R"({"pages": ["chuangguan.php?userid=stu3300"]})";
    EXPECT_TRUE(ProgressAsked(challenge, QStringLiteral("stu3300")));
    // "stu330" is the beginning of the listed "stu3300", so a plain substring search would wrongly
    // find it; the account has to match whole.
    EXPECT_FALSE(ProgressAsked(challenge, QStringLiteral("stu330")));
    EXPECT_THROW(ProgressAsked("{", QStringLiteral("stu3300")), EDataError);

    // The second record starts right after the "~" that ends the first one's fifth field, so
    // records are told apart only by counting fields in fives.
    const QList<TListedPackage> listed =
        ParsePackageVersions("a.dat~3~120~http://h/a~x~b.db~1~0~http://h/b~x~");
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].Name, QStringLiteral("a.dat"));
    EXPECT_EQ(listed[0].Size, 120);
    EXPECT_EQ(listed[1].Name, QStringLiteral("b.db"));
    EXPECT_THROW(ParsePackageVersions("a.dat~3~big~u~x"), EDataError);
}
