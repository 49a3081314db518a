// One move's road through the room: proposals, the echo, the turn flag, passes, the handicap,
// loading a game under way, the counter and the capture counts.
#include "fakeOwner.h"

#include <QLabel>

namespace room_test {
namespace {

using MovesTest = RoomTest;

// Q16, the point of the first examples: column Q (16), row D (4).
constexpr int QCol = 16, DRow = 4;

// Points are written column first, then row, in letters that skip I, so column 16 is Q and row 4
// is D. The click sends the proposal and closes canStep; the stone, the counter, the clock and the
// colour to move change when the move line arrives.
TEST_F(MovesTest, SeatProposesOnItsTurnAndTheStoneAppearsOnlyOnTheEcho)
{
    Owner->NewGame(taBTSelfblack);
    Owner->TakeWords();
    Owner->Click(QCol, DRow);
    EXPECT_EQ(Owner->TakeWords(), QStringList{"STEP QD"});
    EXPECT_EQ(Owner->At(QCol, DRow), 0);
    EXPECT_FALSE(R().canStep);
    // A second quick click before the echo sends nothing.
    Owner->Click(QCol, DRow);
    EXPECT_TRUE(Owner->TakeWords().isEmpty());

    Owner->Line("250001 12 600 590 B[QD]");
    EXPECT_EQ(Owner->At(QCol, DRow), 1);
    EXPECT_TRUE(R().canStep);
    // Colours are 1 for black and 2 for white, on the board and in CurrentColor alike.
    EXPECT_EQ(R().CurrentColor, 2);
    EXPECT_EQ(R().stepcount->text(), "第1手");
    EXPECT_EQ(R().blackTime(), 590);
    // White is to move: black's marker is off, so its clicks propose nothing.
    EXPECT_FALSE(Owner->Board().NowShowMoveIndicator);
    Owner->Click(4, 4);
    EXPECT_TRUE(Owner->TakeWords().isEmpty());
}

// The mirror of the black seat: a white seat starts with its marker off, and black's move is what
// lets it propose.
TEST_F(MovesTest, WhiteSeatsMarkerTurnsOnWithBlacksMove)
{
    Owner->NewGame(taBTSelfwhite);
    EXPECT_FALSE(Owner->Board().NowShowMoveIndicator);
    Owner->Line("250001 12 600 590 B[QD]");
    EXPECT_TRUE(Owner->Board().NowShowMoveIndicator);
    Owner->TakeWords();
    Owner->Click(4, 16);
    EXPECT_EQ(Owner->TakeWords(), QStringList{"STEP DQ"});
}

// Each case gets a fresh owner, and the word goes straight to BoardMessageHandler, past the
// board's own click checks. The silence therefore has to come from the room's mode and not from a
// board that refused the click.
TEST_F(MovesTest, ProposalsOutsideAPlayingSeatAreNotSent)
{
    struct Case {
        const char* Name;
        std::function<void(TFakeOwner&)> Setup;
    };
    const Case cases[] = {
        {"waiting for a disconnected opponent",
         [](TFakeOwner& o) {
             o.NewGame(taBTSelfblack);
             o.Line("250021 12 55");
         }},
        {"watching",
         [](TFakeOwner& o) {
             o.Join(taBTObserve, "");
             o.Board().NowShowMoveIndicator = true;
         }},
        {"counting",
         [](TFakeOwner& o) {
             o.NewGame(taBTSelfblack);
             o.Line("250012 12 3");
             o.Board().SetBoardType(taBTSelfblack); // a click that would propose
         }},
        {"idle", [](TFakeOwner&) {}},
    };
    for (const Case& c : cases) {
        TFakeOwner owner;
        c.Setup(owner);
        owner.TakeWords();
        QString msg = "STEP QD";
        owner.Room->BoardMessageHandler(msg);
        EXPECT_TRUE(owner.TakeWords().isEmpty()) << c.Name;
    }
}

// With no handler the word is dropped and canStep stays true, so the same proposal can go out once
// the event is set again. Had the turn closed on an unsent word, no echo would come to reopen it.
TEST_F(MovesTest, WordsAreSentOnlyWhileTheEventIsAssigned)
{
    Owner->NewGame(taBTSelfblack);
    R().OnSendOut = nullptr;
    QString msg = "STEP QD";
    R().BoardMessageHandler(msg);
    // The turn stays open: nothing was proposed.
    EXPECT_TRUE(R().canStep);
    R().OnSendOut = [this](QString& m) { Owner->OnWord(m); };
    R().BoardMessageHandler(msg);
    R().Image18Click();
    EXPECT_EQ(Owner->TakeWords(), (QStringList{"STEP QD", "zoom"}));
}

TEST_F(MovesTest, TheSameMoveTwiceOnlyReopensTheTurn)
{
    Owner->NewGame(taBTSelfwhite);
    Owner->Line("250001 12 600 590 B[QD]");
    // Closed by hand, as after a proposal, so that the repeated line has something to reopen. The
    // history must still hold one move and the counter must stay at 1.
    R().canStep = false;
    Owner->Line("250001 12 600 590 B[QD]");
    EXPECT_TRUE(R().canStep);
    EXPECT_EQ(R().selfPu->Count(), 1);
    EXPECT_EQ(R().stepcount->text(), "第1手");
}

// A pass is proposed as a move to the point WW. After B[QD] white is to move, so black's button
// sends nothing.
TEST_F(MovesTest, PassButtonOnlyOnTheSeatsTurn)
{
    Owner->NewGame(taBTSelfblack);
    Owner->TakeWords();
    Owner->Room->Image10Click();
    EXPECT_EQ(Owner->TakeWords(), QStringList{"STEP WW"});
    Owner->Line("250001 12 600 590 B[QD]");
    Owner->Room->Image10Click();
    EXPECT_TRUE(Owner->TakeWords().isEmpty());
}

// The first pass leaves the clock running; the second in a row sends AGREECOUNT, stops Timer1 and
// puts HavePassed back to 0. Both seats answer this way, whichever colour passed last.
TEST_F(MovesTest, TwoPassesInARowAskToCountOnceAndStopTheClock)
{
    for (TAliasBoardType seat : {taBTSelfblack, taBTSelfwhite}) {
        TFakeOwner owner;
        owner.NewGame(seat);
        owner.Line("250001 12 600 600 B[QD]");
        owner.Line("250001 12 600 600 W[DD]");
        owner.TakeWords();
        owner.Line("250001 12 600 600 B[WW]");
        EXPECT_TRUE(owner.Room->Timer1->Enabled());
        owner.Line("250001 12 600 600 W[WW]");
        EXPECT_EQ(owner.TakeWords(), QStringList{"AGREECOUNT"}) << int(seat);
        EXPECT_FALSE(owner.Room->Timer1->Enabled());
        EXPECT_EQ(owner.Room->HavePassed, 0);
    }
}

// HavePassed counts passes in a row: B[WW] makes it 1, W[DD] clears it, and the second B[WW] makes
// it 1 again, one short of asking to count.
TEST_F(MovesTest, APassBetweenMovesAsksNothing)
{
    Owner->NewGame(taBTSelfblack);
    Owner->TakeWords();
    for (const char* move : {"B[WW]", "W[DD]", "B[WW]"})
        Owner->Line(QStringLiteral("250001 12 600 600 ") + move);
    EXPECT_TRUE(Owner->TakeWords().isEmpty());
    EXPECT_EQ(R().HavePassed, 1);
}

// The sound is for a seat whose opponent passed: a black seat hears white's pass and not its own.
// A watcher gets the short line without the hint about counting, and no sound.
TEST_F(MovesTest, PassLinesAndTheSoundOfTheOpponentsPass)
{
    struct Case {
        TAliasBoardType Mode;
        const char* Move;
        const char* Line;
        bool Sound;
    };
    const Case cases[] = {
        {taBTSelfwhite, "B[WW]", "黑方放弃一手。双方均放弃一手时，将自动进入数棋。", true},
        {taBTSelfblack, "B[WW]", "黑方放弃一手。双方均放弃一手时，将自动进入数棋。", false},
        {taBTSelfblack, "W[WW]", "白方放弃一手。双方均放弃一手时，将自动进入数棋。", true},
        {taBTObserve, "B[WW]", "黑方放弃一手", false},
        {taBTObserve, "W[WW]", "白方放弃一手", false},
    };
    for (const Case& c : cases) {
        TFakeOwner owner;
        if (c.Mode == taBTObserve)
            owner.Join(taBTObserve, "B[QD];");
        else
            owner.NewGame(c.Mode);
        // White's pass follows a black move. For the watcher this line repeats the move already
        // loaded.
        if (QString(c.Move).startsWith(u'W'))
            owner.Line("250001 12 600 600 B[QD]");
        TakeSounds();
        owner.Line(QStringLiteral("250001 12 600 600 ") + c.Move);
        EXPECT_EQ(owner.Log().last(), QString(c.Line)) << c.Move;
        EXPECT_EQ(TakeSounds().contains("wav/tarno_8.wav"), c.Sound) << c.Move << int(c.Mode);
    }
}

// The counter reads move 1 before any stone is down, and still reads move 1 after the first stone,
// so its text alone does not tell whether a move was made.
TEST_F(MovesTest, StartSelfGameOpensTheGame)
{
    Owner->NewGame(taBTSelfblack);
    EXPECT_EQ(R().stepcount->text(), "第1手");
    EXPECT_EQ(Owner->Log().last(), "对局开始");
    EXPECT_TRUE(TakeSounds().contains("wav/tarno_2.wav"));
    EXPECT_TRUE(R().Timer1->Enabled());
}

// The handicap goes out as STEP Z and the number of stones, from 2 up. With GameProperty 3 the
// same argument is the number of stones to capture, so 3 there must not place a handicap.
TEST_F(MovesTest, OnlyTheBlackSeatPlacesTheHandicapOutsideCaptureGames)
{
    struct Case {
        TAliasBoardType Seat;
        int Handicap;
        int Property;
        QStringList Words;
    };
    const Case cases[] = {
        {taBTSelfblack, 2, 1, {"STEP Z2"}}, {taBTSelfblack, 9, 1, {"STEP Z9"}},
        {taBTSelfblack, 1, 1, {}},          {taBTSelfwhite, 2, 1, {}},
        {taBTSelfblack, 3, 3, {}},
    };
    for (const Case& c : cases) {
        TFakeOwner owner;
        owner.NewGame(c.Seat, c.Handicap, c.Property);
        EXPECT_EQ(owner.TakeWords(), c.Words) << c.Handicap << " " << c.Property;
    }
}

// With Echo set the owner answers a proposal itself, so the stone stands as soon as Click returns.
// Black, white and black again give a counter of 3.
TEST_F(MovesTest, EchoPlaysASequenceAndTheCounterFollows)
{
    Owner->Echo = true;
    Owner->NewGame(taBTSelfblack);
    Owner->Click(QCol, DRow);
    EXPECT_EQ(Owner->At(QCol, DRow), 1);
    Owner->Line("250001 12 600 600 W[DD]");
    Owner->Click(3, 16);
    EXPECT_EQ(R().stepcount->text(), "第3手");
    EXPECT_EQ(Owner->TakeWords(), (QStringList{"STEP QD", "STEP CQ"}));
}

// Joining an empty game shows the start text, where a new game shows move 1. The capture sound is
// off after loading.
TEST_F(MovesTest, LoadingAnEmptyGameShowsTheStartAndRunsTheClock)
{
    Owner->Join(taBTSelfblack, "");
    EXPECT_EQ(R().stepcount->text(), "对局开始");
    EXPECT_TRUE(R().Timer1->Enabled());
    EXPECT_FALSE(R().playeatsound);
}

// Ten moves ending in white's ko capture at D4; black's retake at E4 repeats the position two
// moves back.
const QString KoGame = "B[CD];W[EC];B[DC];W[EE];B[DE];W[FD];B[ED];W[QP];B[QD];W[DD];";

// White's D4 took the black stone at E4 and is left with that one liberty, so retaking at once
// would restore the position after move 9. The board can refuse this on the first click only if
// loading also filled its history of positions.
TEST_F(MovesTest, AGameJoinedUnderWayHoldsKoFromTheFirstNewMove)
{
    Owner->Join(taBTSelfblack, KoGame);
    EXPECT_EQ(R().stepcount->text(), "第10手");
    // These are asserted because the refused click proves nothing unless E4 is empty and white
    // stands on D4.
    ASSERT_EQ(Owner->At(5, 4), 0);
    ASSERT_EQ(Owner->At(4, 4), 2);
    EXPECT_EQ(R().CurrentColor, 1);
    Owner->TakeWords();
    Owner->Click(5, 4);
    EXPECT_TRUE(Owner->TakeWords().isEmpty());
    // Elsewhere black may play.
    Owner->Click(10, 10);
    EXPECT_EQ(Owner->TakeWords(), QStringList{"STEP KK"});
}

// Only the policy changes; the same clicks and lines as above then show what depends on it.
class MatchMovesTest : public RoomTest {
protected:
    const play::TRoomPolicy& RoomPolicy() const override { return play::TRoomPolicy::Match(); }
};

TEST_F(MatchMovesTest, TheMatchRoomDoesNotSeedTheHistory)
{
    Owner->Join(taBTSelfblack, KoGame);
    Owner->TakeWords();
    Owner->Click(5, 4);
    EXPECT_EQ(Owner->TakeWords(), QStringList{"STEP ED"});
    EXPECT_EQ(R().tmpBoardForNow, nullptr);
}

// With no game on, the click goes to no one and black's stone is put on the board directly.
TEST_F(MatchMovesTest, TheMatchRoomPlaysClicksInTheIdleMode)
{
    Owner->Click(4, 4);
    EXPECT_TRUE(Owner->TakeWords().isEmpty());
    EXPECT_EQ(Owner->At(4, 4), 1);
}

// BLACKD counts dead black stones and so feeds white's captures, wkill and whitechi; WHITED feeds
// bkill and blackchi. The labels follow each report, while whitechi and blackchi keep the highest
// count so far. That is why WHITED 0 and then 2 again, as in a replay, makes no sound.
TEST_F(MovesTest, CaptureCountsAndTheCaptureSound)
{
    Owner->NewGame(taBTSelfblack);
    struct Step {
        const char* Word;
        bool Eat;
    };
    // The counts as the board reports them; a replay re-reports the same counts.
    const Step steps[] = {{"BLACKD 1", true},  {"BLACKD 1", false}, {"WHITED 2", true},
                          {"WHITED 0", false}, {"WHITED 2", false}, {"BLACKD 3", true}};
    for (const Step& s : steps) {
        TakeSounds();
        QString w = s.Word;
        R().BoardMessageHandler(w);
        EXPECT_EQ(TakeSounds().contains("wav/eat.wav"), s.Eat) << s.Word;
    }
    EXPECT_EQ(R().wkill->text(), "3");
    EXPECT_EQ(R().bkill->text(), "2");
    EXPECT_EQ(R().whitechi, 3);
    EXPECT_EQ(R().blackchi, 2);

    // Neither without the tab's permission nor with the sounds off.
    R().playeatsound = false;
    QString w = "BLACKD 5";
    R().BoardMessageHandler(w);
    R().playeatsound = true;
    R().changeCanPlayWav(false);
    w = "WHITED 6";
    R().BoardMessageHandler(w);
    EXPECT_TRUE(TakeSounds().isEmpty());
    EXPECT_EQ(R().wkill->text(), "5");
}

// Dead stones reported in counting are not captures of the game: the label shows 4, but whitechi
// stays 0.
TEST_F(MovesTest, CountsShowInEveryModeButGrowOnlyOutsideCounting)
{
    Owner->Join(taBTObserve, "B[QD];");
    R().Setboardtype(taBTCalc);
    QString w = "BLACKD 4";
    R().BoardMessageHandler(w);
    EXPECT_EQ(R().wkill->text(), "4");
    EXPECT_EQ(R().whitechi, 0);
}

// From move 3 of 3, -4 lands on move 1, -5 on move 3 and -2 one move back, on 2. The capture sound
// stays off meanwhile.
TEST_F(MovesTest, ReplayButtonsBrowseOutsideCounting)
{
    Owner->Join(taBTLocal, "B[QD];W[DD];B[QQ];");
    R().ReplayButtonUp(-4);
    EXPECT_EQ(R().selfPu->GetCurrentStep()->StepCount, 1);
    EXPECT_EQ(R().stepcount->text(), "第1手");
    R().ReplayButtonUp(-5);
    EXPECT_EQ(R().selfPu->GetCurrentStep()->StepCount, 3);
    EXPECT_EQ(R().stepcount->text(), "第3手");
    R().ReplayButtonUp(-2);
    EXPECT_EQ(R().selfPu->GetCurrentStep()->StepCount, 2);
    // The counter names the move the board shows.
    EXPECT_EQ(R().stepcount->text(), "第2手");
    EXPECT_FALSE(R().playeatsound);
}

} // namespace
} // namespace room_test
