// The move list, the node tree, the tools and the comment panel of the history board frame.
#include <QPainter>

#include "go/board/boardGeometry.h"
#include "go/frame/historyboardBase.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/messageBox.h"

namespace go {

namespace {

// The text of a variation group's row.
QString VariationText()
{
    // The text is more than a label: RowMouseUp and DeleteVariation compare a row's text with it
    // to recognise a variation group, so the row's caption and those tests must keep using this
    // one function.
    return QStringLiteral("变化");
}
constexpr float RowHeight = 20;
constexpr QRgb SelectedRowColour = 0xFF3366AA;
constexpr QRgb SelectedTextColour = 0xFFFFFF00;
constexpr QRgb TextColour = 0xFF000000;

// The drawing kinds of the node tree's entries, by the drawing's pen.
QString ShapeEntryText(TDrawingType Kind)
{
    switch (Kind) {
    case tdLine:
        return QStringLiteral("画线");
    case tdCircle:
        return QStringLiteral("画圆");
    case tdRectangle:
        return QStringLiteral("画方");
    default:
        return {};
    }
}

// The text of a move's row: its number first on the main line.
QString NumberedRowText(const TStepNode& M, const QString& Text, bool TopLevel)
{
    return TopLevel ? QString::number(M.StepCount) + u' ' + Text : Text;
}

// The glyphs drawn when the move list's pictures are missing.
void DrawExpander(QPainter& P, const QRectF& Box, const TSelfListItem_qipu& Row)
{
    P.setPen(QColor(90, 90, 90));
    P.setBrush(Qt::NoBrush);
    // A row without children gets a dot, as there is nothing to open or close.
    if (Row.ChildrenCount() == 0) {
        P.drawPoint(Box.center());
        return;
    }
    P.drawRect(Box.adjusted(0, 0, -1, -1));
    const QPointF c = Box.center();
    P.drawLine(QPointF(Box.left() + 2, c.y()), QPointF(Box.right() - 2, c.y()));
    // The bar drawn above reads as a minus sign; this second bar makes it a plus. A true
    // Collapse() therefore shows the minus of an open row, which is why SetFCollapse(true) is used
    // elsewhere to open one.
    if (!Row.Collapse())
        P.drawLine(QPointF(c.x(), Box.top() + 2), QPointF(c.x(), Box.bottom() - 2));
}

void DrawStoneGlyph(QPainter& P, const QRectF& Box, uint8_t Colour)
{
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(QColor(40, 40, 40));
    if (Colour == 1 || Colour == 2) {
        P.setBrush(Colour == 1 ? Qt::black : Qt::white);
        P.drawEllipse(Box.adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        // Any other colour gets a small amber box. Group rows land here, since NewRow gives a row
        // without a move the colour 0.
        P.setBrush(QColor(255, 200, 80));
        P.drawRect(Box.adjusted(1, 2, -1, -2));
    }
}

} // namespace

// ----- the move list

TSelfListItem_qipu* THistoryboardBase::locateTheTreeNode(const TStepNode* Node)
{
    try {
        // The lookup is also used for its effect on the list: ChangeTreeSelected drops the result
        // and reads t1->Selected afterwards. Without a list the answer is null, which callers
        // treat as "no row".
        return t1 ? t1->SelectItem(Node) : nullptr;
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("error in locateTheTreeNode"));
        return nullptr;
    }
}

bool THistoryboardBase::IsPlainVariationHead(const TStepNode& M) const
{
    return M.selfType == ttNormal;
}

std::unique_ptr<TSelfListItem_qipu> THistoryboardBase::MakeRow() const
{
    return std::make_unique<TSelfListItem_qipu>();
}

// Builds a detached row; the caller hands it to the list or to a parent row. A null Move makes a
// group row, with null Data and colour 0, and the other methods test Data() before using a row as
// a move. The row holds a bare pointer to its move, and its handlers capture this frame, so
// neither may be used after its target is gone.
std::unique_ptr<TSelfListItem_qipu> THistoryboardBase::NewRow(const QString& Text, TStepNode* Move)
{
    std::unique_ptr<TSelfListItem_qipu> row = MakeRow();
    row->SetFWidth(float(t1->width()));
    row->SetFHeight(RowHeight);
    row->SetFText(Text);
    row->SetData(Move);
    row->Color = Move ? Move->GetColor() : 0;
    row->SetFCollapse(true);
    row->OnDrawItem = [this](TListObject* S, QPainter& C, const QRectF& D, float& W) {
        DrawMethodOfItem(S, C, D, W);
    };
    row->OnMouseUp = [this](TListObject* S, Qt::MouseButton B, TShiftState, float, float) {
        RowMouseUp(S, B);
    };
    return row;
}

// Places one move by its links. A move with a predecessor goes beside that predecessor's row, a
// variation's head gets a new group under the branch move's row, and a move with neither starts
// the top level. False means the predecessor has no row; true with a null Row means the move was
// passed over on purpose.
bool THistoryboardBase::AddMoveRow(TStepNode* M, bool Incremental, TSelfListItem_qipu*& Row)
{
    Row = nullptr;
    if (TStepNode* P = M->preNode) {
        TSelfListItem_qipu* previous = locateTheTreeNode(P);
        if (!previous)
            return false;
        // The new row lands on the same level as its predecessor, so the predecessor's missing
        // parent already tells that this one is top-level and needs its number.
        auto made = NewRow(NumberedRowText(*M, MoveRowText(*M), !previous->parent), M);
        // Later moves of a variation are siblings inside its group, not children of each other. In
        // B[DD];W[PP]<V B[QQ];W[QR];/V>, the row of QR goes into the group that holds QQ, and that
        // group hangs under PP.
        if (auto* group = static_cast<TSelfListItem_qipu*>(previous->parent)) {
            if (Incremental)
                group->SetFCollapse(true);
            Row = group->AddItem(std::move(made));
        } else {
            Row = t1->Add(std::move(made));
        }
    } else if (TStepNode* B = M->BranchNode()) {
        TSelfListItem_qipu* branch = locateTheTreeNode(B);
        // An unlisted branch move, like a head of another type below, still gives true. The
        // following moves of such a line then find no row for their predecessor and are left out
        // as well.
        if (!branch)
            return true;
        if (Incremental)
            branch->SetFCollapse(true);
        if (!IsPlainVariationHead(*M))
            return true;
        // Two levels are added: a group row without a move, then the head's row inside it. Later
        // moves reach the group through the head's parent.
        TSelfListItem_qipu* group = branch->AddItem(NewRow(VariationText(), nullptr));
        // A variation added move by move shows its first move's comment and marks too.
        Row = group->AddItem(NewRow(Incremental ? AnnotatedMoveRowText(*M) : MoveRowText(*M), M));
    } else {
        Row = t1->Add(NewRow(NumberedRowText(*M, MoveRowText(*M), true), M));
    }
    return true;
}

// Adds a move and, recursively, every line that branches from it. The move's own row has to exist
// first, because the heads of its sub-lines look it up as their branch row.
void THistoryboardBase::AddNodeRows(TStepNode* M)
{
    if (!M || !t1)
        return;
    TSelfListItem_qipu* row = nullptr;
    // A move that could not be placed ends here, so its sub-lines are not visited either.
    if (!AddMoveRow(M, false, row))
        return;
    if (row)
        t1->Selected = row;
    if (!M->SubSteps)
        return;
    // Sub-lines are linked sideways: start at the leftmost and follow Right, walking each line
    // from its head through nextNode.
    for (TSteps* line = M->SubSteps->Leftmost(); line; line = line->Right) {
        for (TStepNode* n = line->HeadNode; n; n = n->nextNode)
            AddNodeRows(n);
    }
}

// Rebuilds the whole list from the record, whatever move is current. The old rows are cleared
// first, since lookups during the build must find only new ones.
void THistoryboardBase::BuildMoveList()
{
    if (!selfPu || !xBoard || !t1)
        return;
    t1->ClearAll();
    selfPu->SwitchToMain();
    // The climb below needs a current move to start from, so the board is stepped to one when the
    // record stands on its initial position. If there is still none, the list stays empty.
    if (selfPu->isOnInit)
        xBoard->GotoStep(rcFirst);
    TStepNode* m = selfPu->GetCurrentStep();
    if (!m)
        return;
    // Climbs to the first main-line move: back along preNode to the head of a line, then out to
    // the move it branches from, until neither exists. From QR in the example record this goes QR,
    // QQ, PP, DD.
    for (;;) {
        if (m->preNode)
            m = m->preNode;
        else if (TStepNode* b = m->BranchNode())
            m = b;
        else
            break;
    }
    // Only the main line is walked here; AddNodeRows descends into the variations of each move.
    for (TStepNode* n = m; n; n = n->nextNode)
        AddNodeRows(n);
    // The solution and reference lines of a problem get no rows.
    selfPu->SwitchToMainSolve();
    selfPu->SwitchToRef();
    t1->Repaint();
    xBoard->GotoStep(rcFirst);
    xBoard->GotoStep(rcBack);
    ChangeTreeSelected();
}

// Keeps the list in step with the record by a one-character word: "0" rebuilds it, "1" adds the
// current move's row, "2" removes that row and "3" rewrites its text. Any other word changes no
// row but still reaches the write-count rule and the repaint.
void THistoryboardBase::Getqipumsg(QString& Msg)
{
    if (!selfPu || !t1)
        return;
    try {
        if (Msg == u"0") {
            BuildMoveList();
            if (t1->Selected)
                t1->BringItemInView(t1->Selected);
        } else if (Msg == u"1") {
            TSelfListItem_qipu* row = nullptr;
            TStepNode* m = selfPu->GetCurrentStep();
            // With no row for the predecessor nothing is added, and the write-count rule and
            // repaint at the end are skipped.
            if (m && !AddMoveRow(m, true, row))
                return;
            if (row) {
                t1->Selected = row;
                t1->BringItemInView(row);
            }
        } else if (Msg == u"2") {
            TSelfListItem_qipu* r = locateTheTreeNode(selfPu->GetCurrentStep());
            if (r) {
                // The selection is moved before the row is deleted, so that it does not stay on a
                // row that is gone. It goes to the row GetPreItem gives, else to the parent if
                // that is a move, else past the group to the branch move.
                if (TSelfListItem_qipu* before = r->GetPreItem()) {
                    t1->Selected = before;
                    t1->Delete(r);
                } else if (auto* holder = static_cast<TSelfListItem_qipu*>(r->parent)) {
                    if (holder->Data()) {
                        t1->Selected = holder;
                        t1->Delete(r);
                    } else {
                        // The variation's group goes with its only move.
                        t1->Selected = holder->parent;
                        t1->Delete(holder);
                    }
                } else {
                    t1->Delete(r);
                }
                if (t1->Selected)
                    t1->BringItemInView(t1->Selected);
            }
        } else if (Msg == u"3") {
            if (TStepNode* m = selfPu->GetCurrentStep()) {
                // The row keeps its place and its children; only the text is made again, with the
                // number kept for a row without a parent.
                if (TSelfListItem_qipu* r = locateTheTreeNode(m))
                    r->SetFText(NumberedRowText(*m, MoveRowText(*m), !r->parent));
            }
        }
        ApplyWriteCountRule();
        t1->Repaint();
    } catch (const std::exception&) {
        RecordWordFailed();
    }
}

void THistoryboardBase::RecordWordFailed()
{
    ShowMessage(QStringLiteral("error in Getqipumsg"));
}

void THistoryboardBase::ApplyWriteCountRule()
{
    if (!xBoard || !selfPu)
        return;
    // Inside a variation the flag is on whatever the user setting says; on the main line
    // CurrentIfWriteCount decides. The result depends on the current step, so this is called again
    // after the step has moved.
    xBoard->SetWriteCount(selfPu->checkIfInBranch() || CurrentIfWriteCount);
}

// Brings the step field and the list's selection in line with the current move. With no current
// move both are left as they are.
void THistoryboardBase::ChangeTreeSelected()
{
    if (!selfPu || !t1)
        return;
    try {
        TStepNode* m = selfPu->GetCurrentStep();
        if (!m)
            return;
        Edit1->setText(QString::number(selfPu->GetCurrentSteps()));
        // Called for its effect on t1->Selected, which is read next.
        locateTheTreeNode(m);
        if (TCustomSelfListItem* selected = t1->Selected) {
            TCustomSelfListItem* group = selected->parent;
            // For a move in a variation, the parent is the group and the group's parent is the
            // branch move. That outer row is opened before scrolling, or the group could stay
            // hidden under it.
            if (group && !group->Data() && group->parent)
                group->parent->SetFCollapse(true);
            t1->BringItemInView(selected);
        }
        ApplyWriteCountRule();
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("ERror in ChangeTreeSelected"));
    }
}

