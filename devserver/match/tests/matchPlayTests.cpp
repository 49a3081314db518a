// The games of a match: starts, moves with clocks, time, resigning, counting, draws,
// verdicts, calls, watching, chat, the probe, and a player who drops and comes back.
#include "matchFixture.h"

using namespace devserver;
using namespace devserver::match;
using namespace devserver::match::test;

namespace {

// The same id is written out as match=101 in the start queries and at the head of the expected
// lines, so a change here has to be made there too.
constexpr int32_t PlayMatch = 101;

// What the byte means depends on the opcode: with 21 a 1 accepts a draw and a 0 declines it, with
// 22 a 0 asks for counting and a 1 agrees to it, and with 34 it is the verdict.
QByteArray statusByte(uint8_t Value)
{
    return TWireWriter().U8(Value).Data();
}

// stu3300 (1001) and stu3350 (1002) of school 101 play; the teacher of school 101 (1005),
// the administrator (1006) and a student of school 102 (1003) are in the match too.
class MatchPlay : public TMatchServerTest {
protected:
    void SetUp() override
    {
        TMatchServerTest::SetUp();
        Black = Joined("stu3300", PlayMatch);
        White = Joined("stu3350", PlayMatch);
        Teacher = Joined("teacher1", PlayMatch);
        Admin = Joined("admin1", PlayMatch);
        Student = Joined("stu2500", PlayMatch);
        // Later joins may send lines to those who joined earlier, so all five are read once the
        // last is in.
        Settle();
    }

    // Borrowed pointers, collected anew on each call because some tests replace Black or White
    // with a new connection.
    QList<TMatchClient*> All()
    {
        return {Black.get(), White.get(), Teacher.get(), Admin.get(), Student.get()};
    }
    // Everything each client has been sent so far is read.
    void Settle()
    {
        for (TMatchClient* c : All())
            c->Drain(PlayMatch);
    }
    // A game of the two on these terms; what its start sends is read.
    int32_t Begin(const QString& Terms = QStringLiteral("freeTime=600"))
    {
        // The helpers below address game 1. That number is given again once the game has ended, so
        // a test has to end the running game before it calls Begin again; the players could not be
        // paired twice anyway.
        const int32_t id = StartGame("match=101&black=stu3300&white=stu3350&" + Terms);
        Settle();
        return id;
    }
    TMatchClient& Seat(bool IsBlack) { return IsBlack ? *Black : *White; }
    // A request of C about game 1, once the server has handled it: what it sent C.
    QStringList Ask(TMatchClient& C, uint8_t Opcode, const QByteArray& Fields = {})
    {
        C.SendIn(PlayMatch, Opcode, InGame(1) + Fields);
        return C.Drain(PlayMatch);
    }
    // The lines are joined with |, so a single answer compares as it is and no answer is an empty
    // string.
    QString Move(TMatchClient& C, const QByteArray& Point)
    {
        C.SendIn(PlayMatch, 17, InGame(1) + Text16(Point));
        return C.Drain(PlayMatch).join(u'|');
    }
    // Passes in turn, black first, Count moves in all, each handled before the next.
    void Passes(int Count)
    {
        // Move reads the mover's lines only, so the other player's copies pile up until the two
        // drains after the loop. Student is left unread on purpose of the stage test, which
        // collects its lines afterwards.
        for (int i = 0; i < Count; ++i)
            Move(Seat(i % 2 == 0), "WW");
        Black->Drain(PlayMatch);
        White->Drain(PlayMatch);
    }

    std::unique_ptr<TMatchClient> Black, White, Teacher, Admin, Student;
};

} // namespace

