// Joining a match: the entrants, the users and games by frames or by the list server, the
// fallback, leaving, and the data file's checks.
#include "devserver/match/matchData.h"
#include "matchFixture.h"

using namespace devserver;
using namespace devserver::match;
using namespace devserver::match::test;

namespace {

// These lines open the expected answer to a join, and the test compares whole lists, so the order
// of the rows counts as much as their text. All eleven entrants are named here whether or not they
// are present; the user list further on holds just those who are.
const QStringList Entrants101 = {
    "101 510007 --start--",     "101 510007 1001 stu3300", "101 510007 1002 stu3350",
    "101 510007 1003 stu2500",  "101 510007 1004 stu900",  "101 510007 2001 idle01",
    "101 510007 2004 idle04",   "101 510007 2007 idle07",  "101 510007 2010 idle10",
    "101 510007 1005 teacher1", "101 510007 1006 admin1",  "101 510007 3001 robot1",
    "101 510007 --stop--"};

// The first round of match 101, started at once: the seeded table first with the robot ready,
// the rest by rating, one bye.
const QStringList Pairings101 = {"101 210007 --start--",
                                 "101 210007 1001 小明 3300 3001 机器人小智 3300 2 -1 1 -1",
                                 "101 210007 1006 李老师 5600 1005 王老师 5200 0 -1 2 -1",
                                 "101 210007 2004 刘洋 3600 2001 张伟 3450 0 -1 3 -1",
                                 "101 210007 1002 小红 3350 2007 赵磊 2800 0 -1 4 -1",
                                 "101 210007 2010 吴敏 2600 1003 小刚 2500 0 -1 5 -1",
                                 "101 210007 1004 小丽 900 -1 - 0 9 1 6 -1",
                                 "101 210007 --stop--"};

// The field 1_120 changes with what the user is doing: once stu3300 sits at a game the same row
// reads 5_120, with all the other fields unchanged.
const QString Row3300 = "1001 stu3300 小明 3300 42 30 101 北京 1_120 0_3 1 1 1";
const QString Row3350 = "1002 stu3350 小红 3350 51 28 101 上海 1_110 0_5 1 1 1";
// The entrants who never log in and stand in the match all the same: the idle users and the
// robot.
const QStringList StandingRows = {"2001 idle01 张伟 3450 10 8 101 北京 1_50 0_0 1 1 1",
                                  "2004 idle04 刘洋 3600 19 14 101 重庆 1_65 0_3 1 1 1",
                                  "2007 idle07 赵磊 2800 28 20 101 成都 1_80 0_6 1 1 1",
                                  "2010 idle10 吴敏 2600 37 26 101 上海 1_95 0_9 1 1 1",
                                  "3001 robot1 机器人小智 3300 0 0 101 本地 1_100 0_7 1 1 1"};

QStringList prefixed(const QString& Prefix, const QStringList& Rows)
{
    QStringList out;
    for (const QString& r : Rows)
        out << Prefix + r;
    return out;
}

// The flag byte of the first part of each list frame the client reads next, until Code.
QList<int> listFlags(TMatchClient& C, int32_t Match)
{
    // Both lists are asked for again on a link that has already joined. Request 43 goes last
    // because its answer, kind 47, marks the point where both lists have been sent.
    C.SendIn(Match, 8, TWireWriter().U8(1).Data());
    C.SendIn(Match, 9, TWireWriter().U8(1).Data());
    C.SendIn(Match, 43);
    QList<int> flags;
    // Next gives nothing after its time-out, so a missing kind 47 ends the loop with the flags
    // found so far instead of hanging the test.
    while (const std::optional<TFrame> f = C.Next()) {
        if (f->Type == 47)
            break;
        // The flag follows the four bytes of the match id, hence index 4 and the size check before
        // it. A flag is added for every frame of kind 4 or 5, so a list sent in two frames would
        // give two entries; the expected pairs rely on each list fitting in one.
        if ((f->Type == 4 || f->Type == 5) && f->Body.size() > 4)
            flags << int(uint8_t(f->Body[4]));
    }
    return flags;
}

class MatchJoin : public TMatchServerTest {};

// The same fixture with compression switched off by a server setting, so that the flag bytes and
// the decoded rows can be set against those of the default.
class MatchJoinPlain : public TMatchServerTest {
protected:
    MatchJoinPlain() : TMatchServerTest({"match_compress=0"}) {}
};

} // namespace

