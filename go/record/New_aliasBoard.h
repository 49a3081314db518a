#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/BasicClass.h"

namespace go {

// Lines per side of the largest board: the point notation has letters for 21 columns.
inline constexpr uint8_t MaxBoardSize = 21;

// One row of board points: 0 empty, 1 black, 2 white (the area count writes more values).
using TSingleLine = std::vector<uint8_t>;
// Rows of points, indexed [row][column] from 0; the arrays owners copy positions into.
using TSqureBoard = std::vector<TSingleLine>;

class TaliasRealBoard;
class TNewNumericBoard;

// The points of a rules board, read as Board[y][x] (0 empty, 1 black, 2 white). The board
// lies inside a frame of edge points, so the searches need no bounds tests; only the rules
// board writes here (owners go through SetPoint).
class TBoardPoints {
public:
    // Row stride of Cells: the largest board with one edge point on each side.
    static constexpr int Stride = MaxBoardSize + 2;
    // Value of every point beyond the board.
    static constexpr uint8_t Edge = 0xFF;
    // Every point, frame included, row after row.
    using TCells = std::array<uint8_t, Stride * Stride>;

    // Row y of the board, indexed by column; y and the column lie from 0 to 20.
    const uint8_t* operator[](int y) const { return Cells.data() + (y + 1) * Stride + 1; }

private:
    friend class TaliasRealBoard;
    // The points.
    TCells Cells;
};

// Plays moves by the rules of Go: places a stone with its captures, refuses occupied points
// and suicide, puts handicap stones, takes groups off as dead and counts areas. Repetition is
// the owner's to judge: OnMessage asks it with "6" while the trial stone stands. This is the
// full form, which also reports the captured stones with "23 ".
class TaliasRealBoard {
public:
    // A board of inSize x inSize empty points; a size outside 1 to 21 raises
    // std::out_of_range.
    explicit TaliasRealBoard(uint8_t inSize);
    virtual ~TaliasRealBoard() = default;
    TaliasRealBoard(const TaliasRealBoard&) = delete;
    TaliasRealBoard& operator=(const TaliasRealBoard&) = delete;

    // Plays a stone of inColor (1 black, 2 white) at column x, row y (0-based), or the code
    // of y 250 to 253 (251: handicap of x stones). theWay 1 replays a move without the
    // repetition question. True when the move stands.
    bool inStep(uint8_t x, uint8_t y, uint8_t inColor, uint8_t theWay);
    // Whether the move would stand, asking only "6"; the board is left as it was.
    bool inStepCheck(uint8_t x, uint8_t y, uint8_t inColor, uint8_t theWay);
    // Takes the group at the point off as dead and records it; its stone count (+1000 black).
    int32_t StartRemove(uint8_t x, uint8_t y);
    // Puts back the group removed last; its stone count (+1000 black), 0 when none.
    int32_t UndoRemove();
    // Puts back the first removed group whose record entry contains inStr; 0 when none does.
    int32_t UndoRemove(const QString& inStr);
    // The count UndoRemove(inStr) would return; changes nothing.
    int32_t CheckUndoRemove(const QString& inStr) const;
    // Puts back every removed group: black stones, "$", white stones; empty when none.
    QString UndoRemoveAll();
    // Empties every point; CurrentColor 1, isCleared true.
    void clear();
    // Copies the points into sBoard, growing it to BoardSize x BoardSize when smaller.
    void CopyBoardOut(TSqureBoard& sBoard) const;
    // The area count into sBoard (grown like CopyBoardOut) with the area of each colour.
    void OutAreaBoard(TSqureBoard& sBoard, int32_t& BlackMu, int32_t& WhiteMu);

    // Lines per side.
    uint8_t GetBoardSize() const { return BoardSize; }
    // Whether column x, row y (0-based) is a point of this board.
    bool OnBoard(int x, int y) const { return x >= 0 && y >= 0 && x < BoardSize && y < BoardSize; }
    // Writes Value (0, 1 or 2) on a point, as a stored position is put back; false, with
    // nothing written, for a point off the board or another value.
    bool SetPoint(uint8_t x, uint8_t y, uint8_t Value);

    // The owner's handler of the codes; it answers "6" in place.
    TSendOut OnMessage;
    // The dead groups: each its point list, "B" or "W", and "|", in the order removed.
    QString RemovedString;
    // 0 forbids suicide; otherwise a suicide of two or more stones is played.
    uint8_t RuleType = 0;
    // The points.
    TBoardPoints Board;
    // The colour to move, kept here by owners; never read by the board.
    uint8_t CurrentColor = 1;
    // No handicap and no move made now has been played since the last clear.
    bool isCleared = true;

protected:
    // Reports the stones taken by the move just placed, before anything is decided; the
    // full form sends "23 " followed by their point list.
    virtual void ReportCaptures();
    // Told whether a stone move that reached the board stands (true) or was taken back.
    virtual void MoveSettled(bool Stands) { (void)Stands; }
    // The number of stones taken by the latest move.
    int32_t CapturedCount() const { return FCapturedCount; }
    // The point list of the stones taken by the latest move, group after group.
    QString CapturedList() const;

private:
    // One level of the depth-first search: a point and the next neighbour to look at.
    struct TFrame {
        int16_t Point;
        uint8_t Next;
    };
    // Points a board can hold.
    static constexpr int MaxPoints = MaxBoardSize * MaxBoardSize;

