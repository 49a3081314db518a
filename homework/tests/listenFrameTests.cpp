// The listen frame on the test player with its timers driven by hand, over lesson files the
// local server's writer makes; and the lesson file reader over damaged files.
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/lessonFile.h"
#include "common/newprogressbar.h"
#include "devserver/homework/mediaFiles.h"
#include "go/board/vg_boards_forplay_work.h"
#include "go/record/aliasQipu_forplay_work.h"
#include "homework/homeworkContext.h"
#include "homework/tytf.h"

namespace listenFrameTests {

using homework::TListenLesson;
using homework::TtytFrame;

// A 9-line game: a setup stone, then three moves, the third taking the white stone.
const QByteArray Game = "(;GM[1]SZ[9]AB[ee];B[ba];W[aa];B[ab])";

// Each scene pairs a time in milliseconds with the number of Game's moves its frame shows: {3000,
// 2} shows two moves from 3.0 s on. The written audio lasts one second whatever the tests claim,
// because the length the frame sees is the test player's Duration.
QByteArray lessonBytes(const QList<devserver::homework::TLessonScene>& Scenes)
{
    devserver::homework::TLessonPlan plan;
    plan.Sgf = Game;
    plan.Scenes = Scenes;
    plan.AudioSeconds = 1;
    return devserver::homework::WriteLessonMedia(plan);
}

// The point (x, y) the board shows.
uint8_t shown(const go::study::TvgWQBoard* Board, int X, int Y)
{
    // Rows come first in the array, so the point (1, 0) is b[0][1]. The tests read 0 as an empty
    // point, 1 as black and 2 as white.
    go::TSqureBoard b;
    Board->RulesBoard().CopyBoardOut(b);
    return b[size_t(Y)][size_t(X)];
}

// Keeps the last frame made, the player it plays through and the words it sent. Time moves only
// through tick() and Timer2.Advance, so the clock values in the tests are exact.
class ListenFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FContext.ProgramFolder = FDir.path() + u'/';
        // The context hands out players through this factory. The frame's side takes ownership and
        // Player only watches. Duration is copied when the player is made, so a test must set it
        // before load().
        FContext.MediaPlayers = [this] {
            auto p = std::make_unique<media::TTestMediaPlayer>();
            p->DurationSeconds = Duration;
            Player = p.get();
            return p;
        };
    }

    // Replaces any earlier frame. The timers go manual and OnSendOut is attached before prepare()
    // and before a file is loaded, so no real timer runs and no word is missed.
    void make()
    {
        Frame = std::make_unique<TtytFrame>(FContext, nullptr);
        Frame->resize(1000, 750);
        Frame->Timer1.SetManual();
        Frame->Timer2.SetManual();
        Frame->OnSendOut = [this](QString& Msg) { Words << Msg; };
        Frame->show();
        Frame->prepare();
    }

    QString file(const QByteArray& Bytes)
    {
        // The counter gives a fresh name for each call, so a second load in one test never meets
        // the first one's file.
        const QString name = FDir.filePath(QStringLiteral("lesson%1.mCTN").arg(++FFiles));
        QFile f(name);
        // A function that returns a value cannot use ASSERT_TRUE, which returns without one. The
        // file is closed, and so flushed, when f goes out of scope, before the caller hands the
        // name to the frame.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
        return name;
    }

    // Builds a new frame for the file but leaves Words as it was. A test that loads twice and
    // compares the whole list has to clear it in between.
    void load(const QByteArray& Bytes)
    {
        make();
        Frame->PlaySoundFile(file(Bytes));
    }

    // One tick is 200 ms of narration, so five ticks make a second.
    void tick(int Count = 1)
    {
        for (int i = 0; i < Count; ++i)
            Frame->Timer1.Advance(200);
    }

    double Duration = 60;
    QTemporaryDir FDir;
    homework::THomeworkContext FContext;
    media::TTestMediaPlayer* Player = nullptr;
    // Declared after FContext, so it is destroyed before the context it was built on.
    std::unique_ptr<TtytFrame> Frame;
    QStringList Words;
    int FFiles = 0;
};

