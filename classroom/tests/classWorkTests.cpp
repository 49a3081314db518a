// The in-class homework frame: the first colour, the student's moves and their numbers,
// take-backs and their bound, submission, leaving, the action lists, the score and the layout.
#include "platform/ui/testmain/testPaths.h"
#include <QImage>
#include <gtest/gtest.h>

#include "classroom/ClassWorkUnit.h"
#include "classroom/vg_boards_lesson.h"
#include "classroom/zipPackage.h"
#include "go/record/aliasQipu_forkecheng.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/messageBox.h"

namespace {

using classroom::TWorkF;

// A record stream of the kind Type with the moves given, as the homework board brings it.
TMemoryStream WorkStream(go::TEditType Type, const QStringList& Moves)
{
    // The rewind before the return matters: saving leaves the position at the end of the stream,
    // and a reader handed it there would find no record.
    go::forkecheng::TAliasQipu record;
    record.BoardSize = 19;
    record.QipuType = Type;
    for (const QString& m : Moves)
        record.AddToLast(m);
    TMemoryStream stream;
    record.SaveToStream(stream);
    stream.SetPosition(0);
    return stream;
}

// Drives one homework frame without a class around it. Load brings the given moves as a record,
// Click plays the student's part through the board's message, and the words the frame sends out
// gather in Words in the order sent. Words is not emptied by Load, so a comparison with it covers
// the whole test.
class WorkFrame : public ::testing::Test {
protected:
    WorkFrame()
    {
        classroom::UpPackage(testpaths::BuildPath(CLASS_ASSETS_DIR "/vexa/imagesource_student.dat"),
                             Package);
        Work = std::make_unique<TWorkF>(nullptr, Package.get());
        Work->UseManualTimers();
        Work->resize(888, 705);
        Work->show(); // a hidden widget gets its resize events only once shown
        Work->InitF();
        Work->OnSendOut = [this](QString& Msg) { Words.append(Msg); };
        // The recorder is reached through a free function and does not belong to the fixture, so
        // texts left by an earlier test must not count in this one.
        MessageRecorder()->Clear();
    }
    void Load(go::TEditType Type, const QStringList& Moves)
    {
        TMemoryStream stream = WorkStream(Type, Moves);
        Work->LoadWorkFromStream(stream);
    }
    // The student clicks the point of two letters.
    void Click(const char* Letters)
    {
        // The word carries no colour; the frame adds it. A click on pd goes out as "Action STEP
        // B[pd]" or "Action STEP W[pd]", depending on whose turn it is.
        QString word = QStringLiteral("STEP ") + QString::fromLatin1(Letters);
        Work->msgfromboard(word);
    }
    int Steps() const { return Work->selfPu.GetCurrentSteps(); }