TEST_F(MatchPlay, StartTellsEachPlayerItsColourAndTheMatchTheGame)
{
    struct TCase {
        const char* Kind;
        QString BlackStart, WhiteStart, Row;
    };
    const TCase cases[] = {
        {"1", "101 230004 1 B 600 0 3 30 1002 1001", "101 230004 1 W 600 0 3 30 1002 1001",
         "101 240003 1 1002 1001 0 7.5 0 600 1 1"},
        {"2", "101 232004 1 B 600 0 3 30 1002 1001", "101 232004 1 W 600 0 3 30 1002 1001",
         "101 242003 1 1002 1001 0 6.5 0 600 5 1"},
        {"3", "101 231004 1 B 600 5 1002 1001", "101 231004 1 W 600 5 1002 1001",
         "101 241003 1 1002 1001 5 0.0 0 600 4 1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        ASSERT_EQ(
            StartGame(QStringLiteral("match=101&black=stu3300&white=stu3350&kind=%1").arg(c.Kind)),
            1);
        // These go to the game's room. Student is in the match but not in the room, so only the
        // row reaches that client.
        const QStringList enter{"101 240006 1 1001", "101 240006 1 1002"};
        EXPECT_EQ(Black->Drain(PlayMatch), QStringList({c.BlackStart, c.Row}) + enter);
        EXPECT_EQ(White->Drain(PlayMatch), QStringList({c.WhiteStart, c.Row}) + enter);
        EXPECT_EQ(Student->Drain(PlayMatch), QStringList{c.Row});
        // The resignation frees both players and the number 1 for the next kind.
        Ask(*Black, 19);
        Settle();
    }
    // Two games of one player, or a player who is not there, are refused.
    Begin();
    // stu3300 is already in the game just begun, and in the next line stu900 has not joined: both
    // give 409. In the last one stu900 is absent as well, yet an unknown match gives 400, so the
    // match is checked before the players.
    EXPECT_EQ(Page("/_dev/match/start?match=101&black=stu3300&white=stu2500").Status, 409);
    EXPECT_EQ(Page("/_dev/match/start?match=101&black=stu900&white=stu2500").Status, 409);
    EXPECT_EQ(Page("/_dev/match/start?match=9&black=stu900&white=stu2500").Status, 400);
}

TEST_F(MatchPlay, MovesCarryTheServerClocksAndARefusedMoveGetsErrorStep)
{
    Begin();
    Server.Advance(5000);
    // White's clock comes first: after 5 seconds of Black's thinking it reads 600 595, and after 2
    // of White's, further down, 598 595.
    EXPECT_EQ(Move(*Black, "QD"), "101 250001 1 600 595 B[QD]");
    EXPECT_EQ(White->Drain(PlayMatch), QStringList{"101 250001 1 600 595 B[QD]"});
    EXPECT_EQ(Student->Drain(PlayMatch), QStringList());
    // In order: Black out of turn, a point already taken, a point off the board, and a second
    // character that is not a letter. The answer goes to the mover alone and the turn stays with
    // White.
    const struct {
        bool Black;
        QByteArray Point;
    } refused[] = {{true, "DD"}, {false, "QD"}, {false, "ZZ"}, {false, "Z3"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.Point.toStdString());
        EXPECT_EQ(Move(Seat(r.Black), r.Point), "101 ERRORSTEP");
        EXPECT_EQ(Seat(!r.Black).Drain(PlayMatch), QStringList());
    }
    // A watcher may not move for a player.
    Student->SendIn(PlayMatch, 17, InGame(1) + Text16("DD"));
    // Someone who is not a player gets no answer at all, not even ERRORSTEP. White's move to the
    // same point below shows that the stone was not placed.
    EXPECT_EQ(Student->Drain(PlayMatch), QStringList());
    Server.Advance(2000);
    EXPECT_EQ(Move(*White, "DD"), "101 250001 1 598 595 W[DD]");
}

TEST_F(MatchPlay, StageReachesTheMatchAt50And150MovesAndEvery100After)
{
    Begin();
    // Two passes in a row do not end a game by themselves, so passing is enough to reach any
    // number of moves.
    Passes(250);
    QStringList stages;
    for (const QString& l : Student->Drain(PlayMatch))
        stages << l;
    EXPECT_EQ(stages, QStringList({"101 240005 1 50", "101 240005 1 150", "101 240005 1 250"}));
}

TEST_F(MatchPlay, CheckAnswersTheClocksOrEndsOnARunOutPeriod)
{
    // No main time: three periods of 30 seconds.
    Begin("freeTime=0");
    Server.Advance(20000);
    // A clock in its periods is sent as a negative number: periods left times 1000 plus the
    // seconds left in the current one. After 20 of Black's first 30 seconds that is -3010. After
    // 85 seconds two periods are gone and 25 seconds of the third, so -1005. At 90 seconds nothing
    // is left and the next CHECK ends the game with code 4.
    EXPECT_EQ(Ask(*White, 18), QStringList{"101 250005 1 -3030 -3010"});
    EXPECT_EQ(Black->Drain(PlayMatch), QStringList{"101 250005 1 -3030 -3010"});
    Server.Advance(65000);
    EXPECT_EQ(Ask(*Black, 18), QStringList{"101 250005 1 -3030 -1005"});
    Server.Advance(5000);
    Ask(*White, 18);
    EXPECT_EQ(Student->Drain(PlayMatch), QStringList{"101 240004 1 4"});
    // The game is over: its requests go nowhere.
    Black->Drain(PlayMatch);
    EXPECT_EQ(Move(*Black, "QD"), "");
}

