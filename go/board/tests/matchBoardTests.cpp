// The match board: the whole history of received moves refuses a repeated position (a ko, and
// any longer cycle the play board lets through), "6" is answered with the first equal entry,
// passes and handicaps add nothing, Undo and Clear, a game loaded under way, a move received
// while the view is elsewhere, and the label switch that keeps the board picture. The history's
// hash is checked against a plain walk of the list.
#include <random>

#include "playBoardHost.h"

using namespace play_test;

namespace {

class MatchBoardTest : public TPlayBoardFixture<TMatchBoard> {
protected:
    // The answer to the rules board's repetition question for the position it holds.
    QString Question()
    {
        QString question = "6";
        Board->HandleRulesMessage(question);
        return question;
    }
};

// Three kos on the left side, one above the other, each a white stone at column 4 that black
// takes at column 5, or a black stone at column 5 that white takes back at column 4. At the end
// of the set-up black may take in the first and the third ko and white in the second; the six
// captures of the cycle, black first, bring the set-up's last position back.
QStringList TripleKoSetUp()
{
    QStringList black, white;
    for (int row : {3, 7, 11}) {
        black << Move(1, 3, row) << Move(1, 4, row - 1) << Move(1, 4, row + 1);
        white << Move(2, 5, row - 1) << Move(2, 5, row + 1) << Move(2, 6, row);
    }
    white << Move(2, 4, 3) << Move(2, 4, 11);
    black << Move(1, 5, 7) << Move(1, 16, 16);
    QStringList moves;
    for (int k = 0; k < int(black.size()); ++k)
        moves << black[k] << white[k];
    return moves;
}
// The first five captures of the cycle; white's take at D11 closes it.
const QStringList TripleKoCycle = {Move(1, 5, 3), Move(2, 4, 7), Move(1, 5, 11), Move(2, 4, 3),
                                   Move(1, 5, 7)};

} // namespace

