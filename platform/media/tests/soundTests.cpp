#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

#include "platform/media/sound.h"
#include "platform/rtl/paths.h"

namespace {

// A mono 16-bit PCM WAV file of Ms milliseconds of a quiet square wave.
QByteArray MakeWav(int Ms)
{
    const int rate = 22050;
    const int samples = rate * Ms / 1000;
    QByteArray data;
    for (int i = 0; i < samples; ++i) {
        const int16_t v = (i / 50) % 2 ? 800 : -800;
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
    u32(wav, uint32_t(36 + data.size()));
    wav.append("WAVEfmt ");
    u32(wav, 16);
    u16(wav, 1);
    u16(wav, 1);
    u32(wav, rate);
    u32(wav, rate * 2);
    u16(wav, 2);
    u16(wav, 16);
    wav.append("data");
    u32(wav, uint32_t(data.size()));
    return wav + data;
}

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
        SetSoundRecorder(nullptr);
        SetSoundChannels(8);
        SetProgramFolder(QString());
    }
    void Write(const QString& Name, const QByteArray& Bytes)
    {
        QFile f(Dir.filePath(Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
    }
    // The counters after the queue has been worked off.
    TSoundCounters Settled()
    {
        EXPECT_TRUE(WaitForSoundQueue(3000));
        return SoundCounters();
    }

    QTemporaryDir Dir;
};

TEST_F(SoundTest, RecorderListsEachRequestWithSlashesAndPlaysNothing)
{
    Write(QStringLiteral("wav/1012.wav"), MakeWav(50));
    const TSoundCounters before = Settled();
    TSoundRecorder recorder;
    SetSoundRecorder(&recorder);
    PlayWavFile(QStringLiteral("wav\\1012.wav"));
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
    EXPECT_EQ(after.Loaded - before.Loaded, 1);
}

TEST_F(SoundTest, SoundAskedForWhileEveryChannelIsBusyIsDropped)
{
    Write(QStringLiteral("wav/long.wav"), MakeWav(3000));
    Write(QStringLiteral("wav/short.wav"), MakeWav(30));
    Settled();
    SetSoundChannels(1);
    const TSoundCounters before = Settled();
    if (before.DeviceFailed)
        GTEST_SKIP() << "no audio device, not even the dummy one";
    // Sounds of the earlier tests end first.
    QElapsedTimer waited;
    waited.start();
    while (PlayingSounds() > 0 && waited.elapsed() < 3000)
        std::this_thread::yield();
    ASSERT_EQ(PlayingSounds(), 0);
    PlayWavFile(QStringLiteral("wav/long.wav"));
    PlayWavFile(QStringLiteral("wav/short.wav"));
    const TSoundCounters after = Settled();
    EXPECT_EQ(after.Played - before.Played, 1);
    EXPECT_EQ(after.Dropped - before.Dropped, 1);
}

// Runs in a process of its own: the device is opened once a run.
TEST(SoundDeathTest, WithoutAudioDeviceTheRunIsSilent)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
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
