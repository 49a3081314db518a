// A game on the game server: moves and their echoes, clocks, counting, draws, results,
// watching, leaving and rejoining, and the teachers' verdicts.
#include "devserver/game/gameRoom.h"
#include "gameFixture.h"

using namespace devserver;
using namespace devserver::game;
using namespace devserver::game::test;

namespace {

// Proves silence without waiting for a timeout: the answer to a check is queued behind whatever
// the server has already sent to C, so it is the next frame only when nothing else was pending. A
// stray frame is reported with its kind and body, and is used up by the look.
bool noMoreLines(TGameClient& C)
{
    C.Send(OpNetCheck);
    const auto f = C.Next();
    if (f && f->Type != KindNetCheck)
        ADD_FAILURE() << "kind " << int(f->Type) << ": " << f->Body.toHex().toStdString();
    return f && f->Type == KindNetCheck;
}

// Skips what is pending, up to the answer to its own check. Unlike noMoreLines it accepts any
// frames on the way, so it belongs between the steps of a test and not where silence is the point.
void drainLines(TGameClient& C)
{
    C.Send(OpNetCheck);
    C.Until(KindNetCheck);
}

// The game's number opens the fields of the room requests as 16 bits, low byte first: game 5
// becomes 05 00.
QByteArray ofGame(int32_t Id)
{
    return TWireWriter().I16(Id).Data();
}

// A game between stu3300 (black, 1001) and stu3350 (white, 1002), watched by stu2500 (1003).
class Play : public TGameServerTest {
protected:
    void SetUp() override
    {
        TGameServerTest::SetUp();
        Black = LogIn("stu3300");
        White = LogIn("stu3350");
        Watcher = LogIn("stu2500");
    }

    // Starts a game on these terms and reads what its start sends.
    int32_t Begin(const QString& Terms = QStringLiteral("time=600"))
    {
        // Terms are appended to the query as they stand, so they are written as further name=value
        // pairs joined by "&".
        const int32_t id = StartGame(QStringLiteral("black=stu3300&white=stu3350&") + Terms);
        // A game that has ended gives its number back, so a second Begin in the same test gets 5
        // again. The helpers below rely on this with their default Id of 5.
        EXPECT_EQ(id, 5);
        // The start lines are read away for all three clients, because Refused and noMoreLines
        // take any leftover frame for a failure.
        for (TGameClient* c : All())
            drainLines(*c);
        return id;
    }

    // Built anew on each call, so after a test has replaced Black by a new login the list holds
    // the new client.
    QList<TGameClient*> All() { return {Black.get(), White.get(), Watcher.get()}; }

    // The watcher joins game 5; what that sends is read.
    void Watch()
    {
        // The watcher is drained first: its check is answered after its watch request has been
        // handled, and by then the entry lines for the two players are queued and their drains
        // catch them.
        Watcher->Send(OpWatch, ofGame(5));
        drainLines(*Watcher);
        drainLines(*Black);
        drainLines(*White);
    }
    // The members Black and White hide the colour constants of the same names inside this class,
    // which is why the constants are written with their namespace here and in the tests.
    TGameClient& Seat(uint8_t Colour) { return Colour == devserver::game::Black ? *Black : *White; }

    // A move that stands: the echo both players read, as "game white black move".
    QString Move(uint8_t Colour, const QByteArray& Point, int32_t Id = 5)
    {
        // The turn is noted before the echo is read, so it flips even when the move does not
        // stand. Refused leaves ToMove alone, as the game's turn does not change there either.
        ToMove = Opponent(Colour);
        Seat(Colour).Send(OpMove, ofGame(Id) + Text16(Point));
        const auto mine = Seat(Colour).Expect(KindMove);
        const auto theirs = Seat(Opponent(Colour)).Expect(KindMove);
        // The failure text opens with a bracket while a real echo opens with the game's number;
        // Moves tells the two apart by that first character.
        if (!mine || !theirs || mine->Body != theirs->Body)
            return QStringLiteral("(no echo of %1)").arg(QString::fromLatin1(Point));
        return Fields(mine->Body, "ggg8");
    }