TEST_F(MatchJoin, SequenceIsAnsweredInOrder)
{
    auto c = LogIn("stu3300");
    // The expected list is built in the order of the join's requests. The pairings are there
    // because the fixture changes the first match to start at once; the game list is an empty
    // start and stop pair because no game has been started yet.
    QStringList expected = Entrants101;
    expected << "101 210003 --start--"
             << prefixed("101 210003 ", QStringList{Row3300} + StandingRows)
             << "101 210003 --stop--"
             << "101 210004 --start--"
             << "101 210004 --stop--" << Pairings101 << "101 212008 300"
             << "101 220010 --start--"
             << "101 220010 --stop--" << Pairings101 << "251111 1|0|0|"
             << "101 220018 0 0";
    EXPECT_EQ(c->Join(101), expected);
    // Zlib data by default.
    EXPECT_EQ(listFlags(*c, 101), QList<int>({1, 1}));
}

TEST_F(MatchJoinPlain, ListsArePlainWithCompressionOff)
{
    auto c = LogIn("stu3300");
    const QStringList lines = c->Join(101);
    EXPECT_TRUE(lines.contains("101 210003 " + Row3300));
    EXPECT_EQ(listFlags(*c, 101), QList<int>({0, 0}));
}

TEST_F(MatchJoin, OthersHearTheJoinerAndTheListsHoldEveryonePresent)
{
    // The order of the two joins matters: a must already be in the match to be told of b, and a's
    // own join has been read, so its next drain holds the notice and nothing else.
    auto a = Joined("stu3300", 101);
    auto b = LogIn("stu3350");
    const QStringList lines = b->Join(101);
    EXPECT_EQ(a->Drain(101), QStringList{"101 240001 " + Row3350});
    EXPECT_TRUE(lines.contains("101 210003 " + Row3300));
    EXPECT_TRUE(lines.contains("101 210003 " + Row3350));
    // A game in the match: its row, and its players listed as playing.
    ASSERT_EQ(StartGame("match=101&black=stu3300&white=stu3350&freeTime=900"), 1);
    a->Drain(101);
    b->SendIn(101, 8, TWireWriter().U8(1).Data());
    b->SendIn(101, 9, TWireWriter().U8(1).Data());
    const QStringList again = b->Drain(101);
    // The lists are checked with contains because b has not been drained since the game started,
    // so other lines may stand among them. In the game's row, 1 is the game id, 1002 the white
    // player, 1001 the black one, and 900 comes from freeTime in the query.
    EXPECT_TRUE(again.contains("101 210003 1001 stu3300 小明 3300 42 30 101 北京 5_120 0_3 1 1 1"));
    EXPECT_TRUE(again.contains("101 210004 1 1002 1001 0 7.5 0 900 1 1"));
}

TEST_F(MatchJoin, LeavingTellsTheOthersAndEndsTheJoin)
{
    auto a = Joined("stu3300", 101);
    auto b = Joined("stu3350", 101);
    a->Drain(101);
    // Request 69 leaves the match. Draining b afterwards waits until the server has got past that
    // request, so the notice to a has been sent by the time a is drained.
    b->SendIn(101, 69);
    b->Drain(101);
    EXPECT_EQ(a->Drain(101), QStringList{"101 240002 1002"});
    // Requests of a match it has left are not answered.
    b->SendIn(101, 65);
    EXPECT_EQ(b->Drain(101), QStringList());
    // A closed link leaves every match.
    b->Join(101);
    // Counts the clients joined to match 101, reading the hall inside Server.Run. The idle
    // entrants and the robot are not in this count, though the user list shows them: with a and b
    // joined it is 2. The starting value of -1 cannot be mistaken for a real count.
    const auto present = [&] {
        qsizetype n = -1;
        Server.Run([&](TDevServer& S) {
            n = static_cast<TMatchServer*>(S.Module("match1"))->Hall().Match(101)->Present.size();
        });
        return n;
    };
    EXPECT_EQ(present(), 2);
    a->Peer.Close();
    // The server notices the closed link in its own time, so the count is polled until it falls to
    // 1. Only then is b drained, when the notice about 1001 is due.
    EXPECT_TRUE(devserver::test::WaitFor([&] { return present() == 1; }));
    EXPECT_EQ(b->Drain(101), QStringList{"101 240002 1001"});
}

