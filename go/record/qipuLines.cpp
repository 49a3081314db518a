/*
 * Builds, reads, walks and writes the move tree. A line owns a chain of nodes, a node may own a
 * list of variations and a list owns its lines, so adding, reading and freeing recurse between the
 * two classes. Markup is cut into units at ";", each unit becomes a node at the line's cursor, and
 * a "<V" block goes to that node's own list. A line must have its list and branch node set before
 * it reads, because the form, the coordinate limit and the nesting depth are found through those
 * links.
 */
#include "go/record/qipuLines.h"

#include "go/record/aliasQipu.h"
#include "go/record/qipuText.h"
#include "platform/rtl/sysUtils.h"

namespace go {

void TExtents::Widen(int32_t x, int32_t y)
{
    // Each edge is tested on its own, and -1 counts as unset, so the first stone sets all four.
    // After (3, 5) and (7, 2) the extents are left 3, top 2, right 7, bottom 5.
    if (mostLeft == -1 || x < mostLeft)
        mostLeft = x;
    if (mostTop == -1 || y < mostTop)
        mostTop = y;
    if (mostRight == -1 || x > mostRight)
        mostRight = x;
    if (mostBottom == -1 || y > mostBottom)
        mostBottom = y;
}

void TExtents::TakeIn(const TExtents& Other)
{
    // An unset edge of Other is skipped, because -1 would otherwise win every comparison for the
    // smaller value.
    auto lower = [](int32_t& mine, int32_t other) {
        if (other != -1 && (mine == -1 || other < mine))
            mine = other;
    };
    auto upper = [](int32_t& mine, int32_t other) {
        if (other != -1 && (mine == -1 || other > mine))
            mine = other;
    };
    lower(mostLeft, Other.mostLeft);
    lower(mostTop, Other.mostTop);
    upper(mostRight, Other.mostRight);
    upper(mostBottom, Other.mostBottom);
}

namespace {

// Past the end it answers a null character, so a short text can be tested without a length check.
// Index must not be negative.
QChar charAt(QStringView Text, qsizetype Index)
{
    return Index < Text.size() ? Text[Index] : QChar();
}

// The next unit from Pos: up to and including the first ";" outside angle-bracket blocks.
// When the text ends first the piece is dropped: empty answer, Pos at the end.
QStringView cutNodeUnit(QStringView Text, qsizetype& Pos)
{
    // Depth keeps a ";" inside a comment or variation from ending the unit: "B[DQ]<C a;b/C>;" is
    // one unit. A ">" at depth 0 is ignored, so the depth cannot become negative.
    int32_t depth = 0;
    for (qsizetype j = Pos; j < Text.size(); ++j) {
        const QChar c = Text[j];
        if (c == u'<') {
            ++depth;
        } else if (c == u'>') {
            if (depth > 0)
                --depth;
        } else if (c == u';' && depth == 0) {
            const QStringView unit = Text.sliced(Pos, j + 1 - Pos);
            Pos = j + 1;
            return unit;
        }
    }
    Pos = Text.size();
    return {};
}

// The first "<M" or "<R" line block of a top-level text; -1 when it has none.
qsizetype firstLineBlock(QStringView Text, qsizetype From)
{
    for (qsizetype i = From; i + 1 < Text.size(); ++i)
        if (Text[i] == u'<' && (Text[i + 1] == u'M' || Text[i + 1] == u'R'))
            return i;
    return -1;
}

} // namespace

// ----- TSteps

TSteps::~TSteps()
{
    // The neighbours are joined to each other here, but the list's Count and CurrentSub are not
    // touched; DeleteItem and the list's Clear look after those.
    Clear();
    if (Right)
        Right->Left = Left;
    if (Left)
        Left->Right = Right;
}

int32_t TSteps::CurrentStep() const
{
    return HeadNode && CurrentNode ? CurrentNode->StepCount : 0;
}

void TSteps::Clear()
{
    Extents = {};
    for (TStepNode* n = FHead; n;) {
        // The next link is read before the node that holds it is freed.
        TStepNode* next = n->nextNode;
        delete n;
        n = next;
    }
    FHead = nullptr;
    CurrentNode = nullptr;
    Count = 0;
}

void TSteps::DropLast()
{
    // The walk may start at the cursor, since the last node lies at or after it. A node without a
    // predecessor is the head, and the head is never dropped.
    TStepNode* last = CurrentNode ? CurrentNode : HeadNode;
    while (last && last->nextNode)
        last = last->nextNode;
    if (!last || !last->preNode)
        return;
    CurrentNode = last->preNode;
    --Count;
    delete last;
}

const TQipuForm& TSteps::Form() const
{
    // A line outside any list still needs a form to make nodes, so it uses the base form.
    return parentM ? parentM->Form() : TQipuForm::Base();
}

TAliasQipu* TSteps::Record() const
{
    return parentM ? parentM->Owner : nullptr;
}

// StepCount is 1 for the head and one more than After's for the others. After must be the last
// node, because its next link is overwritten.
void TSteps::Append(TStepNode* Node, TStepNode* After)
{
    Node->parent = this;
    if (After) {
        Node->StepCount = After->StepCount + 1;
        Node->Setpre(After);
        After->Setnext(Node);
    } else {
        Node->StepCount = 1;
        FHead = Node;
    }
    ++Count;
}

TStepNode* TSteps::AddStep(uint8_t inx, uint8_t iny, uint8_t mColor)
{
    // Rows above 200 are codes, not places on the board. A pass read as row 254, for example, must
    // not stretch the extents.
    if (iny <= 200)
        Extents.Widen(inx, iny);
    if (HeadNode && !CurrentNode)
        return nullptr;
    // The next move already exists, so this one goes into the current variation and this line's
    // cursor stays put. With the cursor on A in the line A B, adding C and then D makes one
    // variation C D, not two.
    if (CurrentNode && CurrentNode->nextNode) {
        if (!CurrentNode->SubSteps)
            CurrentNode->SubSteps = std::make_unique<TSubSteps>(Record(), CurrentNode);
        return CurrentNode->SubSteps->AddStep(inx, iny, mColor);
    }
    TStepNode* node = Form().NewNode(inx, iny, mColor).release();
    Append(node, HeadNode ? CurrentNode : nullptr);
    CurrentNode = node;
    return node;
}

// Looks for CNode downwards: a line whose cursor is another node passes the move to that cursor's
// variations, until the cursor is CNode. Null is the answer when the path ends first.
TStepNode* TSteps::AddStep(uint8_t inx, uint8_t iny, uint8_t mColor, TStepNode* CNode)
{
    // Widening comes before the descent, so each line passed on the way down also covers the new
    // stone.
    if (iny <= 200)
        Extents.Widen(inx, iny);
    if (!CNode)
        return AddStep(inx, iny, mColor);
    if (CNode != CurrentNode) {
        if (!CurrentNode || !CurrentNode->SubSteps)
            return nullptr;
        return CurrentNode->SubSteps->AddStep(inx, iny, CNode, mColor);
    }
    if (CurrentNode->nextNode) {
        // A new alternative to the cursor's next move.
        if (CurrentNode->SubSteps)
            CurrentNode->SubSteps->AddItem();
        else
            CurrentNode->SubSteps = std::make_unique<TSubSteps>(Record(), CurrentNode);
        return CurrentNode->SubSteps->AddStep(inx, iny, mColor);
    }
    TStepNode* node = Form().NewNode(inx, iny, mColor).release();
    Append(node, CurrentNode);
    CurrentNode = node;
    return node;
}

int32_t TSteps::CoordinateLimit() const
{
    const TAliasQipu* record = Record();
    return record ? record->CoordinateLimit() : 21;
}

int32_t TSteps::Depth() const
{
    // One level up takes two links, from the line to its branch node and from there to the line
    // holding that node. A variation of a variation gives 2.
    int32_t depth = 0;
    for (const TSteps* line = this; line->parent && line->parent->parent;
         line = line->parent->parent)
        ++depth;
    return depth;
}

bool TSteps::ReadMove(QStringView Text, int32_t Limit, uint8_t& x, uint8_t& y, uint8_t& Color) const
{
    TMoveReading rules;
    rules.Limit = Limit;
    const TMoveUnit unit = ReadMoveUnit(Text, rules);
    // A handicap count that is not a number fails as the number parser fails.
    if (unit.Refusal == TMoveRefusal::HandicapCount)
        StrToInt(QString(charAt(Text, 3)));
    // The outputs are written even for a refused move, so callers may use them only when the
    // answer is true.
    x = unit.Column;
    // The form's pass row is asked for a pass only: most units are stones.
    y = unit.Kind == TMoveKind::Pass ? Form().TextPassRow() : unit.Row;
    Color = unit.Colour;
    return unit.Kind != TMoveKind::Refused;
}

TStepNode* TSteps::AddToLast(const QString& inStr)
{
    uint8_t x, y, color;
    if (!ReadMove(TrimView(inStr), CoordinateLimit(), x, y, color))
        return nullptr;
    // The first move goes through AddStep, which also makes it the cursor; later moves leave the
    // cursor where it is.
    if (!HeadNode)
        return AddStep(x, y, color);
    TStepNode* last = CurrentNode ? CurrentNode : HeadNode;
    while (last->nextNode)
        last = last->nextNode;
    if (y <= 200)
        Extents.Widen(x, y);
    TStepNode* node = Form().NewNode(x, y, color).release();
    Append(node, last);
    return node;
}

TStepNode* TSteps::AddStep(QStringView inStep, const QByteArray& DrawingDataBuffer)
{
    const QStringView text = TrimView(inStep);
    const int32_t limit = CoordinateLimit();
    TStepNode* last = nullptr;
    qsizetype pos = 0;
    while (pos < text.size()) {
        // A unit keeps its ";", so an empty one means that the rest of the text had no closing
        // ";". In "B[DQ];W[DD]" only the first move is read.
        const QStringView unit = TrimView(cutNodeUnit(text, pos));
        if (unit.isEmpty())
            break;
        bool stop = false;
        TStepNode* node = ReadUnit(unit, DrawingDataBuffer, limit, stop);
        // Nodes read before a bad unit stay in the line, and the last of them is the answer.
        if (!node)
            break;
        last = node;
        if (stop)
            break;
    }
    return last;
}

TStepNode* TSteps::ReadUnit(QStringView Unit, const QByteArray& DrawingDataBuffer, int32_t Limit,
                            bool& Stop)
{
    uint8_t x, y, color;
    if (!ReadMove(Unit, Limit, x, y, color))
        return nullptr;
    TStepNode* node = AddStep(x, y, color);
    if (!node)
        return nullptr;

    // The first four characters are the move's head, as in "B[DQ". What follows is "]" or, before
    // the bracket closes, setup stones.
    QStringView rest = TrimView(Unit.sliced(qMin<qsizetype>(4, Unit.size())));
    // Without a closing bracket the move itself is kept, but its tags and the units after it are
    // not read.
    if (!rest.contains(u']')) {
        Stop = true;
        return node;
    }
    // Setup stones stand between the move and its bracket: "B[DQBDDWPP]" gives the move DQ and the
    // shape text "BDDWPP". They widen the extents like played stones.
    if (rest.startsWith(u'B') || rest.startsWith(u'W')) {
        const qsizetype close = rest.indexOf(u']');
        node->ShapeStr = KeepUnitsOnBoard(rest.left(close), Limit);
        filterOfTheShapeStr(node->ShapeStr);
        rest = rest.sliced(close + 1);
    } else if (rest.startsWith(u']')) {
        rest = rest.sliced(1);
    }
    if (rest.startsWith(u';'))
        return node;

    // Tags: text before each "<" is skipped; the letter after it names the tag.
    for (qsizetype lt; !rest.isEmpty() && (lt = rest.indexOf(u'<')) >= 0;) {
        rest = rest.sliced(lt + 1);
        const QChar letter = charAt(rest, 0);
        if (letter == u'V') {
            // For "V W[DD];/V>" close is 10, the index of the ">". The body is then " W[DD];/V",
            // and chopping "/V" leaves the variation's units.
            const qsizetype close = BalancedEnd(rest, 0, 1);
            // Depth counts the levels above this line, so the limit is checked before one more
            // level of recursion is entered. The node read so far is kept.
            if (close < 0 || Depth() >= MaxVariationDepth) {
                Stop = true;
                break;
            }
            QStringView body = rest.sliced(1, close - 1);
            if (body.endsWith(u"/V"))
                body.chop(2);
            if (!node->SubSteps)
                node->SubSteps = std::make_unique<TSubSteps>(Record(), node);
            // Every "<V" block becomes one more line of the same list, because the list's text
            // reader links a new line for each call.
            node->SubSteps->AddStep(TrimView(body), DrawingDataBuffer);
            Extents.TakeIn(node->SubSteps->Extents);
            rest = rest.sliced(close + 1);
            continue;
        }
        const bool known = letter == u'C' || letter == u'E' || letter == u'T' || letter == u'D' ||
                           node->ReadsTag(letter);
        // Only the "<" and what precedes it have been consumed, so the search goes on inside the
        // text of an unknown tag.
        if (!known)
            continue;
        // A tag ends at its own letter, so the text of a "<C" tag may hold other marks such as
        // "/T>". For "T BDD/T>" close is 5, the value is " BDD", and three more characters skip
        // the mark.
        const char16_t closing[] = {u'/', letter.unicode(), u'>'};
        const qsizetype close = rest.indexOf(QStringView(closing, 3));
        if (close < 0) {
            Stop = true;
            break;
        }
        const QStringView raw = rest.sliced(1, close - 1);
        rest = rest.sliced(close + 3);
        if (letter == u'C') {
            // The writers put one blank after the letter.
            node->Comment = (raw.startsWith(u' ') ? raw.sliced(1) : raw).toString();
            continue;
        }
        const QString value = TrimView(raw).toString();
        if (letter == u'E') {
            // A value that is not a number raises here, when the node is already linked, so the
            // line keeps it.
            node->NodeEnd = TNodeEndType(StrToInt(value));
        } else if (letter == u'T') {
            node->GraphStr = KeepUnitsOnBoard(value, Limit);
        } else if (letter == u'D') {
            node->DrawThingsURI = uint32_t(StrToInt(value));
            // The value 1 is stored without a lookup in the buffer.
            if (node->DrawThingsURI != 1)
                node->GetDrawingDataFromBuffer(
                    DrawingEntryAt(DrawingDataBuffer, node->DrawThingsURI));
        } else {
            node->SetTag(letter, value);
        }
    }
    return node;
}

TStepNode* TSteps::getCurrentStepNode(int32_t inCount) const
{
    if (inCount < 1)
        return nullptr;
    TStepNode* n = HeadNode;
    for (int32_t i = 1; n && i < inCount; ++i)
        n = n->nextNode;
    return n;
}

QString TSteps::SGFStr() const
{
    QString s;
    WriteSGF(s);
    return s;
}

void TSteps::WriteSGF(QString& Out, bool AskDrawing) const
{
    for (const TStepNode* n = HeadNode; n; n = n->nextNode) {
        n->WriteUnit(Out, TUnitForm::Full, AskDrawing);
        // The last unit gets its ";" too, since the reader drops a unit that lacks one.
        Out += u';';
    }
}

void TSteps::filterOfTheShapeStr(QStringView inStr)
{
    // A setup stone takes three characters: colour, column, row. "BDDWPP" is two stones; a text of
    // any other length is ignored as a whole.
    if (inStr.size() % 3 != 0)
        return;
    for (qsizetype i = 0; i < inStr.size(); i += 3)
        Extents.Widen(GetCorNumber(inStr[i + 1]), GetCorNumber(inStr[i + 2]));
}

// ----- TSubSteps

TSubSteps::TSubSteps(TAliasQipu* Record, TStepNode* Parent) : parent(Parent), Owner(Record) {}

TSubSteps::~TSubSteps()
{
    Clear();
}

const TQipuForm& TSubSteps::Form() const
{
    return Owner ? Owner->Form() : TQipuForm::Base();
}

TSteps* TSubSteps::Leftmost() const
{
    TSteps* line = CurrentSub;
    while (line && line->Left)
        line = line->Left;
    return line;
}

void TSubSteps::Clear()
{
    Extents = {};
    CurrentTotalStep = 0;
    Count = 0;
    // Lines are freed from the left end, as the current line may stand anywhere in the chain. Each
    // line's destructor changes its right neighbour's link, so that neighbour is read first and is
    // still alive.
    for (TSteps* line = Leftmost(); line;) {
        TSteps* right = line->Right;
        delete line;
        line = right;
    }
    CurrentSub = nullptr;
}

TSteps* TSubSteps::NewLine()
{
    TSteps* line = Form().NewLine().release();
    // The links are set before anything is read, since the line finds its form, record and depth
    // through them. The caller must pass the line to Link, which gives it to the list.
    line->parentM = this;
    line->parent = parent;
    return line;
}

void TSubSteps::Link(TSteps* Line)
{
    // The walk to the right end can start at the current line. CurrentTotalStep is not set here,
    // so callers set it afterwards.
    if (CurrentSub) {
        TSteps* last = CurrentSub;
        while (last->Right)
            last = last->Right;
        last->Right = Line;
        Line->Left = last;
    }
    CurrentSub = Line;
    ++Count;
}

TSteps* TSubSteps::AddItem()
{
    TSteps* line = NewLine();
    Link(line);
    CurrentTotalStep = 0;
    return line;
}

void TSubSteps::DeleteItem(TSteps* Item)
{
    // A line of another list is that list's to unlink.
    if (!Item || Item->parentM != this)
        return;
    --Count;
    // The replacement is chosen before the delete, while Item's links can still be read.
    if (Item == CurrentSub)
        CurrentSub = Item->Left ? Item->Left : Item->Right;
    delete Item;
}

void TSubSteps::Refresh()
{
    // To be called after each change to the current line, so that the step total and the list's
    // extents follow it. The extents only widen.
    CurrentTotalStep = CurrentSub ? CurrentSub->Count : 0;
    if (CurrentSub)
        Extents.TakeIn(CurrentSub->Extents);
}

TStepNode* TSubSteps::AddStep(uint8_t inx, uint8_t iny, TStepNode* CNode, uint8_t mColor)
{
    if (!CNode) {
        TStepNode* node = AddStep(inx, iny, mColor);
        if (iny <= 200)
            Extents.Widen(inx, iny);
        return node;
    }
    TStepNode* node;
    if (CurrentSub) {
        node = CurrentSub->AddStep(inx, iny, mColor, CNode);
    } else {
        // With no line there is no path on which to look for CNode, so the move becomes the head
        // of a new line.
        Link(NewLine());
        node = CurrentSub->AddStep(inx, iny, mColor);
    }
    Refresh();
    return node;
}

TStepNode* TSubSteps::AddStep(uint8_t inx, uint8_t iny, uint8_t mColor)
{
    if (!CurrentSub)
        Link(NewLine());
    TStepNode* node = CurrentSub->AddStep(inx, iny, mColor);
    Refresh();
    return node;
}

TStepNode* TSubSteps::AddToLast(const QString& inStr)
{
    if (!CurrentSub)
        Link(NewLine());
    TStepNode* node = CurrentSub->AddToLast(inStr);
    Refresh();
    return node;
}

TStepNode* TSubSteps::AddStep(QStringView inStep, const QByteArray& DrawingDataBuffer)
{
    const QStringView text = TrimView(inStep);
    if (text.isEmpty())
        return nullptr;
    const qsizetype block = firstLineBlock(text, 0);
    if (block >= 0)
        return ReadProblem(text, block, DrawingDataBuffer);
    TSteps* line = NewLine();
    // Linking comes before reading, so if a bad number raises in the middle, the list already owns
    // the line and will free it.
    Link(line);
    TStepNode* last = line->AddStep(text, DrawingDataBuffer);
    Refresh();
    return last;
}

TStepNode* TSubSteps::ReadProblem(QStringView Text, qsizetype FirstBlock, const QByteArray& Buffer)
{
    // Existing lines go first, so the main line ends up leftmost and the text's blocks follow it.
    Clear();
    TSteps* main = NewLine();
    Link(main);
    TStepNode* last = main->AddStep(Text.left(FirstBlock), Buffer);
    Extents.TakeIn(main->Extents);
    // Each "<M" ... "/M>" block is a solution line, each "<R" ... "/R>" a reference line, to
    // the right in the order of the text; the first block without its closing mark ends them.
    for (qsizetype open = FirstBlock; open >= 0; open = firstLineBlock(Text, open)) {
        const bool solve = Text[open + 1] == u'M';
        const qsizetype close = Text.indexOf(solve ? u"/M>" : u"/R>", open + 2);
        if (close < 0)
            break;
        TSteps* line = NewLine();
        line->selfType = solve ? tlMainSolve : tlRef;
        Link(line);
        line->AddStep(Text.sliced(open + 2, close - open - 2), Buffer);
        Extents.TakeIn(line->Extents);
        open = close + 3;
    }
    // Link made each block's line current in turn, so the main line is put back at the end.
    CurrentSub = main;
    CurrentTotalStep = main->Count;
    return last;
}

void TSubSteps::GotoTopest()
{
    TSteps* line = CurrentSub;
    if (!line)
        return;
    // Each line climbed to is rewound, so no cursor on the way up still points into a variation.
    while (line->parent && line->parent->parent) {
        line = line->parent->parent;
        line->CurrentNode = line->HeadNode;
    }
    line->CurrentNode = line->HeadNode;
    // When called on a variation list, the topmost line belongs to another list and must not
    // become this list's current line. Only the step total is taken from it.
    if (line->parentM == this)
        CurrentSub = line;
    CurrentTotalStep = line->Count;
}

void TSubSteps::MakeCurrent(TSteps* Line)
{
    CurrentSub = Line;
    Line->CurrentNode = Line->HeadNode;
    CurrentTotalStep = Line->Count;
}

bool TSubSteps::SwitchToKind(TListType Kind)
{
    // The rewind happens even if no line of Kind is found, so a false answer still leaves the
    // cursor on the head of the top-level line.
    GotoTopest();
    TSteps* found = CurrentSub && CurrentSub->selfType == Kind ? CurrentSub : nullptr;
    // The loops step before they test, because the current line has already been checked.
    for (TSteps* l = CurrentSub; !found && l && (l = l->Right);)
        found = l->selfType == Kind ? l : nullptr;
    for (TSteps* l = CurrentSub; !found && l && (l = l->Left);)
        found = l->selfType == Kind ? l : nullptr;
    if (found)
        MakeCurrent(found);
    return found;
}

bool TSubSteps::SwitchToMain()
{
    return SwitchToKind(tlMain);
}

bool TSubSteps::SwitchToMainSolve()
{
    return SwitchToKind(tlMainSolve);
}

bool TSubSteps::SwitchToRef()
{
    return SwitchToKind(tlRef);
}

bool TSubSteps::SwitchToNeighbourRef(bool ToRight)
{
    GotoTopest();
    if (!CurrentSub)
        return false;
    // On a line that is not a reference nothing is switched, and the answer is true.
    if (CurrentSub->selfType != tlRef)
        return true;
    for (TSteps* l = ToRight ? CurrentSub->Right : CurrentSub->Left; l;
         l = ToRight ? l->Right : l->Left) {
        if (l->selfType == tlRef) {
            MakeCurrent(l);
            return true;
        }
    }
    return false;
}

bool TSubSteps::SwitchToNextRef()
{
    return SwitchToNeighbourRef(true);
}

bool TSubSteps::SwitchToPreRef()
{
    return SwitchToNeighbourRef(false);
}

bool TSubSteps::SwitchToRefNum(int32_t inNum)
{
    if (!SwitchToMain())
        return false;
    int32_t k = 0;
    for (TSteps* l = CurrentSub->Right; l; l = l->Right) {
        // Only reference lines raise k, so inNum counts from 1 and skips solution lines. For a
        // number out of range the main line stays current.
        if (l->selfType == tlRef && ++k == inNum) {
            MakeCurrent(l);
            return true;
        }
    }
    return false;
}

int32_t TSubSteps::GetRefNum()
{
    // Counting is not free of effects: it makes the main line current, with its cursor on the
    // head.
    if (!SwitchToMain())
        return 0;
    int32_t k = 0;
    for (TSteps* l = CurrentSub->Right; l; l = l->Right)
        k += l->selfType == tlRef ? 1 : 0;
    return k;
}

void TSubSteps::DeleteRefNum(int32_t inNum)
{
    if (!SwitchToRefNum(inNum))
        return;
    // The line to delete is the one SwitchToRefNum has just made current. Later references move
    // down by one: after deleting number 2 of 3, the old number 3 is number 2.
    DeleteItem(CurrentSub);
    SwitchToMain();
}

QString TSubSteps::GetRefZhengjie()
{
    GotoTopest();
    if (!SwitchToMain())
        return {};
    QString s;
    for (TSteps* l = CurrentSub->Right; l; l = l->Right) {
        if (l->selfType != tlRef)
            continue;
        s += u'{';
        // The step to the next node comes before the first write, which leaves out the head. A
        // reference with only a head gives "{}".
        for (TStepNode* n = l->HeadNode; n && (n = n->nextNode);)
            n->WriteUnit(s, TUnitForm::Plain);
        s += u'}';
    }
    return s;
}

QString TSubSteps::GetMainFirstStep() const
{
    // Climbs with local pointers instead of GotoTopest, so no cursor or current line changes.
    const TSteps* line = CurrentSub;
    while (line && line->parent && line->parent->parent)
        line = line->parent->parent;
    while (line && line->Left)
        line = line->Left;
    for (; line; line = line->Right) {
        // The first main line decides: if it is empty the answer is empty, and later lines are not
        // tried.
        if (line->selfType == tlMain)
            return line->HeadNode ? line->HeadNode->SGFStr_EX() + u';' : QString();
    }
    return {};
}

QString TSubSteps::SGFStr() const
{
    QString s;
    WriteSGF(s);
    return s;
}

void TSubSteps::WriteSGF(QString& Out, bool AskDrawing) const
{
    for (const TSteps* line = Leftmost(); line; line = line->Right) {
        // In a variation list every line is wrapped the same way whatever its selfType, and
        // without a line break. The blank after the letter is trimmed again on reading.
        if (parent) {
            Out += u"<V ";
            line->WriteSGF(Out, AskDrawing);
            Out += u"/V>";
            continue;
        }
        const char16_t* open = line->selfType == tlMainSolve ? u"<M "
                               : line->selfType == tlRef     ? u"<R "
                                                             : nullptr;
        if (open)
            Out += open;
        line->WriteSGF(Out, AskDrawing);
        if (open)
            Out += line->selfType == tlMainSolve ? u"/M>" : u"/R>";
        Out += u"\r\n";
    }
}

} // namespace go
