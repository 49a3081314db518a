#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "go/record/New_aliasBoard.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/messageBox.h"

using namespace go;

namespace {

// A node as the number board reads it: its point or code and its neighbours in the line.
struct TNode {
    uint8_t x = 0, y = 0;
    TNode* preNode = nullptr;
    TNode* nextNode = nullptr;
    uint8_t XValue() const { return x; }
    uint8_t YValue() const { return y; }
};

// A line of nodes from 1-based (column, row) pairs; row 250 a pass, 251 a handicap.
struct TLine {
    TLine(std::initializer_list<std::pair<int, int>> Points)
    {
        for (auto [x, y] : Points) {
            Nodes.push_back(std::make_unique<TNode>(TNode{uint8_t(x), uint8_t(y)}));
            if (Nodes.size() > 1) {
                Nodes[Nodes.size() - 2]->nextNode = Nodes.back().get();
                Nodes.back()->preNode = Nodes[Nodes.size() - 2].get();
            }
        }
    }
    // The k-th node, from 1.
    const TNode* operator[](int k) const { return Nodes[k - 1].get(); }
    std::vector<std::unique_ptr<TNode>> Nodes;
};

// The numbered points as "column,row=number" (1-based), columns in the outer loop.
QString Numbers(const TNewNumericBoard& Board)
{
    QStringList Out;
    for (int x = 0; x < MaxBoardSize; ++x)
        for (int y = 0; y < MaxBoardSize; ++y)
            if (Board.Board[y][x] != 0)
                Out << QString("%1,%2=%3").arg(x + 1).arg(y + 1).arg(Board.Board[y][x]);
    return Out.join(u' ');
}

} // namespace

TEST(NumericBoard, NumbersTheLineUpToTheNode)
{
    const TLine Line{{4, 4}, {16, 16}, {4, 16}, {5, 4}, {16, 16}, {0, 250}};
    struct {
        int Upto;
        const char* Numbers;
        const char* Notes;
        int Last;
    } Cases[] = {
        {1, "4,4=1", "", 1},
        {3, "4,4=1 4,16=3 16,16=2", "", 3},
        // The fifth move stands where the second stood.
        {5, "4,4=1 4,16=3 5,4=4 16,16=5", "5=2;", 5},
        // A pass gets no number and leaves the last number of the move before it.
        {6, "4,4=1 4,16=3 5,4=4 16,16=5", "5=2;", 5},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Upto);
        TNewNumericBoard Board(19);
        Board.writeToCurrent(Line[c.Upto], 0);
        EXPECT_EQ(Numbers(Board), QString(c.Numbers));
        EXPECT_EQ(Board.GetEqualString(), QString(c.Notes));
        EXPECT_EQ(Board.GetLastNumber(), c.Last);
    }
}

// On a node, a handicap placement or a pass uses up a number; in move text it does not.
TEST(NumericBoard, HandicapAndPassNumbering)
{
    TNewNumericBoard Board(19);
    const TLine Handicap{{2, 251}, {16, 4}, {17, 3}};
    Board.writeToCurrent(Handicap[3], 0);
    EXPECT_EQ(Numbers(Board), QString("16,4=2 17,3=3"));
    EXPECT_EQ(Board.GetLastNumber(), 3);
    Board.writeFromString("B[Z2];W[QD];B[RC];");
    EXPECT_EQ(Numbers(Board), QString("16,4=1 17,3=2"));
    EXPECT_EQ(Board.GetLastNumber(), 2);
    Board.writeOnlyString("B[DD];W[WW];B[PD];W[DD];");
    EXPECT_EQ(Numbers(Board), QString("4,4=3 15,4=2"));
    EXPECT_EQ(Board.GetEqualString(), QString("3=1;"));
    EXPECT_EQ(Board.GetLastNumber(), 3);

    // A line whose only node is a handicap placement: no numbers and last number 0.
    Board.writeToCurrent(Handicap[1], 0);
    EXPECT_EQ(Numbers(Board), QString());
    EXPECT_EQ(Board.GetLastNumber(), 0);
    // A variation's first node is number 1 again.
    const TLine Variation{{3, 3}};
    Board.writeToCurrent(Variation[1], 0);
    EXPECT_EQ(Numbers(Board), QString("3,3=1"));
}

TEST(NumericBoard, ClearingKeepsTheLastNumber)
{
    TNewNumericBoard Board(19);
    const TLine Line{{4, 4}, {16, 16}};
    Board.writeToCurrent(Line[2], 0);
    Board.lastNumber = 40;
    Board.writeToCurrent(static_cast<const TNode*>(nullptr), 0);
    EXPECT_EQ(Numbers(Board), QString("4,4=1 16,16=2"));
    Board.EqualString = "3=1;";
    Board.Clear();
    EXPECT_EQ(Numbers(Board), QString());
    EXPECT_EQ(Board.GetEqualString(), QString());
    EXPECT_EQ(Board.GetLastNumber(), 40);
    Board.writeFromString("");
    EXPECT_EQ(Board.GetLastNumber(), 0);
}

// Move text is cut unit by unit: blocks after a move go with it, a legacy marker unit with
// its counted blocks is one unit without a number, and an unclosed block ends the scan.
TEST(NumericBoard, MoveTextUnits)
{
    struct {
        const char* Text;
        const char* Numbers;
        int Last;
    } Cases[] = {
        {"B[DD]<C a c /C>;W[EE];", "4,4=1 5,5=2", 2},
        {"B[QD];W[DD];B[VV]2<V W[QQ];B[DQ]; /V><V W[DQ];B[QQ]; /V>;B[CC];", "3,3=3 4,4=2 16,4=1",
         3},
        {"B[dd];w[ee];", "4,4=1 5,5=2", 2},
        {"B[DD];W[EE]<C never closed", "4,4=1", 7},
        {"B[DD];W[0E];B[EI];", "4,4=1", 1},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Text);
        TNewNumericBoard Board(19);
        Board.lastNumber = 7;
        Board.writeFromString(c.Text);
        EXPECT_EQ(Numbers(Board), QString(c.Numbers));
        EXPECT_EQ(Board.GetLastNumber(), c.Last);
    }
    // A text ending in "]" leaves a count that is no number.
    TNewNumericBoard Board(19);
    EXPECT_THROW(Board.writeFromString("B[DD];W[EE]"), EConvertError);
    EXPECT_EQ(Numbers(Board), QString("4,4=1"));
}

