// The work board's answers to clicks on the move indicator: chosen points judged, moves of the
// record followed and answered half a second later (on a hand-driven clock), answers outside
// the record, proposals, and a pending reply that a cleared, loaded or replaced record cancels.
#include <QCoreApplication>
#include <QMouseEvent>

#include "boardTestUtil.h"
#include "go/record/aliasQipu_fordead_work.h"

using namespace board_test;

namespace {

class WorkModesTest : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        Board->pu = &Work;
        Board->Clear();
        Board->FNextStepTimer.SetManual();
    }
    void TearDown() override
    {
        Board->pu = nullptr;
        BoardTest::TearDown();
    }
    // The main line white Q16, black D4, white E5, shown at its first move.
    void Problem()
    {
        Play({Move(2, 16, 16), Move(1, 4, 4), Move(2, 5, 5)});
        Board->GotoStep(-4);
    }
    // Gives the current move a chosen-point answer.
    void Answer(const QString& Points) { Work.GetCurrentStep()->SetTag(u'G', Points); }
    // Moves the reply clock on.
    QStringList After(int32_t Milliseconds)
    {
        return WordsOf([&] { Board->FNextStepTimer.Advance(Milliseconds); });
    }

    go::work::TAliasQipu Work;
};

} // namespace

TEST_F(WorkModesTest, ChosenPointsAreJudgedAsASet)
{
    Play({Move(1, 10, 10)});
    Answer("DDEE");
    EXPECT_EQ(WordsOf([&] { Click(5, 5); }), QStringList({"CHOSENVALID"}));
    EXPECT_EQ(WordsOf([&] { Click(4, 4); }), QStringList({"CHOSENOK"}));
    EXPECT_EQ(WordsOf([&] { Click(5, 5); }), QStringList());
    EXPECT_EQ(Board->GetCurrentChosenPoint(), "EEDD");
    EXPECT_EQ(Board->ChosenPointMarkers().size(), 2);
    // A wrong point stays chosen: every later verdict is wrong, a stone's point included.
    Board->CurrentChosePoint.clear();
    EXPECT_EQ(WordsOf([&] { Click(3, 3); }), QStringList({"CHOSENWRONG"}));
    EXPECT_EQ(WordsOf([&] { Click(4, 4); }), QStringList({"CHOSENWRONG"}));
    EXPECT_EQ(WordsOf([&] { Click(10, 10); }), QStringList({"CHOSENWRONG"}));
    // An answer of an odd length judges every point wrong.
    Board->CurrentChosePoint.clear();
    Answer("DDE");
    EXPECT_EQ(WordsOf([&] { Click(4, 4); }), QStringList({"CHOSENWRONG"}));
    // The whole answer can be shown as chosen.
    Answer("DDEEFF");
    Board->SetCurrentChosenPoint();
    EXPECT_EQ(Board->GetCurrentChosenPoint(), "DDEEFF");
    EXPECT_EQ(Board->ChosenPointMarkers().size(), 3);
}

TEST_F(WorkModesTest, AFollowedMoveIsAnsweredHalfASecondLater)
{
    Problem();
    EXPECT_EQ(WordsOf([&] { Click(4, 4); }), QStringList({"1", "FSTEP B[DD];"}));
    EXPECT_TRUE(Board->FNextStepTimer.Enabled());
    EXPECT_EQ(Board->FNextStepTimer.Interval(), 500);
    EXPECT_EQ(After(499), QStringList());
    // A click while the reply is pending does nothing.
    EXPECT_EQ(WordsOf([&] { Click(10, 10); }), QStringList());
    EXPECT_EQ(After(1), QStringList({"1", "99", "FSTEP W[EE];", "1"}));
    EXPECT_EQ(Work.GetCurrentStep()->NodeEnd, go::tneError);
    EXPECT_FALSE(Board->FNextStepTimer.Enabled());
    EXPECT_EQ(After(1000), QStringList());
    // A followed move that ends its line is marked unsolved and has no reply.
    Board->Clear();
    Play({Move(2, 16, 16), Move(1, 4, 4)});
    Board->GotoStep(-4);
    EXPECT_EQ(WordsOf([&] { Click(4, 4); }), QStringList({"1", "FSTEP B[DD];"}));
    EXPECT_FALSE(Board->FNextStepTimer.Enabled());
    EXPECT_EQ(Work.GetCurrentStep()->NodeEnd, go::tneError);
}

