/*
 * Holds a game as a tree of moves and keeps one cursor, CurrentStep, pointing into it. Content
 * owns the lines and nodes, while the form given at construction makes the root node. Each line
 * also remembers its own current node and each list its current line, so editing, moving and
 * searching have to keep these in step with CurrentStep. Loading turns text into nodes through
 * LoadText, which then binds them to the record's drawing handler; saving writes the moves of the
 * main line with the header fields around them. CurrentStep is a plain pointer, so it must leave a
 * node before that node is freed.
 */
#include "go/record/aliasQipu.h"

#include "go/record/qipuText.h"
#include "platform/rtl/stringList.h"
#include "platform/rtl/sysUtils.h"

#include <limits>

namespace go {

std::unique_ptr<TStepNode> TQipuForm::NewNode(uint8_t inx, uint8_t iny, uint8_t mColor) const
{
    return std::make_unique<TStepNode>(inx, iny, mColor);
}

std::unique_ptr<TSteps> TQipuForm::NewLine() const
{
    return std::make_unique<TSteps>();
}

const TQipuForm& TQipuForm::Base()
{
    return TheForm<TQipuForm>();
}

namespace {

// Calls Visit for every node of the lines of List and of the variations below them.
void forEachNode(TSubSteps* List, const std::function<void(TStepNode*)>& Visit)
{
    // Starting at the leftmost line makes the walk complete whichever line List currently points
    // at; a null List visits nothing. Recursion goes as deep as variations are nested.
    for (TSteps* line = List ? List->Leftmost() : nullptr; line; line = line->Right) {
        for (TStepNode* n = line->HeadNode; n; n = n->nextNode) {
            Visit(n);
            if (n->SubSteps)
                forEachNode(n->SubSteps.get(), Visit);
        }
    }
}

} // namespace

// FForm is declared last and therefore set last. The root is made in the body because NewRoot
// reads FForm, and the TSubSteps constructor must not ask this record for its form. The form is
// kept by reference and has to outlive the record.
TAliasQipu::TAliasQipu(const TQipuForm& Form)
    : InitStep(), Content(std::make_unique<TSubSteps>(this)), FForm(Form)
{
    InitStep = NewRoot();
}

TAliasQipu::~TAliasQipu() = default;

std::unique_ptr<TStepNode> TAliasQipu::NewRoot()
{
    std::unique_ptr<TStepNode> root = FForm.NewNode(0, 0, 0);
    BindNode(root.get());
    return root;
}

int32_t TAliasQipu::mostLeft() const
{
    return Content->Extents.mostLeft;
}

int32_t TAliasQipu::mostTop() const
{
    return Content->Extents.mostTop;
}

int32_t TAliasQipu::mostRight() const
{
    return Content->Extents.mostRight;
}

int32_t TAliasQipu::mostBottom() const
{
    return Content->Extents.mostBottom;
}

int32_t TAliasQipu::Count() const
{
    return Content->CurrentTotalStep;
}

int32_t TAliasQipu::CoordinateLimit() const
{
    // Stored problems of size 7 are 19-line positions that the homework boards show on 19
    // lines; their points must survive the load. The boards refuse points off their own size.
    if (BoardSize == 7)
        return 19;
    // Size 19 gives 19, while an unset size of 0 or an oversized 25 gives 21.
    return BoardSize >= 1 && BoardSize <= 21 ? BoardSize : 21;
}

void TAliasQipu::ClearAll()
{
    for (QString* text : {&MatchTime, &WPlayer, &BPlayer, &MatchLocation, &MatchName, &CommentBy,
                          &CopyRight, &MatchResult})
        text->clear();
    MainVersion = 0;
    MinorVersion = 0;
    // Cleared before Content is replaced below, since the node it points at belongs to the old
    // tree.
    CurrentStep = nullptr;
    InitStep = NewRoot();
    isOnInit = true;
    Content = std::make_unique<TSubSteps>(this);
}

void TAliasQipu::SendOut(const char* Word)
{
    if (OnSendOut) {
        QString msg = QString::fromLatin1(Word);
        OnSendOut(msg);
    }
}

void TAliasQipu::BindNode(TStepNode* Node)
{
    // The handler captures this record, so a node must not use it after the record is gone, and a
    // node made elsewhere needs binding here before it can request an offset.
    Node->OnRequest = [this](const TStepNode* Sender, uint32_t& offs) {
        RequestDataOffs(Sender, offs);
    };
}

void TAliasQipu::BindLoadedNodes()
{
    // The walk covers the whole tree. After a load that adds a line, nodes that were there before
    // are bound again and also take the present QipuType.
    forEachNode(Content.get(), [this](TStepNode* n) {
        BindNode(n);
        n->selfType = TNodeType(QipuType);
    });
}

void TAliasQipu::RequestDataOffs(const TStepNode* Sender, uint32_t& offs)
{
    offs = Sender ? AppendDrawingEntry(DrawingDataStream, Sender->DrawingData) : 1;
}

// ----- editing

TStepNode* TAliasQipu::TakeAdded(TStepNode* Node)
{
    if (!Node)
        return nullptr;
    // The cursor and isOnInit are set before "1" goes out, so a handler that calls GetCurrentStep
    // gets the new node instead of null.
    CurrentStep = Node;
    isOnInit = false;
    SendOut("1");
    BindNode(Node);
    return Node;
}

TStepNode* TAliasQipu::AddStep(uint8_t inx, uint8_t iny, uint8_t mColor)
{
    // The place is worked out from CurrentStep, whatever isOnInit says.
    return TakeAdded(Content->AddStep(inx, iny, CurrentStep, mColor));
}

TStepNode* TAliasQipu::AddToLast(const QString& inStr)
{
    return TakeAdded(Content->AddToLast(inStr));
}

void TAliasQipu::UndoAtInitialPosition()
{
    if (!FForm.UndoClearsInitialPosition())
        return;
    InitDrawing().clear();
    InitStep->ClearGraph();
}

// Takes back one move at the end of a line. Say a line has moves 1 to 3 and a one-move variation
// branches at 2. Undo in the variation removes that whole line and makes move 2 current; a second
// Undo answers false, because move 3 still follows.
bool TAliasQipu::Undo()
{
    if (!CurrentStep) {
        UndoAtInitialPosition();
        return false;
    }
    TStepNode* node = CurrentStep;
    TSteps* line = node->parent;
    if (node->nextNode || !line)
        return false;
    // Sent before anything changes, so the handler still finds the move that is about to go.
    SendOut("2");
    if (TStepNode* pre = node->preNode) {
        // The record's cursor steps back first, so it never points at the node DropLast removes.
        CurrentStep = pre;
        line->CurrentNode = node;
        line->DropLast();
    } else if (TStepNode* branch = line->parent) {
        // The variation held a single move, so the line itself goes and the cursor returns to the
        // node it branched from.
        CurrentStep = branch;
        if (branch->parent)
            branch->parent->CurrentNode = branch;
        line->parentM->DeleteItem(line);
    } else {
        // The first move of a top-level line was the last one left in it: the line goes and the
        // record stands at the initial position.
        CurrentStep = nullptr;
        isOnInit = true;
        line->parentM->DeleteItem(line);
    }
    return true;
}

void TAliasQipu::GotoStep(int32_t index)
{
    if (!CurrentStep)
        return;
    // Up to Count nodes forwards (negative: backwards) in the line.
    auto walk = [](TStepNode* n, int32_t Count) {
        for (; Count > 0 && n->nextNode; --Count)
            n = n->nextNode;
        for (; Count < 0 && n->preNode; ++Count)
            n = n->preNode;
        return n;
    };
    // Negating the largest int32_t is still in range, which would not hold for the smallest, so
    // the same constant serves both directions.
    constexpr int32_t whole = std::numeric_limits<int32_t>::max();
    TStepNode* n = CurrentStep;
    switch (index) {
    case -1:
        Content->GotoTopest();
        if (Content->CurrentSub)
            CurrentStep = Content->CurrentSub->CurrentNode;
        return;
    case -2:
        // At a variation's head, back to the node it branches from.
        if (!n->preNode && n->parent && n->parent->parent)
            n = n->parent->parent;
        else
            n = walk(n, -1);
        break;
    case -3:
        n = walk(n, 1);
        break;
    case -4:
        // Stays inside the line: in a variation that branches at move 12 this stops at the
        // variation's head, while code -2 from that head goes on to move 12.
        n = walk(n, -whole);
        break;
    case -5:
        n = walk(n, whole);
        break;
    case -6:
        n = walk(n, 10);
        break;
    case -7:
        // A walk ends early at the line's edge: from the seventh node this lands on the first.
        n = walk(n, -10);
        break;
    default:
        return;
    }
    if (index != -7)
        isOnInit = false;
    CurrentStep = n;
    if (n->parent)
        n->parent->CurrentNode = n;
}

void TAliasQipu::SetCurrentStep(TStepNode* inStep)
{
    CurrentStep = inStep;
    // Climbs from the node to its line, then to the node that line branches from, until a
    // top-level line is done. For a node in a variation off move 12, the first pass sets the
    // variation's cursor and the second puts the outer line's cursor on 12. A null inStep touches
    // no line. isOnInit is left alone, so a caller leaving the initial position sets it itself.
    for (TStepNode* n = inStep; n && n->parent; n = n->parent->parent) {
        TSteps* line = n->parent;
        line->CurrentNode = n;
        if (line->parentM) {
            line->parentM->CurrentSub = line;
            line->parentM->CurrentTotalStep = line->Count;
        }
    }
}

TSteps* TAliasQipu::CurrentTopLine() const
{
    return Content ? Content->CurrentSub : nullptr;
}

TStepNode* TAliasQipu::GetCurrentStepNode(int32_t inCount)
{
    TSteps* line = CurrentTopLine();
    if (isOnInit || !line)
        return nullptr;
    TStepNode* node = line->getCurrentStepNode(inCount);
    if (node) {
        CurrentStep = node;
        line->CurrentNode = node;
    }
    return node;
}

// Deletes nothing itself. From node 5 of an 8-node line it answers 3 and makes node 8 current;
// three Undo calls then bring the cursor back to 5. A null or detached node also answers 0, but
// leaves the cursor where it was.
int32_t TAliasQipu::DeleteCurrentSub(TStepNode* inNode)
{
    if (!inNode || !inNode->parent)
        return 0;
    int32_t walked = 0;
    TStepNode* n = inNode;
    for (; n->nextNode; n = n->nextNode)
        ++walked;
    // The teacher screen undoes from here: the whole path must lead to the node.
    SetCurrentStep(n);
    return walked;
}

// ----- queries

TStepNode* TAliasQipu::GetCurrentStep() const
{
    return isOnInit ? nullptr : CurrentStep;
}

int32_t TAliasQipu::GetTotalSteps() const
{
    const TSteps* line = CurrentTopLine();
    // Counts the top-level line even while the cursor is inside a variation.
    return isOnInit || !line ? 0 : line->Count;
}

int32_t TAliasQipu::GetCurrentSteps() const
{
    const TSteps* line = CurrentTopLine();
    return isOnInit || !line ? 0 : line->CurrentStep();
}

TNodeEndType TAliasQipu::GetCurrentEndType() const
{
    return isOnInit || !CurrentStep ? tneNone : CurrentStep->NodeEnd;
}

uint8_t TAliasQipu::GetCurrentColor() const
{
    return CurrentStep ? CurrentStep->sColor : 0;
}

int32_t TAliasQipu::GetNextColor() const
{
    // -1 means no move follows in this line, which keeps it apart from colour 0; variations are
    // not looked at.
    return CurrentStep && CurrentStep->nextNode ? CurrentStep->nextNode->sColor : -1;
}

bool TAliasQipu::checkIfInBranch() const
{
    return CurrentStep && CurrentStep->parent && CurrentStep->parent->parent;
}

QString TAliasQipu::GetCurrentGraph() const
{
    if (isOnInit)
        return InitStep->GraphStr;
    return CurrentStep ? CurrentStep->GraphStr : QString();
}

QString TAliasQipu::GetCurrentComment() const
{
    if (isOnInit)
        return InitStep->Comment;
    return CurrentStep ? CurrentStep->Comment : QString();
}

// ----- top-level lines

bool TAliasQipu::AfterSwitch(bool Done)
{
    // Runs whether or not the switch succeeded, so CurrentStep follows the list's current line in
    // either case. Without a current line it stays as it is.
    if (Content->CurrentSub)
        CurrentStep = Content->CurrentSub->CurrentNode;
    return Done;
}

bool TAliasQipu::SwitchToMain()
{
    return AfterSwitch(Content->SwitchToMain());
}

bool TAliasQipu::SwitchToMainSolve()
{
    return AfterSwitch(Content->SwitchToMainSolve());
}

bool TAliasQipu::SwitchToRef()
{
    return AfterSwitch(Content->SwitchToRef());
}

bool TAliasQipu::SwitchToNextRef()
{
    return AfterSwitch(Content->SwitchToNextRef());
}

bool TAliasQipu::SwitchToPreRef()
{
    return AfterSwitch(Content->SwitchToPreRef());
}

bool TAliasQipu::SwitchToRefNum(int32_t inNum)
{
    return AfterSwitch(Content->SwitchToRefNum(inNum));
}

int32_t TAliasQipu::GetRefNum()
{
    const int32_t n = Content->GetRefNum();
    AfterSwitch(true);
    return n;
}

void TAliasQipu::DeleteRefNum(int32_t inNum)
{
    Content->DeleteRefNum(inNum);
    // The deleted line may have held the current move, so the cursor is taken again from the line
    // that is current now.
    AfterSwitch(true);
}

void TAliasQipu::CreateTopLine(TListType Kind)
{
    TSteps* line = Content->AddItem();
    line->selfType = Kind;
    const QString first = Content->GetMainFirstStep();
    if (!first.isEmpty()) {
        // This path does not go through TakeAdded, so the node is bound here, the list's total and
        // extents are brought up to date below, and no change word is raised. Without a first move
        // in the main line the new line stays empty.
        if (TStepNode* head = line->AddStep(first, DrawingDataStream))
            BindNode(head);
        Content->CurrentTotalStep = line->Count;
        Content->Extents.TakeIn(line->Extents);
    }
    CurrentStep = line->CurrentNode;
}

void TAliasQipu::CreateMainSolve()
{
    CreateTopLine(tlMainSolve);
}

void TAliasQipu::CreateRef()
{
    CreateTopLine(tlRef);
}

// ----- annotations

TStepNode* TAliasQipu::Target() const
{
    return isOnInit || !CurrentStep ? InitStep.get() : CurrentStep;
}

TDrawingList& TAliasQipu::TargetDrawing()
{
    // Uses the same condition as Target, so drawings and marks land on the same node.
    return isOnInit || !CurrentStep ? InitDrawing() : CurrentStep->DrawingData;
}

void TAliasQipu::AddCurrentGraph(const QString& inGraph)
{
    Target()->SetGraph(inGraph);
    SendOut("4");
}

void TAliasQipu::AddCurrentComment(const QString& inStr)
{
    // Replaces the earlier comment and, unlike marks and shapes, raises no change word.
    Target()->Comment = inStr;
}

void TAliasQipu::AddCurrentShape(uint8_t inx, uint8_t iny, uint8_t inColor)
{
    // Colour 1 writes B and any other value W, followed by the letters for inx and iny. The text
    // is appended to, so earlier setup stones stay in it.
    Target()->ShapeStr += (inColor == 1 ? u'B' : u'W') + GetCorLetter(inx) + GetCorLetter(iny);
    SendOut("3");
}

void TAliasQipu::SetCurrentStepDrawMethod(TDrawingType inType)
{
    TDrawingList& list = TargetDrawing();
    const bool hasKind = std::any_of(list.cbegin(), list.cend(), [inType](const TDrawPoint& d) {
        return d.DrawMethod == inType;
    });
    // Free-hand strokes each get an element; the other pens keep one element each.
    if (list.isEmpty() || inType == tdFree || !hasKind)
        list.append(TDrawPoint{inType, {}});
}

void TAliasQipu::SetCurrentStepDrawPoint(TDrawingType Dms, TRealPoint inPoint)
{
    // The point joins the first element of this pen and is dropped when there is none, so
    // SetCurrentStepDrawMethod has to be called first.
    for (TDrawPoint& d : TargetDrawing()) {
        if (d.DrawMethod == Dms) {
            d.Data.append(inPoint);
            return;
        }
    }
}

void TAliasQipu::SetCurrentStepDrawPoint(TDrawingType Dms, const QList<TRealPoint>& inPoints)
{
    TDrawingList& list = TargetDrawing();
    // Replaces the points of the newest stroke instead of adding to them, so the caller passes the
    // whole stroke each time. Nothing happens unless the last element is free-hand.
    if (Dms == tdFree && !list.isEmpty() && list.last().DrawMethod == tdFree)
        list.last().Data = inPoints;
}

void TAliasQipu::DeleteSelectedDrawingPoint()
{
    if (!InitDrawing().isEmpty())
        DeleteSelectedDrawing(InitDrawing(), InitStep->DrawingSelected);
}

// ----- texts

QString TAliasQipu::GetToCurrent(bool NotRecV) const
{
    if (isOnInit || !CurrentStep)
        return {};
    if (NotRecV)
        return CurrentStep->StepStrToTop();
    QString s = CurrentStep->StepStrToTop(CurrentStep);
    // A leading brace means the enclosed part is the whole text, so the outer pair is dropped:
    // "{abc}" has size 5 and mid(1, 3) leaves "abc". This relies on the closing brace being the
    // last character.
    if (s.startsWith(u'{'))
        s = s.mid(1, s.size() - 2);
    return s;
}

QString TAliasQipu::FromTopHead(const std::function<QString(TStepNode*)>& Query)
{
    if (!CurrentStep)
        return {};
    TStepNode* saved = CurrentStep;
    TSteps* top = CurrentStep->parent;
    // Each turn goes from a variation to the line it branches from, so a move two variations deep
    // takes two turns to reach the top-level line.
    while (top && top->parent && top->parent->parent)
        top = top->parent->parent;
    if (!top || !top->HeadNode)
        return {};
    SetCurrentStep(top->HeadNode);
    isOnInit = false;
    // Query may move cursors but must not free nodes, because saved is used again afterwards.
    const QString answer = Query(top->HeadNode);
    // The search moved cursors; the current move must stay reachable along its path, or the
    // next move played would not find its place.
    SetCurrentStep(saved);
    return answer;
}

namespace {

// Every solved line end from Node on along its line, each line below visited in the order of
// the record's solution search.
QString solvedEnds(TStepNode* Node, TAliasQipu& Record)
{
    QString s;
    for (TStepNode* n = Node; n; n = n->nextNode) {
        // A solved mark counts only on the last node of a line. With three moves, the third
        // solved, and a solved variation off the second, the variation's path is written first and
        // the line's own path after it. GetJieString calls back into this function for deeper
        // variations.
        if (n->NodeEnd == tneSolve && !n->nextNode)
            s += n->StepStrToTop_pure() + u'`';
        s += Record.GetJieString(n);
    }
    return s;
}

} // namespace

QString TAliasQipu::GetJieString(TStepNode* rootNode)
{
    if (!rootNode || !rootNode->SubSteps || !rootNode->SubSteps->CurrentSub)
        return {};
    TSteps* current = rootNode->SubSteps->CurrentSub;
    // The current line comes first, then those to its left going outwards, then those to its
    // right: for lines A B C D with C current the order is C, B, A, D.
    QList<TSteps*> order{current};
    for (TSteps* l = current->Left; l; l = l->Left)
        order.append(l);
    for (TSteps* l = current->Right; l; l = l->Right)
        order.append(l);
    QString s;
    for (TSteps* line : order) {
        // This resets the cursor of every line visited. FromTopHead restores the path to the
        // current move afterwards, but a direct caller finds these variations at their heads.
        line->CurrentNode = line->HeadNode;
        s += solvedEnds(line->HeadNode, *this);
    }
    return s;
}

QString TAliasQipu::GetJie()
{
    return FromTopHead([this](TStepNode* head) { return solvedEnds(head, *this); });
}

QString TAliasQipu::GetXing()
{
    return FromTopHead([](TStepNode* head) { return head->sgfstr_pure(); });
}

QString TAliasQipu::GetRefZhengjie()
{
    TStepNode* saved = CurrentStep;
    const QString answer = Content->GetRefZhengjie();
    // Puts the cursors back on the path to the saved move in case the search moved them; without a
    // current move there is nothing to restore.
    if (saved)
        SetCurrentStep(saved);
    return answer;
}

void TAliasQipu::LoadText(QStringView Text, bool Clear)
{
    // Nothing may point into lines that the reader frees, even when it raises half-way.
    CurrentStep = nullptr;
    if (Clear)
        Content->Clear();
    // DrawingDataStream must already hold the drawing block that belongs to the text. When no node
    // is read CurrentStep stays null, and after a Clear the old tree is gone as well. isOnInit is
    // not changed here.
    CurrentStep = Content->AddStep(Text, DrawingDataStream);
    if (CurrentStep) {
        BindLoadedNodes();
        SendOut("0");
    }
}

void TAliasQipu::LoadStringText(const QString& inStr, bool Convert, bool Clear)
{
    QString text = inStr;
    // A markup text starts with a move: one whose first line is a number reads as nothing, so
    // taking it for line text loses nothing.
    if (!inStr.isEmpty() && inStr[0].isDigit()) {
        TStringList lines;
        lines.SetText(inStr);
        int32_t size;
        // Both tests must hold: "19" followed by ten more lines is line text, while "19" with
        // three more is passed on as markup. The parsed number serves only as the test.
        if (lines.Count() >= 11 && TryStrToInt(Trim(lines[0]), size)) {
            const TLegacyQipuLines legacy = ReadLegacyQipuLines(lines.Lines());
            SetLegacyHeader(legacy);
            text = legacy.Moves;
        }
    }
    if (Convert) {
        int32_t kind;
        // Also applies to the moves just taken from a line text.
        text = ConvertLegacyVariations(text, kind);
    }
    // With no moves left the tree stays untouched even when Clear is set, although header fields
    // from a line text have already been stored.
    if (!text.isEmpty())
        LoadText(text, Clear);
}

void TAliasQipu::LoadFromString(const QString& inStr)
{
    LoadStringText(inStr, FForm.LoadConvertsLegacyMarkers(), FForm.LoadReplacesTree());
}

void TAliasQipu::LoadFromString_EX(const QString& inStr)
{
    if (!inStr.isEmpty())
        LoadText(inStr, true);
}

QString TAliasQipu::MainLineMoves() const
{
    const TSteps* line = CurrentTopLine();
    // Looks only to the left, which is enough because solution and reference lines are added at
    // the right end.
    while (line && line->selfType != tlMain)
        line = line->Left;
    if (!line)
        return {};
    QString units;
    line->WriteSGF(units, false);
    return TrimView(StripTagBlocks(units)).toString();
}

QString TAliasQipu::SaveToString()
{
    TLegacyQipuLines lines;
    lines.Moves = MainLineMoves();
    // Without main line moves the result is empty, so header fields alone are not saved.
    if (lines.Moves.isEmpty())
        return {};
    lines.BoardSize = BoardSize;
    lines.MatchTime = MatchTime;
    lines.WPlayer = WPlayer;
    lines.BPlayer = BPlayer;
    lines.MatchLocation = MatchLocation;
    lines.MatchName = MatchName;
    lines.CommentBy = CommentBy;
    lines.MatchResult = MatchResult;
    lines.MainVersion = MainVersion;
    lines.MinorVersion = MinorVersion;
    lines.CopyRight = CopyRight;
    return WriteLegacyQipuLines(lines);
}

QString TAliasQipu::SaveToString_EX()
{
    return MainLineMoves();
}

} // namespace go
