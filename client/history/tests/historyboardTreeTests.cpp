// The move list, the node tree, the tools and the comment panel.
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include "client/history/tests/historyFrameTestUtil.h"

namespace history_test {

namespace {

// Keeps the point lists of the shapes below short.
go::TRealPoint P(float X, float Y)
{
    return {X, Y};
}

} // namespace

// Rows form a tree: main-line moves at the top, under a move one group row per variation, and
// under the group the variation's moves.
TEST_F(HistoryFrameTest, TheMoveListHoldsTheMainLineWithOneGroupPerVariation)
{
    Open(ThreeAndTwo);
    const QList<TSelfListItem_qipu*> rows = TopRows();
    // An assertion that ends the test, since the rows are indexed right after it.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->text(), QStringLiteral("1 B[DD];"));
    EXPECT_EQ(rows[1]->text(), QStringLiteral("2 W[PP];"));
    EXPECT_EQ(rows[2]->text(), QStringLiteral("3 B[DP];"));
    EXPECT_EQ(rows[0]->ChildrenCount(), 0);
    ASSERT_EQ(rows[1]->ChildrenCount(), 1);
    auto* group = static_cast<TSelfListItem_qipu*>(rows[1]->Child(0));
    EXPECT_EQ(group->text(), QStringLiteral("变化"));
    // A group row stands for no move, so its Data is null and its colour 0. Code that goes from a
    // row to its move has to allow for that.
    EXPECT_EQ(group->Data(), nullptr);
    EXPECT_EQ(group->Color, 0);
    // Rows within a variation show the move without a number, unlike the numbered rows of the main
    // line.
    EXPECT_EQ(ChildTexts(group), QStringList({QStringLiteral("B[QQ];"), QStringLiteral("W[QR];")}));
    EXPECT_EQ(rows[1]->Color, 2);
    for (const TSelfListItem_qipu* r : rows) {
        EXPECT_EQ(r->Height(), 20);
        // Despite its name, Collapse() is true for an expanded row: the painter test draws the
        // expanded glyph for a row in this state.
        EXPECT_TRUE(r->Collapse());
    }
    // Count takes in the rows of every level: three moves, one group and two variation moves.
    EXPECT_EQ(Frame->t1->Count(), 6);
}

TEST_F(HistoryFrameTest, AnAddedMoveAddsOneRowAndLeavesTheOthers)
{
    Open(ThreeAndTwo);
    // The row pointers are kept, not their texts. Comparing them later shows that the same row
    // objects are still there and that the list was not built anew.
    const QList<TSelfListItem_qipu*> before = TopRows();
    ClickPoint(QStringLiteral("KK"));
    QList<TSelfListItem_qipu*> after = TopRows();
    ASSERT_EQ(after.size(), 4);
    EXPECT_EQ(after.mid(0, 3), before);
    EXPECT_EQ(after[3]->text(), QStringLiteral("4 W[KK];"));
    EXPECT_EQ(Selected(), after[3]);

    // A move in the middle starts a variation: a group under the move, the fuller text.
    ClickRow(after[0]);
    // Move 2 already follows the row just clicked, so the new stone cannot extend the main line
    // and becomes a variation of its own.
    ClickPoint(QStringLiteral("JJ"));
    after = TopRows();
    EXPECT_EQ(after.mid(0, 3), before);
    ASSERT_EQ(after[0]->ChildrenCount(), 1);
    auto* group = static_cast<TSelfListItem_qipu*>(after[0]->Child(0));
    EXPECT_EQ(group->text(), QStringLiteral("变化"));
    EXPECT_EQ(ChildTexts(group), QStringList({Current()->GetCorStrWithColor()}));
    EXPECT_EQ(Selected()->Data(), Current());
    // Moves in the variation join its group as a flat sequence, coordinates only.
    ClickPoint(QStringLiteral("JK"));
    EXPECT_EQ(ChildTexts(group).size(), 2);
    // Black played move 1, so JJ is white and JK is black again.
    EXPECT_EQ(ChildTexts(group).last(), QStringLiteral("B[JK];"));
    EXPECT_TRUE(Frame->xBoard->WriteCount()); // inside a variation
}

// The variation has a single move, so taking it back must also remove the group, which would
// otherwise stay as an empty row.
TEST_F(HistoryFrameTest, TakingBackAVariationsOnlyMoveRemovesItsRowAndGroup)
{
    Open(QStringLiteral("B[DD];W[PP]<V B[QQ];/V>;B[DP];"));
    // The path goes from move 2 to its group, then to the group's first move, and gives null when
    // the group has no child.
    go::TStepNode* variation =
        TopRows()[1]->Child(0)->Child(0)
            ? static_cast<go::TStepNode*>(TopRows()[1]->Child(0)->Child(0)->Data())
            : nullptr;
    ASSERT_NE(variation, nullptr);
    Frame->selfPu->SetCurrentStep(variation);
    // The current step was set in the record directly, so the board has to be brought to it before
    // the undo.
    Frame->xBoard->GotoStep(go::rcStay);
    Frame->UndoMove();
    EXPECT_EQ(TopRows()[1]->ChildrenCount(), 0);
    EXPECT_EQ(Frame->t1->Count(), 3);
    // With the variation gone, the move it branched from becomes current and its row is selected.
    EXPECT_EQ(Current(), TopRows()[1]->Data());
    EXPECT_EQ(Selected(), TopRows()[1]);
    // Three rows of height 20 are left. The height has to shrink with the rows, as the list would
    // otherwise keep room for the two removed ones.
    EXPECT_EQ(Frame->t1->VirtualHeight, 60);
    // A move in the middle of a line is not taken back.
    Frame->ReplayButton(go::rcFirst);
    Frame->UndoMove();
    EXPECT_EQ(Frame->t1->Count(), 3);
    // The row count and the record are checked apart, since one could change without the other.
    EXPECT_EQ(Frame->selfPu->GetContent()->Leftmost()->Count, 3);
}

TEST_F(HistoryFrameTest, NextVariationWalksTheGroupsAndWrapsAndBackToMainLineClimbs)
{
    Open(Moves(3));
    const go::TStepNode* shown = Current();
    // With no variation in the record the call must leave both the current move and the selection
    // as they were.
    Frame->NextVariation();
    EXPECT_EQ(Current(), shown);
    EXPECT_EQ(Selected()->Data(), shown);

    // Move 1 has a variation EE, FF, and FF carries a nested variation GG. Move 2 has a variation
    // QQ. This gives three variations on two levels.
    Open(QStringLiteral("B[DD]<V B[EE];W[FF]<V B[GG];/V>;/V>;W[PP]<V W[QQ];/V>;B[DP];"));
    const QList<TSelfListItem_qipu*> rows = TopRows();
    auto* firstHead = static_cast<go::TStepNode*>(rows[0]->Child(0)->Child(0)->Data());
    // Reads as move 1, its group, the second move FF, FF's own group, and the move GG in it.
    auto* nested =
        static_cast<go::TStepNode*>(rows[0]->Child(0)->Child(1)->Child(0)->Child(0)->Data());
    auto* secondHead = static_cast<go::TStepNode*>(rows[1]->Child(0)->Child(0)->Data());
    // The last main-line move is current after opening, and the walk starts with the first
    // variation of the record. It then goes depth first: EE, the nested GG, and after that QQ.
    Frame->NextVariation();
    EXPECT_EQ(Current(), firstHead);
    Frame->NextVariation();
    EXPECT_EQ(Current(), nested);
    Frame->NextVariation();
    EXPECT_EQ(Current(), secondHead);
    Frame->NextVariation(); // the last: back to the first
    EXPECT_EQ(Current(), firstHead);

    Frame->NextVariation(); // the nested one, two levels down
    // Climbs from GG past FF's line to move 1, the main-line move the outer variation left from,
    // and does not stop at the level in between.
    Frame->BackToMainLine();
    EXPECT_EQ(Current(), rows[0]->Data());
    EXPECT_EQ(Selected(), rows[0]);
    EXPECT_FALSE(Frame->selfPu->checkIfInBranch());
}

TEST_F(HistoryFrameTest, DeletingAVariationOfFiveTakesBackFiveAndLeavesTheBranchMoveCurrent)
{
    QString variation;
    // Five moves with alternating colours, beginning with black, at columns 10 to 14 of row 10.
    for (int k = 0; k < 5; ++k)
        variation += Mv(k % 2 == 0 ? 1 : 2, 10 + k, 10) + u';';
    Open(QStringLiteral("B[DD];W[PP]<V ") + variation + QStringLiteral("/V>;B[DP];"));
    TSelfListItem_qipu* group = static_cast<TSelfListItem_qipu*>(TopRows()[1]->Child(0));
    // The right click on a group offers the deletion. The menu is only recorded in Popups, so the
    // test calls the action itself further down.
    ClickRow(group, Qt::RightButton);
    EXPECT_EQ(Frame->Popups, QStringList({QStringLiteral("删除变化")}));
    // A right click on a move's row opens nothing.
    ClickRow(TopRows()[0], Qt::RightButton);
    EXPECT_EQ(Frame->Popups.size(), 1);
    // DeleteVariation works from the selected row. The group is selected again here because the
    // click on move 1's row came in between.
    Frame->t1->Selected = group;
    int takenBack = 0;
    // The frame's own handler is kept and called from the counting one, so the frame still hears
    // each word while the test counts.
    const auto words = Frame->selfPu->OnSendOut;
    Frame->selfPu->OnSendOut = [&](QString& Word) {
        takenBack += Word == u"2" ? 1 : 0;
        words(Word);
    };
    Frame->DeleteVariation();
    // The variation is taken back move by move, with one word "2" for each of its five moves.
    EXPECT_EQ(takenBack, 5);
    EXPECT_EQ(Current(), TopRows()[1]->Data());
    // Either no list or an empty list of variations counts as none left, and both give 0 here.
    EXPECT_EQ(Current()->SubSteps ? Current()->SubSteps->Count : 0, 0);
    // Nine rows before the deletion, three moves, one group and five variation moves, come down to
    // three.
    EXPECT_EQ(Frame->t1->Count(), 3);
    EXPECT_EQ(Selected(), TopRows()[1]);
    EXPECT_EQ(Frame->t1->VirtualHeight, 60);
}

TEST_F(HistoryFrameTest, ARowClickMakesItsMoveCurrentAndFlipsItsExpansion)
{
    Open(ThreeAndTwo);
    // A drawing tool is switched on first so that the click has a tool to turn off.
    Frame->SelectDrawingTool(0);
    TSelfListItem_qipu* two = TopRows()[1];
    ClickRow(two);
    EXPECT_EQ(Current(), two->Data());
    // One click does two things: it makes the move current and flips the row from expanded to
    // closed.
    EXPECT_FALSE(two->Collapse());
    EXPECT_EQ(Frame->CurDrawType, -1);
    EXPECT_FALSE(Frame->xBoard->NowIsDrawing);
    EXPECT_EQ(Frame->Edit1->text(), QStringLiteral("2"));
    ClickRow(two);
    // The second click on the same row opens it again, although its move is already current.
    EXPECT_TRUE(two->Collapse());
    // The second move inside the variation of move 2.
    auto* inVariation = static_cast<TSelfListItem_qipu*>(two->Child(0)->Child(1));
    ClickRow(inVariation);
    EXPECT_EQ(Current(), inVariation->Data());
    // Inside a variation the board shows move numbers without the user having asked for them.
    EXPECT_TRUE(Frame->xBoard->WriteCount());
}

// R(v) rounds halves to even: for h = 20 the expander stands at 6, the stone at 22 + 2 with a
// side of 15, the text at 40.
TEST_F(HistoryFrameTest, TheRowPainterPlacesGlyphsAndTextByTheRowHeight)
{
    // Each glyph gets one flat colour, so a single pixel tells which one was drawn: 0 white stone,
    // 1 black stone, 2 group, 3 expanded row, 5 row without children. Red, index 4, must turn up
    // in none of the cases below.
    const std::array<QColor, 6> colours = {Qt::white, Qt::black, Qt::yellow,
                                           Qt::green, Qt::red,   Qt::blue};
    for (size_t k = 0; k < 6; ++k) {
        QImage glyph(16, 16, QImage::Format_ARGB32);
        glyph.fill(colours[k]);
        Frame->treeImg[k] = glyph;
    }
    Open(ThreeAndTwo);
    struct TCase {
        TSelfListItem_qipu* Row;
        bool Select;
        QColor Expander;
        QColor Stone;
    };
    TSelfListItem_qipu* group = static_cast<TSelfListItem_qipu*>(TopRows()[1]->Child(0));
    TSelfListItem_qipu* two = TopRows()[1];
    const QList<TCase> cases = {
        {TopRows()[0], false, Qt::blue, Qt::black}, // no children; black
        {two, true, Qt::green, Qt::white},          // expanded; white
        {group, false, Qt::green, Qt::yellow},      // a group
    };
    for (const TCase& c : cases) {
        // The painter takes the highlight from the list's selection and not from an argument, so
        // it has to be set before each drawing.
        Frame->t1->Selected = c.Select ? c.Row : nullptr;
        QImage row(240, 20, QImage::Format_ARGB32);
        // Starting from transparent makes unpainted pixels of an unselected row read as 0, which
        // is the background expected below.
        row.fill(Qt::transparent);
        QPainter p(&row);
        float width = 0;
        Frame->DrawMethodOfItem(c.Row, p, QRectF(0, 0, 240, 20), width);
        // The painter is ended before the image is read, so the drawing is complete.
        p.end();
        const QRgb background = c.Select ? 0xFF3366AAu : 0u;
        const QRgb expander = c.Expander.rgba(), stone = c.Stone.rgba();
        const std::string name = c.Row->text().toStdString();
        // The glyph covers 6 to 14 in both directions, 9 pixels a side. The pixels just outside, 5
        // and 15, must still show the background, which fixes position and size together.
        EXPECT_EQ(row.pixel(6, 6), expander) << name;
        EXPECT_EQ(row.pixel(14, 14), expander) << name;
        EXPECT_EQ(row.pixel(5, 5), background) << name;
        EXPECT_EQ(row.pixel(15, 15), background) << name;
        // The stone covers x 22 to 36 and y 2 to 16, 15 pixels a side, again with the pixels next
        // to its corners checked.
        EXPECT_EQ(row.pixel(22, 2), stone) << name;
        EXPECT_EQ(row.pixel(36, 16), stone) << name;
        EXPECT_EQ(row.pixel(21, 1), background) << name;
        EXPECT_EQ(row.pixel(37, 17), background) << name;
        // The text from x = 40: yellow on the selected row, black otherwise.
        int inked = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 240; ++x) {
                const QRgb px = row.pixel(x, y);
                // The limits are loose because smoothed text has few pixels of the pure colour.
                const bool ink = c.Select ? qRed(px) > 200 && qGreen(px) > 200 && qBlue(px) < 120
                                          : qAlpha(px) > 100 && qGray(px) < 90;
                if (ink && x >= 40)
                    ++inked;
                // The search starts at 38, just right of the stone, which ends at 36 and may
                // itself be black. Text that began too early, at 38 or 39, would fail here.
                if (ink && x >= 38) {
                    EXPECT_GE(x, 40) << name;
                }
            }
        // Without this count, a row drawn with no text would pass the check of the left edge.
        EXPECT_GT(inked, 10) << name;
        QFont font(QStringLiteral("Courier"));
        font.setPixelSize(12);
        // The painter hands back the full width of the row through its last argument: the 40
        // before the text plus the text's own advance in 12 pixel Courier.
        EXPECT_FLOAT_EQ(width, float(40 + QFontMetricsF(font).horizontalAdvance(c.Row->text())));
    }
}

