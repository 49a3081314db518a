// The game server's link: the text challenge, the login, both list modes, the population,
// the hall's events, chat and the keep-alive, driven by byte-level clients.
#include <QtEndian>

#include "common/handshake.h"
#include "gameFixture.h"

using namespace devserver;
using namespace devserver::game;
using namespace devserver::game::test;
using devserver::test::LoopbackHost;
using devserver::test::TDataDir;

namespace {

// The ids and names of the user records of a list, in order.
QStringList userRows(const QByteArray& Records)
{
    QStringList rows;
    TWireReader r(Records);
    while (!r.AtEnd()) {
        const int32_t id = r.I32();
        // Skips the 16 bytes of fixed fields between the id and the name.
        r.Bytes(2 * 4 + 1 + 2 + 1 + 2 + 1 + 1);
        const QString name = QString::fromLatin1(r.Bytes(r.U8()));
        // Two more length-prefixed strings close the record. They must be consumed although they
        // are not shown, or the next id would be read from the middle of this record.
        r.Bytes(r.U8());
        r.Bytes(r.U8());
        rows << QStringLiteral("%1 %2").arg(id).arg(name);
    }
    return rows;
}

// Game records: id white black handicap komi status free-time type.
QStringList gameRows(const QByteArray& Records)
{
    QStringList rows;
    TWireReader r(Records);
    while (!r.AtEnd()) {
        // The reads follow the order on the wire, which differs from the order of the printed row,
        // so these declarations must not be rearranged.
        const int id = r.I16(), handicap = r.U8(), status = r.U8(), free = r.I16(), type = r.U8();
        const int32_t white = r.I32(), black = r.I32();
        const QString komi = QString::fromLatin1(r.Bytes(r.U8()));
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                    .arg(id)
                    .arg(white)
                    .arg(black)
                    .arg(handicap)
                    .arg(komi)
                    .arg(status)
                    .arg(free)
                    .arg(type);
    }
    return rows;
}

// Keeps the order of arrival, which ListRecords needs when it joins the parts of a list.
QList<TFrame> ofKind(const QList<TFrame>& Frames, uint8_t Kind)
{
    QList<TFrame> out;
    for (const TFrame& f : Frames) {
        if (f.Type == Kind)
            out << f;
    }
    return out;
}

// The body is one u8 and five i16, 11 bytes in all; a body of another length shows up in the text,
// as Fields reports bytes left over.
QString population(const TFrame& F)
{
    return Fields(F.Body, "bggggg");
}

// Takes the default settings, so the silence limit is off and the lists travel as frames. Tests
// that need other settings build their own TServerFixture. GoogleTest makes a new fixture object,
// and so a new server, for each test.
class GameLink : public TGameServerTest {};

} // namespace

// Goes through the login on a bare peer instead of TGameClient::Login, so that the replies can be
// compared byte by byte.
TEST_F(GameLink, LoginAnswersEachStepWithItsKind)
{
    devserver::test::TScriptedPeer peer;
    ASSERT_TRUE(peer.Connect(LoopbackHost(), Server.Port("game")));
    const QByteArray line = peer.ReadLine().value_or("");
    ASSERT_TRUE(line.startsWith("200001 ")) << line.constData();
    const QString challenge = QString::fromLatin1(line.mid(7));
    const TPlatformSettings keys;
    peer.Send("300001 " + BuildLinkAnswer(challenge, keys).toLatin1() + " 1\r");
    const auto kind50 = peer.ReadFrame16();
    ASSERT_TRUE(kind50 && kind50->first == 50);
    TWireReader r(kind50->second);
    const QString login = QString::fromLatin1(r.Bytes(r.I16()));
    // The login challenge is a second one, apart from the link's, and the next answer has to be
    // built from it.
    EXPECT_EQ(login.size(), 16);
    EXPECT_NE(login, challenge);
    peer.Send(Frame16(3, TWireWriter().Bytes8(BuildLoginAnswer(login, keys).toLatin1()).Data()));
    // A frame without fields is three bytes: the little-endian length 1, which counts the kind
    // byte, then the kind. 0x33 is 51; the replies below end in 0x34 for 52 and 0x36 for 54.
    EXPECT_EQ(peer.ReadExactly(3), QByteArray("\x01\x00\x33", 3));
    peer.Send(Frame16(4, TWireWriter().Bytes8("stu3300").Data()));
    EXPECT_EQ(peer.ReadExactly(3), QByteArray("\x01\x00\x34", 3));
    peer.Send(Frame16(5, TWireWriter().Bytes8("pass3300").Data()));
    EXPECT_EQ(peer.ReadExactly(3), QByteArray("\x01\x00\x36", 3));
    // The state is polled, so the test does not depend on the account being listed as online the
    // moment kind 54 has been read.
    EXPECT_TRUE(devserver::test::WaitFor([&] {
        bool online = false;
        Server.Run(
            [&](TDevServer& S) { online = S.Context().State.Online() == QStringList{"stu3300"}; });
        return online;
    }));
    // The password never reaches the log.
    EXPECT_TRUE(Server.Log().filter("pass3300").isEmpty());
}

