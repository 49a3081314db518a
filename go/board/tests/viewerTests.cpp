// The viewer board's words, proposals, prisoner counts, position history, move strings, the
// capture effect and the click guard.
#include <QCoreApplication>
#include <QDir>
#include <QLabel>

#include "viewerTestUtil.h"

using namespace board_test;

namespace {

// A ko in the upper left: black's ninth move takes the white stone at B2.
const QStringList Ko = {"B[BA]", "W[CA]", "B[AB]", "W[BB]", "B[BC]",
                        "W[CC]", "B[KK]", "W[DB]", "B[CB]"};
// Black's third move takes the white stone in the corner.
const QStringList BlackTakes = {"B[BA]", "W[AA]", "B[AB]"};
// White's fourth move takes the black stone in the corner.
const QStringList WhiteTakes = {"B[AA]", "W[BA]", "B[KK]", "W[AB]"};

// A picture of one colour.
QImage Frame(QRgb Colour)
{
    QImage i(8, 8, QImage::Format_ARGB32);
    i.fill(Colour);
    return i;
}

} // namespace

TEST_F(ViewerTest, ClicksProposeFollowAndRefuse)
{
    TViewer* b = Board.get();
    auto oneMove = [&b] { b->NowChangeShiftStatus = true; };
    // A click on the diagonal point (c, c).
    auto click = [this](int c) { return [this, c] { Click(c, c); }; };
    const TSequence table[] = {
        {"an empty point of an empty board", {}, {}, [&] { Click(4, 16); }, {"STEP DQ"}},
        {"the continuation is followed",
         {"B[DD]", "W[EE]"},
         [&] { b->GotoStep(-2); },
         [&] { Click(5, 5); },
         {"1", "1"}},
        {"the immediate ko retake is refused", Ko, {}, [&] { Click(2, 2); }, {}},
        {"an occupied point", {"B[DD]"}, {}, [&] { Click(4, 4); }, {}},
        {"one-move mode on an empty line proposes", {}, oneMove, click(4), {"STEP DD"}},
        {"one-move mode with one move proposes nothing", {"B[DD]"}, oneMove, click(5), {}},
        {"one-move mode with two moves refuses the shape",
         {"B[DD]", "W[EE]"},
         oneMove,
         click(6),
         {"invalidxing"}},
        {"and then stays silent",
         {"B[DD]", "W[EE]"},
         [&] {
             b->NowChangeShiftStatus = true;
             Click(6, 6);
         },
         click(7),
         {}},
        {"without one-move mode two moves propose",
         {"B[DD]", "W[EE]"},
         [&] { b->NowChangeShiftStatus = false; },
         click(6),
         {"STEP FF"}},
    };
    Run(table);
    // The first click on an empty board left the record and the position as they were.
    Board->Clear();
    Click(4, 16);
    EXPECT_TRUE(Record.isOnInit);
    EXPECT_EQ(Record.GetTotalSteps(), 0);
    EXPECT_EQ(At(4, 16), 0);
}

TEST_F(ViewerTest, TheKoRetakeIsAnsweredWithThePlaceOfTheRepeatedPosition)
{
    Play(Ko);
    QStringList log;
    Board->LogRules(log);
    EXPECT_EQ(WordsOf([&] { Click(2, 2); }), QStringList());
    // The retake would restore the position after white's D2, the eighth entry.
    EXPECT_EQ(log, QStringList({"6->OK 8"}));
    Play({"W[PP]", "B[QQ]"});
    log.clear();
    EXPECT_EQ(WordsOf([&] { Click(2, 2); }), QStringList({"STEP BB"}));
    EXPECT_EQ(log, QStringList({"6->"}));
}

TEST_F(ViewerTest, TheProposalColourFollowsTheRecord)
{
    Play({"B[DD]"});
    Click(3, 3);
    EXPECT_EQ(Board->mColor, 2);
    Board->addStonetype = 1;
    Click(3, 3);
    EXPECT_EQ(Board->mColor, 1);
    // A record loaded at its initial position shows nothing to follow: its first move's point
    // is proposed like any other.
    Board->addStonetype = 0;
    Board->Clear();
    Record.LoadFromString("B[DD];W[EE];");
    Record.isOnInit = true;
    Board->GotoStep(0);
    EXPECT_EQ(WordsOf([&] { Click(4, 4); }), QStringList({"STEP DD"}));
}

