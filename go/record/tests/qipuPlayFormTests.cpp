// The play form of the record beside the base form: the colour to move on each line, appended
// moves that leave the view alone, loads that add a line, and Undo.
#include <gtest/gtest.h>

#include "go/record/aliasQipu_forplay.h"
#include "go/record/qipuText.h"
#include "go/record/tests/qipuFormsTestUtil.h"

using namespace go;
using namespace qipu_test;

TEST(PlayForm, LastColorFollowsTheAppendedMovesAndTakebacks)
{
    forplay::TAliasQipu q;
    EXPECT_EQ(q.GetLastColor(), 1);
    struct {
        const char* move; // appended, or "undo"
        int32_t lastColor;
    } steps[] = {
        {"B[DD]", 2},
        {"W[PP]", 1},
        {"B[WW]", 2},
        {"W[Z2]", 1},
        {"X[EE]", 1},
        {"", 1},
        {"B[EE]", 2},
        // A takeback leaves the side to move after the move that is now last.
        {"undo", 1},
        {"undo", 2},
        {"undo", 1},
    };
    for (const auto& s : steps) {
        if (QString(s.move) == "undo") {
            q.GotoStep(-5);
            ASSERT_TRUE(q.Undo());
        } else {
            EXPECT_EQ(q.AddToLast(s.move) != nullptr, s.move[0] == 'B' || s.move[0] == 'W')
                << s.move;
        }
        EXPECT_EQ(q.GetLastColor(), s.lastColor) << s.move;
    }
    // Moves added otherwise leave it.
    Play(q, "QQ", 1);
    EXPECT_EQ(q.GetLastColor(), 1);
    q.LoadFromString("B[GG];");
    EXPECT_EQ(q.GetLastColor(), 1);
}

TEST(PlayForm, AppendingKeepsTheViewerWhereHeIs)
{
    forplay::TAliasQipu play;
    TExposed<TAliasQipu> base;
    TWords words;
    const char* points[] = {"AA", "BB", "CC", "DD", "EE", "FF", "GG", "HH", "JJ", "KK"};
    for (TAliasQipu* q : {static_cast<TAliasQipu*>(&play), static_cast<TAliasQipu*>(&base)}) {
        for (int i = 0; i < 10; ++i)
            q->AddToLast(QString(i % 2 ? "W[" : "B[") + points[i] + "]");
        q->GotoStep(-4);
        for (int i = 0; i < 4; ++i)
            q->GotoStep(-3);
        ASSERT_EQ(q->GetCurrentStep()->StepCount, 5);
        words.Listen(*q);
        ASSERT_NE(q->AddToLast("W[LL]"), nullptr);
    }
    EXPECT_EQ(play.GetCurrentStep()->StepCount, 5);
    EXPECT_EQ(base.GetCurrentStep()->StepCount, 11);
    EXPECT_EQ(play.GetContent()->CurrentSub->Count, 11);
    EXPECT_EQ(words.Words, QStringList({"1", "1"}));

    // From a variation the move goes to the end of the top-level line.
    Play(play, "QQ", 2);
    ASSERT_TRUE(play.checkIfInBranch());
    TStepNode* variation = play.GetCurrentStep();
    TStepNode* appended = play.AddToLast("B[MM]");
    EXPECT_EQ(appended->parent, play.GetContent()->CurrentSub);
    EXPECT_EQ(appended->StepCount, 12);
    EXPECT_EQ(play.GetCurrentStep(), variation);
    EXPECT_EQ(play.GetLastColor(), 2);
}

TEST(PlayForm, TheFirstAppendedMoveWaitsForTheViewer)
{
    forplay::TAliasQipu play;
    TExposed<TAliasQipu> base;
    for (TAliasQipu* q : {static_cast<TAliasQipu*>(&play), static_cast<TAliasQipu*>(&base)})
        q->AddToLast("B[DD]");
    ASSERT_NE(base.CurrentStep, nullptr);
    EXPECT_EQ(base.GetCurrentStep(), base.CurrentStep);
    EXPECT_TRUE(play.isOnInit);
    EXPECT_EQ(play.GetCurrentStep(), nullptr);
    EXPECT_EQ(play.GetCurrentColor(), 1);
    EXPECT_EQ(play.GetTotalSteps(), 0);
    play.GotoStep(-5);
    ASSERT_NE(play.GetCurrentStep(), nullptr);
    EXPECT_EQ(play.GetCurrentStep()->x, 4);
}

TEST(PlayForm, ALoadedGameStaysAtItsInitialPositionUntilTheViewerMoves)
{
    forplay::TAliasQipu q;
    q.LoadFromString("B[GG];W[GH];B[HH];W[HG];");
    q.LoadFromString("B[DD];W[PP];");
    EXPECT_EQ(q.GetContent()->Count, 2);
    EXPECT_TRUE(q.isOnInit);
    EXPECT_EQ(q.GetTotalSteps(), 0);
    q.GotoStep(-5);
    // Only the line loaded last counts.
    EXPECT_EQ(q.GetTotalSteps(), 2);

    // A text with line blocks replaces every line.
    q.LoadFromString("B[DD];\r\n<M B[DD];W[EE];/M>\r\n");
    EXPECT_EQ(q.GetContent()->Count, 2);
    EXPECT_EQ(q.GetContent()->CurrentSub->selfType, tlMain);
    EXPECT_EQ(q.GetContent()->CurrentSub->Right->selfType, tlMainSolve);
}

TEST(PlayForm, ARoomRecordLoadsWhateverColumnItsFirstMoveIsOn)
{
    // The record's letters skip "I", so no first move reads as the start of another section:
    // every column's letter loads, and "I", which names no column, loads nothing.
    for (uint8_t column = 1; column <= 19; ++column) {
        const QString letter = GetCorLetter(column);
        forplay::TAliasQipu q;
        q.LoadFromString(QStringLiteral("B[%1A];W[BB];").arg(letter));
        EXPECT_EQ(q.Count(), 2) << letter.toStdString();
    }
    forplay::TAliasQipu q;
    q.LoadFromString(QStringLiteral("B[IA];W[BB];"));
    EXPECT_EQ(q.Count(), 0);
}
