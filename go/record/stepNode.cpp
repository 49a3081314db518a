/*
 * Turns a node of a record tree into markup text, finds the continuation that a typed coordinate
 * selects, and keeps the node's marks and drawings. The string getters all end in WriteUnit, where
 * the form decides the head, the tags with their order, and the closing semicolon. WritePath
 * strings such units together from the top-level line down to this node, climbing through
 * BranchNode. CheckNode is more than a lookup: a hit also moves the current positions held by the
 * line objects.
 */
#include "go/record/stepNode.h"

#include <QVarLengthArray>

#include "go/record/qipuLines.h"
#include "go/record/qipuText.h"
#include "platform/rtl/sysUtils.h"

namespace go {

TStepNode::TStepNode(uint8_t inx, uint8_t iny, uint8_t mColor) : x(inx), y(iny), sColor(mColor) {}

TStepNode::~TStepNode()
{
    // Sub lines are freed here, while this node's own links are still intact, rather than with the
    // other members after the body.
    SubSteps.reset();
    // A node freed alone leaves its neighbours linked to each other.
    if (nextNode)
        nextNode->Setpre(preNode);
    if (preNode)
        preNode->Setnext(nextNode);
}

// Climbs one level: from the node's line to the node that line branches from. Null on a top-level
// line or without a line, which ends the climb in WritePath.
TStepNode* TStepNode::BranchNode() const
{
    return parent ? static_cast<TStepNode*>(parent->parent) : nullptr;
}

// Takes ownership; sub lines held before are freed.
void TStepNode::SetSubs(std::unique_ptr<TSubSteps> Subs)
{
    SubSteps = std::move(Subs);
}

QString TStepNode::Unit(TUnitForm Form) const
{
    QString s;
    WriteUnit(s, Form);
    return s;
}

QString TStepNode::SGFStr() const
{
    return Unit(TUnitForm::Full);
}

QString TStepNode::SGFStr_EX() const
{
    return Unit(TUnitForm::Bare);
}

QString TStepNode::sgfstr_pure() const
{
    return Unit(TUnitForm::Pure);
}

QString TStepNode::SgfString() const
{
    return Unit(TUnitForm::Plain);
}

QString TStepNode::GetCorStrWithColor() const
{
    return Unit(TUnitForm::WithColor);
}

QString TStepNode::GetCorStrWithColor_EX() const
{
    return Unit(TUnitForm::WithColorEx);
}

void TStepNode::WriteUnit(QString& Out, TUnitForm Form, bool AskDrawing) const
{
    const bool withColor = Form == TUnitForm::WithColor || Form == TUnitForm::WithColorEx;
    // In the coloured forms a node of colour 0 becomes this fixed label alone, without tags or the
    // closing semicolon.
    if (withColor && sColor == 0) {
        Out += QStringLiteral("基础信息");
        return;
    }
    WriteHead(Out, Form);
    for (const char* tag = TagOrder(Form); *tag; ++tag)
        WriteTag(Out, *tag, Form, AskDrawing);
    if (withColor || Form == TUnitForm::Pure)
        Out += u';';
}

// Each letter leads to one WriteTag call, in string order. V occurs in Full alone, so no other
// form descends into the sub lines; an empty string leaves just the head.
const char* TStepNode::TagOrder(TUnitForm Form) const
{
    switch (Form) {
    case TUnitForm::Full:
        return "CTDEV";
    case TUnitForm::Bare:
        return "CTDE";
    case TUnitForm::Pure:
        return "CT";
    case TUnitForm::WithColor:
        return "CET";
    case TUnitForm::Plain:
    case TUnitForm::WithColorEx:
        break;
    }
    return "";
}

void TStepNode::WriteHead(QString& Out, TUnitForm Form) const
{
    const bool withColor = Form == TUnitForm::WithColor || Form == TUnitForm::WithColorEx;
    // The sum is 0 only when both coordinates are 0. The coloured forms skip this test, and any
    // colour other than 1 is written as W.
    if (!withColor && int(x) + int(y) == 0)
        Out += u'I';
    else
        Out += sColor == 1 ? u'B' : u'W';
    Out += u'[';
    // 254 is a pass read from a move text in the forms that code it apart (TextPassRow).
    if (y == 250 || y == 254) {
        Out += u"WW";
    } else if (y == 251) {
        // Here x is a plain number, not a column: x = 12 gives "Z12" between the brackets.
        Out += u'Z';
        Out += QString::number(x);
    } else {
        // A coordinate without a letter adds nothing, so the brackets may hold fewer than two
        // letters.
        for (const QChar c : {GetCorChar(x), GetCorChar(y)})
            if (!c.isNull())
                Out += c;
        Out += ShapeStr;
    }
    Out += u']';
}

// Letter C with value AB gives "<C AB/C>". The value goes in unescaped.
void TStepNode::AppendTag(QString& Out, QChar Letter, QStringView Value)
{
    Out += u'<';
    Out += Letter;
    Out += u' ';
    Out += Value;
    Out += u'/';
    Out += Letter;
    Out += u'>';
}

void TStepNode::WriteTag(QString& Out, char Letter, TUnitForm, bool AskDrawing) const
{
    auto tag = [&Out](char16_t l, const QString& value) { AppendTag(Out, QChar(l), value); };
    switch (Letter) {
    case 'C':
        if (!Comment.isEmpty())
            tag(u'C', Comment);
        break;
    case 'T':
        if (!GraphStr.isEmpty())
            tag(u'T', GraphStr);
        break;
    case 'D':
        if (AskDrawing && OnRequest) {
            // 1 means no drawing: the tag is written only if the handler changes the number.
            uint32_t offs = 1;
            OnRequest(this, offs);
            if (offs != 1)
                tag(u'D', QString::number(offs));
        }
        break;
    case 'E':
        if (NodeEnd != tneNone)
            tag(u'E', QString::number(int(NodeEnd)));
        break;
    case 'V':
        if (SubSteps)
            SubSteps->WriteSGF(Out, AskDrawing);
        break;
    default:
        break;
    }
}

bool TStepNode::ReadsTag(QChar) const
{
    return false;
}

void TStepNode::SetTag(QChar, const QString&) {}

// Writes each line from its head up to the node where the path leaves it. If c lies on a sub line
// c0, c that branches from b on the top line a, b, d, then ends is {c, b} and the output runs a,
// b, c0, c; d is left out.
void TStepNode::WritePath(QString& Out, const TStepNode* StartP, bool Pure) const
{
    // The node at each level of the path, from this one up to the top-level line.
    QVarLengthArray<const TStepNode*, 16> ends;
    for (const TStepNode* n = this; n; n = n->BranchNode())
        ends.append(n);
    for (qsizetype level = ends.size() - 1; level >= 0; --level) {
        const TStepNode* end = ends[level];
        // A node that belongs to no line stands for itself.
        const TStepNode* head = end->parent ? end->parent->HeadNode : end;
        const bool braced = level == 0 && StartP == this;
        if (braced)
            Out += u'{';
        for (const TStepNode* k = head; k; k = k->nextNode) {
            // The pure form drops the head of the top-level line, unless that is the very node
            // asked for.
            const bool topHead = level == ends.size() - 1 && k == head;
            if (!(Pure && topHead && k != this))
                k->WriteUnit(Out, Pure ? TUnitForm::Pure : TUnitForm::WithColor);
            if (k == end)
                break;
        }
        if (braced)
            Out += u'}';
    }
}

QString TStepNode::StepStrToTop() const
{
    QString s;
    WritePath(s, nullptr, false);
    return s;
}

QString TStepNode::StepStrToTop(const TStepNode* StartP) const
{
    QString s;
    WritePath(s, StartP, false);
    return s;
}

QString TStepNode::StepStrToTop_pure() const
{
    QString s;
    WritePath(s, nullptr, true);
    return s;
}

// Expects a coordinate letter followed by a decimal row, such as "D16". The next node is tried
// first, then the head of the current sub line, then the lines to its left, nearest first, then
// those to its right. Without a match it returns null and no current position changes.
TStepNode* TStepNode::CheckNode(const QString& inStep)
{
    if ((!nextNode && !SubSteps) || inStep.size() < 2)
        return nullptr;
    const uint8_t cx = GetCorNumber(inStep[0]);
    int32_t cy;
    if (cx == 0 || !TryStrToInt(inStep.mid(1), cy))
        return nullptr;
    auto matches = [cx, cy](const TStepNode* n) { return n && n->x == cx && n->y == cy; };
    if (matches(nextNode)) {
        if (parent)
            parent->CurrentNode = nextNode;
        return nextNode;
    }
    if (!SubSteps || !SubSteps->CurrentSub)
        return nullptr;
    TSteps* current = SubSteps->CurrentSub;
    // Makes the line current and puts it back on its head, so the selected line, its step total
    // and its position agree.
    auto take = [this](TSteps* line) {
        SubSteps->CurrentSub = line;
        SubSteps->CurrentTotalStep = line->Count;
        line->CurrentNode = line->HeadNode;
        return line->HeadNode;
    };
    if (matches(current->HeadNode))
        return take(current);
    for (TSteps* line = current->Left; line; line = line->Left)
        if (matches(line->HeadNode))
            return take(line);
    for (TSteps* line = current->Right; line; line = line->Right)
        if (matches(line->HeadNode))
            return take(line);
    return nullptr;
}

void TStepNode::SetGraph(const QString& inStr)
{
    if (inStr.isEmpty()) {
        GraphStr.clear();
        return;
    }
    // Marks are three characters each, a code and two coordinate letters. A point keeps its first
    // mark: with "1DQ" stored, "3dq" is ignored. The whole input is appended, so its length must
    // be a multiple of three to keep later scans aligned.
    const QStringView point = QStringView(inStr).mid(1, 2);
    for (qsizetype i = 0; i < GraphStr.size(); i += 3)
        if (QStringView(GraphStr).mid(i + 1, 2).compare(point, Qt::CaseInsensitive) == 0)
            return;
    GraphStr += inStr;
}

bool TStepNode::CheckInGraph(const QString& instr) const
{
    const QString point = Trim(instr);
    if (point.size() != 2)
        return false;
    // The bound skips an incomplete last group, which sliced could not read.
    for (qsizetype i = 0; i + 3 <= GraphStr.size(); i += 3)
        if (QStringView(GraphStr).sliced(i + 1, 2).compare(point, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

uint32_t TStepNode::DrawDataSize() const
{
    uint32_t size = 0;
    // A drawing whose Data has 3 entries counts 3 * 8 + 1 = 25.
    for (const TDrawPoint& d : DrawingData)
        size += 8 * uint32_t(d.Data.size()) + 1;
    return size;
}

void TStepNode::SelectDrawing(TDrawingSelection SelIndex)
{
    if (!DrawingData.isEmpty())
        DrawingSelected = SelIndex;
}

void TStepNode::DeleteSelectedDrawingPoint()
{
    if (!DrawingData.isEmpty())
        DeleteSelectedDrawing(DrawingData, DrawingSelected);
}

// Replaces the drawings held so far; an empty buffer leaves them as they are.
void TStepNode::GetDrawingDataFromBuffer(QByteArrayView inBuffer)
{
    if (!inBuffer.isEmpty())
        DrawingData = ReadDrawingData(inBuffer);
}

} // namespace go
