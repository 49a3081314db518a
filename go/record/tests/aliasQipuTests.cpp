// The move tree: construction, editing, navigation and the top-level lines of a problem.
#include <gtest/gtest.h>
#include <type_traits>

#include "go/record/tests/qipuTestUtil.h"
#include "platform/rtl/exceptions.h"

using namespace go;
using namespace qipu_test;

// The root is a node but no move, so it adds nothing to the counts or the extents. Those answer -1
// while no stone is placed, and the next colour does so while there is no current move.
TEST(AliasQipu, NewRecordIsEmptyAtItsInitialPosition)
{
    TRecord q;
    EXPECT_EQ(q.GetCurrentStep(), nullptr);
    EXPECT_TRUE(q.isOnInit);
    EXPECT_EQ(q.Count(), 0);
    EXPECT_EQ(q.BoardSize, 0);
    for (int32_t e : {q.mostLeft(), q.mostTop(), q.mostRight(), q.mostBottom()})
        EXPECT_EQ(e, -1);
    EXPECT_EQ(q.InitStep->x, 0);
    EXPECT_EQ(q.InitStep->y, 0);
    EXPECT_EQ(q.InitStep->sColor, 0);
    EXPECT_EQ(q.InitStep->DrawThingsURI, 1u);
    EXPECT_EQ(q.GetTotalSteps(), 0);
    EXPECT_EQ(q.GetNextColor(), -1);
}

