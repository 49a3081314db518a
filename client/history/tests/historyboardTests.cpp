// The history board: loading, replay and auto-play, the board's words, the lock, the stone
// modes, a new board, the study board, the hint bubble and the fit of the frame.
#include <QApplication>
#include <QCursor>
#include <QGraphicsOpacityEffect>

#include "client/history/tests/historyFrameTestUtil.h"
#include "platform/rtl/streams.h"
#include "platform/ui/testmain/windowFit.h"

namespace history_test {

namespace {

// Two tests read this text in opposite ways: the lock test expects it exactly once, and the
// handicap study test expects it to be absent from the messages.
const QString LockText =
    QStringLiteral("棋盘已上锁！请在右侧工具栏点击上锁/解锁功能按钮进行解锁！");

} // namespace

// The record has three main-line moves and a two-move variation under move 2, so the move shown
// must be the main line's last, B[DP], and not the last move in the text.
TEST_F(HistoryFrameTest, ARecordShowsItsLastMainLineMoveWithItsRowSelectedAndAutoPlayStops)
{
    Open(ThreeAndTwo);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->GetCorStrWithColor_EX(), QStringLiteral("B[DP];"));
    ASSERT_NE(Selected(), nullptr);
    EXPECT_EQ(Selected()->Data(), Current());
    EXPECT_EQ(Frame->Edit1->text(), QStringLiteral("3"));
    // The header comes from the game data, the size from the board.
    EXPECT_EQ(Frame->selfPu->BPlayer, QStringLiteral("黑方"));
    EXPECT_EQ(Frame->selfPu->MatchName, QStringLiteral("分先:黑贴7目半"));
    EXPECT_EQ(Frame->selfPu->MatchTime, QStringLiteral("2015-01-01"));
    EXPECT_EQ(Frame->selfPu->BoardSize, 19);
    // The label joins the match name and the result with a blank, while MatchName above holds the
    // name alone.
    EXPECT_EQ(Frame->gameinfoText->text(), QStringLiteral("分先:黑贴7目半 黑胜"));
    EXPECT_EQ(Frame->gamedateText->text(), QStringLiteral("对局日期: 2015-01-01"));
    EXPECT_EQ(Frame->blacknameText->text(), QStringLiteral("黑方"));
    // Armed at creation, auto-play stops at its first tick on a finished record.
    EXPECT_TRUE(Frame->Timer2.Enabled());
    // The tick finds no move after the current one, so the timer turns itself off and B[DP] stays
    // current.
    Frame->Timer2.Advance(1000);
    EXPECT_FALSE(Frame->Timer2.Enabled());
    EXPECT_EQ(Current()->GetCorStrWithColor_EX(), QStringLiteral("B[DP];"));
}

// The timer is driven by Advance, so the test needs no real waiting. Auto-play takes an index into
// AutoPlaySpeeds and not a time in milliseconds.
TEST_F(HistoryFrameTest, AutoPlayStopsAtOnceOnAnEmptyRecordAndRunsToTheEndAtItsSpeed)
{
    EXPECT_TRUE(Frame->Timer2.Enabled());
    Frame->Timer2.Advance(1000);
    EXPECT_FALSE(Frame->Timer2.Enabled());

    Open(Moves(5));
    // Opening leaves the last move current. Without this step back to move 1, auto-play would have
    // nothing to play and would stop at its first tick.
    Frame->ReplayButton(go::rcFirst);
    Frame->StartAutoPlay(0);
    EXPECT_EQ(Frame->Timer2.Interval(), 300);
    // One interval is one move: 300 ms takes the record from move 1 to move 2.
    Frame->Timer2.Advance(300);
    EXPECT_EQ(Frame->Edit1->text(), QStringLiteral("2"));
    // Three of the ticks in these 3000 ms reach move 5. The next finds no further move and turns
    // the timer off, so the record stays at 5.
    Frame->Timer2.Advance(3000);
    EXPECT_FALSE(Frame->Timer2.Enabled());
    EXPECT_EQ(Frame->Edit1->text(), QStringLiteral("5"));
    // Calling StartAutoPlay while the timer runs is allowed and just changes the interval.
    for (int k = 0; k < 5; ++k) {
        Frame->StartAutoPlay(k);
        EXPECT_EQ(Frame->Timer2.Interval(), go::AutoPlaySpeeds[size_t(k)]);
    }
    EXPECT_EQ(go::AutoPlaySpeeds, (std::array<int32_t, 5>{300, 600, 1000, 2000, 5000}));
    Frame->StopAutoPlay();
    EXPECT_FALSE(Frame->Timer2.Enabled());
    // Auto-play is started again so that CloseBoard has a running timer to stop. Closing also
    // sends the word "back" as its last word.
    Frame->StartAutoPlay(2);
    Frame->CloseBoard();
    EXPECT_FALSE(Frame->Timer2.Enabled());
    EXPECT_EQ(Words.last(), QStringLiteral("back"));
}

