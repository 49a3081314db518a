// Challenges and their answers: the three kinds of game, refusals, declines, the idle
// users' and the robot's answers.
#include "gameFixture.h"

using namespace devserver;
using namespace devserver::game;
using namespace devserver::game::test;

namespace {

// Builds the fields for the two long-form kinds, normal and low level. User names the other side:
// a challenger puts in its opponent's id and an accepter the challenger's, so A sends 1002 and B
// answers with 1001. The 3 and 30 are fixed here and come back unchanged in the start frames.
QByteArray longTerms(uint8_t Colour, int FreeTime, uint8_t Handicap, int32_t User)
{
    return TWireWriter().U8(Colour).I16(FreeTime).U8(Handicap).U8(3).U8(30).I32(User).Data();
}

// The capture game's form leaves out the 3 and 30 of longTerms, and Target takes the byte where
// the handicap would be. The challenge B receives still has the long layout, with 0 0 in those two
// places.
QByteArray shortTerms(uint8_t Colour, int FreeTime, uint8_t Target, int32_t User)
{
    return TWireWriter().U8(Colour).I16(FreeTime).U8(Target).I32(User).Data();
}

// Prints the fields in another order than they are read: the wire has handicap, status, free time
// and type before the two users, while the text starts with id, white and black. The reads must
// keep the wire order because each one advances the reader.
QString gameRecord(const QByteArray& Body)
{
    TWireReader r(Body);
    const int id = r.I16(), handicap = r.U8(), status = r.U8(), free = r.I16(), type = r.U8();
    const int32_t white = r.I32(), black = r.I32();
    const QString komi = QString::fromLatin1(r.Bytes(r.U8()));
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(id)
        .arg(white)
        .arg(black)
        .arg(handicap)
        .arg(komi)
        .arg(status)
        .arg(free)
        .arg(type);
}

// A ping through the keep-alive: true when no other frame came before its answer. What a
// client sent before it has been handled once it is answered.
bool nothingElse(TGameClient& C)
{
    C.Send(OpNetCheck);
    const auto f = C.Next();
    return f && f->Type == KindNetCheck;
}

// Reads whatever is queued for the client, up to the answer of a ping.
void drain(TGameClient& C)
{
    // Unlike nothingElse, this accepts frames ahead of the answer and discards them.
    C.Send(OpNetCheck);
    C.Until(KindNetCheck);
}

// Two players and a bystander: A is user 1001, B is 1002, and C only sees what goes to everybody.
class Challenges : public TGameServerTest {
protected:
    void SetUp() override
    {
        TGameServerTest::SetUp();
        A = LogIn("stu3300");
        B = LogIn("stu3350");
        C = LogIn("stu2500");
        // C logged in last, so it is pinged first: once it is answered its login has been handled,
        // and anything that login caused for A and B is ahead of their own pings' answers.
        for (TGameClient* x : {C.get(), A.get(), B.get()})
            drain(*x);
    }

    std::unique_ptr<TGameClient> A, B, C;
};

} // namespace

