#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <random>
#include <set>

#include "go/record/New_aliasBoard.h"
#include "go/record/qipuText.h"

using namespace go;

namespace {

// A board with a recording handler: every code is logged, and "6" is answered from Answers
// (an empty answer, "the position is new", once they run out).
template <class TBoard> struct TWatched {
    explicit TWatched(uint8_t Size) : Board(Size)
    {
        Board.OnMessage = [this](QString& Msg) {
            Log << Msg;
            if (Msg == u"6")
                Msg = Answers.isEmpty() ? QString() : Answers.takeFirst();
        };
    }
    TBoard Board;
    QStringList Log;
    QStringList Answers;
};

// The position as rows of "." (empty), "X" (black) and "O" (white), top row first.
QString Diagram(const TaliasRealBoard& Board)
{
    QStringList Rows;
    for (int y = 0; y < Board.GetBoardSize(); ++y) {
        QString Row;
        for (int x = 0; x < Board.GetBoardSize(); ++x)
            Row += QStringLiteral(".XO?")[std::min<int>(Board.Board[y][x], 3)];
        Rows << Row;
    }
    return Rows.join(u'\n');
}

// Puts a position given as a diagram (rows joined by "\n") on the board.
void Place(TaliasRealBoard& Board, const QString& Text)
{
    const QStringList Rows = Text.split(u'\n');
    for (int y = 0; y < Rows.size(); ++y)
        for (int x = 0; x < Rows[y].size(); ++x)
            Board.SetPoint(x, y, uint8_t(QStringLiteral(".XO").indexOf(Rows[y][x])));
}

// Every value Board[y][x] can be read at, frame points included.
std::vector<uint8_t> AllCells(const TaliasRealBoard& Board)
{
    std::vector<uint8_t> Cells;
    for (int y = 0; y < MaxBoardSize; ++y)
        for (int x = 0; x < MaxBoardSize; ++x)
            Cells.push_back(Board.Board[y][x]);
    return Cells;
}

} // namespace

// The codes a move sends, and what it leaves, in the full form and in the work form (which
// sends everything but "23 ").
TEST(RulesBoard, MoveMessageSequences)
{
    // Black at C3 takes the white pair B3 A3 on its left and the stone C4 below it.
    const char* Capture = ".....\n"
                          "XX...\n"
                          "OO...\n"
                          "XXOX.\n"
                          "..X..";
    const char* Captured = ".....\n"
                           "XX...\n"
                           "..X..\n"
                           "XX.X.\n"
                           "..X..";
    // A corner point whose neighbours are white (single-stone suicide for black), and a
    // black stone beside one (two-stone suicide).
    const char* Eye = ".O...\n"
                      "O....\n"
                      ".....\n"
                      ".....\n"
                      ".....";
    const char* Pocket = "X.O..\n"
                         "OO...\n"
                         ".....\n"
                         ".....\n"
                         ".....";
    const char* Empty = ".....\n.....\n.....\n.....\n.....";
    struct {
        const char* Name;
        const char* Before;
        int x, y, Colour, Way;
        QStringList Answers;
        QStringList Messages;
        bool Stands;
        bool Cleared;
        const char* After;
    } Cases[] = {
        {"capture, new position",
         Capture,
         2,
         2,
         1,
         0,
         {},
         {"23 B3;A3;C4;", "6", "22 W 3"},
         true,
         false,
         Captured},
        {"capture, repeated position",
         Capture,
         2,
         2,
         1,
         0,
         {"OK 4"},
         {"23 B3;A3;C4;", "6", "8 4"},
         false,
         true,
         Capture},
        {"capture replayed",
         Capture,
         2,
         2,
         1,
         1,
         {},
         {"23 B3;A3;C4;", "22 W 3"},
         true,
         true,
         Captured},
        {"white captures",
         "X....\nO....\n.....\n.....\n.....",
         1,
         0,
         2,
         1,
         {},
         {"23 A1;", "22 B 1"},
         true,
         true,
         ".O...\nO....\n.....\n.....\n....."},
        {"quiet move, repeated position",
         Empty,
         2,
         2,
         1,
         0,
         {"OK 12"},
         {"23 ", "6", "7 12"},
         false,
         true,
         Empty},
        {"quiet move, new position",
         Empty,
         2,
         2,
         1,
         0,
         {},
         {"23 ", "6"},
         true,
         false,
         ".....\n.....\n..X..\n.....\n....."},
        {"quiet move replayed",
         Empty,
         2,
         2,
         2,
         1,
         {},
         {"23 "},
         true,
         true,
         ".....\n.....\n..O..\n.....\n....."},
        {"occupied point", Capture, 0, 2, 1, 0, {}, {"1"}, false, true, Capture},
        {"single-stone suicide", Eye, 0, 0, 1, 0, {}, {"23 ", "3"}, false, true, Eye},
        {"two-stone suicide", Pocket, 1, 0, 1, 0, {}, {"23 ", "1"}, false, true, Pocket},
        {"single-stone suicide replayed",
         Eye,
         0,
         0,
         1,
         1,
         {},
         {"23 "},
         true,
         true,
         "XO...\nO....\n.....\n.....\n....."},
        {"two-stone suicide replayed",
         Pocket,
         1,
         0,
         1,
         1,
         {},
         {"23 "},
         true,
         true,
         "XXO..\nOO...\n.....\n.....\n....."},
        {"pass", Capture, 0, 250, 1, 0, {}, {}, true, true, Capture},
        {"legacy marker unit", Capture, 3, 253, 2, 0, {}, {}, true, true, Capture},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Name);
        TWatched<TaliasRealBoard> Full(5);
        TWatched<work::TaliasRealBoard> Work(5);
        Place(Full.Board, c.Before);
        Place(Work.Board, c.Before);
        Full.Answers = Work.Answers = c.Answers;
        EXPECT_EQ(Full.Board.inStep(c.x, c.y, c.Colour, c.Way), c.Stands);
        EXPECT_EQ(Work.Board.inStep(c.x, c.y, c.Colour, c.Way), c.Stands);
        EXPECT_EQ(Full.Log, c.Messages);
        QStringList WorkMessages = c.Messages;
        WorkMessages.removeIf([](const QString& m) { return m.startsWith(u"23 "); });
        EXPECT_EQ(Work.Log, WorkMessages);
        EXPECT_EQ(Diagram(Full.Board), QString(c.After));
        EXPECT_EQ(Diagram(Work.Board), QString(c.After));
        EXPECT_EQ(Full.Board.isCleared, c.Cleared);
    }
}

