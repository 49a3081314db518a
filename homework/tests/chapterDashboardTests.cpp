// The chapter page over chapters laid into a temporary program folder by the local server's
// media writers: the video put together from its ".dat" parts (on the test player, and once
// on the real one), the listen lesson, the control panel and the seek bar, the practice on the
// chapter's package and the branch list's practice.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

#include "common/newprogressbar.h"
#include "common/seekBarStyles.h"
#include "common/zipPackage.h"
#include "devserver/homework/homeworkRecords.h"
#include "devserver/homework/mediaFiles.h"
#include "homework/ChapterDashboardF.h"
#include "homework/ExerciseBranchF.h"
#include "homework/FrameTip.h"
#include "homework/UserPreferneceManager.h"
#include "homework/chapterSource.h"
#include "homework/homeworkContext.h"
#include "homework/lylf.h"
#include "homework/tytf.h"
#include "homework/videoPlayF.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/syntheticInput.h"

namespace chapterDashboardTests {

using homework::TChapterDashboardFrame;
using homework::TChapterVideoKind;
using homework::TPlayTypeEnum;

// The exact text the message box is expected to carry, whether the parts cannot be put together or
// the player refuses the finished file.
const QString VideoError = QStringLiteral("视频播放出错，请检查视频格式是否正确");

// Bytes that stand for a movie: the test player opens anything.
QByteArray movieBytes(int Size = 5000)
{
    QByteArray b(Size, '\0');
    // The i / 13 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, while byte
    // 256 is (1792 + 19) & 0xff = 19. A part that is lost, doubled or out of place therefore shows
    // up when the bytes are compared.
    for (int i = 0; i < Size; ++i)
        b[i] = char((i * 7 + i / 13) & 0xff);
    return b;
}

QByteArray fileBytes(const QString& Name)
{
    QFile f(Name);
    // A file that cannot be opened reads as empty, so comparing the result with non-empty bytes
    // also proves that the file is there.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The temporary folder the assembled videos go into, the test's own.
class TemporaryFolder {
public:
    // FDir is declared before FOld, so the folder is made while TMPDIR still has its former value;
    // only then is the variable read and pointed at the new folder. Files made through Qt's
    // temporary path land here just as long as this object lives.
    TemporaryFolder() : FOld(qgetenv("TMPDIR")) { qputenv("TMPDIR", FDir.path().toUtf8()); }
    // The variable is put back before the members are destroyed, so it does not name the folder
    // once that has been removed.
    ~TemporaryFolder() { qputenv("TMPDIR", FOld); }
    QStringList Files() const { return QDir(FDir.path()).entryList(QDir::Files); }

private:
    QTemporaryDir FDir;
    QByteArray FOld;
};

// A program folder of a test's own with the "qmvr" data folder in it. Put and PutExercises write
// files there, while Chapter only builds the item that names them, so the two can be combined
// freely.
class ChapterFolder {
public:
    ChapterFolder()
    {
        QDir(FDir.path()).mkpath("qmvr");
        // The trailing slash is needed: the stored file name is appended to Folder as it stands,
        // here and in the tests.
        Folder = FDir.path() + u'/';
    }

    // Writes Bytes as the chapter source Name under its stored name.
    void Put(const QString& Name, const QByteArray& Bytes) const
    {
        QFile f(Folder + homework::chapterSource::StoredFileName(Name));
        // A failed ASSERT leaves only Put, not the test that called it; the test goes on without
        // the file and reports the failure as well.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
    }

    // A chapter of the sources Names (those in Files written with their bytes).
    static std::unique_ptr<homework::TSingleChapterItem> Chapter(const QStringList& Names)
    {
        // Nothing is written to disk here. A name without a Put before it becomes a missing
        // source, which several tests want.
        auto c = std::make_unique<homework::TSingleChapterItem>(int32_t(Names.size()));
        // The id and the name together give the title "第 3 课 围棋" that the tests look for on the
        // page.
        c->ChapterId = "3";
        c->ChapterName = "围棋";
        for (int i = 0; i < Names.size(); ++i) {
            auto s = std::make_unique<homework::TChapterSourceItem>();
            s->SourceName = Names[i];
            c->SetChapterSource(i, std::move(s));
        }
        return c;
    }

    // The exercise package of Count problems (members p1 … pN, each with its number as the
    // comment) for chapter 3, stored as the chapter's exercise source.
    void PutExercises(homework::TSingleChapterItem& Chapter, int Count) const
    {
        // The name has to be set before the package is written, because the file's place is
        // derived from it below. A chapter that never comes through here keeps no exercise source
        // from this class.
        Chapter.ExerciseSrcName = "练习.exercise";
        QList<TPackageMember> members;
        QStringList names;
        for (int i = 1; i <= Count; ++i) {
            names << QStringLiteral("p%1").arg(i);
            // The number in the comment tells the problems apart once loaded: the 21st carries
            // "第21题", which the branch test reads back from the practice.
            const QByteArray sgf = QStringLiteral("(;SZ[9]AB[ee]C[第%1题];B[dd])").arg(i).toUtf8();
            members.append({names.last(), devserver::homework::ReadProblemSgf(sgf, "p").Stream});
        }
        // The list of names comes last, one name a line in problem order. For Count = 2 it holds
        // "p1\r\np2", and the 3 in its member name is the ChapterId that Chapter sets.
        members.append({"chapter3.txt", names.join("\r\n").toUtf8()});
        WritePackage(Folder + homework::chapterSource::StoredFileName(Chapter.ExerciseSrcName),
                     members, 1);
    }

    QTemporaryDir FDir;
    QString Folder;
};

TEST(AssembleChapterVideo, PutsThePartsTogetherOnDiskOrSaysWhyNot)
{
    TemporaryFolder temporary;
    ChapterFolder folder;
    const QByteArray movie = movieBytes();
    // Packed, both parts belong to one zlib stream, so p1.dat alone ends early and is expected to
    // be broken. Plain, the parts are mere pieces of the movie, and a missing one between them
    // does no harm.
    const auto packed = devserver::homework::WriteDatParts(movie, 2, true);
    const auto plain = devserver::homework::WriteDatParts(movie, 2, false);
    folder.Put("p1.dat", packed[0]);
    folder.Put("p2.dat", packed[1]);
    folder.Put("q1.dat", plain[0]);
    folder.Put("q2.dat", plain[1]);
    // Marked, but what follows is no zlib stream.
    folder.Put("bad.dat", QByteArray("\xE0\x07") + QByteArray(300, 'x'));
    // Three parts at the edge of the marker check: one byte is too short to be the two-byte mark
    // and counts as video, while an empty part and a mark with nothing behind it give no video at
    // all.
    folder.Put("one.dat", QByteArray(1, 'z'));
    folder.Put("empty.dat", QByteArray());
    folder.Put("mark.dat", QByteArray("\xE0\x07"));

    struct Case {
        const char* What;
        QStringList Sources;
        TChapterVideoKind Kind;
        QByteArray Video;
        // Two rows set their own cap. With the 5000-byte movie a cap of 4999 is broken and one of
        // 5000 is assembled, so the limit is inclusive and is held against the inflated size.
        int64_t Cap = homework::AssembledVideoCap;
    } cases[] = {
        {"two packed parts inflate as one stream",
         {"p1.dat", "p2.dat"},
         TChapterVideoKind::tvAssembled,
         movie},
        {"plain parts are put together",
         {"q1.dat", "q2.dat"},
         TChapterVideoKind::tvAssembled,
         movie},
        {"a missing part is passed over",
         {"q1.dat", "gone.dat", "q2.dat"},
         TChapterVideoKind::tvAssembled,
         movie},
        {"a one-byte part is no marker", {"one.dat"}, TChapterVideoKind::tvAssembled, "z"},
        {"a .mov source ends the scan",
         {"p1.dat", "film1.mov", "p2.dat"},
         TChapterVideoKind::tvMovParts,
         {}},
        {"another case is no .mov",
         {"q1.dat", "film1.MOV", "q2.dat"},
         TChapterVideoKind::tvAssembled,
         movie},
        {"a stream that does not inflate", {"bad.dat"}, TChapterVideoKind::tvBroken, {}},
        {"a stream that ends early", {"p1.dat"}, TChapterVideoKind::tvBroken, {}},
        {"a packed part behind a plain one", {"q1.dat", "p2.dat"}, TChapterVideoKind::tvBroken, {}},
        {"a stream over the cap",
         {"p1.dat", "p2.dat"},
         TChapterVideoKind::tvBroken,
         {},
         movie.size() - 1},
        {"a stream right at the cap",
         {"p1.dat", "p2.dat"},
         TChapterVideoKind::tvAssembled,
         movie,
         movie.size()},
        {"no sources", {}, TChapterVideoKind::tvNone, {}},
        {"only missing and empty parts",
         {"gone.dat", "empty.dat", "mark.dat"},
         TChapterVideoKind::tvNone,
         {}},
        {"other sources", {"lesson.mCTN", "x.exercise"}, TChapterVideoKind::tvNone, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::unique_ptr<QTemporaryFile> video;
        const auto chapter = ChapterFolder::Chapter(c.Sources);
        // The parts on disk are shared by all rows and only read; the row's list of names alone
        // decides which are used and in what order.
        EXPECT_EQ(homework::AssembleChapterVideo(*chapter, folder.Folder, video, c.Cap), c.Kind);
        if (c.Kind == TChapterVideoKind::tvAssembled) {
            ASSERT_TRUE(video);
            EXPECT_TRUE(video->fileName().endsWith(".mov"));
            EXPECT_EQ(fileBytes(video->fileName()), c.Video);
            // The assembled file must be readable by its owner only, neither by the group nor by
            // others.
            EXPECT_FALSE(QFile(video->fileName())
                             .permissions()
                             .testAnyFlags(QFileDevice::ReadOther | QFileDevice::ReadGroup));
            // Dropping the object removes its file from disk. Without this the folder check below
            // would still find the video of an assembled row.
            video.reset();
        } else {
            // For the other kinds the pointer has to stay empty, so a caller can go by it as well
            // as by the returned kind.
            EXPECT_FALSE(video);
        }
        // Whatever the parts, no file is left behind.
        EXPECT_EQ(temporary.Files(), QStringList());
    }
}

// Shows the page over a temporary program folder, with test players in place of real ones, and
// records the words it sends to its owner. A test normally lays files with Chapters.Put, calls
// open, clicks a start button and then looks at the page, the player and the message recorder.
class ChapterDashboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder is shared between tests, so messages of an earlier one would otherwise be
        // counted here.
        MessageRecorder()->Clear();
        FContext.ProgramFolder = Chapters.Folder;
        FContext.CurrentSeriesNumber = "1";
        // The page's frames get their players from this factory and own them; Players keeps bare
        // pointers, valid only while the owning frame lives.
        FContext.MediaPlayers = [this] {
            auto p = std::make_unique<media::TTestMediaPlayer>();
            // Six hundred seconds is the length behind each "00:10:00" and the seek bar's maximum
            // of 600 in the tests below.
            p->DurationSeconds = 600;
            Players.push_back(p.get());
            return p;
        };
        // The preferences are one static instance, released before the page is built and again
        // once the page is gone, so that no test starts with what another one left.
        homework::TUserPreference::ReleaseInstance();
        Page = std::make_unique<TChapterDashboardFrame>(FContext, nullptr);
        Page->OnSendOut = [this](QString& Msg) { Words << Msg; };
        Page->show();
    }
    void TearDown() override
    {
        Page.reset();
        homework::TUserPreference::ReleaseInstance();
    }

    void open(TPlayTypeEnum Type, const QStringList& Sources, int Exercises = 0)
    {
        // The chapter is destroyed when open returns, while the clicks come later. The tests thus
        // rely on SetChapterContent leaving the page no pointer into it.
        auto chapter = ChapterFolder::Chapter(Sources);
        if (Exercises > 0)
            Chapters.PutExercises(*chapter, Exercises);
        Page->SetChapterContent(Type, chapter.get());
    }

    media::TTestMediaPlayer* videoPlayer() const
    {
        // The cast holds because the fixture's factory makes no other kind of player. The tests
        // call this after Button1Click, when the video frame is there.
        return static_cast<media::TTestMediaPlayer*>(Page->FPlayVideoFrame->Player());
    }
    media::TTestMediaPlayer* listenPlayer() const
    {
        return static_cast<media::TTestMediaPlayer*>(Page->tytFrame->Player());
    }
    QStringList messages() const { return MessageRecorder()->Texts(); }

    TemporaryFolder Temporary;
    ChapterFolder Chapters;
    homework::THomeworkContext FContext;
    std::vector<media::TTestMediaPlayer*> Players;
    std::unique_ptr<TChapterDashboardFrame> Page;
    QStringList Words;
};

// Three assembled files in turn, each let go by a different route: playing another chapter, the
// panel's back button and the destruction of the page. The folder is checked after each, so a file
// that outlives its video is noticed.
TEST_F(ChapterDashboard, PlaysTheInflatedPartsFromATemporaryFileThatGoesWithTheChapter)
{
    const QByteArray movie = movieBytes();
    const auto packed = devserver::homework::WriteDatParts(movie, 2, true);
    Chapters.Put("a1.dat", packed[0]);
    Chapters.Put("a2.dat", packed[1]);
    open(TPlayTypeEnum::tpVideo, {"a1.dat", "a2.dat"});
    EXPECT_EQ(Page->Text12->text(), "第 3 课 围棋");
    EXPECT_EQ(Page->sknlab_title->text(), "第 3 课 围棋");
    Page->Button1Click();
    const QString file = Page->AssembledVideoFile();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(videoPlayer()->Files, QStringList({file}));
    EXPECT_EQ(fileBytes(file), movie);
    EXPECT_TRUE(videoPlayer()->IsPlaying());
    EXPECT_TRUE(Page->PlayingButtons());
    EXPECT_FALSE(Page->mainLayout->isHidden());
    EXPECT_FALSE(Page->lyt_normalPlayVideo->isHidden());
    // Both lengths come from the player once the file is open, not from anything in the chapter.
    EXPECT_EQ(Page->Controlbar->max(), 600);
    EXPECT_EQ(Page->FOrgDuration, 600);

    // Playing another chapter lets the first file go.
    const auto plain = devserver::homework::WriteDatParts(movie, 3, false);
    for (int i = 0; i < 3; ++i)
        Chapters.Put(QStringLiteral("b%1.dat").arg(i), plain[i]);
    open(TPlayTypeEnum::tpVideo, {"b0.dat", "b1.dat", "b2.dat"});
    Page->Button1Click();
    EXPECT_FALSE(QFile::exists(file));
    const QString second = Page->AssembledVideoFile();
    EXPECT_EQ(fileBytes(second), movie);
    // One file, not two: the second video has replaced the first instead of joining it.
    EXPECT_EQ(Temporary.Files().size(), 1);

    // Leaving through the panel's back button lets the second go.
    Page->img_backClick();
    EXPECT_TRUE(Page->mainLayout->isHidden());
    EXPECT_EQ(Words, QStringList({"close"}));
    EXPECT_FALSE(QFile::exists(second));
    EXPECT_TRUE(messages().isEmpty());

    // And destroying the page the third.
    Page->Button1Click();
    // Going back keeps the chapter's content, so Button1Click assembles the video anew without
    // another SetChapterContent.
    ASSERT_EQ(Temporary.Files().size(), 1);
    // Destroyed here and not in TearDown, because the folder has to be looked at afterwards; the
    // later reset of an empty pointer does nothing.
    Page.reset();
    EXPECT_EQ(Temporary.Files(), QStringList());
}

TEST_F(ChapterDashboard, PlaysTheMovPartsEvenAfterDatParts)
{
    Chapters.Put("a1.dat", movieBytes());
    Chapters.Put("film1.mov", "movie");
    // The ".dat" part comes first and is plain video by itself, yet the ".mov" source decides. The
    // player is given the stored file directly and nothing is put together in the temporary
    // folder.
    open(TPlayTypeEnum::tpVideo, {"a1.dat", "film1.mov"});
    Page->Button1Click();
    EXPECT_EQ(
        videoPlayer()->Files,
        QStringList({Chapters.Folder + homework::chapterSource::StoredFileName("film1.mov")}));
    EXPECT_TRUE(Page->AssembledVideoFile().isEmpty());
    EXPECT_EQ(Temporary.Files(), QStringList());
}

TEST_F(ChapterDashboard, ABrokenVideoShowsTheFormatMessageAndLeavesNoFile)
{
    struct Case {
        const char* What;
        QByteArray Part;
        // Set where the parts themselves are fine and the failure has to come from the player,
        // after the file has been assembled.
        bool PlayerFails = false;
    } cases[] = {
        {"a marked part that does not inflate", QByteArray("\xE0\x07") + QByteArray(64, 'x')},
        {"a marked part cut short",
         devserver::homework::WriteDatParts(movieBytes(), 2, true).first()},
        {"a video the player does not open", movieBytes(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        MessageRecorder()->Clear();
        Chapters.Put("v.dat", c.Part);
        open(TPlayTypeEnum::tpVideo, {"v.dat"});
        Page->Button1Click();
        // The player can be told to fail only once the first click has made it. In the last row
        // that click plays normally and the second one fails, so exactly one message is still
        // expected.
        videoPlayer()->Fails = c.PlayerFails;
        if (c.PlayerFails)
            Page->Button1Click();
        ASSERT_EQ(messages(), QStringList({VideoError}));
        EXPECT_EQ(MessageRecorder()->Messages.first().Title, "平台提示");
        EXPECT_FALSE(Page->PlayingButtons());
        EXPECT_TRUE(Page->AssembledVideoFile().isEmpty());
        // This matters most in the last row, where a complete file was on disk when the player
        // refused it.
        EXPECT_EQ(Temporary.Files(), QStringList());
        videoPlayer()->Fails = false;
    }
}

TEST_F(ChapterDashboard, TheVideoFramesWordsDriveThePanel)
{
    Chapters.Put("a.dat", movieBytes());
    open(TPlayTypeEnum::tpVideo, {"a.dat"});
    Page->Button1Click();
    media::TTestMediaPlayer* player = videoPlayer();
    // Under manual control the timer moves only through Advance, so the test does not depend on
    // real time.
    Page->FPlayVideoFrame->updateTime.SetManual();
    player->MoveTo(65);
    Page->FPlayVideoFrame->updateTime.Start();
    Page->FPlayVideoFrame->updateTime.Advance(500);
    // Position 65 of 600 seconds reads as 1 minute 5 out of 10 minutes, and the bar takes the same
    // 65.
    EXPECT_EQ(Page->txt_time->text(), "00:01:05/00:10:00");
    EXPECT_EQ(Page->Controlbar->value(), 65);

    // The panel's pause and play run the frame's toggle, whose words set the buttons again.
    Page->img_pauseClick();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(Page->PlayingButtons());
    Page->img_playClick();
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(Page->PlayingButtons());
    Page->img_forwardClick();
    // One step of the panel is five seconds either way: 65 to 70 and back to 65.
    EXPECT_DOUBLE_EQ(player->Position(), 70);
    Page->img_backwardClick();
    EXPECT_DOUBLE_EQ(player->Position(), 65);
    // The bar speaks in words too. "pos 300" moves the player to 300 seconds, while a word of
    // another form, such as "moved", leaves the position alone.
    QString seek = "pos 300";
    Page->Controlbar->OnSendOut(seek);
    EXPECT_DOUBLE_EQ(player->Position(), 300);
    QString other = "moved";
    Page->OnDashboardSeek(other);
    EXPECT_DOUBLE_EQ(player->Position(), 300);

    // The rows run on one page and build on each other. "time" puts its text up as it is,
    // "duration" changes the length but not the text, and "pos 3599" then shows both: 3599 s is
    // 00:59:59, and the end is now 01:00:00.
    struct Case {
        QString Word;
        bool Playing;
        QString Time;
    } cases[] = {
        {"pause", false, "00:01:05/00:10:00"},   {"play", true, "00:01:05/00:10:00"},
        {"time 12:34", true, "12:34"},           {"duration 3600", true, "12:34"},
        {"pos 3599", true, "00:59:59/01:00:00"},
    };
    // Puts a known text up, since the seeks above may have changed it and the first two rows
    // expect it untouched.
    Page->txt_time->setText("00:01:05/00:10:00");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Word.toStdString());
        QString word = c.Word;
        Page->OnVideoMessage(word);
        EXPECT_EQ(Page->PlayingButtons(), c.Playing);
        EXPECT_EQ(Page->txt_time->text(), c.Time);
    }
    EXPECT_EQ(Page->Controlbar->max(), 3600);

    // The double click moves the one frame between the two layers.
    Page->FPlayVideoFrame->Rectangle3DblClick();
    // The same frame is given another parent, so playback is not started again. In the upper layer
    // it takes the size of the whole page.
    EXPECT_EQ(Page->FPlayVideoFrame->parentWidget(), Page->lyt_playVideo);
    EXPECT_FALSE(Page->lyt_playVideo->isHidden());
    EXPECT_TRUE(Page->lyt_normalPlayVideo->isHidden());
    EXPECT_EQ(Page->FPlayVideoFrame->size(), Page->size());
    Page->FPlayVideoFrame->Rectangle3DblClick();
    EXPECT_EQ(Page->FPlayVideoFrame->parentWidget(), Page->lyt_normalPlayVideo);
    EXPECT_TRUE(Page->lyt_playVideo->isHidden());
    EXPECT_FALSE(Page->lyt_normalPlayVideo->isHidden());
}

TEST_F(ChapterDashboard, TheMouseAlonePausesResumesAndSeeks)
{
    RegisterSeekBarStyles();
    Chapters.Put("a.dat", movieBytes());
    open(TPlayTypeEnum::tpVideo, {"a.dat"});
    Page->Button1Click();
    media::TTestMediaPlayer* player = videoPlayer();
    // Clicks where the control panel shows a button reach the button shown there.
    auto clickOn = [this](homework::THoverPicture* Button) {
        // childAt gives the topmost visible child at that point, so a button that is hidden or
        // covered fails the check instead of being clicked anyway. A failed ASSERT in here leaves
        // only the lambda.
        const QPoint at = Button->geometry().center();
        QWidget* hit = Page->lyt_newOperate->childAt(at);
        ASSERT_EQ(hit, Button) << Button->objectName().toStdString();
        // The point is in the panel's coordinates and has to be translated into those of the
        // button before the click.
        synthetic::Click(hit, hit->mapFrom(Page->lyt_newOperate, at));
    };
    ASSERT_TRUE(player->IsPlaying());
    clickOn(Page->img_pause);
    EXPECT_FALSE(player->IsPlaying());
    clickOn(Page->img_play);
    EXPECT_TRUE(player->IsPlaying());

    // The seek bar: a groove along the bar that takes the click and moves the video there.
    TStyleObject* track = Page->Controlbar->Content()->FindStyleResource("Image1");
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->isVisibleTo(Page.get()));
    EXPECT_EQ(track->width(), Page->Controlbar->width());
    // QRect::bottom is the last row inside the rectangle, hence height() - 1 for a groove that
    // reaches the lower edge.
    EXPECT_EQ(track->geometry().bottom(), Page->Controlbar->height() - 1);
    EXPECT_GT(track->height(), 0);
    const QPoint at(track->width() * 3 / 4, track->height() / 2);
    QWidget* hit = Page->Controlbar->childAt(track->mapTo(Page->Controlbar, at));
    ASSERT_EQ(hit, track);
    synthetic::Click(track, at);
    // Three quarters of 600 seconds is 450. The tolerance of 30 seconds leaves room for rounding
    // to pixels and for the way the bar maps its ends.
    EXPECT_NEAR(player->Position(), 600 * 0.75, 600 * 0.05);
    // Over the knob the bubble shows the percentage.
    TStyleObject* knob = Page->Controlbar->Content()->FindStyleResource("Image2");
    ASSERT_NE(knob, nullptr);
    synthetic::MouseMove(track, knob->geometry().center());
    TStyleObject* bubble = Page->Controlbar->Content()->FindStyleResource("image3");
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->isVisibleTo(Page.get()));
    // A child widget is clipped to its parent, so a bubble reaching beyond the bar would be cut
    // off.
    EXPECT_TRUE(Page->Controlbar->rect().contains(bubble->geometry()));
}