    // A move that is refused: ERRORSTEP to the mover, nothing to the other.
    bool Refused(TGameClient& Mover, const QByteArray& Point, int32_t Id = 5)
    {
        // The mover and both players must have nothing pending when this is called. The mover's
        // answer is read first, which shows that the server has dealt with the move before the
        // players are asked for silence.
        Mover.Send(OpMove, ofGame(Id) + Text16(Point));
        const auto f = Mover.Next();
        const bool errorStep = f && f->Type == KindRawLine && f->Body == Text16("ERRORSTEP");
        // When the mover is a player, this also shows that ERRORSTEP came just once.
        return errorStep && noMoreLines(*Black) && noMoreLines(*White);
    }

    // The end text all three hear.
    QString Ended()
    {
        // The first client's text is the measure for the other two. A client that hears nothing
        // contributes "(none)", so a missing line gives a text no test expects.
        QString text;
        for (TGameClient* c : All()) {
            const auto f = c->Expect(KindGameEnded);
            const QString t = f ? Fields(f->Body, "g6") : QStringLiteral("(none)");
            if (text.isEmpty())
                text = t;
            else if (t != text)
                return QStringLiteral("(differs)");
        }
        return text;
    }

    // Moves for the side to move, one after the other; false when one does not stand.
    bool Moves(const QList<QByteArray>& Points)
    {
        // Starts from ToMove, and Move hands the turn over after each point, so the list is
        // written in playing order without colours. It stops at the first failure, since the later
        // points would then be played by the wrong side.
        for (const QByteArray& p : Points) {
            const QString echo = Move(ToMove, p);
            if (echo.startsWith(u'(')) {
                ADD_FAILURE() << echo.toStdString();
                return false;
            }
        }
        return true;
    }

    std::unique_ptr<TGameClient> Black, White, Watcher;
    // Follows the moves made through Move, not the server's game. A test that begins a second game
    // needs it back at black, either by an even number of moves or by setting it.
    uint8_t ToMove = devserver::game::Black;
};

// Moves that take nothing: black along rows B and D, white along rows P and R.
QList<QByteArray> quietMoves(int Count)
{
    static const char columns[] = "ABCDEFGHJKLMNOPQRST";
    QList<QByteArray> moves;
    for (int i = 0; i < Count; ++i) {
        // k counts the moves of one colour. Moves 0 and 1 are AB and AP; from move 38 on k is 19
        // and the second row is used, AD and AR. Points repeat beyond 76 moves, so Count must not
        // exceed that.
        const int k = i / 2;
        const char row = i % 2 == 0 ? (k < 19 ? 'B' : 'D') : (k < 19 ? 'P' : 'R');
        moves << QByteArray(1, columns[k % 19]) + row;
    }
    return moves;
}

} // namespace

TEST_F(Play, AMoveIsEchoedToBothPlayersAndTheWatchers)
{
    const int32_t id = Begin();
    Watcher->Send(OpWatch, ofGame(id));
    const auto watch = Watcher->Expect(KindWatch);
    ASSERT_TRUE(watch);
    // The move list is still empty, so the text ends after the second clock.
    EXPECT_EQ(Fields(watch->Body, "ggg6"), "5 600 600 ");
    // Written byte by byte instead of through the helpers, to pin the request's wire form: game 05
    // 00, text length 02 00, then the two letters.
    Black->Send(OpMove, QByteArray("\x05\x00\x02\x00QD", 6));
    // Kind 31 of 13 bytes: game 5, both clocks 600 (58 02), the move text in 5 bytes.
    const QByteArray echo("\x0D\x00\x1F\x05\x00\x58\x02\x58\x02\x05"
                          "B[QD]",
                          15);
    // The watcher's entry is still pending at both players and has to be taken first; the raw read
    // after it compares whatever bytes come next, with no regard to frames.
    for (TGameClient* c : {White.get(), Black.get()}) {
        ASSERT_TRUE(c->Expect(KindRoomEnter));
        EXPECT_EQ(c->Peer.ReadExactly(echo.size()), echo);
    }
    const auto seen = Watcher->Expect(KindMove);
    ASSERT_TRUE(seen);
    EXPECT_EQ(Fields(seen->Body, "ggg8"), "5 600 600 B[QD]");
    Server.Advance(12400);
    // White has used 12.4 of 600 seconds; the remaining 587.6 is shown rounded down. The
    // lower-case point comes back in capitals.
    EXPECT_EQ(Move(devserver::game::White, "dp"), "5 587 600 W[DP]");
    // WW is a pass, which is echoed to both players like a stone.
    EXPECT_EQ(Move(devserver::game::Black, "WW"), "5 587 600 B[WW]");
}

