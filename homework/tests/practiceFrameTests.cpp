/*
 * Drives two Go frames, one that runs through a list of problems and one for trying out moves from
 * a given position, by calling their click handlers and reading their widgets and fields. Problem
 * records are built in memory, put into a stream list or a package file in a temporary folder, and
 * handed to one of the frame's Load methods. Time moves only when a test advances Timer3, and
 * message boxes are read back from a recorder. The preferences and the bitmaps sit in shared
 * instances, so tests release them wherever an earlier file or skin must not carry over.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>
#include <memory>

#include "common/zipPackage.h"
#include "go/board/vg_boards_fordead_work_forstudent.h"
#include "go/board/vg_boards_forplay_work.h"
#include "go/record/aliasQipu_fordead_work.h"
#include "go/record/aliasQipu_forplay_work.h"
#include "homework/BitmapManager.h"
#include "homework/FrameTip.h"
#include "homework/UserPreferneceManager.h"
#include "homework/chapterSource.h"
#include "homework/homeworkContext.h"
#include "homework/imageData.h"
#include "homework/lylf.h"
#include "homework/tests/pictureBytes.h"
#include "homework/yanjiuF.h"
#include "platform/rtl/encoding.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/paintedRect.h"
#include "platform/ui/testmain/testPaths.h"
#include "platform/ui/testmain/windowFit.h"

namespace homework {
namespace {

using TPracticeMove = std::array<uint8_t, 3>; // column, row, colour

// The bytes of a problem record: its opening comment and moves.
QByteArray PracticeRecordBytes(const QString& Comment, std::initializer_list<TPracticeMove> Moves,
                               int32_t Size = 19)
{
    go::work::TAliasQipu record;
    record.BoardSize = Size;
    // The comment of the first move is the one the problem opens with.
    for (const TPracticeMove& m : Moves) {
        record.AddStep(m[0], m[1], m[2]);
        // The total is 1 only right after the first AddStep, so the comment is added once, while
        // that move is the current one. A record without moves loses its comment.
        if (record.GetTotalSteps() == 1 && !Comment.isEmpty())
            record.AddCurrentComment(Comment);
    }
    TMemoryStream out;
    record.SaveToStream(out);
    return out.Bytes();
}

QByteArray PracticePng(QColor Colour, QSize Size = {40, 30})
{
    return SolidPngBytes(Size, Colour);
}

// Gives each test its own program folder, context and frame. The ids set here decide names used
// further down: series 7, book 1 and chapter 3 appear in the progress key 7_1_3_EX, and the
// chapter number again in the member chapter3.txt.
class PracticeFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder is not owned by the fixture, so messages from an earlier test have to go
        // before this one counts its own.
        MessageRecorder()->Clear();
        QDir(FDir.path()).mkpath("qmvr");
        // File names are appended to this folder directly, as in WriteChapter, so it must end with
        // a slash.
        FContext.ProgramFolder = FDir.path() + u'/';
        FContext.CurrentSeriesID = "7";
        FContext.CurrentBookID = "1";
        FContext.CurrentChapterID = "3";
        FContext.CurrentSeriesNumber = "1";
        FContext.CurrentRoleId = "0";
        FContext.ImageData = &FImages;
        FContext.TipFrame = FTip.get();
        // Drops an instance that may still belong to another test's temporary folder, before the
        // new frame asks for its preferences.
        TUserPreference::ReleaseInstance();
        Frame = std::make_unique<TlylFrame>(FContext, nullptr);
        // At the design size the pixel numbers expected in the tests, such as an area of 615 by
        // 615, hold unscaled.
        Frame->resize(TlylFrame::DesignWidth, TlylFrame::DesignHeight);
        Frame->OnSendOut = [this](QString& Msg) { Words << Msg; };
        // From here on the timer runs only through Advance, which lets a test stop one millisecond
        // before the navigation lock ends.
        Frame->Timer3.SetManual();
        Frame->prepare();
    }
    void TearDown() override
    {
        // The frame goes first, while the shared preferences and bitmaps it works with still
        // exist; the next test then starts with neither.
        Frame.reset();
        TUserPreference::ReleaseInstance();
        TBitmapManager::ReleaseInstance(FContext);
    }

    QString Preferences() const { return FContext.DataFolder() + "preference.pre"; }
    // The chapter package of Count problems "第N题" (members p1 ... pN) under the stored name of
    // the source.
    std::unique_ptr<TSingleChapterItem> WriteChapter(int Count,
                                                     const QList<TPackageMember>& Extra = {})
    {
        auto chapter = std::make_unique<TSingleChapterItem>();
        chapter->ChapterId = "3";
        // The slash would be read as a folder separator if this name were used as it stands, so
        // the package can be found only under the name StoredFileName makes of it.
        chapter->ExerciseSrcName = QStringLiteral("练习/一+二=");
        QList<TPackageMember> members = Extra;
        QStringList names;
        for (int i = 1; i <= Count; ++i) {
            names << QStringLiteral("p%1").arg(i);
            members.append(
                {names.last(), PracticeRecordBytes(QStringLiteral("第%1题").arg(i), {{4, 4, 1}})});
        }
        // Prepending one at a time puts the extras ahead of the problems and in reverse: extras a
        // and b with a Count of 1 give the list b, a, p1.
        for (const TPackageMember& m : Extra)
            names.prepend(m.Name);
        // This member lists the others one per line and so sets the order of the problems,
        // whatever order the members have in the package.
        members.append({"chapter3.txt", names.join("\r\n").toUtf8()});
        WritePackage(FContext.ProgramFolder +
                         chapterSource::StoredFileName(chapter->ExerciseSrcName),
                     members, 1);
        return chapter;
    }
    // Presses a navigation button and lets its lock run out.
    void Next()
    {
        // Without the 300 ms that follow, the next press in a test would find the buttons still
        // locked and move nothing.
        Frame->Image3MouseUp();
        Frame->Timer3.Advance(300);
    }
    void Previous()
    {
        Frame->Image2MouseUp();
        Frame->Timer3.Advance(300);
    }
    // Appends to FStreams and returns that same list, so calls add up: Streams(1) called three
    // times without a Clear leaves three problems, each with the comment of problem 1.
    TPuStreamList& Streams(int Count)
    {
        for (int i = 1; i <= Count; ++i) {
            auto s = std::make_unique<TMemoryStream>();
            s->WriteBuffer(PracticeRecordBytes(QStringLiteral("第%1题").arg(i), {{4, 4, 1}}));
            FStreams.AddObject(QString::number(i), std::move(s));
        }
        return FStreams;
    }
    QStringList Messages() const { return MessageRecorder()->Texts(); }

    QTemporaryDir FDir;
    THomeworkContext FContext;
    TImageDataModule FImages;
    std::unique_ptr<TTipFrame> FTip = std::make_unique<TTipFrame>();
    TPuStreamList FStreams;
    THomeworkList FWorks;
    // Declared after the context, the pictures, the tip and the lists, which it reaches by
    // reference or pointer, so they outlive it.
    std::unique_ptr<TlylFrame> Frame;
    QStringList Words;
};

// Of the stored values tried, only 4 leads to a question. 1 is the start anyway, 10 is the last of
// the ten problems and "abc" is no number, so these open the first problem without asking.
// Declining the offer for 4 also leads to the first problem.
TEST_F(PracticeFrameTest, ChapterPackageResumesFromTheStoredProblem)
{
    struct TCase {
        const char* Stored; // none when null
        bool Prompts;
        bool Sure;
        const char* Counter;
        const char* Shown;
    };
    const TCase cases[] = {
        {nullptr, false, false, "1/10", "第1题"}, {"10", false, false, "1/10", "第1题"},
        {"1", false, false, "1/10", "第1题"},     {"abc", false, false, "1/10", "第1题"},
        {"4", true, true, "4/10", "第4题"},       {"4", true, false, "1/10", "第1题"},
    };
    const auto chapter = WriteChapter(10);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Stored ? c.Stored : "none");
        // Both the file and the loaded instance must go, or the value of the previous case could
        // still be read in the case that stores none.
        QFile::remove(Preferences());
        TUserPreference::ReleaseInstance();
        if (c.Stored)
            TUserPreference::GetInstance(Preferences()).putString("7_1_3_EX", c.Stored);
        Frame->prepare();
        Frame->LoadLocalExercise(*chapter);
        EXPECT_EQ(!Frame->lyt_showMessage->isHidden(), c.Prompts);
        if (c.Prompts) {
            EXPECT_EQ(FTip->txt_msgContent->text(), "您上次做到第4题，是否从此处继续做题？");
            EXPECT_TRUE(Frame->isAncestorOf(FTip.get()));
            c.Sure ? FTip->img_sureBtnClick() : FTip->img_cancelBtnClick();
            EXPECT_TRUE(Frame->lyt_showMessage->isHidden());
        }
        EXPECT_EQ(Frame->Text3->text(), c.Counter);
        EXPECT_EQ(Frame->Text2->text(), c.Shown);
        EXPECT_FALSE(Frame->xBoard->isHidden());
    }
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(PracticeFrameTest, MissingChapterPackageSaysSoAndLoadsNothing)
{
    TSingleChapterItem chapter;
    chapter.ExerciseSrcName = "absent";
    Frame->LoadLocalExercise(chapter);
    // An ASSERT, because the lines after it read element 0 of the list.
    ASSERT_EQ(MessageRecorder()->Messages.size(), 1);
    EXPECT_EQ(MessageRecorder()->Messages[0].Text, "本课无课堂练习");
    EXPECT_EQ(MessageRecorder()->Messages[0].Title, "平台提示");
    EXPECT_TRUE(Frame->xBoard->isHidden());

    // The course data package source has no package anywhere.
    MessageRecorder()->Clear();
    Frame->SetKechengNo(2);
    Frame->loadQipuFromdat();
    EXPECT_EQ(Messages(), QStringList{"本课无课堂练习"});
    EXPECT_TRUE(Frame->xBoard->isHidden());
}

TEST_F(PracticeFrameTest, EachSourceStartsWhereItsOpenerSays)
{
    // The sequence counts from one, so 3 opens the third of five problems; the answer lists get a
    // slot for each problem, not just for those reached.
    Frame->LoadTeacherExercise(&Streams(5), false, 3);
    EXPECT_EQ(Frame->Text3->text(), "3/5");
    EXPECT_EQ(Frame->Text2->text(), "第3题");
    EXPECT_EQ(Frame->FAnswerArray.size(), 5);
    EXPECT_EQ(Frame->FAnswerStepArray.size(), 5);
    // A sequence outside the problems starts at the first.
    for (int32_t bad : {0, 6, -1}) {
        // Reuses FStreams as it is, since another Streams(5) would append five more problems and
        // the counter would read 1/10.
        Frame->prepare();
        Frame->LoadTeacherExercise(&FStreams, false, bad);
        EXPECT_EQ(Frame->Text3->text(), "1/5") << bad;
    }

    // Three places are made and only the first is given a question, yet the counter below reads
    // 1/3: it counts places, not filled ones.
    TPlatHomework work(3);
    go::work::TAliasQipu record;
    record.BoardSize = 19;
    record.AddStep(4, 4, 1);
    record.AddCurrentComment(QStringLiteral("平台题"));
    work.SetQuestion(0, record.GetToCurrent(true));
    Frame->prepare();
    Frame->LoadPlatformHomework(&work);
    EXPECT_EQ(Frame->Text3->text(), "1/3");
    EXPECT_EQ(Frame->Text2->text(), "平台题");
    EXPECT_EQ(Frame->FAnswerArray.size(), 3);

    // A branch after 40 problems counts on from them.
    Frame->prepare();
    // The 40 is added to both halves of the counter: the first of the five streams shows 40 + 1 of
    // 40 + 5, and four steps on it reads 45/45. The text still comes from the fifth stream.
    Frame->LoadExerciseBranch(&FStreams, 40);
    EXPECT_EQ(Frame->Text3->text(), "41/45");
    for (int i = 0; i < 4; ++i)
        Next();
    EXPECT_EQ(Frame->Text3->text(), "45/45");
    EXPECT_EQ(Frame->Text2->text(), "第5题");
}

TEST_F(PracticeFrameTest, ArrangedCustomRecordsPlayFreelyOrAsProblems)
{
    Streams(4);
    // Works and streams are paired by position, so the order of the three calls below decides
    // which problem each work governs.
    auto work = [this](const char* Source, const char* Response, const char* BlackFirst) {
        auto w = std::make_unique<TSingleHomeWork>();
        w->FileSource = Source;
        w->NeedResponse = Response;
        w->BlackFirst = BlackFirst;
        FWorks.AddObject("w", std::move(w));
    };
    work("2", "1", "1"); // free play, white first
    work("2", "0", "0"); // a custom problem
    work("2", "7", "0"); // an answer rule of no known kind: a problem too
    // The fourth stream has no work item: an ordinary problem.
    FContext.PracticeWorkMode = true;
    Frame->LoadArrangedExercise(&FStreams, &FWorks, false, 1);
    EXPECT_FALSE(Frame->img_complete->isHidden());
    EXPECT_TRUE(Frame->Image5->isHidden());
    EXPECT_FALSE(Frame->xBoard->NeedResponse);
    EXPECT_TRUE(Frame->xBoard->IsCustomedExercise);
    EXPECT_EQ(Frame->xBoard->CurrentChessColorForCustom, 2);
    EXPECT_EQ(Frame->selfPu->QipuType, go::teNormal);
    // The student places stones freely, white first and then alternating.
    for (auto [x, y, colour] : {std::array<int, 3>{10, 10, 2}, {11, 11, 1}, {12, 12, 2}}) {
        // IndicatorClick takes no arguments and plays at CurX and CurY, so both have to be set
        // before it.
        Frame->xBoard->CurX = x;
        Frame->xBoard->CurY = y;
        Frame->xBoard->IndicatorClick();
        // Stops the test when no stone was placed, before the lines below follow a null step.
        ASSERT_NE(Frame->selfPu->GetCurrentStep(), nullptr);
        EXPECT_EQ(Frame->selfPu->GetCurrentStep()->x, x);
        EXPECT_EQ(Frame->selfPu->GetCurrentStep()->sColor, colour);
    }
    // Each coordinate is written as a letter counted from A as 0, so 10, 11 and 12 become K, L and
    // M. Colour 2 is written W and colour 1 is written B.
    EXPECT_EQ(Frame->FAnswerStepArray[0], "W[KK];B[LL];W[MM];");

    for (int n : {2, 3, 4}) {
        SCOPED_TRACE(n);
        Next();
        EXPECT_TRUE(Frame->img_complete->isHidden());
        EXPECT_FALSE(Frame->Image5->isHidden());
        EXPECT_TRUE(Frame->xBoard->NeedResponse);
        // Problems 2 and 3 have works with source "2" and stay custom ones although they are
        // answered as problems; problem 4 has no work and is not custom.
        EXPECT_EQ(Frame->xBoard->IsCustomedExercise, n <= 3);
    }
    // A list of problems shorter than the streams pairs only those present.
    FWorks.Clear();
    // FWorks is now empty while four streams remain, so problem 2, which was a custom one above,
    // opens as an ordinary problem.
    Frame->prepare();
    Frame->LoadArrangedExercise(&FStreams, &FWorks, true, 2);
    EXPECT_EQ(Frame->Text3->text(), "2/4");
    EXPECT_FALSE(Frame->Image5->isHidden());
}

TEST_F(PracticeFrameTest, NavigationWrapsLocksAndSavesOnlyChapterProgress)
{
    const auto chapter = WriteChapter(3);
    Frame->LoadLocalExercise(*chapter);
    // Going back from the first problem wraps to the last in silence, while going forward from the
    // last wraps to the first and reports that the end was reached.
    Previous();
    EXPECT_EQ(Frame->Text3->text(), "3/3");
    EXPECT_EQ(Frame->Text2->text(), "第3题");
    EXPECT_EQ(TUserPreference::GetInstance(Preferences()).GetString("7_1_3_EX", {}), "3");
    EXPECT_TRUE(Messages().isEmpty());
    Next();
    EXPECT_EQ(Frame->Text3->text(), "1/3");
    EXPECT_EQ(Messages(), QStringList{"已经做到最后一题！"});
    EXPECT_EQ(TUserPreference::GetInstance(Preferences()).GetString("7_1_3_EX", {}), "1");

    // Within 300 ms of a move the buttons do nothing.
    Frame->Image3MouseUp();
    // One millisecond short of the lock's end, so the two presses after it are ignored. They must
    // not restart the lock either, or the single millisecond added below would not open it.
    Frame->Timer3.Advance(299);
    Frame->Image3MouseUp();
    Frame->Image2MouseUp();
    EXPECT_EQ(Frame->Text3->text(), "2/3");
    Frame->Timer3.Advance(1);
    Frame->Image3MouseUp();
    EXPECT_EQ(Frame->Text3->text(), "3/3");
    Frame->Timer3.Advance(300);

    // Other sources leave the stored position alone.
    Frame->prepare();
    Frame->LoadTeacherExercise(&Streams(2), false, 1);
    Next();
    EXPECT_EQ(Frame->Text3->text(), "2/2");
    // The teacher's list stands at problem 2, so a stored 2 would mean it had written over the
    // chapter's progress; 3 is what the last chapter step left.
    EXPECT_EQ(TUserPreference::GetInstance(Preferences()).GetString("7_1_3_EX", {}), "3");
}

TEST_F(PracticeFrameTest, BrokenProblemsLeaveTheBoardAndTheButtonsWorking)
{
    const QList<TPackageMember> broken = {
        {"bad.SGF", "(;SZ[x];B[aa])"},
        {"garbage", QByteArray("\xb8\x0b\0\0\xff\xff\xff\x7f", 8)},
    };
    const auto chapter = WriteChapter(2, broken);
    Frame->LoadLocalExercise(*chapter);
    // The list is bad.SGF, garbage, p1, p2: the first problem does not read.
    EXPECT_EQ(Frame->Text3->text(), "1/4");
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("Error in LoadQipu :: "));
    // Jumps straight to p1, third in the list, so that a readable problem is on the board before a
    // broken one is entered.
    Frame->currentCixu = 3;
    Frame->ShowCurrentExercise();
    EXPECT_EQ(Frame->Text2->text(), "第1题");
    // Kept to show that a failed load leaves the record as it was, and not just the text beside
    // it.
    const int32_t steps = Frame->selfPu->GetTotalSteps();
    MessageRecorder()->Clear();
    Previous();
    EXPECT_EQ(Frame->Text3->text(), "2/4");
    // The counter moves on to the broken problem and one message is recorded, but the board and
    // the text keep the last problem that could be read.
    EXPECT_EQ(Messages().size(), 1);
    EXPECT_EQ(Frame->Text2->text(), "第1题");
    EXPECT_EQ(Frame->selfPu->GetTotalSteps(), steps);
    Next();
    EXPECT_EQ(Frame->Text2->text(), "第1题");

    // An SGF member in upper case is imported, its first header value the board size.
    const QByteArray sgf = "(;SZ[9]C[sgf];B[cc];W[dd])";
    // The extras are prepended, so b.SGF comes first and is the one opened at 1/2; the 9 checked
    // below is therefore read from the member with the upper-case ending.
    const auto second = WriteChapter(0, {{"a.sgf", sgf}, {"b.SGF", sgf}});
    Frame->prepare();
    Frame->LoadLocalExercise(*second);
    EXPECT_EQ(Frame->Text3->text(), "1/2");
    EXPECT_EQ(Frame->xBoard->BoardSize(), 9);
}

TEST_F(PracticeFrameTest, TheBoardIsFittedToTheStonesOnLoadAndResize)
{
    auto s = std::make_unique<TMemoryStream>();
    s->WriteBuffer(PracticeRecordBytes({}, {{3, 2, 1}, {7, 5, 2}}));
    FStreams.AddObject("1", std::move(s));
    auto small = std::make_unique<TMemoryStream>();
    small->WriteBuffer(PracticeRecordBytes({}, {{3, 3, 1}}, 9));
    FStreams.AddObject("2", std::move(small));
    Frame->LoadExerciseBranch(&FStreams, 0);
    const int side = Frame->Rectangle1->width();
    EXPECT_EQ(Frame->Rectangle1->size(), QSize(615, 615));
    // The board is twice as wide and high as its area, 1230 against 615, and starts at its corner,
    // so just the top left quarter with the two stones is visible.
    EXPECT_EQ(Frame->xBoard->geometry(), QRect(0, 0, 2 * side, 2 * side));
    // The bounds lie three lines beyond the outermost stones: column 7 gives 10 and row 5 gives 8.
    EXPECT_EQ(Frame->mostRight, 10);
    EXPECT_EQ(Frame->mostBottom, 8);

    windowfit::Resize(*Frame, {550, 800});
    Frame->resizeFrame();
    // Half the design width of 1100 halves the area's width, 307.5 rounded to 308, while the
    // height need not follow. The board stays square, so its side is taken from the shorter of the
    // two.
    const int32_t s2 = std::min(Frame->Rectangle1->width(), Frame->Rectangle1->height());
    EXPECT_EQ(Frame->Rectangle1->width(), 308);
    EXPECT_EQ(Frame->xBoard->width(), 2 * s2);

    Next();
    EXPECT_EQ(Frame->xBoard->BoardSize(), 9);
    // The 9-line board is shown whole, at s2 and not at twice that, and the space left over is
    // split evenly on both sides.
    EXPECT_EQ(Frame->xBoard->width(), s2);
    EXPECT_EQ(Frame->xBoard->x(), (Frame->Rectangle1->width() - s2) / 2);
    EXPECT_EQ(Frame->xBoard->y(), (Frame->Rectangle1->height() - s2) / 2);
}

TEST_F(PracticeFrameTest, SkinsFollowTheModeTheRoleAndTheClassPackage)
{
    struct TCase {
        const char* Role;
        bool Submit;
        bool StudyShown;
        bool SubmitShown;
    };
    // Submitting replaces studying for role "0" only. Role "1" keeps the study button even with
    // submitting enabled, which is the third case.
    for (const TCase& c : {TCase{"0", false, true, false}, TCase{"0", true, false, true},
                           TCase{"1", true, true, false}}) {
        SCOPED_TRACE(c.Role + std::string(c.Submit ? " submit" : ""));
        FContext.PracticeWorkMode = true;
        FContext.PracticeSubmitEnabled = c.Submit;
        FContext.CurrentRoleId = c.Role;
        Frame->prepare();
        Frame->LoadTeacherExercise(&Streams(1), false, 1);
        EXPECT_EQ(!Frame->Image7->isHidden(), c.StudyShown);
        EXPECT_EQ(!Frame->Image12->isHidden(), c.SubmitShown);
        EXPECT_EQ(Frame->Image1->Picture(), FImages.practiceSkin_imageList.Bitmap(0));
        EXPECT_EQ(Frame->BitmapListAnimation1.Frames(), TImageDataModule::RoleFrames);
        EXPECT_TRUE(Frame->BitmapListAnimation1.Running());
        EXPECT_EQ(Frame->Text3->geometry().topLeft(), QPoint(978, 278));
        // The part after the loop expects the work mode to be off, and nothing else here turns it
        // off, so this click has to end each round.
        Frame->Image6Click();
    }

    // Without the work mode: the class package's skin, as the server seeds it.
    QFile seeded(testpaths::SourcePath("devserver/data/homework/packages/class_1/config.txt"));
    // The settings come from the server's seed file in the source tree. The angle of -8, the frame
    // counts and the counter's place checked below depend on it and have to change along with it.
    ASSERT_TRUE(seeded.open(QIODevice::ReadOnly));
    const QByteArray config = seeded.readAll();
    const QString package = FContext.DataFolder() + "class_1.dat";
    // Each picture has a colour of its own, so one pixel tells which member was used: green at (5,
    // 5) means board_1.png and not board.png.
    WritePackage(package,
                 {{"config.txt", config},
                  {"board.png", PracticePng(Qt::red)},
                  {"board_1.png", PracticePng(Qt::green)},
                  {"ani_1.png", PracticePng(Qt::blue, {40, 10})},
                  {"ani_2.png", PracticePng(Qt::yellow, {60, 10})}},
                 1);
    FContext.CurrentRoleId = "0";
    Frame->prepare();
    Frame->LoadTeacherExercise(&FStreams, false, 1);
    EXPECT_EQ(Frame->Image1->Picture().pixelColor(5, 5), QColor(Qt::green));
    // Title colour 0 of the two-entry table, as the seed names it.
    EXPECT_EQ(Frame->Text1->Colour(), QColor::fromRgba(0xFF80520F));
    EXPECT_EQ(Frame->Text1->Angle(), -8);
    EXPECT_FALSE(Frame->Image12->isHidden());
    EXPECT_TRUE(Frame->Image7->isHidden());
    EXPECT_EQ(Frame->FAnimationCount, 2);
    EXPECT_EQ(Frame->BitmapListAnimation2.Frames(), 6);
    EXPECT_EQ(Frame->Text3->geometry().topLeft(), QPoint(976, 266));
    Frame->Image6Click();

    // A skin whose angle is no number keeps the look the frame has.
    TBitmapManager::ReleaseInstance(FContext);
    // Written after the shared bitmap instance was released, so the next frame takes its skin from
    // this file and not from what was loaded before.
    WritePackage(package, {{"config.txt", "titleangle`x\r\ntitlecolor`1\r\n"}}, 1);
    // A new frame is needed because the old one already carries the seeded angle of -8, and a
    // setting that cannot be read leaves the present value standing.
    TlylFrame fresh(FContext, nullptr);
    fresh.resize(TlylFrame::DesignWidth, TlylFrame::DesignHeight);
    fresh.prepare();
    fresh.LoadTeacherExercise(&FStreams, false, 1);
    // The package also asks for colour 1, which is a valid index, yet the first colour stays: one
    // unreadable value keeps the other title setting from being applied too.
    EXPECT_EQ(fresh.Text1->Colour(), QColor::fromRgba(0xFF80520F));
    EXPECT_EQ(fresh.Text1->Angle(), 0);
    EXPECT_TRUE(fresh.Image12->isHidden());

    // Colour 1 of the table.
    TBitmapManager::ReleaseInstance(FContext);
    WritePackage(package, {{"config.txt", "titlecolor`1\r\n"}}, 1);
    TlylFrame light(FContext, nullptr);
    light.resize(TlylFrame::DesignWidth, TlylFrame::DesignHeight);
    light.prepare();
    light.LoadTeacherExercise(&FStreams, false, 1);
    EXPECT_EQ(light.Text1->Colour(), QColor::fromRgba(0xFFFFF45E));

    // A colour index outside the two-entry table keeps the first colour.
    TBitmapManager::ReleaseInstance(FContext);
    WritePackage(package, {{"config.txt", "titlecolor`5\r\ntitleangle`12\r\nneedsubmit`0\r\n"}}, 1);
    TlylFrame other(FContext, nullptr);
    other.resize(TlylFrame::DesignWidth, TlylFrame::DesignHeight);
    other.prepare();
    other.LoadTeacherExercise(&FStreams, false, 1);
    EXPECT_EQ(other.Text1->Colour(), QColor::fromRgba(0xFF80520F));
    // Unlike an angle that is no number, an index outside the table does not hold back the rest:
    // the 12 is applied, and needsubmit 0 brings up the study button.
    EXPECT_EQ(other.Text1->Angle(), 12);
    EXPECT_FALSE(other.Image7->isHidden());
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(PracticeFrameTest, LeavingSendsItsWordClearsTheSwitchesAndDropsTheLists)
{
    for (bool branch : {false, true}) {
        Words.clear();
        FContext.PracticeWorkMode = true;
        FContext.PracticeSubmitEnabled = true;
        Frame->prepare();
        if (branch)
            Frame->LoadExerciseBranch(&Streams(2), 3);
        else
            Frame->LoadTeacherExercise(&Streams(2), false, 1);
        Frame->BackPress();
        // Whoever opened the frame can tell the two cases apart by the word: a branch returns to
        // where it left off, any other list closes.
        EXPECT_EQ(Words, QStringList{branch ? "return" : "close"});
        EXPECT_FALSE(FContext.PracticeWorkMode);
        EXPECT_FALSE(FContext.PracticeSubmitEnabled);
        EXPECT_EQ(Frame->FPuStreamList, nullptr);
        EXPECT_TRUE(Frame->FAnswerArray.isEmpty());
        EXPECT_EQ(Frame->FAnimationCount, 0);
        // The list may be gone: the buttons no longer reach it.
        FStreams.Clear();
        // No expectation follows these presses. They pass by not touching the list pointer, which
        // is null after BackPress.
        Next();
        Previous();
    }
}

TEST_F(PracticeFrameTest, LongMessagesShrinkToThreeLinesOfTheArea)
{
    // The base size follows the message area's width: 20 at the design width.
    EXPECT_FLOAT_EQ(Frame->FContentOrgFontSize, 20);
    Frame->ShowContent(QStringLiteral("请做题"));
    EXPECT_EQ(Frame->Text2->font().pixelSize(), 20);
    // 200 equal characters cannot fit three lines at the base size of 20, so the font has to
    // shrink.
    const QString lengthy(200, QChar(0x68CB));
    Frame->ShowContent(lengthy);
    const int shrunk = Frame->Text2->font().pixelSize();
    EXPECT_LT(shrunk, 20);
    // The text measured as one line may be three area widths long, plus one pixel for each of its
    // 200 characters as slack.
    EXPECT_LE(QFontMetrics(Frame->Text2->font()).horizontalAdvance(lengthy),
              3 * Frame->Text2->width() + lengthy.size());
    // A wider area shows the same message again at its own size.
    windowfit::Resize(*Frame, {1600, 1000});
    Frame->resizeFrame();
    // The base size grows in proportion to the area, with 217 as the width that gives 20; an area
    // of 434 would give 40.
    EXPECT_FLOAT_EQ(Frame->FContentOrgFontSize, float(20.0 * Frame->Text2->width() / 217.0));
    EXPECT_EQ(Frame->Text2->text(), lengthy);
    EXPECT_GT(Frame->Text2->font().pixelSize(), shrunk);
}

TEST_F(PracticeFrameTest, ButtonCaptionsKeepTheirPicturesProportionsAtEverySize)
{
    FContext.PracticeWorkMode = true;
    FContext.PracticeSubmitEnabled = true;
    Frame->prepare();
    Frame->LoadTeacherExercise(&Streams(1), false, 1);
    Frame->show();
    THoverPicture* buttons[] = {Frame->Image2, Frame->Image3, Frame->Image4,
                                Frame->Image5, Frame->Image6, Frame->Image12};
    // The first size is the design size, the second is wider in proportion and the third is
    // smaller, so captions are checked both enlarged and reduced.
    for (QSize size : {QSize(1100, 817), QSize(1600, 1000), QSize(788, 565)}) {
        windowfit::Resize(*Frame, size);
        for (THoverPicture* b : buttons) {
            SCOPED_TRACE(b->objectName().toStdString() + " at " + std::to_string(size.width()));
            // Taken as QSizeF so that the division below keeps its fraction.
            const QSizeF picture = b->NormalPicture().size();
            const QRect painted = windowfit::PaintedRect(*b);
            // An empty rectangle would make the ratio below divide by zero.
            ASSERT_FALSE(painted.isEmpty());
            // Compares the painted shape with the picture's own: a 100 by 50 picture painted at 60
            // by 30 gives 2 / 2 = 1, while 60 by 40 would give 1.5 / 2 = 0.75 and fail. The 0.05
            // leaves room for rounding to whole pixels.
            const double ratio =
                (double(painted.width()) / painted.height()) / (picture.width() / picture.height());
            EXPECT_NEAR(ratio, 1.0, 0.05);
            // The caption fills its place along one side at least.
            EXPECT_TRUE(painted.width() >= b->width() - 1 || painted.height() >= b->height() - 1);
        }
    }
}

TEST_F(PracticeFrameTest, FitsTheWindowAtItsSizes)
{
    // Before a problem: a cropped board reaches past its area on purpose, which clips it.
    for (QSize size : {QSize(1100, 817), QSize(1600, 1000)}) {
        windowfit::Resize(*Frame, size);
        Frame->resizeFrame();
        EXPECT_TRUE(windowfit::Fits(*Frame)) << size.width();
        // The area scales with the width alone: at 1600 it is 615 * 1600 / 1100, about 894.5, and
        // the tolerance of 1 covers the rounding.
        EXPECT_NEAR(Frame->Layout2->width(), 615 * size.width() / 1100.0, 1);
    }
}

// Hands the frame a 19-line position of two moves, black at (4, 4) and white at (8, 8), so step
// counts in these tests start from 2. No context, files or preferences are involved.
class StudyFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Frame.resize(TyanjiuFrame::DesignWidth, TyanjiuFrame::DesignHeight);
        Frame.OnSendOut = [this](QString& Msg) { Words << Msg; };
        Frame.prepare();
        go::work::TAliasQipu record;
        record.BoardSize = 19;
        record.AddStep(4, 4, 1);
        record.AddStep(8, 8, 2);
        Handed = record.GetToCurrent(true);
        Frame.SetBoardsize(19);
        Frame.SetQipu(Handed);
    }
    void Click(int X, int Y)
    {
        Frame.xBoard->CurX = X;
        Frame.xBoard->CurY = Y;
        Frame.xBoard->IndicatorClick();
    }
    // Gives 0 when there is no current step. That is neither black's 1 nor white's 2, so a missing
    // stone fails the comparison instead of following a null pointer.
    uint8_t LastColour() const
    {
        const go::TStepNode* node = Frame.selfPu->GetCurrentStep();
        return node ? node->sColor : 0;
    }

    // Declared before Frame, whose initializer takes its address, and therefore destroyed after
    // it.
    TImageDataModule Images;
    TyanjiuFrame Frame{&Images, nullptr};
    QString Handed;
    QStringList Words;
};

TEST_F(StudyFrameTest, ShowsTheHandedPositionFittedAtItsLastMove)
{
    EXPECT_EQ(Frame.selfPu->GetCurrentStep()->StepCount, 2);
    // Three lines before the leftmost stone, which stands on column 4.
    EXPECT_EQ(Frame.mostLeft, 1);
    EXPECT_EQ(Frame.Layout2->size(), QSize(625, 625));
    // Twice its area again, 2 * 625 = 1250, but moved 63 pixels left and up, so the visible part
    // begins a little inside the board's edge.
    EXPECT_EQ(Frame.xBoard->geometry(), QRect(-63, -63, 1250, 1250));
    EXPECT_FALSE(Frame.Rectangle4->isHidden());
    EXPECT_TRUE(Frame.Rectangle2->isHidden());
    EXPECT_TRUE(Frame.CheckBox1->isChecked());
    // Its back and forward buttons step through moves and say so.
    EXPECT_EQ(Frame.Image1->NormalPicture(), Images.practiceButton_imageList.Bitmap(12));
    EXPECT_EQ(Frame.Image2->NormalPicture(), Images.practiceButton_imageList.Bitmap(14));
    Frame.Image4Click();
    EXPECT_EQ(Words, QStringList{"close"});
}

TEST_F(StudyFrameTest, StonesTakeTheChosenColour)
{
    // Image5 fixes the colour to black, Image6 to white, and Image7 goes back to alternating; two
    // stones after each press show that the choice lasts or changes.
    Frame.Image5Click();
    EXPECT_FALSE(Frame.Rectangle2->isHidden());
    EXPECT_TRUE(Frame.Rectangle4->isHidden());
    Click(10, 10);
    EXPECT_EQ(LastColour(), 1);
    Click(11, 11);
    EXPECT_EQ(LastColour(), 1);
    Frame.Image6Click();
    Click(12, 12);
    EXPECT_EQ(LastColour(), 2);
    Click(13, 13);
    EXPECT_EQ(LastColour(), 2);
    Frame.Image7Click();
    // Alternating continues from the last stone on the board: (13, 13) was white, so this one is
    // black.
    Click(14, 14);
    EXPECT_EQ(LastColour(), 1);
    Click(15, 15);
    EXPECT_EQ(LastColour(), 2);
    // Two moves handed over and six clicked.
    EXPECT_EQ(Frame.selfPu->GetCurrentStep()->StepCount, 8);

    Frame.Image1MouseUp();
    EXPECT_EQ(Frame.selfPu->GetCurrentStep()->StepCount, 7);
    Frame.Image2MouseUp();
    EXPECT_EQ(Frame.selfPu->GetCurrentStep()->StepCount, 8);

    // Restart shows the handed-over position again, at its last move.
    Frame.Image3Click();
    // The total drops from 8 to 2, so the six tried stones are removed and not merely stepped back
    // over.
    EXPECT_EQ(Frame.selfPu->GetTotalSteps(), 2);
    EXPECT_EQ(Frame.selfPu->GetCurrentStep()->StepCount, 2);
}

TEST_F(StudyFrameTest, FitsTheWindowAtItsSizes)
{
    for (QSize size : {QSize(900, 700), QSize(1600, 1000)}) {
        windowfit::Resize(Frame, size);
        Frame.resizeFrame();
        // The board is cropped to the stones' corner on purpose; its area clips it.
        Frame.xBoard->hide();
        EXPECT_TRUE(windowfit::Fits(Frame)) << size.width();
        // Shown again so that the next size is laid out with the board visible.
        Frame.xBoard->show();
        EXPECT_NEAR(Frame.Layout2->width(), 625 * size.width() / 900.0, 1);
    }
}

TEST_F(StudyFrameTest, UntickingTheNumbersRemovesThemAtOnce)
{
    // A deep copy, so that repainting the board cannot change the picture kept for the comparison.
    const QImage with = Frame.xBoard->BoardBackGround().copy();
    Frame.CheckBox1->setChecked(false);
    EXPECT_FALSE(Frame.xBoard->WriteCount());
    const QImage without = Frame.xBoard->BoardBackGround().copy();
    EXPECT_NE(with, without);
    Frame.CheckBox1->setChecked(true);
    // Ticking the box again must give back the very same pixels, which shows that unticking
    // changed nothing but the numbers.
    EXPECT_EQ(Frame.xBoard->BoardBackGround(), with);
}

} // namespace
} // namespace homework