// Paints one row from left to right, x marking where the next part begins: expander, stone, text.
// The two picture cells are each as wide as the row is high. At the height of 20 the expander is
// inset by 6 (5.5 rounded to even), the stone is 15 wide and inset by 2 (from 2.5), and the text
// starts 40 from the left.
void THistoryboardBase::DrawMethodOfItem(TListObject* Sender, QPainter& theCanvas,
                                         const QRectF& DST, float& WidthNeeded)
{
    try {
        auto* row = dynamic_cast<TSelfListItem_qipu*>(Sender);
        if (!row)
            return;
        const double h = DST.height();
        const double top = DST.top();
        double x = DST.left();
        const bool selected = t1 && t1->Selected == row;
        if (selected)
            theCanvas.fillRect(DST, QColor::fromRgba(SelectedRowColour));
        // The expander.
        const double e = RoundHalfEven((h - 9) / 2);
        const QRectF expander(x + e, top + e, 9, 9);
        // Picture 5 is for a row without children, 3 for an open row and 4 for a closed one,
        // matching the dot, minus and plus of DrawExpander.
        const QImage& glyph = row->ChildrenCount() == 0 ? treeImg[5]
                              : row->Collapse()         ? treeImg[3]
                                                        : treeImg[4];
        if (!glyph.isNull())
            theCanvas.drawImage(expander, glyph);
        else
            DrawExpander(theCanvas, expander, *row);
        x += RoundHalfEven(h);
        // The stone.
        const double side = RoundHalfEven(3 * h / 4), s = RoundHalfEven(h / 8);
        const QRectF stone(x + s, top + s, side, side);
        // The picture order differs from the colour order: colour 1 takes treeImg[1], colour 2
        // takes treeImg[0], and everything else, such as a group row, takes treeImg[2].
        const QImage& face = row->Color == 1   ? treeImg[1]
                             : row->Color == 2 ? treeImg[0]
                                               : treeImg[2];
        if (!face.isNull())
            theCanvas.drawImage(stone, face);
        else
            DrawStoneGlyph(theCanvas, stone, row->Color);
        x += RoundHalfEven(h);
        // The text.
        QFont font(QStringLiteral("Courier"));
        font.setPixelSize(12);
        theCanvas.setFont(font);
        theCanvas.setPen(QColor::fromRgba(selected ? SelectedTextColour : TextColour));
        // A row narrower than the two cells would give a negative text width, so it is held at
        // zero.
        theCanvas.drawText(QRectF(x, top, std::max(0.0, DST.right() - x), h),
                           Qt::AlignLeft | Qt::AlignVCenter, row->text());
        // Reports the full extent of the text, not the clipped part, so the list can learn that a
        // row is wider than its area.
        WidthNeeded = float(x + QFontMetricsF(font).horizontalAdvance(row->text()));
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("Error in DrawMethodOfItem"));
    }
}