TEST_F(ListenFrame, ReportsTheDurationAndFinishesAtTheTickThatRoundsToIt)
{
    Duration = 125.4;
    load(lessonBytes({{0, 0}, {3000, 2}}));
    EXPECT_EQ(Words, QStringList({"duration 125"}));
    EXPECT_EQ(Frame->CurrentStatus, homework::tspPause);
    EXPECT_EQ(Player->Format, media::TMediaFormat::Ogg);
    // Drops the duration word, so that the indices below count from the first tick.
    Words.clear();
    Frame->PlaySoundSource();
    EXPECT_TRUE(Frame->PlayingLook());
    EXPECT_EQ(Frame->CurrentStatus, homework::tspPlaying);
    // 623 ticks make 124.6 s, the first clock that rounds to 125.
    tick(622);
    EXPECT_EQ(Words.back(), "pos 124");
    EXPECT_FALSE(Words.contains("finish"));
    // With one "pos" word for a tick, Words[n] belongs to tick n + 1: index 1 is the second tick,
    // at 0.4 s, and index 11 the twelfth, at 2.4 s.
    EXPECT_EQ(Words[1], "pos 0");  // 0.4 rounds to 0
    EXPECT_EQ(Words[2], "pos 1");  // 0.6
    EXPECT_EQ(Words[11], "pos 2"); // 2.4
    tick();
    EXPECT_EQ(Words.mid(Words.size() - 2), QStringList({"pos 125", "finish"}));
    // One position for each of the 623 ticks, then the single "finish". Starting to play sends no
    // word itself.
    EXPECT_EQ(Words.size(), 623 + 1);
    EXPECT_EQ(Frame->CurrentStatus, homework::tspNone);
    EXPECT_EQ(Frame->Controlbar->value(), 0);
    EXPECT_FALSE(Frame->PlayingLook());
    EXPECT_FALSE(Frame->Timer1.Enabled());
    // The player's own end after the tick's changes nothing.
    Player->Finish();
    EXPECT_EQ(Words.count("finish"), 1);
    // The next play opens the narration again from the start.
    const int opens = Player->Opens;
    Frame->PlaySoundSource();
    EXPECT_EQ(Player->Opens, opens + 1);
    EXPECT_EQ(Frame->CurrentStatus, homework::tspPlaying);
}

// 124.5 tells the rule apart from rounding halves up, which would give 125. 125.5 goes to 126
// either way.
TEST_F(ListenFrame, TheDurationRoundsHalvesToEven)
{
    for (const auto& [seconds, word] :
         {std::pair{124.5, "duration 124"}, {125.5, "duration 126"}, {0.4, "duration 0"}}) {
        Duration = seconds;
        Words.clear();
        load(lessonBytes({{0, 0}}));
        EXPECT_EQ(Words, QStringList({word})) << seconds;
    }
}

// A jump is 5 s and is clamped at both ends: 123 + 5 = 128 becomes 125.4, and 2 - 5 = -3 becomes
// 0.
TEST_F(ListenFrame, JumpsStayWithinTheNarration)
{
    Duration = 125.4;
    load(lessonBytes({{0, 0}}));
    struct Case {
        double From;
        bool Forward;
        double To;
    } cases[] = {{123, true, 125.4}, {10, true, 15}, {2, false, 0}, {30, false, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.From);
        // Moves the player behind the frame's back. The jump must start from the player's
        // position: in the third case the frame's own clock still says 15, and a jump from there
        // would end at 10 instead of 0.
        Player->MoveTo(c.From);
        c.Forward ? Frame->PlayForward() : Frame->PlayBackward();
        EXPECT_DOUBLE_EQ(Player->Position(), c.To);
        EXPECT_DOUBLE_EQ(Frame->FCurrentPlayPos, c.To);
        EXPECT_TRUE(Frame->NowJumping);
    }
}