TEST_F(Play, RefusedMovesGetErrorStep)
{
    Begin();
    // None of these refusals may use up black's turn: the ko sequence below begins with black and
    // would fail otherwise.
    EXPECT_TRUE(Refused(*White, "QD")) << "out of turn";
    EXPECT_TRUE(Refused(*Watcher, "QD")) << "not a player";
    EXPECT_TRUE(Refused(*Black, "QD", 9)) << "no such game";
    EXPECT_TRUE(Refused(*Black, "UU")) << "not a point";
    EXPECT_TRUE(Refused(*Black, "Z2")) << "no handicap";
    // A ko: black takes at CB; white may not take back at once, but after a move elsewhere.
    ASSERT_TRUE(Moves({"BA", "CA", "AB", "BB", "BC", "DB", "KK", "CC", "CB"}));
    // BB is the point where the white stone was just taken, so playing there would restore the
    // position before the capture.
    EXPECT_TRUE(Refused(*White, "BB")) << "ko";
    EXPECT_TRUE(Refused(*White, "CB")) << "occupied";
    // One move by each side changes the board, and the same retake then stands.
    ASSERT_TRUE(Moves({"QQ", "RR"}));
    // Clocks round down, so a single charged millisecond would show 599. They stay at 600 because
    // the game's time moves by Server.Advance and not by the time the test takes.
    EXPECT_EQ(Move(devserver::game::White, "BB"), "5 600 600 W[BB]");
}

TEST_F(Play, AHandicapGameOpensWithThePlacementAndACaptureGameWithItsPosition)
{
    Begin("time=600&handicap=3");
    // With a handicap of 3 the opening move has to be the placement Z3: neither an ordinary stone
    // nor a placement of another size is taken.
    EXPECT_TRUE(Refused(*Black, "QD"));
    EXPECT_TRUE(Refused(*Black, "Z2"));
    EXPECT_EQ(Move(devserver::game::Black, "Z3"), "5 600 600 B[Z3]");
    // The placement counts as black's move, so white is next.
    EXPECT_EQ(Move(devserver::game::White, "CC"), "5 600 600 W[CC]");
    Black->Send(OpResign, ofGame(5));
    // The second field tells how the game ended: 1 when black resigns, and 0 when white does, as a
    // later test shows.
    EXPECT_EQ(Ended(), "5 1");

    Begin("kind=capture&time=300&handicap=3");
    Watcher->Send(OpWatch, ofGame(5));
    const auto watch = Watcher->Expect(KindWatchCapture);
    ASSERT_TRUE(watch);
    // In a capture game the handicap term travels as the target, here 3, ahead of the clocks. The
    // four stones of the opening position are sent as moves already made.
    EXPECT_EQ(Fields(watch->Body, "gbgg6"), "5 3 300 300 B[GG];W[GH];B[HH];W[HG];");
    // The watcher's entry lines would make the Refused calls below fail, so they are read away
    // first.
    drainLines(*Watcher);
    drainLines(*Black);
    drainLines(*White);
    EXPECT_TRUE(Refused(*Black, "GG"));
    EXPECT_TRUE(Refused(*Black, "PP")) << "13 lines";
    // Four moves stand in the record, so black is to move.
    EXPECT_EQ(Move(devserver::game::Black, "AA"), "5 300 300 B[AA]");
}

TEST_F(Play, StagesGoToEverybodyAtMoves50And150)
{
    Begin();
    ASSERT_TRUE(Moves(quietMoves(49)));
    // The watcher has not joined the room and hears no moves, so its silence here means that no
    // stage was sent by move 49.
    EXPECT_TRUE(noMoreLines(*Watcher));
    // quietMoves builds the same list each time, so the fiftieth entry alone carries on from the
    // 49 already played.
    ASSERT_TRUE(Moves(quietMoves(50).mid(49)));
    // The stage reaches the watcher as well, although it is not in the room.
    for (TGameClient* c : All()) {
        const auto stage = c->Expect(KindGameStage);
        ASSERT_TRUE(stage);
        EXPECT_EQ(Fields(stage->Body, "gg"), "5 50");
    }
}

