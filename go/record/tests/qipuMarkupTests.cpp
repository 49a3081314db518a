// The record markup text: unit writers, the line and list readers, the path texts and the
// legacy line form the record writes.
#include <gtest/gtest.h>

#include "go/record/tests/qipuTestUtil.h"

using namespace go;
using namespace qipu_test;

TEST(QipuMarkup, UnitWritersWriteTheirTags)
{
    TRecord q;
    TStepNode* n = Play(q, "DQ", 1);
    n->ShapeStr = "BDDWEE";
    n->Comment = " hi ";
    n->GraphStr = "0DD";
    n->NodeEnd = tneSolve;
    n->DrawingData = {TDrawPoint{tdLine, {{0.5f, 0.5f}, {1, 1}}}};
    Play(q, "PP", 2);
    q.GotoStep(-2);
    Play(q, "QQ", 2);

    struct {
        QString (TStepNode::*writer)() const;
        const char* text;
    } cases[] = {
        {&TStepNode::SGFStr, "B[DQBDDWEE]<C  hi /C><T 0DD/T><D 0/D><E 1/E><V W[QQ];/V>"},
        {&TStepNode::SGFStr_EX, "B[DQBDDWEE]<C  hi /C><T 0DD/T><D 0/D><E 1/E>"},
        {&TStepNode::sgfstr_pure, "B[DQBDDWEE]<C  hi /C><T 0DD/T>;"},
        {&TStepNode::SgfString, "B[DQBDDWEE]"},
        {&TStepNode::GetCorStrWithColor, "B[DQBDDWEE]<C  hi /C><E 1/E><T 0DD/T>;"},
        {&TStepNode::GetCorStrWithColor_EX, "B[DQBDDWEE];"},
    };
    for (const auto& c : cases) {
        q.DrawingDataStream.clear();
        EXPECT_EQ((n->*c.writer)(), QString(c.text));
    }
    // The drawing tag appended one entry to the block: 4 bytes of length, 21 of drawing.
    q.DrawingDataStream.clear();
    n->SGFStr();
    EXPECT_EQ(q.DrawingDataStream.size(), 4 + 21);

    EXPECT_EQ(q.InitStep->SGFStr(), QString("I[00]"));
    EXPECT_EQ(q.InitStep->GetCorStrWithColor(), QString("基础信息"));
    EXPECT_EQ(q.InitStep->GetCorStrWithColor_EX(), QString("基础信息"));
    EXPECT_EQ(TStepNode(0, 250, 2).SGFStr(), QString("W[WW]"));
    EXPECT_EQ(TStepNode(4, 251, 1).GetCorStrWithColor(), QString("B[Z4];"));
    // An unbound node writes no drawing tag.
    TStepNode loose(3, 3, 2);
    loose.DrawingData = n->DrawingData;
    EXPECT_EQ(loose.SGFStr_EX(), QString("W[CC]"));
}

TEST(QipuMarkup, LineReaderExamples)
{
    struct {
        const char* text;
        const char* tree;
    } cases[] = {
        {"B[DD]; W[PP]<V W[QQ];/V>; B[QD];",
         "line 0 (3)\n  4,4 c1 #1\n  15,15 c2 #2\n    line 0 (1)\n      16,16 c2 #1\n"
         "  16,4 c1 #3\n"},
        // The last unit without ";" is lost.
        {"B[DD];W[PP]", "line 0 (1)\n  4,4 c1 #1\n"},
        // "<M" without "/M>": the main line alone.
        {"B[DD];\r\n<M W[PP];", "line 0 (1)\n  4,4 c1 #1\n"},
        {"B[WW];W[Z3];", "line 0 (2)\n  0,250 c1 #1\n  3,251 c2 #2\n"},
        // Unknown tags are skipped; a known tag without its closing mark ends the reading.
        {"B[DD]<X any><C c/C>;W[PP]<C x/T>;B[QQ];",
         "line 0 (2)\n  4,4 c1 #1 C[c]\n  15,15 c2 #2\n"},
        {"B[DD];X[PP];B[QQ];", "line 0 (1)\n  4,4 c1 #1\n"},
        // An empty unit ends a variation; a block still open at the end drops its unit.
        {"B[DD]<V W[EE];;B[FF];/V>;", "line 0 (1)\n  4,4 c1 #1\n    line 0 (1)\n      5,5 c2 #1\n"},
        {"B[DD];W[EE]<V B[FF];", "line 0 (1)\n  4,4 c1 #1\n"},
    };
    for (const auto& c : cases) {
        TRecord q;
        q.LoadFromString_EX(c.text);
        EXPECT_EQ(Dump(q), QString(c.tree)) << c.text;
    }
}