TEST_F(ListenFrame, ShowsTheFirstFrameDueWithinAMinuteElseTheRecordsStart)
{
    // The first frame (two moves) is due at once.
    load(lessonBytes({{0, 2}, {9000, 3}}));
    EXPECT_EQ(shown(Frame->xBoard, 1, 0), 1);
    EXPECT_EQ(shown(Frame->xBoard, 0, 0), 2);
    // Nothing due in the first 60 s: the record's start, its setup stone alone.
    load(lessonBytes({{61000, 2}}));
    EXPECT_EQ(shown(Frame->xBoard, 4, 4), 1);
    EXPECT_EQ(shown(Frame->xBoard, 1, 0), 0);
    EXPECT_EQ(shown(Frame->xBoard, 0, 0), 0);
    EXPECT_EQ(Words.back(), "duration 60");
}

TEST_F(ListenFrame, AFrameIsShownAtTheTickItsEventIsDue)
{
    load(lessonBytes({{0, 0}, {1000, 2}}));
    Frame->PlaySoundSource();
    // The picture is compared as well as the stones, which shows that the widget is repainted and
    // not only its board changed.
    const QImage before = Frame->xBoard->grab().toImage();
    tick(4); // 0.8 s
    EXPECT_EQ(Frame->xBoard->grab().toImage(), before);
    EXPECT_EQ(shown(Frame->xBoard, 1, 0), 0);
    tick(); // 1.0 s
    EXPECT_NE(Frame->xBoard->grab().toImage(), before);
    EXPECT_EQ(shown(Frame->xBoard, 1, 0), 1);
    EXPECT_EQ(shown(Frame->xBoard, 0, 0), 2);
}

TEST_F(ListenFrame, ASeekRightBeforeAResynchronisationKeepsItsClockOnePeriod)
{
    load(lessonBytes({{0, 0}}));
    Frame->PlaySoundSource();
    tick(); // starts the resynchronisation timer
    // The seek sets the frame's clock to 30, and the tick below takes it to 30.2. The
    // resynchronisation due next must not pull it back to the player's 12.
    Frame->SetPlayProgress(30);
    EXPECT_EQ(Player->Seeks.back(), 30);
    EXPECT_TRUE(Player->IsPlaying());
    Player->MoveTo(12); // the player lags behind
    tick();
    Frame->Timer2.Advance(10000);
    EXPECT_NEAR(Frame->FCurrentPlayPos, 30.2, 1e-6);
    // The next period takes the player's position.
    Frame->Timer2.Advance(10000);
    EXPECT_DOUBLE_EQ(Frame->FCurrentPlayPos, 12);
    // Paused, the timer stops itself.
    Frame->PlaySoundSource();
    EXPECT_FALSE(Frame->Timer2.Enabled());
}

TEST_F(ListenFrame, TheSeekBarsWordsPlayFromTheirSecond)
{
    load(lessonBytes({{0, 0}}));
    QString word = "pos 20";
    Frame->OnListenSeekMessage(word); // paused: plays from there
    EXPECT_EQ(Frame->CurrentStatus, homework::tspPlaying);
    EXPECT_EQ(Player->Seeks.back(), 20);
    EXPECT_TRUE(Player->IsPlaying());
    EXPECT_TRUE(Frame->PlayingLook());
    word = "pos 7";
    Frame->OnListenSeekMessage(word);
    EXPECT_EQ(Player->Seeks.back(), 7);
    // A word that does not begin with "pos" must not seek, so the last seek stays at 7.
    word = "volume 3";
    Frame->OnListenSeekMessage(word);
    EXPECT_EQ(Player->Seeks.back(), 7);
}

