// The words the work board sends while the host plays moves, navigates, takes moves back and
// clicks, and the position history behind the repetition check.
#include "boardTestUtil.h"

using namespace board_test;

// Each row plays its moves, runs a setup step if it has one, and compares only the words sent by
// the action after that, so the setup's own steps back do not appear in the expected lists. Order
// counts too: where both are sent, a prisoner count comes before the "1", and "99" follows the "1"
// when a step forward ends on the last move.
TEST_F(BoardTest, HostCommandsSendTheirWordsInOrder)
{
    TBoard* b = Board.get();
    // Makes one GotoStep(-2) per move, so back(2) on a line of three moves leaves the first move
    // current.
    auto back = [&b](int n) {
        for (int k = 0; k < n; ++k)
            b->GotoStep(-2);
    };
    // Move takes colour, column and row. In the capturing row Black stands on (2, 1) and White on
    // the corner (1, 1); Black at (1, 2) then fills the corner stone's last liberty, which gives
    // "WHITED 1". The lambdas capture locals by reference, so the table has to be run before this
    // function returns.
    const TSequence table[] = {
        {"a move at the end of the line", {}, {}, [&] { b->ReceiveStep(Move(1, 4, 4)); }, {"1"}},
        {"a capturing move",
         {Move(1, 2, 1), Move(2, 1, 1)},
         {},
         [&] { b->ReceiveStep(Move(1, 1, 2)); },
         {"WHITED 1", "1"}},
        {"a pass", {Move(1, 4, 4)}, {}, [&] { b->ReceiveStep("W[WW]"); }, {"1"}},
        {"a move inside the line starts a variation",
         {Move(1, 4, 4), Move(2, 5, 5), Move(1, 6, 6)},
         [&] { back(2); },
         [&] { b->ReceiveStep(Move(2, 3, 3)); },
         {"1"}},
        {"a step forward onto the last move",
         {Move(1, 4, 4), Move(2, 5, 5)},
         [&] { back(1); },
         [&] { b->GotoStep(-3); },
         {"1", "99"}},
        {"a step forward on the last move",
         {Move(1, 4, 4), Move(2, 5, 5)},
         {},
         [&] { b->GotoStep(-3); },
         {"1", "99"}},
        {"a step back to a capturing move rebuilds the prisoners",
         Capture + QStringList{Move(2, 10, 10)},
         {},
         [&] { b->GotoStep(-2); },
         {"WHITED 1", "1"}},
        {"a step back before the capture", Capture, {}, [&] { b->GotoStep(-2); }, {"1"}},
        {"the top of the record",
         {Move(1, 4, 4), Move(2, 5, 5)},
         {},
         [&] { b->GotoStep(-1); },
         {"1"}},
        {"staying at the initial position", {}, {}, [&] { b->GotoStep(0); }, {}},
        {"taking a move back", {Move(1, 4, 4), Move(2, 5, 5)}, {}, [&] { b->Undo(); }, {}},
        {"taking back a move after a capture",
         Capture + QStringList{Move(2, 10, 10)},
         {},
         [&] { b->Undo(); },
         {"WHITED 1"}},
        {"taking back the capture", Capture, {}, [&] { b->Undo(); }, {}},
    };
    Run(table);
}

TEST_F(BoardTest, PrisonerCountsFollowThePositionShown)
{
    Play(Capture);
    EXPECT_EQ(Board->WhiteDead(), 1);
    Play({Move(2, 10, 10)});
    Board->Undo();
    // Taking back a quiet move leaves the count of the capture, not twice of it.
    EXPECT_EQ(Board->WhiteDead(), 1);
    // This second Undo removes the capturing move itself, so its prisoner must leave the count as
    // well.
    Board->Undo();
    EXPECT_EQ(Board->WhiteDead(), 0);
    // Navigation sets the counts without a word and rebuilds them from the replay.
    Play({Move(1, 1, 2)});
    // One step back from the capturing move shows the position before the capture. The step
    // forward replays it, counting from 0 to 1 again, and ends on the last move, hence the "99".
    Board->GotoStep(-2);
    EXPECT_EQ(Board->WhiteDead(), 0);
    EXPECT_EQ(WordsOf([&] { Board->GotoStep(-3); }), QStringList({"WHITED 1", "1", "99"}));
}

