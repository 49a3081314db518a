/*
 * Tests the sound effects with small WAV and MP3 files built in memory and written to a temporary
 * program folder. A request goes into a queue; once that is worked off, the counters tell whether
 * it was played, missing, dropped or silent. The counters run on from test to test, so a test
 * takes a snapshot first and compares differences. With a recorder set, requests go to it instead
 * of the device, and the test ends the sounds by hand. The end of a sound on the device is told
 * through the event loop, so a test waiting for it has to process events.
 */
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include "platform/media/sound.h"
#include "platform/rtl/paths.h"

namespace {

// A mono 16-bit PCM WAV file of Ms milliseconds of a quiet square wave.
QByteArray MakeWav(int Ms)
{
    const int rate = 22050;
    // Whole-number division drops the rest: 30 ms gives 661 samples, 1 ms gives 22. The product is
    // an int, which holds for Ms up to 97391.
    const int samples = rate * Ms / 1000;
    QByteArray data;
    for (int i = 0; i < samples; ++i) {
        // The sign changes every 50 samples, so one wave is 100 samples long, about 220 Hz at this
        // rate. The first half wave is the negative one.
        const int16_t v = (i / 50) % 2 ? 800 : -800;
        // Low byte first, as WAV wants it: -800 is 0xFCE0 and is stored as E0 FC.
        data.append(char(v & 0xFF));
        data.append(char((v >> 8) & 0xFF));
    }
    auto u32 = [](QByteArray& b, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [](QByteArray& b, uint16_t v) {
        b.append(char(v & 0xFF));
        b.append(char(v >> 8));
    };
    QByteArray wav("RIFF");
    // 36 is the part of the header that follows this field; the samples come on top.
    u32(wav, uint32_t(36 + data.size()));
    wav.append("WAVEfmt ");
    u32(wav, 16);
    u16(wav, 1);
    u16(wav, 1);
    u32(wav, rate);
    // Bytes a second: one channel of 2 bytes a sample, matching the 2 bytes a frame and 16 bits
    // below.
    u32(wav, rate * 2);
    u16(wav, 2);
    u16(wav, 16);
    wav.append("data");
    u32(wav, uint32_t(data.size()));
    return wav + data;
}

// An MP3 stream of Frames silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, 26 ms each).
QByteArray MakeMp3(int Frames)
{
    // The length follows from the header: 144 * 128000 / 44100 is 417.96, cut to 417 as the
    // padding bit is clear. A different size would put the next header where a decoder does not
    // look for it.
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0x64);
    return frame.repeated(Frames);
}

// Processes events until Done holds, at most BoundMs.
template <typename F> bool WaitFor(F Done, int BoundMs = 3000)
{
    QElapsedTimer waited;
    waited.start();
    while (!Done() && waited.elapsed() < BoundMs) {
        // Ends of sounds posted to this thread run here; a plain sleep would never deliver them.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::yield();
    }
    // Asked once more after the loop, so a condition that came true in the last round still
    // counts. Done is therefore called repeatedly and should change nothing.
    return Done();
}

TEST(SoundFormat, IsToldByTheFirstBytes)
{
    // The two reserved rows have their sync bits set and fail on the fields after them: 0xE9 is
    // 1110 1001 with version bits 01, 0xF9 is 1111 1001 with layer bits 00. RIFF alone is not
    // enough for a WAV.
    const struct {
        QByteArray Head;
        TSoundFormat Format;
    } cases[] = {
        {MakeWav(1).left(16), TSoundFormat::Wav},
        {QByteArray("RIFF\0\0\0\0AVI LIST"), TSoundFormat::Unknown},
        {QByteArray("OggS\0\2"), TSoundFormat::Ogg},
        {QByteArray("ID3\4\0"), TSoundFormat::Mp3},
        {MakeMp3(1).left(4), TSoundFormat::Mp3},
        {QByteArray("\xFF\xE9\x00", 3), TSoundFormat::Unknown}, // reserved version
        {QByteArray("\xFF\xF9\x00", 3), TSoundFormat::Unknown}, // reserved layer
        {QByteArray("RIFF"), TSoundFormat::Unknown},
        {QByteArray(), TSoundFormat::Unknown},
        {QByteArray("fLaC"), TSoundFormat::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectSoundFormat(c.Head), c.Format) << c.Head.toHex().toStdString();
}

// Gives each test a program folder of its own with an empty wav folder in it, and afterwards
// undoes the settings that hold for the whole process.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        SetProgramFolder(Dir.path());
        QDir(Dir.path()).mkpath(QStringLiteral("wav"));
    }
    void TearDown() override
    {
        // The recorder is a local of the test body and is gone by now, so the pointer to it must
        // not stay set for the next test.
        SetSoundRecorder(nullptr);
        SetSoundChannels(8);
        SetProgramFolder(QString());
    }
    void Write(const QString& Name, const QByteArray& Bytes)
    {
        QFile f(Dir.filePath(Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed as f goes out of scope, so the bytes are on disk when Write returns.
        f.write(Bytes);
    }
    // The counters after the queue has been worked off.
    TSoundCounters Settled()
    {
        // A timeout marks the test as failed but the counters are returned all the same, so the
        // caller goes on.
        EXPECT_TRUE(WaitForSoundQueue(3000));
        return SoundCounters();
    }

    QTemporaryDir Dir;
};

TEST_F(SoundTest, RecorderListsEachRequestWithSlashesAndPlaysNothing)
{
    Write(QStringLiteral("wav/1012.wav"), MakeWav(50));
    // Taken before the recorder is set, so requests of earlier tests still in the queue cannot
    // show up in the difference.
    const TSoundCounters before = Settled();
    TSoundRecorder recorder;
    SetSoundRecorder(&recorder);
    PlayWavFile(QStringLiteral("wav\\1012.wav"));
    // There is no such file; the recorder lists the request anyway, and Missing stays as it was.
    PlayWavFile(QStringLiteral("wav\\tarno_2.wav"));
    PlayWavFile(QStringLiteral("wav/1012.wav"));
    EXPECT_EQ(recorder.Files,
              (QStringList{QStringLiteral("wav/1012.wav"), QStringLiteral("wav/tarno_2.wav"),
                           QStringLiteral("wav/1012.wav")}));
    const TSoundCounters after = Settled();
    EXPECT_EQ(after.Played, before.Played);
    EXPECT_EQ(after.Missing, before.Missing);
}

TEST_F(SoundTest, MissingOrUnreadableFilePlaysNothingAndAWavIsLoadedOnce)
{
    // Begins with the RIFF mark but holds no wave, so it has to fail at loading. Together with the
    // file that does not exist it makes the two counted as missing.
    Write(QStringLiteral("wav/bad.wav"), QByteArray("RIFF not a wave at all"));
    Write(QStringLiteral("wav/dang.wav"), MakeWav(30));
    const TSoundCounters before = Settled();

    PlayWavFile(QStringLiteral("wav\\none.wav"));
    PlayWavFile(QStringLiteral("wav\\bad.wav"));
    PlayWavFile(QStringLiteral("wav\\dang.wav"));
    PlayWavFile(QStringLiteral("wav\\dang.wav"));
    const TSoundCounters after = Settled();
    if (after.DeviceFailed)
        GTEST_SKIP() << "no audio device, not even the dummy one";
    EXPECT_TRUE(after.DeviceOpen);
    EXPECT_EQ(after.Missing - before.Missing, 2);
    EXPECT_EQ(after.Played - before.Played, 2);
    // Two plays, one load: the second request uses the sound kept from the first.
    EXPECT_EQ(after.Loaded - before.Loaded, 1);
}

// A program that has played a sound still ends on SIGTERM and SIGINT: the audio device does
// not take the signals over.
TEST_F(SoundTest, PlayingLeavesTheProgramToEndOnTheTerminationSignals)
{
    Write(QStringLiteral("wav/dang.wav"), MakeWav(30));
    PlayWavFile(QStringLiteral("wav/dang.wav"));
    // Settled also makes sure the device has been tried before the signal handlers are looked at.
    if (Settled().DeviceFailed)
        GTEST_SKIP() << "no audio device, not even the dummy one";
    for (int signal : {SIGTERM, SIGINT}) {
        struct sigaction now {};
        // With a null new action, sigaction just reads the present handler and changes nothing.
        ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
        // Left as it was: the default, or ignored as a shell leaves it for a background job.
        EXPECT_TRUE(now.sa_handler == SIG_DFL || now.sa_handler == SIG_IGN) << "signal " << signal;
    }
}

TEST_F(SoundTest, SoundAskedForWhileEveryChannelIsBusyIsDropped)
{
    // Three seconds, so it is still sounding when the short one is asked for.
    Write(QStringLiteral("wav/long.wav"), MakeWav(3000));
    Write(QStringLiteral("wav/short.wav"), MakeWav(30));
    Settled();
    // With one channel the long sound takes up the whole output; TearDown sets the number back to
    // 8.
    SetSoundChannels(1);
    const TSoundCounters before = Settled();
    if (before.DeviceFailed)
        GTEST_SKIP() << "no audio device, not even the dummy one";
    // Sounds of the earlier tests end first.
    QElapsedTimer waited;
    waited.start();
    // An empty queue does not mean silence: sounds already started may still hold the channel and
    // would get the long one dropped.
    while (PlayingSounds() > 0 && waited.elapsed() < 3000)
        std::this_thread::yield();
    ASSERT_EQ(PlayingSounds(), 0);
    PlayWavFile(QStringLiteral("wav/long.wav"));
    PlayWavFile(QStringLiteral("wav/short.wav"));
    const TSoundCounters after = Settled();
    EXPECT_EQ(after.Played - before.Played, 1);
    EXPECT_EQ(after.Dropped - before.Dropped, 1);
}

TEST_F(SoundTest, RecorderKeepsSoundsOpenUntilTheTestEndsThem)
{
    // The first bytes decide here: the mark followed by filler is taken as a sound, b.wav holds
    // MP3 frames, and c.mp3 with plain text is refused with id 0.
    Write(QStringLiteral("wav/a.ogg"), QByteArray("OggS") + QByteArray(40, 'x'));
    Write(QStringLiteral("wav/b.wav"), MakeMp3(2));
    Write(QStringLiteral("wav/c.mp3"), QByteArray("plain text, no sound"));
    TSoundRecorder recorder;
    SetSoundRecorder(&recorder);
    QObject receiver;
    QStringList ended;
    const auto play = [&](const char* Name) {
        return PlaySoundFile(QString::fromLatin1(Name), &receiver,
                             [&ended, Name] { ended.append(QString::fromLatin1(Name)); });
    };
    const TSoundId a = play("wav\\a.ogg");
    const TSoundId b = play("wav/b.wav");
    EXPECT_EQ(play("wav/c.mp3"), 0);
    EXPECT_EQ(play("wav/none.ogg"), 0);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    // Refused requests are listed too, in the order asked; Open below has just the two that got an
    // id.
    EXPECT_EQ(recorder.Files, (QStringList{"wav/a.ogg", "wav/b.wav", "wav/c.mp3", "wav/none.ogg"}));
    EXPECT_EQ(recorder.Open(), (QList<TSoundId>{a, b}));
    EXPECT_EQ(recorder.FileOf(b), QStringLiteral("wav/b.wav"));

    // A closed sound can no longer be ended and its callback does not run, so ended holds b alone.
    // Ending b a second time answers false.
    CloseSound(a);
    EXPECT_FALSE(recorder.EndSound(a));
    EXPECT_TRUE(recorder.EndSound(b));
    EXPECT_FALSE(recorder.EndSound(b));
    EXPECT_EQ(ended, QStringList{"wav/b.wav"});
    EXPECT_EQ(recorder.Closed, QList<TSoundId>{a});
    EXPECT_TRUE(recorder.Open().isEmpty());
}

TEST_F(SoundTest, SoundReportsItsEndOnTheCallersThreadUnlessClosedOrItsReceiverIsGone)
{
    // Content decides: an MP3 named .wav and a WAV named .mp3 both play.
    Write(QStringLiteral("wav/mp3.wav"), MakeMp3(6));
    Write(QStringLiteral("wav/wav.mp3"), MakeWav(150));
    Write(QStringLiteral("wav/long.wav"), MakeWav(250));
    Write(QStringLiteral("wav/longer.wav"), MakeWav(400));
    Settled();
    if (SoundCounters().DeviceFailed)
        GTEST_SKIP() << "no audio device, not even the dummy one";
    QStringList ended;
    QObject receiver;
    // Held by pointer so that the receiver can be destroyed while its sound is still playing.
    auto gone = std::make_unique<QObject>();
    const auto note = [&ended](const char* Name) {
        return [&ended, Name] {
            // Checked inside the callback, where a call from an audio thread would show.
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            ended.append(QString::fromLatin1(Name));
        };
    };
    const TSoundId closed = PlaySoundFile("wav/long.wav", &receiver, note("closed"));
    ASSERT_NE(closed, 0);
    CloseSound(closed);
    ASSERT_NE(PlaySoundFile("wav/long.wav", gone.get(), note("gone")), 0);
    gone.reset();
    ASSERT_NE(PlaySoundFile("wav/mp3.wav", &receiver, note("mp3")), 0);
    ASSERT_NE(PlaySoundFile("wav/wav.mp3", &receiver, note("wav")), 0);
    ASSERT_NE(PlaySoundFile("wav/longer.wav", &receiver, note("last")), 0);
    // Nothing is delivered outside the event loop.
    EXPECT_TRUE(ended.isEmpty());
    // The longest ends last: the others would have been delivered by then.
    ASSERT_TRUE(WaitFor([&ended] { return ended.contains("last"); }));
    // One more round, so that a callback wrongly sent for the closed sound or the lost receiver
    // would still arrive before the comparison.
    QCoreApplication::processEvents();
    // Six MP3 frames last about 157 ms and the WAV 150 ms, too close to rely on the order of their
    // ends.
    ended.sort();
    EXPECT_EQ(ended, (QStringList{"last", "mp3", "wav"}));
}

TEST_F(SoundTest, SoundThatCannotPlayReportsItsEndAtOnce)
{
    // An MPEG header with nothing decodable behind it.
    Write(QStringLiteral("wav/broken.mp3"), QByteArray("ID3") + QByteArray(20, '\x7F'));
    Settled();
    if (SoundCounters().DeviceFailed)
        GTEST_SKIP() << "no audio device, not even the dummy one";
    QObject receiver;
    int ends = 0;
    // The ID3 mark is enough to get an id, and the failure comes later in decoding. The end is
    // still told, so a caller waiting for it does not wait for good.
    ASSERT_NE(PlaySoundFile("wav/broken.mp3", &receiver, [&ends] { ++ends; }), 0);
    EXPECT_TRUE(WaitFor([&ends] { return ends == 1; }));
}

// Runs in a process of its own: the device is opened once a run.
TEST(SoundDeathTest, WithoutAudioDeviceTheRunIsSilent)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child is a fresh run, so plain counts can be compared instead of differences: both
    // requests end up as silent, none as played.
    EXPECT_EXIT(
        {
            QTemporaryDir dir;
            SetProgramFolder(dir.path());
            QDir(dir.path()).mkpath(QStringLiteral("wav"));
            QFile f(dir.filePath(QStringLiteral("wav/dang.wav")));
            f.open(QIODevice::WriteOnly);
            f.write(MakeWav(30));
            f.close();
            setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
            PlayWavFile(QStringLiteral("wav/dang.wav"));
            PlayWavFile(QStringLiteral("wav/dang.wav"));
            const bool settled = WaitForSoundQueue(3000);
            const TSoundCounters c = SoundCounters();
            std::_Exit(settled && c.DeviceFailed && c.Silent == 2 && c.Played == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