TEST_F(ListenFrame, AMissingFileOrAnotherFirstNumberLoadsNothing)
{
    make();
    Frame->PlaySoundFile(FDir.filePath("none.mCTN"));
    EXPECT_EQ(Frame->NoLessonText(), QString("本课程暂无[听一听]环节!!"));
    EXPECT_FALSE(Frame->playPicture->isEnabled());

    QByteArray other = lessonBytes({{0, 2}});
    // Only the leading number changes and the rest of the file stays intact, so the refusal rests
    // on that number alone. Unlike a missing file, this leaves the no-lesson text empty.
    other[0] = char(other[0] + 1);
    load(other);
    EXPECT_TRUE(Frame->NoLessonText().isEmpty());
    EXPECT_FALSE(Frame->mCTNLoaded);
    EXPECT_EQ(Player->Opens, 0);
    EXPECT_TRUE(Words.isEmpty());
    Frame->PlaySoundSource();
    EXPECT_EQ(Frame->CurrentStatus, homework::tspNone);
}

TEST_F(ListenFrame, BackAndCloseStopAndSayTheirWord)
{
    load(lessonBytes({{0, 0}}));
    Frame->PlaySoundSource();
    tick();
    Frame->Back();
    EXPECT_EQ(Words.back(), "close");
    EXPECT_FALSE(Player->IsOpen());
    EXPECT_FALSE(Frame->Timer1.Enabled());
    EXPECT_FALSE(Frame->Timer2.Enabled());
    EXPECT_EQ(Frame->NoLessonText(), QString("本课程暂无[听一听]环节!!"));
    EXPECT_EQ(Frame->CurrentStatus, homework::tspNone);

    // Closing is tried on a fresh frame in mid-lesson, since Back() has already reset the other.
    // It must drop the events and the audio bytes too.
    load(lessonBytes({{0, 0}}));
    Frame->closeApp();
    EXPECT_EQ(Words.back(), "ok");
    EXPECT_EQ(Frame->selfEvents.Count(), 0u);
    EXPECT_TRUE(Frame->oggStreamFormCTN.isEmpty());
}

TEST_F(ListenFrame, TitlesAndLayout)
{
    make();
    struct Case {
        int N;
        const char* Title;
    } cases[] = {{1, "第一课  气"},
                 {18, "第十八课  可救之子应弃之子"},
                 {24, "第二十四课  单官"},
                 {0, ""},
                 {25, ""}};
    for (const Case& c : cases) {
        Frame->SetKechengNo(c.N);
        EXPECT_EQ(Frame->titleText->text(), QString::fromUtf8(c.Title)) << c.N;
    }
    // Half the size make() gives the frame, so the layout has to scale. The button's lower edge
    // falls on the frame's, 324 + 51 = 375.
    Frame->resize(500, 375);
    EXPECT_EQ(Frame->backButton->geometry(), QRect(440, 324, 59, 51));
    EXPECT_EQ(Frame->titleText->font().pixelSize(), 11);
    // isVisibleTo asks whether the widget would show if the frame did, so the answer does not
    // depend on the frame being on screen.
    EXPECT_FALSE(Frame->playArea->isVisibleTo(Frame.get()));
    EXPECT_FALSE(Frame->seekArea->isVisibleTo(Frame.get()));
    EXPECT_FALSE(Frame->titleText->isVisibleTo(Frame.get()));
}

// ---- the reader over damaged files

// The file's blocks as they stand: where each count is.
QList<qsizetype> blockCounts(const QByteArray& File)
{
    QList<qsizetype> at;
    // The first block starts after a 4-byte number and 1024 further header bytes, at 1028. A block
    // is an 8-byte count followed by that many bytes, so the next count lies at pos + 8 + n. This
    // walk trusts the counts and suits only an undamaged file.
    qsizetype pos = 4 + 1024;
    for (int i = 0; i < 4; ++i) {
        at << pos;
        int64_t n = 0;
        // Copied rather than read through a pointer, because a count may stand at an unaligned
        // offset.
        memcpy(&n, File.constData() + pos, 8);
        pos += 8 + n;
    }
    return at;
}

// Overwrites the count alone and leaves the block's bytes in place. data() detaches a shared
// QByteArray, so the copy changes and the good file stays as it was.
void setCount(QByteArray& File, qsizetype At, int64_t Count)
{
    memcpy(File.data() + At, &Count, 8);
}

