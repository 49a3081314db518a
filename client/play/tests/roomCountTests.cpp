// Counting and the game's end: the packed position, the dead-stone map, the score, marking,
// submitting and agreeing, going on playing, the result codes and the animation.
#include "fakeOwner.h"

#include <QLabel>
#include <QProgressBar>

#include "client/play/roomCount.h"

namespace room_test {
namespace {

// Follows a game from the last move to its result. The first tests cover the pure parts: packing a
// position, reading a dead-stone map and turning counts into a score. The next ones bring a room
// into counting with a 250012 line, then mark stones, submit or answer results, or go back to
// playing. The last group ends games with result codes and compares log, sound, pictures and
// animation. Server lines, dialog answers and timers are all fed by hand, and stores of words,
// boxes and sounds are emptied before each step that is judged.
TEST(RoomCount, PackedPositionHasColumnsAsGroups)
{
    play::TPointTable points{};
    points[0][1] = 1;  // B-A: column 2, row 1
    points[18][0] = 2; // A-T: column 1, row 19
    const play::TPackedPosition packed = play::PackPosition(points);
    for (size_t k = 0; k < packed.size(); ++k) {
        // Each of the 19 columns takes five fields, and a field holds four points of two bits
        // each. B-A is column 2, row 1: field 5, place 0, value 1. A-T is column 1, row 19: index
        // 18 falls in field 18 / 4 = 4 at place 2, so white's 2 is shifted by four bits and gives
        // 32.
        const int expected = k == 5 ? 1 : k == 4 ? 32 : 0;
        EXPECT_EQ(packed[k], expected) << k;
    }
    EXPECT_TRUE(play::PackedText(packed).startsWith("0`0`0`0`32`1`0`"));
    // 19 * 5 = 95 separators, since the last field is closed by one too.
    EXPECT_EQ(play::PackedText(packed).count(u'`'), 95);
}

TEST(RoomCount, DeadStoneMapHasRowsAsGroups)
{
    QStringList fields(95, "0");
    // The layout matches the packed position but with rows as groups, so field 5 is the start of
    // row 2 here and not of column 2. The names come out by column: AB stands before CA although
    // CA's field is earlier.
    fields[5] = "1";  // group 1 (row 2), place 0 (column 1)
    fields[0] = "16"; // group 0 (row 1), place 2 (column 3)
    fields[1] = "2";  // a white point: not listed
    QStringList points;
    ASSERT_TRUE(play::ReadDeadStoneMap(fields.join('`') + '`', points));
    EXPECT_EQ(points, (QStringList{"AB", "CA"}));

    // One text has too few fields and the other is no number. The list still holds two points from
    // the good map, so this also shows that a failure empties it.
    for (const char* bad : {"1`2`3", "x"}) {
        EXPECT_FALSE(play::ReadDeadStoneMap(bad, points));
        EXPECT_TRUE(points.isEmpty());
    }
    // Four places of two bits reach 255 at most, so 256 cannot be a field.
    fields[7] = "256";
    EXPECT_FALSE(play::ReadDeadStoneMap(fields.join('`'), points));
}

TEST(RoomCount, ScoreTable)
{
    struct Case {
        int Black, White, BlackCaptures, WhiteCaptures;
        const char* Komi;
        const char *WhiteMu, *BlackMu, *Wire, *Info;
    };
    // White's total is points plus captures plus komi, black's is points plus captures. In the
    // first row that is 58 + 3 + 7.5 = 68.5 against 60 + 5 = 65. The wire text is white, black and
    // white minus black with its sign, so a plus means White wins. A komi of 0.0 scores like 0.5,
    // which leaves no draw on equal points.
    const Case cases[] = {
        {60, 58, 5, 3, "7.5", "68.5", "65", "68.5:65:+3.5", "白胜3.5目"},
        {70, 61, 0, 0, "7.5", "68.5", "70", "68.5:70:-1.5", "黑胜1.5目"},
        {68, 60, 0, 0, "7.5", "67.5", "68", "67.5:68:-0.5", "黑胜0.5目"},
        {60, 54, 0, 0, "6.5", "60.5", "60", "60.5:60:+0.5", "白胜0.5目"},
        {10, 10, 0, 0, "0.5", "10.5", "10", "10.5:10:+0.5", "白胜0.5目"},
        {10, 10, 0, 0, "0.0", "10.5", "10", "10.5:10:+0.5", "白胜0.5目"},
    };
    for (const Case& c : cases) {
        const play::TCountedResult r =
            play::CountResult(c.Black, c.White, c.BlackCaptures, c.WhiteCaptures, c.Komi);
        EXPECT_EQ(r.WhiteMu, QString(c.WhiteMu));
        EXPECT_EQ(r.BlackMu, QString(c.BlackMu));
        EXPECT_EQ(r.Wire, QString(c.Wire));
        EXPECT_EQ(r.Info, QString(c.Info));
    }
}

using CountTest = RoomTest;

TEST_F(CountTest, ASeatEnteringCountingOn19LinesSendsItsPositionAndWaits)
{
    // These are the two stones of the packing test, so the same leading fields are expected after
    // TIZI.
    Owner->Join(taBTSelfblack, "B[BA];W[AT];");
    TakeSounds();
    Owner->TakeWords();
    Owner->Line("250012 12 3");
    const QStringList words = Owner->TakeWords();
    ASSERT_EQ(words.size(), 1);
    EXPECT_TRUE(words[0].startsWith("TIZI 0`0`0`0`32`1`0`"));
    EXPECT_EQ(words[0].count(u'`'), 95);
    // On 19 lines the board takes no clicks for 3 s after the position is sent.
    EXPECT_FALSE(Owner->Board().CanClick);
    R().AdvanceTimers(3000);
    EXPECT_TRUE(Owner->Board().CanClick);

    EXPECT_EQ(TakeSounds(), QStringList{"wav/tarno_26.wav"});
    EXPECT_FALSE(R().Timer1->Enabled());
    EXPECT_FALSE(R().Image14->isHidden());
    EXPECT_EQ(R().Image14->x(), 26);
    EXPECT_EQ(R().Image15->x(), 126);
    EXPECT_TRUE(R().Image19->isHidden());
    EXPECT_TRUE(R().Image10->isHidden());
    EXPECT_FALSE(R().Image13->isHidden());
    EXPECT_FALSE(R().Layout7->isHidden());
    // The board switches to counting while the seat's own type is kept beside it.
    EXPECT_EQ(Owner->Board().BoardType(), taBTCalc);
    EXPECT_EQ(Owner->Board().OriBoardType, taBTSelfblack);
}

TEST_F(CountTest, CountingHintsBySchoolMatchAndSize)
{
    struct Case {
        bool Bisai;
        int Size;
        const char* Hint;
    };
    const Case cases[] = {
        {true, 19,
         "现在开始数棋，请标记棋盘上本方所有死子。如发现标记错误，请按[重新数棋]按钮后重新标记。"
         "如发现官子未收完，请点击[继续对局]。如有争议，请呼叫老师。"},
        {true, 13, "现在开始数棋，请标记棋盘上本方所有死子。如有死子未标记,结果将不正确。"},
        {false, 19,
         "系统已自动标记本方死子。如发现标记错误，请按[重新数棋]按钮后重新标记。如有争议，请将对局"
         "提交网管老师判决。"},
        {false, 13,
         "现在开始数棋，请标记棋盘上本方所有死子。如有死子未标记,结果将不正确。如有争议，请将对局提"
         "交网管老师判决。"},
    };
    for (const Case& c : cases) {
        TFakeOwner owner;
        owner.Join(taBTSelfwhite, "B[CC];", c.Size);
        // Must be set before the counting line arrives, because the hint and the buttons are
        // chosen at that moment.
        owner.Room->isBisai = c.Bisai;
        owner.TakeWords();
        owner.Line("250012 12 3");
        EXPECT_EQ(owner.Log().last(), QString(c.Hint));
        // With 13 lines no position is sent, and the board takes clicks at once because there is
        // nothing to wait for.
        EXPECT_EQ(owner.TakeWords().isEmpty(), c.Size == 13);
        EXPECT_EQ(owner.Board().CanClick, c.Size == 13);
        if (c.Bisai) {
            // A school match shows a third button, so the other two move apart, from 26 and 126 to
            // 2 and 151.
            EXPECT_EQ(owner.Room->Image14->x(), 2);
            EXPECT_EQ(owner.Room->Image15->x(), 151);
            EXPECT_FALSE(owner.Room->Image19->isHidden());
        }
    }
}

TEST_F(CountTest, TheScoreFromTerritoriesCapturesAndKomi)
{
    Owner->Join(taBTSelfblack, "B[CC];", 13);
    Owner->Line("250012 12 3");
    // Captures are read from these labels when the counts arrive, so they are filled in first.
    // Black gets 60 + 5 = 65; White gets 58 + 3 and a komi of 7.5, which makes 68.5.
    R().bkill->setText("5");
    R().wkill->setText("3");
    QString w = "CALCCH 60 58";
    R().BoardMessageHandler(w);
    EXPECT_EQ(R().whiteMu->text(), "68.5");
    EXPECT_EQ(R().blackMu->text(), "65");
    EXPECT_EQ(R().selfResultStr, "68.5:65:+3.5");
    EXPECT_EQ(R().selfResultInfo, "白胜3.5目");
}

TEST_F(CountTest, ASeatsMarkWaitsForTheEchoAWatchersIsAtOnce)
{
    // Each side has one chain of two stones, so marking one stone must change the count by 2.
    const QString moves = "B[CC];W[KK];B[CD];W[KL];";
    {
        TFakeOwner seat;
        seat.Join(taBTSelfblack, moves, 13);
        seat.Line("250012 12 3");
        seat.TakeWords();
        // The click just sends the request. The count stays at 0 until the 250013 line comes back,
        // and then the whole chain goes to White at once.
        seat.Click(3, 3);
        EXPECT_EQ(seat.TakeWords(), QStringList{"STONE CC"});
        EXPECT_EQ(seat.Room->wkill->text(), "0");
        // A seat marks only its own colour.
        seat.Click(10, 10);
        EXPECT_TRUE(seat.TakeWords().isEmpty());
        seat.Line("250013 12 CC");
        EXPECT_EQ(seat.Room->wkill->text(), "2");
        // A second click on a marked stone does not unmark it for a seat: it sends nothing and
        // points to the button, which asks for all marks to be undone. The count is back at 0 once
        // the 250031 line has arrived.
        seat.Click(3, 3);
        EXPECT_TRUE(seat.TakeWords().isEmpty());
        EXPECT_EQ(seat.Log().last(), "取消标记死子，请点击“重新数棋”");
        seat.Room->Image15Click();
        EXPECT_EQ(seat.TakeWords(), QStringList{"UNDOA"});
        seat.Line("250031 12 ");
        EXPECT_EQ(seat.Room->wkill->text(), "0");
    }
    {
        TFakeOwner watcher;
        watcher.Join(taBTObserve, moves, 13);
        watcher.Line("250012 12 3");
        watcher.TakeWords();
        // A watcher may mark either colour and needs no echo: the count changes with the click,
        // and a second click takes back that chain alone with UNDOR.
        watcher.Click(10, 10);
        EXPECT_EQ(watcher.TakeWords(), QStringList{"STONE KK"});
        EXPECT_EQ(watcher.Room->bkill->text(), "2");
        watcher.Click(10, 10);
        EXPECT_EQ(watcher.TakeWords(), QStringList{"UNDOR KK"});
        EXPECT_EQ(watcher.Room->bkill->text(), "0");
    }
}

TEST_F(CountTest, MarksOutsideCountingAreIgnored)
{
    Owner->Join(taBTSelfblack, "B[CC];W[KK];", 13);
    // The room is still playing, so the stone must stay on the board and no capture may be
    // counted.
    Owner->Line("250013 12 CC");
    EXPECT_EQ(Owner->At(3, 3), 1);
    EXPECT_EQ(R().wkill->text(), "0");
}

TEST_F(CountTest, SubmittingAsksAndIsSpacedTenSeconds)
{
    Owner->Join(taBTSelfblack, "B[CC];", 13);
    Owner->Line("250012 12 3");
    // Entering counting already computes a result from the unmarked board; without one there would
    // be nothing to submit.
    ASSERT_FALSE(R().selfResultStr.isEmpty());
    Owner->TakeWords();
    Answer({mrYes});
    R().Image14Click();
    EXPECT_EQ(TakeBoxes(), QStringList{"请确认棋盘上的死子都已正确标记，当前结果为 " +
                                       R().selfResultInfo + "是否提交结果？"});
    EXPECT_EQ(Owner->TakeWords(), QStringList{"SENDR " + R().selfResultStr});
    EXPECT_EQ(Owner->Log().last(), "本方提交数棋结果");
    // Too soon after the first press, and refused before the question is put: the store of boxes
    // was emptied above and holds just one box at the end, the one from the third press.
    R().Image14Click();
    EXPECT_EQ(Owner->Log().last(), "请不要频繁提交数棋结果！");
    R().AdvanceTimers(10000);
    // Once 10 s have passed the question is asked again, and No must leave the result unsent.
    Answer({mrNo});
    R().Image14Click();
    EXPECT_EQ(TakeBoxes().size(), 1);
    EXPECT_TRUE(Owner->TakeWords().isEmpty());
}

TEST_F(CountTest, TheOpponentsResultAndTheAnswers)
{
    Owner->Join(taBTSelfwhite, "B[CC];", 13);
    Owner->Line("250012 12 3");
    // Written by hand so that it differs from the second result received below and shows whose
    // numbers are sent.
    R().selfResultStr = "68.5:65:+3.5";
    Owner->TakeWords();
    Owner->Line("250014 12 68.5:65:+3.5");
    EXPECT_FALSE(R().Layout8->isHidden());
    EXPECT_EQ(R().dstjw->text(), "68.5目");
    EXPECT_EQ(R().dsjgb->text(), "65目");
    EXPECT_EQ(R().dsjg->text(), "白胜3.5目");
    R().Image7Click();
    EXPECT_TRUE(R().Layout8->isHidden());
    // The minus sign alone turns the text into a win for Black, with the number shown unsigned.
    Owner->Line("250014 12 60.5:70:-9.5");
    EXPECT_EQ(R().dsjg->text(), "黑胜9.5目");
    R().Image7Click();
    R().Image9Click();
    // The three presses together send these two words, both with 68.5:65:+3.5 and not with the
    // 60.5:70:-9.5 received last.
    EXPECT_EQ(Owner->TakeWords(), (QStringList{"AGREE 68.5:65:+3.5", "SENDR 68.5:65:+3.5"}));
}

TEST_F(CountTest, DeadStoneMapOncePerGame)
{
    QStringList fields(95, "0");
    fields[5] = "1";
    const QString map = fields.join('`');
    {
        TFakeOwner watcher;
        watcher.Join(taBTObserve, "B[QD];");
        watcher.TakeWords();
        // The watcher's board has no stone on A-B, yet the point is passed on: a watcher does not
        // match the map against the stones. The same map a second time has no effect.
        watcher.Line("800001 12 " + map);
        EXPECT_EQ(watcher.TakeWords(), QStringList{"STONE AB"});
        watcher.Line("800001 12 " + map);
        EXPECT_TRUE(watcher.TakeWords().isEmpty());
    }
    // A seat keeps the points holding stones, one per chain, black's chains first.
    QStringList points(95, "0");
    points[0] = "1";  // A-A (row 1, column 1)
    points[5] = "1";  // A-B
    points[10] = "1"; // A-C
    points[2] = "1";  // J-A: empty here
    TFakeOwner seat;
    seat.Join(taBTSelfblack, "B[QD];W[AA];B[DD];W[AB];");
    seat.Room->Setboardtype(taBTCalc);
    // Lets the 3 s in which a 19-line board takes no clicks run out, then drops any words from
    // entering counting, so that just the answer to the map is left.
    seat.Room->AdvanceTimers(3000);
    seat.TakeWords();
    // Row-major groups: A-A, A-B, A-C hold 1 at places 0 of groups 0, 1, 2.
    seat.Line("800001 12 " + points.join('`'));
    EXPECT_EQ(seat.TakeWords(), QStringList{"STONE AA"});
}

TEST_F(CountTest, GoingOnPlayingFromCounting)
{
    Owner->Join(taBTSelfblack, "B[CC];W[KK];", 13);
    R().isBisai = true;
    Owner->Line("250012 12 3");
    // Takes the white stone off as dead, so that the return to play has a mark to undo.
    Owner->Line("250013 12 KK");
    ASSERT_EQ(R().bkill->text(), "1");
    Owner->TakeWords();
    Answer({mrYes});
    // The button asks and then just sends the request. The room goes back to playing in the
    // separate call below, which puts the marked stone back, sets the captures to 0 and starts the
    // clock again.
    R().Image19Click();
    EXPECT_EQ(Owner->TakeWords(), QStringList{"CONTINUEDUIJU"});
    TakeBoxes();
    R().GameContinueFromCalc();
    EXPECT_EQ(R().boardtype(), taBTSelfblack);
    EXPECT_EQ(R().bkill->text(), "0");
    EXPECT_EQ(Owner->At(10, 10), 2);
    EXPECT_TRUE(R().Timer1->Enabled());
    EXPECT_TRUE(R().Layout7->isHidden());
    EXPECT_EQ(Owner->Log().last(), "不同意数棋结果，对局继续进行！！");
    ASSERT_EQ(Messages->Messages.size(), 1);
    EXPECT_EQ(Messages->Messages[0].Title, "比赛提示");
    EXPECT_EQ(Messages->Messages[0].Text, "不同意数棋结果，对局继续进行！");
}

// ----- the game's end

struct EndCase {
    const char* Name;
    TAliasBoardType Mode;
    // The total the case stands for; its parity decides whose turn it is when the game ends.
    int Moves;
    int Property;
    bool Bisai;
    const char* Code;
    QStringList Log;
    QStringList Sounds;
    int Animation; // -1 none
    const char* BlackPicture;
    const char* WhitePicture;
};

// Each test gets one EndCase as its parameter. The derived class changes just the policy, so both
// suites must meet the same expectations.
class GameEndTest : public RoomTest, public ::testing::WithParamInterface<EndCase> {
protected:
    // The game of the case ends with its code: the lines, the sound, the animation and the
    // pictures, and the room left idle.
    void EndTheGame();
};

// The same under the match client's policy, whose results are the lobby's.
class MatchGameEndTest : public GameEndTest {
protected:
    const play::TRoomPolicy& RoomPolicy() const override { return play::TRoomPolicy::Match(); }
};

TEST_P(GameEndTest, ResultLineSoundAnimationPicturesAndEarnings)
{
    EndTheGame();
}

TEST_P(MatchGameEndTest, ResultLineSoundAnimationPicturesAndEarnings)
{
    EndTheGame();
}

void GameEndTest::EndTheGame()
{
    const EndCase& c = GetParam();
    // A watched game is joined with one black move already played, which is why a watching case
    // must state 1 as its number of moves.
    if (c.Mode == taBTObserve) {
        Owner->Join(taBTObserve, "B[QD];");
    } else {
        Owner->NewGame(c.Mode, c.Property == 3 ? 5 : 0, c.Property);
        R().isBisai = c.Bisai;
        // With property 3 the game is started with 5 as second argument and four moves fewer are
        // played: a case of 9 plays 5. Four is even, so the turn still follows the parity of the
        // stated total.
        Owner->PlayMoves(c.Moves - (c.Property == 3 ? 4 : 0));
    }
    // An even number of moves leaves Black (1) to play, an odd one White (2). A set-up that went
    // wrong stops here, before the result is judged.
    ASSERT_EQ(R().CurrentColor, (c.Moves % 2) ? 2 : 1);
    // Remembered so that just the lines added by the ending are compared, not those of the joining
    // and the moves.
    const qsizetype before = Owner->Log().size();
    // Emptied so that an empty picture in the case means the ending set none, not that an old one
    // was overlooked.
    R().bpImage->ClearPicture();
    R().wpImage->ClearPicture();
    TakeSounds();
    Owner->Line(QStringLiteral("240004 12 ") + c.Code);
    EXPECT_EQ(Owner->Log().mid(before), c.Log);
    EXPECT_EQ(TakeSounds(), c.Sounds);
    EXPECT_EQ(!R().donghuaLayout->isHidden(), c.Animation >= 0);
    if (c.Animation >= 0) {
        EXPECT_EQ(R().NowDonghuaType, c.Animation);
    }
    EXPECT_EQ(R().bpImage->Picture(), QString(c.BlackPicture));
    EXPECT_EQ(R().wpImage->Picture(), QString(c.WhitePicture));
    // The room is idle with the replay buttons and takes no clicks.
    EXPECT_EQ(R().boardtype(), taBTLocal);
    EXPECT_FALSE(R().isPlaying);
    EXPECT_FALSE(Owner->Board().CanClick);
    EXPECT_FALSE(R().NormalLayout->isHidden());
    EXPECT_TRUE(R().playLayout->isHidden());
    EXPECT_FALSE(R().Timer1->Enabled());
}

const QString Lost = "你在对局中失利，获得1点勇气值！每天最多可获得5点勇气值。";
const QString Won = "你在对局中获胜，获得1点智慧值！每天最多可获得5点智慧值。";
const QString Short = "本对局结束时少于10手，棋谱不作记录，积分及胜负情况不发生变动！";

const std::vector<EndCase>& EndCases()
{
    // The rows turn on a few limits. With 9 moves the seat is told the game is too short, with 10
    // it earns a point, and property 3 earns even with 9. School matches and draws add no such
    // line. A signed number is a counted win, plus for White and minus for Black. For a seat,
    // animation 1 is its own win, 2 its loss and 0 a draw, and just its own picture changes. A
    // code not known is logged as it came and does nothing else visible.
    static const std::vector<EndCase> cases = {
        EndCase{"BlackSeatLoses",
                taBTSelfblack,
                10,
                1,
                false,
                "1",
                {"白中盘胜", Lost},
                {"wav/tarno_16.wav"},
                2,
                "radiz/lost.bmp",
                ""},
        EndCase{"WhiteSeatWins",
                taBTSelfwhite,
                10,
                1,
                false,
                "1",
                {"白中盘胜", Won},
                {"wav/tarno_16.wav"},
                1,
                "",
                "radiz/win.bmp"},
        EndCase{"ShortGameBlack",
                taBTSelfblack,
                9,
                1,
                false,
                "0",
                {"黑中盘胜", Short},
                {"wav/tarno_15.wav"},
                1,
                "radiz/win.bmp",
                ""},
        EndCase{"ShortGameWhite",
                taBTSelfwhite,
                9,
                1,
                false,
                "0",
                {"黑中盘胜", Short},
                {"wav/tarno_15.wav"},
                2,
                "",
                "radiz/lost.bmp"},
        EndCase{"ShortCaptureGameEarns",
                taBTSelfwhite,
                9,
                3,
                false,
                "0",
                {"黑中盘胜", Lost},
                {"wav/tarno_15.wav"},
                2,
                "",
                "radiz/lost.bmp"},
        EndCase{"WatchingCounted",
                taBTObserve,
                1,
                1,
                false,
                "-2.5",
                {"黑胜2.5目"},
                {},
                -1,
                "radiz/win.bmp",
                ""},
        EndCase{"Draw", taBTSelfblack, 10, 1, false, "5", {"和棋"}, {}, 0, "", ""},
        EndCase{"Judged",
                taBTSelfblack,
                10,
                1,
                false,
                "8",
                {"对局已提交网管老师判决，对局裁判结果将在次日公布！"},
                {"wav/tarno_29.wav"},
                -1,
                "",
                ""},
        EndCase{"SchoolMatch",
                taBTSelfwhite,
                10,
                1,
                true,
                "+7.5",
                {"白胜7.5目"},
                {"wav/tarno_23.wav"},
                1,
                "",
                "radiz/win.bmp"},
        EndCase{"WhiteSeatLosesOnTimeInASchoolMatch",
                taBTSelfwhite,
                10,
                1,
                true,
                "3",
                {"白超时负"},
                {"wav/tarno_18.wav"},
                2,
                "",
                "radiz/lost.bmp"},
        EndCase{"Unknown", taBTSelfwhite, 10, 1, false, "Q9", {"Q9"}, {}, -1, "", ""}};
    return cases;
}

// GoogleTest accepts letters, digits and underscores in these names and wants each one once per
// suite, so the Name of a new case has to keep to that.
std::string EndCaseName(const ::testing::TestParamInfo<EndCase>& Info)
{
    return Info.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Codes, GameEndTest, ::testing::ValuesIn(EndCases()), EndCaseName);
INSTANTIATE_TEST_SUITE_P(Codes, MatchGameEndTest, ::testing::ValuesIn(EndCases()), EndCaseName);

TEST_F(CountTest, LossOnTimeMarksTheLosersClock)
{
    // 3 is White's loss on time and 4 is Black's. The loser's bar shows time used, so it is filled
    // to 30, and the text of the wait for a lost opponent is set to zero.
    for (const char* code : {"3", "4"}) {
        TFakeOwner owner;
        owner.NewGame(taBTSelfblack);
        owner.Line(QStringLiteral("240004 12 ") + code);
        const bool whiteLost = QString(code) == "3";
        TMatchWindow& r = *owner.Room;
        EXPECT_EQ((whiteLost ? r.wpTimeText : r.bpTimeText)->text(), "超时负");
        EXPECT_EQ((whiteLost ? r.wptime : r.bptime)->value(), 30);
        EXPECT_EQ(r.brokentimeText->text(), "00:00");
    }
}

TEST_F(CountTest, TheAnimationRuns21FramesThenHides)
{
    Owner->NewGame(taBTSelfblack);
    Owner->PlayMoves(10);
    Owner->Line("240004 12 1");
    ASSERT_FALSE(R().donghuaLayout->isHidden());
    // A frame lasts 200 ms and four pictures repeat: frame 1 shows the first, frame 4 at 800 ms
    // the fourth, and frame 5 at 1000 ms the first again.
    R().AdvanceTimers(200);
    EXPECT_EQ(R().dhImage->Picture(), "shengfu/shu1.png");
    R().AdvanceTimers(600);
    EXPECT_EQ(R().dhImage->Picture(), "shengfu/shu4.png");
    R().AdvanceTimers(200);
    EXPECT_EQ(R().dhImage->Picture(), "shengfu/shu1.png");
    // 200 + 600 + 200 + 3000 = 4000 ms is frame 20, still visible. The next 200 ms bring frame 21,
    // which hides the panel and stops its timer.
    R().AdvanceTimers(3000);
    EXPECT_FALSE(R().donghuaLayout->isHidden());
    R().AdvanceTimers(200);
    EXPECT_TRUE(R().donghuaLayout->isHidden());
    EXPECT_FALSE(R().donghuaTimer->Enabled());
    EXPECT_EQ(R().NowDonghuaCount, 21);
}

TEST_F(CountTest, AMissingFrameEndsTheAnimationAndAReuseHidesIt)
{
    // This is the first picture shown to a seat that wins, so the animation has to give up on its
    // very first frame.
    Folder->Remove("shengfu/yin1.png");
    Owner->NewGame(taBTSelfblack);
    Owner->Line("240004 12 0");
    R().AdvanceTimers(200);
    EXPECT_TRUE(R().donghuaLayout->isHidden());

    // A room reused within the animation never shows the old result.
    R().ClearAll();
    Owner->NewGame(taBTSelfblack);
    // Losing uses other pictures, which are still in the folder, so the animation really runs when
    // the room is cleared.
    Owner->Line("240004 12 1");
    ASSERT_FALSE(R().donghuaLayout->isHidden());
    R().ClearAll();
    EXPECT_TRUE(R().donghuaLayout->isHidden());
    EXPECT_FALSE(R().donghuaTimer->Enabled());
}

} // namespace
} // namespace room_test