TEST_F(Challenges, EachKindEndsInTheStartKindToBothAndTheNewGameToAll)
{
    struct TCase {
        const char* What;
        uint8_t ChallengeOp, AcceptOp;
        QByteArray Challenge, Accept; // A's terms (A black) and B's (B white)
        uint8_t Received;             // the kind B gets
        QString ReceivedFields;
        uint8_t Start;
        const char* StartLayout;
        QString StartA, StartB;
        uint8_t NewGame;
        QString Record;
    };
    // The users in the start frames and records are white then black, hence 1002 1001 while A is
    // black. Komi follows the kind: 7.5 for an even game, 0.5 with three handicap stones, 6.5 at
    // low level and 0.0 for capture, whose target of 3 stands in the record's handicap field.
    const TCase cases[] = {
        {"normal", OpChallenge, OpAccept, longTerms(1, 600, 0, 1002), longTerms(2, 600, 0, 1001),
         KindChallenge, "1 600 0 3 30 1001", KindStart, "gbgbbbuu", "5 1 600 0 3 30 1002 1001",
         "5 2 600 0 3 30 1002 1001", KindNewGame, "5 1002 1001 0 7.5 0 600 0"},
        {"handicap", OpChallenge, OpAccept, longTerms(1, 1200, 3, 1002),
         longTerms(2, 1200, 3, 1001), KindChallenge, "1 1200 3 3 30 1001", KindStart, "gbgbbbuu",
         "5 1 1200 3 3 30 1002 1001", "5 2 1200 3 3 30 1002 1001", KindNewGame,
         "5 1002 1001 3 0.5 0 1200 0"},
        {"low level", OpLowChallenge, OpLowAccept, longTerms(1, 900, 0, 1002),
         longTerms(2, 900, 0, 1001), KindLowChallenge, "1 900 0 3 30 1001", KindStartLow,
         "gbgbbbuu", "5 1 900 0 3 30 1002 1001", "5 2 900 0 3 30 1002 1001", KindNewGameLow,
         "5 1002 1001 0 6.5 0 900 5"},
        {"capture", OpCaptureChallenge, OpCaptureAccept, shortTerms(1, 300, 3, 1002),
         shortTerms(2, 300, 3, 1001), KindCaptureChallenge, "1 300 3 0 0 1001", KindStartCapture,
         "gbgbuu", "5 1 300 3 1002 1001", "5 2 300 3 1002 1001", KindNewGameCapture,
         "5 1002 1001 3 0.0 0 300 4"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        A->Send(c.ChallengeOp, c.Challenge);
        const auto received = B->Expect(c.Received);
        ASSERT_TRUE(received);
        // The last field has changed from the id A sent, 1002, to A's own, 1001, so B learns who
        // is asking.
        EXPECT_EQ(Fields(received->Body, "bgbbbu"), c.ReceivedFields);
        B->Send(c.AcceptOp, c.Accept);
        for (auto [client, fields] : {std::pair{A.get(), c.StartA}, std::pair{B.get(), c.StartB}}) {
            // Until stops at the first room entry, that of black, so the list holds exactly start,
            // new game and entry. White's entry is still queued and is read separately below.
            const QList<TFrame> frames = client->Until(KindRoomEnter);
            ASSERT_EQ(frames.size(), 3);
            EXPECT_EQ(frames[0].Type, c.Start);
            EXPECT_EQ(Fields(frames[0].Body, c.StartLayout), fields);
            EXPECT_EQ(frames[1].Type, c.NewGame);
            EXPECT_EQ(gameRecord(frames[1].Body), c.Record);
            EXPECT_EQ(Fields(frames[2].Body, "gu"), "5 1001");
            const auto second = client->Next();
            ASSERT_TRUE(second);
            EXPECT_EQ(Fields(second->Body, "gu"), "5 1002");
        }
        const auto listed = C->Expect(c.NewGame);
        ASSERT_TRUE(listed);
        EXPECT_EQ(gameRecord(listed->Body), c.Record);
        // The game ends, so its id is free for the next case.
        A->Send(OpResign, TWireWriter().I16(5).Data());
        for (TGameClient* x : {A.get(), B.get(), C.get()}) {
            ASSERT_TRUE(x->Expect(KindGameEnded));
            // Leftover frames would break the exact frame count checked in the next case.
            drain(*x);
        }
    }
}

TEST_F(Challenges, ColoursByLotAreOppositeAndAnAcceptNeedsAnOpenChallenge)
{
    // An accept without an open challenge, and one of another kind, are ignored.
    B->Send(OpAccept, longTerms(0, 600, 0, 1001));
    // The ping also fixes the order between two connections: the stray accept is handled before
    // A's challenge exists, so it cannot match it.
    ASSERT_TRUE(nothingElse(*B));
    A->Send(OpChallenge, longTerms(0, 600, 0, 1002));
    ASSERT_TRUE(B->Expect(KindChallenge));
    B->Send(OpLowAccept, longTerms(0, 600, 0, 1001));
    // The accept of the wrong kind must leave the challenge open, since the right accept below
    // still starts the game.
    ASSERT_TRUE(nothingElse(*B));
    EXPECT_TRUE(nothingElse(*A));
    B->Send(OpAccept, longTerms(0, 600, 0, 1001));
    const auto a = A->Expect(KindStart);
    const auto b = B->Expect(KindStart);
    ASSERT_TRUE(a && b);
    // The colour follows the two-byte game id. Black is 1 and white 2, so opposite colours add up
    // to 3, while equal ones would give 2 or 4.
    EXPECT_EQ(TWireReader(a->Body.mid(2)).U8() + TWireReader(b->Body.mid(2)).U8(), 3);
}

TEST_F(Challenges, RefusalAndDeclineAnswerWithTheShownName)
{
    const QByteArray shownName = Text16(QByteArray("\x5C\x0F\x7E\xA2", 4)); // 小红
    B->Send(OpRefusal, TWireWriter().U8(1).Data());
    // The setting must be in force before A, on another connection, sends its challenge.
    ASSERT_TRUE(nothingElse(*B));
    A->Send(OpChallenge, longTerms(0, 600, 0, 1002));
    const auto refused = A->Expect(KindDeclined);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Body, shownName);
    EXPECT_TRUE(nothingElse(*B));

    B->Send(OpRefusal, TWireWriter().U8(0).Data());
    ASSERT_TRUE(nothingElse(*B));
    A->Send(OpCaptureChallenge, shortTerms(0, 300, 5, 1002));
    ASSERT_TRUE(B->Expect(KindCaptureChallenge));
    B->Send(OpDecline, TWireWriter().I32(1001).Data());
    const auto declined = A->Expect(KindDeclined);
    ASSERT_TRUE(declined);
    EXPECT_EQ(declined->Body, shownName);
    // The challenge is gone: accepting it now starts nothing.
    B->Send(OpCaptureAccept, shortTerms(0, 300, 5, 1001));
    ASSERT_TRUE(nothingElse(*B));
    EXPECT_TRUE(nothingElse(*A));
}