TEST_F(HistoryFrameTest, TheNodeTreeShowsTheCommentTheMarksAndOneEntryPerShape)
{
    Open(Moves(2));
    go::TStepNode* m = Current();
    m->SetComment(QStringLiteral("好棋"));
    m->SetGraph_EX(QStringLiteral("1DD2EE"));
    // The four points of the line are two separate lines, as each pair makes one. A free-hand
    // drawing is one shape whatever its number of points, and the rectangle without points still
    // has to get its entry.
    m->DrawingData = {
        {go::tdLine, {P(0.1f, 0.1f), P(0.2f, 0.2f), P(0.3f, 0.3f), P(0.4f, 0.4f)}},
        {go::tdFree, {P(0.1f, 0.5f), P(0.2f, 0.5f), P(0.3f, 0.6f), P(0.4f, 0.6f)}},
        {go::tdCircle, {P(0.5f, 0.5f), P(0.6f, 0.6f)}},
        {go::tdRectangle, {}},
        {go::tdFree, {P(0.7f, 0.1f), P(0.8f, 0.2f), P(0.8f, 0.3f), P(0.9f, 0.4f)}},
    };
    Frame->RebuildNodeTree();
    QTreeWidget& tree = *Frame->TreeView2;
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(Frame->jieshuoItem->text(0), QStringLiteral("解说"));
    EXPECT_EQ(Frame->jieshuoItem->child(0)->text(0), QStringLiteral("好棋"));
    EXPECT_EQ(Frame->biaojiItem->child(0)->text(0), QStringLiteral("1DD2EE"));
    EXPECT_EQ(Frame->jieshuoMemo->toPlainText(), QStringLiteral("好棋"));
    QStringList shapes;
    for (int i = 0; i < Frame->quyuItem->childCount(); ++i)
        shapes << Frame->quyuItem->child(i)->text(0);
    // Numbers run separately for each kind of shape, so the last free-hand drawing is 2 although
    // it is the sixth entry.
    EXPECT_EQ(shapes, QStringList({"画线1", "画线2", "自由选取1", "画圆1", "画方1", "自由选取2"}));
    // Each entry is tied to an index into DrawingData and the first point of its pair. The second
    // line is {0, 2}, and -1 marks a free-hand drawing, taken as a whole. The order must match
    // that of the tree entries.
    EXPECT_EQ(Frame->drawList,
              (QList<go::TDrawingSelection>{{0, 0}, {0, 2}, {1, -1}, {2, 0}, {3, 0}, {4, -1}}));
    EXPECT_TRUE(Frame->quyuItem->isExpanded());
    // A rebuild leaves the last shape selected.
    EXPECT_EQ(tree.currentItem(), Frame->quyuItem->child(5));

    // A click selects the shape; the menu deletes it: a pair from its line, a free-hand
    // drawing whole.
    Frame->NodeEntryClicked(Frame->quyuItem->child(1), true);
    EXPECT_EQ(m->DrawingSelected, (go::TDrawingSelection{0, 2}));
    // The second argument decides whether the menu opens. The call with false further down just
    // selects.
    EXPECT_EQ(Frame->Popups.last(), QStringLiteral("删除"));
    Frame->DeleteSelectedShape();
    // Two of the line's four points go and the drawing itself stays, since its first pair is still
    // in use.
    EXPECT_EQ(m->DrawingData[0].Data.size(), 2);
    EXPECT_EQ(Frame->quyuItem->child(0)->text(0), QStringLiteral("画线1"));
    // The entries have moved up by one after the deletion, so child 1 is now the free-hand
    // drawing.
    EXPECT_EQ(Frame->quyuItem->child(1)->text(0), QStringLiteral("自由选取1"));
    Frame->NodeEntryClicked(Frame->quyuItem->child(1), false);
    EXPECT_EQ(m->DrawingSelected, (go::TDrawingSelection{1, -1}));
    Frame->DeleteSelectedShape();
    EXPECT_EQ(m->DrawingData.size(), 4);
    // The circle has moved from index 2 to index 1. Indexes into DrawingData therefore hold just
    // until the next deletion.
    EXPECT_EQ(m->DrawingData[1].DrawMethod, go::tdCircle);

    // The Delete key: a shape goes; on the marks entry every mark of the move.
    Frame->RebuildNodeTree();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // The free-hand drawing is gone, so child 1 is the circle, between the line that is left and
    // the rectangle.
    tree.setCurrentItem(Frame->quyuItem->child(1)); // the circle
    QApplication::sendEvent(&tree, &del);
    EXPECT_EQ(m->DrawingData.size(), 3);
    Frame->RebuildNodeTree();
    // The tree has been rebuilt, so the entry is fetched again and no item pointer is kept from
    // before.
    tree.setCurrentItem(Frame->biaojiItem->child(0));
    QApplication::sendEvent(&tree, &del);
    // Both marks of "1DD2EE" go at once, since they share a single entry.
    EXPECT_TRUE(m->GetGraph().isEmpty());
}