// The right button only opens the menu of a variation group and is ignored on move rows. Any other
// button flips the row open or closed and, if the row has a move, goes to that move.
void THistoryboardBase::RowMouseUp(TListObject* Sender, Qt::MouseButton Button)
{
    auto* row = dynamic_cast<TSelfListItem_qipu*>(Sender);
    if (!row || !t1 || !selfPu || !xBoard)
        return;
    if (Button == Qt::RightButton) {
        if (!row->Data() && row->text() == VariationText())
            ShowPopup(*PopupMenu3);
        return;
    }
    row->SetFCollapse(!row->Collapse());
    t1->Repaint();
    if (t1->Selected)
        t1->BringItemInView(t1->Selected);
    if (auto* move = static_cast<TStepNode*>(row->Data())) {
        // CurrentMoveChanged runs while the old step is still current, and the same order is kept
        // in NextVariation, BackToMainLine and DeleteVariation. The board is refreshed and the
        // write-count rule applied only after the new step is set, as the rule asks about that
        // step.
        CurrentMoveChanged();
        selfPu->SetCurrentStep(move);
        ResetTools();
        xBoard->GotoStep(rcStay);
        ApplyWriteCountRule();
    }
}

void THistoryboardBase::NextVariation()
{
    if (!t1 || !selfPu || !xBoard)
        return;
    // GetNextVa answers through the list's selection, so the row is read afterwards. No selection,
    // or a group row without a move, leaves the record where it was.
    t1->GetNextVa(static_cast<TSelfListItem_qipu*>(t1->Selected));
    auto* row = static_cast<TSelfListItem_qipu*>(t1->Selected);
    auto* move = row ? static_cast<TStepNode*>(row->Data()) : nullptr;
    if (!move)
        return;
    CurrentMoveChanged();
    selfPu->SetCurrentStep(move);
    ResetTools();
    xBoard->GotoStep(rcStay);
    RebuildNodeTree();
    ApplyWriteCountRule();
    if (selfPu->isOnInit) {
        xBoard->GotoStep(rcFirst);
        xBoard->GotoStep(rcBack);
    }
}

