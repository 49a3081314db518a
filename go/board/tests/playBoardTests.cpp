// The play board with its host: proposals that wait for the server's echo, the history of the
// received positions behind simple ko, moves received while an earlier move is shown, the
// dead-stone lists, the counting releases and DoRemove, and the label switch in mid-game.
#include "playBoardHost.h"

using namespace play_test;

TEST_F(PlayBoardTest, ProposalsWaitForTheEchoAndRefuseWhatIsIllegal)
{
    const struct {
        const char* Name;
        QStringList Moves;
        std::function<void()> Before;
        int Column, Row;
        QStringList Words;
    } cases[] = {
        {"an empty point", {Move(1, 4, 4)}, {}, 8, 3, {"STEP HC"}},
        {"the column after H is J", {Move(1, 4, 4)}, {}, 9, 3, {"STEP JC"}},
        {"the first move of a game", {}, {}, 16, 4, {"STEP QD"}},
        {"an occupied point", {Move(1, 4, 4)}, {}, 4, 4, {}},
        {"a suicide",
         {Move(1, 10, 10), Move(2, 2, 1), Move(1, 11, 11), Move(2, 1, 2)},
         {},
         1,
         1,
         {}},
        {"the ko retaken at once", KoTaken, {}, 2, 2, {}},
        {"the ko retaken after a move on each side",
         KoTaken + QStringList{Move(2, 16, 16), Move(1, 16, 4)},
         {},
         2,
         2,
         {"STEP BB"}},
        {"a continuation is followed instead",
         {Move(1, 4, 4), Move(2, 5, 5)},
         [this] { Board->GotoStep(-2); },
         5,
         5,
         {"1", "1"}},
        {"counting proposes nothing",
         {Move(1, 4, 4)},
         [this] { Board->SetBoardType(taBTCalc); },
         6,
         6,
         {"UNDOR FF"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Board->SetBoardType(taBTLocal);
        Board->Clear();
        Play(c.Moves);
        if (c.Before)
            c.Before();
        const int moves = Record.Count();
        EXPECT_EQ(Release(c.Column, c.Row), c.Words);
        // A proposal places nothing and leaves the record as it was.
        if (!c.Words.isEmpty() && c.Words[0].startsWith(u"STEP ")) {
            EXPECT_EQ(At(c.Column, c.Row), 0);
            EXPECT_EQ(Record.Count(), moves);
        }
    }
}

TEST_F(PlayBoardTest, TheStoneAppearsOnlyWithTheServersEcho)
{
    EXPECT_EQ(Release(16, 4), QStringList({"STEP QD"}));
    EXPECT_EQ(At(16, 4), 0);
    Serving = true;
    EXPECT_EQ(Release(16, 4), QStringList({"STEP QD", "1"}));
    EXPECT_EQ(At(16, 4), 1);
    // The proposal's colour follows the record: white now.
    EXPECT_EQ(Release(4, 4), QStringList({"STEP DD", "1"}));
    EXPECT_EQ(At(4, 4), 2);
    EXPECT_EQ(Record.GetCurrentStep()->SgfString(), "W[DD]");
    EXPECT_EQ(Board->GetCurrentColor(), 1);
}

TEST_F(PlayBoardTest, ModifierClicksProposeNothing)
{
    Play({Move(1, 4, 4), Move(2, 16, 16)});
    for (Qt::KeyboardModifiers keys :
         {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
          Qt::ShiftModifier | Qt::ControlModifier}) {
        SCOPED_TRACE(int(keys));
        // On a game of two moves the setup stone is refused, and no move is proposed.
        EXPECT_EQ(IndicatorClick(10, 10, keys, keys), QStringList({"invalidxing"}));
        EXPECT_EQ(At(10, 10), 0);
    }
    EXPECT_EQ(IndicatorClick(10, 10, Qt::NoModifier, Qt::NoModifier), QStringList({"STEP KK"}));
}

TEST_F(PlayBoardTest, OnlyTheSecondNewestEntryRepeats)
{
    // The position a black stone at D4 makes on the empty board.
    Play({Move(1, 4, 4)});
    const QString afterD4 = Board->getCurrentBoardShape();
    const struct {
        const char* Name;
        QStringList History;
        QStringList Words;
    } cases[] = {
        {"no history", {}, {"STEP DD"}},
        {"one equal entry", {afterD4}, {"STEP DD"}},
        {"equal to the second newest", {afterD4, "x"}, {}},
        {"an older equal entry", {afterD4, "x", "y"}, {"STEP DD"}},
        {"equal to the newest", {"x", afterD4}, {"STEP DD"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Board->Clear();
        for (const QString& entry : c.History)
            Board->AddBoardShapeString(entry);
        EXPECT_EQ(Release(4, 4), c.Words);
    }
    // The rules board's question is answered with the 0-based place of that entry.
    const QString empty = Board->getCurrentBoardShape();
    const struct {
        QStringList History;
        QString Answer;
    } answers[] = {{{empty}, ""}, {{empty, "x"}, "OK 0"}, {{"x", empty, "y"}, "OK 1"}};
    for (const auto& a : answers) {
        Board->Clear();
        for (const QString& entry : a.History)
            Board->AddBoardShapeString(entry);
        QString question = "6";
        Board->HandleRulesMessage(question);
        EXPECT_EQ(question, a.Answer);
    }
}

TEST_F(PlayBoardTest, EachReceivedStoneMoveAddsThePositionAfterIt)
{
    Play({"B[Z4]"});
    EXPECT_TRUE(Board->PositionHistory().isEmpty());
    Board->AddBoardShapeString("seed");
    const struct {
        QString Move;
        bool Adds;
    } moves[] = {{"W[QQ]", true}, {"B[WW]", false}, {"W[CQ]", true}, {"B[WW]", false}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.Move.toStdString());
        const QStringList before = Board->PositionHistory();
        Board->ReceiveStep(m.Move);
        const QStringList after = Board->PositionHistory();
        ASSERT_EQ(after.size(), before.size() + (m.Adds ? 1 : 0));
        EXPECT_EQ(after.mid(0, before.size()), before);
        if (m.Adds) {
            EXPECT_EQ(after.last(), Board->getCurrentBoardShape());
        }
    }
    // Navigation leaves the history alone; taking back a pass drops no entry, a stone move
    // its own.
    const QStringList history = Board->PositionHistory();
    Board->GotoStep(-4);
    Board->GotoStep(-5);
    EXPECT_EQ(Board->PositionHistory(), history);
    Board->Undo();
    EXPECT_EQ(Board->PositionHistory(), history);
    Board->Undo();
    EXPECT_EQ(Board->PositionHistory(), history.mid(0, history.size() - 1));
}

TEST_F(PlayBoardTest, AMoveReceivedWhileAnEarlierMoveIsShownLeavesTheView)
{
    Play(Capture + QStringList{Move(2, 10, 10)});
    Board->SetWriteCount(true);
    Board->GotoStep(-4);
    const QString shown = Board->getCurrentBoardShape();
    const int numbers = Board->NumericBoard().GetLastNumber();
    const go::TStepNode* current = Record.GetCurrentStep();
    const QStringList history = Board->PositionHistory();
    // White plays A3 at the line's end, past the capture: nothing of it reaches the view.
    const QStringList words = WordsOf([&] { Board->ReceiveStep(Move(2, 1, 3)); });
    EXPECT_EQ(words, QStringList());
    EXPECT_TRUE(Indicator->isHidden());
    EXPECT_EQ(Record.GetCurrentStep(), current);
    EXPECT_EQ(Record.Count(), 5);
    EXPECT_EQ(Board->getCurrentBoardShape(), shown);
    EXPECT_EQ(Board->WhiteDead(), 0);
    EXPECT_EQ(Board->NumericBoard().GetLastNumber(), numbers);
    // The history gained the position at the line's end, as the view shows it there.
    ASSERT_EQ(Board->PositionHistory().size(), history.size() + 1);
    Board->GotoStep(-5);
    EXPECT_EQ(Board->PositionHistory().last(), Board->getCurrentBoardShape());
    EXPECT_EQ(Board->WhiteDead(), 1);
    // A pass received there adds no entry.
    Board->GotoStep(-2);
    Board->ReceiveStep("B[WW]");
    EXPECT_EQ(Board->PositionHistory().size(), history.size() + 1);
}

TEST_F(PlayBoardTest, DeadStringsKeepOneStoneOfEachChain)
{
    // Black D4, D5, D6 and C5 (a T), black Q4; white Q16.
    Play({Move(1, 4, 4), Move(2, 16, 16), Move(1, 4, 5), Move(2, 10, 10), Move(1, 4, 6),
          Move(2, 11, 11), Move(1, 3, 5), Move(2, 12, 12), Move(1, 16, 4)});
    const struct {
        const char* List;
        int Method;
        const char* Answer;
    } cases[] = {
        {"", 3, ""},
        {"d", 3, ""},
        {"dd", 1, "DD;"},
        {"dddedfqqaa", 3, "DD;QQ;"},
        {"dddedfqqaa", 2, "QQ;"},
        {"dddedfqqaa", 1, "DD;"},
        {"dfcedeqddd", 1, "DF;QD;"},
        {"aabbqqdd", 3, "DD;QQ;"},
        {"ddqd", 7, "DD;QD;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.List);
        EXPECT_EQ(Board->setDeadString(c.List, c.Method), c.Answer);
    }
}

TEST_F(PlayBoardTest, CountingReleasesFollowTheViewersSeat)
{
    Play({Move(1, 4, 4), Move(2, 16, 16)});
    Board->SetBoardType(taBTCalc);
    const struct {
        TAliasBoardType Seat;
        int Column, Row;
        QStringList Words;
    } cases[] = {
        {taBTObserve, 4, 4, {"STONE DD"}},
        {taBTObserve, 16, 16, {"STONE QQ"}},
        {taBTSelfblack, 4, 4, {"STONE DD"}},
        {taBTSelfblack, 16, 16, {}},
        {taBTSelfwhite, 4, 4, {}},
        {taBTSelfwhite, 16, 16, {"STONE QQ"}},
        {taBTLocal, 4, 4, {}},
        {taBTSelfblack, 10, 10, {"UNDOR KK"}},
        {taBTNothing, 10, 10, {"UNDOR KK"}},
        {taBTObserve, 9, 3, {"UNDOR JC"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Seat) << " " << c.Column << "," << c.Row);
        Board->OriBoardType = c.Seat;
        EXPECT_EQ(Release(c.Column, c.Row), c.Words);
    }
    // Off the grid nothing is asked.
    Board->OriBoardType = taBTObserve;
    EXPECT_EQ(WordsOf([&] { Board->MouseUp(go::mbLeft, 0, 3, 3); }), QStringList());
}

TEST_F(PlayBoardTest, ClicksOverTheIndicatorReachTheBoardOnlyWhileCounting)
{
    Play({Move(1, 4, 4)});
    Board->show();
    // A click as Qt delivers it: to the child under the pointer, else to the board.
    auto click = [this](int Column, int Row) {
        const QPoint at = Board->Geometry().Centre(Column, Row).toPoint();
        Board->MouseMove(0, float(at.x()), float(at.y()));
        QWidget* target = Board->childAt(at);
        if (!target)
            target = Board.get();
        const QPointF local = target->mapFrom(Board.get(), at);
        QMouseEvent press(QEvent::MouseButtonPress, local, local, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, local, local, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        return WordsOf([&] {
            QCoreApplication::sendEvent(target, &press);
            QCoreApplication::sendEvent(target, &release);
        });
    };
    EXPECT_EQ(click(10, 10), QStringList({"STEP KK"}));
    Board->SetBoardType(taBTCalc);
    Board->OriBoardType = taBTObserve;
    EXPECT_EQ(click(10, 10), QStringList({"UNDOR KK"}));
    EXPECT_EQ(click(4, 4), QStringList({"STONE DD"}));
    Board->SetBoardType(taBTObserve);
    EXPECT_EQ(click(10, 11), QStringList({"STEP KL"}));
}

TEST_F(PlayBoardTest, DoRemoveKeepsTheCountsAndReportsTheAreas)
{
    // A 9-line board with a black stone in the centre and a white one in the corner.
    Board->SetBoardSize(9);
    Play({Move(1, 5, 5), Move(2, 1, 1)});
    Board->SetBoardType(taBTCalc);
    const struct {
        int Way;
        const char* Point;
        QStringList Words;
    } steps[] = {
        {0, "", {"CALCCH 0 0"}},
        {3, "aa", {"CALCCH 0 0"}},
        {1, "aa", {"WHITED 1", "CALCCH 80 0"}},
        {2, "aa", {"WHITED 0", "CALCCH 0 0"}},
        {1, "aa", {"WHITED 1", "CALCCH 80 0"}},
        {1, "ee", {"BLACKD 1", "CALCCH 0 0"}},
        {0, "", {"BLACKD 0", "WHITED 0", "CALCCH 0 0"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.Way << " " << s.Point);
        EXPECT_EQ(WordsOf([&] { Board->DoRemove(uint8_t(s.Way), s.Point); }), s.Words);
    }
    // Way 3 marked nothing on the way.
    EXPECT_FALSE(Board->CanUnRemove());
}

TEST_F(PlayBoardTest, TheLabelSwitchInMidGameKeepsTheGame)
{
    Play(Capture + QStringList{Move(2, 10, 10)});
    const QString shown = Board->getCurrentBoardShape();
    Board->SetShowCor(false);
    Board->SetShowCor(true);
    EXPECT_EQ(Board->getCurrentBoardShape(), shown);
    EXPECT_EQ(Board->WhiteDead(), 1);
    EXPECT_EQ(Board->GetCurrentColor(), 1);
    EXPECT_EQ(Release(10, 10), QStringList());
    EXPECT_EQ(Release(11, 11), QStringList({"STEP LL"}));
    // The size writer itself starts empty until the next move is shown, and keeps the history.
    const QStringList history = Board->PositionHistory();
    Board->SetBoardSize(19);
    EXPECT_EQ(At(10, 10), 0);
    EXPECT_EQ(Board->PositionHistory(), history);
    Board->GotoStep(0);
    EXPECT_EQ(Board->getCurrentBoardShape(), shown);
}

TEST_F(PlayBoardTest, TheLastColourIsTheRecordsTheColourToPlayTheBoards)
{
    Play({Move(1, 4, 4), Move(2, 16, 16), Move(1, 16, 4)});
    EXPECT_EQ(Board->GetLastColor(), 2);
    Board->GotoStep(-4);
    Board->ReceiveStep(Move(2, 4, 16));
    EXPECT_EQ(Board->GetLastColor(), 1);
    EXPECT_EQ(Board->GetCurrentColor(), 2);
}