TEST_F(HistoryFrameTest, AtTheInitialPositionTheMarksKeyAndTheCommentChangeNothing)
{
    // An empty frame shows its initial position.
    ASSERT_TRUE(Frame->selfPu->isOnInit);
    // The mark is put on the initial step directly, so that the tree has an entry for the key to
    // act on.
    Frame->selfPu->InitStep->SetGraph_EX(QStringLiteral("1DD"));
    Frame->RebuildNodeTree();
    ASSERT_EQ(Frame->biaojiItem->childCount(), 1);
    Frame->NodeTreeDeleteKey(Frame->biaojiItem->child(0));
    EXPECT_EQ(Frame->selfPu->InitStep->GetGraph(), QStringLiteral("1DD"));
    Frame->jieshuoMemo->setPlainText(QStringLiteral("  说明  "));
    Frame->ConfirmComment();
    // The initial position takes no comment, so the typed text is not stored.
    EXPECT_TRUE(Frame->selfPu->InitStep->Comment.isEmpty());
    // On a move the trimmed text is stored.
    Open(Moves(2));
    Frame->jieshuoMemo->setPlainText(QStringLiteral("  说明  "));
    Frame->ConfirmComment();
    EXPECT_EQ(Current()->Comment, QStringLiteral("说明"));
    // Confirming also refreshes the tree, which shows the trimmed text as well.
    EXPECT_EQ(Frame->jieshuoItem->child(0)->text(0), QStringLiteral("说明"));
}