TEST_F(MatchPlay, ResignAndSubmitEndTheGameWithTheirCodes)
{
    const struct {
        bool Black;
        uint8_t Opcode;
        const char* End;
    } cases[] = {
        {false, 19, "101 240004 1 0"}, {true, 19, "101 240004 1 1"}, {true, 30, "101 240004 1 8"}};
    for (const auto& c : cases) {
        Begin();
        Ask(Seat(c.Black), c.Opcode);
        EXPECT_EQ(Teacher->Drain(PlayMatch), QStringList{c.End});
        Settle();
    }
    // A watcher cannot resign for a player.
    Begin();
    Ask(*Student, 19);
    EXPECT_EQ(Teacher->Drain(PlayMatch), QStringList());
}

TEST_F(MatchPlay, CountingToAnAgreedResult)
{
    Begin();
    Move(*Black, "QD");
    Move(*White, "DD");
    // Asked for: the opponent hears it; declining sends nothing and leaves the request.
    Ask(*Black, 22, statusByte(0));
    EXPECT_EQ(White->Drain(PlayMatch), QStringList{"101 250012 1 0"});
    Ask(*White, 22, statusByte(1));
    // The 3 tells the players that both have agreed, and stage 2000 tells the match that counting
    // has begun; Student gets the second line alone.
    EXPECT_EQ(Black->Drain(PlayMatch), QStringList({"101 250012 1 3", "101 240005 1 2000"}));
    EXPECT_EQ(Student->Drain(PlayMatch), QStringList{"101 240005 1 2000"});
    // Marking and unmarking go to the room, the count to the opponent.
    Ask(*Black, 23, Text16("QD"));
    Ask(*Black, 24, Text16("QD"));
    // White's lines were not read after Black's two requests, so this one answer holds the mark,
    // the unmark and then the line that 25 itself brings.
    EXPECT_EQ(Ask(*White, 25), QStringList({"101 250013 1 QD", "101 250030 1 QD", "101 250031 1"}));
    // Black's points, White's points and the difference seen from Black: 184.5 - 177 = +7.5, and
    // below 180.5 - 181 = -0.5.
    Ask(*Black, 26, Text16("184.5:177:+7.5"));
    EXPECT_EQ(White->Drain(PlayMatch), QStringList{"101 250014 1 184.5:177:+7.5"});
    // An agreement with another count is a count of its own.
    Ask(*White, 27, statusByte(1) + Text16("180.5:181:-0.5"));
    EXPECT_EQ(Black->Drain(PlayMatch), QStringList{"101 250014 1 180.5:181:-0.5"});
    // Black's count still stands beside the one White has just sent. Repeating it exactly is what
    // makes the agreement, and its last part becomes the result.
    Ask(*White, 27, statusByte(1) + Text16("184.5:177:+7.5"));
    EXPECT_EQ(Student->Drain(PlayMatch), QStringList{"101 240004 1 +7.5"});
}

TEST_F(MatchPlay, TwoPassesAndBothAgreementsCountAndPlayMayGoOn)
{
    Begin();
    Passes(2);
    // After two passes nobody has to ask with a 0 first, but one agreement alone is not passed on
    // and starts nothing; the second one does.
    Ask(*Black, 22, statusByte(1));
    EXPECT_EQ(White->Drain(PlayMatch), QStringList());
    Ask(*White, 22, statusByte(1));
    EXPECT_EQ(Black->Drain(PlayMatch), QStringList({"101 250012 1 3", "101 240005 1 2000"}));
    // No moves while counting.
    EXPECT_EQ(Move(*Black, "QD"), "101 ERRORSTEP");
    // Takes the stage 2000 line away, so the empty list below shows that resuming is told to the
    // players and not to the match.
    Student->Drain(PlayMatch);
    EXPECT_EQ(Ask(*White, 67), QStringList{"101 280002 1"});
    EXPECT_EQ(Black->Drain(PlayMatch), QStringList{"101 280002 1"});
    EXPECT_EQ(Student->Drain(PlayMatch), QStringList());
    // Black and White passed once each, so Black is to move again when play goes on.
    EXPECT_EQ(Move(*Black, "QD"), "101 250001 1 600 600 B[QD]");
}