TEST_F(MatchJoin, OnlyMatchesOfTheServerAreJoined)
{
    auto c = LogIn("stu3300");
    // Match 201 is held by server 2.
    EXPECT_EQ(c->Join(201), QStringList{"251111 1|0|0|"});
    auto two = LogIn("stu3300", 2);
    EXPECT_TRUE(two->Join(201).contains("201 212008 300"));
}

TEST_F(MatchJoin, SomeoneWhoIsNoEntrantWatchesButDoesNotPlay)
{
    // stu3300 is joined first so that the white player is present, which leaves parent1, who is
    // missing from the entrants, as the reason for status 409.
    auto a = Joined("stu3300", 101);
    auto parent = LogIn("parent1");
    const QStringList lines = parent->Join(101);
    EXPECT_TRUE(lines.contains("101 510007 --stop--"));
    EXPECT_EQ(Page("/_dev/match/start?match=101&black=parent1&white=stu3300").Status, 409);
}

// --- bulk lists ------------------------------------------------------------------------

namespace {

// A client of the list server: the greeting's status, then the answer to one request.
struct TListAnswer {
    // In the three numbers -1 means that the value never came, which keeps it apart from a real 0:
    // a Greeting of 0 is a refusal and a Count of 0 is an empty answer.
    int Greeting = -1;
    int32_t Count = -1;
    int32_t Size = -1;
    QList<int> Types; // the types of the data pieces and of the end mark
    QByteArray Data;  // the pieces joined
};

// Plays one whole exchange with the list server: connect, greeting, request, then frames until an
// end. A failed connection returns the answer with its -1 values untouched, so the caller's
// expectations fail or hold on those.
TListAnswer fetchList(int Port, const QByteArray& Account)
{
    TListAnswer a;
    devserver::test::TScriptedPeer p;
    if (!p.Connect("127.0.0.1", Port))
        return a;
    if (const auto greeting = p.ReadFrame32(); greeting && greeting->first == 1)
        a.Greeting = greeting->second.isEmpty() ? -1 : uint8_t(greeting->second[0]);
    // The length counts everything after itself: two single bytes, the four-byte length of the
    // name, and the name. For stu3350 that is 1 + 1 + 4 + 7 = 13.
    p.Send(TWireWriter()
               .U32(uint32_t(Account.size() + 6))
               .U8(2)
               .U8(2)
               .U32(uint32_t(Account.size()))
               .Bytes(Account)
               .Data());
    // Type 2 carries the record count and type 4 the size; any other type is noted as a piece or
    // an end mark. A count of 0 ends the exchange at once, leaving Size at -1 and Types empty. The
    // loop also ends when no further frame can be read.
    while (const auto f = p.ReadFrame32()) {
        TWireReader r(f->second);
        if (f->first == 2) {
            a.Count = r.I32();
            if (a.Count == 0)
                break;
        } else if (f->first == 4) {
            a.Size = r.I32();
        } else {
            a.Types << f->first;
            // Types 5 and 7 both end the list. The type is noted before this check and the body is
            // joined after it, so the end mark shows up in Types but adds nothing to Data.
            if (f->first == 5 || f->first == 7)
                break;
            a.Data += f->second;
        }
    }
    return a;
}

class MatchBulk : public TMatchServerTest {
protected:
    MatchBulk() : TMatchServerTest({"match_lists=bulk"}) {}

    int ListPort() { return Server.Port("matchlist"); }
};

} // namespace