TEST(QipuMarkup, NestedVariationsReadAndWriteBack)
{
    const QString text = "B[DD];W[PP]<V W[QQ]<V B[AA];/V><V B[BB]<C a;b/C>;/V>;B[RR];/V>"
                         "<V W[CC];/V>;B[QD]<E 3/E>;\r\n";
    TRecord q;
    q.LoadFromString_EX(text);
    EXPECT_EQ(Dump(q), QString("line 0 (3)\n"
                               "  4,4 c1 #1\n"
                               "  15,15 c2 #2\n"
                               "    line 0 (2)\n"
                               "      16,16 c2 #1\n"
                               "        line 0 (1)\n"
                               "          1,1 c1 #1\n"
                               "        line 0 (1)\n"
                               "          2,2 c1 #1 C[a;b]\n"
                               "      17,17 c1 #2\n"
                               "    line 0 (1)\n"
                               "      3,3 c2 #1\n"
                               "  16,4 c1 #3 E3\n"));
    EXPECT_EQ(q.GetContent()->SGFStr(), text);
    // The last move read on the first line is current; the host goes to the first move.
    EXPECT_EQ(q.GetCurrentColor(), 1);
    ASSERT_NE(q.CurrentStep, nullptr);
    EXPECT_EQ(q.CurrentStep->y, 4);
    EXPECT_EQ(q.GetCurrentStep(), nullptr);
}

namespace {

// A problem record with every kind of content the markup carries.
void buildFullRecord(TRecord& q)
{
    q.BoardSize = 19;
    TStepNode* a = Play(q, "DD", 1);
    q.AddCurrentComment("  spaced comment ");
    q.AddCurrentGraph("0PP");
    q.AddCurrentGraph("aQQ");
    q.AddCurrentShape(3, 3, 1);
    q.AddCurrentShape(5, 5, 2);
    q.SetCurrentStepDrawMethod(tdLine);
    q.SetCurrentStepDrawPoint(tdLine, TRealPoint{0.125f, 0.25f});
    q.SetCurrentStepDrawPoint(tdLine, TRealPoint{0.5f, 0.75f});
    q.SetCurrentStepDrawMethod(tdFree);
    q.SetCurrentStepDrawPoint(tdFree, QList<TRealPoint>{{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}});
    q.AddStep(0, 250, 2);
    q.AddStep(4, 251, 1);
    Play(q, "QD", 2)->NodeEnd = tneSolve;
    // Two alternatives to the pass, the first with nested variations of its own.
    q.SetCurrentStep(a);
    Play(q, "PP", 2);
    q.AddCurrentComment("变化一");
    TStepNode* v = Play(q, "QQ", 1);
    Play(q, "RR", 2)->NodeEnd = tneError;
    q.SetCurrentStep(v);
    Play(q, "RQ", 2);
    q.AddCurrentGraph("1RQ");
    Play(q, "SS", 1);
    q.SetCurrentStep(v);
    Play(q, "QR", 2);
    q.SetCurrentStep(a);
    Play(q, "CQ", 2);
    q.SetCurrentStepDrawMethod(tdRectangle);
    q.SetCurrentStepDrawPoint(tdRectangle, TRealPoint{0.0f, 0.0f});
    q.SetCurrentStepDrawPoint(tdRectangle, TRealPoint{1.0f, 1.0f});

    q.SwitchToMain();
    q.CreateMainSolve();
    Play(q, "EE", 2)->NodeEnd = tneSolve;
    q.AddCurrentComment("正解");
    q.CreateRef();
    Play(q, "FF", 2);
    q.SetCurrentStepDrawMethod(tdCircle);
    q.SetCurrentStepDrawPoint(tdCircle, TRealPoint{0.2f, 0.2f});
    q.SetCurrentStepDrawPoint(tdCircle, TRealPoint{0.4f, 0.4f});
    q.CreateRef();
    Play(q, "GG", 2)->NodeEnd = tneRefrence;
}

// The markup of the tree and the drawing block it fills.
QString writeTree(TRecord& q)
{
    q.DrawingDataStream.clear();
    return q.GetContent()->SGFStr();
}

// Writes the record, reads the text into a new record with the block, and compares the trees.
void expectRoundTrip(TRecord& q)
{
    const QString text = writeTree(q);
    TRecord back;
    back.BoardSize = q.BoardSize;
    back.DrawingDataStream = q.DrawingDataStream;
    back.LoadFromString_EX(text);
    EXPECT_EQ(Dump(back), Dump(q)) << text.toStdString();
    EXPECT_EQ(writeTree(back), text);
    EXPECT_EQ(back.DrawingDataStream, q.DrawingDataStream);
}

} // namespace

TEST(QipuMarkup, WrittenRecordReadsBackToTheSameTree)
{
    TRecord q;
    buildFullRecord(q);
    const QString tree = Dump(q);
    // Sanity of the fixture: solution, two references, nested variations, every attachment.
    EXPECT_TRUE(tree.contains("line 1 (2)")) << tree.toStdString();
    EXPECT_EQ(tree.count("line 2 (2)"), 2);
    EXPECT_TRUE(tree.contains("S[BCCWEE]"));
    EXPECT_TRUE(tree.contains("E3"));
    EXPECT_TRUE(tree.contains("D4("));
    expectRoundTrip(q);
}

TEST(QipuMarkup, ReferenceLinesSurviveWithoutOrBeforeASolutionLine)
{
    TRecord q;
    Play(q, "DD", 1);
    Play(q, "PP", 2);
    q.CreateRef();
    Play(q, "EE", 2);
    q.CreateRef();
    Play(q, "FF", 2);
    expectRoundTrip(q);

    q.CreateMainSolve();
    Play(q, "GG", 2);
    expectRoundTrip(q);
}

