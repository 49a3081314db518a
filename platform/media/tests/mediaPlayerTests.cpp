// The in-memory decoder (WAV, Ogg, raw PCM) and the media player on the dummy audio driver.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "platform/media/mediaDecoder.h"
#include "platform/media/mediaPlayer.h"

namespace mediaPlayerTests {

using media::TFfmpegMediaPlayer;
using media::TMediaDecoder;
using media::TMediaFormat;
using media::TRawPcmForm;

// Appends the low Bytes bytes of V, least significant first, as RIFF stores its numbers: 8000
// (0x1f40) in 4 bytes becomes 40 1f 00 00. Bytes must stay within 4, since shifting a 32-bit value
// by 32 or more is undefined.
void putLe(QByteArray& B, uint32_t V, int Bytes)
{
    for (int i = 0; i < Bytes; ++i)
        B.append(char((V >> (8 * i)) & 0xff));
}

// A WAV file of Seconds of 16-bit mono silence at Rate; Sizes false writes the sizes of a
// header written before the length was known (0 and 0xffffffff).
QByteArray wavFile(double Seconds, int Rate, bool Sizes = true)
{
    // Two bytes a sample, doubled after the rounding so that the size stays even: 1.5 s at 11025
    // Hz is 16537.5, rounded to 16538 samples or 33076 bytes.
    const uint32_t data = uint32_t(std::lround(Seconds * Rate)) * 2;
    QByteArray b("RIFF");
    // The RIFF size counts what follows this field: 4 bytes of WAVE, 24 of the fmt chunk and 8 of
    // the data chunk's header make 36, then the samples.
    putLe(b, Sizes ? 36 + data : 0, 4);
    b.append("WAVEfmt ");
    putLe(b, 16, 4);
    putLe(b, 1, 2);
    putLe(b, 1, 2);
    putLe(b, uint32_t(Rate), 4);
    // Bytes a second, bytes a frame and bits a sample have to agree: 16-bit mono is 2 bytes a
    // frame, so Rate * 2 bytes a second.
    putLe(b, uint32_t(Rate) * 2, 4);
    putLe(b, 2, 2);
    putLe(b, 16, 2);
    b.append("data");
    putLe(b, Sizes ? data : 0xffffffffu, 4);
    b.append(QByteArray(qsizetype(data), '\0'));
    return b;
}

// Decodes everything; answers the sample frames.
int64_t decodeAll(TMediaDecoder& D)
{
    // The same vector goes into each Read and is counted once at the end, so the result relies on
    // Read appending to it. Dividing by the channels turns interleaved samples into frames: 8000
    // stereo values are 4000 frames.
    std::vector<int16_t> out;
    while (D.Read(out)) {
    }
    return int64_t(out.size()) / D.Channels();
}

// Polls Condition every 2 ms for up to five seconds. It runs no Qt events, so the condition has to
// come true through another thread or the passing of time.
bool waitFor(const std::function<bool()>& Condition)
{
    QDeadlineTimer deadline(5000);
    while (!Condition()) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(MediaDecoder, AKeptToneIsTheToneMadeAfreshAndADamagedOneIsMadeAgain)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray saved = qgetenv("RADIZ_TONE_CACHE");
    // The guard also runs when an ASSERT leaves the test early. Declared after the folder, it runs
    // before the folder is deleted, so the variable does not go on naming a folder that is gone.
    const auto restore = qScopeGuard([&] { qputenv("RADIZ_TONE_CACHE", saved); });
    qunsetenv("RADIZ_TONE_CACHE");
    // The reference is made while no folder is named, so the comparisons below are against bytes
    // that did not come from a kept file.
    const QByteArray fresh = media::EncodeOggTone(1.5, 8000, 660);
    ASSERT_FALSE(fresh.isEmpty());

    qputenv("RADIZ_TONE_CACHE", QFile::encodeName(folder.path()));
    EXPECT_EQ(media::EncodeOggTone(1.5, 8000, 660), fresh); // made and kept
    // Listed before the 440 Hz tone adds a second file, so kept.first() is surely the file of the
    // 660 Hz tone that gets damaged below.
    const QStringList kept = QDir(folder.path()).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(media::EncodeOggTone(1.5, 8000, 660), fresh); // read back
    EXPECT_NE(media::EncodeOggTone(1.5, 8000, 440), fresh); // another tone, another file
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2);

