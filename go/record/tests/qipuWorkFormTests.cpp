// The work form of the record beside the base form: the chosen-point answer and the choice list
// of its nodes, its queries, Undo at the initial position and the refused tag 4000.
#include <gtest/gtest.h>

#include "go/record/aliasQipu_fordead_work.h"
#include "go/record/tests/qipuFormsTestUtil.h"

using namespace go;
using namespace qipu_test;

namespace {

// The leading 3 is the number of entries between the backticks. Choices has to be defined before
// Tags and Unit, which are built from it when the program starts, in the order of their
// definition.
const QString Choices = QStringLiteral("3`A`B`C`2");
// Every tag a move of the work form reads, in the order SGFStr writes them.
const QString Tags = "<C hello/C><G DDQQ/G><T 0EE/T><E 1/E><P " + Choices + "/P>";
const QString Unit = "B[DD]" + Tags + ";";

} // namespace

// Both forms load the same unit, and their nodes are then written through pointers to the base
// class's methods, so the answer and the choices appear only if the call reaches the work form's
// behaviour. The writers differ in tag order, in the blank before the closing of the answer, and
// in whether they end with ";".
TEST(WorkForm, UnitWritersPlaceTheAnswerAndTheChoices)
{
    work::TAliasQipu work;
    TAliasQipu base;
    work.LoadFromString_EX(Unit);
    base.LoadFromString_EX(Unit);
    const TStepNode* w = work.GetContent()->CurrentSub->HeadNode;
    const TStepNode* b = base.GetContent()->CurrentSub->HeadNode;
    struct {
        QString (TStepNode::*writer)() const;
        const char* name;
        QString work;
        QString base;
    } cases[] = {
        {&TStepNode::SGFStr, "SGFStr", "B[DD]" + Tags, "B[DD]<C hello/C><T 0EE/T><E 1/E>"},
        {&TStepNode::SGFStr_EX, "SGFStr_EX", "B[DD]" + Tags, "B[DD]<C hello/C><T 0EE/T><E 1/E>"},
        {&TStepNode::GetCorStrWithColor, "GetCorStrWithColor",
         "B[DD]<C hello/C><G DDQQ /G><E 1/E><T 0EE/T><P " + Choices + "/P>;",
         "B[DD]<C hello/C><E 1/E><T 0EE/T>;"},
        {&TStepNode::GetCorStrWithColor_EX, "GetCorStrWithColor_EX",
         "B[DD]<E 1/E><P " + Choices + "/P>;", "B[DD];"},
        {&TStepNode::sgfstr_pure, "sgfstr_pure", "B[DD]<C hello/C><T 0EE/T>;",
         "B[DD]<C hello/C><T 0EE/T>;"},
        {&TStepNode::SgfString, "SgfString", "B[DD]", "B[DD]"},
    };
    for (const auto& c : cases) {
        const QString written = (w->*c.writer)();
        EXPECT_EQ(written, c.work) << c.name;
        EXPECT_EQ((b->*c.writer)(), c.base) << c.name;

        // Every unit the work form writes reads back to the same texts.
        work::TAliasQipu again;
        // SGFStr, SGFStr_EX and SgfString leave out the final ";", so it is added here to give the
        // loader a complete unit.
        again.LoadFromString_EX(written.endsWith(u';') ? written : written + u';');
        again.GotoStep(-5);
        const auto* n = static_cast<const work::TStepNode*>(again.GetCurrentStep());
        // What must come back depends on what the writer kept: GetCorStrWithColor_EX writes the
        // choices without the answer, while sgfstr_pure and SgfString write neither. The blank in
        // "DDQQ /G" must not survive the reading.
        const bool carries = written.contains(u"<G");
        EXPECT_EQ(n->getchosenPoint(), carries ? "DDQQ" : "") << c.name;
        EXPECT_EQ(again.GetCurrentXuanze(), written.contains(u"<P") ? Choices : "") << c.name;
    }
}