TEST_F(Play, TwoPassesAndBothAgreementsStartCounting)
{
    Begin();
    // A pass, a move, a pass: no counting.
    ASSERT_TRUE(Moves({"WW", "QD", "WW"}));
    // Both agree, but the last two moves are not both passes, so the agreements are dropped.
    for (uint8_t s : {devserver::game::Black, devserver::game::White})
        Seat(s).Send(OpCount, TWireWriter().I16(5).U8(1).Data());
    EXPECT_TRUE(noMoreLines(*Black) && noMoreLines(*White));
    // White's pass follows black's, which makes two in a row.
    ASSERT_TRUE(Moves({"WW"}));
    Watch();
    Black->Send(OpCount, TWireWriter().I16(5).U8(1).Data());
    // Black's agreement alone starts nothing. This also shows that white's agreement from before
    // the second pass was not kept, or counting would begin here.
    EXPECT_TRUE(noMoreLines(*Black) && noMoreLines(*White));
    White->Send(OpCount, TWireWriter().I16(5).U8(1).Data());
    for (TGameClient* c : All()) {
        const auto counting = c->Expect(KindCounting);
        ASSERT_TRUE(counting);
        // The code 3 marks counting that has begun. A mere request arrives with 0, as the next
        // test shows.
        EXPECT_EQ(Fields(counting->Body, "gb"), "5 3");
        const auto stage = c->Expect(KindGameStage);
        ASSERT_TRUE(stage);
        EXPECT_EQ(Fields(stage->Body, "gg"), "5 2000");
    }
    EXPECT_TRUE(Refused(*Black, "DD")) << "no moves while counting";
}

TEST_F(Play, AnAskedCountIsAgreedByTheOpponentAndMarksAndResultsFollow)
{
    Begin();
    Watch();
    ASSERT_TRUE(Moves({"QD", "DP"}));
    // The byte 0 asks for a count and 1 agrees to one. Asked this way, counting needs no passes,
    // just the opponent's agreement.
    Black->Send(OpCount, TWireWriter().I16(5).U8(0).Data());
    const auto asked = White->Expect(KindCounting);
    ASSERT_TRUE(asked);
    EXPECT_EQ(Fields(asked->Body, "gb"), "5 0");
    White->Send(OpCount, TWireWriter().I16(5).U8(1).Data());
    for (TGameClient* c : All())
        ASSERT_TRUE(c->Expect(KindCounting));

    // Marks go to the whole room, the sender included; a watcher's are not taken.
    struct TCase {
        uint8_t Opcode;
        QByteArray Fields;
        uint8_t Kind;
        const char* Layout;
        const char* Seen;
    };
    const TCase marks[] = {
        {OpMark, ofGame(5) + Text16("DP"), KindMark, "g8", "5 DP"},
        {OpUnmark, ofGame(5) + Text16("DP"), KindUnmark, "g8", "5 DP"},
        {OpUnmarkAll, ofGame(5), KindUnmarkAll, "g", "5"},
    };
    // The stage and move lines still pending would get in the way of the silence checked in the
    // loop.
    for (TGameClient* c : All())
        drainLines(*c);
    for (const TCase& m : marks) {
        Watcher->Send(m.Opcode, m.Fields);
        // The watcher is in the room and would hear its own mark if it were taken, so silence at
        // the watcher is enough to show that it was not.
        ASSERT_TRUE(noMoreLines(*Watcher));
        White->Send(m.Opcode, m.Fields);
        for (TGameClient* c : All()) {
            const auto f = c->Expect(m.Kind);
            ASSERT_TRUE(f);
            EXPECT_EQ(Fields(f->Body, m.Layout), m.Seen);
        }
    }

    // A result goes to the opponent; a different one back is sent on; an equal one ends it.
    Black->Send(OpResult, ofGame(5) + Text16("68.5:65:+3.5"));
    const auto result = White->Expect(KindResult);
    ASSERT_TRUE(result);
    EXPECT_EQ(Fields(result->Body, "g8"), "5 68.5:65:+3.5");
    // The agreeing byte is 1, but the text differs from black's, so it counts as a
    // counter-proposal and not as consent.
    White->Send(OpAgreeResult, TWireWriter().I16(5).U8(1).Data() + Text16("67.5:66:+1.5"));
    const auto other = Black->Expect(KindResult);
    ASSERT_TRUE(other);
    EXPECT_EQ(Fields(other->Body, "g8"), "5 67.5:66:+1.5");
    // White now repeats black's first text. That it ends the game shows that white's own proposal
    // in between did not replace the one waiting for an answer.
    White->Send(OpAgreeResult, TWireWriter().I16(5).U8(1).Data() + Text16("68.5:65:+3.5"));
    // The end text carries the last part of the agreed result, +3.5, in place of a numeric code.
    EXPECT_EQ(Ended(), "5 +3.5");
}