TEST_F(MatchBoardTest, ProposalsThatRepeatAnyReceivedPositionAreRefused)
{
    const struct {
        const char* Name;
        QStringList Moves;
        std::function<void()> Before;
        int Column, Row;
        QStringList Words;
    } cases[] = {
        {"the first move of a game", {}, {}, 16, 4, {"STEP QD"}},
        {"the ko retaken at once", KoTaken, {}, 2, 2, {}},
        {"the ko retaken after a move on each side",
         KoTaken + QStringList{Move(2, 16, 16), Move(1, 16, 4)},
         {},
         2,
         2,
         {"STEP BB"}},
        {"the triple ko's closing take", TripleKoSetUp() + TripleKoCycle, {}, 4, 11, {}},
        {"a take of the triple ko that repeats nothing", TripleKoSetUp(), {}, 5, 3, {"STEP EC"}},
        {"the ko of a game loaded under way",
         {},
         [this] {
             Record.LoadFromString(KoTaken.join(u';') + u';');
             Board->GotoStep(-5);
         },
         2,
         2,
         {"STEP BB"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Board->Clear();
        Play(c.Moves);
        if (c.Before)
            c.Before();
        EXPECT_EQ(Release(c.Column, c.Row), c.Words);
        // A proposal places nothing.
        EXPECT_EQ(At(c.Column, c.Row), 0);
    }
}

TEST_F(MatchBoardTest, ThePlayBoardLetsTheTripleKoCloseItsCycle)
{
    TPlayBoard play;
    go::forplay::TAliasQipu record;
    play.resize(400, 400);
    play.pu = &record;
    QPushButton indicator(&play);
    play.SetIndicator(&indicator, 9, 9);
    play.Clear();
    for (const QString& m : TripleKoSetUp() + TripleKoCycle)
        play.ReceiveStep(m);
    QStringList words;
    play.OnSendOut = [&words](QString& Msg) { words << Msg; };
    const QPointF at = play.Geometry().Centre(4, 11);
    play.MouseMove(0, float(at.x()), float(at.y()));
    play.MouseUp(go::mbLeft, 0, float(at.x()), float(at.y()));
    EXPECT_EQ(words, QStringList{"STEP DL"});
}

TEST_F(MatchBoardTest, TheQuestionIsAnsweredWithTheFirstEqualEntry)
{
    // A new game: nothing to repeat.
    EXPECT_EQ(Question(), "");
    Play({Move(1, 4, 4)});
    const QString first = Board->getCurrentBoardShape();
    EXPECT_EQ(Question(), "OK 1");
    Play({Move(2, 16, 16)});
    EXPECT_EQ(Question(), "OK 2");
    // Entries equal to earlier ones further on: the earliest answers.
    Board->AddBoardShapeString(Board->getCurrentBoardShape());
    Board->AddBoardShapeString(first);
    EXPECT_EQ(Question(), "OK 2");
    // Taking white's move back drops the newest entry and shows the first position again.
    Board->Undo();
    EXPECT_EQ(Board->PositionHistory().size(), 3);
    EXPECT_EQ(Question(), "OK 1");
}

TEST_F(MatchBoardTest, PassesAndHandicapsAddNoEntryAndUndoDropsOnlyAStoneMovesOwn)
{
    Play({"B[Z4]", Move(2, 16, 16)});
    ASSERT_EQ(Board->PositionHistory().size(), 1);
    for (const char* pass : {"B[WW]", "W[WW]"})
        Board->ReceiveStep(pass);
    EXPECT_EQ(Board->PositionHistory().size(), 1);
    // Taking back the passes keeps the entry; the stone move's goes with it.
    Board->Undo();
    Board->Undo();
    EXPECT_EQ(Board->PositionHistory().size(), 1);
    Board->Undo();
    EXPECT_TRUE(Board->PositionHistory().isEmpty());
    // An empty history stays empty, and the undone position may be played again.
    Board->Undo();
    EXPECT_TRUE(Board->PositionHistory().isEmpty());
    EXPECT_EQ(Question(), "");
    EXPECT_EQ(Release(16, 16), QStringList({"STEP QQ"}));
    Play({Move(2, 16, 16)});
    Board->Clear();
    EXPECT_TRUE(Board->PositionHistory().isEmpty());
    EXPECT_EQ(Question(), "");
}

TEST_F(MatchBoardTest, APassMarksNoPointAndTheLastMoveMarkersHide)
{
    Play({Move(1, 16, 4)});
    Board->SetCurrentActive();
    ASSERT_FALSE(Large->isHidden());
    EXPECT_TRUE(Board->rect().contains(Large->geometry()));
    // Black's stone, then each colour's pass: the current move has no point to mark.
    for (const char* pass : {"W[WW]", "B[WW]"}) {
        Board->ReceiveStep(pass);
        Board->SetCurrentActive();
        EXPECT_TRUE(Large->isHidden()) << pass;
        EXPECT_TRUE(Small->isHidden()) << pass;
    }
    // With the move numbers written the small marker is the one, and it hides as well.
    Board->SetWriteCount(true);
    Board->SetCurrentActive();
    EXPECT_TRUE(Small->isHidden());
    // Back on the stone the marker shows again.
    Board->GotoStep(-2);
    Board->GotoStep(-2);
    Board->SetCurrentActive();
    EXPECT_FALSE(Small->isHidden());
}

TEST_F(MatchBoardTest, AMoveReceivedWhileTheViewIsElsewhereOnlyJoinsTheRecord)
{
    Play(Capture + QStringList{Move(2, 10, 10)});
    Board->GotoStep(-4);
    const QString shown = Board->getCurrentBoardShape();
    const go::TStepNode* current = Record.GetCurrentStep();
    const QStringList history = Board->PositionHistory();
    EXPECT_EQ(WordsOf([&] { Board->ReceiveStep(Move(1, 1, 3)); }), QStringList());
    EXPECT_EQ(Record.GetCurrentStep(), current);
    EXPECT_EQ(Record.Count(), 5);
    EXPECT_EQ(Board->getCurrentBoardShape(), shown);
    // The entry is the position at the end of the line, where the move was played.
    ASSERT_EQ(Board->PositionHistory().size(), history.size() + 1);
    Board->GotoStep(-5);
    EXPECT_EQ(Board->PositionHistory().last(), Board->getCurrentBoardShape());
}

TEST_F(MatchBoardTest, TheLabelSwitchKeepsTheBoardPictureAndTheGame)
{
    Play(Capture);
    const QString shown = Board->getCurrentBoardShape();
    const qint64 picture = Board->BoardPicture().cacheKey();
    // The same value changes nothing.
    Board->SetShowCor(true);
    EXPECT_EQ(Board->BoardPicture().cacheKey(), picture);
    for (bool labels : {false, true}) {
        SCOPED_TRACE(labels);
        Board->SetShowCor(labels);
        EXPECT_EQ(Board->ShowCor(), labels);
        EXPECT_EQ(Board->BoardPicture().cacheKey(), picture);
        EXPECT_EQ(Board->getCurrentBoardShape(), shown);
        EXPECT_EQ(Board->WhiteDead(), 1);
    }
    // The play board paints its picture again.
    TPlayBoard play;
    play.resize(400, 400);
    play.SetShowCor(true);
    const qint64 before = play.BoardPicture().cacheKey();
    play.SetShowCor(false);
    EXPECT_NE(play.BoardPicture().cacheKey(), before);
}

TEST(PositionHistory, TheHashAnswersAsAWalkOfTheList)
{
    // A seeded walk of appends, drops, clears and questions over a few positions, so that
    // positions come back and first places move.
    std::mt19937 random(68);
    const QStringList shapes = {"a", "b", "c", "d", "e"};
    go::TPositionHistory history;
    QStringList plain;
    for (int step = 0; step < 4000; ++step) {
        const int what = int(random() % 10);
        if (what < 5) {
            const QString shape = shapes[qsizetype(random() % shapes.size())];
            history.append(shape);
            plain.append(shape);
        } else if (what < 8) {
            history.removeLast();
            if (!plain.isEmpty())
                plain.removeLast();
        } else if (what == 8 && random() % 8 == 0) {
            history.clear();
            plain.clear();
        }
        ASSERT_EQ(history.List(), plain) << "step " << step;
        for (const QString& shape : shapes)
            ASSERT_EQ(history.FirstIndexOf(shape), plain.indexOf(shape)) << "step " << step;
    }
}