// A non-zero rule type plays the suicide of two or more stones: the group comes off between
// "4" and "5", and the move is judged and reported like a capture of the mover's stones.
TEST(RulesBoard, PermittedSuicide)
{
    const char* Pocket = "X.O..\nOO...\n.....\n.....\n.....";
    const char* Gone = "..O..\nOO...\n.....\n.....\n.....";
    struct {
        const char* Name;
        int Way;
        QStringList Answers;
        QStringList Messages;
        bool Stands;
        const char* After;
    } Cases[] = {
        {"new position", 0, {}, {"23 ", "4", "5", "6", "22 B 2"}, true, Gone},
        {"repeated position", 0, {"OK 3"}, {"23 ", "4", "5", "6", "7 3"}, false, Pocket},
        {"replayed", 1, {}, {"23 ", "4", "5", "22 B 2"}, true, Gone},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Name);
        TWatched<TaliasRealBoard> Full(5);
        Full.Board.RuleType = 1;
        Place(Full.Board, Pocket);
        Full.Answers = c.Answers;
        EXPECT_EQ(Full.Board.inStep(1, 0, 1, c.Way), c.Stands);
        EXPECT_EQ(Full.Log, c.Messages);
        EXPECT_EQ(Diagram(Full.Board), QString(c.After));
    }
    TWatched<TaliasRealBoard> Full(5);
    Full.Board.RuleType = 1;
    Place(Full.Board, Pocket);
    QString Seen;
    Full.Board.OnMessage = [&](QString& Msg) {
        Seen = Diagram(Full.Board);
        Msg.clear();
    };
    EXPECT_TRUE(Full.Board.inStepCheck(1, 0, 1, 0));
    EXPECT_EQ(Seen, QString("XXO..\nOO...\n.....\n.....\n....."));
    EXPECT_EQ(Diagram(Full.Board), QString(Pocket));
    TWatched<TaliasRealBoard> Eye(5);
    Eye.Board.RuleType = 1;
    Place(Eye.Board, ".O...\nO....");
    EXPECT_FALSE(Eye.Board.inStep(0, 0, 1, 0));
    EXPECT_EQ(Eye.Log, QStringList({"23 ", "3"}));
}

