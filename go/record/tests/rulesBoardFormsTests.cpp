// The main client's forms of the rules board and the move-number board, each against the
// full form on the same moves.
#include <gtest/gtest.h>
#include <type_traits>

#include "go/record/New_aliasBoard.h"
#include "platform/ui/messageBox.h"

using namespace go;

namespace {

// Each move is column, row, colour and way, as inStep takes them. The handler logs a code before
// clearing it, and an emptied "6" tells the board that the position is new, so the move stands.
template <class TBoard> QStringList Play(const std::vector<std::array<uint8_t, 4>>& Moves)
{
    TBoard Board(19);
    QStringList Log;
    Board.OnMessage = [&Log](QString& Msg) {
        Log << Msg;
        if (Msg == u"6")
            Msg.clear();
    };
    for (const auto& m : Moves)
        Board.inStep(m[0], m[1], m[2], m[3]);
    return Log;
}

// Called with 0, the int overload is the better match, but it exists only if Reset accepts a
// uint8_t; otherwise this one answers. No board is built, since the call to Reset is never
// evaluated.
template <class TBoard> bool Offers(...) { return false; }
template <class TBoard, class = decltype(std::declval<TBoard&>().Reset(uint8_t(9)))>
bool Offers(int)
{
    return true;
}

} // namespace

TEST(RulesBoardForms, OnlyTheProblemFormReportsTakenStones)
{
    // A replayed move, way 1, sends no "6". The occupied point sends "1" without a "23 " before
    // it, as it is refused before any stones are listed.
    struct Case {
        const char* name;
        std::vector<std::array<uint8_t, 4>> moves;
        QStringList problem;  // what the problem form sends
    } cases[] = {
        {"a move that takes nothing", {{3, 3, 1, 0}}, {"23 ", "6"}},
        // White at A1 (0,0) surrounded by black at B1 and A2.
        {"a replayed capture",
         {{0, 0, 2, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}},
         {"23 ", "23 ", "23 A1;", "22 W 1"}},
        {"a pass", {{0, 250, 1, 0}}, {}},
        {"a handicap", {{4, 251, 1, 0}}, {}},
        {"an occupied point", {{3, 3, 1, 1}, {3, 3, 2, 0}}, {"23 ", "1"}},
    };
    for (const Case& c : cases) {
        const QStringList problem = Play<fordead::TaliasRealBoard>(c.moves);
        EXPECT_EQ(problem, c.problem) << c.name;
        QStringList without = problem;
        // The other two forms must send the same codes in the same order, less the "23 " ones.
        without.removeIf([](const QString& m) { return m.startsWith(u"23 "); });
        EXPECT_EQ(Play<forplay::TaliasRealBoard>(c.moves), without) << c.name;
        EXPECT_EQ(Play<forkecheng::TaliasRealBoard>(c.moves), without) << c.name;
    }
}

TEST(RulesBoardForms, OnlyThePlayFormOffersNoReset)
{
    EXPECT_FALSE(Offers<forplay::TNewNumericBoard>(0));
    EXPECT_TRUE(Offers<fordead::TNewNumericBoard>(0));
    EXPECT_TRUE(Offers<forkecheng::TNewNumericBoard>(0));
}

TEST(RulesBoardForms, LessonFormClearEmptiesNumbersAndKeepsTheLastNumber)
{
    forkecheng::TNewNumericBoard Numbers(19);
    // Playing D4 twice makes an entry in the equal string, so Clear has something to empty.
    Numbers.writeFromString("B[DD];W[EE];B[DD];");
    ASSERT_FALSE(Numbers.GetEqualString().isEmpty());
    const int32_t last = Numbers.GetLastNumber();
    // Emptied first, so that only a message raised by Clear itself can fail the last check.
    MessageRecorder()->Clear();
    Numbers.Clear();
    EXPECT_EQ(Numbers.GetEqualString(), QString());
    EXPECT_EQ(Numbers.GetLastNumber(), last);
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 19; ++x)
            ASSERT_EQ(Numbers.Board[y][x], 0);
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
}