// Starts from the selected row's move, not from the record's current step, so a selected group row
// does nothing.
void THistoryboardBase::BackToMainLine()
{
    if (!selfPu || !xBoard || !t1 || !selfPu->GetCurrentStep() || !t1->Selected ||
        !t1->Selected->Data())
        return;
    auto* move = static_cast<TStepNode*>(t1->Selected->Data());
    // Each pass goes out by one variation, so a nested variation takes several; a move with no
    // branch node is already the target.
    while (TStepNode* b = move->BranchNode())
        move = b;
    CurrentMoveChanged();
    selfPu->SetCurrentStep(move);
    ResetTools();
    xBoard->GotoStep(rcStay);
    // Besides finding the row to scroll to, the lookup moves the selection from the variation to
    // the main line.
    if (TSelfListItem_qipu* row = locateTheTreeNode(move))
        t1->BringItemInView(row);
    ApplyWriteCountRule();
}

// Works only on a selected group row, told by its null Data and its text, and answers whether a
// variation was deleted. The group's first child supplies the head move from which the deletion
// starts.
bool THistoryboardBase::DeleteVariation()
{
    if (!selfPu || !xBoard || !t1)
        return false;
    auto* group = static_cast<TSelfListItem_qipu*>(t1->Selected);
    if (!group || group->Data() || group->text() != VariationText())
        return false;
    // The rows go one by one with the take-backs below, each taking its own height off the
    // list; none is marked JustDelete, which would keep the heights of rows already gone.
    TSelfListItem_qipu* first = group->GetFirstChild();
    auto* head = first ? static_cast<TStepNode*>(first->Data()) : nullptr;
    if (!head)
        return false;
    CurrentMoveChanged();
    selfPu->SetCurrentStep(head);
    const int32_t count = selfPu->DeleteCurrentSub(head);
    // The bound is inclusive, so there is one take-back more than the count: a count of 1 gives
    // two.
    for (int32_t i = 0; i <= count; ++i)
        xBoard->Undo();
    xBoard->GotoStep(rcStay);
    t1->SelectItem(selfPu->GetCurrentStep());
    t1->Repaint();
    ApplyWriteCountRule();
    return true;
}