// The check asks only "6" and always leaves the board as it found it.
TEST(RulesBoard, CheckAsksOnlyTheRepetitionQuestion)
{
    const char* Capture = ".....\nXX...\nOO...\nXXOX.\n..X..";
    struct {
        const char* Name;
        const char* Before;
        int x, y, Colour;
        QStringList Answers;
        QStringList Messages;
        bool Result;
    } Cases[] = {
        {"capture, new", Capture, 2, 2, 1, {}, {"6"}, true},
        {"capture, repeated", Capture, 2, 2, 1, {"OK 1"}, {"6"}, false},
        {"quiet, repeated", ".....\n.....\n.....\n.....\n.....", 1, 1, 2, {"OK 3"}, {"6"}, false},
        {"occupied", Capture, 0, 1, 2, {}, {}, false},
        {"suicide", ".O...\nO....\n.....\n.....\n.....", 0, 0, 1, {}, {}, false},
        {"pass", Capture, 0, 250, 1, {}, {}, true},
        // Colour 0 places nothing: the unchanged position is asked about while a neighbour
        // is free, and the point counts as suicide when none is.
        {"colour 0, free neighbour", Capture, 4, 0, 0, {}, {"6"}, true},
        {"colour 0, no free neighbour",
         ".O...\nO....\n.....\n.....\n.....",
         0,
         0,
         0,
         {},
         {},
         false},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Name);
        TWatched<TaliasRealBoard> Full(5);
        Place(Full.Board, c.Before);
        Full.Answers = c.Answers;
        EXPECT_EQ(Full.Board.inStepCheck(c.x, c.y, c.Colour, 0), c.Result);
        EXPECT_EQ(Full.Log, c.Messages);
        EXPECT_EQ(Diagram(Full.Board), QString(c.Before));
        EXPECT_TRUE(Full.Board.isCleared);
    }
}

// The question "6" is asked with the position after the move on the board.
TEST(RulesBoard, QuestionSeesThePositionAfterTheMove)
{
    TWatched<TaliasRealBoard> Full(5);
    Place(Full.Board, ".....\nXX...\nOO...\nXXOX.\n..X..");
    QString Seen;
    const auto Log = Full.Board.OnMessage;
    Full.Board.OnMessage = [&](QString& Msg) {
        if (Msg == u"6")
            Seen = Diagram(Full.Board);
        Log(Msg);
    };
    Full.Answers = {"OK 2", "OK 2"};
    EXPECT_FALSE(Full.Board.inStepCheck(2, 2, 1, 0));
    EXPECT_EQ(Seen, QString(".....\nXX...\n..X..\nXX.X.\n..X.."));
    EXPECT_FALSE(Full.Board.inStep(2, 2, 1, 0));
    EXPECT_EQ(Seen, QString(".....\nXX...\n..X..\nXX.X.\n..X.."));
}

TEST(RulesBoard, HandicapTable)
{
    struct {
        int Size, Stones;
        bool Stands;
        std::vector<std::pair<int, int>> Points; // 1-based column, row
    } Cases[] = {
        {19, 1, true, {{16, 16}}},
        {19, 4, true, {{16, 16}, {4, 4}, {16, 4}, {4, 16}}},
        {19, 5, true, {{16, 16}, {4, 4}, {16, 4}, {4, 16}, {10, 10}}},
        {19, 6, true, {{16, 16}, {4, 4}, {16, 4}, {4, 16}, {4, 10}, {16, 10}}},
        {19, 8, true, {{16, 16}, {4, 4}, {16, 4}, {4, 16}, {4, 10}, {16, 10}, {10, 4}, {10, 16}}},
        {19,
         9,
         true,
         {{16, 16}, {4, 4}, {16, 4}, {4, 16}, {4, 10}, {16, 10}, {10, 4}, {10, 16}, {10, 10}}},
        {13, 7, true, {{10, 10}, {4, 4}, {10, 4}, {4, 10}, {4, 7}, {10, 7}, {7, 7}}},
        {18, 4, true, {{15, 15}, {4, 4}, {15, 4}, {4, 15}}},
        {18, 5, false, {}},
        {18, 9, false, {}},
        {9, 2, false, {}},
        {9, 0, false, {}},
        {19, 0, true, {}},
        {19, 12, true, {}},
        {18, 12, true, {}},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.Size << " lines, " << c.Stones << " stones");
        TWatched<TaliasRealBoard> Full(c.Size);
        EXPECT_EQ(Full.Board.inStep(c.Stones, 251, 1, 0), c.Stands);
        EXPECT_EQ(Full.Log, c.Stands ? QStringList() : QStringList{"1"});
        EXPECT_EQ(Full.Board.isCleared, !c.Stands);
        std::set<std::pair<int, int>> Expected(c.Points.begin(), c.Points.end());
        for (int y = 0; y < c.Size; ++y)
            for (int x = 0; x < c.Size; ++x)
                EXPECT_EQ(Full.Board.Board[y][x], Expected.count({x + 1, y + 1}) ? 1 : 0)
                    << x << "," << y;
    }
}