// Each case spoils one step of an otherwise correct login and expects the connection to close at
// the step where the server can tell.
TEST_F(GameLink, WrongAnswersAndLoginsClose)
{
    struct TCase {
        const char* What;
        QString LinkAnswer; // empty: the right one
        QString LoginAnswer;
        QString Name;
        QString Password;
        const char* Switch;
    };
    const TCase cases[] = {
        {"wrong link answer", "ABCDEFGHIJABCDEFGHIJ", "", "stu3300", "pass3300", nullptr},
        {"wrong login answer", "", "ABCDEFGHIJABCDEFGHIJ", "stu3300", "pass3300", nullptr},
        {"unknown account", "", "", "nobody", "pass3300", nullptr},
        {"wrong password", "", "", "stu3300", "pass3350", nullptr},
        {"a robot's account", "", "", "robot1", "robot001", nullptr},
        {"refuse", "", "", "stu3300", "pass3300", "game:refuse"},
    };
    const TPlatformSettings keys;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // The cases share one server, so a switch set for one of them would otherwise stay on for
        // the next.
        Server.ClearFaults();
        if (c.Switch) {
            ASSERT_TRUE(Server.SetFault(c.Switch));
        }
        TGameClient client(Server);
        ASSERT_TRUE(client.Connect());
        client.Peer.Send(
            "300001 " +
            (c.LinkAnswer.isEmpty() ? BuildLinkAnswer(client.Challenge(), keys) : c.LinkAnswer)
                .toLatin1() +
            " 1\r");
        // A wrong link answer ends the connection before kind 50, so there is nothing further to
        // play through.
        if (!c.LinkAnswer.isEmpty()) {
            EXPECT_TRUE(client.Closed());
            continue;
        }
        const auto kind50 = client.Expect(50);
        ASSERT_TRUE(kind50);
        TWireReader r(kind50->Body);
        const QString login = QString::fromLatin1(r.Bytes(r.I16()));
        client.Send(
            3, TWireWriter()
                   .Bytes8((c.LoginAnswer.isEmpty() ? BuildLoginAnswer(login, keys) : c.LoginAnswer)
                               .toLatin1())
                   .Data());
        if (!c.LoginAnswer.isEmpty()) {
            EXPECT_TRUE(client.Closed());
            continue;
        }
        // From here on the cases differ by account, password or switch. Kinds 51 and 52 are still
        // expected, even for an unknown name: the refusal comes after the password, so the name
        // step does not reveal whether an account exists.
        ASSERT_TRUE(client.Expect(51));
        client.Send(4, TWireWriter().Bytes8(c.Name.toLatin1()).Data());
        ASSERT_TRUE(client.Expect(52));
        client.Send(5, TWireWriter().Bytes8(c.Password.toLatin1()).Data());
        // No frame of kind 54 should come, so the wait for it is cut to 500 ms.
        EXPECT_FALSE(client.Expect(54, 500));
        EXPECT_TRUE(client.Closed());
    }
}

// The first half gives a wrong answer to both challenges, the link's and the login's, and still
// expects kinds 50 and 51. The second half looks at how the first bytes of a connection are
// grouped.
TEST_F(GameLink, AcceptAnyTakesAWrongAnswerAndCoalesceSendsTheLoginChallengeAtOnce)
{
    ASSERT_TRUE(Server.SetFault("game:acceptany"));
    {
        TGameClient client(Server);
        ASSERT_TRUE(client.Connect());
        client.Peer.Send("300001 WRONG 1\r");
        ASSERT_TRUE(client.Expect(50));
        client.Send(3, TWireWriter().Bytes8("WRONG").Data());
        EXPECT_TRUE(client.Expect(51));
    }
    // Drops acceptany, so that coalesce is the one switch in force for the second half.
    Server.ClearFaults();
    ASSERT_TRUE(Server.SetFault("game:coalesce"));
    devserver::test::TScriptedPeer peer;
    ASSERT_TRUE(peer.Connect(LoopbackHost(), Server.Port("game")));
    // ReadLine would hide what came along with the line, so the bytes are taken as they arrive.
    const QByteArray read = peer.ReadSome();
    const qsizetype cr = read.indexOf('\r');
    ASSERT_GT(cr, 0);
    EXPECT_TRUE(read.startsWith("200001 "));
    // The kind-50 frame follows the line in the same write.
    ASSERT_GE(read.size(), cr + 4);
    // After the carriage return come two length bytes and then the kind. With the return at index
    // 20, the kind is byte 23 and at least 24 bytes are needed.
    EXPECT_EQ(uint8_t(read[cr + 3]), 50);
}