    // Index in Board.Cells of column x, row y.
    static int Index(int x, int y) { return (y + 1) * TBoardPoints::Stride + x + 1; }
    // Index of the point a move of inColor at (x, y) takes, or -1 when that is no move: a
    // point off the board or a colour that is none; such a move touches nothing.
    int MovePoint(uint8_t x, uint8_t y, uint8_t inColor) const
    {
        return OnBoard(x, y) && inColor <= 2 ? Index(x, y) : -1;
    }
    // Whether y is a code that names no point (pass, handicap, legacy markers).
    static bool IsCode(uint8_t y) { return y >= 250 && y <= 253; }
    // Starts a run of up to five searches; marks of earlier runs no longer count.
    void NewGeneration();
    // Searches the group at Start in the liberty check's order; true at the first liberty
    // (or at a stone of a group an earlier search of the run found alive) when
    // StopAtLiberty. Otherwise FGroup holds the whole group.
    bool SearchGroup(int Start, bool StopAtLiberty);
    // Takes off the groups of the other colour next to Point left without a liberty.
    void CapturePass(int Point, uint8_t Colour);
    // Writes Colour back on the stones the latest move took.
    void PutCapturesBack(uint8_t Colour);
    // Places a handicap of Count stones (inStep with y 251).
    bool PlaceHandicap(uint8_t Count, uint8_t Colour);
    // A permitted suicide of the group in FGroup (non-zero RuleType).
    bool PlaySuicide(int Point, uint8_t Colour, uint8_t theWay);
    // The prisoner report of a standing move that took Count stones of Colour.
    void ReportPrisoners(uint8_t Colour, int32_t Count);
    // Sends "6"; true when the answer is empty (the position is new). Without a handler
    // every position is new.
    bool AskPositionIsNew();
    // Sends Code followed by the answer to "6" less its first word.
    void SendRefusal(QStringView Code);
    // Sends FMessage when a handler is assigned.
    void SendMessage();
    // Sends Code when a handler is assigned.
    void Send(QStringView Code);
    // Puts FMessage to Code, keeping its buffer.
    QString& StartMessage(QStringView Code);
    // Appends the point list of Points to Text.
    static void AppendPointList(QString& Text, const int16_t* Points, int32_t Count);
    // Writes Value on every point of a point list that lies on the board; the ";" count.
    int32_t WritePointList(QStringView List, uint8_t Value);
    // Puts the group of a removal-record entry back and answers its count (+1000 black).
    int32_t RestoreEntry(QStringView Entry);
    // Start and length of the first removal-record entry containing inStr, or start -1.
    std::pair<qsizetype, qsizetype> FindEntry(const QString& inStr) const;

    // Lines per side.
    uint8_t BoardSize;
    // Generation of the search that last reached each point.
    std::array<uint32_t, TBoardPoints::Stride * TBoardPoints::Stride> FMark{};
    // The generation of the latest search; each search takes the next one.
    uint32_t FGeneration = 0;
    // The generation of the first search of the current run.
    uint32_t FFirstGeneration = 1;
    // The group found by the latest search, in search order.
    std::array<int16_t, MaxPoints> FGroup;
    // Stones in FGroup.
    int32_t FGroupCount = 0;
    // The depth-first search's path.
    std::array<TFrame, MaxPoints> FStack;
    // Stones taken by the latest move, group after group in search order.
    std::array<int16_t, MaxPoints> FCaptured;
    // Stones in FCaptured.
    int32_t FCapturedCount = 0;
    // The text of the code being sent, reused from move to move.
    QString FMessage;
};

// The numbers read as Board[y][x]; 0 for no number. Only the move-number board writes here
// (owners go through SetNumber).
class TNumberPoints {
public:
    // Row y, indexed by column; y and the column lie from 0 to 20.
    const int32_t* operator[](int y) const { return Rows[y].data(); }

private:
    friend class TNewNumericBoard;
    // The numbers of the largest board; a smaller board uses the top left corner.
    std::array<std::array<int32_t, MaxBoardSize>, MaxBoardSize> Rows{};
};

// The number of the last move played on every point of a line, with the notes of moves
// played on a point that already held a number.
class TNewNumericBoard {
public:
    // A board of inSize x inSize zeros; a size outside 1 to 21 raises std::out_of_range.
    explicit TNewNumericBoard(uint8_t inSize);
    virtual ~TNewNumericBoard() = default;