TEST_F(ViewerTest, PrisonerCountsAreThoseOfThePositionShown)
{
    TViewer* b = Board.get();
    auto onto = [&b](int32_t Index) { return [&b, Index] { b->GotoStep(Index); }; };
    const TSequence table[] = {
        {"a capture", {"B[BA]", "W[AA]"}, {}, [&] { Play({"B[AB]"}); }, {"WHITED 1", "1"}},
        {"a step back before the capture", BlackTakes, {}, onto(-2), {"1", "WHITED 0"}},
        {"a step onto the capture", BlackTakes, onto(-2), onto(-3), {"WHITED 1", "1", "99"}},
        {"the top of the record", BlackTakes, {}, onto(-1), {"1", "WHITED 0"}},
        {"a black stone taken, then a step back", WhiteTakes, {}, onto(-2), {"1", "BLACKD 0"}},
        {"taking back the capture", BlackTakes, {}, [&] { b->Undo(); }, {"WHITED 0"}},
        {"taking back a quiet move after it",
         BlackTakes + QStringList{"W[KK]"},
         {},
         [&] { b->Undo(); },
         {"WHITED 1"}},
        {"clearing the board", BlackTakes, {}, [&] { b->Clear(); }, {"WHITED 0"}},
        {"a step with no capture on either side", {"B[DD]", "W[EE]"}, {}, onto(-2), {"1"}},
    };
    Run(table);
    EXPECT_EQ(Board->WhiteDead(), 0);
}

TEST_F(ViewerTest, TheRulesBoardsCaptureReportNamesTheTakenStones)
{
    Play(BlackTakes);
    EXPECT_EQ(Board->CurrentDeadString, "A1;");
    Play({"W[KK]"});
    EXPECT_EQ(Board->CurrentDeadString, "");
    Board->GotoStep(-2);
    EXPECT_EQ(Board->CurrentDeadString, "A1;");
    QString msg = "23 D4;E4;";
    Board->Rules().OnMessage(msg);
    EXPECT_EQ(Board->CurrentDeadString, "D4;E4;");
    msg = "23 ";
    Board->Rules().OnMessage(msg);
    EXPECT_EQ(Board->CurrentDeadString, "");
    // A path without a stone move names no stones.
    Board->Clear();
    Play({"B[DD]"});
    msg = "23 D4;";
    Board->Rules().OnMessage(msg);
    Board->Undo();
    EXPECT_EQ(Board->CurrentDeadString, "");
}

TEST_F(ViewerTest, PassesAndHandicapsInsideALineStayWhatTheyAre)
{
    Play({"B[DD]", "W[EE]"});
    Board->GotoStep(-2);
    Play({"W[WW]"});
    const go::TStepNode* pass = Record.GetCurrentStep();
    ASSERT_TRUE(pass->parent && pass->parent->parent);
    EXPECT_EQ(pass->YValue(), 250);
    EXPECT_EQ(pass->XValue(), 0);
    EXPECT_EQ(pass->GetColor(), 2);
    EXPECT_EQ(At(1, 1), 0);
    EXPECT_EQ(Board->PositionHistory().size(), 1);
    Board->GotoStep(-2);
    Play({"W[Z2]"});
    const go::TStepNode* handicap = Record.GetCurrentStep();
    EXPECT_EQ(handicap->YValue(), 251);
    EXPECT_EQ(handicap->XValue(), 2);
    EXPECT_TRUE(Record.GetToCurrent(true).endsWith("W[Z2];"));
    EXPECT_EQ(At(1, 1), 0);
}

TEST_F(ViewerTest, TheHistoryFollowsThePathToTheMoveShown)
{
    // Each step: a move received, "undo", "back" or "on"; then the entries expected.
    const struct {
        const char* Step;
        int Entries;
    } steps[] = {
        {"B[AA]", 1}, {"W[BA]", 2}, {"B[WW]", 2}, {"W[AB]", 3}, {"undo", 2},
        {"undo", 2},  {"undo", 1},  {"W[CC]", 2}, {"B[DD]", 3}, {"back", 2},
        {"back", 1},  {"B[EE]", 2}, {"on", 2},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Step);
        const QString step = s.Step;
        if (step == "undo")
            Board->Undo();
        else if (step == "back")
            Board->GotoStep(-2);
        else if (step == "on")
            Board->GotoStep(-3);
        else
            Board->ReceiveStep(step);
        ASSERT_EQ(Board->PositionHistory().size(), s.Entries);
        EXPECT_EQ(Board->PositionHistory().last(), Board->getCurrentBoardShape());
    }
    // The variation's path holds its own move, not the abandoned line's.
    EXPECT_EQ(Board->PositionHistory().last()[3 * 19 + 3], u'0');
    EXPECT_EQ(Board->PositionHistory().last()[4 * 19 + 4], u'1');
}

