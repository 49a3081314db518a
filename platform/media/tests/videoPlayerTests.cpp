// Movies in the decoder and the player: QuickTime clips with and without sound, their
// pictures, the end told on the UI thread, and the formats the player refuses.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

#include "platform/media/mediaDecoder.h"
#include "platform/media/mediaEncoder.h"
#include "platform/media/mediaPlayer.h"
#include "platform/media/videoView.h"

namespace videoPlayerTests {

using media::TFfmpegMediaPlayer;
using media::TMediaDecoder;
using media::TMediaFormat;

// Makes a 64 by 48 QuickTime clip. An AudioRate of 0 leaves out the sound track, and Shade lets a
// test make a clip different from another.
QByteArray clip(double Seconds, int32_t AudioRate, int32_t Shade = 0)
{
    media::TMovClipForm form;
    form.Seconds = Seconds;
    form.Width = 64;
    form.Height = 48;
    form.AudioRate = AudioRate;
    form.Shade = Shade;
    return media::EncodeMovClip(form);
}

// Waits for Condition while the UI thread's queued calls run.
bool waitEvents(const std::function<bool()>& Condition, int Milliseconds = 5000)
{
    // The condition is asked before the deadline and before any events run, so one that already
    // holds returns at once. Given a condition that is never true, the function serves as a plain
    // wait that keeps events running.
    QDeadlineTimer deadline(Milliseconds);
    while (!Condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

TEST(MovieDecoder, DecodesPicturesInTimeOrderAndSeeksToThePictureShown)
{
    // Rate 0 is the clip without sound; the same checks on the pictures have to hold with and
    // without it.
    for (int32_t rate : {0, 8000}) {
        SCOPED_TRACE(rate);
        TMediaDecoder d;
        ASSERT_TRUE(d.Open(clip(2.0, rate), TMediaFormat::Mov));
        EXPECT_NEAR(d.Duration(), 2.0, 0.06);
        EXPECT_TRUE(d.HasVideo());
        EXPECT_EQ(d.HasAudio(), rate > 0);
        EXPECT_EQ(d.Width(), 64);
        EXPECT_EQ(d.Height(), 48);
        std::vector<int16_t> sound;
        std::vector<media::TDecodedPicture> pictures;
        // Each Step may add sound, pictures or neither to the vectors, so they are judged when the
        // whole clip has been stepped through.
        while (d.Step(&sound, &pictures)) {
        }
        // Pictures stand 0.1 s apart, so 2 s hold 20, from 0.0 to 1.9.
        ASSERT_EQ(pictures.size(), 20u);
        for (size_t i = 0; i < pictures.size(); ++i) {
            EXPECT_NEAR(pictures[i].Time, 0.1 * double(i), 1e-6);
            EXPECT_EQ(pictures[i].Image.size(), QSize(64, 48));
        }
        // The gradient moves: neighbouring pictures differ.
        EXPECT_NE(pictures[0].Image, pictures[1].Image);
        // At 8000 Hz this allows 16000 samples give or take 161; for the silent clip just 0
        // passes, as the count is whole and has to be within 1 of 0.
        EXPECT_NEAR(double(sound.size()), 2.0 * rate, rate * 0.02 + 1);

        // A move shows the picture standing at the time moved to, then the later ones.
        ASSERT_TRUE(d.Seek(1.05));
        pictures.clear();
        // Without a place for sound, Step still has to advance; the loop goes on over steps that
        // bring no picture.
        while (pictures.empty() && d.Step(nullptr, &pictures)) {
        }
        ASSERT_FALSE(pictures.empty());
        EXPECT_NEAR(pictures.front().Time, 1.0, 1e-6);
    }
}

TEST(MovieDecoder, OpensOnlyWhatEachFormatAllows)
{
    const QByteArray movie = clip(1.0, 8000);
    const QByteArray ogg = media::EncodeOggTone(1.0);
    ASSERT_FALSE(movie.isEmpty());
    ASSERT_FALSE(ogg.isEmpty());
    // The format asked for limits what may open: a sound movie is refused as Ogg or WAV although
    // its bytes are good, and Ogg is refused as a movie.
    struct Case {
        const char* Name;
        QByteArray Bytes;
        TMediaFormat Format;
        bool Opens;
    } cases[] = {
        {"a movie", movie, TMediaFormat::Mov, true},
        {"a movie read as Ogg", movie, TMediaFormat::Ogg, false},
        {"a movie read as WAV", movie, TMediaFormat::Wav, false},
        {"Ogg read as a movie", ogg, TMediaFormat::Mov, false},
        {"a cut movie", movie.left(200), TMediaFormat::Mov, false},
        {"noise", QByteArray(4000, '\x5a'), TMediaFormat::Mov, false},
        {"nothing", QByteArray(), TMediaFormat::Mov, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TMediaDecoder d;
        EXPECT_EQ(d.Open(c.Bytes, c.Format), c.Opens);
    }
}

TEST(MediaPlayerHints, NameTheFormatsThePlayerPlays)
{
    // A hint is a file name or a bare extension, in upper or lower case, and the dot is needed:
    // "mov" alone is unknown. Format means nothing in the rows that are not known, so it is not
    // compared there.
    struct Case {
        const char* Hint;
        bool Known;
        TMediaFormat Format;
    } cases[] = {
        {".mov", true, TMediaFormat::Mov},   {"part1.MOV", true, TMediaFormat::Mov},
        {".mp4", true, TMediaFormat::Mov},   {".ogg", true, TMediaFormat::Ogg},
        {"a.wav", true, TMediaFormat::Wav},  {".avi", false, TMediaFormat::Wav},
        {".m3u8", false, TMediaFormat::Wav}, {"mov", false, TMediaFormat::Wav},
        {"", false, TMediaFormat::Wav},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Hint);
        TMediaFormat f = TMediaFormat::Wav;
        EXPECT_EQ(media::TMediaPlayer::FormatOfHint(QString::fromUtf8(c.Hint), f), c.Known);
        if (c.Known) {
            EXPECT_EQ(f, c.Format);
        }
    }
}

TEST(FfmpegMediaPlayer, PlaysASilentMovieWithItsPicturesAndTellsItsEnd)
{
    TFfmpegMediaPlayer p;
    QThread* ui = QThread::currentThread();
    int pictures = 0;
    int ends = 0;
    bool onUi = true;
    // Both callbacks are set before the open, since the first picture is sent without waiting for
    // Play. onUi turns false at the first call from another thread and stays so.
    p.OnPicture = [&] {
        ++pictures;
        onUi = onUi && QThread::currentThread() == ui;
    };
    p.OnFinished = [&] {
        ++ends;
        onUi = onUi && QThread::currentThread() == ui;
    };
    ASSERT_TRUE(p.OpenStream(clip(1.0, 0), QStringLiteral(".mov")));
    // A movie without sound opens no audio device, so its time runs on the silent clock.
    EXPECT_FALSE(p.HasDevice());
    EXPECT_TRUE(p.HasVideo());
    EXPECT_NEAR(p.Duration(), 1.0, 0.06);
    EXPECT_TRUE(p.IsPaused());
    // The first picture stands before the playback starts.
    ASSERT_TRUE(waitEvents([&] { return pictures > 0; }));
    const QImage first = p.Picture();
    EXPECT_EQ(first.size(), QSize(64, 48));
    p.Play();
    EXPECT_FALSE(p.IsPaused());
    ASSERT_TRUE(waitEvents([&] { return ends > 0; }));
    EXPECT_NE(p.Picture(), first);
    // At the end the player is neither playing nor paused; paused is kept for a movie that can
    // still go on.
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_FALSE(p.IsPaused());
    EXPECT_NEAR(p.Position(), p.Duration(), 1e-9);
    // Goes on running events for 100 ms, so that an end told twice would be counted.
    waitEvents([] { return false; }, 100);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(onUi);

    // A move back plays again and ends again.
    p.SetPosition(0.5);
    p.Play();
    ASSERT_TRUE(waitEvents([&] { return ends == 2; }));
    p.Close();
    EXPECT_TRUE(p.Picture().isNull());
}

TEST(FfmpegMediaPlayer, AStaleEndIsNotToldAfterANewOpen)
{
    TFfmpegMediaPlayer p;
    int ends = 0;
    p.OnFinished = [&] { ++ends; };
    ASSERT_TRUE(p.OpenStream(clip(0.2, 0), QStringLiteral(".mov")));
    p.Play();
    // The end is posted; a new open before it runs drops it.
    ASSERT_TRUE(waitEvents([&] { return !p.IsPlaying(); }));
    // The new clip lasts 1 s and is not started, so an end counted in the next 100 ms could come
    // from the first clip alone.
    ASSERT_TRUE(p.OpenStream(clip(1.0, 0, 1), QStringLiteral(".mov")));
    waitEvents([] { return false; }, 100);
    EXPECT_EQ(ends, 0);
}

TEST(FfmpegMediaPlayer, OpensFilesOfItsFormatsOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Answers the full path. The file is closed as f goes out of scope, so the player finds the
    // bytes written.
    auto write = [&](const QString& Name, const QByteArray& Bytes) {
        QFile f(dir.filePath(Name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
        return f.fileName();
    };
    const QByteArray movie = clip(1.0, 0);
    TFfmpegMediaPlayer p;
    EXPECT_TRUE(p.OpenFile(write("part1.mov", movie)));
    EXPECT_NEAR(p.Duration(), 1.0, 0.06);
    // The same bytes that opened as .mov are refused under .avi: the name is judged as well as the
    // content. The refusal also closes the movie opened before.
    EXPECT_FALSE(p.OpenFile(write("part1.avi", movie)));
    EXPECT_FALSE(p.IsOpen());
    // The other way round: the name fits but the content is Ogg.
    EXPECT_FALSE(p.OpenFile(write("tone.mov", media::EncodeOggTone(1.0))));
    EXPECT_FALSE(p.OpenFile(dir.filePath("missing.mov")));
    EXPECT_FALSE(p.OpenStream(movie, QStringLiteral(".flv")));
}

TEST(VideoView, ShowsThePlayersNewestPictureFittedOnBlack)
{
    media::TTestMediaPlayer player;
    media::TVideoView view;
    view.resize(200, 100);
    view.SetPlayer(&player);
    // The height limits the size: 100 / 48 * 64 is 133.3, so the picture is 133 wide, and the 67
    // left over put its edge at 33.
    EXPECT_EQ(view.PictureRect(QSize(64, 48)), QRect(33, 0, 133, 100));
    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    player.ShowPicture(red);
    // Grabbing draws the view into an image without a window on screen. The point at 100, 50 lies
    // in the picture, the one at 5, 50 in the black band left of x 33.
    const QImage shown = view.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(100, 50)), QColor(Qt::red));
    EXPECT_EQ(QColor(shown.pixel(5, 50)), QColor(Qt::black));
    // Letting go of the player must clear its OnPicture too, or a later picture would still call
    // into a view that no longer follows it.
    view.SetPlayer(nullptr);
    EXPECT_FALSE(bool(player.OnPicture));
}

TEST(FfmpegMediaPlayer, PlaysAMovieWithSoundOnTheDummyDeviceToItsEnd)
{
    // A fresh process: the dummy driver has one device, which another test may hold.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child waits with events running, since the end is told through the event loop. Its
    // result is the exit code, joined from ok and any failure noted by the test framework.
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            TFfmpegMediaPlayer p;
            int ends = 0;
            p.OnFinished = [&] { ++ends; };
            bool ok = p.OpenStream(clip(1.0, 8000), QStringLiteral(".mov")) && p.HasDevice();
            p.SetVolume(0.5);
            ok = ok && p.Volume() == 0.5;
            p.Play();
            ok = ok && waitEvents([&] { return p.Position() > 0.2; });
            ok = ok && !p.Picture().isNull();
            ok = ok && waitEvents([&] { return ends == 1; });
            std::_Exit(ok && !::testing::Test::HasFailure() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace videoPlayerTests