    // Starts over at inSize lines: no numbers, no notes, lastNumber 0. A size outside 1 to
    // 21 raises std::out_of_range and changes nothing.
    virtual void Reset(uint8_t inSize);
    // Every number 0 and no notes; lastNumber stays.
    virtual void Clear();
    // Numbers the line of inStep from its first node up to inStep; nothing without a node.
    // A node gives preNode, nextNode, XValue() and YValue(); method is not used.
    template <class TNode> void writeToCurrent(const TNode* inStep, uint8_t method);
    // Numbers the moves of a plain move text; passes and handicaps use no number.
    void writeFromString(const QString& inStr);
    // The same as writeFromString.
    void writeOnlyString(const QString& inStr) { writeFromString(inStr); }
    // The notes.
    QString GetEqualString() const { return EqualString; }
    // The last number given.
    int32_t GetLastNumber() const { return lastNumber; }

    // Lines per side.
    uint8_t GetBoardSize() const { return BoardSize; }
    // Writes Number on column x, row y (0-based), as a stored frame is put back; false, with
    // nothing written, for a point off the board.
    bool SetNumber(uint8_t x, uint8_t y, int32_t Number);

    // The numbers.
    TNumberPoints Board;
    // The notes: the new number, "=", the number it replaced, ";", one after another.
    QString EqualString;
    // The last number given by the latest filling.
    int32_t lastNumber = 0;

protected:
    // Reset step by step; Step holds the mark of the step under way: 111 the size, 222 the
    // notes and lastNumber, 333 the rows, 444 the numbers.
    void ResetSteps(uint8_t inSize, int32_t& Step);
    // lastNumber when a filling ends on a line's first node that lies on no point.
    virtual int32_t NumberBeforeLine() const { return 0; }

private:
    // Gives the point of column x, row y (1-based) the number, noting a number already
    // there; false when the point lies off the board.
    bool NumberPoint(int32_t Number, int x, int y);
    // Ends a filling whose last node, the k-th of its line, did or did not get a number.
    void EndLine(int32_t k, bool Numbered);

    // Lines per side.
    uint8_t BoardSize;
};

template <class TNode> void TNewNumericBoard::writeToCurrent(const TNode* inStep, uint8_t method)
{
    (void)method;
    if (!inStep)
        return;
    Clear();
    const TNode* Node = inStep;
    while (Node->preNode)
        Node = Node->preNode;
    // Nodes without a point use up their number too.
    int32_t k = 0;
    bool Numbered = false;
    for (; Node; Node = Node->nextNode) {
        ++k;
        const int y = Node->YValue();
        Numbered = y < 250 && NumberPoint(k, Node->XValue(), y);
        if (Node == inStep)
            break;
    }
    EndLine(k, Numbered);
}

// The forms of the work board and the study board.
namespace work {

// The rules board of the work board: the full rules, without the "23 " report.
class TaliasRealBoard : public go::TaliasRealBoard {
public:
    using go::TaliasRealBoard::TaliasRealBoard;

protected:
    void ReportCaptures() override {}
};

// The work board's move-number board: Reset shows its own failure in a message box.
class TNewNumericBoard : public go::TNewNumericBoard {
public:
    using go::TNewNumericBoard::TNewNumericBoard;
    void Reset(uint8_t inSize) override;
};

} // namespace work

// The other families' forms. Only the full form sends "23 ": the history and homework boards
// of the main client (fordead) have it; the study and student-side boards (forstudent), the
// game-room board (forplay) and the course and voice-lesson boards (forkecheng) have the work
// board's.
namespace forstudent {
using TaliasRealBoard = work::TaliasRealBoard;
using TNewNumericBoard = go::TNewNumericBoard;
} // namespace forstudent

namespace fordead {
using TaliasRealBoard = go::TaliasRealBoard;
using TNewNumericBoard = go::TNewNumericBoard;
} // namespace fordead

namespace forplay {

using TaliasRealBoard = work::TaliasRealBoard;

// The game-room board's move numbers offer no Reset: the play board makes new boards when its
// size changes, so no number of the old size survives.
class TNewNumericBoard : public go::TNewNumericBoard {
public:
    using go::TNewNumericBoard::TNewNumericBoard;

private:
    using go::TNewNumericBoard::Reset;
};

} // namespace forplay

namespace forkecheng {

using TaliasRealBoard = work::TaliasRealBoard;

// The lesson boards' move numbers guard Clear: a failure shows "error in
// TNewNumericBoard.Clear" and goes no further.
class TNewNumericBoard : public go::TNewNumericBoard {
public:
    using go::TNewNumericBoard::TNewNumericBoard;
    void Clear() override;
};

} // namespace forkecheng

// The voice classroom's lesson boards: the game room's rules board, and move numbers that
// keep the last number when a line's first move stands on no point.
namespace lesson {

using TaliasRealBoard = forplay::TaliasRealBoard;

class TNewNumericBoard : public forplay::TNewNumericBoard {
public:
    using forplay::TNewNumericBoard::TNewNumericBoard;

protected:
    int32_t NumberBeforeLine() const override { return lastNumber; }
};

} // namespace lesson

} // namespace go