// ----- the node tree

TStepNode* THistoryboardBase::ShownNode() const
{
    if (!selfPu)
        return nullptr;
    TStepNode* current = selfPu->GetCurrentStep();
    // On the initial position there is no current step, and InitStep stands in for it. The record
    // keeps ownership, so the pointer is for immediate use only.
    return current ? current : selfPu->InitStep.get();
}

void THistoryboardBase::RebuildNodeTree()
{
    // A form without the node tree shows the comment alone.
    if (!HasNodeTree()) {
        ShowComment(selfPu ? selfPu->GetCurrentComment() : QString());
        return;
    }
    // Updates are held back until the tree is complete, so the half-built states are not painted.
    TreeView2->setUpdatesEnabled(false);
    // Clearing deletes all items, including the three headings, so their pointers must be set
    // again before anything uses them. drawList is emptied with them because it mirrors the
    // children of quyuItem: child n is described by drawList[n], and every entry added below must
    // be added to both.
    TreeView2->clear();
    jieshuoItem = new QTreeWidgetItem(TreeView2, {QStringLiteral("解说")});
    biaojiItem = new QTreeWidgetItem(TreeView2, {QStringLiteral("标记")});
    quyuItem = new QTreeWidgetItem(TreeView2, {QStringLiteral("选择区域")});
    drawList.clear();
    if (selfPu) {
        const QString comment = selfPu->GetCurrentComment();
        ShowComment(comment);
        // Each part that has content takes the current item in turn, so a drawing wins over marks,
        // and marks over the comment.
        if (!comment.isEmpty())
            TreeView2->setCurrentItem(new QTreeWidgetItem(jieshuoItem, {comment}));
        const QString marks = selfPu->GetCurrentGraph();
        if (!marks.isEmpty())
            TreeView2->setCurrentItem(new QTreeWidgetItem(biaojiItem, {marks}));
        const TStepNode* node = ShownNode();
        int32_t freeHand = 0;
        for (int32_t e = 0; node && e < int32_t(node->DrawingData.size()); ++e) {
            const TDrawPoint& drawing = node->DrawingData[e];
            QTreeWidgetItem* last = nullptr;
            if (drawing.DrawMethod == tdFree) {
                last =
                    new QTreeWidgetItem(quyuItem, {QStringLiteral("自由选取%1").arg(++freeHand)});
                // An entry records the drawing's index in DrawingData and an offset into its Data;
                // -1 stands for a free-hand drawing as a whole.
                drawList.append({e, -1});
            } else {
                const QString text = ShapeEntryText(drawing.DrawMethod);
                // A drawing of an unlisted kind adds neither an item nor a drawList record. That
                // is why the record stores e and not the entry's position.
                if (text.isEmpty())
                    continue;
                // Each pair of Data values is one shape with its own entry. Four values give
                // entries numbered 1 and 2 with offsets 0 and 2; a drawing with fewer than two
                // values still gets one entry.
                const int32_t pairs = std::max<int32_t>(1, int32_t(drawing.Data.size()) / 2);
                for (int32_t c = 1; c <= pairs; ++c) {
                    last = new QTreeWidgetItem(quyuItem, {text + QString::number(c)});
                    drawList.append({e, 2 * (c - 1)});
                }
            }
            if (last)
                TreeView2->setCurrentItem(last);
        }
    }
    TreeView2->expandAll();
    TreeView2->setUpdatesEnabled(true);
}