TEST_F(WorkModesTest, APendingReplyEndsWithTheRecordItAnswers)
{
    go::work::TAliasQipu other;
    const struct {
        const char* Name;
        std::function<void()> During;
    } cases[] = {
        {"cleared", [&] { Board->Clear(); }},
        {"loaded", [&] { Board->LoadFromString("B[AA];W[BB];"); }},
        {"replaced", [&] { Board->pu = &other; }},
        {"emptied by the host", [&] { Work.ClearAll(); }},
        {"moved on by the host", [&] { Board->GotoStep(-3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Board->pu = &Work;
        Board->Clear();
        Problem();
        Click(4, 4);
        c.During();
        EXPECT_EQ(After(500), QStringList());
    }
}

TEST_F(WorkModesTest, AnAnswerOutsideTheRecordIsReported)
{
    const struct {
        const char* Name;
        std::function<void()> Before;
        QStringList Words;
    } cases[] = {
        // On the first move of the line the answer takes the colour of the record's second.
        {"the first move", [&] { Problem(); }, {"FSTEP B[CC];", "NULL B[CC];"}},
        // At the end of the line the colour to play; a host that ignores it gets a proposal.
        {"the end of the line",
         [&] {
             Problem();
             Board->GotoStep(-5);
         },
         {"FSTEP B[CC];", "NULL B[CC];", "STEP CC"}},
        {"a custom exercise without a colour",
         [&] {
             Problem();
             Board->IsCustomedExercise = true;
         },
         {"FSTEP ", "NULL "}},
        {"a custom exercise",
         [&] {
             Problem();
             Board->IsCustomedExercise = true;
             Board->CurrentChessColorForCustom = 2;
         },
         {"FSTEP W[CC];", "NULL W[CC];"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Board->Clear();
        c.Before();
        EXPECT_EQ(WordsOf([&] { Click(3, 3); }), c.Words);
    }
    // A host that plays the answer at once hears nothing more.
    Board->Clear();
    Problem();
    Board->GotoStep(-5);
    Reply = [this](const QString& Word) {
        if (Word.startsWith("FSTEP B["))
            Board->ReceiveStep(Word.mid(6, 5));
    };
    EXPECT_EQ(WordsOf([&] { Click(3, 3); }), QStringList({"FSTEP B[CC];", "1", "NULL B[CC];"}));
    // Following a move in a custom exercise sets the colour of the next answer.
    Reply = nullptr;
    Board->Clear();
    Problem();
    Board->IsCustomedExercise = true;
    Click(4, 4);
    EXPECT_EQ(Board->CurrentChessColorForCustom, 2);
    After(500);
    EXPECT_EQ(Board->CurrentChessColorForCustom, 1);
}

TEST_F(WorkModesTest, WithoutAnExpectedAnswerClicksPropose)
{
    Reply = [this](const QString& Word) {
        if (Word.startsWith("STEP "))
            Board->ReceiveStep(QString(Board->GetCurrentColor() == 1 ? "B[" : "W[") + Word.mid(5) +
                               "]");
    };
    // An empty record: the first move is proposed and played.
    EXPECT_EQ(WordsOf([&] { Click(3, 3); }), QStringList({"STEP CC", "1"}));
    Board->NeedResponse = false;
    Play({Move(2, 2, 1), Move(1, 10, 10), Move(2, 1, 2)});
    // Black's stone at A1 would have no liberty.
    EXPECT_EQ(WordsOf([&] { Click(1, 1); }), QStringList());
    EXPECT_EQ(WordsOf([&] { Click(4, 4); }), QStringList({"STEP DD", "1"}));
    EXPECT_EQ(At(4, 4), 1);
    // A host that ignores the proposal gets it again.
    Reply = nullptr;
    EXPECT_EQ(WordsOf([&] { Click(5, 5); }), QStringList({"STEP EE", "STEP EE"}));
}

TEST_F(WorkModesTest, TheLabelledIndicatorIgnoresTheLabelSwitch)
{
    Board->SetShowCor(false);
    QPushButton other(Board.get());
    Board->SetIndicator_EX(&other, 3, 4);
    EXPECT_EQ(other.geometry(), QRect(53, 73, 13, 13));
    EXPECT_EQ(Board->MoveIndicator(), &other);
    // Only its click reaches the board: a Shift release asks for no setup stone.
    Play({Move(1, 4, 4), Move(2, 5, 5)});
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                        Qt::NoButton, Qt::ShiftModifier);
    EXPECT_FALSE(
        WordsOf([&] { QCoreApplication::sendEvent(&other, &release); }).contains("invalidxing"));
    QPushButton wired(Board.get());
    Board->SetIndicator(&wired, 3, 4);
    EXPECT_TRUE(
        WordsOf([&] { QCoreApplication::sendEvent(&wired, &release); }).contains("invalidxing"));
    Board->SetIndicator_EX(nullptr, 1, 1);
    EXPECT_EQ(Board->MoveIndicator(), nullptr);
    Board->SetIndicator(Indicator.get(), 9, 9);
}