    // Declared before Work and therefore destroyed after it, because Work is given only a bare
    // pointer to the package.
    std::unique_ptr<classroom::tZipRecord> Package;
    std::unique_ptr<TWorkF> Work;
    QStringList Words;
};

TEST_F(WorkFrame, FirstColourComesFromTheRecordKindAndTheButtons)
{
    const struct {
        go::TEditType Type;
        bool BlackFirst;
    } cases[] = {{go::TEditType(classroom::teSihuo1), true},
                 {go::teNormal, false},
                 {go::teSihuo, false},
                 {go::teSelection, false}};
    // One frame takes all four records in turn, so each load must also undo the buttons of the one
    // before: the second case expects white right after the first has set black.
    for (const auto& c : cases) {
        Load(c.Type, {"B[dd]"});
        EXPECT_EQ(Work->RadioButton1->isChecked(), c.BlackFirst) << int(c.Type);
        EXPECT_EQ(Work->RadioButton2->isChecked(), !c.BlackFirst);
    }
    // The student's choice counts before the first move and again after taking back to it.
    Work->RadioButton1->setChecked(true);
    Click("pd");
    Click("pp");
    // Two take-backs remove pp and pd and leave only the given B[dd], so the colour buttons count
    // again and qq goes out as white.
    Work->Image3MouseUp();
    Work->Image3MouseUp();
    EXPECT_TRUE(Work->NowFirstStep);
    Work->RadioButton2->setChecked(true);
    Click("qq");
    EXPECT_EQ(Words, (QStringList{"Action STEP B[pd]", "Action STEP W[pp]", "Action Undo",
                                  "Action Undo", "Action STEP W[qq]"}));
}

TEST_F(WorkFrame, StudentMovesAreNumberedFromOneAndTakenBackDownToTheGivenOnes)
{
    Load(go::teNormal, {"B[dd]", "W[pp]"});
    EXPECT_EQ(Work->InitStep, 2);
    EXPECT_EQ(Work->theBoard->CountStart, 2);
    EXPECT_TRUE(Work->theBoard->WriteCount());
    Click("pd");
    Click("dp");
    Click("qd");
    EXPECT_EQ(Steps(), 5);
    // The numbers drawn are the move numbers less the given moves: 1 to 3 for the student's.
    const auto& numbers = Work->theBoard->NumericBoard().Board;
    // The array is indexed by row first and from zero. With two given moves, pd is move 3 and
    // shows as 3 - 2 = 1, while the given W[pp], move 2, comes to 0 at most.
    const auto shown = [&numbers, this](int Column, int Row) {
        return numbers[size_t(Row - 1)][size_t(Column - 1)] - Work->theBoard->CountStart;
    };
    // The point letters skip "i": p is the fifteenth column, q the sixteenth.
    EXPECT_EQ(shown(15, 4), 1);
    EXPECT_EQ(shown(4, 15), 2);
    EXPECT_EQ(shown(16, 4), 3);
    EXPECT_LE(shown(4, 4), 0);
    EXPECT_LE(shown(15, 15), 0);

    // Four take-backs meet three student moves: the fourth must neither remove a given move nor
    // send a word, hence three undo words.
    for (int i = 0; i < 4; ++i)
        Work->Image3MouseUp();
    EXPECT_EQ(Steps(), 2) << "the given moves stay";
    EXPECT_EQ(Words.count("Action Undo"), 3);
    EXPECT_TRUE(Work->NowFirstStep);
}

TEST_F(WorkFrame, RecordWithoutMovesLeavesNumberingOff)
{
    Load(go::teNormal, {});
    EXPECT_EQ(Work->InitStep, 0);
    EXPECT_FALSE(Work->theBoard->WriteCount());
}

TEST_F(WorkFrame, AfterSubmissionOnlyLeavingWorks)
{
    Load(go::teNormal, {"B[dd]"});
    Click("pd");
    // The answers are used up in order: the first click is declined and changes nothing, the
    // second is confirmed and submits.
    MessageRecorder()->Answers = {mrNo, mrYes};
    Work->Image4Click();
    EXPECT_FALSE(Work->WorkFinished);
    Work->Image4Click();
    EXPECT_TRUE(Work->WorkFinished);
    EXPECT_FALSE(Work->Layout8->isHidden());
    EXPECT_FALSE(Work->Image5->isHidden());
    EXPECT_TRUE(Work->BitmapListAnimation1.Enabled());
    EXPECT_EQ(Work->Layout8->geometry(), Work->theBoard->geometry());

    // Neither call may have an effect now. The steps stay at 2, one given and one played, and the
    // question to submit appears just twice in the texts below.
    Work->Image3MouseUp();
    Work->Image4Click();
    EXPECT_EQ(Steps(), 2);
    MessageRecorder()->Answers = {mrNo, mrYes};
    // Leaving still asks each time after submission, and only the confirmed second click sends
    // "Out 1".
    Work->Image6Click();
    Work->Image6Click();
    EXPECT_EQ(MessageRecorder()->Texts(),
              (QStringList{"确认要提交作业?", "确认要提交作业?", "确定要离开语音房间?",
                           "确定要离开语音房间?"}));
    EXPECT_EQ(Words, (QStringList{"Action STEP W[pd]", "Finish", "Out 1"}));
}

TEST_F(WorkFrame, ActionListsReplayWithoutReporting)
{
    Load(go::teNormal, {"B[dd]"});
    // Actions are separated by backquotes and run in order: one given move, plus one, less one,
    // leaves 1 step.
    Work->ReceiveWorkActions("STEP W[pd]`Undo`Finish");
    EXPECT_EQ(Steps(), 1);
    EXPECT_TRUE(Work->WorkFinished);
    EXPECT_FALSE(Work->Layout8->isHidden());
    EXPECT_TRUE(Words.isEmpty());

    // Loading again must clear the submission left by the first list, or WorkFinished would still
    // be true below.
    Load(go::teNormal, {"B[dd]"});
    // Spaces around an action are ignored and the unknown "Wave 3" is passed over, so two moves
    // join the given one for 3 steps.
    Work->ReceiveWorkActions(" STEP W[pd] ` Wave 3 `STEP B[qq]`Score 4");
    EXPECT_EQ(Steps(), 3);
    EXPECT_FALSE(Work->NowFirstStep);
    EXPECT_FALSE(Work->Image1->isHidden());
    EXPECT_FALSE(Work->WorkFinished) << "a score does not submit";

    Load(go::teNormal, {"B[dd]"});
    // Actions take effect one at a time with no rollback: W[pd] is already on the board when
    // "four" fails to convert, which ends the list.
    EXPECT_THROW(Work->ReceiveWorkActions("STEP W[pd]`Score four`STEP B[qq]"), EConvertError);
    EXPECT_EQ(Steps(), 2) << "the actions before the bad score stay, those after it do not come";
}

TEST_F(WorkFrame, ScoreShowsItsPictureFromThePackage)
{
    Load(go::teNormal, {"B[dd]"});
    Work->SetScore(3);
    EXPECT_FALSE(Work->Layout8->isHidden());
    // A score shares Layout8 with the submission notice but swaps its content: the picture in
    // Image1 replaces Image5 and its animation.
    EXPECT_TRUE(Work->Image5->isHidden());
    EXPECT_FALSE(Work->BitmapListAnimation1.Enabled());
    TMemoryStream member;
    ASSERT_TRUE(Package->LoadFileFromPackage("score3.png", member));
    EXPECT_EQ(Work->Image1->Picture(), QImage::fromData(member.Bytes()));
    // The picture of score 3 is still set when the loop starts, so a score without a picture has
    // to clear it, not just skip loading.
    for (int bad : {0, 6, -1}) {
        Work->SetScore(bad);
        EXPECT_TRUE(Work->Image1->Picture().isNull()) << bad;
        EXPECT_FALSE(Work->Layout8->isHidden());
    }
    TWorkF bare;
    bare.InitF();
    bare.SetScore(3);
    EXPECT_TRUE(bare.Image1->Picture().isNull()) << "no package";
}

TEST_F(WorkFrame, LayoutSplitsTheBoardAreaAndThePanel)
{
    // Board area and panel fill the width: 600 + 100 = 700 and 839 + 361 = 1200. The panel's box
    // keeps its proportions, limited by the width in the first case (100 by 192) and by the height
    // in the second (313 by 600).
    const struct {
        QSize Size;
        QRect Board;
        int Panel;
        QSize PanelBox;
    } cases[] = {
        {{700, 600}, {0, 0, 600, 600}, 100, {100, 192}},
        {{1200, 600}, {0, 0, 839, 600}, 361, {313, 600}},
    };
    for (const auto& c : cases) {
        Work->resize(c.Size);
        EXPECT_EQ(Work->Layout2->geometry(), c.Board);
        EXPECT_EQ(Work->Layout3->width(), c.Panel);
        EXPECT_EQ(Work->Layout4->size(), c.PanelBox);
        const int side = std::min(c.Board.width(), c.Board.height()) - 10;
        EXPECT_EQ(Work->theBoard->size(), QSize(side, side));
        // The floating-point rectangle gives the true middle, where QRect would cut it to whole
        // pixels. The tolerance of 1 is for the odd width: a side of 590 in 839 leaves 124.5 on
        // the left.
        const QPointF centre = QRectF(Work->theBoard->geometry()).center();
        EXPECT_NEAR(centre.x(), c.Board.width() / 2.0, 1);
        EXPECT_NEAR(centre.y(), c.Board.height() / 2.0, 1);
    }
}

TEST_F(WorkFrame, ReplayShowsTheRecordWithItsButtonsHiddenAndSendsNothing)
{
    // A separate frame without a package, set up as a viewer: submitting and leaving are hidden,
    // while the take-back button stays.
    TWorkF replay;
    replay.resize(888, 705);
    replay.show();
    replay.InitF();
    replay.SetTijiaoVisible(false);
    replay.SetLeaveButtonVisible(false);
    TMemoryStream stream =
        WorkStream(go::TEditType(classroom::teSihuo1), {"B[dd]", "W[pp]", "B[pd]"});
    replay.LoadWorkFromStream(stream);
    EXPECT_TRUE(replay.Image4->isHidden());
    EXPECT_TRUE(replay.Image6->isHidden());
    EXPECT_FALSE(replay.Image3->isHidden());
    EXPECT_EQ(replay.selfPu.GetCurrentSteps(), 3);
    // Row 4, column 15 is pd, the third move, and 1 is black.
    EXPECT_EQ(replay.theBoard->RulesBoard().Board[3][14], 1);
    QString word = QStringLiteral("STEP qq");
    // The click must not add a fourth move, and the take-back finds only given moves, so the
    // record stays at 3 steps.
    replay.msgfromboard(word);
    replay.Image3MouseUp();
    EXPECT_EQ(replay.selfPu.GetCurrentSteps(), 3);
    EXPECT_TRUE(MessageRecorder()->Texts().isEmpty());
}

} // namespace