void THistoryboardBase::NodeEntryClicked(QTreeWidgetItem* Item, bool Right)
{
    TStepNode* node = ShownNode();
    // Headings, the comment and the marks have another parent, so only drawing entries pass.
    if (!Item || !node || Item->parent() != quyuItem)
        return;
    const int32_t index = quyuItem->indexOfChild(Item);
    if (index < 0 || index >= drawList.size())
        return;
    // The choice is stored on the node before the board is refreshed and before the menu opens, so
    // both work with the entry just clicked.
    node->DrawingSelected = drawList[index];
    if (xBoard)
        xBoard->refreshBoard();
    if (Right)
        ShowPopup(*PopupMenu1);
}

void THistoryboardBase::DeleteShownShape()
{
    TStepNode* node = ShownNode();
    if (!node || !xBoard)
        return;
    // Drawings of the initial position are deleted through the record, those of a move through its
    // own node. selfPu is not null here, since ShownNode found a node. The node tree is left
    // alone; DeleteSelectedShape rebuilds it.
    if (node == selfPu->InitStep.get())
        selfPu->DeleteSelectedDrawingPoint();
    else
        node->DeleteSelectedDrawingPoint();
    xBoard->GotoStep(rcStay);
}

void THistoryboardBase::DeleteSelectedShape()
{
    DeleteShownShape();
    RebuildNodeTree();
}