TEST_F(GameLink, FramesModeSendsBothListsAndThePopulation)
{
    auto c = LogIn("stu3300");
    const QList<TFrame> users = ofKind(c->Taken, KindUserList);
    const QList<TFrame> games = ofKind(c->Taken, KindGameList);
    ASSERT_EQ(users.size(), 1);
    ASSERT_EQ(games.size(), 1);
    // The part header: part 1 of 1.
    EXPECT_EQ(Fields(users[0].Body.left(4), "gg"), "1 1");
    EXPECT_EQ(users[0].Body[4], char(1)) << "zlib data by default";
    const QStringList rows = userRows(ListRecords(users));
    // 22 rows: this session's own record first, robot1 last and 20 others between them.
    ASSERT_EQ(rows.size(), 1 + 20 + 1);
    EXPECT_EQ(rows.first(), "1001 stu3300");
    EXPECT_EQ(rows.last(), "3001 robot1");
    // The third row, for example, is game 3, white 2012 against black 2013, handicap 5, komi 0.0,
    // status 1, free time 600, type 4.
    EXPECT_EQ(gameRows(ListRecords(games)),
              (QStringList{"1 2001 2002 0 7.5 1 1200 0", "2 2006 2007 0 6.5 1 900 5",
                           "3 2012 2013 5 0.0 1 600 4", "4 2017 2016 2 0.5 1 1800 0"}));
    // The lists come in order, then the population: the seeded counts and this session.
    ASSERT_EQ(c->Taken.last().Type, KindPopulation);
    EXPECT_EQ(population(c->Taken.last()), "5 36 80 120 15 60");
    QList<uint8_t> kinds;
    for (const TFrame& f : c->Taken)
        kinds << f.Type;
    // Both kinds are known to be present from the size checks above, so neither index is -1 and
    // the comparison is a real test of order.
    EXPECT_LT(kinds.indexOf(KindUserList), kinds.indexOf(KindGameList));
}

TEST_F(GameLink, PopulationCountsSessionsByMirror)
{
    // Without the lists Login does not ask for the population, so the request below is the first
    // one and its reply is not already in Taken.
    auto a = LogIn("stu3300", false);
    a->Send(10);
    const auto first = a->Expect(KindPopulation);
    ASSERT_TRUE(first);
    EXPECT_EQ(population(*first), "5 36 80 120 15 60");
    TGameClient b(Server);
    // Connecting first fixes the mirror address: Login finds the challenge and keeps this
    // connection instead of opening one to 127.0.0.1.
    ASSERT_TRUE(b.Connect(QStringLiteral("127.0.0.3")));
    QString password = QStringLiteral("pass3350");
    ASSERT_TRUE(b.Login("stu3350", password));
    // a hears the login, then b entering the hall.
    const auto login = a->Expect(KindPopulation);
    ASSERT_TRUE(login);
    // Against the first reply only the fourth number has moved, from 120 to 121; it falls back to
    // 120 once b is gone.
    EXPECT_EQ(population(*login), "5 36 80 121 15 60");
    b.Peer.Close();
    // The order matters: a population frame that came before the departure would be moved to Taken
    // here, and the next Expect would find none.
    const auto left = a->Expect(KindUserLeaves);
    ASSERT_TRUE(left);
    EXPECT_EQ(Fields(left->Body, "u"), "1002");
    const auto after = a->Expect(KindPopulation);
    ASSERT_TRUE(after);
    EXPECT_EQ(population(*after), "5 36 80 120 15 60");
}

