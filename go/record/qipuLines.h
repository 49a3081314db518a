#pragma once
// TSteps (one line of consecutive nodes) and TSubSteps (a list of sibling lines): the move tree
// of a game record, with its readers and writers of the record markup text.

#include <QString>
#include <QStringView>

#include "go/record/stepNode.h"

namespace go {

class TAliasQipu;
class TQipuForm;

// How deep the markup readers nest variations (a variation of a variation ...). A deeper
// block ends the reading like an unreadable unit, so that no text can exhaust the stack of
// the readers, writers and destructors that walk the tree.
inline constexpr int32_t MaxVariationDepth = 1000;

// The extents of the stones of a line or list: -1 while there is none.
struct TExtents {
    int32_t mostLeft = -1;   // smallest column
    int32_t mostTop = -1;    // smallest row
    int32_t mostRight = -1;  // largest column
    int32_t mostBottom = -1; // largest row
    // Widens by a stone at (x, y).
    void Widen(int32_t x, int32_t y);
    // Takes in every value of Other that is not -1 and lies further out.
    void TakeIn(const TExtents& Other);
};

// One line: a chain of nodes from HeadNode through nextNode, owned by the line, and the line's
// cursor. A line lies in a list (parentM); a variation's parent is the node it branches from.
// Only the line links its nodes, and only its list links the line: HeadNode, Left, Right,
// parent and parentM read the links, which the line's and the list's operations change.
class TSteps {
public:
    TSteps() = default;
    // Frees every node and takes the line out of its list.
    virtual ~TSteps();
    TSteps(const TSteps&) = delete;
    TSteps& operator=(const TSteps&) = delete;

    int32_t Count = 0;           // number of nodes
    TListType selfType = tlMain; // tlMain for main lines and every variation
    TExtents Extents;            // of the line's stones and of the variations read in it
    TOwnedLink<TStepNode, TSubSteps> parent; // the branch node; null for a top-level line
    // First node, null while empty; read as a plain pointer (forms cast it to their node kind).
    TStepNode* const& HeadNode = FHead;
    TStepNode* CurrentNode = nullptr;            // the cursor
    TOwnedLink<TSteps, TSubSteps, TSteps> Left;  // neighbour in the list
    TOwnedLink<TSteps, TSubSteps, TSteps> Right; // neighbour in the list
    TOwnedLink<TSubSteps, TSubSteps> parentM;    // the list that owns the line

    int32_t mostLeft() const { return Extents.mostLeft; }
    int32_t mostTop() const { return Extents.mostTop; }
    int32_t mostRight() const { return Extents.mostRight; }
    int32_t mostBottom() const { return Extents.mostBottom; }
    // 1-based place of the cursor; 0 when empty or without a cursor.
    int32_t CurrentStep() const;

    // Frees every node and resets the extents.
    void Clear();
    // Frees the last node of a line of two nodes or more; the node before it becomes the
    // cursor. Undo takes a move back through it.
    virtual void DropLast();
    // Adds a move at the cursor: the head of an empty line, else after the cursor, or into the
    // cursor's variations when the cursor has a next node; null when the line has no cursor.
    TStepNode* AddStep(uint8_t inx, uint8_t iny, uint8_t mColor);
    // Adds a move after CNode on the current path: passed down when CNode is not the cursor,
    // a new variation when CNode is the cursor and has a next node, else appended.
    TStepNode* AddStep(uint8_t inx, uint8_t iny, uint8_t mColor, TStepNode* CNode);
    // Appends one move text ("B[DQ]", "W[WW]", "B[Z4]") after the last node without moving the
    // cursor; null when the text is not a move or its point lies off the board.
    virtual TStepNode* AddToLast(const QString& inStr);
    // Reads a line of markup units, adding each with AddStep; answers the last node added.
    // Reading stops quietly at the first unit it cannot read. "<D" offsets are resolved
    // against DrawingDataBuffer. Raises EConvertError for a non-numeric "E", "D" or handicap.
    TStepNode* AddStep(QStringView inStep, const QByteArray& DrawingDataBuffer);
    // The inCount-th node (1-based); null out of range.
    TStepNode* getCurrentStepNode(int32_t inCount) const;
    // Every node's SGFStr followed by ";".
    QString SGFStr() const;
    void WriteSGF(QString& Out, bool AskDrawing = true) const;
    // Widens the extents by the setup stones of a ShapeStr read from markup.
    void filterOfTheShapeStr(QStringView inStr);