void THistoryboardBase::NodeTreeDeleteKey(QTreeWidgetItem* Item)
{
    if (!Item || !selfPu)
        return;
    if (Item->parent() == quyuItem) {
        const int32_t index = quyuItem->indexOfChild(Item);
        TStepNode* node = ShownNode();
        if (node && index >= 0 && index < drawList.size()) {
            // The entry under the key may not be the one last clicked, so it is made the selected
            // drawing first.
            node->DrawingSelected = drawList[index];
            DeleteShownShape();
        }
    } else if (Item->parent() == biaojiItem) {
        if (TStepNode* m = selfPu->GetCurrentStep())
            m->SetGraph_EX(QString());
    }
}

bool THistoryboardBase::DeleteMarkAtCor()
{
    if (!xBoard)
        return false;
    // The answer only tells that there was a board, not that a mark was found at the point.
    xBoard->DeleteGraphOnCor(CurrentDeleteCor);
    xBoard->GotoStep(rcStay);
    return true;
}

bool THistoryboardBase::DeleteAllMarks()
{
    if (!xBoard)
        return false;
    xBoard->DeleteGraphOnCor(QStringLiteral("allgraph"));
    xBoard->GotoStep(rcStay);
    return true;
}

// ----- the tools

TPictureButton* THistoryboardBase::StoneButton(int32_t s) const
{
    const std::array<TPictureButton*, 3> buttons = {Image7, Image8, Image9};
    // An index out of range gives null, so SetToolState can pass -1 for "no tool" without testing
    // it first.
    return s >= 0 && s < 3 ? buttons[size_t(s)] : nullptr;
}

TPictureButton* THistoryboardBase::DrawingButton(int32_t d) const
{
    const std::array<TPictureButton*, 4> buttons = {Image11, Image12, Image13, Image14};
    return d >= 0 && d < 4 ? buttons[size_t(d)] : nullptr;
}

TPictureButton* THistoryboardBase::MarkingButton(int32_t m) const
{
    const std::array<TPictureButton*, 6> buttons = {Image18, Image19, Image20,
                                                    Image21, Image22, Image23};
    return m >= 0 && m < 6 ? buttons[size_t(m)] : nullptr;
}