TEST_F(GameLink, EnteringTheHallIsAnnouncedToTheOthers)
{
    auto a = LogIn("stu3300");
    auto b = LogIn("stu3350");
    const auto enters = a->Expect(KindUserEnters);
    ASSERT_TRUE(enters);
    // The body is a bare user record without part header or flag byte, so it goes to userRows
    // directly and not through ListRecords.
    EXPECT_EQ(userRows(enters->Body), QStringList{"1002 stu3350"});
    // b's list holds a, b itself and the seeded users.
    const QStringList rows = userRows(ListRecords(ofKind(b->Taken, KindUserList)));
    EXPECT_EQ(rows.mid(0, 2), (QStringList{"1001 stu3300", "1002 stu3350"}));
}

TEST_F(GameLink, KeepAliveIsAnswered)
{
    auto c = LogIn("stu3300");
    c->Send(61);
    c->Send(43);
    // 0x2F is kind 47, the answer to opcode 43. Reading raw bytes instead of using Expect also
    // shows that opcode 61 got no reply, since one would have come first.
    EXPECT_EQ(c->Peer.ReadExactly(3), QByteArray("\x01\x00\x2F", 3));
}

TEST_F(GameLink, ListsArePlainAndInPartsOfAtMost8KB)
{
    TDataDir data;
    QByteArray accounts = "{\"accounts\": [\n";
    accounts +=
        "{\"name\": \"me\", \"password\": \"pw\", \"id\": 1, \"shownName\": \"Me\", "
        "\"place\": \"P\", \"role\": 0, \"school\": 1, \"rating\": 3300, \"kind\": \"active\"}";
    // The 400 idle accounts make the list too long for one part. Apart from its text a record
    // takes 4 + 16 + 3 = 23 bytes, so 401 records need at least 9223 bytes even before the names
    // are counted.
    for (int i = 0; i < 400; ++i) {
        accounts += QStringLiteral(",\n{\"name\": \"idle%1\", \"password\": \"pw\", \"id\": %2, "
                                   "\"shownName\": \"棋手%1\", \"place\": \"北京\", \"role\": 0, "
                                   "\"school\": 1, \"rating\": 3000, \"kind\": \"idle\"}")
                        .arg(i)
                        .arg(100 + i)
                        .toUtf8();
    }
    data.Write("accounts.json", accounts + "]}\n");
    for (const char* chatFile : {"schoolclasses.json", "announcements.json", "chat.json"})
        data.Remove(chatFile);
    // With no games, matches or lobby data of their own, the accounts above make up the whole user
    // list and the game list is empty.
    data.Write("games.json", "{\"games\": []}\n");
    data.Write("matches.json", "{\"matches\": []}\n");
    data.Remove("schoolmatches.json");
    data.Write("lobby.json", "{}\n");
    // Compression is on by default and would shrink these similar records, so it is turned off to
    // get several parts.
    TServerFixture server(data.Path(), {"game_compress=0"});
    ASSERT_TRUE(server.Started()) << server.StartFault().toStdString();
    TGameClient c(server);
    ASSERT_TRUE(c.Login("me", "pw"));
    const QList<TFrame> parts = ofKind(c.Taken, KindUserList);
    ASSERT_GE(parts.size(), 2);
    for (int i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(Fields(parts[i].Body.left(4), "gg"),
                  QStringLiteral("%1 %2").arg(i + 1).arg(parts.size()));
        // The limit covers the part without its four header bytes; in the first part the flag byte
        // counts towards it.
        EXPECT_LE(parts[i].Body.size() - 4, ListPiece);
    }
    // The flag stands once, at the start of the joined data. A flag in a later part would shift
    // the records after it, and the row count below would not come out as 401.
    EXPECT_EQ(parts[0].Body[4], char(0));
    EXPECT_EQ(userRows(ListRecords(parts)).size(), 401);
    const QList<TFrame> games = ofKind(c.Taken, KindGameList);
    ASSERT_EQ(games.size(), 1);
    // An empty list is still sent, as part 1 of 1 holding just the flag for plain data.
    EXPECT_EQ(games[0].Body, QByteArray("\x01\x00\x01\x00\x00", 5));
}