// Nodes, move text and stored numbers that name a point beyond the board write nothing;
// the numbering goes on as if the move had been numbered.
TEST(NumericBoard, NothingWritesOutsideTheBoard)
{
    TNewNumericBoard Board(9);
    const TLine Line{{3, 3}, {10, 2}, {2, 21}, {22, 5}, {4, 4}};
    Board.writeToCurrent(Line[5], 0);
    EXPECT_EQ(Numbers(Board), QString("3,3=1 4,4=5"));
    EXPECT_EQ(Board.GetLastNumber(), 5);
    Board.writeToCurrent(Line[4], 0);
    EXPECT_EQ(Board.GetLastNumber(), 3);
    Board.writeFromString("B[CC];W[KB];B[UU];W[DD];");
    EXPECT_EQ(Numbers(Board), QString("3,3=1 4,4=4"));
    EXPECT_EQ(Board.GetLastNumber(), 4);

    EXPECT_TRUE(Board.SetNumber(8, 8, 12));
    EXPECT_FALSE(Board.SetNumber(9, 0, 13));
    EXPECT_FALSE(Board.SetNumber(0, 255, 13));
    EXPECT_EQ(Numbers(Board), QString("3,3=1 4,4=4 9,9=12"));
    EXPECT_THROW(TNewNumericBoard(22), std::out_of_range);
}

TEST(NumericBoard, ResetStartsOver)
{
    TNewNumericBoard Board(19);
    Board.writeFromString("B[DD];W[DD];");
    Board.Reset(13);
    EXPECT_EQ(Board.GetBoardSize(), 13);
    EXPECT_EQ(Numbers(Board), QString());
    EXPECT_EQ(Board.GetEqualString(), QString());
    EXPECT_EQ(Board.GetLastNumber(), 0);
    // The full form lets a size it cannot hold pass to the caller and keeps its state.
    Board.writeFromString("B[DD];");
    EXPECT_THROW(Board.Reset(30), std::out_of_range);
    EXPECT_EQ(Board.GetBoardSize(), 13);
    EXPECT_EQ(Board.GetLastNumber(), 1);
}

// The work board's form shows the failure and the mark of the step that failed.
TEST(NumericBoard, WorkFormReportsResetFailure)
{
    MessageRecorder()->Clear();
    work::TNewNumericBoard Board(19);
    Board.writeFromString("B[DD];");
    Board.Reset(0);
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList({"error in TNewNumericboard.Reset ::: 111"}));
    EXPECT_EQ(Board.GetBoardSize(), 19);
    EXPECT_EQ(Board.GetLastNumber(), 1);
    Board.Reset(9);
    EXPECT_EQ(Board.GetBoardSize(), 9);
    EXPECT_EQ(Board.GetLastNumber(), 0);
    EXPECT_EQ(MessageRecorder()->Texts().size(), 1);
    MessageRecorder()->Clear();
}

// The classroom's numbers differ from the others only at a line's first move that stands on
// no point: the last number of the filling before is kept (the others set it to 0).
TEST(NumericBoard, LessonFormKeepsTheLastNumberBeforeALine)
{
    const TLine Line{{4, 4}, {16, 16}, {5, 5},   {6, 6}, {7, 7},  {8, 8},
                     {9, 9}, {10, 10}, {11, 11}, {5, 5}, {0, 250}};
    const TLine NoPoint{{0, 0}, {3, 3}};
    const TLine FirstPass{{0, 250}};
    // Line's numbers once move 10 has been played where move 3 stood.
    const char* const Ten = "4,4=1 5,5=10 6,6=4 7,7=5 8,8=6 9,9=7 10,10=8 11,11=9 16,16=2";
    struct {
        const char* Name;
        const TNode* Upto;
        const char* Numbers;
        const char* Notes;
        int Last;      // the lesson form's last number, 7 before the filling
        int PlainLast; // the plain form's
    } Cases[] = {
        {"first move on a point", Line[1], "4,4=1", "", 1, 1},
        {"first move without a point", NoPoint[1], "", "", 7, 0},
        {"first move a pass", FirstPass[1], "", "", 7, 0},
        {"a move after a first node without a point", NoPoint[2], "3,3=2", "", 2, 2},
        {"move 10 where move 3 stood", Line[10], Ten, "10=3;", 10, 10},
        {"a pass as the current move", Line[11], Ten, "10=3;", 10, 10},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Name);
        lesson::TNewNumericBoard Board(19);
        TNewNumericBoard Plain(19);
        for (TNewNumericBoard* b : {static_cast<TNewNumericBoard*>(&Board), &Plain}) {
            b->lastNumber = 7;
            b->writeToCurrent(c.Upto, 0);
        }
        EXPECT_EQ(Numbers(Board), QString(c.Numbers));
        EXPECT_EQ(Board.GetEqualString(), QString(c.Notes));
        EXPECT_EQ(Board.GetLastNumber(), c.Last);
        EXPECT_EQ(Numbers(Plain), QString(c.Numbers));
        EXPECT_EQ(Plain.GetLastNumber(), c.PlainLast);
    }
}