// The fields are separated by backticks in a fixed order: record id, black's name, white's name,
// game info, result, date.
TEST_F(HistoryFrameTest, SetQipuInfoCutsSixFieldsAndMissingOnesAreEmpty)
{
    // Two backticks give three fields, so info, result and date must come out empty.
    Frame->SetQipuInfo(QStringLiteral("12`黑方`白方"));
    EXPECT_EQ(Frame->qipuid, QStringLiteral("12"));
    EXPECT_EQ(Frame->blackname, QStringLiteral("黑方"));
    EXPECT_EQ(Frame->whitename, QStringLiteral("白方"));
    EXPECT_TRUE(Frame->GameInfo.isEmpty());
    EXPECT_TRUE(Frame->GameResult.isEmpty());
    EXPECT_TRUE(Frame->Gamedate.isEmpty());
    Frame->SetQipuInfo(QStringLiteral("12`黑方`白方`Cup`B+R`2015-01-01"));
    EXPECT_EQ(Frame->GameInfo, QStringLiteral("Cup"));
    EXPECT_EQ(Frame->GameResult, QStringLiteral("B+R"));
    EXPECT_EQ(Frame->Gamedate, QStringLiteral("2015-01-01"));
}

TEST_F(HistoryFrameTest, ARecordGivenAsStreamShowsWhatItsTextShows)
{
    Open(ThreeAndTwo);
    TMemoryStream stream;
    Frame->selfPu->SaveToStream(stream);
    // The row texts are copied as strings before MakeFrame puts another frame in place, so the
    // comparison does not depend on the first frame's rows.
    const QStringList rows = [&] {
        QStringList r;
        for (int32_t i = 0; i < Frame->t1->Count(); ++i)
            r << static_cast<TSelfListItem_qipu*>(Frame->t1->Items(i))->text();
        return r;
    }();
    // A new frame makes sure that the rows compared below come from the stream and are not left
    // over from Open.
    MakeFrame();
    Frame->SetQipuInfo(DefaultInfo);
    Frame->SetBoardSize(19);
    // Saving leaves the position behind the data just written, so the stream has to be rewound
    // before it can be read.
    stream.SetPosition(0);
    Frame->SetQipu(stream);
    QStringList again;
    for (int32_t i = 0; i < Frame->t1->Count(); ++i)
        again << static_cast<TSelfListItem_qipu*>(Frame->t1->Items(i))->text();
    EXPECT_EQ(again, rows);
    EXPECT_EQ(Current()->GetCorStrWithColor_EX(), QStringLiteral("B[DP];"));
    EXPECT_EQ(Selected()->Data(), Current());

    // A stream that does not read leaves the frame as it was.
    TMemoryStream broken(QByteArray("\xb8\x0b\x00\x00\xff\xff\xff\x7f", 8));
    Frame->SetQipu(broken);
    // The failure is told through a message. The record loaded before it stays, with the same
    // current move.
    EXPECT_EQ(Texts().last(), QStringLiteral("不能识别的文件格式!"));
    EXPECT_EQ(Current()->GetCorStrWithColor_EX(), QStringLiteral("B[DP];"));
}