// A click on a playable empty point sends STEP with the column and row letters, (3, 3) becoming
// CC, without the "1" that a played move brings: placing the stone is left to the host. A point
// that already continues the record is stepped to instead, and a refused point sends nothing.
TEST_F(CoreBoardTest, ClicksProposeFollowAndRefuse)
{
    TCoreBoard* b = Board.get();
    // In the suicide row it is Black's turn and White holds (2, 1) and (1, 2), so a black stone on
    // (1, 1) would have no liberty and would capture nothing.
    const TSequence table[] = {
        {"an empty point is proposed", {Move(1, 4, 4)}, {}, [&] { Click(3, 3); }, {"STEP CC"}},
        {"a continuation is followed",
         {Move(1, 4, 4), Move(2, 5, 5)},
         [&] { b->GotoStep(-2); },
         [&] { Click(5, 5); },
         {"1", "1"}},
        {"the first move of a variation is followed",
         {Move(1, 4, 4), Move(2, 5, 5)},
         [&] {
             // Builds a fork after the first move: back to it, a second continuation at (6, 6),
             // and back again, so that the click has to find its point among the variations and
             // not on the line through (5, 5).
             b->GotoStep(-2);
             b->ReceiveStep(Move(2, 6, 6));
             b->GotoStep(-2);
         },
         [&] { Click(6, 6); },
         {"1", "1"}},
        {"a ko retake is refused", KoTaken, {}, [&] { Click(2, 2); }, {}},
        {"a ko retake after moves elsewhere is proposed",
         KoTaken + QStringList{Move(2, 16, 16), Move(1, 16, 4)},
         {},
         [&] { Click(2, 2); },
         {"STEP BB"}},
        {"a suicide is refused",
         {Move(1, 10, 10), Move(2, 2, 1), Move(1, 11, 11), Move(2, 1, 2)},
         {},
         [&] { Click(1, 1); },
         {}},
        {"an occupied point hides the indicator", {Move(1, 4, 4)}, {}, [&] { Click(4, 4); }, {}},
        {"a click with the letter tool changes the marks",
         {},
         [&] { b->addGraphAlpha = true; },
         [&] { Click(4, 4); },
         {"changed"}},
        {"a setup stone on a line of two moves is refused",
         {Move(1, 4, 4), Move(2, 5, 5)},
         {},
         [&] { b->IndicatorMouseUp(go::ssShift); },
         {"invalidxing"}},
    };
    Run(table);
}

TEST_F(CoreBoardTest, AHostThatPlaysTheProposalFromItsHandlerSeesTheStone)
{
    Play({Move(1, 4, 4)});
    // Reply runs while the click is still being handled, so ReceiveStep is entered from inside it.
    // Dropping the five characters of "STEP " leaves "CC", which makes the move text "W[CC]".
    Reply = [this](const QString& Word) {
        if (Word.startsWith("STEP "))
            Board->ReceiveStep("W[" + Word.mid(5) + "]");
    };
    EXPECT_EQ(WordsOf([&] { Click(3, 3); }), QStringList({"STEP CC", "1"}));
    EXPECT_EQ(At(3, 3), 2);
    // Black is to play again, so the nested move was counted as White's turn exactly once.
    EXPECT_EQ(Board->GetCurrentColor(), 1);
}

TEST_F(BoardTest, AHandlerMayNavigateWhileThePrisonersAreReported)
{
    Play({Move(1, 2, 1), Move(2, 1, 1)});
    // The prisoner word reaches the host only once the position is complete.
    bool once = false;
    // The handler calls back into the board while the capturing move is still being reported. The
    // flag limits this to one call, so a prisoner word caused by the navigation itself could not
    // start another.
    Reply = [this, &once](const QString& Word) {
        if (Word.startsWith("WHITED") && !once) {
            once = true;
            Board->GotoStep(0);
        }
    };
    Play({Move(1, 1, 2)});
    EXPECT_EQ(At(1, 1), 0);
    EXPECT_EQ(At(1, 2), 1);
    // One entry for each of the three moves: the nested navigation neither drops nor doubles any.
    EXPECT_EQ(Board->PositionHistory().size(), 3);
}