TEST(QipuMarkup, PathToTheCurrentMove)
{
    TRecord q;
    Play(q, "DD", 1);
    q.AddCurrentComment("x");
    TStepNode* b = Play(q, "PP", 2);
    TStepNode* c = Play(q, "QQ", 1);
    q.SetCurrentStep(b);
    Play(q, "CC", 1);
    TStepNode* v2 = Play(q, "EE", 2);

    EXPECT_EQ(q.GetToCurrent(false), QString("B[DD]<C x/C>;W[PP];{B[CC];W[EE];}"));
    EXPECT_EQ(q.GetToCurrent(true), QString("B[DD]<C x/C>;W[PP];B[CC];W[EE];"));
    EXPECT_EQ(v2->StepStrToTop_pure(), QString("W[PP];B[CC];W[EE];"));
    q.SetCurrentStep(c);
    EXPECT_EQ(q.GetToCurrent(false), QString("B[DD]<C x/C>;W[PP];B[QQ];"));
    EXPECT_EQ(q.GetContent()->CurrentSub->HeadNode->StepStrToTop_pure(), QString("B[DD]<C x/C>;"));
    q.isOnInit = true;
    EXPECT_TRUE(q.GetToCurrent(false).isEmpty());
}

TEST(QipuMarkup, SolutionsAndStartingShape)
{
    TRecord q;
    q.LoadFromString_EX("B[AA]<T 0CC/T>;W[BB]<E 1/E>;");
    TStepNode* head = q.GetContent()->CurrentSub->HeadNode;
    q.SetCurrentStep(head);
    Play(q, "CC", 2);
    q.AddCurrentComment("c");
    Play(q, "DD", 1)->NodeEnd = tneSolve;
    q.SetCurrentStep(head);
    Play(q, "EE", 2)->NodeEnd = tneError;
    q.isOnInit = true;

    EXPECT_EQ(q.GetJie(), QString("W[CC]<C c/C>;B[DD];`W[BB];`"));
    EXPECT_FALSE(q.isOnInit);
    EXPECT_EQ(q.GetXing(), QString("B[AA]<T 0CC/T>;"));
    EXPECT_EQ(q.GetContent()->GetMainFirstStep(), QString("B[AA]<T 0CC/T>;"));
    EXPECT_TRUE(TRecord().GetJie().isEmpty());
    EXPECT_TRUE(TRecord().GetContent()->GetMainFirstStep().isEmpty());
}

TEST(QipuMarkup, SaveToStringWritesThePlainMainLine)
{
    TRecord q;
    EXPECT_TRUE(q.SaveToString().isEmpty());
    q.BoardSize = 19;
    q.WPlayer = "白[1段]";
    q.BPlayer = "黑[2段]";
    q.MainVersion = 1;
    q.LoadFromString_EX("B[DDBCC]<C c/C><T 0DD/T>;W[PP]<V W[QQ]<C <nested>/C>;/V>;B[WW];\r\n"
                        "<M B[DD];W[EE];/M>\r\n");
    EXPECT_EQ(q.SaveToString_EX(), QString("B[DDBCC];W[PP];B[WW];"));
    EXPECT_EQ(q.SaveToString(), QString("19\r\n\r\n白[1段]\r\n黑[2段]\r\n\r\n\r\n\r\n\r\n1\r\n0\r\n"
                                        "\r\nB[DDBCC];W[PP];B[WW];"));
    // From a solution line the main line to its left is written; writing asks for no drawing.
    q.GetContent()->Leftmost()->HeadNode->DrawingData = {TDrawPoint{tdLine, {{0, 0}, {1, 1}}}};
    q.SwitchToMainSolve();
    q.DrawingDataStream.clear();
    EXPECT_EQ(q.SaveToString_EX(), QString("B[DDBCC];W[PP];B[WW];"));
    EXPECT_TRUE(q.DrawingDataStream.isEmpty());
}

TEST(QipuMarkup, LoadFromStringConvertsLegacyMarkers)
{
    TRecord q;
    q.LoadFromString("B[QD];W[DD];B[VV]2<V W[QQ];B[DQ]; /V><V W[DQ];B[QQ]; /V>;B[CC];");
    EXPECT_EQ(Dump(q), QString("line 0 (5)\n"
                               "  16,4 c1 #1\n"
                               "  4,4 c2 #2\n"
                               "    line 0 (2)\n"
                               "      4,16 c2 #1\n"
                               "      16,16 c1 #2\n"
                               "  16,16 c2 #3\n"
                               "  4,16 c1 #4\n"
                               "  3,3 c1 #5\n"));
    // A text with variation blocks and no marker loads nothing through this reader.
    const QString before = Dump(q);
    q.LoadFromString("B[DD];W[PP]<V W[QQ];/V>;");
    EXPECT_EQ(Dump(q), before);
    q.LoadFromString("  ");
    EXPECT_EQ(Dump(q), before);
}