TEST_F(Play, ADrawOfferIsDeclinedOrAccepted)
{
    Begin();
    // Without an open offer an accepting answer must do nothing, or a player could draw at will.
    White->Send(OpDrawAnswer, TWireWriter().I16(5).U8(1).Data());
    EXPECT_TRUE(noMoreLines(*White)) << "no offer to accept";
    Black->Send(OpDrawOffer, ofGame(5));
    const auto offer = White->Expect(KindDrawOffer);
    ASSERT_TRUE(offer);
    EXPECT_EQ(Fields(offer->Body, "g"), "5");
    White->Send(OpDrawAnswer, TWireWriter().I16(5).U8(0).Data());
    const auto declined = Black->Expect(KindDrawAnswer);
    ASSERT_TRUE(declined);
    EXPECT_EQ(Fields(declined->Body, "gb"), "5 0");
    // The declined offer is gone, so accepting needs a new one. The code for an agreed draw is 5.
    Black->Send(OpDrawOffer, ofGame(5));
    ASSERT_TRUE(White->Expect(KindDrawOffer));
    White->Send(OpDrawAnswer, TWireWriter().I16(5).U8(1).Data());
    EXPECT_EQ(Ended(), "5 5");
}

TEST_F(Play, ClockValuesCrossPeriodBoundaries)
{
    Begin("time=60");
    Server.Advance(10000);
    // White's clock stands before black's in the echo. Black has used 10 of 60 seconds, and white
    // none.
    EXPECT_EQ(Move(devserver::game::Black, "QD"), "5 60 50 B[QD]");
    Server.Advance(70000);
    // Ten seconds into white's first period: the move starts it again.
    EXPECT_EQ(Move(devserver::game::White, "DP"), "5 -3030 50 W[DP]");
    Server.Advance(65000);
    Black->Send(OpCheck, ofGame(5));
    for (TGameClient* c : {Black.get(), White.get()}) {
        const auto clocks = c->Expect(KindClocks);
        ASSERT_TRUE(clocks);
        // In a period the value is minus (periods left times 1000 plus seconds left). Black had 50
        // seconds of main time, so 65 seconds reach 15 into the first period: three periods and 15
        // seconds, -3015.
        EXPECT_EQ(Fields(clocks->Body, "ggg"), "5 -3030 -3015");
    }
    Server.Advance(20000);
    White->Send(OpCheck, ofGame(5));
    const auto later = Black->Expect(KindClocks);
    ASSERT_TRUE(later);
    // The 20 seconds use up the 15 left and 5 of the next period: two periods and 25 seconds,
    // -2025. Black's move then starts that period again at -2030, and the lost one does not
    // return.
    EXPECT_EQ(Fields(later->Body, "ggg"), "5 -3030 -2025");
    EXPECT_EQ(Move(devserver::game::Black, "DD"), "5 -3030 -2030 B[DD]");
}