TEST_F(MatchPlay, DrawsAreRefusedInSchoolMatchGamesAndPlayedElsewhere)
{
    Begin();
    Ask(*Black, 20);
    EXPECT_EQ(White->Drain(PlayMatch), QStringList());
    // The request was not taken, so there is nothing to accept and the game runs on until Black
    // resigns.
    Ask(*White, 21, statusByte(1));
    EXPECT_EQ(Student->Drain(PlayMatch), QStringList());
    Ask(*Black, 19);
    Settle();

    Begin("kind=2");
    Ask(*Black, 20);
    EXPECT_EQ(White->Drain(PlayMatch), QStringList{"101 250010 1"});
    Ask(*White, 21, statusByte(0));
    EXPECT_EQ(Black->Drain(PlayMatch), QStringList{"101 250011 1 0"});
    // Declining used up Black's offer: accepting it afterwards does nothing, and a new offer, here
    // from White, is needed for the draw (code 5).
    Ask(*White, 21, statusByte(1));
    EXPECT_EQ(Student->Drain(PlayMatch), QStringList());
    Ask(*White, 20);
    Ask(*Black, 21, statusByte(1));
    EXPECT_EQ(Student->Drain(PlayMatch), QStringList{"101 240004 1 5"});
}

TEST_F(MatchPlay, CaptureGameIsDrawnAtItsRule)
{
    Begin("kind=3&handicap=3");
    // The start position is four moves; at 50 without the target taken the draw stands.
    Passes(45);
    Ask(*White, 21, statusByte(1));
    EXPECT_EQ(Student->Drain(PlayMatch), QStringList());
    Move(*White, "WW");
    Ask(*White, 21, statusByte(1));
    EXPECT_EQ(Student->Drain(PlayMatch), QStringList({"101 240005 1 50", "101 240004 1 5"}));
}

TEST_F(MatchPlay, VerdictsComeOnlyFromTeachersAndAdministratorsWatching)
{
    const struct {
        const char* Judge;
        bool Watching;
        uint8_t Opcode;
        QByteArray Fields;
        const char* End; // empty: not taken
    } cases[] = {
        {"teacher1", true, 34, statusByte(0), "0"},
        {"teacher1", true, 34, statusByte(1), "1"},
        {"teacher1", true, 21, statusByte(1), "5"},
        {"teacher1", true, 60, Text16("184.5:177:+7.5"), "+7.5"},
        {"admin1", true, 34, statusByte(1), "1"},
        {"stu2500", true, 34, statusByte(0), ""},
        {"teacher1", false, 34, statusByte(0), ""},
        {"teacher1", true, 60, Text16("nothing"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Judge) + " " + std::to_string(c.Opcode));
        Begin();
        // QLatin1String makes this a comparison of the text; two plain char pointers would be
        // compared by address.
        TMatchClient& judge = c.Judge == QLatin1String("teacher1") ? *Teacher
                              : c.Judge == QLatin1String("admin1") ? *Admin
                                                                   : *Student;
        if (c.Watching)
            Ask(judge, 28);
        Settle();
        Ask(judge, c.Opcode, c.Fields);
        const QStringList heard = Black->Drain(PlayMatch);
        EXPECT_EQ(heard,
                  *c.End ? QStringList{QStringLiteral("101 240004 1 ") + c.End} : QStringList());
        // A verdict that is not taken leaves the game running, so Black resigns to let the next
        // row begin one.
        if (!*c.End)
            Ask(*Black, 19);
        Settle();
    }
}

TEST_F(MatchPlay, CallsReachTheSchoolsTeachersAndTheAdministrators)
{
    Begin();
    Black->SendIn(PlayMatch, 53, InGame(1) + TWireWriter().I32(1002).Data());
    Black->Drain(PlayMatch);
    // The call names the caller, whatever the request says.
    EXPECT_EQ(Teacher->Drain(PlayMatch), QStringList{"101 280001 1001 1"});
    EXPECT_EQ(Admin->Drain(PlayMatch), QStringList{"101 280001 1001 1"});
    // Student belongs to school 102, and a call goes to teachers of the caller's school and to
    // administrators.
    EXPECT_EQ(Student->Drain(PlayMatch), QStringList());
    // Someone out of the game's room calls nobody.
    Student->SendIn(PlayMatch, 53, InGame(1) + TWireWriter().I32(1003).Data());
    Student->Drain(PlayMatch);
    EXPECT_EQ(Teacher->Drain(PlayMatch), QStringList());
    // The administrator's call is kept for the state page.
    Ask(*White, 31);
    EXPECT_EQ(White->Drain(PlayMatch), QStringList());
    const QJsonArray calls = State()["matches"].toArray()[0].toObject()["adminCalls"].toArray();
    ASSERT_EQ(calls.size(), 1);
    // The entry starts with the game's number and the caller's account; the rest of it is left
    // unchecked.
    EXPECT_TRUE(calls[0].toString().startsWith("1 stu3350 "));
}