// Handicap stones go over whatever stands, with no capture and no code.
TEST(RulesBoard, HandicapWritesOverStones)
{
    TWatched<TaliasRealBoard> Full(19);
    Full.Board.SetPoint(3, 3, 2);
    EXPECT_TRUE(Full.Board.inStep(2, 251, 1, 1));
    EXPECT_EQ(Full.Board.Board[3][3], 1);
    EXPECT_TRUE(Full.Log.isEmpty());
    EXPECT_FALSE(Full.Board.isCleared);
    Full.Board.clear();
    EXPECT_TRUE(Full.Board.isCleared);
    EXPECT_EQ(Full.Board.Board[3][3], 0);
}

TEST(RulesBoard, DeadGroupsComeOffAndGoBack)
{
    TaliasRealBoard Board(19);
    // A black group of three: D16 E16 E15; a white pair D10 E10; a white stone D1.
    for (auto [x, y, c] :
         {std::tuple{3, 15, 1}, {4, 15, 1}, {4, 14, 1}, {3, 9, 2}, {4, 9, 2}, {3, 0, 2}})
        Board.SetPoint(x, y, c);
    const QString Start = Diagram(Board);
    EXPECT_EQ(Board.UndoRemoveAll(), QString());
    EXPECT_EQ(Board.UndoRemove(), 0);
    EXPECT_EQ(Board.StartRemove(5, 5), 0);

    EXPECT_EQ(Board.StartRemove(4, 14), 1003);
    EXPECT_EQ(Board.RemovedString, QString("E15;E16;D16;B|"));
    EXPECT_EQ(Board.Board[15][3], 0);
    EXPECT_EQ(Board.UndoRemove(), 1003);
    EXPECT_EQ(Board.RemovedString, QString());
    EXPECT_EQ(Diagram(Board), Start);

    EXPECT_EQ(Board.StartRemove(3, 9), 2);
    EXPECT_EQ(Board.StartRemove(3, 15), 1003);
    EXPECT_EQ(Board.StartRemove(3, 0), 1);
    EXPECT_EQ(Board.RemovedString, QString("D10;E10;W|D16;E16;E15;B|D1;W|"));
    // "D1" is in the first entry too (D10); "D1;" names only the stone D1.
    EXPECT_EQ(Board.CheckUndoRemove("D1"), 2);
    EXPECT_EQ(Board.CheckUndoRemove("D1;"), 1);
    EXPECT_EQ(Board.CheckUndoRemove("E15"), 1003);
    EXPECT_EQ(Board.CheckUndoRemove("Q4"), 0);
    EXPECT_EQ(Board.CheckUndoRemove(""), 0);
    EXPECT_EQ(Board.RemovedString, QString("D10;E10;W|D16;E16;E15;B|D1;W|"));
    EXPECT_EQ(Board.UndoRemove("Q4"), 0);
    EXPECT_EQ(Board.UndoRemove("D1"), 2);
    EXPECT_EQ(Board.RemovedString, QString("D16;E16;E15;B|D1;W|"));
    EXPECT_EQ(Board.Board[9][3], 2);
    EXPECT_EQ(Board.Board[0][3], 0);
    EXPECT_EQ(Board.StartRemove(4, 9), 2);
    EXPECT_EQ(Board.UndoRemoveAll(), QString("3$3"));
    EXPECT_EQ(Board.RemovedString, QString());
    EXPECT_EQ(Diagram(Board), Start);

    // clear keeps the record of dead groups.
    Board.StartRemove(3, 15);
    Board.clear();
    EXPECT_EQ(Board.RemovedString, QString("D16;E16;E15;B|"));
}