TEST(GameLinkSnapshot, SnapshotModeSendsTheAddressAndTheFallbackSendsTheLists)
{
    TServerFixture server(QString(), {"game_lists=snapshot"});
    ASSERT_TRUE(server.Started());
    TGameClient c(server);
    ASSERT_TRUE(c.Login("stu3300", "pass3300", false));
    c.Send(8, TWireWriter().U8(1).Data());
    c.Send(9, TWireWriter().U8(1).Data());
    c.Send(10);
    const QList<TFrame> frames = c.Until(KindPopulation);
    // The requests for the two lists are answered by a single address frame, so two frames arrive
    // with the population.
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0].Type, KindAddresses);
    // The address is one text field: host, blank, port, and a closing backquote.
    EXPECT_EQ(Fields(frames[0].Body, "6"),
              QStringLiteral("127.0.0.1 %1`").arg(server.Port("snapshot")));
    c.Send(55, TWireWriter().U8(1).Data());
    c.Send(56, TWireWriter().U8(1).Data());
    c.Send(57);
    // Opcode 43 serves as an end mark, since its answer comes after the replies to the requests
    // before it. Three frames up to that answer mean two lists and no frame for request 57.
    c.Send(43);
    const QList<TFrame> fallback = c.Until(KindNetCheck);
    ASSERT_EQ(fallback.size(), 3);
    EXPECT_EQ(fallback[0].Type, KindUserList);
    EXPECT_EQ(fallback[1].Type, KindGameList);
    EXPECT_EQ(userRows(ListRecords({fallback[0]})).first(), "1001 stu3300");
}

TEST(GameLinkSnapshot, ARejoinInSnapshotModeComesWithTheListsDone)
{
    // This server is not made by TGameServerTest, so the silence limit has to be turned off here.
    TServerFixture server(QString(), {"game_lists=snapshot", "game_silence_ms=0"});
    ASSERT_TRUE(server.Started());
    // Leaves out the list requests but asks for the population and waits for it, so the player's
    // entry is complete before the game starts.
    const auto enter = [&](TGameClient& C, const char* Name, const char* Password) {
        ASSERT_TRUE(C.Login(Name, Password, false));
        C.Send(OpPopulation);
        ASSERT_TRUE(C.Expect(KindPopulation));
    };
    // Held by pointer so that reset() can drop the connection in the middle of the game.
    auto black = std::make_unique<TGameClient>(server);
    TGameClient white(server);
    enter(*black, "stu3300", "pass3300");
    enter(white, "stu3350", "pass3350");
    const auto reply = devserver::test::HttpGet(LoopbackHost(), server.Port("web"),
                                                "/_dev/start?black=stu3300&white=stu3350&time=600");
    ASSERT_EQ(reply.Status, 200);
    black->Send(OpMove, TWireWriter().I16(5).Data() + Text16("QD"));
    // Waiting until white has the move ensures that it is part of the game before black
    // disappears.
    ASSERT_TRUE(white.Expect(KindMove));
    black.reset();
    ASSERT_TRUE(white.Expect(KindPlayerGone));
    ASSERT_TRUE(white.Expect(KindGameStage)); // 3000: away
    TGameClient again(server);
    ASSERT_TRUE(again.Login("stu3300", "pass3300", false));
    again.Send(OpUserList, TWireWriter().U8(1).Data());
    again.Send(OpGameList, TWireWriter().U8(1).Data());
    again.Send(OpPopulation);
    // These are the frames of the login phase. The rejoin must not be among them, because the
    // client has not yet reported its lists as loaded.
    const QList<TFrame> first = again.Until(KindPopulation);
    for (const TFrame& f : first)
        EXPECT_NE(f.Type, KindRejoin);
    // The snapshot is loaded: the client asks for the population and says so.
    again.Send(OpPopulation);
    again.Send(OpSnapshotDone);
    const auto rejoin = again.Expect(KindRejoin);
    ASSERT_TRUE(rejoin);
    // Game 5, the two times and the moves so far. The clock is manual and was not advanced, so
    // both times still equal the 600 the game was started with.
    EXPECT_EQ(Fields(rejoin->Body, "ggg6"), "5 600 600 B[QD];");
    // The frame about black's absence was consumed above, so this is a new one, sent to white on
    // the return.
    const auto stage = white.Expect(KindGameStage);
    ASSERT_TRUE(stage);
    EXPECT_EQ(Fields(stage->Body, "gg"), "5 1");
}

