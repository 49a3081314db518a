// The game server's clocks in the room's form, the points of the move texts, and the rules
// board with simple ko.
#include <gtest/gtest.h>

#include <tuple>
#include <variant>
#include <vector>

#include "devserver/game/gameBoard.h"
#include "devserver/game/gameClock.h"
#include "devserver/game/gameRoom.h"

using namespace devserver::game;

TEST(GameClock, ValuesFollowTheRoomsForm)
{
    // Steps: a number charges that many milliseconds, "m" is a move made.
    struct TCase {
        int32_t FreeTime;
        std::vector<std::variant<int64_t, const char*>> Steps;
        int32_t Value;
        bool RunOut;
    };
    // Main time is shown in whole seconds, rounded down. After it come three periods of 30
    // seconds, shown as minus (periods left times 1000 plus seconds left). With 60 seconds free
    // and 125 charged, 65 fall into the periods: two are gone and 5 seconds of the last, so one
    // period and 25 seconds, -1025.
    const std::vector<TCase> cases{
        {60, {}, 60, false},
        {60, {int64_t(10000)}, 50, false},
        {60, {int64_t(10400)}, 49, false},
        {60, {int64_t(59500)}, 0, false},
        {60, {int64_t(60000)}, -3030, false},
        {60, {int64_t(65000)}, -3025, false},
        // A period that runs out takes the next.
        {60, {int64_t(89999)}, -3000, false},
        {60, {int64_t(90000)}, -2030, false},
        {60, {int64_t(125000)}, -1025, false},
        {60, {int64_t(150000)}, -1000, true},
        {60, {int64_t(400000)}, -1000, true},
        // A move inside a period starts it again; in main time it changes nothing.
        {60, {int64_t(65000), "m"}, -3030, false},
        {60, {int64_t(100000), "m"}, -2030, false},
        {60, {int64_t(130000), "m", int64_t(29000)}, -1001, false},
        {60, {int64_t(20000), "m"}, 40, false},
        {60, {int64_t(150000), "m"}, -1000, true},
        // Charged in pieces as in one.
        {60, {int64_t(30000), int64_t(30000), int64_t(30000)}, -2030, false},
        {0, {}, -3030, false},
        {-5, {}, -3030, false},
    };
    for (const TCase& c : cases) {
        TGameClock clock(c.FreeTime);
        for (const auto& step : c.Steps) {
            if (std::holds_alternative<int64_t>(step))
                clock.Charge(std::get<int64_t>(step));
            else
                clock.MoveMade();
        }
        EXPECT_EQ(clock.Value(), c.Value) << "free time " << c.FreeTime;
        // Value alone cannot tell a lost game: by the same rounding the last fraction of the last
        // period reads -1000 too, so RunOut is checked on its own.
        EXPECT_EQ(clock.RunOut(), c.RunOut) << "value " << c.Value;
    }
}

TEST(GameBoard, ReadsThePointsOfItsSize)
{
    struct TCase {
        const char* Text;
        int Size;
        const char* Read; // "" when it names no point
    };
    // Columns and rows skip I, so 19 lines end at T and 13 at N. WW is the pass, and Z with a
    // single digit from 2 up is a handicap placement whatever the size; Z1 and Z10 are not points.
    const TCase cases[] = {
        {"QD", 19, "QD"}, {"qd", 19, "QD"}, {"AA", 19, "AA"}, {"TT", 19, "TT"},
        {"TT", 13, ""},   {"NN", 13, "NN"}, {"WW", 19, "WW"}, {"Z2", 19, "Z2"},
        {"Z9", 13, "Z9"}, {"Z1", 19, ""},   {"Z10", 19, ""},  {"IA", 19, ""},
        {"UA", 19, ""},   {"A", 19, ""},    {"ABC", 19, ""},  {"", 19, ""},
    };
    for (const TCase& c : cases) {
        // A text that names no point gives an empty optional. It is turned into a null QString,
        // which Qt treats as equal to the empty text in the table.
        const auto p = ReadPoint(QString::fromLatin1(c.Text), c.Size);
        EXPECT_EQ(p ? p->Text() : QString(), QString::fromLatin1(c.Read)) << c.Text;
    }
    const auto qd = ReadPoint(u"QD", 19);
    ASSERT_TRUE(qd);
    EXPECT_EQ(qd->X, 15);
    EXPECT_EQ(qd->Y, 3);
}