    // The form that makes this line's nodes.
    const TQipuForm& Form() const;
    // The record that holds the line; null for a line made alone.
    TAliasQipu* Record() const;

protected:
    // Links Node after the last node (or as the head) of the line.
    void Append(TStepNode* Node, TStepNode* After);
    // The node of one markup unit; null ends the reading, and so does Stop after the node.
    TStepNode* ReadUnit(QStringView Unit, const QByteArray& DrawingDataBuffer, int32_t Limit,
                        bool& Stop);
    // Reads the move of a unit's head: colour, x, y; false when it is no move on a board of
    // Limit lines.
    bool ReadMove(QStringView Text, int32_t Limit, uint8_t& x, uint8_t& y, uint8_t& Color) const;
    // The largest coordinate the readers accept (the record's, 21 for a line made alone).
    int32_t CoordinateLimit() const;
    // The number of variation levels above the line: 0 for a top-level line.
    int32_t Depth() const;

private:
    TStepNode* FHead = nullptr; // first node; the line owns every node from here on
};

// A list of sibling lines: the record's top level or the variations after one node. The lines
// form a chain through Left and Right; the list owns them and alone links and unlinks them.
class TSubSteps {
public:
    explicit TSubSteps(TAliasQipu* Record = nullptr, TStepNode* Parent = nullptr);
    ~TSubSteps();
    TSubSteps(const TSubSteps&) = delete;
    TSubSteps& operator=(const TSubSteps&) = delete;

    int32_t Count = 0;                       // number of lines
    int32_t CurrentTotalStep = 0;            // node count of the current line
    TExtents Extents;                        // over all lines
    TOwnedLink<TStepNode, TSubSteps> parent; // the node whose SubSteps this is; null at the top
    TSteps* CurrentSub = nullptr;            // the current line
    TAliasQipu* Owner = nullptr; // the record holding the list; null for a list made alone

    int32_t mostLeft() const { return Extents.mostLeft; }
    int32_t mostTop() const { return Extents.mostTop; }
    int32_t mostRight() const { return Extents.mostRight; }
    int32_t mostBottom() const { return Extents.mostBottom; }

    // Frees every line; extents -1, CurrentTotalStep 0.
    void Clear();
    // A new line at the right end, made current.
    TSteps* AddItem();
    // Unlinks and frees Item when it is a line of this list (nothing happens otherwise); the
    // current line becomes its left (else right) neighbour.
    void DeleteItem(TSteps* Item);
    // Adds a move after CNode down the current path (CNode null: at the current line's cursor).
    TStepNode* AddStep(uint8_t inx, uint8_t iny, TStepNode* CNode, uint8_t mColor);
    // Adds a move to the current line, making a first line when there is none.
    TStepNode* AddStep(uint8_t inx, uint8_t iny, uint8_t mColor);
    // Appends a move text to the current line, making a first line when there is none.
    TStepNode* AddToLast(const QString& inStr);
    // Reads markup into the list. A text with "<M" or "<R" line blocks replaces every line by a
    // main line and the solution and reference lines in the order of their blocks; any other
    // text becomes one more line at the right end, made current. Answers the last node read
    // into the main (or new) line; null for a blank text.
    TStepNode* AddStep(QStringView inStep, const QByteArray& DrawingDataBuffer);

    // Rewinds: the current line becomes the top-level line that leads to it, cursor on its head.
    void GotoTopest();
    bool SwitchToMain();
    bool SwitchToMainSolve();
    bool SwitchToRef();
    bool SwitchToNextRef();
    bool SwitchToPreRef();
    bool SwitchToRefNum(int32_t inNum);
    int32_t GetRefNum();
    void DeleteRefNum(int32_t inNum);
    // "{" + SgfString of every node after the head + "}" for every reference line.
    QString GetRefZhengjie();
    // SGFStr_EX of the head of the first top-level main line, followed by ";"; empty if none.
    QString GetMainFirstStep() const;
    // The lines from the leftmost: variations as "<V " line "/V>"; at the top level a main line
    // bare, a solution as "<M " line "/M>", a reference as "<R " line "/R>", each with CR LF.
    QString SGFStr() const;
    void WriteSGF(QString& Out, bool AskDrawing = true) const;

    // The leftmost line; null when empty.
    TSteps* Leftmost() const;
    const TQipuForm& Form() const;

private:
    // Links Line at the right end and makes it current.
    void Link(TSteps* Line);
    TSteps* NewLine();
    // Makes the nearest line of Kind current: the current line, else to its right, else left.
    bool SwitchToKind(TListType Kind);
    // From a reference line, the nearest reference line to the right (or left).
    bool SwitchToNeighbourRef(bool ToRight);
    // Makes Line current with its cursor on its head.
    void MakeCurrent(TSteps* Line);
    void Refresh();
    // Reads the top-level line blocks of a problem.
    TStepNode* ReadProblem(QStringView Text, qsizetype FirstBlock, const QByteArray& Buffer);
};

} // namespace go
