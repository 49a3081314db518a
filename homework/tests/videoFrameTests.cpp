// The video frame on the test player (and once on the real one) over parts the local
// server's writer makes, stored under their chapter-source names; and the part order.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "devserver/homework/mediaFiles.h"
#include "homework/BaseDataStructure.h"
#include "homework/FrameTip.h"
#include "homework/chapterSource.h"
#include "homework/homeworkContext.h"
#include "homework/videoPlayF.h"

namespace videoFrameTests {

using homework::TPlayVideoFrame;

// Makes one item a name, in the given order; only SourceName is filled in. The list owns its
// items.
homework::TVideoSources sources(const QStringList& Names)
{
    homework::TVideoSources list;
    for (const QString& n : Names) {
        auto s = std::make_unique<homework::TChapterSourceItem>();
        s->SourceName = n;
        list.push_back(std::move(s));
    }
    return list;
}

QStringList names(const homework::TVideoSources& List)
{
    QStringList out;
    for (const auto& s : List)
        out << s->SourceName;
    return out;
}

TEST(SortVideoParts, OrdersRunsOfMovPartsByTheNumberBeforeTheExtension)
{
    // The number counts by value and not as text, so a11 follows a9, and leading zeros do not
    // matter: a010 follows a02. A number too long for a 64-bit integer still has to sort, here
    // after 2.
    struct Case {
        QStringList In;
        QStringList Out;
    } cases[] = {
        {{"v1.mov", "v3.mov", "v2.mov"}, {"v1.mov", "v2.mov", "v3.mov"}},
        {{"a9.mov", "a11.mov", "a10.mov"}, {"a9.mov", "a10.mov", "a11.mov"}},
        {{"part20.mov", "part3.mov", "part10.mov"}, {"part3.mov", "part10.mov", "part20.mov"}},
        {{"a02.mov", "a010.mov", "a01.mov"}, {"a01.mov", "a02.mov", "a010.mov"}},
        // Other sources keep their places and part runs on either side stay apart.
        {{"x.dat", "b2.mov", "b1.mov"}, {"x.dat", "b1.mov", "b2.mov"}},
        {{"c2.mov", "y.dat", "c1.mov"}, {"c2.mov", "y.dat", "c1.mov"}},
        // A name without a number, or another case of the extension, is not moved.
        {{"p2.mov", "intro.mov", "p1.mov"}, {"p2.mov", "intro.mov", "p1.mov"}},
        {{"d2.MOV", "d1.mov"}, {"d2.MOV", "d1.mov"}},
        {{"e99999999999999999999999.mov", "e2.mov"}, {"e2.mov", "e99999999999999999999999.mov"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.In.join(' ').toStdString());
        homework::TVideoSources list = sources(c.In);
        homework::SortVideoParts(list);
        EXPECT_EQ(names(list), c.Out);
    }
}

// Gives a test a temporary folder of its own, a frame on a test player and the words the frame
// sends out. A test puts files in the folder, opens a chapter or a movie, drives the player and
// the timers by hand and compares Words and Player->Files.
class VideoFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FContext.ProgramFolder = FDir.path() + u'/';
        // Ends in a slash because file names are appended to it as they are.
        Folder = FDir.path() + u'/';
        // Set before the frame is built, since tests use Player before they open anything. The
        // player goes to the caller on return; Player keeps only its address, taken before the
        // pointer is moved out, and must not outlive the frame.
        FContext.MediaPlayers = [this] {
            auto p = std::make_unique<media::TTestMediaPlayer>();
            p->DurationSeconds = 60;
            Player = p.get();
            return p;
        };
        Frame = std::make_unique<TPlayVideoFrame>(FContext, nullptr);
        // With both timers manual, the position reports and the idle count of the bar move only
        // when a test calls Advance.
        Frame->updateTime.SetManual();
        Frame->DissolveTime.SetManual();
        Frame->OnSendOut = [this](QString& Msg) { Words << Msg; };
        Frame->show();
    }