TEST_F(ChapterDashboard, AListenChapterEndsWithItsLastLessonLoadedAndFinishResetsThePanel)
{
    // Both lessons have the same game and scenes and differ in the length of their audio. That
    // makes their bytes differ, so fileStream tells which one is loaded.
    auto lesson = [](double Seconds) {
        devserver::homework::TLessonPlan plan;
        plan.Sgf = "(;GM[1]SZ[9]AB[ee];B[ba];W[aa])";
        plan.Scenes = {{0, 0}, {500, 1}};
        plan.AudioSeconds = Seconds;
        return devserver::homework::WriteLessonMedia(plan);
    };
    const QByteArray first = lesson(1), second = lesson(2);
    Chapters.Put("one.mCTN", first);
    Chapters.Put("two.mCTN", second);
    // The ".dat" name in the middle has no file and is not a lesson; it must not stop the way to
    // the second one.
    open(TPlayTypeEnum::tpSound, {"one.mCTN", "x.dat", "two.mCTN"});
    Page->Button1Click();
    ASSERT_TRUE(Page->tytFrame);
    EXPECT_EQ(Page->tytFrame->fileStream, second);
    EXPECT_FALSE(Page->lyt_tyt->isHidden());
    EXPECT_FALSE(Page->PlayingButtons());
    // Each lesson is opened in turn and the last one stays. Nothing plays until the panel's play
    // button is clicked.
    EXPECT_EQ(listenPlayer()->Opens, 2);
    // The panel drives the lesson: the frame shows no buttons of its own beside it.
    for (const QWidget* w : Page->tytFrame->findChildren<QWidget*>()) {
        if (w->inherits("QAbstractButton")) {
            EXPECT_FALSE(w->isVisibleTo(Page.get())) << w->objectName().toStdString();
        }
    }
    // The length comes from the test player, not from the one or two seconds of audio in the
    // lessons.
    EXPECT_EQ(Page->FOrgDuration, 600);

    // Both timers are moved by hand; a thousand milliseconds of Timer1 then read as one second on
    // the panel.
    Page->tytFrame->Timer1.SetManual();
    Page->tytFrame->Timer2.SetManual();
    Page->img_playClick();
    EXPECT_EQ(Page->tytFrame->CurrentStatus, homework::tspPlaying);
    Page->tytFrame->Timer1.Advance(200 * 5);
    EXPECT_EQ(Page->txt_time->text(), "00:00:01/00:10:00");
    Page->img_forwardClick();
    EXPECT_DOUBLE_EQ(listenPlayer()->Position(), 5);
    EXPECT_TRUE(Page->tytFrame->NowJumping);
    QString seek = "pos 42";
    Page->OnDashboardSeek(seek);
    EXPECT_DOUBLE_EQ(listenPlayer()->Position(), 42);
    EXPECT_TRUE(Page->PlayingButtons());

    // Called directly to stand for the end of the lesson. The position goes back to zero but the
    // length stays in the text.
    Page->tytFrame->FinishPlayback();
    EXPECT_FALSE(Page->PlayingButtons());
    EXPECT_EQ(Page->Controlbar->value(), 0);
    EXPECT_EQ(Page->txt_time->text(), "00:00:00/00:10:00");
}