// The replay table: from a starting move, a code, and where it ends.
TEST_F(HistoryFrameTest, ReplayCodesMoveWithinTheLineAndStopAtItsEnds)
{
    // Twelve main-line moves; a variation of five moves after move 6.
    QString record;
    for (int k = 0; k < 12; ++k) {
        // Colours alternate from 1 on odd moves to 2 on even ones, and move k + 1 stands at column
        // k + 1 of the first row.
        record += Mv(k % 2 == 0 ? 1 : 2, k + 1, 1);
        // Index 5 is move 6. The variation is written after the move and before its closing
        // semicolon, which hangs it under move 6. It starts with colour 1, the colour move 7 also
        // has.
        if (k == 5)
            record += QStringLiteral("<V ") + Mv(1, 1, 10) + u';' + Mv(2, 2, 10) + u';' +
                      Mv(1, 3, 10) + u';' + Mv(2, 4, 10) + u';' + Mv(1, 5, 10) +
                      QStringLiteral(";/V>");
        record += u';';
    }
    Open(record);
    // Move numbers count from 1 here, so 6 gives the move that carries the variation.
    go::TStepNode* main6 = Frame->selfPu->GetContent()->Leftmost()->getCurrentStepNode(6);
    ASSERT_NE(main6, nullptr);
    go::TStepNode* head = main6->SubSteps->Leftmost()->HeadNode;
    const auto mainMove = [&](int n) {
        return Frame->selfPu->GetContent()->Leftmost()->getCurrentStepNode(n);
    };
    // Follows nextNode n - 1 times from the variation's first move, so 1 gives the head itself.
    // There is no check for the end, so n must stay within 1 to 5.
    const auto variationMove = [&](int n) {
        go::TStepNode* m = head;
        for (int k = 1; k < n; ++k)
            m = m->nextNode;
        return m;
    };
    struct TCase {
        const char* Name;
        std::function<go::TStepNode*()> Start;
        int32_t Code;
        std::function<go::TStepNode*()> End;
    };
    // Ten back from move 8 and ten forward from move 5 would land on -2 and 15, so they must stop
    // at 1 and 12. A single step back from a variation's first move leaves the variation for move
    // 6, while ten back from its fourth move stops at its first.
    const QList<TCase> cases = {
        {"back one", [&] { return mainMove(5); }, go::rcBack, [&] { return mainMove(4); }},
        {"back at the first", [&] { return mainMove(1); }, go::rcBack, [&] { return mainMove(1); }},
        {"back from a variation's first move", [&] { return variationMove(1); }, go::rcBack,
         [&] { return main6; }},
        {"forward one", [&] { return mainMove(5); }, go::rcForward, [&] { return mainMove(6); }},
        {"forward at the last", [&] { return mainMove(12); }, go::rcForward,
         [&] { return mainMove(12); }},
        {"ten back stops at the line's first", [&] { return mainMove(8); }, go::rcBackTen,
         [&] { return mainMove(1); }},
        {"ten back in a variation stays in it", [&] { return variationMove(4); }, go::rcBackTen,
         [&] { return variationMove(1); }},
        {"ten forward stops at the last", [&] { return mainMove(5); }, go::rcForwardTen,
         [&] { return mainMove(12); }},
        {"first of the line", [&] { return mainMove(9); }, go::rcFirst,
         [&] { return mainMove(1); }},
        {"first of a variation", [&] { return variationMove(3); }, go::rcFirst,
         [&] { return variationMove(1); }},
        {"last of a variation", [&] { return variationMove(2); }, go::rcLast,
         [&] { return variationMove(5); }},
        {"stay", [&] { return mainMove(7); }, go::rcStay, [&] { return mainMove(7); }},
    };
    for (const TCase& c : cases) {
        // The starting move is set straight in the record, without a button. The rcStay after it
        // brings the board to that move before the code under test runs.
        Frame->selfPu->SetCurrentStep(c.Start());
        Frame->xBoard->GotoStep(go::rcStay);
        Frame->ReplayButton(c.Code);
        EXPECT_EQ(Current(), c.End()) << c.Name;
        // The row of the move shown is selected, its number shown.
        EXPECT_EQ(Selected() ? Selected()->Data() : nullptr, c.End()) << c.Name;
        EXPECT_EQ(Frame->Edit1->text(), QString::number(Frame->selfPu->GetCurrentSteps()))
            << c.Name;
    }
}

