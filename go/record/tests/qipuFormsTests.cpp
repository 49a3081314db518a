// What every form of the record shares or tells apart, each form beside the base on the same
// input: the line text round trip, the chosen-point tags, Undo at the initial position, and
// the rules board of each form's family.
#include <gtest/gtest.h>

#include "go/record/New_aliasBoard.h"
#include "go/record/aliasQipu_fordead.h"
#include "go/record/aliasQipu_fordead_forstudent.h"
#include "go/record/aliasQipu_fordead_work.h"
#include "go/record/aliasQipu_forkecheng.h"
#include "go/record/aliasQipu_forplay.h"
#include "go/record/aliasQipu_forplay_work.h"
#include "go/record/tests/qipuFormsTestUtil.h"
#include "platform/rtl/exceptions.h"

using namespace go;
using namespace qipu_test;

namespace {

template <class T> class QipuForms : public ::testing::Test {
};
using TForms =
    ::testing::Types<TAliasQipu, work::TAliasQipu, forstudent::TAliasQipu, forplay_work::TAliasQipu,
                     forplay::TAliasQipu, fordead::TAliasQipu, forkecheng::TAliasQipu>;

// The names of TForms, in its order.
struct TFormNames {
    template <class T> static std::string GetName(int Index)
    {
        static const char* const names[] = {"base",    "work",    "forstudent", "forplay_work",
                                            "forplay", "fordead", "forkecheng"};
        return names[Index];
    }
};

template <class T, class... Forms> constexpr bool IsOneOf = (std::is_same_v<T, Forms> || ...);

// The main client's forms code a pass read from text apart.
template <class T>
constexpr bool CodesTextPassApart =
    IsOneOf<T, forplay::TAliasQipu, fordead::TAliasQipu, forkecheng::TAliasQipu>;
// Their LoadFromString adds a line and reads the text as it is.
template <class T>
constexpr bool LoadsByAdding =
    IsOneOf<T, forplay::TAliasQipu, forkecheng::TAliasQipu, forplay_work::TAliasQipu>;
// Their LoadFromString converts legacy markers.
template <class T>
constexpr bool LoadsConverted = IsOneOf<T, TAliasQipu, work::TAliasQipu, forstudent::TAliasQipu>;

} // namespace

TYPED_TEST_SUITE(QipuForms, TForms, TFormNames);

TYPED_TEST(QipuForms, LineTextLoadsBackWithTheSameForm)
{
    TypeParam q;
    q.BoardSize = 13;
    q.MatchName = "友谊赛";
    q.WPlayer = "白[1段]";
    q.MainVersion = 2;
    // A pass read from text, a handicap, a variation and a comment: the line text keeps the
    // moves of the main line alone.
    q.LoadFromString_EX("B[Z2];W[DD]<C c/C>;B[WW];W[EE]<V W[FF];/V>;B[KK];");
    ASSERT_EQ(q.GetContent()->CurrentSub->Count, 5);
    const QString text = q.SaveToString();
    ASSERT_EQ(text, QString("13\r\n\r\n白[1段]\r\n\r\n\r\n友谊赛\r\n\r\n\r\n2\r\n0\r\n\r\n"
                            "B[Z2];W[DD];B[WW];W[EE];B[KK];"));

    TypeParam again;
    TWords words;
    words.Listen(again);
    again.LoadFromString(text);
    EXPECT_EQ(again.SaveToString(), text);
    EXPECT_EQ(again.BoardSize, 13);
    EXPECT_EQ(again.MatchName, q.MatchName);
    EXPECT_EQ(words.Words, QStringList{"0"});
    const TStepNode* pass = again.GetContent()->CurrentSub->HeadNode->nextNode->nextNode;
    EXPECT_EQ(pass->y, CodesTextPassApart<TypeParam> ? 254 : 250);
    // Every writer writes either code as a pass, so the record text round-trips too.
    EXPECT_EQ(pass->SGFStr(), QString("B[WW]"));
    EXPECT_EQ(pass->GetCorStrWithColor(), QString("B[WW];"));
    EXPECT_EQ(pass->StepStrToTop(), QString("B[Z2];W[DD];B[WW];"));
}

TYPED_TEST(QipuForms, LoadFromStringAddsReplacesOrConverts)
{
    TExposed<TypeParam> q;
    TWords words;
    words.Listen(q);
    q.LoadFromString("B[GG];W[GH];");
    const TStepNode* first = q.CurrentStep;
    q.LoadFromString("B[DD];W[PP]<V W[QQ];/V>;");
    const TSubSteps* top = q.GetContent();
    if (LoadsConverted<TypeParam>) {
        // A variation block without a legacy marker converts to nothing.
        EXPECT_EQ(top->Count, 1);
        EXPECT_EQ(q.CurrentStep, first);
        EXPECT_EQ(words.Words, QStringList{"0"});
        return;
    }
    EXPECT_EQ(top->Count, LoadsByAdding<TypeParam> ? 2 : 1);
    EXPECT_EQ(top->CurrentSub->Count, 2);
    EXPECT_EQ(q.CurrentStep, top->CurrentSub->HeadNode->nextNode);
    EXPECT_NE(q.CurrentStep->SubSteps, nullptr);
    EXPECT_EQ(words.Words, QStringList({"0", "0"}));
    EXPECT_TRUE(q.isOnInit);
    // After ClearAll the same text gives a record of one line.
    q.ClearAll();
    q.LoadFromString("B[DD];W[PP];");
    EXPECT_EQ(q.GetContent()->Count, 1);
}