    // The file of a source under its stored name.
    QString stored(const QString& Source) const
    {
        // Only the last path component of the stored name is used, so the file lands in the test's
        // folder whatever folder the name itself carries.
        return Folder + QFileInfo(homework::chapterSource::StoredFileName(Source)).fileName();
    }

    void put(const QString& Path)
    {
        // The content is no real movie: the test player does not decode it, so what counts is that
        // a file of this name exists.
        QFile f(Path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("movie");
    }

    // A chapter with one source a name. Names ending in ".mov" also get a file, under the stored
    // name or, with Stored false, under the plain name, where the frame does not look. Other names
    // are sources without a file.
    std::unique_ptr<homework::TSingleChapterItem> chapter(const QStringList& Names,
                                                          bool Stored = true)
    {
        // The number of places is given up front, then each is filled by its index.
        auto c = std::make_unique<homework::TSingleChapterItem>(int32_t(Names.size()));
        for (int i = 0; i < Names.size(); ++i) {
            auto s = std::make_unique<homework::TChapterSourceItem>();
            s->SourceName = Names[i];
            c->SetChapterSource(i, std::move(s));
            if (Names[i].endsWith(".mov"))
                put(Stored ? stored(Names[i]) : Folder + Names[i]);
        }
        return c;
    }

    QTemporaryDir FDir;
    QString Folder;
    homework::THomeworkContext FContext;
    media::TTestMediaPlayer* Player = nullptr;
    std::unique_ptr<TPlayVideoFrame> Frame;
    QStringList Words;
};

TEST_F(VideoFrame, PlaysTheChaptersPartsInOrderUnderTheirStoredNames)
{
    // A ".dat" piece first: the chain starts at the first part.
    const auto c = chapter({"intro.dat", "lesson01.mov", "lesson03.mov", "lesson02.mov"});
    ASSERT_TRUE(Frame->StartPlayVideo(*c, Folder));
    EXPECT_EQ(Player->Files, QStringList({stored("lesson01.mov")}));
    EXPECT_TRUE(Player->IsPlaying());
    EXPECT_EQ(Words, QStringList({"duration 60"}));
    // Each Finish ends the current part and opens the next: first lesson02, then lesson03,
    // although the chapter lists 03 before 02.
    Player->Finish();
    Player->Finish();
    EXPECT_EQ(Player->Files, QStringList({stored("lesson01.mov"), stored("lesson02.mov"),
                                          stored("lesson03.mov")}));
    // Each opening says its duration, so three parts give three words.
    EXPECT_EQ(Words.count("duration 60"), 3);
    // Past the last part the toggle runs: the play sign and "pause".
    Player->Finish();
    EXPECT_EQ(Words.back(), "pause");
    EXPECT_TRUE(Frame->img_play->isVisibleTo(Frame.get()));
    // Files records openings; the end of the last part opens nothing more.
    EXPECT_EQ(Player->Files.size(), 3);
}

TEST_F(VideoFrame, ThePlaySignAfterTheEndPlaysAgainFromTheStart)
{
    const auto c = chapter({"k1.mov", "k2.mov"});
    ASSERT_TRUE(Frame->StartPlayVideo(*c, Folder));
    Player->Finish();
    Player->Finish();
    ASSERT_TRUE(Frame->img_play->isVisibleTo(Frame.get()));
    EXPECT_FALSE(Frame->img_play->NormalPicture().isNull());
    Words.clear();
    Frame->img_play->Click();
    // The chain starts over at its first part, not at k2, the one that ended last.
    EXPECT_EQ(Player->Files.back(), stored("k1.mov"));
    EXPECT_TRUE(Player->IsPlaying());
    EXPECT_FALSE(Frame->img_play->isVisibleTo(Frame.get()));
    EXPECT_EQ(Words.back(), "play");

    // A single movie played to its end starts at 0 again; a pause resumes where it stopped.
    ASSERT_TRUE(Frame->StartPlayVideo(QByteArray("movie"), ".mov"));
    Player->Finish();
    Frame->img_playClick();
    EXPECT_TRUE(Player->IsPlaying());
    EXPECT_DOUBLE_EQ(Player->Position(), 0);
    // A pause in the middle, at 20 s, to set against the end above: the same play handler must go
    // on from 20 here and not go back to 0.
    Player->MoveTo(20);
    Frame->img_pauseClick();
    EXPECT_FALSE(Player->IsPlaying());
    Frame->img_playClick();
    EXPECT_TRUE(Player->IsPlaying());
    EXPECT_DOUBLE_EQ(Player->Position(), 20);
}

TEST_F(VideoFrame, MissingPartsStartNothingOrEndTheChainSilently)
{
    // Only under the plain names: nothing is found.
    const auto plain = chapter({"m1.mov", "m2.mov"}, false);
    // Finding no file is not an error to the caller: the call returns true, but no word is sent
    // and no file reaches the player.
    EXPECT_TRUE(Frame->StartPlayVideo(*plain, Folder));
    EXPECT_TRUE(Words.isEmpty());
    EXPECT_TRUE(Player->Files.isEmpty());

    const auto c = chapter({"n1.mov", "n2.mov", "n3.mov"});
    // Removed after the chapter is made, so the chain meets the gap when n1 ends. It stops there:
    // n3 is not tried, and no "pause" is sent as it would be after the last part.
    QFile::remove(stored("n2.mov"));
    ASSERT_TRUE(Frame->StartPlayVideo(*c, Folder));
    Player->Finish();
    EXPECT_EQ(Player->Files, QStringList({stored("n1.mov")}));
    EXPECT_EQ(Words, QStringList({"duration 60"}));
}

TEST_F(VideoFrame, OpeningErrorsReachTheCaller)
{
    put(Folder + "one.mov");
    // Makes the player refuse to open. Both ways in, by file and by bytes, must pass that on as
    // false, without a duration word and with the report timer still off.
    Player->Fails = true;
    EXPECT_FALSE(Frame->StartPlayVideo(Folder + "one.mov"));
    EXPECT_FALSE(Frame->StartPlayVideo(QByteArray("bytes"), ".mov"));
    EXPECT_TRUE(Words.isEmpty());
    EXPECT_FALSE(Frame->updateTime.Enabled());
    // An empty stream does nothing.
    Player->Fails = false;
    // An empty movie differs from a refused one: it returns true and still says nothing, so the
    // first word comes from the next call.
    EXPECT_TRUE(Frame->StartPlayVideo(QByteArray(), ".mov"));
    EXPECT_TRUE(Words.isEmpty());
    EXPECT_TRUE(Frame->StartPlayVideo(QByteArray("bytes"), ".mov"));
    EXPECT_EQ(Player->Format, media::TMediaFormat::Mov);
    EXPECT_EQ(Words, QStringList({"duration 60"}));
    // A single movie's end runs the toggle.
    Player->Finish();
    EXPECT_EQ(Words.back(), "pause");
}

TEST_F(VideoFrame, TwoBackPressesLeaveTheSecondAtAnyLaterTime)
{
    ASSERT_TRUE(Frame->StartPlayVideo(QByteArray("bytes"), ".mov"));
    Frame->BackPress();
    EXPECT_TRUE(Frame->lyt_tip->isVisibleTo(Frame.get()));
    EXPECT_EQ(Frame->txt_tip->text(), QString("再按一次，退出播放"));
    EXPECT_FALSE(Words.contains("close"));
    // The tip fades out over a second.
    QDeadlineTimer faded(3000);
    auto* effect = static_cast<QGraphicsOpacityEffect*>(Frame->lyt_tip->graphicsEffect());
    while (effect->opacity() > 0 && !faded.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(effect->opacity(), 0);
    // The tip is gone by now, and the second press still closes: there is no time limit between
    // the two. Closing also lets go of the movie and stops both timers.
    Frame->BackPress();
    EXPECT_EQ(Words.back(), "close");
    EXPECT_FALSE(Player->IsOpen());
    EXPECT_FALSE(Frame->updateTime.Enabled());
    EXPECT_FALSE(Frame->DissolveTime.Enabled());
    // Back leaves at once.
    ASSERT_TRUE(Frame->StartPlayVideo(QByteArray("bytes"), ".mov"));
    Words.clear();
    Frame->Back();
    // One call is enough here: "close" is the only word, without a tip or a second press first.
    EXPECT_EQ(Words, QStringList({"close"}));
}

TEST_F(VideoFrame, SeeksFiveSecondsWithinTheMovie)
{
    ASSERT_TRUE(Frame->StartPlayVideo(QByteArray("bytes"), ".mov"));
    // Steps of 5 s are cut off at both ends of the 60 s movie: 3 - 5 gives 0 and 58 + 5 gives 60,
    // while from 20 the two directions reach 25 and 15.
    struct Case {
        double From;
        bool Forward;
        double To;
    } cases[] = {{3, false, 0}, {58, true, 60}, {20, true, 25}, {20, false, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.From);
        Player->MoveTo(c.From);
        c.Forward ? Frame->img_forwardClick() : Frame->img_backwardClick();
        EXPECT_DOUBLE_EQ(Player->Position(), c.To);
        EXPECT_TRUE(
            (c.Forward ? Frame->img_forwardTip : Frame->img_backwardTip)->isVisibleTo(Frame.get()));
    }
    // A jump to a given second keeps the movie playing.
    Frame->SetPlayProgress(42);
    EXPECT_DOUBLE_EQ(Player->Position(), 42);
    EXPECT_TRUE(Player->IsPlaying());
}

TEST_F(VideoFrame, TheToggleAndTheDoubleClickSayTheirWords)
{
    // Nothing open: the toggle does nothing.
    Frame->img_pauseClick();
    EXPECT_TRUE(Words.isEmpty());
    ASSERT_TRUE(Frame->StartPlayVideo(QByteArray("bytes"), ".mov"));
    Words.clear();
    Frame->Rectangle3DblClick();
    // The double click runs the toggle first and then changes the screen, so the words come in
    // this order. The next double click undoes both.
    EXPECT_EQ(Words, QStringList({"pause", "fullscreen"}));
    EXPECT_FALSE(Player->IsPlaying());
    // While the movie is paused the pause button is off.
    EXPECT_FALSE(Frame->img_pause->isEnabled());
    Frame->Rectangle3DblClick();
    // The first two words belong to the first double click and are skipped.
    EXPECT_EQ(Words.mid(2), QStringList({"play", "normalscreen"}));
    EXPECT_TRUE(Player->IsPlaying());
    EXPECT_FALSE(Frame->img_play->isVisibleTo(Frame.get()));
}

TEST_F(VideoFrame, ReportsThePositionWhilePlayingAndSinksTheBarWhenIdle)
{
    Frame->resize(795, 544);
    ASSERT_TRUE(Frame->StartPlayVideo(QByteArray("bytes"), ".mov"));
    Words.clear();
    // Positions go out as whole seconds with halves going to the even one: 12.5 becomes 12 and
    // 13.5 becomes 14. Rounding halves up would give 13 for the first.
    Player->MoveTo(12.5);
    Frame->updateTime.Advance(500);
    Player->MoveTo(13.5);
    Frame->updateTime.Advance(500);
    EXPECT_EQ(Words, QStringList({"pos 12", "pos 14"}));
    Frame->img_pauseClick();
    Words.clear();
    // Three report periods pass, and a paused movie reports nothing.
    Frame->updateTime.Advance(1500);
    EXPECT_TRUE(Words.isEmpty());

    // The frame has its design size here, where the bar is 58 high and stands on the bottom edge.
    EXPECT_EQ(Frame->Layout2->y(), 544 - 58);
    // The bar sinks after 5000 ms without input. 4000 are not enough, and the pointer move starts
    // the count again, so the next 4000 are not enough either; 1000 more complete it. Sunk, its
    // top lies on the frame's bottom edge at 544.
    Frame->DissolveTime.Advance(4000);
    EXPECT_FALSE(Frame->BarSunk());
    Frame->PointerMoved("AVView1MouseMove");
    Frame->DissolveTime.Advance(4000);
    EXPECT_FALSE(Frame->BarSunk());
    Frame->DissolveTime.Advance(1000);
    EXPECT_TRUE(Frame->BarSunk());
    EXPECT_EQ(Frame->Layout2->y(), 544);
    // A key counts as input too and brings the bar back up.
    Frame->ResponseToVKLeft();
    EXPECT_FALSE(Frame->BarSunk());
    EXPECT_EQ(Frame->Layout2->y(), 544 - 58);
    // The bar stays hidden in this program.
    EXPECT_FALSE(Frame->Layout2->isVisibleTo(Frame.get()));
}

TEST_F(VideoFrame, LaysItsPartsOutOnTheDesignScale)
{
    // Twice the design size of 795 x 544, so the bar's 58 becomes 116. The tip, 578 wide, is
    // centred at x 506 and ends 10 above the bar.
    Frame->resize(1590, 1088);
    EXPECT_EQ(Frame->img_pause->geometry(), QRect(80, 16, 80, 82));
    EXPECT_EQ(Frame->Layout2->geometry(), QRect(0, 1088 - 116, 1590, 116));
    EXPECT_EQ(Frame->img_play->size(), QSize(272, 270));
    EXPECT_EQ(Frame->lyt_tip->geometry(), QRect((1590 - 578) / 2, 1088 - 116 - 10 - 100, 578, 100));
    EXPECT_EQ(Frame->txt_time->font().pixelSize(), 24);
}

// The real player: two silent parts play one after the other, the second opened when the
// first one's end arrives on the UI thread.
TEST(VideoFrameOnTheRealPlayer, PlaysTheSecondPartAfterTheFirstEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + u'/';
    homework::THomeworkContext context;
    context.ProgramFolder = folder;
    homework::TSingleChapterItem c(2);
    for (int i = 0; i < 2; ++i) {
        auto s = std::make_unique<homework::TChapterSourceItem>();
        s->SourceName = QStringLiteral("film%1.mov").arg(i + 1);
        media::TMovClipForm form;
        // 0.6 s for the first part and 1.0 s for the second. The lengths differ so that the
        // player's duration tells below which of the two is open.
        form.Seconds = 0.6 + 0.4 * i;
        form.Width = 32;
        form.Height = 32;
        form.AudioRate = 0;
        // The file closes at the end of each round, so both parts are completely written before
        // the frame opens them.
        QFile f(folder +
                QFileInfo(homework::chapterSource::StoredFileName(s->SourceName)).fileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(devserver::homework::WriteMovPart(form));
        c.SetChapterSource(i, std::move(s));
    }
    TPlayVideoFrame frame(context, nullptr);
    QStringList words; // the openings' words; the position reports run on a real timer
    frame.OnSendOut = [&](QString& Msg) {
        if (Msg.startsWith("duration"))
            words << Msg;
    };
    ASSERT_TRUE(frame.StartPlayVideo(c, folder));
    EXPECT_EQ(words, QStringList({"duration 1"})); // 0.6 s
    QDeadlineTimer deadline(5000);
    // The end of a part reaches the frame through the event loop, so events must be handled while
    // waiting. If the second opening does not come within 5 s, the loop ends and the check after
    // it fails.
    while (words.size() < 2 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    // Both lengths round to 1, so the words alone do not tell the parts apart.
    ASSERT_EQ(words, QStringList({"duration 1", "duration 1"}));
    // Counted from 0, so this is the second part.
    EXPECT_EQ(frame.CurrentPart(), 1);
    // The tolerance allows for whole frames and still rules out the first part's 0.6 s.
    EXPECT_NEAR(frame.Player()->Duration(), 1.0, 0.06);
    EXPECT_TRUE(frame.Player()->IsPlaying());
}

} // namespace videoFrameTests