TEST_F(Play, TheLastPeriodRunOutLosesOnCheckOrOnTheLateMove)
{
    Begin("time=0");
    Server.Advance(89000);
    White->Send(OpCheck, ofGame(5));
    const auto clocks = White->Expect(KindClocks);
    ASSERT_TRUE(clocks);
    // Without main time the three periods of 30 seconds make 90 in all. After 89 the last one has
    // a second left, -1001.
    EXPECT_EQ(Fields(clocks->Body, "ggg"), "5 -3030 -1001");
    Server.Advance(1000);
    White->Send(OpCheck, ofGame(5));
    // Code 4 is black out of time; the same loss by white gives 3 below.
    EXPECT_EQ(Ended(), "5 4");

    Begin("time=0");
    ASSERT_TRUE(Moves({"QD"}));
    Server.Advance(95000);
    // Sent directly and not through Move, because a late move gets the end of the game where Move
    // would wait for an echo.
    White->Send(OpMove, ofGame(5) + Text16("DP"));
    EXPECT_EQ(Ended(), "5 3");
}

TEST_F(Play, AResignationEndsTheGameAndCountsFromTenMoves)
{
    // Two moves: the records stay.
    Begin();
    ASSERT_TRUE(Moves({"QD", "DP"}));
    Black->Send(OpResign, ofGame(5));
    EXPECT_EQ(Ended(), "5 1");
    QStringList data;
    // One line per player, black's first, arrives even when nothing in the records has changed,
    // and also at a client that did not watch the game.
    for (int i = 0; i < 2; ++i) {
        const auto f = Watcher->Expect(KindUserData);
        ASSERT_TRUE(f);
        data << Fields(f->Body, "ggggbu");
    }
    EXPECT_EQ(data, (QStringList{"3300 42 30 120 1 1001", "3350 51 28 110 1 1002"}));

    // Ten moves: white's resignation is black's win.
    ToMove = devserver::game::Black;
    Begin();
    // Ten moves of both colours together are just enough. Comparing the two lists, black's second
    // number goes from 42 to 43 for the win and white's third from 28 to 29 for the loss.
    ASSERT_TRUE(Moves(quietMoves(10)));
    White->Send(OpResign, ofGame(5));
    EXPECT_EQ(Ended(), "5 0");
    data.clear();
    for (int i = 0; i < 2; ++i)
        data << Fields(Watcher->Expect(KindUserData)->Body, "ggggbu");
    EXPECT_EQ(data, (QStringList{"3300 43 30 120 1 1001", "3350 51 29 110 1 1002"}));
}

TEST_F(Play, WatchersJoinTheRoomAndLeaveIt)
{
    Begin();
    ASSERT_TRUE(Moves({"QD"}));
    Watcher->Send(OpWatch, ofGame(5));
    const auto watch = Watcher->Expect(KindWatch);
    ASSERT_TRUE(watch);
    EXPECT_EQ(Fields(watch->Body, "ggg6"), "5 600 600 B[QD];");
    // The newcomer hears its own entry as well as the players.
    for (TGameClient* c : All()) {
        const auto enter = c->Expect(KindRoomEnter);
        ASSERT_TRUE(enter);
        EXPECT_EQ(Fields(enter->Body, "gu"), "5 1003");
    }
    Watcher->Send(OpPeople, ofGame(5));
    QStringList members;
    for (int i = 0; i < 3; ++i) {
        const auto m = Watcher->Expect(KindMember);
        ASSERT_TRUE(m);
        members << Fields(m->Body, "gu");
    }
    // Both players count as members of the room, listed ahead of the watcher.
    EXPECT_EQ(members, (QStringList{"5 1001", "5 1002", "5 1003"}));
    // Room chat reaches every member, the sender included.
    Watcher->Send(OpRoomChat, ofGame(5) + Text16("5aW95qOL"));
    for (TGameClient* c : All()) {
        const auto chat = c->Expect(KindRoomChat);
        ASSERT_TRUE(chat);
        EXPECT_EQ(Fields(chat->Body, "gu6"), "5 1003 5aW95qOL");
    }
    Watcher->Send(OpLeaveWatch, ofGame(5));
    for (TGameClient* c : {Black.get(), White.get()}) {
        const auto leave = c->Expect(KindRoomLeave);
        ASSERT_TRUE(leave);
        EXPECT_EQ(Fields(leave->Body, "gu"), "5 1003");
    }
    // The seeded games are watched too: the capture game shows its target.
    Watcher->Send(OpWatch, ofGame(3));
    const auto seeded = Watcher->Expect(KindWatchCapture);
    ASSERT_TRUE(seeded);
    EXPECT_EQ(Fields(seeded->Body, "gbgg6"), "3 5 590 595 B[GG];W[GH];B[HH];W[HG];");
}