// The message is passed by reference and doubles as the answer: a prisoner report is consumed and
// leaves it empty, a repetition question may be replaced by a reply, and an unknown message stays
// as it was.
TEST_F(BoardTest, TheRulesBoardQuestionsAreAnsweredInPlace)
{
    QString msg = "22 W 3";
    EXPECT_EQ(WordsOf([&] { Board->HandleRulesMessage(msg); }), QStringList({"WHITED 3"}));
    EXPECT_TRUE(msg.isEmpty());
    msg = "22 B 2";
    EXPECT_EQ(WordsOf([&] { Board->HandleRulesMessage(msg); }), QStringList({"BLACKD 2"}));
    EXPECT_EQ(Board->BlackDead(), 2);

    // Two entries that differ from the shown position in one point leave the answer empty, even
    // though they repeat each other. One entry equal to the shown position turns it into "OK 3".
    const QString now = Board->getCurrentBoardShape();
    QString other = now;
    other[0] = u'1';
    Board->AddBoardShapeString(other);
    Board->AddBoardShapeString(other);
    msg = "6";
    Board->HandleRulesMessage(msg);
    EXPECT_TRUE(msg.isEmpty());
    Board->AddBoardShapeString(now);
    msg = "6";
    Board->HandleRulesMessage(msg);
    EXPECT_EQ(msg, "OK 3");
    msg = "7 ";
    Board->HandleRulesMessage(msg);
    EXPECT_EQ(msg, "7 ");
    msg = "22 W x";
    // A count that is not a number raises an error instead of being read as zero.
    EXPECT_THROW(Board->HandleRulesMessage(msg), EConvertError);
}

TEST_F(BoardTest, PositionHistoryIsThePathToTheCurrentMove)
{
    // A position is one character per point, row by row: 19 * 19 = 361, with 0 for empty, 1 for
    // Black and 2 for White. Index 0 is (1, 1) and index 1 is (2, 1).
    const QString empty(361, u'0');
    Play({Move(1, 1, 1), Move(2, 2, 1), "B[WW]", Move(2, 1, 2)});
    // A reference to the board's own list, so the later checks see it shrink and grow without
    // asking again. Four moves give three entries because the pass adds none, which is also why
    // taking back the pass leaves the size at 2.
    const QStringList& h = Board->PositionHistory();
    ASSERT_EQ(h.size(), 3);
    QString first = empty;
    first[0] = u'1';
    EXPECT_EQ(h[0], first);
    first[1] = u'2';
    EXPECT_EQ(h[1], first);
    // Taking back the last move, then the pass, keeps the history on the path.
    Board->Undo();
    EXPECT_EQ(h.size(), 2);
    Board->Undo();
    EXPECT_EQ(h.size(), 2);
    Board->Undo();
    EXPECT_EQ(h.size(), 1);
    // A variation's entries are its own path: the move inside the line is recorded after it.
    Play({Move(2, 3, 3), Move(1, 4, 4)});
    Board->GotoStep(-2);
    Board->GotoStep(-2);
    Play({Move(2, 5, 5)});
    ASSERT_EQ(h.size(), 2);
    // Row 5, column 5 counted from zero: 4 * 19 + 4 = 80, the white stone of the variation and not
    // the one at (3, 3).
    EXPECT_EQ(h[1][4 * 19 + 4], u'2');
    Board->Clear();
    EXPECT_TRUE(h.isEmpty());
}

TEST_F(CoreBoardTest, PositionsOfAnAbandonedLineNeverRefuseAMove)
{
    // The main line reaches {D4, E5, F6, G7}; a variation after D4 transposes towards it.
    Play({Move(1, 4, 4), Move(2, 5, 5), Move(1, 6, 6), Move(2, 7, 7)});
    for (int k = 0; k < 3; ++k)
        Board->GotoStep(-2);
    // White G7 and Black F6 leave White to play E5, which would give exactly the final position of
    // the main line. Had the history kept that line's entries, the click would be refused as a
    // repetition.
    Play({Move(2, 7, 7), Move(1, 6, 6)});
    EXPECT_EQ(WordsOf([&] { Click(5, 5); }), QStringList({"STEP EE"}));
}

