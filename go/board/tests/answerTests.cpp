// The right-answer board: chosen points judged as they are picked, picks that stay through
// navigation, continuations followed with the record's reply at once, points of no continuation
// reported and proposed for the colour to play, and clicks back after a mark deletion.
#include <QCoreApplication>
#include <QMouseEvent>

#include "boardTestUtil.h"
#include "go/board/vg_boards_fordead_work.h"
#include "go/record/aliasQipu_fordead_work.h"

using namespace board_test;

namespace {

struct TAnswer : TOpenBoard<go::answer::TvgWQBoard> {
    using go::answer::TvgWQBoard::CurrentChosePoint;
};

class AnswerTest : public TBoardFixture<TAnswer> {
protected:
    void SetUp() override
    {
        TBoardFixture<TAnswer>::SetUp();
        Board->pu = &Work;
        Board->Clear();
    }
    void TearDown() override
    {
        Board->pu = nullptr;
        TBoardFixture<TAnswer>::TearDown();
    }
    // Gives the current move a chosen-point answer.
    void Answer(const QString& Points) { Work.GetCurrentStep()->SetTag(u'G', Points); }

    go::work::TAliasQipu Work;
};

} // namespace

TEST(AnswerRoutines, PicksAreComparedAsSetsWithoutRegardToCase)
{
    const struct {
        const char* Picked;
        const char* Point;
        bool New;
    } picks[] = {
        {"", "DD", true},      {"  ", "DD", true},  {"DDQE", "QE", false},
        {"ddqe", "QE", false}, {"DDQ", "QQ", true}, {"DDQE", "DQ", true},
    };
    for (const auto& p : picks)
        EXPECT_EQ(go::answer::IsNewChosenPoint(p.Picked, p.Point), p.New) << p.Picked;
    const struct {
        const char* Picked;
        const char* Answer;
        int Verdict;
    } verdicts[] = {
        {"DD", "DDQE", 1},    {"DDQE", "QEDD", 0},  {"CC", "DDQE", -1},
        {"DDCC", "DDQE", -1}, {"dd", "DDQE", 1},    {"DD", "DDQ", -1},
        {"DDD", "DDQE", -1},  {"DDDD", "DDQE", -1}, {"DDDD", "DDDD", 0},
    };
    for (const auto& v : verdicts)
        EXPECT_EQ(go::answer::CompareChosenPoints(v.Picked, v.Answer), v.Verdict)
            << v.Picked << " " << v.Answer;
}

TEST_F(AnswerTest, ChosenPointsAreJudgedAsTheyArePicked)
{
    Play({"B[KK]"});
    Answer("DDQE");
    EXPECT_EQ(WordsOf([&] { Click(4, 4); }), QStringList({"CHOSENVALID"}));
    EXPECT_EQ(Board->ChosenPointMarkers().size(), 1);
    EXPECT_EQ(WordsOf([&] { Click(16, 5); }), QStringList({"CHOSENOK"}));
    EXPECT_EQ(Board->ChosenPointMarkers().size(), 2);
    EXPECT_EQ(WordsOf([&] { Click(4, 4); }), QStringList());
    EXPECT_EQ(Board->GetCurrentChosenPoint(), "DDQE");
    // A wrong first pick is marked too, and every later pick is wrong.
    Board->CurrentChosePoint.clear();
    EXPECT_EQ(WordsOf([&] { Click(3, 3); }), QStringList({"CHOSENWRONG"}));
    EXPECT_EQ(Board->ChosenPointMarkers().size(), 1);
    EXPECT_EQ(WordsOf([&] { Click(4, 4); }), QStringList({"CHOSENWRONG"}));
    // The record does not move.
    EXPECT_EQ(Work.GetCurrentStep()->x, 10);
}

TEST_F(AnswerTest, PicksStayUntilTheBoardIsClearedOrAnotherAnswerShown)
{
    Play({"B[KK]", "W[LL]", "B[MM]", "W[NN]"});
    Board->GotoStep(-4);
    Answer("DD");
    Board->GotoStep(-3);
    Answer("EE");
    Board->GotoStep(-2);
    EXPECT_EQ(WordsOf([&] { Click(4, 4); }), QStringList({"CHOSENOK"}));
    // The next move asks for its own point; the pick made before stays, marked, and counts
    // against the new answer.
    Board->GotoStep(-3);
    EXPECT_EQ(Board->GetCurrentChosenPoint(), "DD");
    EXPECT_EQ(Board->ChosenPointMarkers().size(), 1);
    EXPECT_EQ(WordsOf([&] { Click(5, 5); }), QStringList({"CHOSENWRONG"}));
    // A followed continuation keeps them too.
    Board->GotoStep(-3);
    Click(13, 13);
    ASSERT_EQ(Work.GetCurrentStep()->x, 13);
    EXPECT_EQ(Board->GetCurrentChosenPoint(), "DDEE");
    EXPECT_EQ(Board->ChosenPointMarkers().size(), 2);
    // Another answer shown replaces them, and stays in turn.
    Board->GotoStep(-2);
    Board->GotoStep(-2);
    Board->SetCurrentChosenPoint();
    EXPECT_EQ(Board->GetCurrentChosenPoint(), "EE");
    Board->GotoStep(-2);
    EXPECT_EQ(Board->GetCurrentChosenPoint(), "EE");
    EXPECT_EQ(Board->ChosenPointMarkers().size(), 1);
    // The initial position shows its own.
    Work.InitStep->SetTag(u'G', "QQRR");
    Work.isOnInit = true;
    Board->GotoStep(0);
    Board->SetCurrentChosenPoint();
    EXPECT_EQ(Board->GetCurrentChosenPoint(), "QQRR");
    EXPECT_EQ(Board->ChosenPointMarkers().size(), 2);
    Board->Clear();
    EXPECT_EQ(Board->GetCurrentChosenPoint(), "");
    EXPECT_TRUE(Board->ChosenPointMarkers().isEmpty());
}