// The hand-written stream is loaded and saved once before the checks, so they cover the writing of
// the initial position's tags as well as the reading.
TEST(WorkForm, TheInitialPositionKeepsItsAnswerInTheStream)
{
    work::TAliasQipu source;
    TMemoryStream given = TaggedStream(2000, "<Init> <![CDATA[ I[00]<G AABB/G><P 2`X`Y`1/P> ]]>"
                                             "</Init><Steps> <![CDATA[ " +
                                                 Unit + " ]]></Steps>");
    source.LoadFromStream(given);
    TMemoryStream saved = SavedStream(source);

    // Both forms read the same stream with no rewind in between, so the second load relies on the
    // loader finding the start itself.
    work::TAliasQipu work;
    TAliasQipu base;
    work.LoadFromStream(saved);
    base.LoadFromStream(saved);
    // The loads leave the record at its initial position: its own answer, the move's choices.
    ASSERT_TRUE(work.isOnInit);
    // The two queries differ at the initial position: the answer is its own "AABB", but the
    // choices are those of the move, not the "2`X`Y`1" given for the initial position.
    EXPECT_EQ(work.getChosenPoint(), QString("AABB"));
    EXPECT_EQ(work.GetCurrentXuanze(), Choices);
    work.GotoStep(-5);
    EXPECT_EQ(work.getChosenPoint(), QString("DDQQ"));
    EXPECT_EQ(work.GetCurrentXuanze(), Choices);
    // The base form drops both tags.
    EXPECT_FALSE(base.InitStep->SGFStr().contains(u"<G"));
    EXPECT_EQ(base.GetContent()->CurrentSub->HeadNode->SGFStr(),
              QString("B[DD]<C hello/C><T 0EE/T><E 1/E>"));

    // "AABB" belongs to no move, so removing the moves alone would leave it behind.
    work.ClearAll();
    EXPECT_EQ(work.getChosenPoint(), QString());
    EXPECT_EQ(work.GetCurrentXuanze(), QString());
}

// Undo returns false in both forms here, yet the base form still empties the marks and drawings of
// the initial position. A false result therefore does not mean that nothing changed.
TEST(WorkForm, UndoAtTheInitialPositionKeepsItsMarksAndDrawings)
{
    work::TAliasQipu work;
    TAliasQipu base;
    // The cast gives both list entries the same pointer type, which the braced list needs.
    for (TAliasQipu* q : {static_cast<TAliasQipu*>(&work), &base}) {
        q->AddCurrentGraph("0DD");
        q->SetCurrentStepDrawMethod(tdLine);
        EXPECT_FALSE(q->Undo());
    }
    EXPECT_EQ(work.InitStep->GraphStr, QString("0DD"));
    EXPECT_EQ(work.InitDrawing().size(), 1);
    EXPECT_TRUE(base.InitStep->GraphStr.isEmpty());
    EXPECT_TRUE(base.InitDrawing().isEmpty());

    // On the last move of a line Undo is the base form's.
    TWords words;
    // Listening starts only now, so the list holds just the word "1" of the move and "2" of its
    // Undo.
    words.Listen(work);
    Play(work, "DD", 1);
    EXPECT_TRUE(work.Undo());
    EXPECT_TRUE(work.isOnInit);
    EXPECT_EQ(words.Words, QStringList({"1", "2"}));
}

// The colour is that of the second move, so a line with fewer than two moves gives -1, and
// "W[DD];B[EE];W[FF];" gives 1.
TEST(WorkForm, FirstColorIsTheColourAfterTheHeadOfTheTopLine)
{
    struct {
        const char* text;
        int32_t colour;
    } cases[] = {
        {"", -1},
        {"B[DD];", -1},
        {"B[DD];W[EE];", 2},
        {"W[DD];B[EE];W[FF];", 1},
    };
    for (const auto& c : cases) {
        TExposed<work::TAliasQipu> q;
        q.LoadFromString_EX(c.text);
        TStepNode* current = q.CurrentStep;
        // The query must not move the record: both its current move and the current node of the
        // line are compared afterwards.
        EXPECT_EQ(q.GetFirstColor(), c.colour) << c.text;
        EXPECT_EQ(q.CurrentStep, current) << c.text;
        if (const TSteps* line = q.GetContent()->CurrentSub) {
            EXPECT_EQ(line->CurrentNode, line->HeadNode) << c.text;
        }
    }
}

// The work form refuses the stream before touching anything: the move at Q16, dumped as "16,16 c1
// #1", the drawing data and the list of words all stay as they were. The base form loads both
// moves from the same stream.
TEST(WorkForm, AStreamOfTag4000LoadsNothing)
{
    const QString text = "<Steps> <![CDATA[ B[DD];W[EE]; ]]></Steps>";
    work::TAliasQipu work;
    TAliasQipu base;
    TWords words;
    words.Listen(work);
    Play(work, "QQ", 1);
    work.DrawingDataStream = "kept";
    TMemoryStream s = TaggedStream(4000, text);
    work.LoadFromStream(s);
    base.LoadFromStream(s);
    EXPECT_EQ(Dump(work), QString("line 0 (1)\n  16,16 c1 #1\n"));
    EXPECT_EQ(work.DrawingDataStream, QByteArray("kept"));
    EXPECT_EQ(words.Words, QStringList({"1"}));
    EXPECT_EQ(base.GetContent()->CurrentSub->Count, 2);
    // The other envelopes load as in the base form.
    TMemoryStream older = TaggedStream(2000, text);
    // Only the tag differs from the refused stream, so the refusal cannot come from the text.
    work.LoadFromStream(older);
    EXPECT_EQ(work.GetContent()->Count, 2);
}