TEST_F(ViewerTest, MoveStringsShowTheirOwnPosition)
{
    // Each string in turn, with what D4 and A1 hold afterwards: the first string is played, a
    // longer one that does not extend it starts from an empty board, and the cache gives back
    // the position of the string asked for.
    const struct {
        const char* Shown;
        int D4, A1;
    } shown[] = {
        {"B[DD];W[EE];", 1, 0},
        {"W[AA];B[BB];W[CC];", 0, 2},
        {"B[DD];W[EE];", 1, 0},
        {"B[DD];W[EE];W[AA];", 1, 2},
    };
    for (const auto& s : shown) {
        SCOPED_TRACE(s.Shown);
        Board->DrawOutThings(s.Shown);
        EXPECT_EQ(QPoint(At(4, 4), At(1, 1)), QPoint(s.D4, s.A1));
    }
}

TEST_F(ViewerTest, BoardSizeAndLabelsChangeOnlyWhatTheySay)
{
    Play({"B[DD]"});
    Board->SetBoardsize(19);
    EXPECT_EQ(At(4, 4), 1);
    Board->SetBoardsize(13);
    EXPECT_EQ(Board->RulesBoard().GetBoardSize(), 13);
    EXPECT_EQ(At(4, 4), 0);
    EXPECT_EQ(Record.GetTotalSteps(), 1);
    EXPECT_EQ(Board->PositionHistory().size(), 1);
    // Labels off: the picture waits for refreshBoard, the pointer follows at once.
    Board->SetBoardsize(19);
    const QImage before = Board->BoardPicture();
    Board->SetShowCor(false);
    EXPECT_EQ(Board->BoardPicture(), before);
    EXPECT_FALSE(Board->Geometry().Margin());
    EXPECT_EQ(Board->Geometry().Step(), 400.0 / 19);
    Board->refreshBoard();
    EXPECT_NE(Board->BoardPicture(), before);
}

TEST_F(ViewerTest, TheBoardPictureNumberTakesEffectAtTheNextRefresh)
{
    QDir(Folder.path()).mkpath("radiz");
    ASSERT_TRUE(Frame(0xFF3366CC).save(Folder.filePath("radiz/board2.png")));
    ASSERT_TRUE(Frame(0xFF22AA44).save(Folder.filePath("radiz/board1.png")));
    Board->refreshBoard();
    EXPECT_EQ(Rgb(Board->BoardBackGround(), 5, 5), 0x3366CCu);
    Board->SetQiziType("31");
    EXPECT_EQ(Board->QiziType(), "3");
    EXPECT_EQ(Rgb(Board->BoardBackGround(), 5, 5), 0x3366CCu);
    Board->refreshBoard();
    EXPECT_EQ(Rgb(Board->BoardBackGround(), 5, 5), 0x22AA44u);
    Board->SetQiziType("12");
    EXPECT_EQ(Board->QiziType(), "1");
    Board->refreshBoard();
    EXPECT_EQ(Rgb(Board->BoardBackGround(), 5, 5), 0x3366CCu);
}

TEST_F(ViewerTest, TheLastMoveIndicatorsFollowTheNumbersSwitch)
{
    QWidget first(Board.get()), second(Board.get());
    Board->SetActiveIndicator(&first, 1, 1);
    Board->SetActiveIndicator1(&second, 1, 1);
    Play({"B[DD]", "W[KC]"});
    // Step 20: numbers off, the second indicator of two thirds of a step, raised by 8/21.
    Board->SetCurrentActive();
    EXPECT_TRUE(first.isHidden());
    EXPECT_FALSE(second.isHidden());
    EXPECT_EQ(second.geometry(),
              go::RoundedRect({200 - 20 / 3.0, 60 - 160 / 21.0, 40 / 3.0, 40 / 3.0}));
    // Numbers on: the small square at the top left of the move's cell.
    Board->SetWriteCount(true);
    Board->SetCurrentActive();
    EXPECT_FALSE(first.isHidden());
    EXPECT_TRUE(second.isHidden());
    EXPECT_EQ(first.geometry(), go::RoundedRect({190, 50, 20 / 3.0, 20 / 3.0}));
    // A pass has no point to mark and no move nothing: both hide, neither lies off the board.
    Play({"B[WW]"});
    Board->SetCurrentActive();
    EXPECT_TRUE(first.isHidden());
    EXPECT_TRUE(second.isHidden());
    Board->Clear();
    Board->SetCurrentActive();
    EXPECT_TRUE(first.isHidden());
    EXPECT_TRUE(second.isHidden());
}