TEST_F(MatchBulk, JoinSendsTheListServerWhichServesTheSameUsersAndGames)
{
    auto a = Joined("stu3300", 101);
    auto b = LogIn("stu3350");
    const QStringList lines = b->Join(101);
    // The lists' requests give the list server's address, once a join, and no games.
    const QString address = QStringLiteral("211103 127.0.0.1 %1`").arg(ListPort());
    // The join asks for users and for games, yet the address comes once for the two. Asking for
    // the users again on the same join brings nothing, as the empty drain below shows.
    EXPECT_EQ(lines.count(address), 1);
    EXPECT_FALSE(lines.contains("101 210003 --start--"));
    EXPECT_FALSE(lines.contains("101 210004 --start--"));
    b->SendIn(101, 8, TWireWriter().U8(1).Data());
    EXPECT_EQ(b->Drain(101), QStringList());

    // The list server's records decode to the rows the frames give.
    ASSERT_EQ(StartGame("match=101&black=stu3300&white=stu3350"), 1);
    const TListAnswer bulk = fetchList(ListPort(), "stu3350");
    EXPECT_EQ(bulk.Greeting, 1);
    // Seven users and one game: 1001, 1002, the four idle entrants and the robot, then the row of
    // the game.
    EXPECT_EQ(bulk.Count, 8);
    EXPECT_EQ(bulk.Size, bulk.Data.size());
    EXPECT_EQ(bulk.Types.last(), 5);
    // Requests 55 and 56 make the match server send the lists itself even in bulk mode, which
    // gives the rows to compare with.
    b->Send(55);
    b->Send(56);
    QStringList direct;
    // Keeps the user and game rows, drops the start and stop lines by their dashes, and cuts the
    // four characters of "101 " so that a row has the form RecordLines gives.
    for (const QString& l : b->Drain(101)) {
        if ((l.startsWith("101 210003 ") || l.startsWith("101 210004 ")) && !l.contains("--"))
            direct << l.mid(4);
    }
    EXPECT_EQ(RecordLines(Inflate(bulk.Data)), direct);
    EXPECT_EQ(direct.size(), 8);
    EXPECT_EQ(direct.last(), "210004 1 1002 1001 0 7.5 0 600 1 1");
    // Served once: the next request of the account, and any other account, get nothing.
    EXPECT_EQ(fetchList(ListPort(), "stu3350").Count, 0);
    EXPECT_EQ(fetchList(ListPort(), "stu2500").Count, 0);
    EXPECT_EQ(fetchList(ListPort(), "nobody").Count, 0);
}

TEST_F(MatchBulk, ManyRecordsComeInPiecesOfTypesThreeAndSix)
{
    // Enough entrants of the idle kind for more than one piece of 32 KB.
    QByteArray accounts = "{\"accounts\": [{\"name\": \"me\", \"password\": \"pw\", \"id\": 1, "
                          "\"shownName\": \"Me\", \"place\": \"P\", \"role\": 0, \"school\": 1, "
                          "\"rating\": 3000, \"kind\": \"active\"}";
    QByteArray entrants = "\"me\"";
    for (int i = 0; i < 3000; ++i) {
        // The numbers in the names and places are spread by the multiplication so that the rows
        // compress less well and the data still exceeds one piece; i = 13 gives 102947 % 100000 =
        // 2947. The ids start at 10, clear of the id 1 of "me".
        accounts += QStringLiteral(",\n{\"name\": \"u%1\", \"password\": \"pw\", \"id\": %2, "
                                   "\"shownName\": \"棋手%3\", \"place\": \"北京%3\", "
                                   "\"role\": 0, \"school\": 1, \"rating\": %4, \"kind\": "
                                   "\"idle\"}")
                        .arg(i)
                        .arg(10 + i)
                        .arg(i * 7919 % 100000)
                        .arg(i % 8000)
                        .toUtf8();
        entrants += QStringLiteral(", \"u%1\"").arg(i).toUtf8();
    }
    devserver::test::TDataDir dir(false);
    dir.Write("accounts.json", accounts + "]}\n");
    dir.Write("matches.json", "{\"matches\": [{\"id\": 7, \"server\": 1, \"title\": \"大\", "
                              "\"type\": 1, \"startsAt\": \"now\", \"gametime\": "
                              "\"2026-01-01 08:00:00\", \"entrants\": [" +
                                  entrants + "]}]}");
    TServerFixture big(dir.Path(), {"match_lists=bulk"});
    ASSERT_TRUE(big.Started()) << big.StartFault().toStdString();
    TMatchClient c(big);
    ASSERT_TRUE(c.Connect(1));
    ASSERT_TRUE(c.Login("me", "pw"));
    // The join is what entitles the account to one fetch, so it has to come before fetchList.
    c.Join(7);
    const TListAnswer a = fetchList(big.Port("matchlist"), "me");
    EXPECT_EQ(a.Count, 3001);
    // Two pieces and the end mark are the least that shows both piece types: the first piece is of
    // type 3 and the next of type 6. The 3001 records are the 3000 idle entrants and "me".
    ASSERT_GE(a.Types.size(), 3);
    EXPECT_EQ(a.Types.first(), 3);
    EXPECT_EQ(a.Types.value(1), 6);
    EXPECT_EQ(RecordLines(Inflate(a.Data)).size(), 3001);
}