// The sound depends on three things at once: a move to go forward to, the sound switch, and the
// sound file being there. Each part of the test takes away one of them.
TEST_F(HistoryFrameTest, ForwardOnePlaysTheMoveSoundOnlyWhenAMoveFollowsAndSoundIsOn)
{
    // The file has to exist, or the first expectation of silence would pass for the wrong reason.
    Touch(QStringLiteral("wav/dang.wav"));
    Open(Moves(3));
    Frame->ReplayButton(go::rcForward); // on the last move
    EXPECT_TRUE(Sounds.Files.isEmpty());
    Frame->ReplayButton(go::rcFirst);
    Frame->ReplayButton(go::rcForward);
    // One entry after two replay steps shows that going to the first move is silent and the step
    // forward is not.
    EXPECT_EQ(Sounds.Files, QStringList({QStringLiteral("wav/dang.wav")}));
    Frame->SetPlayWav(false);
    // Stepping back first gives the next forward a move to play. The count staying at 1 then comes
    // from the switch alone.
    Frame->ReplayButton(go::rcBack);
    Frame->ReplayButton(go::rcForward);
    EXPECT_EQ(Sounds.Files.size(), 1);
    // No sound file: nothing is asked for.
    Frame->SetPlayWav(true);
    // The file is removed while the frame is in use, so its presence has to be looked up when the
    // sound is due and not once at creation.
    QFile::remove(Folder.filePath(QStringLiteral("wav/dang.wav")));
    Frame->ReplayButton(go::rcBack);
    Frame->ReplayButton(go::rcForward);
    EXPECT_EQ(Sounds.Files.size(), 1);
}

TEST_F(HistoryFrameTest, GoTakesOnlyAMoveNumberOfTheLine)
{
    Open(Moves(20));
    // The line accepts 1 to 20. The list tries both neighbours of that range, trailing letters,
    // empty text, a negative number and one too large for 32 bits. Each must leave move 20
    // current.
    for (const char* text : {"0", "1a", "", "21", "-3", "99999999999"}) {
        Frame->Edit1->setText(QString::fromLatin1(text));
        Frame->GoToEditNumber();
        EXPECT_EQ(Frame->selfPu->GetCurrentSteps(), 20) << text;
    }
    // Blanks around the number are accepted, so " 12 " goes to move 12.
    Frame->Edit1->setText(QStringLiteral(" 12 "));
    // A marking tool is switched on so that the reset checked at the end has something to undo.
    Frame->SelectMarkingTool(1);
    Frame->GoToEditNumber();
    EXPECT_EQ(Frame->selfPu->GetCurrentSteps(), 12);
    ASSERT_NE(Selected(), nullptr);
    EXPECT_EQ(Selected()->Data(), Current());
    EXPECT_TRUE(Selected()->text().startsWith(QStringLiteral("12 ")));
    // The tools are back to alternating stones.
    EXPECT_EQ(Frame->CurHeibai, 0);
    EXPECT_EQ(Frame->CurBJType, -1);
}

// The second argument of Open decides the lock: 0 opens the record locked, and 1, used by the
// teacher's test, opens it unlocked.
TEST_F(HistoryFrameTest, AStudentsClickShowsTheLockUntilTheLockIsOpened)
{
    Open(Moves(2), 0);
    EXPECT_TRUE(Frame->isLocked);
    ClickPoint(QStringLiteral("KK"));
    EXPECT_EQ(Texts().last(), LockText);
    EXPECT_EQ(Messages()->Messages.last().Title, QStringLiteral("平台提示"));
    // The refused click must leave the record alone as well as show the message.
    EXPECT_EQ(Frame->selfPu->GetTotalSteps(), 2);
    Frame->ToggleLock();
    EXPECT_FALSE(Frame->isLocked);
    ClickPoint(QStringLiteral("KK"));
    EXPECT_EQ(Frame->selfPu->GetTotalSteps(), 3);
    // Black played second: white follows the colour to play.
    EXPECT_EQ(Current()->GetCorStrWithColor_EX(), QStringLiteral("B[KK];"));
    EXPECT_EQ(Selected()->Data(), Current());
    // The text is still there just once, so the click after unlocking brought no second message.
    EXPECT_EQ(Texts().count(LockText), 1);
}