TEST_F(Challenges, IdleUsersDeclineAfter15SecondsAndOfflineOnesHearNothing)
{
    A->Send(OpChallenge, longTerms(0, 600, 0, 2001));
    // The challenge has to be handled before the clock moves, or the 15 seconds would be counted
    // from a later time.
    ASSERT_TRUE(nothingElse(*A));
    Server.Advance(14999);
    EXPECT_TRUE(nothingElse(*A));
    Server.Advance(1);
    const auto declined = A->Expect(KindDeclined);
    ASSERT_TRUE(declined);
    EXPECT_EQ(declined->Body, Text16(QByteArray("\x5F\x20\x4F\x1F", 4))); // 张伟
    // stu900 is not logged in.
    A->Send(OpChallenge, longTerms(0, 600, 0, 1004));
    Server.Advance(20000);
    EXPECT_TRUE(nothingElse(*A));
}

TEST_F(Challenges, TheRobotAcceptsAfterASecondAndPlaysAfterEachMove)
{
    A->Send(OpChallenge, longTerms(1, 600, 0, 3001));
    ASSERT_TRUE(nothingElse(*A));
    Server.Advance(1000);
    const auto start = A->Expect(KindStart);
    ASSERT_TRUE(start);
    EXPECT_EQ(Fields(start->Body, "gbgbbbuu"), "5 1 600 0 3 30 3001 1001");
    A->Send(OpMove, TWireWriter().I16(5).Data() + Text16("QD"));
    const auto mine = A->Expect(KindMove);
    ASSERT_TRUE(mine);
    EXPECT_EQ(Fields(mine->Body, "ggg8"), "5 600 600 B[QD]");
    Server.Advance(999);
    EXPECT_TRUE(nothingElse(*A));
    Server.Advance(1);
    const auto reply = A->Expect(KindMove);
    ASSERT_TRUE(reply);
    // White's clock comes first: the robot used one second, 600 to 599, and black's stays at 600.
    // Only the start is compared because the robot's point is not fixed here.
    EXPECT_TRUE(Fields(reply->Body, "ggg8").startsWith("5 599 600 W["))
        << Fields(reply->Body, "ggg8").toStdString();

    // It declines a draw, agrees to count and takes the result it is sent.
    A->Send(OpDrawOffer, TWireWriter().I16(5).Data());
    const auto draw = A->Expect(KindDrawAnswer);
    ASSERT_TRUE(draw);
    EXPECT_EQ(Fields(draw->Body, "gb"), "5 0");
    A->Send(OpCount, TWireWriter().I16(5).U8(0).Data());
    const auto counting = A->Expect(KindCounting);
    ASSERT_TRUE(counting);
    EXPECT_EQ(Fields(counting->Body, "gb"), "5 3");
    A->Send(OpResult, TWireWriter().I16(5).Data() + Text16("68.5:65:+3.5"));
    const auto ended = A->Expect(KindGameEnded);
    ASSERT_TRUE(ended);
    // Of the text sent, only the last part comes back as the result: 68.5 less 65 is 3.5.
    EXPECT_EQ(Fields(ended->Body, "g6"), "5 +3.5");
}

TEST_F(Challenges, TheRobotWinsWhenItsOpponentStaysAway)
{
    // A asks for white, so the robot has the first move and plays without waiting for one from A.
    A->Send(OpCaptureChallenge, shortTerms(2, 300, 3, 3001));
    ASSERT_TRUE(nothingElse(*A));
    Server.Advance(1000);
    ASSERT_TRUE(A->Expect(KindStartCapture));
    Server.Advance(1000);
    ASSERT_TRUE(A->Expect(KindMove)); // the robot is black
    A->Peer.Close();
    // B's notice shows the server has handled the lost connection before the clock is advanced. B
    // also has to observe the end, as A can no longer receive it.
    ASSERT_TRUE(B->Expect(KindUserLeaves));
    Server.Advance(300000);
    const auto ended = B->Expect(KindGameEnded);
    ASSERT_TRUE(ended);
    EXPECT_EQ(Fields(ended->Body, "g6"), "5 0");
}