namespace {
// Type keeps its default, which the board plays as a stone; only pass() sets another.
TPoint at(int X, int Y)
{
    TPoint p;
    p.X = uint8_t(X);
    p.Y = uint8_t(Y);
    return p;
}
TPoint pass()
{
    TPoint p;
    p.Type = TPoint::TType::Pass;
    return p;
}
} // namespace

TEST(GameBoard, AKoRetakeWaitsForAMoveElsewhere)
{
    // Black's stone at 9,9 lies far from the ko and merely keeps the colours alternating, so that
    // white can complete its shape.
    TGameBoard b(19);
    //   . B W .
    //   B W . W
    //   . B W .
    for (const auto& [colour, x, y] : std::vector<std::tuple<uint8_t, int, int>>{{Black, 1, 0},
                                                                                 {White, 2, 0},
                                                                                 {Black, 0, 1},
                                                                                 {White, 1, 1},
                                                                                 {Black, 1, 2},
                                                                                 {White, 3, 1},
                                                                                 {Black, 9, 9},
                                                                                 {White, 2, 2}}) {
        ASSERT_TRUE(b.Play(colour, at(x, y)));
    }
    // The point 2,1 lies inside white's shape, but the stone at 1,1 has its last liberty there and
    // is taken, which gives black's stone room.
    ASSERT_TRUE(b.Play(Black, at(2, 1)));
    // Lost counts the stones taken from the colour named, not those it has taken.
    EXPECT_EQ(b.Lost(White), 1);
    EXPECT_FALSE(b.Play(White, at(1, 1))) << "the retake brings the last position back";
    EXPECT_FALSE(b.Play(White, at(2, 1))) << "occupied";
    // A pass by each side is enough to lift the ko, without any change on the board. That the
    // retake then succeeds also shows that the two refused plays left the board untouched.
    ASSERT_TRUE(b.Play(White, pass()));
    ASSERT_TRUE(b.Play(Black, pass()));
    EXPECT_TRUE(b.Play(White, at(1, 1)));
    EXPECT_EQ(b.Lost(Black), 1);
}

TEST(GameBoard, SuicideIsRefusedAndARandomMoveIsLegal)
{
    TGameBoard b(19);
    // Black plays twice running: the board itself does not keep turns, that is left to the room.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{1, 0}, {0, 1}})
        ASSERT_TRUE(b.Play(Black, at(x, y)));
    // Both neighbours of the corner are black and have other liberties, so a white stone there
    // would take nothing and have none of its own.
    EXPECT_FALSE(b.Play(White, at(0, 0)));
    // The fixed seed gives the same 200 moves on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int i = 0; i < 200; ++i) {
        const uint8_t colour = i % 2 ? White : Black;
        const auto p = b.RandomLegal(colour, random);
        ASSERT_TRUE(p);
        // RandomLegal only proposes a point; playing it here checks the proposal against the
        // board's own rules.
        ASSERT_TRUE(b.Play(colour, *p)) << p->Text().toStdString();
    }
}

TEST(GameRoom, TakesMovesInTurnAndKeepsTheirTexts)
{
    // The terms are the kind, the main time in seconds and the handicap. The last argument is the
    // starting time, and the times given to Move are milliseconds on that same scale, not
    // durations.
    TGameRoom room(5, {TGameKind::Normal, 600, 0}, "b", "w", 0);
    QString text;
    EXPECT_EQ(room.Move(White, "QD", 0, text), TGameRoom::TMove::Refused);
    EXPECT_EQ(room.Move(Black, "QD", 1000, text), TGameRoom::TMove::Played);
    EXPECT_EQ(text, "B[QD]");
    EXPECT_EQ(room.Move(White, "WW", 2000, text), TGameRoom::TMove::Played);
    EXPECT_EQ(text, "W[WW]");
    EXPECT_EQ(room.Move(Black, "Z2", 2000, text), TGameRoom::TMove::Refused);
    EXPECT_EQ(room.Moves(), "B[QD];W[WW];");
    // Black moved at 1000 and white at 2000, so each has been charged one second. The refused Z2
    // at 2000 adds nothing.
    EXPECT_EQ(room.ClockValue(Black), 599);
    EXPECT_EQ(room.ClockValue(White), 599);

    TGameRoom handicap(6, {TGameKind::Normal, 600, 3}, "b", "w", 0);
    EXPECT_EQ(handicap.Move(Black, "QD", 0, text), TGameRoom::TMove::Refused);
    EXPECT_EQ(handicap.Move(Black, "Z2", 0, text), TGameRoom::TMove::Refused);
    EXPECT_EQ(handicap.Move(Black, "Z3", 0, text), TGameRoom::TMove::Played);
    EXPECT_EQ(text, "B[Z3]");
    EXPECT_EQ(handicap.ToMove(), White);
    EXPECT_EQ(Komi(handicap.Terms()), "0.5");

    TGameRoom capture(7, {TGameKind::Capture, 300, 3}, "b", "w", 0);
    EXPECT_EQ(capture.Moves(), QString::fromLatin1(CaptureStart));
    // The four stones of the opening position count as moves, which matters for rules that go by
    // the number of moves.
    EXPECT_EQ(capture.MoveCount(), 4);
    EXPECT_EQ(capture.Move(Black, "GG", 0, text), TGameRoom::TMove::Refused);
    EXPECT_EQ(capture.Move(Black, "AA", 0, text), TGameRoom::TMove::Played);
}