TEST_F(HistoryFrameTest, ATeachersFrameStartsOpenAndAPassIsNotEntered)
{
    Picture(QStringLiteral("radiz/a23.png"), Qt::green);
    Picture(QStringLiteral("radiz/a23-2.png"), Qt::red);
    // The frame is made again after the pictures are written, so that it can find them when it
    // sets up its buttons.
    MakeFrame();
    // The frame shows the "-2" picture before a record is opened. The same picture returns after
    // ToggleLock, so it stands for the locked state.
    EXPECT_EQ(Frame->Image27->Shown(), QStringLiteral("a23-2.png"));
    Open(Moves(2), 1);
    EXPECT_FALSE(Frame->isLocked);
    EXPECT_EQ(Frame->Image27->Shown(), QStringLiteral("a23.png"));
    // The lock is open at this point, so the unchanged count comes from refusing the pass and not
    // from the lock.
    Frame->ReceiveStep(QStringLiteral("B[WW]"));
    EXPECT_EQ(Frame->selfPu->GetTotalSteps(), 2);
    Frame->ToggleLock();
    EXPECT_EQ(Frame->Image27->Shown(), QStringLiteral("a23-2.png"));
    // The lock refuses only new moves: replay still moves.
    Frame->ReplayButton(go::rcBack);
    // The step back from move 2 to move 1 works although the board has just been locked.
    EXPECT_EQ(Frame->selfPu->GetCurrentSteps(), 1);
}

TEST_F(HistoryFrameTest, StoneModesForceTheColourOfClickedMoves)
{
    Open(Moves(1), 1);
    // The mode is kept in two places, the frame's CurHeibai and the board's addStonetype, and both
    // have to change together.
    Frame->SelectStoneMode(2);
    EXPECT_EQ(Frame->xBoard->addStonetype, 2);
    EXPECT_EQ(Frame->CurHeibai, 2);
    ClickPoint(QStringLiteral("KK"));
    EXPECT_EQ(Current()->GetColor(), 2);
    // A second stone of colour 2 directly after the first is what alternating play would not give,
    // so it proves that the colour is forced.
    ClickPoint(QStringLiteral("KL"));
    EXPECT_EQ(Current()->GetColor(), 2);
    Frame->SelectStoneMode(1);
    ClickPoint(QStringLiteral("KM"));
    EXPECT_EQ(Current()->GetColor(), 1);
    // A replay button puts the mode back to alternating.
    Frame->ReplayButton(go::rcStay);
    // rcStay moves to no other move, so the reset comes from the button itself and not from a
    // change of move.
    EXPECT_EQ(Frame->CurHeibai, 0);
    EXPECT_EQ(Frame->xBoard->addStonetype, 0);
}

TEST_F(HistoryFrameTest, UndoTakesBackOnlyTheLastMoveAndMoveNumbersFollowTheUsersChoice)
{
    Open(Moves(4), 1);
    Frame->UndoMove();
    EXPECT_EQ(Frame->selfPu->GetTotalSteps(), 3);
    EXPECT_EQ(Selected()->Data(), Current());
    EXPECT_EQ(TopRows().size(), 3);
    // This leaves move 2 of 3 current, so a move follows it and undo has to refuse.
    Frame->ReplayButton(go::rcBack);
    Frame->UndoMove(); // in the middle of the line: nothing
    EXPECT_EQ(Frame->selfPu->GetTotalSteps(), 3);

    EXPECT_FALSE(Frame->xBoard->WriteCount());
    Frame->ToggleWriteCount();
    EXPECT_TRUE(Frame->CurrentIfWriteCount);
    EXPECT_TRUE(Frame->xBoard->WriteCount());
    // The user's choice is kept in CurrentIfWriteCount, so going to another move must not switch
    // the numbers off again.
    Frame->ReplayButton(go::rcLast);
    EXPECT_TRUE(Frame->xBoard->WriteCount());
    Frame->ToggleWriteCount();
    EXPECT_FALSE(Frame->xBoard->WriteCount());
}

TEST_F(HistoryFrameTest, ANewBoardEmptiesTheFrameAtTheChosenSize)
{
    Open(ThreeAndTwo);
    Frame->jieshuoMemo->setPlainText(QStringLiteral("old"));
    Frame->Image3->click();
    EXPECT_FALSE(Frame->NewBoardLayout->isHidden());
    // Button37 closes the panel without a new board: the three moves are still there. Button36
    // below is the one that confirms.
    Frame->Button37->click();
    EXPECT_TRUE(Frame->NewBoardLayout->isHidden());
    EXPECT_EQ(Frame->selfPu->GetTotalSteps(), 3);
    // The index picks from the sizes 4, 9, 11, 13, 15, 17, 19, so index 1 gives a board of 9.
    Frame->ComboBox1->setCurrentIndex(1);
    Frame->Button36->click();
    EXPECT_TRUE(Frame->NewBoardLayout->isHidden());
    EXPECT_TRUE(Frame->qipuid.isEmpty());
    EXPECT_TRUE(Frame->gameinfoText->text().isEmpty());
    EXPECT_TRUE(Frame->blacknameText->text().isEmpty());
    EXPECT_TRUE(Frame->jieshuoMemo->toPlainText().isEmpty());
    EXPECT_EQ(Frame->t1->Count(), 0);
    // The size is held by the record and by the board, and the two must agree after the change.
    EXPECT_EQ(Frame->selfPu->BoardSize, 9);
    EXPECT_EQ(Frame->xBoard->BoardSize(), 9);
    EXPECT_EQ(Current(), nullptr);
    for (int k = 0; k < 7; ++k) {
        Frame->NewBoard(k);
        EXPECT_EQ(Frame->xBoard->BoardSize(), (std::array{4, 9, 11, 13, 15, 17, 19})[size_t(k)]);
    }
}