TYPED_TEST(QipuForms, AppendingMovesTheCurrentMoveButInThePlayForm)
{
    const bool play = std::is_same_v<TypeParam, forplay::TAliasQipu>;
    TExposed<TypeParam> q;
    q.LoadFromString_EX("B[DD];W[EE];B[FF];");
    q.GotoStep(-4);
    TStepNode* viewed = q.CurrentStep;
    q.isOnInit = true;
    TStepNode* appended = q.AddToLast("W[GG]");
    ASSERT_NE(appended, nullptr);
    EXPECT_EQ(appended->StepCount, 4);
    EXPECT_EQ(q.CurrentStep, play ? viewed : appended);
    EXPECT_EQ(q.isOnInit, play);
}

TYPED_TEST(QipuForms, RecordStreamLoadsBackWithTheSameForm)
{
    TypeParam q;
    q.BoardSize = 19;
    q.LoadFromString_EX("B[DD]<C c/C>;W[WW];B[EE]<V W[FF];/V>;W[GG];");
    q.AddCurrentGraph("0DD");
    TMemoryStream saved = SavedStream(q);
    TypeParam again;
    again.LoadFromStream(saved);
    EXPECT_EQ(Dump(again), Dump(q));
    EXPECT_EQ(again.InitStep->GraphStr, QString("0DD"));
}

TYPED_TEST(QipuForms, EachFormReadsAStreamOfTag4000ItsOwnWay)
{
    const bool refused = std::is_same_v<TypeParam, work::TAliasQipu>;
    const bool asLines = IsOneOf<TypeParam, forplay_work::TAliasQipu, forkecheng::TAliasQipu>;
    // Read as a section text, and from its first byte as legacy lines.
    const QString section = "<Steps> <![CDATA[ B[DD];W[EE]; ]]></Steps>";
    const QString lines = QString("\r\n").repeated(11) + "B[QQ];W[WW];B[RR];";
    for (const QString& text : {section, lines}) {
        TypeParam q;
        TMemoryStream s = TaggedStream(4000, text);
        if (asLines && text == section) {
            // Too few lines for the legacy header.
            EXPECT_THROW(q.LoadFromStream(s), EReadError);
            continue;
        }
        q.LoadFromStream(s);
        const TSteps* line = q.GetContent()->CurrentSub;
        if (refused || (!asLines && text == lines)) {
            // A refused stream, or a section text with no section, loads nothing.
            EXPECT_EQ(line, nullptr);
            continue;
        }
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->Count, asLines ? 3 : 2);
        // Line 0 holds the tag's bytes: no number, so the board has 19 lines.
        EXPECT_EQ(q.BoardSize, asLines ? 19 : 0);
    }
}

TYPED_TEST(QipuForms, ChosenPointTagsRoundTripOnlyInTheWorkForm)
{
    const bool work = std::is_same_v<TypeParam, work::TAliasQipu>;
    TypeParam q;
    q.LoadFromString_EX("B[DD]<C c/C><G DDQQ/G><P 2`X`Y`1/P><E 1/E>;W[EE];");
    const TSteps* line = q.GetContent()->CurrentSub;
    // Unknown tags are skipped: the rest of the unit and the next move are read.
    EXPECT_EQ(line->Count, 2);
    EXPECT_EQ(line->HeadNode->SGFStr(), work ? QString("B[DD]<C c/C><G DDQQ/G><E 1/E><P 2`X`Y`1/P>")
                                             : QString("B[DD]<C c/C><E 1/E>"));
}

TYPED_TEST(QipuForms, OnlyTheBaseFormClearsTheInitialPositionOnUndo)
{
    const bool base = std::is_same_v<TypeParam, TAliasQipu>;
    TypeParam q;
    TWords words;
    words.Listen(q);
    q.AddCurrentGraph("0DD");
    q.SetCurrentStepDrawMethod(tdLine);
    words.Words.clear();
    EXPECT_FALSE(q.Undo());
    EXPECT_EQ(q.InitStep->GraphStr, base ? QString() : QString("0DD"));
    EXPECT_EQ(q.InitDrawing().size(), base ? 0 : 1);
    EXPECT_TRUE(words.Words.isEmpty());
}

namespace {

// What the rules board of a record form's family reports while the record's moves replay.
template <class TRecordForm, class TBoard> QStringList ReplayedWords()
{
    TRecordForm q;
    // White A1 taken by black B1 and A2.
    q.LoadFromString_EX("W[AA];B[BA];B[AB];");
    TBoard board(19);
    QStringList words;
    board.OnMessage = [&words](QString& Msg) { words << Msg; };
    for (const TStepNode* n = q.GetContent()->CurrentSub->HeadNode; n; n = n->nextNode)
        board.inStep(n->XValue() - 1, n->YValue() - 1, n->GetColor(), 1);
    return words;
}

} // namespace

TEST(QipuForms, OnlyTheProblemFamiliesReportTakenStones)
{
    const QStringList full = {"23 ", "23 ", "23 A1;", "22 W 1"};
    const QStringList quiet = {"22 W 1"};
    EXPECT_EQ((ReplayedWords<TAliasQipu, TaliasRealBoard>()), full);
    EXPECT_EQ((ReplayedWords<fordead::TAliasQipu, fordead::TaliasRealBoard>()), full);
    EXPECT_EQ((ReplayedWords<work::TAliasQipu, work::TaliasRealBoard>()), quiet);
    EXPECT_EQ((ReplayedWords<forstudent::TAliasQipu, forstudent::TaliasRealBoard>()), quiet);
    // The study board's rules board is the student boards' form.
    EXPECT_EQ((ReplayedWords<forplay_work::TAliasQipu, forstudent::TaliasRealBoard>()), quiet);
    EXPECT_EQ((ReplayedWords<forplay::TAliasQipu, forplay::TaliasRealBoard>()), quiet);
    EXPECT_EQ((ReplayedWords<forkecheng::TAliasQipu, forkecheng::TaliasRealBoard>()), quiet);
}