TEST_F(ListenFrame, DamagedLessonsPlayWhatRemains)
{
    // The blocks stand in the order record, events, frames, audio, so at[0] to at[3] are their
    // counts.
    const QByteArray good = lessonBytes({{0, 0}, {400, 2}, {800, 3}});
    TListenLesson whole;
    ASSERT_TRUE(homework::LoadLessonStream(good, whole));
    const QList<qsizetype> at = blockCounts(good);

    struct Case {
        const char* Name;
        std::function<QByteArray()> Make;
        bool Record, Events, Frames, Audio;
    } cases[] = {
        {"a count beyond the file",
         [&] {
             QByteArray b = good;
             // With a count of 2^40 the start of the next block cannot be found, so the audio is
             // lost along with the frames.
             setCount(b, at[2], int64_t(1) << 40);
             return b;
         },
         true, true, false, false},
        {"a negative count",
         [&] {
             // Eight 0xff bytes are the count -1. The record's data is cut out as well, so the
             // events' count follows directly and the three later blocks can still be read.
             QByteArray b = good.left(at[0]) + QByteArray(8, '\xff') + good.mid(at[1]);
             return b;
         },
         false, true, true, true},
        {"a block that does not inflate",
         [&] {
             QByteArray b = good;
             // The count is kept and only the data spoiled, so the loss stays within this one
             // block.
             for (qsizetype i = at[1] + 8; i < at[2]; ++i)
                 b[i] = char(0x5a);
             return b;
         },
         true, false, true, true},
        {"a file cut in its header", [&] { return good.left(600); }, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray bytes = c.Make();
        TListenLesson lesson;
        EXPECT_TRUE(homework::LoadLessonStream(bytes, lesson));
        EXPECT_EQ(lesson.Record, c.Record ? whole.Record : QByteArray());
        EXPECT_EQ(lesson.Events, c.Events ? whole.Events : QByteArray());
        EXPECT_EQ(lesson.Frames, c.Frames ? whole.Frames : QByteArray());
        EXPECT_EQ(lesson.Audio, c.Audio ? whole.Audio : QByteArray());
        Words.clear();
        load(bytes);
        EXPECT_TRUE(Frame->mCTNLoaded);
        EXPECT_EQ(Words, QStringList({c.Audio ? "duration 60" : "duration 0"}));
        Frame->PlaySoundSource();
        // Six ticks reach 1.2 s, past the events at 400 and 800 ms, so events without frames and
        // frames without events are both played through.
        EXPECT_NO_THROW(tick(6));
        // Without a narration the playback ends at the first tick.
        EXPECT_EQ(Frame->CurrentStatus, c.Audio ? homework::tspPlaying : homework::tspNone);
    }
}

TEST_F(ListenFrame, EventsOutsideTheFramesOrFramesTheBoardRefusesShowNothing)
{
    // The events: one before the frame data's end but on garbage, one beyond it.
    go::forzuoye::TAuEventList events;
    events.AddItem(200, 0);
    events.AddItem(400, 3);
    events.AddItem(600, int64_t(1) << 40);
    TMemoryStream eventBytes;
    events.SaveToStream(eventBytes);
    TLessonFile lesson;
    ASSERT_TRUE(ReadLessonFile(lessonBytes({{0, 2}}), lesson));
    // Only the events and frames are replaced. The record and the audio stay good, so the playback
    // runs and five ticks pass all three events.
    lesson.TimePoints = eventBytes.Bytes();
    lesson.Frames = QByteArray(64, '\x7f');
    load(WriteLessonFile(lesson));
    Frame->PlaySoundSource();
    EXPECT_NO_THROW(tick(5));
    EXPECT_EQ(Words.back(), "pos 1");
    EXPECT_EQ(shown(Frame->xBoard, 4, 4), 1); // still the record's start
}

} // namespace listenFrameTests
