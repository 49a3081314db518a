// The problem form of the record beside the base form: the first answer colour, passes read
// from text, and loads that replace the tree without converting legacy markers.
#include <gtest/gtest.h>

#include "go/record/aliasQipu_fordead.h"
#include "go/record/tests/qipuFormsTestUtil.h"

using namespace go;
using namespace qipu_test;

TEST(ProblemForm, FirstAnswerColorIsTheColourAfterTheHeadOfTheFirstPlainLine)
{
    struct {
        const char* text;
        bool dropPlain;   // the plain line taken out after loading
        bool toReference; // asked while a reference line is current
        int32_t colour;
    } cases[] = {
        {"", false, false, 1},
        {"B[DD];", false, false, 1},
        {"B[DD];W[EE];B[FF];", false, false, 2},
        {"B[DD];B[EE];\r\n<R B[DD];W[FF];/R>\r\n", false, true, 1},
        {"B[DD];W[EE];\r\n<M B[DD];B[FF];/M>\r\n<R B[DD];B[GG];/R>\r\n", false, true, 2},
        {"B[DD];B[EE];\r\n<M B[DD];W[FF];/M>\r\n<R B[DD];W[GG];/R>\r\n", true, true, 1},
    };
    for (const auto& c : cases) {
        TExposed<fordead::TAliasQipu> q;
        q.LoadFromString(c.text);
        if (c.dropPlain)
            q.GetContent()->DeleteItem(q.GetContent()->Leftmost());
        if (c.toReference) {
            ASSERT_TRUE(q.SwitchToRef()) << c.text;
        }
        const TSteps* line = q.GetContent()->CurrentSub;
        const TStepNode* current = q.CurrentStep;
        const TStepNode* cursor = line ? line->CurrentNode : nullptr;
        EXPECT_EQ(q.GetFirstAnswerColor(), c.colour) << c.text;
        EXPECT_EQ(q.GetContent()->CurrentSub, line) << c.text;
        EXPECT_EQ(q.CurrentStep, current) << c.text;
        EXPECT_EQ(line ? line->CurrentNode : nullptr, cursor) << c.text;
    }
}

TEST(ProblemForm, APassReadFromTextIsCodedApartAndWrittenAsAPass)
{
    TExposed<fordead::TAliasQipu> problem;
    TExposed<TAliasQipu> base;
    for (TAliasQipu* q : {static_cast<TAliasQipu*>(&problem), static_cast<TAliasQipu*>(&base)})
        q->LoadFromString("B[DD];W[WW];B[EE];");
    const TStepNode* pass = problem.CurrentStep->preNode;
    EXPECT_EQ(pass->y, 254);
    EXPECT_EQ(base.CurrentStep->preNode->y, 250);
    EXPECT_EQ(pass->GetCorStrWithColor(), QString("W[WW];"));
    EXPECT_EQ(pass->nextNode->StepStrToTop(), QString("B[DD];W[WW];B[EE];"));
    EXPECT_EQ(base.CurrentStep->StepStrToTop(), QString("B[DD];W[WW];B[EE];"));
    // A pass played on the board keeps its own code.
    EXPECT_EQ(problem.AddStep(0, 250, 2)->y, 250);
}

TEST(ProblemForm, LoadingReplacesTheTreeWithoutConvertingMarkers)
{
    struct {
        const char* text;
        QString problem;   // the tree afterwards, loaded into a record holding one line
        QString base;      // the base form's LoadFromString
        QStringList words; // the problem form's
    } cases[] = {
        {"B[DD];W[PP]<V W[QQ];/V>;",
         "line 0 (2)\n  4,4 c1 #1\n  15,15 c2 #2\n    line 0 (1)\n      16,16 c2 #1\n",
         "line 0 (1)\n  1,1 c1 #1\n",
         {"0"}},
        // The legacy marker is read as the point it names, its block as a variation of it.
        {"B[QD];W[DD];B[VV]1<V W[QQ]; /V>;B[CC];",
         "line 0 (4)\n  16,4 c1 #1\n  4,4 c2 #2\n  21,21 c1 #3\n    line 0 (1)\n"
         "      16,16 c2 #1\n  3,3 c1 #4\n",
         "line 0 (4)\n  16,4 c1 #1\n  4,4 c2 #2\n  16,16 c2 #3\n  3,3 c1 #4\n",
         {"0"}},
        {"", "line 0 (1)\n  1,1 c1 #1\n", "line 0 (1)\n  1,1 c1 #1\n", {}},
        {"  ", "", "line 0 (1)\n  1,1 c1 #1\n", {}},
    };
    for (const auto& c : cases) {
        TExposed<fordead::TAliasQipu> problem;
        TAliasQipu base;
        TAliasQipu exact;
        problem.QipuType = teSihuo;
        for (TAliasQipu* q : {static_cast<TAliasQipu*>(&problem), &base, &exact})
            q->LoadFromString("B[AA];");
        TWords words;
        words.Listen(problem);
        problem.LoadFromString(c.text);
        base.LoadFromString(c.text);
        exact.LoadFromString_EX(c.text);
        EXPECT_EQ(Dump(problem), c.problem) << c.text;
        EXPECT_EQ(Dump(problem), Dump(exact)) << c.text;
        EXPECT_EQ(Dump(base), c.base) << c.text;
        EXPECT_EQ(words.Words, c.words) << c.text;
        EXPECT_EQ(problem.QipuType, teSihuo);
        if (c.problem.isEmpty()) {
            EXPECT_EQ(problem.CurrentStep, nullptr);
        }
    }
}