TEST_F(AnswerTest, AFollowedMoveIsAnsweredAtOnce)
{
    const struct {
        const char* Name;
        QStringList Moves;
        int Back; // steps back before the click; -1: the initial position
        int Column, Row;
        QStringList Words;
    } cases[] = {
        {"a continuation with a reply that ends the line",
         {"W[QQ]", "B[DD]", "W[EE]"},
         2,
         4,
         4,
         {"FSTEP B[DD];", "1", "99", "FSTEP W[EE];"}},
        {"a reply the line goes on from",
         {"W[QQ]", "B[DD]", "W[EE]", "B[FF]"},
         3,
         4,
         4,
         {"FSTEP B[DD];", "1", "FSTEP W[EE];"}},
        {"a continuation without a reply", {"W[QQ]", "B[DD]"}, 1, 4, 4, {"FSTEP B[DD];", "1"}},
        {"a pass for a reply",
         {"W[QQ]", "B[DD]", "W[WW]"},
         2,
         4,
         4,
         {"FSTEP B[DD];", "1", "99", "FSTEP W[WW];"}},
        {"no continuation at the end of the line",
         {"W[QQ]"},
         0,
         3,
         3,
         {"NULL", "FSTEP B[CC];", "STEP CC"}},
        {"no continuation inside the line", {"W[QQ]", "B[DD]"}, 1, 3, 3, {"NULL", "FSTEP B[CC];"}},
        {"the initial position", {"W[QQ]", "B[DD]"}, -1, 3, 3, {"STEP CC"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Board->Clear();
        Play(c.Moves);
        for (int k = 0; k < c.Back; ++k)
            Board->GotoStep(-2);
        if (c.Back < 0) {
            Work.isOnInit = true;
            Board->GotoStep(0);
        }
        EXPECT_EQ(WordsOf([&] { Click(c.Column, c.Row); }), c.Words);
    }
    // The reply is shown: the position after it.
    Board->Clear();
    Play({"W[QQ]", "B[DD]", "W[EE]"});
    Board->GotoStep(-2);
    Board->GotoStep(-2);
    Click(4, 4);
    EXPECT_EQ(At(4, 4), 1);
    EXPECT_EQ(At(5, 5), 2);
    EXPECT_EQ(Work.GetCurrentStep()->x, 5);
    EXPECT_TRUE(Indicator->isHidden());
}

TEST_F(AnswerTest, AFreeMoveIsCheckedForTheColourToPlay)
{
    // White to play; A1 between white B1 and A2 is no point for black, a fine one for white.
    Play({"B[KK]", "W[BA]", "B[KL]", "W[AB]", "B[KM]"});
    EXPECT_EQ(WordsOf([&] { Click(1, 1); }), QStringList({"NULL", "FSTEP W[AA];", "STEP AA"}));
    // A host that plays the reported move at once hears no proposal.
    Reply = [this](const QString& Word) {
        if (Word.startsWith("FSTEP "))
            Board->ReceiveStep(Word.mid(6, 5));
    };
    EXPECT_EQ(WordsOf([&] { Click(1, 1); }), QStringList({"NULL", "FSTEP W[AA];", "1"}));
}

TEST_F(AnswerTest, ASetupStoneIsFollowedByTheReportOfItsPoint)
{
    Play({"B[KK]"});
    const QPointF c = Board->Geometry().Centre(6, 6);
    Board->MouseMove(0, float(c.x()), float(c.y()));
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                      Qt::ShiftModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton,
                        Qt::ShiftModifier);
    EXPECT_EQ(WordsOf([&] {
                  QCoreApplication::sendEvent(Indicator.get(), &press);
                  QCoreApplication::sendEvent(Indicator.get(), &release);
              }),
              QStringList({"NULL", "FSTEP W[FF];"}));
    EXPECT_EQ(At(6, 6), 1);
}

TEST_F(AnswerTest, ClicksComeBackAfterAMarkDeletion)
{
    Play({"B[KK]"});
    Work.GetCurrentStep()->SetGraph("0DD");
    Board->DeleteGraphOnCor("DD");
    EXPECT_EQ(Work.GetCurrentStep()->GraphStr, "");
    EXPECT_EQ(WordsOf([&] { Click(3, 3); }), QStringList());
    ASSERT_TRUE(Board->selfTimer);
    Board->selfTimer->SetManual();
    Board->selfTimer->Advance(500);
    EXPECT_EQ(WordsOf([&] { Click(3, 3); }), QStringList({"NULL", "FSTEP W[CC];", "STEP CC"}));
}