TEST_F(HistoryFrameTest, TheMemoFontGrowsUpTo30AndShrinksDownTo12)
{
    QFont f = Frame->jieshuoMemo->font();
    // Starting one below the limit shows both that 30 can be reached and that the next step stays
    // there. The same is done with 13 and 12 at the lower end.
    f.setPointSizeF(29);
    Frame->jieshuoMemo->setFont(f);
    Frame->ChangeMemoFont(1);
    EXPECT_DOUBLE_EQ(Frame->jieshuoMemo->font().pointSizeF(), 30);
    Frame->ChangeMemoFont(1);
    EXPECT_DOUBLE_EQ(Frame->jieshuoMemo->font().pointSizeF(), 30);
    f.setPointSizeF(13);
    Frame->jieshuoMemo->setFont(f);
    Frame->ChangeMemoFont(-1);
    EXPECT_DOUBLE_EQ(Frame->jieshuoMemo->font().pointSizeF(), 12);
    Frame->ChangeMemoFont(-1);
    EXPECT_DOUBLE_EQ(Frame->jieshuoMemo->font().pointSizeF(), 12);
}

// The ten tools: the frame's state and the board's fields each one sets.
TEST_F(HistoryFrameTest, EachToolSetsItsStateAndItsBoardFields)
{
    // Type and Shape hold tdNothing and tSNothing where a tool does not set them. The loop skips
    // the comparison of DrawingType and CurrentShape in those cases, as the board may keep an
    // older value.
    struct TCase {
        bool Drawing;
        int32_t Tool;
        go::TDrawingType Type;
        go::TShapeClick Shape;
        bool Alpha;
    };
    using namespace go;
    // Drawing and marking tools are numbered separately, so a number means nothing without its
    // group. Marking tool 5 is the one that sets no shape and turns addGraphAlpha on.
    const QList<TCase> cases = {
        {true, 0, tdFree, tSNothing, false},       {true, 1, tdRectangle, tSNothing, false},
        {true, 2, tdCircle, tSNothing, false},     {true, 3, tdLine, tSNothing, false},
        {false, 0, tdNothing, tSCircle, false},    {false, 1, tdNothing, tSRectangle, false},
        {false, 2, tdNothing, tSItalCross, false}, {false, 3, tdNothing, tSCross, false},
        {false, 4, tdNothing, tSTrigle, false},    {false, 5, tdNothing, tSNothing, true},
    };
    go::history::TvgWQBoard& b = *Frame->xBoard;
    for (const TCase& c : cases) {
        const std::string name = (c.Drawing ? "drawing " : "marking ") + std::to_string(c.Tool);
        if (c.Drawing)
            Frame->SelectDrawingTool(c.Tool);
        else
            Frame->SelectMarkingTool(c.Tool);
        // -1 means that no stone mode is on. Of CurHeibai, CurDrawType and CurBJType, one at a
        // time holds a choice, and the other two are -1.
        EXPECT_EQ(Frame->CurHeibai, -1) << name;
        EXPECT_EQ(Frame->CurDrawType, c.Drawing ? c.Tool : -1) << name;
        EXPECT_EQ(Frame->CurBJType, c.Drawing ? -1 : c.Tool) << name;
        EXPECT_EQ(b.NowIsDrawing, c.Drawing) << name;
        if (c.Drawing) {
            EXPECT_EQ(b.DrawingType, c.Type) << name;
        }
        EXPECT_EQ(b.addgraphShape, c.Shape != tSNothing) << name;
        if (c.Shape != tSNothing) {
            EXPECT_EQ(b.CurrentShape, c.Shape) << name;
        }
        EXPECT_EQ(b.addGraphAlpha, c.Alpha) << name;
        // The sign on the last move is hidden while a tool is on and comes back when the tool is
        // turned off.
        EXPECT_FALSE(b.NowShowMoveIndicator) << name;
        // Chosen again, it turns off: stone placing with alternating colours.
        if (c.Drawing)
            Frame->SelectDrawingTool(c.Tool);
        else
            Frame->SelectMarkingTool(c.Tool);
        // 0 is alternating stones, the state the frame falls back to, so turning a tool off never
        // leaves it without a mode.
        EXPECT_EQ(Frame->CurHeibai, 0) << name;
        EXPECT_EQ(Frame->CurDrawType, -1) << name;
        EXPECT_EQ(Frame->CurBJType, -1) << name;
        EXPECT_FALSE(b.NowIsDrawing || b.addgraphShape || b.addGraphAlpha) << name;
        EXPECT_TRUE(b.NowShowMoveIndicator) << name;
        // Each case ends in the plain state, so the next one starts without anything left from
        // this tool.
        EXPECT_EQ(b.addStonetype, 0) << name;
    }
}

