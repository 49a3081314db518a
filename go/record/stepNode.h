#pragma once
// TStepNode: one node of a game record, a move, a pass, a handicap placement or the root,
// with its comment, marks, setup stones, end mark, drawings and the variations after it.

#include <QString>
#include <memory>

#include "common/ownedLink.h"
#include "go/record/qipuTypes.h"

namespace go {

class TSteps;
class TSubSteps;

// The unit writers of a node: which tags each writes is the node's TagOrder.
enum class TUnitForm : uint8_t {
    Full,        // SGFStr: every tag and the variations
    Bare,        // SGFStr_EX: every tag, no variations
    Pure,        // sgfstr_pure: comment and marks, then ";"
    Plain,       // SgfString: the head alone
    WithColor,   // GetCorStrWithColor: the path unit of a move, then ";"
    WithColorEx, // GetCorStrWithColor_EX: the head, then ";"
};

// One node. Coordinates are 1-based columns (x) and rows (y); a y above 200 is no point: 250 a
// pass, 251 a handicap placement with the stone count in x. The root is (0, 0) with colour 0.
// A node owns the variations after it; its line owns it, and only the line links it: preNode,
// nextNode and parent read the links, which the line's operations change. Forms of the record
// make their own node kinds (TQipuForm::NewNode) and override the writers' hooks and the extra
// tags.
class TStepNode {
public:
    TStepNode(uint8_t inx, uint8_t iny, uint8_t mColor);
    // Frees the variations and unlinks the node from its neighbours.
    virtual ~TStepNode();
    TStepNode(const TStepNode&) = delete;
    TStepNode& operator=(const TStepNode&) = delete;

    uint8_t x;                                 // column, or the handicap count, or 0
    uint8_t y;                                 // row, or a code above 200
    uint8_t sColor;                            // 1 black, 2 white, 0 the root
    QString Comment;                           // empty when none
    QString GraphStr;                          // marks: units of code, column letter, row letter
    QString ShapeStr;                          // setup stones: units of "B"/"W", column, row letter
    TNodeEndType NodeEnd = tneNone;            // end mark of a problem line
    uint32_t DrawThingsURI = 1;                // offset of the drawing list when read; 1 none
    int32_t StepCount = 0;                     // 1-based place in its own line
    TRequestDataOffs OnRequest;                // asked by the writers for the drawing offset
    TReadDrawingData OnReadDrawingData;        // declared; never raised
    TDrawingSelection DrawingSelected;         // into DrawingData
    TOwnedLink<TStepNode, TStepNode> preNode;  // previous node of the line
    TOwnedLink<TStepNode, TStepNode> nextNode; // next node of the line
    std::unique_ptr<TSubSteps> SubSteps;       // the alternatives to nextNode; null until the first
    TNodeType selfType = ttNormal;             // node kind; loading stores the record kind here
    TDrawingList DrawingData;                  // the node's drawings
    TOwnedLink<TSteps, TSteps> parent;         // the line that holds the node

    uint8_t XValue() const { return x; }
    uint8_t YValue() const { return y; }
    uint8_t GetColor() const { return sColor; }
    TNodeType GetType() const { return selfType; }
    TNodeEndType GetEndtype() const { return NodeEnd; }
    void SetEndType(TNodeEndType Value) { NodeEnd = Value; }
    // The node the node's line branches from; null on a top-level line.
    TStepNode* BranchNode() const;
    void SetSubs(std::unique_ptr<TSubSteps> Subs);

    // Unit writers (the record markup text). Writing the drawing tag asks OnRequest.
    QString SGFStr() const;
    QString SGFStr_EX() const;
    QString sgfstr_pure() const;
    QString SgfString() const;
    QString GetCorStrWithColor() const;
    QString GetCorStrWithColor_EX() const;
    // Appends the unit of Form to Out; AskDrawing false leaves the drawing tag out (and asks
    // nothing) for writers whose text drops the tags anyway.
    void WriteUnit(QString& Out, TUnitForm Form, bool AskDrawing = true) const;
    // The unit of Form alone.
    QString Unit(TUnitForm Form) const;

    // The path from the first move of the top-level line to this node as GetCorStrWithColor
    // units, oldest first.
    QString StepStrToTop() const;
    // The same; when this node is StartP its own line's part is enclosed in "{" and "}".
    QString StepStrToTop(const TStepNode* StartP) const;
    // The path as sgfstr_pure units without the head of the top-level line (unless it is this
    // node).
    QString StepStrToTop_pure() const;

    // The move after this node at the point key (column letter, decimal row: "D16"): the next
    // node, else the head of a variation (current, then left nearest first, then right), which
    // becomes current; null when none matches.
    TStepNode* CheckNode(const QString& inStep);

    // Marks: SetGraph adds a unit unless its point has a mark already (empty clears them).
    void SetGraph(const QString& inStr);
    void SetGraph_EX(const QString& inStr) { GraphStr = inStr; }
    void ClearGraph() { GraphStr.clear(); }
    QString GetGraph() const { return GraphStr; }
    // A mark stands on the point of two letters (case ignored).
    bool CheckInGraph(const QString& instr) const;
    void SetComment(const QString& inStr) { Comment = inStr; }
    void AddShapeStr(const QString& inStr) { ShapeStr += inStr; }

    // Drawings. DrawDataSize: 0 without drawings, else the sum of 8 x points + 1.
    uint32_t DrawDataSize() const;
    void ClearDrawingData() { DrawingData.clear(); }
    // Selects when the node has drawings.
    void SelectDrawing(TDrawingSelection SelIndex);
    void UnSelectDrawing() { DrawingSelected = {}; }
    void DeleteSelectedDrawingPoint();
    // Replaces DrawingData by a packed list; an empty buffer changes nothing.
    void GetDrawingDataFromBuffer(QByteArrayView inBuffer);

    // Tag letters beyond C, E, T, D and V that this node kind reads from markup; their value is
    // the trimmed text before "/" letter ">".
    virtual bool ReadsTag(QChar Letter) const;
    // Stores the value of such a tag.
    virtual void SetTag(QChar Letter, const QString& Value);
    // The extra tag letters this node kind reads in the Init section of the record stream,
    // stored with SetTag; by default those of ReadsTag.
    virtual bool ReadsInitTag(QChar Letter) const { return ReadsTag(Letter); }

protected:
    // The tag letters a writer puts after the head, in order ("V": the variations).
    virtual const char* TagOrder(TUnitForm Form) const;
    // Appends the tag of Letter for Form when the node has content for it.
    virtual void WriteTag(QString& Out, char Letter, TUnitForm Form, bool AskDrawing) const;
    // Appends the colour letter, "[", the body and "]".
    virtual void WriteHead(QString& Out, TUnitForm Form) const;
    // Appends the tag "<" Letter " " Value "/" Letter ">".
    static void AppendTag(QString& Out, QChar Letter, QStringView Value);

private:
    friend class TSteps;
    // The links, set by the line that holds the node.
    void Setnext(TStepNode* Node) { nextNode = Node; }
    void Setpre(TStepNode* Node) { preNode = Node; }
    void WritePath(QString& Out, const TStepNode* StartP, bool Pure) const;
};

} // namespace go