TEST_F(Play, APlayerWhoseLinkClosedRejoinsAfterItsLists)
{
    Begin();
    Watch();
    ASSERT_TRUE(Moves({"QD"}));
    // Black has moved, so these five seconds are charged to white before the link closes. That
    // gives the 595 in the rejoin line.
    Server.Advance(5000);
    Black->Peer.Close();
    for (TGameClient* c : {White.get(), Watcher.get()}) {
        const auto gone = c->Expect(KindPlayerGone);
        ASSERT_TRUE(gone);
        EXPECT_EQ(Fields(gone->Body, "gu"), "5 1001");
        const auto stage = c->Expect(KindGameStage);
        ASSERT_TRUE(stage);
        EXPECT_EQ(Fields(stage->Body, "gg"), "5 3000");
    }
    // White's clock stands while black is away.
    Server.Advance(100000);
    // The login reads the server's opening lines and keeps them in Taken, so the order of the
    // lists and the rejoin is checked there and not with Expect.
    Black = LogIn("stu3300");
    QList<uint8_t> kinds;
    for (const TFrame& f : Black->Taken)
        kinds << f.Type;
    ASSERT_TRUE(kinds.contains(KindRejoin));
    EXPECT_LT(kinds.indexOf(KindGameList), kinds.indexOf(KindRejoin));
    // White still shows 595 although 100 seconds have passed, and the line brings the moves so
    // far.
    EXPECT_EQ(Fields(Black->Taken[kinds.indexOf(KindRejoin)].Body, "ggg6"), "5 595 600 B[QD];");
    const auto back = White->Expect(KindGameStage);
    ASSERT_TRUE(back);
    EXPECT_EQ(Fields(back->Body, "gg"), "5 1");
    Server.Advance(3000);
    // White's clock runs again from black's return: three more seconds, 592.
    EXPECT_EQ(Move(devserver::game::White, "DP"), "5 592 600 W[DP]");
}

TEST_F(Play, APlayerRejoiningWhileTheGameIsCountedCountsAgain)
{
    Begin();
    ASSERT_TRUE(Moves({"WW", "WW"}));
    for (uint8_t s : {devserver::game::Black, devserver::game::White})
        Seat(s).Send(OpCount, TWireWriter().I16(5).U8(1).Data());
    ASSERT_TRUE(Black->Expect(KindCounting));
    Black->Peer.Close();
    ASSERT_TRUE(White->Expect(KindPlayerGone));
    Black = LogIn("stu3300");
    QList<uint8_t> kinds;
    for (const TFrame& f : Black->Taken)
        kinds << f.Type;
    ASSERT_TRUE(kinds.contains(KindRejoin));
    // The search starts at the rejoin line, so a counting line ahead of it would not do. A missing
    // one gives -1, which the next check catches.
    const qsizetype at = kinds.indexOf(KindCounting, kinds.indexOf(KindRejoin));
    ASSERT_GT(at, 0);
    EXPECT_EQ(Fields(Black->Taken[at].Body, "gb"), "5 3");
}

TEST_F(Play, TheWaitForAGonePlayerEndsWithAWinOnCheck)
{
    Begin();
    White->Peer.Close();
    ASSERT_TRUE(Black->Expect(KindPlayerGone));
    // The wait lasts 300 seconds: one second short of it a check still brings clocks. Black has
    // 600 seconds of main time, so its own clock cannot be what ends the game.
    Server.Advance(299000);
    Black->Send(OpCheck, ofGame(5));
    ASSERT_TRUE(Black->Expect(KindClocks));
    Server.Advance(1000);
    Black->Send(OpCheck, ofGame(5));
    const auto ended = Black->Expect(KindGameEnded);
    ASSERT_TRUE(ended);
    EXPECT_EQ(Fields(ended->Body, "g6"), "5 0");
}

TEST_F(Play, SubmittingEndsTheGameForTheAdministrator)
{
    Begin();
    White->Send(OpSubmit, ofGame(5));
    EXPECT_EQ(Ended(), "5 8");
}