TEST_F(GameLink, ChatGoesWhereItsRoleMaySend)
{
    auto student = LogIn("stu3300");
    auto friendOf = LogIn("stu3350");
    auto teacher = LogIn("teacher1");
    auto admin = LogIn("admin1");
    auto other = LogIn("stu2500");      // another school
    const QByteArray text = "5L2g5aW9"; // Base64, as the clients send it

    // Private: to that user only, with the sender's id.
    student->Send(15, TWireWriter().I32(1002).Data() + Text16(text));
    auto p = friendOf->Expect(KindPrivateChat);
    ASSERT_TRUE(p);
    // The id changes its meaning on the way: the request carries the receiver, 1002, and the
    // delivered frame the sender, 1001.
    EXPECT_EQ(Fields(p->Body, "u6"), "1001 5L2g5aW9");

    // School chat: roles 1 to 3 only, to the online users of the school, the sender too.
    student->Send(14, Text16("bm8="));
    // The student's attempt just before carries a different text, so if it were passed on ahead of
    // this one, the comparison in the loop would fail.
    teacher->Send(14, Text16(text));
    for (TGameClient* c : {student.get(), friendOf.get(), teacher.get(), admin.get()}) {
        const auto s = c->Expect(KindSchoolChat);
        ASSERT_TRUE(s);
        EXPECT_EQ(Fields(s->Body, "u6"), "1005 5L2g5aW9");
    }

    // Announcements: roles 2 and 3 only, to everybody.
    teacher->Send(33, Text16("bm8="));
    // Again the refused sender, here the teacher, uses another text, so a notice from the wrong
    // role would be noticed.
    admin->Send(33, Text16(text));
    // For the user of the other school this wait has a second use: Expect moves whatever arrived
    // before the notice into Taken, which the last check searches for school chat.
    for (TGameClient* c : {student.get(), other.get(), admin.get()}) {
        const auto n = c->Expect(KindNotice);
        ASSERT_TRUE(n);
        EXPECT_EQ(Fields(n->Body, "6"), "5L2g5aW9");
    }
    // The other school heard no school chat.
    for (const TFrame& f : other->Taken)
        EXPECT_NE(f.Type, KindSchoolChat);
}

TEST_F(GameLink, ANewLoginOfTheAccountClosesTheOlderOne)
{
    auto first = LogIn("stu3300");
    auto watcher = LogIn("stu3350");
    auto second = LogIn("stu3300");
    EXPECT_TRUE(first->Closed());
    // The newer session goes on.
    second->Send(43);
    EXPECT_TRUE(second->Expect(KindNetCheck));
    bool one = false;
    Server.Run([&](TDevServer& S) {
        // Closing the older session must not take the account offline while the newer one is open.
        // The name is counted instead of comparing the whole list, because the watcher is online
        // too.
        one = S.Context().State.Online().count("stu3300") == 1 &&
              S.Context().Sessions.OfUser("stu3300").size() == 1;
    });
    EXPECT_TRUE(one);
}

TEST(GameLinkSilence, ASilentClientIsClosedAndAKeepAliveHoldsIt)
{
    // Runs on the default settings, so the silence limit is in force, unlike in the GameLink
    // tests.
    TServerFixture server;
    ASSERT_TRUE(server.Started());
    TGameClient quiet(server);
    TGameClient alive(server);
    ASSERT_TRUE(quiet.Login("stu3300", "pass3300"));
    ASSERT_TRUE(alive.Login("stu3350", "pass3350"));
    server.Advance(40000);
    alive.Send(43);
    // Waiting for the reply makes sure the server has handled the keep-alive before the clock
    // moves again.
    ASSERT_TRUE(alive.Expect(KindNetCheck));
    server.Advance(25000);
    // By now quiet has been silent for 40000 + 25000 = 65000 ms, but alive for just 25000 ms since
    // its keep-alive. The test therefore needs a limit above 40000 ms and not above 65000 ms.
    EXPECT_TRUE(quiet.Closed());
    alive.Send(43);
    EXPECT_TRUE(alive.Expect(KindNetCheck));
}

TEST_F(GameLink, RawLinesReachTheirUser)
{
    auto c = LogIn("stu3300");
    EXPECT_EQ(Page("/_dev/raw?user=stu3300&line=ERRORSTEP").Status, 200);
    const auto raw = c->Expect(KindRawLine);
    ASSERT_TRUE(raw);
    // The body is a text16 field: length 9, then the nine letters, 11 bytes. The literal is split
    // because E is a hexadecimal digit and would be read as part of the \x00 escape; the size is
    // given because of the zero byte inside.
    EXPECT_EQ(raw->Body, QByteArray("\x09\x00"
                                    "ERRORSTEP",
                                    11));
    // This account exists but has no session here, which gives 404; leaving out the line gives
    // 400.
    EXPECT_EQ(Page("/_dev/raw?user=stu3350&line=X").Status, 404);
    EXPECT_EQ(Page("/_dev/raw?user=stu3300").Status, 400);
}