TEST(RulesBoard, AreaCountValues)
{
    TaliasRealBoard Board(9);
    TSqureBoard Area;
    int32_t Black = -1, White = -1;
    Board.OutAreaBoard(Area, Black, White);
    ASSERT_EQ(Area.size(), 9u);
    for (const auto& Row : Area)
        EXPECT_EQ(Row, TSingleLine(9, 30));
    EXPECT_EQ(Black, 0);
    EXPECT_EQ(White, 0);

    // Dead stones of both colours are taken off first, then black's wall on D and white's on
    // F go up: black holds columns A to C, white G to J, and E is neutral.
    for (auto [x, y, c] :
         {std::tuple{1, 2, 2}, {1, 4, 1}, {7, 2, 1}, {7, 4, 2}, {4, 0, 1}, {4, 8, 2}}) {
        Board.SetPoint(x, y, c);
        Board.StartRemove(x, y);
    }
    Place(Board, "...X.O...\n"
                 "...XXO...\n"
                 "...X.O...\n"
                 "...X.O...\n"
                 "...X.O...\n"
                 "...X.O...\n"
                 "...X.O...\n"
                 "...X.O...\n"
                 "...X.O...");
    Board.OutAreaBoard(Area, Black, White);
    const char* Expected[9] = {
        "10 10 10 1 90 2 20 20 20", "10 10 10 1 1 2 20 20 20",   "10 130 10 1 30 2 20 80 20",
        "10 10 10 1 30 2 20 20 20", "10 70 10 1 30 2 20 140 20", "10 10 10 1 30 2 20 20 20",
        "10 10 10 1 30 2 20 20 20", "10 10 10 1 30 2 20 20 20",  "10 10 10 1 150 2 20 20 20",
    };
    for (int y = 0; y < 9; ++y) {
        QStringList Row;
        for (uint8_t v : Area[y])
            Row << QString::number(v);
        EXPECT_EQ(Row.join(u' '), QString(Expected[y])) << "row " << y;
    }
    EXPECT_EQ(Black, 27);
    EXPECT_EQ(White, 27);
    // The count changes neither the board nor the record.
    EXPECT_EQ(Board.Board[2][1], 0);
    EXPECT_EQ(Board.RemovedString.count(u'|'), 6);
}

TEST(RulesBoard, CopyBoardOutFitsTheArray)
{
    TaliasRealBoard Board(5);
    Place(Board, "X....\n.O...\n.....\n.....\n....X");
    TSqureBoard Out;
    Board.CopyBoardOut(Out);
    ASSERT_EQ(Out.size(), 5u);
    EXPECT_EQ(Out[0], TSingleLine({1, 0, 0, 0, 0}));
    EXPECT_EQ(Out[1], TSingleLine({0, 2, 0, 0, 0}));
    EXPECT_EQ(Out[4], TSingleLine({0, 0, 0, 0, 1}));
    // A larger array keeps its size and what lies beyond the board.
    TSqureBoard Big(7, TSingleLine(7, 9));
    Board.CopyBoardOut(Big);
    EXPECT_EQ(Big[0], TSingleLine({1, 0, 0, 0, 0, 9, 9}));
    EXPECT_EQ(Big[6], TSingleLine(7, 9));
}