TEST_F(HistoryFrameTest, TheCircleMarkTurnsTheRectangleDrawingOffOnBothButtons)
{
    // Each button has a plain picture and a "-2" one for the chosen state. They are written before
    // MakeFrame so that the new frame finds them.
    for (const char* base : {"a6", "a11", "a7"}) {
        Picture(QStringLiteral("radiz/%1.png").arg(QLatin1String(base)), Qt::gray);
        Picture(QStringLiteral("radiz/%1-2.png").arg(QLatin1String(base)), Qt::red);
    }
    MakeFrame();
    // Image7 is the button of the alternating mode, which is on in a new frame. Choosing a tool
    // has to put it back to its plain picture.
    EXPECT_EQ(Frame->Image7->Shown(), QStringLiteral("a6-2.png"));
    Frame->SelectDrawingTool(1);
    EXPECT_EQ(Frame->Image12->Shown(), QStringLiteral("a11-2.png"));
    EXPECT_EQ(Frame->Image7->Shown(), QStringLiteral("a6.png"));
    // No call turns the rectangle off first. Choosing a mark has to clear the drawing state in the
    // frame, on the board and on the button.
    Frame->SelectMarkingTool(0);
    EXPECT_EQ(Frame->CurDrawType, -1);
    EXPECT_EQ(Frame->CurBJType, 0);
    EXPECT_FALSE(Frame->xBoard->NowIsDrawing);
    EXPECT_TRUE(Frame->xBoard->addgraphShape);
    EXPECT_EQ(Frame->Image12->Shown(), QStringLiteral("a11.png"));
    EXPECT_EQ(Frame->Image18->Shown(), QStringLiteral("a7-2.png"));
    EXPECT_FALSE(Frame->Image12->Selected());
    EXPECT_TRUE(Frame->Image18->Selected());
    // Stone mode buttons: the chosen one selected, the others plain.
    Frame->SelectStoneMode(1);
    // A stone mode ends the marking tool just as a marking tool ends a drawing.
    EXPECT_EQ(Frame->CurBJType, -1);
    EXPECT_TRUE(Frame->Image8->Selected());
    EXPECT_FALSE(Frame->Image18->Selected());
}