// No record is opened here, so there is no current move whose line the study could copy.
TEST_F(HistoryFrameTest, TheStudyWithoutACurrentMoveIsEmptyAndStaysSoOnRestart)
{
    Frame->OpenStudy();
    ASSERT_NE(Frame->rsBoard, nullptr);
    EXPECT_FALSE(Frame->researchLayout->isHidden());
    // While the study is open the main area is disabled and drawn at half opacity, so input goes
    // to the study alone.
    EXPECT_FALSE(Frame->Layout1->isEnabled());
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(Frame->Layout1->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->opacity(), 0.5);
    EXPECT_EQ(Frame->rsPu->GetTotalSteps(), 0);
    EXPECT_EQ(Frame->rsPu->GetCurrentStep(), nullptr);
    // Restarting has no move to reload up to. It must leave the study empty and not fail on the
    // null current step.
    Frame->RestartStudy();
    EXPECT_EQ(Frame->rsPu->GetCurrentStep(), nullptr);
    // The study area stands over the work area, 30 less high.
    EXPECT_EQ(Frame->researchLayout->height(), 700 - 30);
    const QRect board = Frame->rsBoard->geometry();
    // The board is square and lies within its rectangle whatever the shape of the area. The lower
    // bound of 100 catches a board that was never laid out.
    EXPECT_EQ(board.width(), board.height());
    EXPECT_GT(board.width(), 100);
    EXPECT_TRUE(Frame->rsRectangle->rect().contains(board));
    Frame->CloseStudy();
    EXPECT_TRUE(Frame->researchLayout->isHidden());
    EXPECT_TRUE(Frame->Layout1->isEnabled());
    // Closing removes the effect altogether and does not merely set its opacity back to 1.
    EXPECT_EQ(Frame->Layout1->graphicsEffect(), nullptr);
}

TEST_F(HistoryFrameTest, TheStudyOfAHandicapGameNumbersFromOneLessAndKeepsItsMovesApart)
{
    // A handicap node, then 49 moves.
    Open(QStringLiteral("B[Z2];") + Moves(49, 1), 1);
    Frame->Edit1->setText(QStringLiteral("40"));
    Frame->GoToEditNumber();
    ASSERT_EQ(Frame->selfPu->GetCurrentSteps(), 40);
    Frame->OpenStudy();
    // The handicap node takes one step of its own, so step 40 is the 39th move played and the
    // numbers start from 39.
    EXPECT_EQ(Frame->rsBoard->CountStart, 39);
    // The study copies the line up to the current move, 40 of the record's 50 nodes, and leaves
    // out the ten after it.
    EXPECT_EQ(Frame->rsPu->GetTotalSteps(), 40);
    EXPECT_EQ(Frame->rsPu->GetCurrentSteps(), 40);
    EXPECT_TRUE(Frame->rsBoard->WriteCount());
    // A study move goes to the study record only, lock or no lock.
    Frame->ToggleLock();
    // The handler takes its word by reference, so it needs a named string and not a literal.
    QString word = QStringLiteral("STEP SS");
    Frame->msgfromResearchBoard(word);
    EXPECT_EQ(Frame->rsPu->GetTotalSteps(), 41);
    // The main line still counts its handicap node and 49 moves, while the study has grown to 41.
    EXPECT_EQ(Frame->selfPu->GetContent()->Leftmost()->Count, 50);
    EXPECT_FALSE(Texts().contains(LockText));
    Frame->StudyReplay(go::rcFirst);
    EXPECT_EQ(Frame->rsPu->GetCurrentSteps(), 1);
    Frame->StudyReplay(go::rcLast);
    EXPECT_EQ(Frame->rsPu->GetCurrentSteps(), 41);
    Frame->CheckBox2->setChecked(false);
    EXPECT_FALSE(Frame->rsBoard->WriteCount());
    // Starting again reloads the moves up to the main record's move.
    Frame->RestartStudy();
    // The study move is dropped, which brings the total from 41 back to 40.
    EXPECT_EQ(Frame->rsPu->GetTotalSteps(), 40);
    EXPECT_EQ(Frame->rsBoard->CountStart, 39);
}