TEST(GameRoom, ClocksStopWhileAPlayerIsAwayAndWhileCounting)
{
    TGameRoom room(5, {TGameKind::Normal, 600, 0}, "b", "w", 0);
    // Leaving settles the clocks first: black is charged the 10 seconds up to this moment, and
    // nothing while white is away.
    room.SetGone(White, true, 10000);
    room.Sync(200000);
    EXPECT_EQ(room.ClockValue(Black), 590);
    room.SetGone(White, false, 200000);
    room.Sync(205000);
    // Only the five seconds after white's return are added, 590 to 585.
    EXPECT_EQ(room.ClockValue(Black), 585);
    room.StartCounting(205000);
    room.Sync(900000);
    EXPECT_EQ(room.ClockValue(Black), 585);
    QString text;
    // The move is refused because counting has begun, though black is to move and has time left.
    EXPECT_EQ(room.Move(Black, "QD", 900000, text), TGameRoom::TMove::Refused);
}

TEST(GameRoom, ALateMoveIsALossOnTime)
{
    TGameRoom room(5, {TGameKind::Normal, 10, 0}, "b", "w", 0);
    QString text;
    // Ten seconds of main time and three periods of 30 make exactly 100 seconds; using all of it
    // is already a loss, and the move is not played.
    EXPECT_EQ(room.Move(Black, "QD", 10000 + 90000, text), TGameRoom::TMove::TimeLoss);
    EXPECT_TRUE(room.RunOut(Black));
}

TEST(GameRoom, TheCaptureGamesDrawRuleHoldsAtItsMoveWithNoTargetTaken)
{
    // Target 3 has its draw rule at move 50 and target 5 at move 80. The other rows show that one
    // move less, or the move of another target, does not count.
    for (const auto& [target, moves, holds] :
         std::vector<std::tuple<int, int, bool>>{{3, 50, true}, {3, 49, false}, {5, 80, true},
                                                 {5, 50, false}, {4, 50, false}}) {
        TGameRoom room(5, {TGameKind::Capture, 300, target}, "b", "w", 0);
        QString text;
        // Quiet moves along the lower rows: nothing is taken.
        for (int i = room.MoveCount(); i < moves; ++i) {
            // The room starts with four moves, so i is 4 at first and k counts each colour's
            // stones from 0: move 4 is AA and move 5 is AN.
            const int k = (i - 4) / 2;
            // A row takes 13 stones, so the three rows per colour last for k up to 38, enough for
            // the 80 moves of the longest case.
            const QChar row = QLatin1Char(i % 2 == 0 ? "ACE"[k / 13] : "NLK"[k / 13]);
            // From the ninth column on one is added to step over I: k of 8 gives J and 12 gives N.
            const QString point = QString(QChar(u'A' + (k % 13 < 8 ? k % 13 : k % 13 + 1))) + row;
            ASSERT_EQ(room.Move(i % 2 == 0 ? Black : White, point, 0, text),
                      TGameRoom::TMove::Played)
                << point.toStdString();
        }
        EXPECT_EQ(room.AtCaptureDrawRule(), holds) << target << " " << moves;
    }
}