    // A file cut short or changed is not taken: the tone is made again and kept whole.
    const QString file = folder.filePath(kept.first());
    // Three kinds of damage: half the file lost, one bit flipped a third of the way in with the
    // size unchanged, and nothing left at all. Each round starts from a whole file because the
    // round before had it written again.
    for (const auto& damage : std::vector<std::function<void(QByteArray&)>>{
             [](QByteArray& B) { B.chop(B.size() / 2); },
             [](QByteArray& B) { B[B.size() / 3] = char(B[B.size() / 3] ^ 0x40); },
             [](QByteArray& B) { B.clear(); }}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        damage(bytes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        // Closing flushes the damaged bytes to disk before the encoder looks at the file.
        f.close();
        // The first call meets the damaged file and has to make the tone again; the second shows
        // that what was kept in its place is good.
        EXPECT_EQ(media::EncodeOggTone(1.5, 8000, 660), fresh);
        EXPECT_EQ(media::EncodeOggTone(1.5, 8000, 660), fresh);
    }
}

TEST(MediaDecoder, OpensEachFormWithItsLength)
{
    const QByteArray ogg = media::EncodeOggTone(3.0, 8000);
    ASSERT_FALSE(ogg.isEmpty());
    // Seconds is checked against both the length told at opening and the frames really decoded.
    // The raw rows give bits, rate and channels: 16000 bytes of 16-bit mono at 8000 Hz last 1 s,
    // and 8001 bytes of 8-bit stereo at 4000 Hz are 4000 frames with one odd byte left over.
    struct Case {
        const char* Name;
        QByteArray Bytes;
        TMediaFormat Format;
        TRawPcmForm Raw;
        double Seconds;
        int32_t Rate;
        int32_t Channels;
    } cases[] = {
        {"wav", wavFile(2.0, 8000), TMediaFormat::Wav, {}, 2.0, 8000, 1},
        {"wav with streamed sizes",
         wavFile(1.5, 11025, false),
         TMediaFormat::Wav,
         {},
         1.5,
         11025,
         1},
        {"ogg", ogg, TMediaFormat::Ogg, {}, 3.0, 8000, 1},
        {"pcm 16 mono", QByteArray(16000, '\0'), TMediaFormat::Pcm, {16, 8000, 1}, 1.0, 8000, 1},
        {"pcm 8 stereo", QByteArray(8001, '\x80'), TMediaFormat::Pcm, {8, 4000, 2}, 1.0, 4000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TMediaDecoder d;
        ASSERT_TRUE(d.Open(c.Bytes, c.Format, c.Raw));
        EXPECT_NEAR(d.Duration(), c.Seconds, 0.01);
        EXPECT_EQ(d.Rate(), c.Rate);
        EXPECT_EQ(d.Channels(), c.Channels);
        EXPECT_NEAR(double(decodeAll(d)) / c.Rate, c.Seconds, 0.01);
    }
}

TEST(MediaDecoder, SeekStartsAtThePointAsked)
{
    const QByteArray ogg = media::EncodeOggTone(10.0, 8000);
    for (TMediaFormat f : {TMediaFormat::Ogg, TMediaFormat::Wav}) {
        TMediaDecoder d;
        ASSERT_TRUE(d.Open(f == TMediaFormat::Ogg ? ogg : wavFile(10.0, 8000), f));
        // From 7.5 s of 10 s, 2.5 s are left to decode. The seek back to 0 is made after the
        // decoder has run to its end, so it must also bring a finished decoder back to life.
        ASSERT_TRUE(d.Seek(7.5));
        EXPECT_NEAR(double(decodeAll(d)) / 8000, 2.5, 0.02);
        ASSERT_TRUE(d.Seek(0));
        EXPECT_NEAR(double(decodeAll(d)) / 8000, 10.0, 0.02);
    }
}

TEST(MediaDecoder, DamagedBytesFailOrEndWithoutCrash)
{
    const QByteArray ogg = media::EncodeOggTone(1.0, 8000);
    QByteArray damaged = ogg;
    // The first 40 bytes, with the OggS mark among them, stay whole so that the damage is met
    // further in. The XOR with a value other than zero changes each byte it touches.
    for (qsizetype i = 40; i < damaged.size(); i += 7)
        damaged[i] = char(damaged[i] ^ 0x5a);
    // The cut WAV ends at byte 30, inside the fmt chunk, whose fields run from byte 20 to 36.
    const QByteArray cases[] = {
        QByteArray(), QByteArray("OggS"),       QByteArray(300, 'x'), ogg.left(60),
        damaged,      wavFile(1, 8000).left(30)};
    for (const QByteArray& b : cases) {
        for (TMediaFormat f : {TMediaFormat::Ogg, TMediaFormat::Wav}) {
            TMediaDecoder d;
            // Whether Open accepts these bytes is left open here; if it does, decoding has to come
            // to an end. Outright refusal is asserted below for plain noise and for raw PCM of 24
            // bits.
            if (d.Open(b, f))
                decodeAll(d);
        }
    }
    TMediaDecoder d;
    EXPECT_FALSE(d.Open(QByteArray(300, 'x'), TMediaFormat::Ogg));
    EXPECT_FALSE(d.Open(QByteArray(300, 'x'), TMediaFormat::Wav));
    EXPECT_FALSE(d.Open(QByteArray(10, '\0'), TMediaFormat::Pcm, {24, 8000, 1}));
}

// Takes one player through its states in order, each step starting where the last one left it. A
// failed ASSERT returns from this function alone, so the caller has to ask HasFailure afterwards.
void playThePlayer()
{
    TFfmpegMediaPlayer p;
    ASSERT_TRUE(p.Open(media::EncodeOggTone(60.0, 8000), TMediaFormat::Ogg));
    EXPECT_TRUE(p.HasDevice());
    EXPECT_NEAR(p.Duration(), 60.0, 0.05);
    EXPECT_FALSE(p.IsPlaying());
    p.Play();
    EXPECT_TRUE(p.IsPlaying());
    EXPECT_TRUE(waitFor([&] { return p.Position() > 0.2; }));
    p.Pause();
    // Compared exactly after 150 ms: a paused position must not creep at all.
    const double held = p.Position();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(p.Position(), held);
    p.SetPosition(30);
    // The move shows in the position at once, while the player is still paused.
    EXPECT_NEAR(p.Position(), 30, 0.05);
    p.Play();
    EXPECT_TRUE(waitFor([&] { return p.Position() > 30.1; }));
    // The upper bound shows that playback went on from 30 at about normal speed; the slack is for
    // a slow machine.
    EXPECT_LT(p.Position(), 31.5);
    // Moved while playing, with 0.2 s left, so the end comes well within the wait.
    p.SetPosition(59.8);
    EXPECT_TRUE(waitFor([&] { return !p.IsPlaying(); }));
    EXPECT_NEAR(p.Position(), 60, 0.05);
    // After the end a move waits for play.
    p.SetPosition(10);
    EXPECT_FALSE(p.IsPlaying());
    p.Play();
    EXPECT_TRUE(waitFor([&] { return p.Position() > 10.1; }));
    p.Close();
    EXPECT_FALSE(p.IsOpen());

    // Raw PCM, and a WAV, on the same player.
    ASSERT_TRUE(p.Open(QByteArray(16000, '\0'), TMediaFormat::Pcm, {16, 8000, 1}));
    EXPECT_NEAR(p.Duration(), 1.0, 0.001);
    p.Play();
    EXPECT_TRUE(waitFor([&] { return p.Position() > 0.1; }));
    // Opened over the PCM sound without a Close: the position has to start again at 0 and the
    // length be that of the new bytes, though the header gives no sizes.
    ASSERT_TRUE(p.Open(wavFile(2.0, 8000, false), TMediaFormat::Wav));
    EXPECT_EQ(p.Position(), 0);
    EXPECT_NEAR(p.Duration(), 2.0, 0.001);
    // A failed open leaves the player closed; the WAV opened before it does not stay.
    EXPECT_FALSE(p.Open(QByteArray(100, 'z'), TMediaFormat::Ogg));
    EXPECT_FALSE(p.IsOpen());
}

TEST(FfmpegMediaPlayer, PlaysPausesAndSeeksOnTheDummyDevice)
{
    // A fresh process: the dummy driver has one device, which another test may hold.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // In this style the child runs the test program anew instead of going on from a fork, so the
    // driver name is set before a device is opened there. The child's checks reach the parent as
    // its exit code.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            playThePlayer();
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(FfmpegMediaPlayer, RunsOnASilentClockWithoutADevice)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Results are gathered in ok and become the exit code. From 4.95 s of 5 s the silent clock has
    // 0.05 s to run, and it must stop at exactly 5.0, the length of 40000 samples at 8000 Hz.
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "none-such", 1);
            TFfmpegMediaPlayer p;
            bool ok = p.Open(wavFile(5.0, 8000), TMediaFormat::Wav) && !p.HasDevice();
            p.Play();
            ok = ok && waitFor([&] { return p.Position() > 0.1; });
            p.Pause();
            const double held = p.Position();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ok = ok && p.Position() == held;
            p.SetPosition(4.95);
            p.Play();
            ok = ok && waitFor([&] { return !p.IsPlaying(); }) && p.Position() == 5.0;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The flag holds for the whole process, so the former style is put back for the tests that
    // follow.
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(TestMediaPlayer, ClockMovesOnlyByHand)
{
    media::TTestMediaPlayer p;
    p.DurationSeconds = 10;
    // Empty bytes are refused, while the single byte below opens: this player does not decode what
    // it is given. Its length comes from DurationSeconds, set beforehand.
    EXPECT_FALSE(p.Open({}, TMediaFormat::Ogg));
    ASSERT_TRUE(p.Open("x", TMediaFormat::Ogg));
    p.Play();
    EXPECT_TRUE(p.IsPlaying());
    p.MoveTo(4);
    EXPECT_EQ(p.Position(), 4);
    // A move past the end is held at the duration, 20 becoming 10.
    p.SetPosition(20);
    EXPECT_EQ(p.Position(), 10);
    p.MoveTo(10);
    EXPECT_FALSE(p.IsPlaying());
}

} // namespace mediaPlayerTests