TEST_F(ChapterDashboard, CloseFromAnyHostedFrameReachesTheOwnerAfterItsLayerIsHidden)
{
    Chapters.Put("a.dat", movieBytes());
    // The bytes need not be a real lesson: what counts is that the listen layer opens and can be
    // closed again.
    Chapters.Put("one.mCTN", QByteArray("not a lesson"));
    QWidget* layer = nullptr;
    bool hiddenWhenSent = false;
    // Replaces the fixture's handler, still recording the words, to catch the layer's state at the
    // very moment of sending. Looking after Close would not show which came first.
    Page->OnSendOut = [&](QString& Msg) {
        Words << Msg;
        hiddenWhenSent = layer && layer->isHidden();
    };
    // Open, Layer and Close are functions because the hosted frames may not exist before the row
    // opens them.
    struct Case {
        const char* What;
        std::function<void()> Open;
        std::function<QWidget*()> Layer;
        std::function<void()> Close;
    } cases[] = {
        {"video",
         [&] {
             open(TPlayTypeEnum::tpVideo, {"a.dat"});
             Page->Button1Click();
         },
         [&] { return Page->lyt_normalPlayVideo; }, [&] { Page->FPlayVideoFrame->Back(); }},
        {"listen",
         [&] {
             open(TPlayTypeEnum::tpSound, {"one.mCTN"});
             Page->Button1Click();
         },
         [&] { return Page->lyt_tyt; }, [&] { Page->tytFrame->Back(); }},
        {"practice",
         [&] {
             open(TPlayTypeEnum::tpVideo, {}, 3);
             Page->Button2Click();
         },
         [&] { return Page->lyt_lyl; }, [&] { Page->lylFrame->Image6Click(); }},
        {"branch list",
         [&] {
             open(TPlayTypeEnum::tpNone, {}, 3);
             Page->ShowExerciseBranch("课程");
         },
         [&] { return Page->lyt_exerciseBranch; },
         [&] { Page->FExerciseBranchFrame->Image6Click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Cleared before Open and not before Close, so the single "close" expected below also
        // proves that opening sends no word.
        Words.clear();
        c.Open();
        layer = c.Layer();
        EXPECT_FALSE(layer->isHidden());
        hiddenWhenSent = false;
        c.Close();
        EXPECT_EQ(Words, QStringList({"close"}));
        EXPECT_TRUE(hiddenWhenSent);
    }
    EXPECT_EQ(Temporary.Files(), QStringList());
}

TEST_F(ChapterDashboard, PractisesTheChaptersPackageWithThePlainLook)
{
    open(TPlayTypeEnum::tpVideo, {}, 4);
    // Set to true first, so the false found below can come only from Button2Click and not from the
    // starting value.
    FContext.PracticeWorkMode = true;
    Page->Button2Click();
    ASSERT_TRUE(Page->lylFrame);
    EXPECT_EQ(Page->CurrentKechengNo, 1);
    EXPECT_FALSE(FContext.PracticeWorkMode);
    EXPECT_FALSE(Page->lyt_lyl->isHidden());
    EXPECT_EQ(Page->lylFrame->FLoadMode, homework::lpFromSpecialDat);
    EXPECT_EQ(Page->lylFrame->Text1->text(), "第 3 课 围棋");
    EXPECT_EQ(Page->lylFrame->Text3->text(), "1/4");
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ChapterDashboard, AMissingExercisePackageSaysThereIsNoPractice)
{
    auto chapter = ChapterFolder::Chapter({});
    // Names a package that was never written. The fixture's open cannot make such a chapter, as it
    // writes the package whenever it names one.
    chapter->ExerciseSrcName = "gone.exercise";
    Page->SetChapterContent(TPlayTypeEnum::tpNone, chapter.get());
    Page->ShowExerciseBranch("课程");
    EXPECT_EQ(messages(), QStringList({"本课无课堂练习"}));
    EXPECT_EQ(MessageRecorder()->Messages.first().Title, "平台提示");
    // The list frame is there in spite of the missing package, only without branches.
    EXPECT_EQ(Page->FExerciseBranchFrame->BranchCount(), 0);
    MessageRecorder()->Clear();
    Page->Button2Click();
    EXPECT_EQ(messages(), QStringList({"本课无课堂练习"}));
}

TEST_F(ChapterDashboard, TheBranchListHidesTheStartViewBeneathIt)
{
    open(TPlayTypeEnum::tpNone, {}, 45);
    Page->ShowExerciseBranch("课程");
    ASSERT_FALSE(Page->lyt_exerciseBranch->isHidden());
    // Where the start view's "返回" lies no branch tile stands (three branches, one row).
    const QImage shot = Page->grab().toImage();
    const QPoint button = Page->Button3->geometry().center();
    // The corner point is plain background. Equal colours at the button's centre mean that nothing
    // of the start view shows through the list.
    EXPECT_EQ(shot.pixelColor(button), shot.pixelColor(QPoint(4, Page->height() - 4)));
}

TEST_F(ChapterDashboard, OpensABranchOnItsProblemsAndReturnsToTheList)
{
    open(TPlayTypeEnum::tpNone, {}, 45);
    Page->ShowExerciseBranch("入门课程");
    homework::TExerciseBranchFrame* list = Page->FExerciseBranchFrame;
    ASSERT_TRUE(list);
    // Branches hold twenty problems: 45 make 20, 20 and 5.
    EXPECT_EQ(list->BranchCount(), 3);
    EXPECT_EQ(list->txt_className->text(), "入门课程");
    EXPECT_FALSE(Page->lyt_exerciseBranch->isHidden());

    // A word is "open", the first problem counted from 1, the number of problems and the title.
    // The counter shows the current problem and the branch's last one: 21 + 20 - 1 = 40, while 41
    // + 20 - 1 = 60 is held to the 45 that exist.
    struct Case {
        QString Word;
        int Streams;
        QString Counter;
        QString FirstComment;
    } cases[] = {
        {"open 21 20 围棋", 20, "21/40", "第21题"},
        // The last branch names twenty problems; the five that exist are loaded.
        {"open 41 20 围棋", 5, "41/45", "第41题"},
        // The title is the field up to the next blank.
        {"open 1 20 围棋 入门", 20, "1/20", "第1题"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Word.toStdString());
        QString word = c.Word;
        Page->OnBranchMessage(word);
        ASSERT_TRUE(Page->lylFrame);
        EXPECT_TRUE(FContext.PracticeWorkMode);
        EXPECT_EQ(Page->FPuStreamList->Count(), c.Streams);
        EXPECT_EQ(Page->lylFrame->FLoadMode, homework::lpFromExerciseBranch);
        EXPECT_EQ(Page->lylFrame->Text1->text(), "围棋");
        EXPECT_EQ(Page->lylFrame->Text3->text(), c.Counter);
        EXPECT_EQ(Page->lylFrame->FCurrentContent, c.FirstComment);
        EXPECT_FALSE(Page->lyt_lyl->isHidden());
        // The practice's back returns to the list without leaving the page.
        Words.clear();
        // Unlike the practice opened from the start view, this one must not send "close", which
        // would make the owner leave the page.
        Page->lylFrame->Image6Click();
        EXPECT_TRUE(Page->lyt_lyl->isHidden());
        EXPECT_FALSE(Page->lyt_exerciseBranch->isHidden());
        EXPECT_TRUE(Words.isEmpty());
        // The work mode belongs to practice opened from a branch and is taken back on the way out.
        EXPECT_FALSE(FContext.PracticeWorkMode);
    }
    // A tile of the list opens the same way.
    list->Tiles()[1]->Click();
    EXPECT_EQ(Page->lylFrame->Text3->text(), "21/40");
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ChapterDashboard, BranchStreamsStayWithinTheProblemList)
{
    open(TPlayTypeEnum::tpNone, {}, 45);
    Page->ShowExerciseBranch("课程");
    struct Case {
        // First counts from 0 here, unlike the number in the "open" word: 40 starts at p41 and
        // gets the last five, 44 gets p45 alone, and 45 lies past the end. A negative start or a
        // count below one loads nothing.
        int First;
        int Count;
        int Streams;
    } cases[] = {{0, 20, 20}, {40, 20, 5}, {44, 20, 1}, {45, 20, 0},
                 {-1, 20, 0}, {10, 0, 0},  {10, -3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.First << " " << c.Count);
        Page->LoadBranchStreams(c.First, c.Count);
        // An empty range still leaves a list, only with no entries.
        ASSERT_TRUE(Page->FPuStreamList);
        EXPECT_EQ(Page->FPuStreamList->Count(), c.Streams);
        if (c.Streams > 0) {
            EXPECT_EQ(Page->FPuStreamList->Strings(0), QStringLiteral("p%1").arg(c.First + 1));
        }
    }
    // Words the list never sends are passed over.
    QString word = "open x 20 围棋";
    // "x" is no number. No practice has been opened in this test yet, so the frame must still be
    // missing afterwards.
    Page->OnBranchMessage(word);
    EXPECT_FALSE(Page->lylFrame);
}

// The real player: a packed two-part video plays to its end, and the panel's buttons return
// to stopped.
TEST(ChapterDashboardOnTheRealPlayer, PlaysAPackedTwoPartVideoToItsEnd)
{
    MessageRecorder()->Clear();
    TemporaryFolder temporary;
    ChapterFolder chapters;
    media::TMovClipForm form;
    // Less than a second, to keep the test short. The page is expected to show it as a whole
    // second, as checked by FOrgDuration below.
    form.Seconds = 0.8;
    form.Width = 32;
    form.Height = 32;
    form.AudioRate = 0;
    const auto parts =
        devserver::homework::WriteDatParts(devserver::homework::WriteMovPart(form), 2, true);
    chapters.Put("v1.dat", parts[0]);
    chapters.Put("v2.dat", parts[1]);
    homework::THomeworkContext context;
    // MediaPlayers stays unset here, and that is what makes the page use the real player.
    context.ProgramFolder = chapters.Folder;
    TChapterDashboardFrame page(context, nullptr);
    QStringList words;
    page.OnSendOut = [&](QString& Msg) { words << Msg; };
    page.show();
    const auto chapter = ChapterFolder::Chapter({"v1.dat", "v2.dat"});
    page.SetChapterContent(TPlayTypeEnum::tpVideo, chapter.get());
    page.Button1Click();
    EXPECT_TRUE(page.PlayingButtons());
    EXPECT_EQ(page.FOrgDuration, 1);
    // Ten seconds bound the wait: a video that never reports its end fails the checks below
    // instead of hanging the run.
    QDeadlineTimer deadline(10000);
    while (page.PlayingButtons() && !deadline.hasExpired()) {
        // The loop has to handle events itself, since the player's news of the end reaches the
        // page only through them.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    EXPECT_FALSE(page.PlayingButtons());
    EXPECT_FALSE(page.FPlayVideoFrame->Player()->IsPlaying());
    EXPECT_TRUE(MessageRecorder()->Texts().isEmpty());
}

} // namespace chapterDashboardTests