TEST_F(HistoryFrameTest, AMarkOfTheBoardIsOfferedForDeletionAndDeleted)
{
    Open(Moves(2));
    // Marks are kept in one string, each as its kind followed by its coordinate, so this holds one
    // at DD and one at EE.
    Current()->SetGraph_EX(QStringLiteral("1DD2EE"));
    // The extra blanks around the coordinate are on purpose: the frame has to keep "DD" without
    // them, or it would not match the mark.
    QString word = QStringLiteral("deletegraph  DD ");
    Frame->msgfromboard(word);
    EXPECT_EQ(Frame->CurrentDeleteCor, QStringLiteral("DD"));
    EXPECT_EQ(Frame->Popups.last(), QStringLiteral("删除标记"));
    Frame->DeleteMarkAtCor();
    // Just the mark at the remembered coordinate is cut out of the string, and the one at EE
    // stays.
    EXPECT_EQ(Current()->GetGraph(), QStringLiteral("2EE"));
    Frame->DeleteAllMarks();
    EXPECT_TRUE(Current()->GetGraph().isEmpty());
    // A mark added on the board rebuilds the node tree.
    Current()->SetGraph_EX(QStringLiteral("3FF"));
    QString changed = QStringLiteral("changed");
    Frame->msgfromboard(changed);
    EXPECT_EQ(Frame->biaojiItem->child(0)->text(0), QStringLiteral("3FF"));
    // This word changes nothing in the record. It makes the frame tell the user that setting up a
    // position is refused once there is more than one move.
    QString invalid = QStringLiteral("invalidxing");
    Frame->msgfromboard(invalid);
    EXPECT_EQ(Texts().last(), QStringLiteral("棋谱多于一手时，摆棋形功能无效！"));
}

} // namespace history_test