TEST_F(MatchPlay, WatchingPeopleAndLeaving)
{
    const struct {
        const char* Kind;
        const char* State;
    } kinds[] = {{"1", "101 250019 1 600 595 B[QD];"},
                 {"2", "101 252019 1 600 595 B[DD];"},
                 {"3", "101 251019 1 600 595 5 B[GG];W[GH];B[HH];W[HG];B[AA];"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.Kind);
        Begin(QStringLiteral("kind=%1").arg(k.Kind));
        Server.Advance(5000);
        // The first move has to suit the kind: Q is the 17th letter and so off a 13-line board,
        // hence DD for kind 2. Kind 3 starts with four stones in the middle, which head its move
        // list, and AA is free.
        Move(*Black, QByteArray(k.Kind) == "1" ? "QD" : QByteArray(k.Kind) == "2" ? "DD" : "AA");
        Settle();
        Student->SendIn(PlayMatch, 28, InGame(1));
        // The newcomer gets the state of the game first and then the line about entering, which
        // the others in the room hear as well.
        EXPECT_EQ(Student->Drain(PlayMatch), QStringList({k.State, "101 240006 1 1003"}));
        EXPECT_EQ(White->Drain(PlayMatch), QStringList{"101 240006 1 1003"});
        Ask(*Black, 19);
        Settle();
    }
    Begin();
    Ask(*Student, 28);
    Ask(*Teacher, 28);
    Settle();
    Teacher->SendIn(PlayMatch, 32, InGame(1));
    // The two players count as people in the room; the administrator has not entered it and is
    // missing.
    EXPECT_EQ(Teacher->Drain(PlayMatch), QStringList({"101 250024 1 1001", "101 250024 1 1002",
                                                      "101 250024 1 1003", "101 250024 1 1005"}));
    // Moves reach the watchers; leaving tells the room.
    Move(*Black, "QD");
    EXPECT_EQ(Student->Drain(PlayMatch), QStringList{"101 250001 1 600 600 B[QD]"});
    // Reads the move away, so that the next Drain shows the leaving alone.
    Teacher->Drain(PlayMatch);
    Ask(*Student, 29);
    EXPECT_EQ(Teacher->Drain(PlayMatch), QStringList{"101 240007 1 1003"});
    Move(*White, "DD");
    EXPECT_EQ(Student->Drain(PlayMatch), QStringList());
}

TEST_F(MatchPlay, ChatIsRelayedByTheSendersRights)
{
    Begin();
    const QByteArray text = "5L2g5aW9"; // Base64 of the UTF-8 of 你好
    // Opcode 15 goes to one player by id, 16 to the game's room, 14 from a teacher to the school
    // and the administrator, and 33 from an administrator to the whole match. Rows with an empty
    // Hear are senders without the right: Student is not in the room, Black is no teacher and
    // Teacher no administrator.
    const struct {
        TMatchClient* From;
        uint8_t Opcode;
        QByteArray Fields;
        QList<TMatchClient*> Hear;
        QString Line;
    } cases[] = {
        {Black.get(),
         15,
         TWireWriter().I32(1002).Bytes16(text).Data(),
         {White.get()},
         "101 230006 1001 " + text},
        {White.get(),
         16,
         InGame(1) + Text16(text),
         {Black.get(), White.get()},
         "101 230007 1002 1 " + text},
        {Student.get(), 16, InGame(1) + Text16(text), {}, {}},
        {Teacher.get(),
         14,
         Text16(text),
         {Black.get(), White.get(), Teacher.get(), Admin.get()},
         "101 230005 1005 " + text},
        {Black.get(), 14, Text16(text), {}, {}},
        {Admin.get(), 33, Text16(text), All(), "101 260001 " + text},
        {Teacher.get(), 33, Text16(text), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Opcode));
        c.From->SendIn(PlayMatch, c.Opcode, c.Fields);
        c.From->Drain(PlayMatch);
        for (TMatchClient* listener : All()) {
            // The sender's own lines were drained above and are not compared, so it makes no
            // difference whether Hear lists the sender.
            if (listener == c.From)
                continue;
            const bool hears = c.Hear.contains(listener);
            EXPECT_EQ(listener->Drain(PlayMatch), hears ? QStringList{c.Line} : QStringList());
        }
        Settle();
    }
}