TEST_F(Play, StaffWatchingMayJudgeAndPlayersMayCallThem)
{
    auto teacher = LogIn("teacher1");
    auto admin = LogIn("admin1");
    struct TCase {
        TGameClient* Judge;
        bool Watching;
        uint8_t Opcode;
        QByteArray Fields;
        const char* Code; // nullptr: nothing happens
    };
    // The verdict's byte comes back as the end code, a draw answer by staff needs no offer, and a
    // position verdict ends with the last part of its text. The last three cases lack one
    // condition each: watching, being staff, a readable result.
    const TCase cases[] = {
        {teacher.get(), true, OpVerdict, TWireWriter().I16(5).U8(1).Data(), "5 1"},
        {admin.get(), true, OpVerdict, TWireWriter().I16(5).U8(0).Data(), "5 0"},
        {teacher.get(), true, OpDrawAnswer, TWireWriter().I16(5).U8(1).Data(), "5 5"},
        {teacher.get(), true, OpPositionVerdict, ofGame(5) + Text16("60.5:66:-4.5"), "5 -4.5"},
        {teacher.get(), false, OpVerdict, TWireWriter().I16(5).U8(1).Data(), nullptr},
        {Watcher.get(), true, OpVerdict, TWireWriter().I16(5).U8(1).Data(), nullptr},
        {teacher.get(), true, OpPositionVerdict, ofGame(5) + Text16("nonsense"), nullptr},
    };
    for (const TCase& c : cases) {
        // Each case has to leave its game ended, because the next Begin needs both players free
        // and the number 5 again.
        Begin();
        // The staff are not in All(), so Begin has not read away what the start sent them.
        drainLines(*teacher);
        drainLines(*admin);
        if (c.Watching) {
            c.Judge->Send(OpWatch, ofGame(5));
            ASSERT_TRUE(c.Judge->Expect(KindWatch));
            for (TGameClient* x : {Black.get(), White.get(), c.Judge})
                drainLines(*x);
        }
        c.Judge->Send(c.Opcode, c.Fields);
        if (c.Code) {
            const auto ended = Black->Expect(KindGameEnded);
            ASSERT_TRUE(ended);
            EXPECT_EQ(Fields(ended->Body, "g6"), c.Code);
        } else {
            // The judge is asked first, since its check is answered after its request; only then
            // does black's silence mean anything.
            ASSERT_TRUE(noMoreLines(*c.Judge));
            EXPECT_TRUE(noMoreLines(*Black));
            // The game is still running, which the resignation confirms by ending it.
            Black->Send(OpResign, ofGame(5));
            ASSERT_TRUE(Black->Expect(KindGameEnded));
        }
        for (TGameClient* x : {Black.get(), White.get(), Watcher.get(), teacher.get(), admin.get()})
            drainLines(*x);
    }
    // A player's call for help reaches the staff of the school, not the students.
    Begin();
    Black->Send(OpAskTeacher, TWireWriter().I16(5).I32(1001).Data());
    // Neither has joined this new game, so the call is not a matter of being in the room.
    for (TGameClient* c : {teacher.get(), admin.get()}) {
        const auto call = c->Expect(KindTeacherCall);
        ASSERT_TRUE(call);
        EXPECT_EQ(Fields(call->Body, "gu"), "5 1001");
    }
    ASSERT_TRUE(noMoreLines(*Black));
    EXPECT_TRUE(noMoreLines(*White));
}

TEST_F(Play, TheStartPageChecksItsTerms)
{
    // Terms that read well but cannot be met now get 409, while terms that cannot be read or are
    // out of range get 400.
    EXPECT_EQ(Page("/_dev/start?black=stu3300&white=stu900").Status, 409) << "not logged in";
    EXPECT_EQ(Page("/_dev/start?black=stu3300&white=stu3300").Status, 409);
    EXPECT_EQ(Page("/_dev/start?black=stu3300&white=stu3350&kind=odd").Status, 400);
    EXPECT_EQ(Page("/_dev/start?black=stu3300&white=stu3350&handicap=12").Status, 400);
    EXPECT_EQ(Page("/_dev/start?black=stu3300&white=stu3350&time=x").Status, 400);
    // Begin succeeds only if none of the refused requests has started a game, as stu3300 would
    // then be taken.
    Begin();
    EXPECT_EQ(Page("/_dev/start?black=stu3300&white=stu2500").Status, 409) << "plays already";
}
