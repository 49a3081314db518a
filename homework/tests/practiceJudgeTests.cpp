/*
 * Drives the practice frame with problem records built in memory and with the words a board sends
 * it, then checks the result, message, kept moves and submit line that come out. The fixture
 * builds the frame around one context, sets its timers to manual so that Advance is what moves
 * time, and collects outgoing words and played sounds in lists. A test loads its records first,
 * since the words and buttons that follow act on the loaded problem. Random draws come from a list
 * the test fills, so the effect and the sound chosen are known beforehand.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPropertyAnimation>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "go/board/vg_boards_fordead_work_forstudent.h"
#include "go/record/aliasQipu_fordead_work.h"
#include "go/record/aliasQipu_forplay_work.h"
#include "homework/CustomedHttpThread.h"
#include "homework/FrameTip.h"
#include "homework/homeworkContext.h"
#include "homework/imageData.h"
#include "homework/lylf.h"
#include "homework/tests/scriptedPages.h"
#include "homework/yanjiuF.h"
#include "platform/media/sound.h"
#include "platform/net/tests/loopback.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/testPaths.h"
#include "platform/ui/testmain/windowFit.h"

namespace homework {
namespace judgetest {

// A move: column, row, colour.
struct TMove {
    // Columns and rows count from 1, and colour 1 is black, 2 white: {4, 4, 2} is the move written
    // W[DD]; in an answer.
    uint8_t X, Y, Colour;
};

// A problem record: its moves on the main line, then, when Solution holds any, a solution line
// whose last node ends solved. Tag (the choice list "P" or the chosen points "G") and Comment
// go to the first move.
go::work::TAliasQipu* Record(go::work::TAliasQipu& R, std::initializer_list<TMove> Moves,
                             std::initializer_list<TMove> Solution = {},
                             const QString& Comment = {}, QChar Tag = {},
                             const QString& TagValue = {})
{
    R.BoardSize = 19;
    for (const TMove& m : Moves) {
        R.AddStep(m.X, m.Y, m.Colour);
        // Comment and Tag have to be set while the first move is still the current step; once a
        // second move is added, GetCurrentStep gives that one. With no moves at all, both are
        // dropped.
        if (R.GetTotalSteps() == 1) {
            if (!Comment.isEmpty())
                R.AddCurrentComment(Comment);
            // The default QChar is null, so a call without a Tag leaves the node untagged.
            if (!Tag.isNull())
                static_cast<go::work::TStepNode*>(R.GetCurrentStep())->SetTag(Tag, TagValue);
        }
    }
    if (Solution.size() > 0) {
        R.CreateMainSolve();
        // The solution line starts with the main line's first move: the rest is added.
        bool first = true;
        for (const TMove& m : Solution) {
            if (!first)
                R.AddStep(m.X, m.Y, m.Colour);
            first = false;
        }
        // This comes after the loop because the end mark belongs on the last node added. A
        // solution of one move adds nothing, and the mark goes to the step that CreateMainSolve
        // left current.
        R.GetCurrentStep()->SetEndType(go::tneSolve);
    }
    // The address is that of the caller's own object, so nothing changes owner.
    return &R;
}

// Builds a record that lives only for this call and returns its saved form, so a test loads it
// through the stream reader instead of sharing an object with the frame.
QByteArray JudgeRecordBytes(std::initializer_list<TMove> Moves,
                            std::initializer_list<TMove> Solution = {}, const QString& Comment = {},
                            QChar Tag = {}, const QString& TagValue = {})
{
    go::work::TAliasQipu r;
    Record(r, Moves, Solution, Comment, Tag, TagValue);
    TMemoryStream out;
    r.SaveToStream(out);
    return out.Bytes();
}

// Holds what the frame points into (context, images, tip frame, streams) as members, so these
// outlive each call that hands them over. TearDown destroys the frame before any of them goes.
class PracticeJudgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder is shared by the whole program, so messages from an earlier test are
        // dropped first.
        MessageRecorder()->Clear();
        SetSoundRecorder(&Sounds);
        // The slash at the end is needed: file names such as donghua/b21.png are joined straight
        // onto this folder.
        FContext.ProgramFolder = FDir.path() + u'/';
        QDir(FDir.path()).mkpath("qmvr");
        QDir(FDir.path()).mkpath("donghua");
        FContext.CurrentRoleId = "0";
        FContext.ImageData = &FImages;
        FContext.TipFrame = FTip.get();
        // Each random number is taken from the test's list in turn (the lowest when empty).
        FContext.RandomSource = [this](int32_t Low, int32_t) {
            return Randoms.isEmpty() ? Low : Randoms.takeFirst();
        };
        Frame = std::make_unique<TlylFrame>(FContext, nullptr);
        Frame->resize(TlylFrame::DesignWidth, TlylFrame::DesignHeight);
        // Everything the frame sends out lands in Words in order, which lets a test check that the
        // submit line goes before the close.
        Frame->OnSendOut = [this](QString& Msg) { Words << Msg; };
        for (go::TBoardTimer* t : {&Frame->Timer1, &Frame->Timer2, &Frame->Timer3, &Frame->Timer4})
            t->SetManual();
        Frame->prepare();
        Frame->xBoard->FNextStepTimer.SetManual();
    }
    void TearDown() override
    {
        // The order matters: the frame goes while the objects it uses still exist, then its
        // threads get up to 20 seconds to end, and only then is the runner released.
        Frame.reset();
        EXPECT_TRUE(loopback::WaitUntil(
            [] {
                // Exists is asked first, so a test that started no thread does not call
                // GetInstance just to count none.
                return !THttpThreadRunner::Exists() ||
                       THttpThreadRunner::GetInstance().ThreadCount() == 0;
            },
            20000));
        THttpThreadRunner::ReleaseInstance();
        // Sounds is a member and dies with the fixture, so the global recorder must not go on
        // pointing at it.
        SetSoundRecorder(nullptr);
    }

    // Record streams handed over in work mode (source 2).
    void LoadStreams(const QList<QByteArray>& Records)
    {
        // Streams are appended under the names "1", "2" and so on, counting on from what the list
        // holds. A test that loads twice must clear FStreams first, or the earlier problems come
        // along.
        for (const QByteArray& bytes : Records) {
            auto s = std::make_unique<TMemoryStream>();
            s->WriteBuffer(bytes);
            FStreams.AddObject(QString::number(FStreams.Count() + 1), std::move(s));
        }
        FContext.PracticeWorkMode = true;
        FContext.PracticeSubmitEnabled = true;
        // prepare runs again here because the mode flags have changed since SetUp called it, and
        // it has to come before the load.
        Frame->prepare();
        Frame->LoadTeacherExercise(&FStreams, false, 1);
    }
    // Record texts of a platform homework (source 3).
    void LoadPlatform(const QStringList& Texts)
    {
        // The homework is kept in a member because the frame gets a bare pointer; a local object
        // would be gone when this method returns.
        FPlat = std::make_unique<TPlatHomework>(int32_t(Texts.size()));
        for (int i = 0; i < Texts.size(); ++i)
            FPlat->SetQuestion(i, Texts[i]);
        FContext.PracticeWorkMode = true;
        FContext.PracticeSubmitEnabled = true;
        Frame->prepare();
        Frame->LoadPlatformHomework(FPlat.get());
    }
    static QString Text(std::initializer_list<TMove> Moves, const QString& Comment = {})
    {
        go::work::TAliasQipu r;
        Record(r, Moves, {}, Comment);
        // The last move added is the current step, so the text up to it holds the whole line.
        return r.GetToCurrent(true);
    }
    void Say(const QString& Word)
    {
        // The frame is given a copy of its own, so the caller's word stays as it was.
        QString w = Word;
        Frame->JudgeBoardMessage(w);
    }
    // Gives 0 for unanswered, 1 for right and 2 for wrong; -1 means there is no problem with that
    // index, so a failed load does not look like an unanswered problem.
    int32_t Result(int i = 0) const { return Frame->FAnswerArray.value(i, -1); }
    QString Message() const { return Frame->Text2->text(); }
    // Writes effect pictures (frames 1 to Frames of effect n) and the sounds.
    void WriteEffect(bool Right, int n, int Frames)
    {
        for (int k = 1; k <= Frames; ++k) {
            // Each frame is one pixel wider than the one before, so a test can tell by width which
            // is shown: 201 is frame 1.
            QImage picture(200 + k, 100, QImage::Format_ARGB32);
            picture.fill(Qt::red);
            // A failed assertion leaves only this helper, not the calling test. The names run
            // side, effect, frame: b23.png is frame 3 of effect 2 for a right answer, and a stands
            // for wrong.
            ASSERT_TRUE(picture.save(
                FContext.ProgramFolder +
                QStringLiteral("donghua/%1%2%3.png").arg(Right ? "b" : "a").arg(n).arg(k)));
        }
    }
    void WriteSounds()
    {
        for (const char* kind : {"dui", "cuo"})
            for (int m = 1; m <= 5; ++m) {
                QFile f(FContext.ProgramFolder +
                        QStringLiteral("donghua/%1-%2.wav").arg(kind).arg(m));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                // The length 16 is given because the literal contains zero bytes, at which a plain
                // conversion would stop. With the 28 zeros the file has the 44 bytes of a WAV
                // header and no samples.
                f.write(QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) + QByteArray(28, '\0'));
            }
    }

    QTemporaryDir FDir;
    THomeworkContext FContext;
    TImageDataModule FImages;
    std::unique_ptr<TTipFrame> FTip = std::make_unique<TTipFrame>();
    TSoundRecorder Sounds;
    TPuStreamList FStreams;
    THomeworkList FWorks;
    std::unique_ptr<TPlatHomework> FPlat;
    std::unique_ptr<TlylFrame> Frame;
    // Taken from the front, one number per draw, so the order of the entries must match the order
    // in which the code draws.
    QList<int32_t> Randoms;
    QStringList Words;
};

} // namespace judgetest

using judgetest::JudgeRecordBytes;
using judgetest::PracticeJudgeTest;

TEST_F(PracticeJudgeTest, WordsAreJudgedAsTheTableSays)
{
    const QString wrong = QStringLiteral("很抱歉,你答错了!");
    const QString goOn = QStringLiteral("正确,请继续选点!");
    const QString right = QStringLiteral("恭喜你，答对了!");
    struct Case {
        const char* Name;
        QStringList Words;
        go::TNodeEndType End; // given to the current node before the words
        int32_t Result;       // the problem's result afterwards
        QString Message;      // empty: the opening message stays
        QString Moves;        // the moves kept
        bool Locked;          // the board takes no clicks
    } cases[] = {
        {"a matched move is kept only", {"FSTEP B[CD];"}, go::tneNone, 0, {}, "B[CD];", false},
        {"a move outside the record",
         {"FSTEP B[CD];", "NULL B[CD];"},
         go::tneNone,
         2,
         wrong,
         "B[CD];",
         true},
        {"a right point, more to find", {"CHOSENVALID"}, go::tneNone, 0, goOn, {}, false},
        {"every point found", {"CHOSENOK"}, go::tneNone, 1, right, {}, true},
        {"a wrong point", {"CHOSENWRONG"}, go::tneNone, 2, wrong, {}, true},
        {"a solved end", {"1"}, go::tneSolve, 1, right, {}, true},
        {"a wrong end", {"1"}, go::tneError, 2, wrong, {}, true},
        {"a plain node", {"1"}, go::tneNone, 0, {}, {}, false},
        {"dead counts", {"BLACKD 3", "WHITED 2"}, go::tneSolve, 0, {}, {}, false},
        {"server words", {"909 x", "908 y", "99"}, go::tneSolve, 0, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FStreams.Clear();
        LoadStreams({JudgeRecordBytes({{3, 3, 1}, {15, 15, 2}})});
        // Read after the load and before any word, as the cases with an empty Message expect this
        // text to be still there.
        const QString opening = Message();
        // The word "1" carries no verdict itself: the same word gives right, wrong or nothing
        // depending on the end type of the current node, so it is set before the words are said.
        Frame->selfPu->GetCurrentStep()->SetEndType(c.End);
        for (const QString& w : c.Words)
            Say(w);
        EXPECT_EQ(Result(), c.Result);
        EXPECT_EQ(Message(), c.Message.isEmpty() ? opening : c.Message);
        // FSTEP and NULL name the same move in the second case, yet it is kept once: FSTEP records
        // it and NULL judges it.
        EXPECT_EQ(Frame->FAnswerStepArray.value(0), c.Moves);
        EXPECT_EQ(Frame->xBoard->CanClick, !c.Locked);
        // A wrong move outside the record is placed on the board.
        if (c.Words.contains("NULL B[CD];")) {
            // The letters count from A as 1, so CD is column 3, row 4.
            EXPECT_EQ(Frame->selfPu->GetCurrentStep()->x, 3);
            EXPECT_EQ(Frame->selfPu->GetCurrentStep()->y, 4);
        }
        // The same frame serves all the cases, so the practice is left before the next case loads
        // its record.
        Frame->Image6Click();
    }
}

TEST_F(PracticeJudgeTest, FreeMovesOfACustomRecordAlternateFromTheStartingColour)
{
    auto s = std::make_unique<TMemoryStream>();
    s->WriteBuffer(JudgeRecordBytes({{3, 3, 1}}));
    FStreams.AddObject("1", std::move(s));
    auto work = std::make_unique<TSingleHomeWork>();
    work->FileSource = "2";
    work->NeedResponse = "1";
    work->BlackFirst = "1"; // white starts
    // The work is filed under the same name and position as its stream, so the two lists describe
    // the same problem.
    FWorks.AddObject("1", std::move(work));
    FContext.PracticeWorkMode = true;
    Frame->prepare();
    Frame->LoadArrangedExercise(&FStreams, &FWorks, false, 1);
    // These words carry no colour, so the frame supplies it: white starts and each move takes the
    // other colour, which gives W, B, W although the record's own move is black.
    Say("STEP QD");
    Say("STEP RD");
    Say("STEP SD");
    EXPECT_EQ(Frame->FAnswerStepArray.value(0), "W[QD];B[RD];W[SD];");
    EXPECT_EQ(Frame->selfPu->GetCurrentStep()->sColor, 2);
}

TEST_F(PracticeJudgeTest, PlatformCommentsJudgeUnlessTheAnswerWasWatched)
{
    LoadPlatform({Text({{3, 3, 1}}), Text({{5, 5, 1}})});
    ASSERT_EQ(Frame->ProblemCount(), 2);
    // A comment reached on the board: "恭喜" right, "遗憾" or "抱歉" wrong.
    Frame->selfPu->GetCurrentStep()->SetComment(QStringLiteral("恭喜过关"));
    Say("1");
    EXPECT_EQ(Result(0), 1);
    EXPECT_EQ(Message(), QStringLiteral("恭喜过关"));
    // After the answer button the comment only shows.
    Frame->Image4Click();
    // Redo brings the result back from 1 to 0. Without this the zero expected after the answer
    // button could not show that the comment did no judging.
    Frame->Timer3.Advance(300);
    EXPECT_EQ(Result(0), 0);
    Frame->Image5Click();
    Frame->selfPu->GetCurrentStep()->SetComment(QStringLiteral("很遗憾"));
    Say("1");
    EXPECT_EQ(Result(0), 0);
    EXPECT_EQ(Message(), QStringLiteral("很遗憾"));
    // Moving on allows it again.
    Frame->Image3MouseUp();
    // Time is moved on before selfPu is used again, so that the timed part of the change of
    // problem is over and the comment goes to the second problem's node.
    Frame->Timer3.Advance(300);
    Frame->selfPu->GetCurrentStep()->SetComment(QStringLiteral("抱歉"));
    Say("1");
    EXPECT_EQ(Result(1), 2);
    // The platform submit line is the number right.
    Frame->Image12Click();
    // The first problem was reset to 0 and the second is wrong, so the number right is 0. Unlike
    // the line for record streams, this one has no total and no moves.
    EXPECT_EQ(Words, (QStringList{"submit 0", "close"}));
}

TEST_F(PracticeJudgeTest, ScoresRoundHalvesToEven)
{
    struct Case {
        // Halves go to the even neighbour: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives
        // 38, 5 of 8 is 62.5 and gives 62, 7 of 8 is 87.5 and gives 88. One of 3 is 33.3 and
        // rounds down as usual.
        int Total, Right, Score;
    } cases[] = {{8, 1, 12},  {8, 3, 38}, {8, 5, 62}, {8, 7, 88},
                 {3, 3, 100}, {3, 0, 0},  {3, 1, 33}};
    for (const Case& c : cases) {
        FStreams.Clear();
        QList<QByteArray> records;
        for (int i = 0; i < c.Total; ++i)
            records << JudgeRecordBytes({{3, 3, 1}});
        LoadStreams(records);
        // The results are written straight into the array, since only the arithmetic is tested and
        // no effect should start.
        for (int i = 0; i < c.Right; ++i)
            Frame->FAnswerArray[i] = 1;
        // Only the head of the line is compared, as the entries of the single problems follow it.
        // Three right of 8 must begin with "submit 38 8|3|".
        EXPECT_TRUE(Frame->SubmitLine().startsWith(
            QStringLiteral("submit %1 %2|%3|").arg(c.Score).arg(c.Total).arg(c.Right)))
            << Frame->SubmitLine().toStdString();
        Frame->Image6Click();
    }
}

TEST_F(PracticeJudgeTest, SubmitSendsTheLineThenLeaves)
{
    LoadStreams({JudgeRecordBytes({{3, 3, 1}}), JudgeRecordBytes({{4, 4, 1}})});
    Say("FSTEP B[CD];");
    // The result comes from this word, while the move kept for the submit line came from FSTEP
    // before it.
    Say("CHOSENOK");
    Frame->Image12Click();
    // The line reads score, total, number right, then for each problem its result, "~" and its
    // moves. One right of two gives 50, and the untouched second problem ends as "0~" with no
    // moves.
    EXPECT_EQ(Words, (QStringList{"submit 50 2|1|1~B[CD];|0~", "close"}));
    EXPECT_FALSE(FContext.PracticeWorkMode);

    // No problems: nothing to divide by.
    Words.clear();
    FStreams.Clear();
    // Loading also turns work mode on again, which the first submit had turned off.
    LoadStreams({});
    Frame->Image12Click();
    EXPECT_EQ(Words, (QStringList{"submit 0 0|0|", "close"}));
}

TEST_F(PracticeJudgeTest, ChoicesAreShownChosenOnceMarkedAndReset)
{
    // The tag value is split at the backquotes into the number of choices, their texts and the
    // position of the right one. The first record has two choices with 1 right, the second three
    // with 3 right.
    LoadStreams({JudgeRecordBytes({{3, 3, 1}}, {}, {}, u'P', QStringLiteral("2`甲`乙`1")),
                 JudgeRecordBytes({{3, 3, 1}}, {}, {}, u'P', QStringLiteral("3`一`二`三`3")),
                 JudgeRecordBytes({{3, 3, 1}}, {}, {}, u'P', QStringLiteral("x`a`b"))});
    EXPECT_FALSE(Frame->lyt_answerDashboard->isHidden());
    EXPECT_FALSE(Frame->img_choiceBackSmall->isHidden());
    EXPECT_TRUE(Frame->img_choiceBackBig->isHidden());
    EXPECT_FALSE(Frame->img_answer2->isHidden());
    EXPECT_TRUE(Frame->img_answer3->isHidden());
    EXPECT_EQ(Frame->txt_answer1->text(), QStringLiteral("甲"));
    EXPECT_EQ(Frame->txt_answer2->text(), QStringLiteral("乙"));
    EXPECT_EQ(Frame->FChooseRightPos, "1");
    // The panel: 479 × 304 scaled by min(width / 650, height / 750), centred at the top.
    const QSize area = Frame->Rectangle1->size();
    // One factor serves both directions, so the panel keeps its shape; its sizes are then cut to
    // whole pixels with int, not rounded, and the expected values do the same.
    const double s = std::min(area.width() / 650.0, area.height() / 750.0);
    EXPECT_EQ(Frame->lyt_answerDashboard->geometry(),
              QRect((area.width() - int(479 * s)) / 2, 0, int(479 * s), int(304 * s)));

    // The second is wrong: its mark, the wrong effect, and no second choice.
    Frame->ChooseAnswer(2);
    EXPECT_EQ(Result(), 2);
    EXPECT_FALSE(Frame->lyt_chooseResult->isHidden());
    EXPECT_EQ(Frame->lyt_chooseResult->Picture(), FImages.practiceSkin_imageList.Bitmap(2));
    // The two centres may differ by a couple of pixels, because halving whole sizes loses the odd
    // one.
    EXPECT_LE(
        (Frame->lyt_chooseResult->geometry().center() - Frame->lyt_answer2->geometry().center())
            .manhattanLength(),
        2);
    // Position 1 is the right choice, but the first choice stands: the result must stay 2.
    Frame->ChooseAnswer(1);
    EXPECT_EQ(Result(), 2);
    // The answer button marks the right one.
    Frame->Image5Click();
    EXPECT_EQ(Frame->lyt_chooseResult->Picture(), FImages.practiceSkin_imageList.Bitmap(3));
    EXPECT_LE(
        (Frame->lyt_chooseResult->geometry().center() - Frame->lyt_answer1->geometry().center())
            .manhattanLength(),
        2);

    // Three choices on the big background; a problem change resets the first problem's.
    Frame->Image3MouseUp();
    Frame->Timer3.Advance(300);
    EXPECT_FALSE(Frame->img_choiceBackBig->isHidden());
    EXPECT_TRUE(Frame->img_choiceBackSmall->isHidden());
    EXPECT_TRUE(Frame->lyt_chooseResult->isHidden());
    EXPECT_FALSE(Frame->FHasChooseAnswer);
    EXPECT_EQ(Frame->FChooseRightPos, "3");
    Frame->ChooseAnswer(3);
    // The second problem takes a choice although the first was already answered, so the mark that
    // a choice was made belongs to the problem shown and not to the whole practice.
    EXPECT_EQ(Result(1), 1);

    // A count that is no number shows nothing.
    Frame->Image3MouseUp();
    Frame->Timer3.Advance(300);
    EXPECT_TRUE(Frame->lyt_answerDashboard->isHidden());
    EXPECT_TRUE(Frame->img_answer1->isHidden());
    // With no usable count the right position falls back to "0", which matches none of the
    // choices, as they count from 1.
    EXPECT_EQ(Frame->FChooseRightPos, "0");
}

TEST_F(PracticeJudgeTest, EffectStepsItsFramesAndHidesAfterThreeSeconds)
{
    WriteSounds();
    struct Case {
        // The cases take both effect lengths on both sides: the effects numbered up to 3 have 3
        // frames, the later ones 8.
        bool Right;
        int Animation, Frames;
    } cases[] = {{true, 2, 3}, {true, 5, 8}, {false, 7, 8}, {false, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Animation);
        WriteEffect(c.Right, c.Animation, c.Frames);
        Sounds.Files.clear();
        // The effect is drawn first and the sound second: with {2, 4} a right answer shows b21.png
        // onwards and plays dui-4.wav.
        Randoms = {c.Animation, 4};
        Frame->ShowAnswerEffect(c.Right);
        EXPECT_EQ(Frame->FNowPng, c.Animation);
        EXPECT_FALSE(Frame->lyt_answerEffect->isHidden());
        // 4/5 of the area's width at the picture's ratio (201 × 100), or its height.
        const QSize area = Frame->lyt_answerEffect->size();
        // Whole-number arithmetic in the same order as the frame's. An area 1000 wide gives w =
        // 800 and h = 398; if it is only 300 high, h becomes 300 and w 603.
        int w = area.width() * 4 / 5, h = w * 100 / 201;
        if (h > area.height()) {
            h = area.height();
            w = h * 201 / 100;
        }
        EXPECT_EQ(Frame->Image10->size(), QSize(w, h));
        EXPECT_EQ(Sounds.Files.size(), 1);
        EXPECT_TRUE(Sounds.Files.value(0).endsWith(
            QStringLiteral("donghua/%1-4.wav").arg(c.Right ? "dui" : "cuo")));
        // ShowAnswerEffect has put up frame 1 already, so the first tick must bring frame 2.
        for (int k = 2; k <= c.Frames; ++k) {
            Frame->Timer4.Advance(300);
            EXPECT_EQ(Frame->FCurPngTurn, k);
        }
        // One tick past the last frame starts over at 1, and the width of 201 shows that the
        // picture went back too, not just the counter.
        Frame->Timer4.Advance(300);
        EXPECT_EQ(Frame->FCurPngTurn, 1);
        EXPECT_EQ(Frame->Image10->Picture().width(), 201);
        // Timer2 alone ends the effect. The ticks given to Timer4 above do not count towards its
        // 3000, and at 2000 the effect must still show.
        Frame->Timer2.Advance(2000);
        EXPECT_FALSE(Frame->lyt_answerEffect->isHidden());
        Frame->Timer2.Advance(1000);
        EXPECT_TRUE(Frame->lyt_answerEffect->isHidden());
        EXPECT_FALSE(Frame->Timer4.Enabled());
    }
}

TEST_F(PracticeJudgeTest, MissingFilesLeaveTheRestOfTheEffect)
{
    LoadStreams({JudgeRecordBytes({{3, 3, 1}})});
    // No pictures and no sounds: nothing shows or plays, the result is kept.
    Frame->ShowAnswerEffect(true);
    EXPECT_TRUE(Frame->lyt_answerEffect->isHidden());
    EXPECT_TRUE(Sounds.Files.isEmpty());
    EXPECT_EQ(Result(), 1);
    EXPECT_FALSE(Frame->xBoard->CanClick);
    EXPECT_FALSE(Frame->img_homeworkResult->isHidden());
    // Timer2 runs even when there was nothing to show, and it has to end by itself after its 3000.
    Frame->Timer2.Advance(3000);
    EXPECT_FALSE(Frame->Timer2.Enabled());

    // Pictures without sounds: the effect runs silently.
    WriteEffect(false, 1, 3);
    // Randoms is empty, so the lowest number is drawn, which is why effect 1 is the one written.
    // The call replaces the earlier result 1 by 2: ShowAnswerEffect sets the result whatever stood
    // there.
    Frame->ShowAnswerEffect(false);
    EXPECT_FALSE(Frame->lyt_answerEffect->isHidden());
    EXPECT_TRUE(Sounds.Files.isEmpty());
    EXPECT_EQ(Result(), 2);

    // Every button stops the sound and hides the effect.
    WriteSounds();
    // Pictures were written for a wrong answer only, so this call also covers a sound that has no
    // pictures.
    Frame->ShowAnswerEffect(true);
    ASSERT_EQ(Sounds.Open().size(), 1);
    // The id is noted while the sound is open, as closing it takes it off the Open list.
    const TSoundId playing = Sounds.Open().first();
    Frame->Image4Click();
    EXPECT_TRUE(Sounds.Open().isEmpty());
    EXPECT_EQ(Sounds.Closed, (QList<TSoundId>{playing}));
    EXPECT_TRUE(Frame->lyt_answerEffect->isHidden());
    EXPECT_EQ(Result(), 0);
    EXPECT_TRUE(Frame->img_homeworkResult->isHidden());
    EXPECT_TRUE(Frame->xBoard->CanClick);
}

TEST_F(PracticeJudgeTest, TheAnswerReplaysTheSolutionWithoutJudgingIt)
{
    LoadStreams({JudgeRecordBytes({{3, 3, 1}}, {{3, 3, 1}, {4, 4, 2}, {5, 5, 1}})});
    const QString opening = Message();
    Frame->Image5Click();
    EXPECT_TRUE(Frame->Timer1.Enabled());
    EXPECT_FALSE(Frame->xBoard->CanClick);

    // One move a tick to the end of the line, then it stops. Reaching the solved end is the
    // replay's doing: the problem stays unanswered, with no verdict and no effect.
    int ticks = 0;
    // The limit of 10 keeps a timer that does not stop from hanging the test; the exact count is
    // checked afterwards.
    while (Frame->Timer1.Enabled() && ticks < 10) {
        Frame->Timer1.Advance(1000);
        ++ticks;
    }
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(Frame->selfPu->GetCurrentStep()->StepCount, 3);
    EXPECT_EQ(Frame->LastStepCount, 0);
    EXPECT_EQ(Result(), 0);
    EXPECT_EQ(Message(), opening);
    EXPECT_FALSE(Frame->Timer2.Enabled());
    EXPECT_TRUE(Frame->img_homeworkResult->isHidden());
    // Replayed moves must not pass for the student's own: nothing follows the "~".
    EXPECT_EQ(Frame->SubmitLine(), "submit 0 1|0|0~");

    Frame->img_handBackClick();
    EXPECT_EQ(Frame->selfPu->GetCurrentStep()->StepCount, 2);
    // This steps onto the solved end a second time, by hand instead of by the timer, and it must
    // still not count as an answer.
    Frame->img_handForwardClick();
    EXPECT_EQ(Frame->selfPu->GetCurrentStep()->StepCount, 3);
    EXPECT_EQ(Result(), 0);

    // Reloaded by redo, the problem is judged again.
    Frame->Image4Click();
    Frame->selfPu->GetCurrentStep()->SetEndType(go::tneSolve);
    // The same word on a solved node now gives 1, so redo has lifted the ban on judging that the
    // answer button set.
    Say("1");
    EXPECT_EQ(Result(), 1);
}

TEST_F(PracticeJudgeTest, TheSolutionPanelShowsItsButtonsAndClosesToTheButtonsUnderIt)
{
    LoadStreams({JudgeRecordBytes({{3, 3, 1}}, {{3, 3, 1}, {4, 4, 2}})});
    Frame->show();
    Frame->Image5Click();
    ASSERT_FALSE(Frame->lyt_handBoard->isHidden());
    // The panel slides in below the answer button, spanning redo to answer, over the lower row.
    Frame->HandBoardSlide->setCurrentTime(500);
    const QRect redo = Frame->Image4->geometry(), answer = Frame->Image5->geometry();
    const QRect panel = Frame->lyt_handBoard->geometry();
    // QRect's right and bottom are the last pixels inside, hence the + 1 to get the first one
    // beyond the button.
    EXPECT_EQ(panel.topLeft(), QPoint(redo.left(), answer.bottom() + 1));
    EXPECT_EQ(panel.width(), answer.right() + 1 - redo.left());
    // The panel keeps the shape 374 × 163, and that width is also the unit for what lies in it: a
    // panel 187 wide has s = 0.5 and step buttons of 50 × 60.
    EXPECT_EQ(panel.height(), panel.width() * 163 / 374);
    EXPECT_FALSE(Frame->lyt_handBoard->Picture().isNull());
    // Its step buttons have their size and pictures in the panel.
    const double s = panel.width() / 374.0;
    for (THoverPicture* b : {Frame->img_handBack, Frame->img_handForward}) {
        EXPECT_EQ(b->size(), QSize(qRound(99 * s), qRound(120 * s)));
        EXPECT_FALSE(b->NormalPicture().isNull());
        EXPECT_TRUE(Frame->lyt_handBoard->rect().contains(b->geometry()));
    }
    // The close button stands whole over the panel's top right corner and takes the click there.
    const QRect close = Frame->img_handClose->geometry();
    EXPECT_EQ(close.size(), QSize(qRound(51 * s), qRound(49 * s)));
    // The button begins 16 above the panel and ends at 352 + 51 = 403, past the panel's width of
    // 374. Qt cuts a child off at its parent's edge, so it has to be a sibling of the panel to
    // show whole.
    EXPECT_EQ(close.topLeft(), panel.topLeft() + QPoint(qRound(352 * s), qRound(-16 * s)));
    EXPECT_FALSE(Frame->img_handClose->NormalPicture().isNull());
    // The frame's own widget that takes a click at At.
    auto onTop = [this](QPoint At) {
        // childAt gives the innermost widget and passes over hidden ones. The loop climbs to the
        // direct child of Layout1, or ends with null where nothing lies.
        QWidget* w = Frame->Layout1->childAt(At);
        while (w && w->parentWidget() != Frame->Layout1)
            w = w->parentWidget();
        return w;
    };
    EXPECT_EQ(onTop(close.center()), Frame->img_handClose);
    const QPoint back = Frame->Image6->geometry().center();
    // The open panel covers this button. That is asserted first, so that the check after closing
    // proves the click gets through again.
    ASSERT_EQ(onTop(back), Frame->lyt_handBoard);

    Frame->img_handClose->Click();
    EXPECT_TRUE(Frame->lyt_handBoard->isHidden());
    EXPECT_TRUE(Frame->img_handClose->isHidden());
    EXPECT_EQ(onTop(back), Frame->Image6);
}

TEST_F(PracticeJudgeTest, TheAnswerShowsChosenPoints)
{
    LoadStreams({JudgeRecordBytes({{3, 3, 1}}, {}, {}, u'G', QStringLiteral("DDEE"))});
    Frame->Image5Click();
    EXPECT_EQ(Frame->xBoard->GetCurrentChosenPoint(), "DDEE");
    // There is no solution line to replay here, so the points are set at once and the replay timer
    // stays off.
    EXPECT_FALSE(Frame->Timer1.Enabled());
}

TEST_F(PracticeJudgeTest, StudyOpensOnThePositionReached)
{
    LoadStreams({JudgeRecordBytes({{3, 3, 1}, {4, 4, 2}})});
    // The height decides the scale, 700 / 750, so the study panel of 900 × 700 becomes 840 × 653.
    windowfit::Resize(*Frame, QSize(1000, 700));
    Frame->resizeFrame();
    Frame->Image7Click();
    EXPECT_FALSE(Frame->yanjiuLayout->isHidden());
    // While the study panel is open the practice under it must take no input; closing the panel
    // enables it again.
    EXPECT_FALSE(Frame->Layout1->isEnabled());
    // 1000 / 700 is above 9 / 7: scaled by the height.
    EXPECT_EQ(Frame->yanjiuLayout->size(),
              QSize(qRound(900 * 700 / 750.0), qRound(700 * 700 / 750.0)));
    ASSERT_NE(Frame->yanjiuFrame, nullptr);
    ASSERT_NE(Frame->yanjiuFrame->selfPu->GetCurrentStep(), nullptr);
    // A panel over the practice frame, not a second page.
    EXPECT_TRUE(windowfit::Fits(*Frame, {.Pages = true}));
    // The practice buttons under the study frame do not show through it: where none of the
    // study frame's own parts lies, its panel does.
    const QImage shot = Frame->grab().toImage();
    // Counts the buttons whose pixel was really compared. Since the loop may skip some, a count of
    // 0 would mean that nothing was tested.
    int covered = 0;
    for (const QWidget* b :
         {static_cast<QWidget*>(Frame->Image2), static_cast<QWidget*>(Frame->Image3),
          static_cast<QWidget*>(Frame->Image4), static_cast<QWidget*>(Frame->Image5),
          static_cast<QWidget*>(Frame->Image6)}) {
        // The same point is needed twice: in the frame's coordinates to read the grabbed picture,
        // and in the study frame's to see what lies there.
        const QPoint at = b->mapTo(Frame.get(), b->rect().center());
        const QPoint inStudy = Frame->yanjiuFrame->mapFrom(Frame.get(), at);
        if (!Frame->yanjiuFrame->rect().contains(inStudy) || Frame->yanjiuFrame->childAt(inStudy))
            continue;
        ++covered;
        EXPECT_EQ(shot.pixelColor(at), QColor::fromRgba(TyanjiuFrame::PanelColour))
            << b->objectName().toStdString();
    }
    EXPECT_GT(covered, 0);
    // OnSendOut takes its word by reference, so it needs a variable and not a literal.
    QString close = "close";
    Frame->yanjiuFrame->OnSendOut(close);
    EXPECT_TRUE(Frame->yanjiuLayout->isHidden());
    EXPECT_TRUE(Frame->Layout1->isEnabled());
}

TEST_F(PracticeJudgeTest, TheAnswerCheckJudgesFreePlayAndForgetsAnEarlierCheck)
{
    hwtest::TScriptedPages pages;
    const std::string path = "/dudizuzaduz/hezi/zuoye/getzuoyeqipudaan.php";
    // The page answers with the g it was sent, and g follows the work's FileName, so a test picks
    // the server's reply by setting that name. The name "held" is answered with "1".
    pages.On(path, [](const httplib::Request& R) {
        const std::string g = R.get_param_value("g");
        return g == "held" ? QStringLiteral("1") : QString::fromStdString(g);
    });
    pages.On("/held", [](const httplib::Request&) { return QStringLiteral("1"); });
    FContext.WebServiceUrl = pages.Host();
    auto s = std::make_unique<TMemoryStream>();
    s->WriteBuffer(JudgeRecordBytes({{3, 3, 1}}));
    FStreams.AddObject("1", std::move(s));
    auto work = std::make_unique<TSingleHomeWork>();
    work->FileSource = "2";
    work->NeedResponse = "1";
    work->BlackFirst = "0";
    // The list takes over the work, so this plain pointer is kept to change FileName later; it
    // holds as long as FWorks keeps the entry.
    TSingleHomeWork* w = work.get();
    FWorks.AddObject("1", std::move(work));
    FContext.PracticeWorkMode = true;
    Frame->prepare();
    Frame->LoadArrangedExercise(&FStreams, &FWorks, false, 1);
    Say("STEP QD");

    // "1" means right and "0" wrong. The reply "error" is neither: it leaves the problem
    // unanswered and shows a message.
    struct Case {
        const char* G;
        int32_t Result;
        bool Message;
    } cases[] = {{"1", 1, false}, {"0", 2, false}, {"error", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.G);
        // Reset before each case, so that a result left from the case before cannot pass for this
        // one's.
        Frame->FAnswerArray[0] = 0;
        MessageRecorder()->Clear();
        w->FileName = QString::fromLatin1(c.G);
        // Counted before the click, since the reply may be there before the next statement runs.
        const int answered = pages.Answered();
        Frame->img_completeClick();
        // Both conditions are needed: the page may have answered while the frame has yet to take
        // in the reply, and FCheckAnswerThread is cleared when the check is over.
        ASSERT_TRUE(loopback::WaitUntil(
            [&] { return pages.Answered() > answered && !Frame->FCheckAnswerThread; }, 10000));
        EXPECT_EQ(Result(), c.Result);
        EXPECT_EQ(MessageRecorder()->Texts(),
                  c.Message ? QStringList{QStringLiteral("答案验证失败，请检查网络连接！")}
                            : QStringList{});
    }
    // The moves may arrive percent-encoded or plain. BlackFirst is "0", so the single free move is
    // sent as black's.
    EXPECT_TRUE(pages.Requests().last().contains("b=B%5BQD%5D%3B") ||
                pages.Requests().last().contains("b=B[QD];"))
        << pages.Requests().last().toStdString();

    // A check still running is forgotten when a new one starts: its late "1" does nothing.
    Frame->FAnswerArray[0] = 0;
    pages.Hold(path);
    w->FileName = "held";
    Frame->img_completeClick();
    // The first request must have reached the page before the second check starts, otherwise no
    // check would be running to be forgotten.
    ASSERT_TRUE(loopback::WaitUntil([&] { return pages.Waiting() == 1; }, 10000));
    w->FileName = "0";
    Frame->img_completeClick();
    ASSERT_TRUE(loopback::WaitUntil([&] { return pages.Waiting() == 2; }, 10000));
    pages.Release(path);
    // Waiting for all threads to end gives the late "1" its chance to do harm; a shorter wait
    // could read the result too early.
    ASSERT_TRUE(loopback::WaitUntil(
        [] { return THttpThreadRunner::GetInstance().ThreadCount() == 0; }, 10000));
    EXPECT_EQ(Result(), 2);
}

} // namespace homework

namespace homework {

TEST_F(PracticeJudgeTest, AProblemWithItsAnswersInTheSolutionLineIsAnsweredThere)
{
    // The main line holds the position alone; the solution line its answer.
    LoadStreams({JudgeRecordBytes({{3, 3, 1}}, {{3, 3, 1}, {4, 4, 2}})});
    // The indicator is put on the point as the pointer would do it, then clicked, so this answer
    // goes through the board and not through a word said by the test.
    Frame->xBoard->CurX = 4;
    Frame->xBoard->CurY = 4;
    Frame->xBoard->IndicatorClick();
    EXPECT_EQ(Result(), 1) << Message().toStdString();
    // Only the student's move is kept. The solution line's first move belongs to the position and
    // does not appear.
    EXPECT_EQ(Frame->FAnswerStepArray.value(0), "W[DD];");
}

} // namespace homework

namespace homework {

// The asset tool's effect pictures and sounds, as an install holds them.
TEST_F(PracticeJudgeTest, TheAssetToolsEffectsPlayEveryFrameAndSound)
{
    const QString made = testpaths::BuildPath("assets/Velcaro/donghua");
    // The pictures come from a separate build target, so without them the test is skipped and does
    // not fail.
    if (!QDir(made).exists())
        GTEST_SKIP() << "the asset tool's output is not built (target assets)";
    // Copied into the temporary program folder, because that is where the frame looks for them.
    for (const QString& name : QDir(made).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(made + u'/' + name,
                                FContext.ProgramFolder + QStringLiteral("donghua/") + name));
    struct Case {
        bool Right;
        int Count;
    } cases[] = {{true, 6}, {false, 7}};
    for (const Case& c : cases) {
        for (int n = 1; n <= c.Count; ++n) {
            SCOPED_TRACE(n);
            // There are five sounds to a side, so the sound number wraps round: effect 5 plays
            // sound 5, effect 6 sound 1 and effect 7 sound 2.
            Randoms = {n, (n - 1) % 5 + 1};
            Frame->ShowAnswerEffect(c.Right);
            ASSERT_FALSE(Frame->lyt_answerEffect->isHidden());
            EXPECT_FALSE(Frame->Image10->Picture().isNull());
            ASSERT_EQ(Sounds.Open().size(), 1);
            const int frames = n <= 3 ? 3 : 8;
            // Each picture is compared with the one before it, so a frame that is missing or a
            // copy of its neighbour is noticed.
            QImage last = Frame->Image10->Picture();
            for (int k = 2; k <= frames; ++k) {
                Frame->Timer4.Advance(300);
                EXPECT_NE(Frame->Image10->Picture(), last) << k;
                last = Frame->Image10->Picture();
            }
            Frame->Timer4.Advance(300);
            EXPECT_EQ(Frame->FCurPngTurn, 1);
            // The next round expects exactly one open sound, so this one is closed by hand,
            // without waiting for Timer2.
            Frame->CloseSoundPlayers();
            Frame->HideAnswerEffect();
        }
    }
}

} // namespace homework