TEST_F(ViewerTest, AGestureUsesTheLayoutShown)
{
    Board->SetShowCor(false);
    const go::TBoardGeometry g = Board->Geometry();
    bool handled = false;
    Board->DoGesture(g.Centre(4, 4), handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(Board->CurX, 4);
    const double s = g.Step();
    EXPECT_EQ(Indicator->geometry(),
              go::RoundedRect({g.Line(4) - s / 3, g.Line(4) - s / 3, s / 1.5, s / 1.5}));
    handled = false;
    Board->DoGesture(QPointF(-5, 20), handled);
    EXPECT_FALSE(handled);
}

TEST_F(ViewerTest, TheCaptureEffectShowsNineFramesOverTheTakenStones)
{
    QDir(Folder.path()).mkpath("stoneeffect");
    for (int k = 1; k <= 9; ++k)
        ASSERT_TRUE(Frame(qRgb(k * 20, 0, 0))
                        .save(Folder.filePath(QString("stoneeffect/chizi-%1.png").arg(k))));
    Play(BlackTakes);
    Board->ShowDeadqizi(Board->CurrentDeadString + "C3;");
    const go::TStoneEffect& e = Board->CaptureEffect();
    ASSERT_EQ(e.Images().size(), 2);
    EXPECT_TRUE(e.Running());
    EXPECT_EQ(e.Images()[0]->geometry(), QRect(10, 10, 20, 20));
    EXPECT_EQ(e.Images()[1]->geometry(), QRect(50, 50, 20, 20));
    EXPECT_FALSE(e.Images()[1]->isHidden());
    auto shows = [&e](int Image) { return e.Images()[Image]->pixmap().toImage().pixel(1, 1); };
    for (int k = 0; k < 3; ++k)
        Board->Effect().Tick();
    EXPECT_EQ(e.Turn(), 3);
    EXPECT_EQ(shows(1), qRgb(60, 0, 0));
    // A second call starts again with its own stones and hides the rest.
    Board->ShowDeadqizi("D4;");
    EXPECT_EQ(e.Turn(), 0);
    EXPECT_EQ(e.Images()[0]->geometry(), QRect(70, 70, 20, 20));
    EXPECT_TRUE(e.Images()[1]->isHidden());
    for (int k = 0; k < 9; ++k)
        Board->Effect().Tick();
    EXPECT_EQ(shows(0), qRgb(180, 0, 0));
    EXPECT_TRUE(e.Running());
    Board->Effect().Tick();
    EXPECT_FALSE(e.Running());
    EXPECT_TRUE(e.Images()[0]->isHidden());
    // An empty text starts nothing; the timer alone ends an effect after ten ticks of 40 ms.
    Board->ShowDeadqizi("");
    EXPECT_FALSE(e.Running());
    Board->Effect().Timer().SetManual();
    Board->ShowDeadqizi("A1;");
    EXPECT_EQ(Board->Effect().Timer().Interval(), 40);
    Board->Effect().Timer().Advance(399);
    EXPECT_TRUE(e.Running());
    Board->Effect().Timer().Advance(1);
    EXPECT_FALSE(e.Running());
    EXPECT_TRUE(e.Images()[0]->isHidden());
}

TEST_F(ViewerTest, ClearingStopsTheCaptureEffectAndTheClickGuard)
{
    Board->ShowDeadqizi("A1;B2;");
    Board->StartClickGuard();
    EXPECT_EQ(WordsOf([&] { Click(3, 3); }), QStringList());
    Board->Clear();
    EXPECT_FALSE(Board->CaptureEffect().Running());
    EXPECT_TRUE(Board->CaptureEffect().Images()[1]->isHidden());
    EXPECT_FALSE(Board->ClickGuard()->Enabled());
    EXPECT_EQ(WordsOf([&] { Click(3, 3); }), QStringList({"STEP CC"}));
    // The guard lets clicks through again on its own after half a second.
    Board->StartClickGuard();
    Board->Guard()->SetManual();
    Board->Guard()->Advance(499);
    EXPECT_FALSE(Board->CanClick);
    Board->Guard()->Advance(1);
    EXPECT_TRUE(Board->CanClick);
}

TEST_F(ViewerTest, NothingTicksIntoADestroyedBoard)
{
    Board->ShowDeadqizi("A1;");
    Board->StartClickGuard();
    QPointer<QLabel> image = Board->CaptureEffect().Images()[0].data();
    Indicator.reset();
    Board.reset();
    EXPECT_TRUE(image.isNull());
    QCoreApplication::processEvents();
}