// Playing where a next move exists must not replace it: b stays a's nextNode and c heads a new
// line in a->SubSteps. That line counts its moves from 1 again, and its parent is the node it
// branches from, not another line.
TEST(AliasQipu, PlayingAtAnEarlierMoveMakesAVariation)
{
    TRecord q;
    TStepNode* a = Play(q, "DD", 1);
    TStepNode* b = Play(q, "PP", 2);
    q.GotoStep(-2);
    ASSERT_EQ(q.GetCurrentStep(), a);
    TStepNode* c = Play(q, "QQ", 2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(q.GetCurrentStep(), c);
    EXPECT_EQ(a->nextNode, b);
    ASSERT_NE(a->SubSteps, nullptr);
    EXPECT_EQ(a->SubSteps->Count, 1);
    EXPECT_EQ(a->SubSteps->CurrentSub->HeadNode, c);
    EXPECT_EQ(c->StepCount, 1);
    EXPECT_EQ(c->parent->parent, a);
    EXPECT_TRUE(q.checkIfInBranch());

    // A further alternative at A: one more line at the right end, made current.
    q.GotoStep(-2);
    // The current move was the head of a variation, which has no previous node in its own line;
    // the step back leads to the branch node instead.
    ASSERT_EQ(q.GetCurrentStep(), a);
    TStepNode* d = Play(q, "RR", 2);
    EXPECT_EQ(a->SubSteps->Count, 2);
    EXPECT_EQ(a->SubSteps->CurrentSub->HeadNode, d);
    EXPECT_EQ(a->SubSteps->CurrentSub->Left->HeadNode, c);
    EXPECT_EQ(a->nextNode, b);

    // Following clicked points: the next move first, then the variations' heads.
    EXPECT_EQ(a->CheckNode(Key(c)), c);
    // A match also selects its line. The line of d was current before, so c was found to its left;
    // the next call finds d again to the right.
    EXPECT_EQ(a->SubSteps->CurrentSub->HeadNode, c);
    EXPECT_EQ(a->CheckNode(Key(d)), d);
    EXPECT_EQ(a->SubSteps->CurrentSub->HeadNode, d);
    // The next move belongs to a's own line, so following it moves that line's cursor and not the
    // choice among the variations.
    EXPECT_EQ(a->CheckNode(Key(b)), b);
    EXPECT_EQ(a->parent->CurrentNode, b);
    // Three ways to find nothing: a point without a move, a key whose row is no number, which
    // gives null and no exception, and a node with neither a next move nor variations.
    EXPECT_EQ(a->CheckNode("A1"), nullptr);
    EXPECT_EQ(a->CheckNode("Dx"), nullptr);
    EXPECT_EQ(b->CheckNode(Key(c)), nullptr);
}

// Covers the four outcomes of Undo in turn: dropping a whole variation, refusing inside a line,
// removing a line's last move and emptying the record. Each start position comes from the step
// before, so the order of the blocks matters.
TEST(AliasQipu, UndoTakesBackOnlyTheLastMoveOfALine)
{
    TRecord q;
    TWords words;
    words.Listen(q);
    TStepNode* a = Play(q, "DD", 1);
    TStepNode* b = Play(q, "PP", 2);
    q.GotoStep(-2);
    Play(q, "QQ", 2);
    words.Words.clear();

    // The head of a variation: the whole line goes, the branch node is current.
    EXPECT_TRUE(q.Undo());
    EXPECT_EQ(q.GetCurrentStep(), a);
    // The list of variations stays behind with no lines in it, so code that looks for alternatives
    // must test Count and not just the pointer.
    EXPECT_EQ(a->SubSteps->Count, 0);
    EXPECT_EQ(a->parent->CurrentNode, a);
    // A move with a next move stays, and nothing is said.
    EXPECT_FALSE(q.Undo());
    // The list was cleared before the first Undo, so its single "2" comes from that one and the
    // refused call added nothing.
    EXPECT_EQ(words.Words, QStringList({"2"}));
    q.GotoStep(-3);
    ASSERT_EQ(q.GetCurrentStep(), b);
    EXPECT_TRUE(q.Undo());
    EXPECT_EQ(q.GetCurrentStep(), a);
    EXPECT_EQ(a->parent->Count, 1);
    EXPECT_EQ(a->nextNode, nullptr);
    // The only first move: back to the initial position.
    EXPECT_TRUE(q.Undo());
    EXPECT_TRUE(q.isOnInit);
    EXPECT_EQ(q.CurrentStep, nullptr);
    EXPECT_EQ(q.GetContent()->Count, 0);

    // At the initial position the base form clears the initial drawings and marks.
    q.AddCurrentGraph("0DD");
    // With no move on the record the mark and the drawing go to the root, which is what the Undo
    // below must clear although it answers false.
    q.SetCurrentStepDrawMethod(tdLine);
    words.Words.clear();
    EXPECT_FALSE(q.Undo());
    EXPECT_TRUE(q.InitStep->GraphStr.isEmpty());
    EXPECT_TRUE(q.InitDrawing().isEmpty());
    EXPECT_TRUE(words.Words.isEmpty());
}

// The main line has 15 moves, so main[i] has StepCount i + 1. v1 and v2 form a variation after
// main[2], beside main[3].
TEST(AliasQipu, GotoStepCodes)
{
    TRecord q;
    const char* points[] = {"AA", "BB", "CC", "DD", "EE", "FF", "GG", "HH",
                            "JJ", "KK", "LL", "MM", "NN", "OO", "PP"};
    QList<TStepNode*> main;
    for (int i = 0; i < 15; ++i)
        main.append(Play(q, points[i], uint8_t(1 + i % 2)));
    q.SetCurrentStep(main[2]);
    TStepNode* v1 = Play(q, "QA", 2);
    TStepNode* v2 = Play(q, "QB", 1);

    // Steps of ten stop at the ends: from main[0] code -6 reaches main[10], from main[9] just
    // main[14]. Code -1 leaves a variation for the first move of the top-level line, while -4
    // stays inside and goes to its head. Codes 0 and -8 move nothing.
    struct {
        TStepNode* from;
        int32_t code;
        TStepNode* to;
        bool onInitAfter; // starting with isOnInit true
    } cases[] = {
        {main[4], -1, main[0], true},
        {main[4], -2, main[3], false},
        {main[0], -2, main[0], false},
        {v1, -2, main[2], false},
        {main[4], -3, main[5], false},
        {main[14], -3, main[14], false},
        {v2, -4, v1, false},
        {main[4], -5, main[14], false},
        {main[0], -6, main[10], false},
        {main[9], -6, main[14], false},
        {main[4], -7, main[0], true},
        {main[14], -7, main[4], true},
        {main[4], 0, main[4], true},
        {main[4], -8, main[4], true},
        {v2, -1, main[0], true},
    };
    for (const auto& c : cases) {
        q.SetCurrentStep(c.from);
        // Set after SetCurrentStep, so the flag is true at the start whatever that call does to
        // it. A true in onInitAfter therefore means that the code did not clear it, not that the
        // code set it.
        q.isOnInit = true;
        q.GotoStep(c.code);
        EXPECT_EQ(q.CurrentStep, c.to) << c.code << " from #" << c.from->StepCount;
        EXPECT_EQ(q.isOnInit, c.onInitAfter) << c.code;
        // The line's own cursor must follow the record's current move, or a later move would be
        // placed from a different node.
        EXPECT_EQ(c.to->parent->CurrentNode, c.to) << c.code;
    }
    // Without a current move nothing moves.
    TRecord empty;
    empty.GotoStep(-3);
    EXPECT_TRUE(empty.isOnInit);
}

// The words in order belong to loading, adding a move, Undo, setup stones and marks. The load
// gives one word for both its moves, and GotoStep gives none.
TEST(AliasQipu, ChangeWordsComeInOrder)
{
    TRecord q;
    TWords words;
    words.Listen(q);
    q.LoadFromString_EX("B[DD];W[PP];");
    q.GotoStep(-5);
    Play(q, "QQ", 1);
    q.Undo();
    q.AddCurrentShape(3, 3, 1);
    q.AddCurrentGraph("0CC");
    EXPECT_EQ(words.Words, QStringList({"0", "1", "2", "3", "4"}));

    // Nothing is said when nothing is added or loaded, or for a comment.
    words.Words.clear();
    q.AddCurrentComment("c");
    EXPECT_EQ(q.AddToLast("X[DD]"), nullptr);
    q.LoadFromString_EX("");
    q.LoadFromString_EX("no moves;");
    EXPECT_TRUE(words.Words.isEmpty());
    EXPECT_NE(q.AddToLast("W[QQ]"), nullptr);
    EXPECT_EQ(words.Words, QStringList({"1"}));
}

// Letters skip I, so Q is 16 and "DQ" is (4, 16). The point may be in lower case and have blanks
// around the move, but the colour letter must be a capital: "w[DD]" is refused. "Z4" is a handicap
// of four stones, kept as x 4 and y 251.
TEST(AliasQipu, AddToLastReadsOneMoveText)
{
    struct {
        const char* text;
        bool added;
        uint8_t x, y, color;
    } cases[] = {
        {"B[DQ]", true, 4, 16, 1},  {"  W[pd] ", true, 15, 4, 2}, {"B[WW]", true, 0, 250, 1},
        {"W[Z4]", true, 4, 251, 2}, {"B[ww]", true, 0, 250, 1},   {"w[DD]", false, 0, 0, 0},
        {"", false, 0, 0, 0},       {"X[DD]", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        TRecord q;
        TStepNode* n = q.AddToLast(c.text);
        ASSERT_EQ(n != nullptr, c.added) << c.text;
        if (!n)
            continue;
        EXPECT_EQ(n->x, c.x) << c.text;
        EXPECT_EQ(n->y, c.y) << c.text;
        EXPECT_EQ(n->sColor, c.color) << c.text;
        EXPECT_EQ(q.GetCurrentStep(), n);
    }
    TRecord q;
    // A handicap whose count is no number raises an error, unlike the unreadable texts above,
    // which give null.
    EXPECT_THROW(q.AddToLast("B[Zx]"), EConvertError);

    // The move goes after the last node, whatever the line's cursor.
    TRecord r;
    TStepNode* a = Play(r, "DD", 1);
    Play(r, "PP", 2);
    r.SetCurrentStep(a);
    TStepNode* c = r.AddToLast("B[QQ]");
    EXPECT_EQ(c->StepCount, 3);
    EXPECT_EQ(c->preNode->preNode, a);
    EXPECT_EQ(a->parent->CurrentNode, a);
}

TEST(AliasQipu, ExtentsFollowStonesOnly)
{
    TRecord q;
    Play(q, "DQ", 1);
    q.AddToLast("W[WW]");
    q.AddToLast("B[Z9]");
    // Had the pass (0, 250) or the handicap (9, 251) been counted, the left edge would be 0 and
    // the right edge 9.
    EXPECT_EQ(q.mostLeft(), 4);
    EXPECT_EQ(q.mostRight(), 4);
    Play(q, "QD", 2);
    EXPECT_EQ(q.mostLeft(), 4);
    EXPECT_EQ(q.mostTop(), 4);
    EXPECT_EQ(q.mostRight(), 16);
    EXPECT_EQ(q.mostBottom(), 16);

    // Setup stones read from markup widen them, and so do the moves of variations.
    TRecord r;
    r.LoadFromString_EX("B[JJBCCWSS];W[KK]<V W[AT];/V>;");
    // The column 1 and the row 19 come from the variation's move at AT, the row 3 from the setup
    // stone at CC and the column 18 from the one at SS; the main line's own moves lie inside.
    EXPECT_EQ(r.mostLeft(), 1);
    EXPECT_EQ(r.mostTop(), 3);
    EXPECT_EQ(r.mostRight(), 18);
    EXPECT_EQ(r.mostBottom(), 19);
}

// Inside the variation GetCurrentSteps gives 10, the place of the move branched from, and not 2 or
// 12. The total is that of the top-level line, 11.
TEST(AliasQipu, VariationCountsFromOneAfterTheTenthMove)
{
    TRecord q;
    const char* points[] = {"AA", "BB", "CC", "DD", "EE", "FF", "GG", "HH", "JJ", "KK", "LL"};
    for (int i = 0; i < 11; ++i)
        Play(q, points[i], uint8_t(1 + i % 2));
    q.GotoStep(-2);
    EXPECT_EQ(q.GetCurrentStep()->StepCount, 10);
    EXPECT_EQ(Play(q, "QQ", 1)->StepCount, 1);
    EXPECT_EQ(Play(q, "RR", 2)->StepCount, 2);
    EXPECT_EQ(q.GetCurrentSteps(), 10);
    EXPECT_EQ(q.GetTotalSteps(), 11);
}

TEST(AliasQipu, ClearAllKeepsBoardSizeAndDropsTheOldInitialPosition)
{
    TRecord q;
    q.BoardSize = 13;
    q.QipuType = teSihuo;
    // Drawing and comment are made before the first move, so they belong to the root that ClearAll
    // replaces.
    q.SetCurrentStepDrawMethod(tdFree);
    q.MatchName = "m";
    q.MainVersion = 3;
    q.AddCurrentComment("root");
    Play(q, "DD", 1);
    q.ClearAll();
    EXPECT_EQ(q.BoardSize, 13);
    EXPECT_EQ(q.QipuType, teSihuo);
    // The initial drawings belong to the old root: a new game does not show them.
    EXPECT_TRUE(q.InitDrawing().isEmpty());
    EXPECT_TRUE(q.MatchName.isEmpty());
    EXPECT_EQ(q.MainVersion, 0);
    EXPECT_TRUE(q.InitStep->Comment.isEmpty());
    EXPECT_TRUE(q.isOnInit);
    EXPECT_EQ(q.CurrentStep, nullptr);
    EXPECT_EQ(q.GetContent()->Count, 0);
    EXPECT_NE(Play(q, "EE", 1), nullptr);
}

TEST(AliasQipu, DeepVariationsAreFreedWithTheirLines)
{
    // Each round plays BB, steps back and starts a variation with CC and DD. The next round goes
    // on from that DD, so the lines end up nested 300 deep, not side by side.
    auto build = [](TRecord& q) {
        Play(q, "AA", 1);
        for (int level = 0; level < 300; ++level) {
            Play(q, "BB", 2);
            q.GotoStep(-2);
            Play(q, "CC", 2);
            Play(q, "DD", 1);
        }
    };
    {
        // The inner block ends the record's life with the whole tree in place, so its destructor
        // has to free all the levels.
        TRecord q;
        build(q);
        EXPECT_TRUE(q.checkIfInBranch());
    }
    // Undoing the head of the top line frees everything below it.
    TRecord q;
    build(q);
    TSteps* top = q.GetContent()->CurrentSub;
    // Takes the top line's second move, BB, as the start. Undo then removes BB and after it AA,
    // which still has its variation: a next move makes Undo refuse, variations do not. The
    // following call is at the initial position and ends the loop.
    q.SetCurrentStep(top->HeadNode->nextNode);
    q.GotoStep(-5);
    while (q.Undo()) {
    }
    EXPECT_EQ(q.GetContent()->Count, 0);
    EXPECT_TRUE(q.isOnInit);
}

TEST(AliasQipu, NodeLookupAndTheRestOfALine)
{
    TRecord q;
    EXPECT_EQ(q.GetCurrentStepNode(1), nullptr);
    TStepNode* a = Play(q, "DD", 1);
    TStepNode* b = Play(q, "PP", 2);
    TStepNode* c = Play(q, "QQ", 1);
    // A lookup that succeeds also makes the node current; numbers start at 1, and those outside
    // the line give null and leave the current move alone.
    EXPECT_EQ(q.GetCurrentStepNode(2), b);
    EXPECT_EQ(q.GetCurrentStep(), b);
    EXPECT_EQ(q.GetNextColor(), 1);
    EXPECT_EQ(q.GetCurrentStepNode(4), nullptr);
    EXPECT_EQ(q.GetCurrentStepNode(0), nullptr);
    EXPECT_EQ(q.GetCurrentStep(), b);

    EXPECT_EQ(q.DeleteCurrentSub(nullptr), 0);
    EXPECT_EQ(q.DeleteCurrentSub(q.InitStep.get()), 0);
    // The call deletes nothing itself: it answers how many moves follow a, here 2, and goes to the
    // last of them, so that the caller can undo from there.
    EXPECT_EQ(q.DeleteCurrentSub(a), 2);
    EXPECT_EQ(q.GetCurrentStep(), c);
    // Undoing that many moves plus one removes the line from a on.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(q.Undo());
    EXPECT_TRUE(q.isOnInit);
}

TEST(AliasQipu, QueriesAnswerForTheInitialPositionThere)
{
    TRecord q;
    q.AddCurrentComment("root");
    q.AddCurrentGraph("0DD");
    TStepNode* a = Play(q, "DD", 1);
    a->NodeEnd = tneSolve;
    q.AddCurrentComment("move");
    EXPECT_EQ(q.InitStep->Comment, QString("root"));
    EXPECT_EQ(a->Comment, QString("move"));
    EXPECT_EQ(q.GetCurrentComment(), QString("move"));
    EXPECT_EQ(q.GetCurrentEndType(), tneSolve);
    // The move a is still the current step; the flag alone switches comment, marks, end mark and
    // step count to the root. The colour is the exception: it answers 1 and not the root's 0.
    q.isOnInit = true;
    EXPECT_EQ(q.GetCurrentComment(), QString("root"));
    EXPECT_EQ(q.GetCurrentGraph(), QString("0DD"));
    EXPECT_EQ(q.GetCurrentEndType(), tneNone);
    EXPECT_EQ(q.GetCurrentColor(), 1);
    EXPECT_EQ(q.GetCurrentSteps(), 0);
}

TEST(AliasQipu, TopLevelLinesOfAProblem)
{
    TRecord q;
    q.LoadFromString_EX("B[AA];W[BB];B[CC];\r\n<M B[AA];W[DD];/M>\r\n<R B[AA];W[EE];/R>\r\n"
                        "<R B[AA];W[FF];B[GG];/R>\r\n");
    TSubSteps* top = q.GetContent();
    ASSERT_EQ(top->Count, 4);
    // All four lines begin with AA, so the row of the second move tells them apart: BB 2, DD 4, EE
    // 5, FF 6. A line with one move gives 0.
    auto headNext = [&] { return q.CurrentStep->nextNode ? q.CurrentStep->nextNode->y : 0; };

    EXPECT_TRUE(q.SwitchToMainSolve());
    EXPECT_EQ(top->CurrentSub->selfType, tlMainSolve);
    EXPECT_EQ(q.CurrentStep, top->CurrentSub->HeadNode);
    EXPECT_EQ(headNext(), 4);
    EXPECT_TRUE(q.SwitchToRef());
    EXPECT_EQ(headNext(), 5);
    EXPECT_TRUE(q.SwitchToNextRef());
    EXPECT_EQ(headNext(), 6);
    EXPECT_EQ(top->CurrentTotalStep, 3);
    // A failed step keeps the reference current: the step back that follows goes from FF to EE.
    EXPECT_FALSE(q.SwitchToNextRef());
    EXPECT_TRUE(q.SwitchToPreRef());
    EXPECT_EQ(headNext(), 5);
    EXPECT_FALSE(q.SwitchToPreRef());
    EXPECT_EQ(q.GetRefNum(), 2);
    EXPECT_EQ(top->CurrentSub->selfType, tlMain);
    // On a line that is no reference the step switches answer true and change nothing.
    EXPECT_TRUE(q.SwitchToNextRef());
    EXPECT_EQ(top->CurrentSub->selfType, tlMain);
    EXPECT_TRUE(q.SwitchToRefNum(2));
    EXPECT_EQ(headNext(), 6);
    // References are numbered from 1. A number that does not exist answers false but still moves:
    // the second reference was current before, the main line is afterwards.
    EXPECT_FALSE(q.SwitchToRefNum(3));
    EXPECT_EQ(top->CurrentSub->selfType, tlMain);
    EXPECT_EQ(q.GetRefZhengjie(), QString("{W[EE]}{W[FF]B[GG]}"));

    q.SwitchToRefNum(1);
    // Deleting the current reference makes the main line current, so CurrentStep does not stay in
    // the freed line. The remaining reference takes number 1, which is why 2 fails below.
    q.DeleteRefNum(1);
    EXPECT_EQ(q.GetRefNum(), 1);
    EXPECT_EQ(top->CurrentSub->selfType, tlMain);
    EXPECT_EQ(q.CurrentStep, top->CurrentSub->HeadNode);
    EXPECT_FALSE(q.SwitchToRefNum(2));
    EXPECT_EQ(top->CurrentSub->selfType, tlMain);
    q.DeleteRefNum(5);
    EXPECT_EQ(top->Count, 3);

    // Without a move there is no line at all, so even the main line cannot be chosen; after one
    // move it can, but there is still no solution or reference.
    TRecord plain;
    EXPECT_FALSE(plain.SwitchToMain());
    EXPECT_EQ(plain.GetRefNum(), 0);
    Play(plain, "DD", 1);
    EXPECT_FALSE(plain.SwitchToMainSolve());
    EXPECT_FALSE(plain.SwitchToRef());
    EXPECT_TRUE(plain.SwitchToMain());
}

TEST(AliasQipu, NewSolutionAndReferenceLinesStartWithTheFirstMove)
{
    TRecord q;
    Play(q, "DD", 1);
    q.AddCurrentComment("start");
    q.AddCurrentGraph("0EE");
    // Setting the method starts a drawing and the two points go into it, so the copy is expected
    // to hold one drawing with two points.
    q.SetCurrentStepDrawMethod(tdLine);
    q.SetCurrentStepDrawPoint(tdLine, TRealPoint{0.25f, 0.5f});
    q.SetCurrentStepDrawPoint(tdLine, TRealPoint{0.75f, 0.5f});
    Play(q, "PP", 2);

    q.CreateMainSolve();
    TSteps* solve = q.GetContent()->CurrentSub;
    EXPECT_EQ(solve->selfType, tlMainSolve);
    // Just the first move is copied; PP, which followed it in the main line, is not.
    ASSERT_EQ(solve->Count, 1);
    TStepNode* head = solve->HeadNode;
    EXPECT_EQ(q.CurrentStep, head);
    EXPECT_EQ(head->Comment, QString("start"));
    EXPECT_EQ(head->GraphStr, QString("0EE"));
    ASSERT_EQ(head->DrawingData.size(), 1);
    EXPECT_EQ(head->DrawingData[0].Data.size(), 2);
    // The writers ask OnRequest for the offset of the drawings, so the copied node needs the
    // handler as well as the drawing data.
    EXPECT_TRUE(bool(head->OnRequest));
    // The next move played goes after the copied head in the new line.
    TStepNode* answer = Play(q, "QQ", 2);
    EXPECT_EQ(answer->preNode, head);

    q.CreateRef();
    EXPECT_EQ(q.GetContent()->CurrentSub->selfType, tlRef);
    EXPECT_EQ(q.GetContent()->Count, 3);
    EXPECT_EQ(q.GetRefNum(), 1);

    // Without a first move the new line stays empty.
    TRecord empty;
    empty.CreateMainSolve();
    EXPECT_EQ(empty.GetContent()->CurrentSub->Count, 0);
    EXPECT_EQ(empty.CurrentStep, nullptr);
}

// A point outside the board (or a letter that names none) must not reach any board array.
TEST(AliasQipu, PointsOffTheBoardAreUnreadable)
{
    TRecord q;
    q.BoardSize = 9;
    EXPECT_EQ(q.AddToLast("B[QQ]"), nullptr);
    EXPECT_EQ(q.AddToLast("B[IA]"), nullptr);
    EXPECT_EQ(q.AddToLast("B[A"), nullptr);
    EXPECT_NE(q.AddToLast("B[JJ]"), nullptr);
    EXPECT_NE(q.AddToLast("W[WW]"), nullptr);

    // Reading stops at the unit, as at any other unit it cannot read.
    q.ClearAll();
    q.LoadFromString_EX("B[DD]<T 0DD0QQ1E/T>;W[EEBAAWQQ]<C c/C>;B[QQ];W[FF];");
    // The first move keeps the mark 0DD and loses the one on QQ and the cut one after it; the
    // second keeps the setup stone BAA and loses WQQ. The unit B[QQ] ends the reading, so W[FF] is
    // not read although it would fit.
    EXPECT_EQ(Dump(q), QString("line 0 (2)\n"
                               "  4,4 c1 #1 T[0DD]\n"
                               "  5,5 c2 #2 C[c] S[BAA]\n"));

    // Without a board size the letters' own range holds.
    TRecord r;
    // V is the 21st column letter, beyond a 19-line board, and is still accepted while BoardSize
    // is 0.
    r.LoadFromString_EX("B[VV];W[AA];");
    EXPECT_EQ(r.GetContent()->CurrentSub->Count, 2);

    // Problems stored with size 7 hold 19-line positions, shown on 19 lines.
    TRecord problem;
    problem.BoardSize = 7;
    // TT is (19, 19) and is kept; UU would be 20 and is refused, so two moves remain.
    problem.LoadFromString_EX("B[QD];W[TT];B[UU];");
    EXPECT_EQ(problem.GetContent()->CurrentSub->Count, 2);
}

// The text queries walk the tree; afterwards a move played must still go after the current move.
TEST(AliasQipu, TextQueriesKeepTheCurrentPathPlayable)
{
    TRecord q;
    q.LoadFromString_EX("B[AA];W[BB];B[CC];W[DD];\r\n<M B[AA];W[EE]<E 1/E>;/M>\r\n"
                        "<R B[AA];W[FF];/R>\r\n");
    q.GotoStep(-4);
    q.GotoStep(-3);
    q.GotoStep(-3);
    TStepNode* current = q.GetCurrentStep();
    ASSERT_EQ(current->y, 3);
    // The texts returned are dropped: what counts is that the walk restores the cursors. The trial
    // move is undone in each round, so the next query meets the same moves.
    for (auto query : {&TAliasQipu::GetJie, &TAliasQipu::GetXing, &TAliasQipu::GetRefZhengjie}) {
        (q.*query)();
        EXPECT_EQ(q.GetCurrentStep(), current);
        TStepNode* n = Play(q, "QQ", 2);
        ASSERT_NE(n, nullptr);
        // CC has a next move, so QQ starts a variation and the second half of the condition holds;
        // the first half would cover a plain continuation.
        EXPECT_TRUE(n->preNode == current || n->parent->parent == current);
        q.Undo();
        EXPECT_EQ(q.GetCurrentStep(), current);
    }
}

// A load that raises half-way leaves no current move pointing into the freed tree.
TEST(AliasQipu, FailedLoadLeavesNoDanglingMove)
{
    TRecord q;
    q.LoadFromString_EX("B[DD];W[PP];");
    // The end mark "x" is no number and raises the error after both moves are in the line, so QQ
    // and RR remain as its two moves.
    EXPECT_THROW(q.LoadFromString_EX("B[QQ];W[RR]<E x/E>;"), EConvertError);
    EXPECT_EQ(q.CurrentStep, nullptr);
    EXPECT_EQ(q.GetContent()->CurrentSub->Count, 2);
    EXPECT_NE(Play(q, "SS", 1), nullptr);
}

namespace {

// A form with one more node text, read and written as a "G" tag, whose passes read from text
// are coded 254 and whose Undo leaves the initial position alone.
class TMarkedNode : public TStepNode {
public:
    using TStepNode::TStepNode;
    QString Answer;
    bool ReadsTag(QChar Letter) const override { return Letter == u'G'; }
    // The letter can be ignored, because ReadsTag lets no other than G through to this method.
    void SetTag(QChar, const QString& Value) override { Answer = Value; }

protected:
    const char* TagOrder(TUnitForm Form) const override
    {
        // The tag G comes right after the comment and just in the full form. The other forms keep
        // the base order, which is why SGFStr_EX leaves the answer out.
        return Form == TUnitForm::Full ? "CGTDEV" : TStepNode::TagOrder(Form);
    }
    void WriteTag(QString& Out, char Letter, TUnitForm Form, bool AskDrawing) const override
    {
        // The other letters must go to the base class, or their tags would be missing from the
        // text.
        if (Letter != 'G')
            return TStepNode::WriteTag(Out, Letter, Form, AskDrawing);
        if (!Answer.isEmpty())
            Out += "<G " + Answer + "/G>";
    }
};

class TMarkedForm : public TQipuForm {
public:
    // The record makes its nodes here, the root and the heads of variations included, so a cast to
    // TMarkedNode succeeds on all those tested below.
    std::unique_ptr<TStepNode> NewNode(uint8_t x, uint8_t y, uint8_t c) const override
    {
        return std::make_unique<TMarkedNode>(x, y, c);
    }
    uint8_t TextPassRow() const override { return 254; }
};

class TMarkedRecord : public TAliasQipu {
public:
    // Form() runs before the base class is constructed, so it must be static. The object inside is
    // built at the first call and lasts until the program ends, longer than the records made in
    // the tests.
    TMarkedRecord() : TAliasQipu(Form()) {}
    static const TMarkedForm& Form()
    {
        static const TMarkedForm form;
        return form;
    }

protected:
    // Left empty on purpose of the form: Undo still answers false at the initial position, but the
    // root keeps its marks.
    void UndoAtInitialPosition() override {}
};

} // namespace

TEST(AliasQipu, FormsBringTheirOwnNodesAndBehaviour)
{
    TMarkedRecord q;
    EXPECT_NE(dynamic_cast<TMarkedNode*>(q.InitStep.get()), nullptr);
    q.LoadFromString_EX("B[DD]<C c/C><G DDQQ /G>;W[WW];B[EE]<V W[FF]<G AA/G>;/V>;");
    const TSteps* line = q.GetContent()->CurrentSub;
    auto* first = dynamic_cast<TMarkedNode*>(line->HeadNode);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Answer, QString("DDQQ"));
    EXPECT_EQ(first->nextNode->y, 254);
    // The way leads from DD over the pass to EE, whose variation W[FF] exists although EE has no
    // next move.
    auto* variation = dynamic_cast<TMarkedNode*>(
        line->HeadNode->nextNode->nextNode->SubSteps->CurrentSub->HeadNode);
    ASSERT_NE(variation, nullptr);
    EXPECT_EQ(variation->Answer, QString("AA"));
    EXPECT_EQ(first->SGFStr(), QString("B[DD]<C c/C><G DDQQ/G>"));
    EXPECT_EQ(first->SGFStr_EX(), QString("B[DD]<C c/C>"));

    q.ClearAll();
    EXPECT_NE(dynamic_cast<TMarkedNode*>(q.InitStep.get()), nullptr);
    q.AddCurrentGraph("0DD");
    EXPECT_FALSE(q.Undo());
    EXPECT_EQ(q.InitStep->GraphStr, QString("0DD"));
}

// DeleteItem has to find the line in its own list first; freeing a foreign one would leave the
// other list with a dead pointer and a wrong count.
TEST(AliasQipu, AListFreesOnlyItsOwnLines)
{
    TSubSteps mine, other;
    mine.AddItem()->AddStep(4, 4, 1);
    TSteps* theirs = other.AddItem();
    theirs->AddStep(16, 16, 2);
    // A line of another list stays where it is, and so do both counts.
    mine.DeleteItem(theirs);
    EXPECT_EQ(mine.Count, 1);
    EXPECT_EQ(other.Count, 1);
    EXPECT_EQ(other.CurrentSub, theirs);
    EXPECT_EQ(theirs->HeadNode->x, 16);
    other.DeleteItem(theirs);
    EXPECT_EQ(other.Count, 0);
    EXPECT_EQ(other.CurrentSub, nullptr);
    // The links are read on the nodes and lines, and changed only by their owners.
    static_assert(!std::is_assignable_v<decltype((theirs->HeadNode)), TStepNode*>);
    // The doubled parentheses make decltype give the type of the member as an assignable
    // expression, so the build stops if the links can be set from outside. Nothing is evaluated
    // here, so it does not matter that the line is already deleted.
    static_assert(!std::is_assignable_v<decltype((mine.CurrentSub->Right)), TSteps*>);
    static_assert(
        !std::is_assignable_v<decltype((mine.CurrentSub->HeadNode->nextNode)), TStepNode*>);
}