TEST_F(MatchBulk, ListServerSwitches)
{
    struct TCase {
        const char* Switch;
        int32_t Count;
        bool Inflates;
        int End;
    };
    // Six records are stu3300 and the five entrants who stand in the match without logging in.
    // With corruptlist the count and the end mark are as usual and just the data fails to inflate;
    // with finish7 the data is good and the end mark differs.
    const TCase cases[] = {{"matchlist:emptylist", 0, false, -1},
                           {"matchlist:corruptlist", 6, false, 5},
                           {"matchlist:finish7", 6, true, 7}};
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Switch);
        // Clearing first keeps one switch in force at a time, and a new join in each pass is
        // needed because a join's list is served once.
        Server.ClearFaults();
        ASSERT_TRUE(Server.SetFault(k.Switch));
        auto c = Joined("stu3300", 101);
        const TListAnswer a = fetchList(ListPort(), "stu3300");
        EXPECT_EQ(a.Count, k.Count);
        EXPECT_EQ(!Inflate(a.Data).isEmpty(), k.Inflates);
        // With emptylist Types is empty, so the index is -1 and value returns its default of -1,
        // which is the End that case expects.
        EXPECT_EQ(a.Types.value(a.Types.size() - 1, -1), k.End);
    }
    Server.ClearFaults();
    ASSERT_TRUE(Server.SetFault("matchlist:refuse"));
    // No join comes first, since the greeting is sent before the account is named.
    EXPECT_EQ(fetchList(ListPort(), "stu3300").Greeting, 0);
}

TEST_F(MatchBulk, DeadListNamesAPortWhereNothingListens)
{
    // The part after the @ limits the switch to one account.
    ASSERT_TRUE(Server.SetFault("match1:deadlist@stu3300"));
    auto c = LogIn("stu3300");
    const QStringList lines = c->Join(101);
    QString address;
    for (const QString& l : lines) {
        if (l.startsWith("211103 "))
            address = l;
    }
    ASSERT_FALSE(address.isEmpty());
    const int port = address.section(u' ', 2).chopped(1).toInt();
    EXPECT_NE(port, ListPort());
    devserver::test::TScriptedPeer p;
    EXPECT_FALSE(p.Connect("127.0.0.1", port, 500));
    // The client then asks the match server, which answers with the lists themselves.
    c->Send(55);
    c->Send(56);
    const QStringList direct = c->Drain(101);
    EXPECT_EQ(direct.first(), "101 210003 --start--");
    EXPECT_EQ(direct.last(), "101 210004 --stop--");
}

// --- the data file ---------------------------------------------------------------------