// Coordinates off the board, rows above 21 that are no code, and colours that are none are
// refused without touching any point; nothing writes outside the board.
TEST(RulesBoard, NothingWritesOutsideTheBoard)
{
    TWatched<TaliasRealBoard> Full(9);
    Place(Full.Board, "XO.......\nO........");
    const std::vector<uint8_t> Before = AllCells(Full.Board);
    struct {
        int x, y, Colour;
    } Moves[] = {{9, 0, 1},   {0, 9, 1},   {255, 3, 1}, {3, 255, 2}, {20, 20, 1},
                 {0, 254, 1}, {0, 249, 2}, {0, 22, 1},  {2, 2, 3},   {2, 2, 255}};
    for (const auto& m : Moves) {
        SCOPED_TRACE(testing::Message() << m.x << "," << m.y << " colour " << m.Colour);
        for (uint8_t Way : {0, 1}) {
            EXPECT_FALSE(Full.Board.inStep(m.x, m.y, m.Colour, Way));
            EXPECT_FALSE(Full.Board.inStepCheck(m.x, m.y, m.Colour, Way));
        }
        EXPECT_FALSE(Full.Board.SetPoint(m.x, m.y, m.Colour));
        if (!Full.Board.OnBoard(m.x, m.y)) {
            EXPECT_EQ(Full.Board.StartRemove(m.x, m.y), 0);
        }
    }
    EXPECT_FALSE(Full.Board.inStep(3, 251, 7, 0));
    EXPECT_FALSE(Full.Board.SetPoint(2, 2, 3));
    EXPECT_TRUE(Full.Log.isEmpty());
    EXPECT_EQ(AllCells(Full.Board), Before);
    EXPECT_TRUE(Full.Board.isCleared);

    // A removal record naming points beyond this board restores only the points on it.
    Full.Board.RemovedString = "U5;J9;K1;A10;Z3;D;D4x;J1;B|";
    EXPECT_EQ(Full.Board.UndoRemove(), 1008);
    EXPECT_EQ(Full.Board.Board[8][8], 1);
    EXPECT_EQ(Full.Board.Board[0][8], 1);
    Full.Board.RemovedString = "U5;J9;A10;W|";
    TSqureBoard Area;
    int32_t Black, White;
    Full.Board.OutAreaBoard(Area, Black, White);
    EXPECT_EQ(Area[8][8], 1 + 120);
    Full.Board.SetPoint(8, 8, 0);
    Full.Board.SetPoint(8, 0, 0);
    EXPECT_EQ(AllCells(Full.Board), Before);

    EXPECT_THROW(TaliasRealBoard(0), std::out_of_range);
    EXPECT_THROW(TaliasRealBoard(22), std::out_of_range);
    TaliasRealBoard Largest(21);
    EXPECT_TRUE(Largest.inStep(20, 20, 1, 0));
    EXPECT_FALSE(Largest.inStep(21, 20, 1, 0));
}

// The whole-board edge on a 21-line board and the one-line board stay within the arrays.
TEST(RulesBoard, SmallestAndLargestBoards)
{
    TWatched<TaliasRealBoard> One(1);
    EXPECT_TRUE(One.Board.inStep(0, 0, 1, 1));
    One.Board.clear();
    EXPECT_FALSE(One.Board.inStep(0, 0, 1, 0));
    EXPECT_EQ(One.Log, QStringList({"23 ", "23 ", "3"}));

    TWatched<TaliasRealBoard> Big(21);
    Place(Big.Board, QString(20, u'.') + "O\n" + QString(20, u'.') + "X");
    EXPECT_TRUE(Big.Board.inStep(19, 0, 1, 1));
    EXPECT_EQ(Big.Log, QStringList({"23 V1;", "22 W 1"}));
}

namespace {

// An independent reference for the random test: plain flood fills over a copy of the board.
struct TReference {
    int Size;
    std::vector<int> Points; // y * Size + x; 0 empty, 1 black, 2 white