// Takes the wanted stone, drawing and marking tool, with -1 for none, and moves the lit buttons to
// match. The stone choice stays on when repeated, while the other two switch off. With drawing
// tool 2 current, asking for 1 lights 1 and clears 2; asking for 2 leaves -1.
void THistoryboardBase::SetToolState(int32_t s, int32_t d, int32_t m)
{
    if (s != CurHeibai) {
        if (TPictureButton* b = StoneButton(CurHeibai))
            b->SetSelected(false);
        if (TPictureButton* b = StoneButton(s))
            b->SetSelected(true);
        CurHeibai = s;
    }
    // A tool chosen again turns itself off.
    const auto toggle = [](int32_t Wanted, int32_t& Current,
                           TPictureButton* (THistoryboardBase::*Button)(int32_t) const,
                           const THistoryboardBase& Self) {
        if (Wanted == Current) {
            if (TPictureButton* b = (Self.*Button)(Current))
                b->SetSelected(false);
            Current = -1;
            return;
        }
        if (TPictureButton* b = (Self.*Button)(Current))
            b->SetSelected(false);
        if (TPictureButton* b = (Self.*Button)(Wanted))
            b->SetSelected(true);
        Current = Wanted;
    };
    toggle(d, CurDrawType, &THistoryboardBase::DrawingButton, *this);
    toggle(m, CurBJType, &THistoryboardBase::MarkingButton, *this);
}

void THistoryboardBase::ResetTools()
{
    BoardStonePlacing(0);
    SetToolState(0, -1, -1);
}

void THistoryboardBase::SelectDrawingTool(int32_t Tool)
{
    if (!xBoard || Tool < 0 || Tool > 3)
        return;
    // A second click on the active tool goes back to placing stones. It has to be caught before
    // SetToolState, which would only turn the button off and leave the board in drawing mode.
    if (Tool == CurDrawType) {
        ResetTools();
        return;
    }
    // The order must match the buttons in DrawingButton, as one index serves both.
    constexpr std::array<TDrawingType, 4> kinds = {tdFree, tdRectangle, tdCircle, tdLine};
    SetToolState(-1, Tool, -1);
    xBoard->NowIsDrawing = true;
    xBoard->DrawingType = kinds[size_t(Tool)];
    xBoard->addGraphAlpha = false;
    xBoard->addgraphShape = false;
    xBoard->NowShowMoveIndicator = false;
}

void THistoryboardBase::SelectMarkingTool(int32_t Tool)
{
    if (!xBoard || Tool < 0 || Tool > 5)
        return;
    if (Tool == CurBJType) {
        ResetTools();
        return;
    }
    constexpr std::array<TShapeClick, 5> shapes = {tSCircle, tSRectangle, tSItalCross, tSCross,
                                                   tSTrigle};
    // Passing -1 for the other two groups clears their buttons, so a marking tool is never lit
    // together with a stone or drawing tool.
    SetToolState(-1, -1, Tool);
    xBoard->NowIsDrawing = false;
    xBoard->NowShowMoveIndicator = false;
    // Tools 0 to 4 index the five shapes; tool 5 has no shape and sets addGraphAlpha instead. The
    // two flags are kept opposite, so the board sees one kind of mark at a time.
    if (Tool < 5) {
        xBoard->addgraphShape = true;
        xBoard->CurrentShape = shapes[size_t(Tool)];
        xBoard->addGraphAlpha = false;
    } else {
        xBoard->addGraphAlpha = true;
        xBoard->addgraphShape = false;
    }
}

// ----- the comment

void THistoryboardBase::ConfirmComment()
{
    if (xBoard)
        xBoard->SetComment(Trim(jieshuoMemo->toPlainText()));
    // Reads the comment back from the record, so the trimmed text that was stored is what gets
    // shown.
    RebuildNodeTree();
}

void THistoryboardBase::ChangeMemoFont(int32_t Delta)
{
    QFont f = jieshuoMemo->font();
    const double size = f.pointSizeF() + Delta;
    // Sizes from 12 to 30 are accepted, both ends included. A step beyond them is dropped, not
    // clamped: 29 plus 2 leaves 29. A font set in pixels reports a point size of -1 and so
    // normally falls out here too.
    if (size > 30 || size < 12)
        return;
    f.setPointSizeF(size);
    jieshuoMemo->setFont(f);
}

} // namespace go