TEST_F(MatchPlay, ProbeIsAnsweredUnlessNoProbe)
{
    Black->SendIn(PlayMatch, 43);
    EXPECT_EQ(Black->Until("260008"), QStringList{"101 260008 IMH"});
    // The name after @ limits the switch to one account, which is why White, on the same server,
    // is still answered.
    ASSERT_TRUE(Server.SetFault("match1:noprobe@stu3300"));
    Black->SendIn(PlayMatch, 43);
    EXPECT_TRUE(Black->Peer.Quiet(300));
    White->SendIn(PlayMatch, 43);
    EXPECT_EQ(White->Until("260008"), QStringList{"101 260008 IMH"});
}

TEST_F(MatchPlay, DroppedPlayerComesBackOrLosesAfterTheAllowance)
{
    Begin("freeTime=600");
    Server.Advance(4000);
    Move(*Black, "QD");
    Settle();
    EXPECT_EQ(Page("/_dev/drop?user=stu3300&link=match1").Body, "1");
    // The first line is for the game's room and the other two for the match, so Student below gets
    // just those two.
    EXPECT_EQ(White->Until("240002"),
              QStringList({"101 250021 1 1001", "101 240005 1 3000", "101 240002 1001"}));
    EXPECT_EQ(Student->Drain(PlayMatch), QStringList({"101 240005 1 3000", "101 240002 1001"}));
    // The clocks stand while a player is away.
    Server.Advance(60000);
    EXPECT_EQ(Ask(*White, 18), QStringList{"101 250005 1 600 596"});
    // Back: the own game's state after its games list, and the stage to the match.
    Black = LogIn("stu3300");
    const QStringList lines = Black->Join(PlayMatch);
    const qsizetype games = lines.indexOf("101 210004 --stop--");
    // indexOf gives -1 when the list is missing, and games + 1 would then point at the first line.
    ASSERT_GE(games, 0);
    EXPECT_EQ(lines.value(games + 1), "101 210005 1 600 596 B[QD];");
    // Listed before the player is back: away (status 5).
    EXPECT_TRUE(lines.contains("101 210004 1 1002 1001 0 7.5 5 600 1 1"));
    EXPECT_TRUE(White->Drain(PlayMatch).contains("101 240005 1 1"));
    // Both clocks go on from where they stood at the drop: the 60 seconds away cost neither side
    // anything.
    EXPECT_EQ(Move(*White, "DD"), "101 250001 1 600 596 W[DD]");

    // Away past the match's allowance (300 s): the next CHECK of the other side wins.
    Settle();
    Black->Peer.Close();
    // The server has to notice the closed link before its clock is moved on, or the seconds would
    // not count as absence.
    White->Until("240002");
    Student->Drain(PlayMatch);
    // 299 seconds are not enough and 300 are. The earlier 60 seconds are not added, as 359 would
    // already be past the allowance. Code 1 is the one that Black's resignation gives.
    Server.Advance(299000);
    EXPECT_EQ(Ask(*White, 18), QStringList{"101 250005 1 600 596"});
    Server.Advance(1000);
    Ask(*White, 18);
    EXPECT_EQ(Student->Drain(PlayMatch), QStringList({"101 240004 1 1"}));
}

TEST_F(MatchPlay, ComingBackToACaptureOr13LineGameTakesItsOwnKind)
{
    const struct {
        const char* Kind;
        // The code differs by kind: 210005 for kind 1 in the test above, 212005 and 211005 here.
        // With no moves made the line for kind 2 ends in a space, which belongs to it.
        const char* State;
    } kinds[] = {{"2", "101 212005 1 600 600 "},
                 {"3", "101 211005 1 5 600 600 B[GG];W[GH];B[HH];W[HG];"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.Kind);
        Begin(QStringLiteral("kind=%1").arg(k.Kind));
        White->Peer.Close();
        // Black hears of the drop first, so the new login finds the player away and is not a
        // second login beside an open one.
        Black->Until("240002");
        White = LogIn("stu3350");
        const QStringList lines = White->Join(PlayMatch);
        EXPECT_TRUE(lines.contains(k.State)) << lines.join(u'\n').toStdString();
        Ask(*White, 19);
        Settle();
    }
}