TEST_F(HistoryFrameTest, TheHintAsksForThePositionAndStaysInsideTheRightEdge)
{
    // The test reads the cursor where it is and places the frame around it, so it does not have to
    // move the pointer.
    const QPoint cursor = QCursor::pos();
    FormX = cursor.x() - 990; // the cursor near the frame's right edge
    FormY = cursor.y() - 300;
    Frame->show();
    Frame->ShowHint(QStringLiteral("黑白交替。第1手时按住SHIFT持续黑子，按住CTRL持续白子"));
    // The frame asks for its position with the word "pos" and keeps the answer in CurFormX, which
    // it needs to turn the cursor's screen position into its own coordinates.
    EXPECT_EQ(Words.last(), QStringLiteral("pos"));
    EXPECT_EQ(Frame->CurFormX, FormX);
    EXPECT_FALSE(Frame->hintLayout->isHidden());
    // QRect::right() is x + width - 1, so the last column inside the frame is width() - 1.
    EXPECT_LE(Frame->hintLayout->geometry().right(), Frame->width() - 1);
    // The cursor stands 300 below the frame's top, so the hint's top comes to 270.
    EXPECT_EQ(Frame->hintLayout->y(), cursor.y() - FormY - 30);
    Frame->HideHint();
    EXPECT_TRUE(Frame->hintLayout->isHidden());
    // Entering a button of the tool column shows its hint.
    QEvent enter(QEvent::Enter);
    // sendEvent delivers the event before it returns, so the hint can be checked on the next line
    // without running the event loop.
    QApplication::sendEvent(Frame->Image25, &enter);
    EXPECT_EQ(Frame->hintText->text(), QStringLiteral("悔棋"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Frame->Image25, &leave);
    EXPECT_TRUE(Frame->hintLayout->isHidden());
}

TEST_F(HistoryFrameTest, ChangeQipanTakesTheStonePicturesAndRefusesAStyleWithoutItsBoard)
{
    // Just the black stone's picture is written, so a missing white one must leave whiteimg null
    // without making the change fail.
    Picture(QStringLiteral("radiz/black2.png"), Qt::black, 32);
    MakeFrame();
    Frame->ChangeQipan(QStringLiteral("22"));
    EXPECT_FALSE(Frame->blackimg.isNull());
    EXPECT_TRUE(Frame->whiteimg.isNull());
    EXPECT_EQ(Frame->xBoard->QiziType(), QStringLiteral("2"));
    // Cleared so that the list compared below holds the one error of the refused style.
    Messages()->Clear();
    Frame->ChangeQipan(QStringLiteral("3"));
    EXPECT_EQ(Texts(), QStringList({QStringLiteral("Error in ChangeQipan ")}));
    // The refused style leaves the former one in force, and the board is not half changed.
    EXPECT_EQ(Frame->xBoard->QiziType(), QStringLiteral("2"));
}

TEST_F(HistoryFrameTest, TheFrameFitsAtItsSmallestSizeAndLargeWithEveryPanel)
{
    Open(ThreeAndTwo);
    Frame->show();
    // The panels are opened at both ends of the range, since the smallest size is where they have
    // the least room.
    for (const QSize size : {Frame->minimumSize(), QSize(1600, 1000)}) {
        windowfit::Resize(*Frame, size);
        EXPECT_TRUE(windowfit::Fits(*Frame));
        Frame->Image3->click();
        Frame->ShowPrintPanel();
        EXPECT_TRUE(windowfit::Fits(*Frame));
        Frame->Button37->click();
        Frame->Button43->click();
        Frame->OpenStudy();
        EXPECT_TRUE(windowfit::Fits(*Frame));
        // The study is closed again so that the next size starts with the main area enabled.
        Frame->CloseStudy();
    }
}

} // namespace history_test