TEST(MatchData, FaultsNameFileAndLine)
{
    QList<TAccount> accounts;
    for (const char* name : {"a", "b"}) {
        TAccount a;
        a.Name = QString::fromLatin1(name);
        accounts << a;
    }
    const QByteArray good = "{\"matches\": [\n"
                            "{\"id\": 1, \"server\": 2, \"title\": \"甲\", \"type\": 2,\n"
                            " \"startsAt\": 30, \"gametime\": \"2026-01-02 03:04:05\",\n"
                            " \"entrants\": [\"a\", \"b\"]}\n]}\n";
    const QList<TMatchConfig> read = ParseMatches(good, "m.json", accounts);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].Server, 2);
    // The file gives seconds and the parsed value is in milliseconds, so 30 becomes 30000.
    // MaxBroken is not in the text, so the 300 checked below is the default.
    EXPECT_EQ(read[0].StartsAt, 30000);
    EXPECT_EQ(read[0].Type, TMatchGameType::Lines13);
    EXPECT_EQ(read[0].MaxBroken, 300);
    EXPECT_EQ(read[0].Entrants, QStringList({"a", "b"}));
    EXPECT_TRUE(read[0].FirstRound.isEmpty());
    QByteArray seated = good;
    seated.replace("]}\n]}", "], \"firstRound\": [[\"b\", \"a\"]]}\n]}");
    const QList<TMatchConfig> seatedRead = ParseMatches(seated, "m.json", accounts);
    ASSERT_EQ(seatedRead.size(), 1);
    EXPECT_EQ(seatedRead[0].FirstRound, (QList<std::pair<QString, QString>>{{"b", "a"}}));

    struct TCase {
        QByteArray From, To;
        QString Fault;
    };
    const TCase cases[] = {
        {"\"server\": 2", "\"server\": 4", "m.json:2: the field \"server\" must lie between 1"},
        {"\"type\": 2", "\"type\": 2, \"colour\": 1", "m.json:2: unknown field \"colour\""},
        {"\"b\"]", "\"c\"]", "m.json:4: the entrant \"c\" is not an account"},
        {"\"b\"]", "\"a\"]", "m.json:4: the entrant \"a\" is listed twice"},
        {"\"startsAt\": 30", "\"startsAt\": \"soon\"", "m.json:3: \"startsAt\" must be"},
        {"03:04:05", "03:04", "m.json:3: the start time \"2026-01-02 03:04\" is not"},
        {"\"甲\"", "\"a`b\"", "m.json:2: the title must be"},
        {"\"type\": 2,", "\"type\": 2, \"round\": 2,", "m.json:2: the field \"round\" must lie"},
        {"]}\n]}", "], \"firstRound\": [[\"a\", \"c\"]]}\n]}",
         "m.json:4: \"c\" of \"firstRound\" is no entrant"},
        {"]}\n]}", "], \"firstRound\": [[\"a\", \"a\"]]}\n]}",
         "m.json:4: \"a\" is seated twice in \"firstRound\""},
        {"]}\n]}", "], \"firstRound\": [[\"a\"]]}\n]}",
         "m.json:4: a table of \"firstRound\" must be two names"},
        {"]}\n]}", "], \"firstRound\": \"a\"}\n]}", "m.json:4: \"firstRound\" must be a list"},
        {"}\n]}",
         "},\n{\"id\": 1, \"server\": 1, \"title\": \"乙\", \"type\": 1, \"startsAt\": "
         "0, \"gametime\": \"2026-01-02 03:04:05\"}\n]}",
         "m.json:5: the match id 1 is taken twice"},
    };
    for (const TCase& c : cases) {
        QByteArray bad = good;
        bad.replace(c.From, c.To);
        SCOPED_TRACE(bad.toStdString());
        try {
            // Parsing must throw; reaching the next line is itself the failure. Fault is compared
            // as a prefix, so the cases fix the file, the line and the start of the message but
            // not its whole wording.
            ParseMatches(bad, "m.json", accounts);
            ADD_FAILURE() << "no fault";
        } catch (const EDataError& e) {
            EXPECT_TRUE(e.Text().startsWith(c.Fault)) << e.Text().toStdString();
        }
    }
}

TEST(MatchData, ServerStopsOnABadMatchesFile)
{
    devserver::test::TDataDir dir;
    dir.Write("matches.json", "{\"matches\": [{\"id\": 1}]}");
    TServerFixture server(dir.Path());
    EXPECT_FALSE(server.Started());
    EXPECT_TRUE(server.StartFault().contains("matches.json:1:"))
        << server.StartFault().toStdString();
}