    int& at(int x, int y) { return Points[y * Size + x]; }
    // The group at (x, y) and whether it has a liberty; Seen marks its stones.
    bool Group(int x0, int y0, std::vector<int>& Members, std::vector<char>& Seen)
    {
        const int Colour = at(x0, y0);
        Members = {y0 * Size + x0};
        Seen[Members[0]] = true;
        bool Liberty = false;
        for (size_t i = 0; i < Members.size(); ++i) {
            const int x = Members[i] % Size, y = Members[i] / Size;
            const int Near[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (auto [nx, ny] : Near) {
                if (nx < 0 || ny < 0 || nx >= Size || ny >= Size)
                    continue;
                const int n = ny * Size + nx;
                if (Points[n] == 0)
                    Liberty = true;
                else if (Points[n] == Colour && !Seen[n]) {
                    Seen[n] = true;
                    Members.push_back(n);
                }
            }
        }
        return Liberty;
    }
    bool Group(int x, int y, std::vector<int>& Members)
    {
        std::vector<char> Seen(Points.size());
        return Group(x, y, Members, Seen);
    }
    // Whether every stone on the board belongs to a group with a liberty.
    bool AllGroupsLive()
    {
        std::vector<char> Seen(Points.size());
        std::vector<int> Members;
        for (int q = 0; q < Size * Size; ++q)
            if (Points[q] != 0 && !Seen[q] && !Group(q % Size, q / Size, Members, Seen))
                return false;
        return true;
    }
    // Plays the move; the points taken, or false for a suicide (the board then unchanged).
    bool Play(int x, int y, int Colour, std::set<int>& Taken)
    {
        const std::vector<int> Saved = Points;
        at(x, y) = Colour;
        Taken.clear();
        const int Near[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (auto [nx, ny] : Near) {
            std::vector<int> Members;
            if (nx < 0 || ny < 0 || nx >= Size || ny >= Size || at(nx, ny) != 3 - Colour)
                continue;
            if (!Group(nx, ny, Members))
                for (int m : Members) {
                    Points[m] = 0;
                    Taken.insert(m);
                }
        }
        std::vector<int> Own;
        if (Taken.empty() && !Group(x, y, Own)) {
            Points = Saved;
            return false;
        }
        return true;
    }
};

// The points of a "23 " list as y * Size + x.
std::set<int> ListedPoints(const QString& List, int Size)
{
    std::set<int> Out;
    for (const QString& Key : List.split(u';', Qt::SkipEmptyParts))
        Out.insert((Key.mid(1).toInt() - 1) * Size + GetCorNumber(Key[0]) - 1);
    return Out;
}

} // namespace

// Thousands of random moves: each is checked, played (as a move made now or replayed) and
// compared with the reference; no group without a liberty ever stands, and the stones taken
// are exactly the opponent groups the move left without a liberty.
TEST(RulesBoard, RandomGamesStayConsistent)
{
    for (int Size : {9, 13, 19}) {
        SCOPED_TRACE(testing::Message() << Size << " lines");
        std::mt19937 Random(20240 + Size);
        TWatched<TaliasRealBoard> Full(Size);
        TReference Ref{Size, std::vector<int>(Size * Size)};
        int Colour = 1, Played = 0, Refused = 0, Taken = 0, InGame = 0;
        for (int Move = 0; Played < 4000; ++Move) {
            ASSERT_LT(Move, 100000);
            std::vector<int> Free;
            for (int p = 0; p < Size * Size; ++p)
                if (Ref.Points[p] == 0)
                    Free.push_back(p);
            // A new game once the board is nearly full or the game runs long.
            if (Free.size() < 2 || InGame > 3 * Size * Size) {
                Full.Board.clear();
                std::fill(Ref.Points.begin(), Ref.Points.end(), 0);
                InGame = 0;
                continue;
            }
            ++InGame;
            const int p = Free[Random() % Free.size()], x = p % Size, y = p / Size;
            std::set<int> Expected;
            const bool Legal = Ref.Play(x, y, Colour, Expected);
            const uint8_t Way = Legal && Random() % 2 ? 1 : 0;
            Full.Log.clear();
            ASSERT_EQ(Full.Board.inStepCheck(x, y, Colour, 0), Legal)
                << "move " << Move << " at " << x << "," << y << " colour " << Colour << "\n"
                << Diagram(Full.Board).toStdString();
            Full.Log.clear();
            ASSERT_EQ(Full.Board.inStep(x, y, Colour, Way), Legal) << "move " << Move;
            ASSERT_FALSE(Full.Log.isEmpty());
            ASSERT_TRUE(Full.Log[0].startsWith(u"23 "));
            EXPECT_EQ(ListedPoints(Full.Log[0].mid(3), Size), Legal ? Expected : std::set<int>());
            if (Legal && !Expected.empty()) {
                EXPECT_TRUE(Full.Log.contains(QString(Colour == 1 ? "22 W " : "22 B ") +
                                              QString::number(Expected.size())));
            }
            for (int q = 0; q < Size * Size; ++q)
                ASSERT_EQ(Full.Board.Board[q / Size][q % Size], Ref.Points[q])
                    << "move " << Move << " point " << q;
            ASSERT_TRUE(Ref.AllGroupsLive()) << "move " << Move;
            if (Legal) {
                ++Played;
                Taken += int(Expected.size());
                Colour = 3 - Colour;
            } else {
                ++Refused;
            }
        }
        EXPECT_GT(Refused, 0);
        EXPECT_GT(Taken, 100);
    }
}