TEST_F(CoreBoardTest, AProposalIsCheckedForTheColourToPlay)
{
    // White to play: a point where a white stone would be captured at once is refused,
    // though a black stone there would stand.
    Play({Move(1, 2, 1), Move(2, 10, 10), Move(1, 1, 2)});
    EXPECT_EQ(WordsOf([&] { Click(1, 1); }), QStringList());
    // A white move elsewhere hands the turn to Black, whose stone on (1, 1) joins (2, 1) and (1,
    // 2) and shares their liberties.
    Play({Move(2, 11, 11)});
    EXPECT_EQ(WordsOf([&] { Click(1, 1); }), QStringList({"STEP AA"}));
}

TEST_F(BoardTest, AMoveTextOffTheBoardAddsNothing)
{
    Play({Move(1, 4, 4), Move(2, 5, 5)});
    Board->GotoStep(-2);
    const QString before = Board->getCurrentBoardShape();
    Play({"W[YY]", "W[A]"});
    EXPECT_EQ(Board->getCurrentBoardShape(), before);
    // The old continuation is still the next move and no variation hangs beside it, so the
    // rejected texts left no node behind.
    ASSERT_TRUE(Record.GetCurrentStep()->nextNode);
    EXPECT_EQ(Record.GetCurrentStep()->nextNode->x, 5);
    EXPECT_FALSE(Record.GetCurrentStep()->SubSteps);
    // A pass inside a line starts a variation with the pass itself.
    Play({"W[WW]"});
    EXPECT_EQ(Record.GetCurrentStep()->YValue(), 250);
}

TEST_F(BoardTest, AMoveTextInsideALineIsReadAsAtItsEnd)
{
    // At the end of a line the record reads the text, inside it the board does: both take the
    // same texts.
    struct {
        const char* Text;
        bool Added;
    } const cases[] = {
        {"W[QQ]", true},  {" W[qq] ", true}, {"W[ww]", true},  {"W[z4]", true},
        {"X[QQ]", false}, {"w[QQ]", false},  {"W(QQ)", false}, {"W[YY]", false},
    };
    // Blanks around the text and small coordinate letters are accepted, while the colour must be a
    // capital B or W in front of square brackets. The turn is not checked: at the end of the line
    // White has just played, and W[QQ] is still added.
    for (const auto& c : cases) {
        for (const bool inside : {false, true}) {
            SCOPED_TRACE(std::string(c.Text) + (inside ? " inside" : " at the end"));
            Board->Clear();
            Play({Move(1, 4, 4), Move(2, 5, 5)});
            if (inside)
                Board->GotoStep(-2);
            // Comparing node addresses is enough here, since an added move becomes the current
            // step and a rejected one leaves it in place.
            const go::TStepNode* before = Record.GetCurrentStep();
            Play({c.Text});
            EXPECT_EQ(Record.GetCurrentStep() != before, c.Added);
        }
    }
}

TEST_F(BoardTest, TheIndicatorPressesTellSetupStonesFromMoves)
{
    Board->IndicatorMouseDown(go::ssShift | go::ssLeft);
    EXPECT_TRUE(Board->NowShiftClicked);
    Board->IndicatorMouseDown(go::ssLeft);
    EXPECT_FALSE(Board->NowShiftClicked);
    Play({Move(1, 4, 4)});
    // The release works out the flag afresh from its own shift state: Ctrl sets it although the
    // press before had cleared it, and Alt alone clears it. With a single move on the line no
    // refusal is sent, unlike on a line of two.
    EXPECT_EQ(WordsOf([&] { Board->IndicatorMouseUp(go::ssCtrl); }), QStringList());
    EXPECT_TRUE(Board->NowShiftClicked);
    Board->IndicatorMouseUp(go::ssAlt);
    EXPECT_FALSE(Board->NowShiftClicked);
}

TEST_F(BoardTest, LoadingABlankTextChangesNothing)
{
    Play({Move(1, 4, 4)});
    // Only blanks and a line break: the text must not be taken for an empty game that replaces the
    // record.
    Board->LoadFromString("  \r\n");
    EXPECT_EQ(At(4, 4), 1);
    EXPECT_EQ(Record.GetTotalSteps(), 1);
}
