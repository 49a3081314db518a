// The stand-in's recorded class files, read back by the replay's loader: the seeded class in
// each voice form of version 10001, and as versions 10002 and 10004, with its boards,
// captions, homework and rests at their class times, and voice that plays.
#include <gtest/gtest.h>

#include <QFile>
#include <QtEndian>

#include "client/learn/ClassDataReplay.h"
#include "devserver/classroom/classData.h"
#include "devserver/classroom/classFiles.h"
#include "devserver/classroom/classRecords.h"
#include "devserver/classroom/teacherVoice.h"
#include "devserver/tests/scriptedPeer.h"

using namespace devserver::classroom;

namespace {

QByteArray seedScript()
{
    // A script that cannot be read gives an empty one, and the fault then shows in
    // expectSeededContent, which wants ten boards.
    QFile f(devserver::test::SeedDir() + QStringLiteral("/classes/seed.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray recorded(int Form, int32_t Version, int64_t UntilMs = 120000)
{
    // UntilMs ends the recording at 120000 ms by default. The sound length of 120 s and the 600
    // Speex packets expected below both follow from it.
    TRoomConfig config;
    config.Id = 3;
    config.Teacher = QStringLiteral("teacher1");
    config.TeacherName = QStringLiteral("王老师");
    config.Capacity = 30;
    config.Form = Form;
    TClassRecords records(devserver::test::SeedDir() + QStringLiteral("/classes"));
    return RecordClass(config, ParseScript(seedScript(), "seed.txt"), records, Version, UntilMs);
}

double energy(const QByteArray& Pcm, qsizetype From, qsizetype Samples)
{
    double e = 0;
    // From and Samples count samples of two bytes, hence the doubled index. The sum stops at the
    // end of the sound but is still divided by Samples, so a sound that is too short reads as
    // weaker, not as an error.
    for (qsizetype i = From; i < From + Samples && 2 * i + 1 < Pcm.size(); ++i) {
        const double s = qFromLittleEndian<int16_t>(Pcm.constData() + 2 * i);
        e += s * s;
    }
    return e / double(Samples);
}

// What every version holds of the seeded class besides the voice.
void expectSeededContent(const learn::TClassReplayData& D)
{
    // An ASSERT in this helper leaves only the helper, and the calling test goes on. That is why
    // the callers check the sound for themselves before they use it.
    ASSERT_TRUE(D.Known);
    EXPECT_FALSE(D.Truncated);
    ASSERT_EQ(D.Frames.size(), 10u);
    EXPECT_EQ(D.Frames[0].Key, 2000);
    EXPECT_EQ(D.Frames[9].Key, 104000);
    // A board's data starts with its own time as a little-endian u32, which must agree with the
    // key the loader filed it under.
    for (const learn::TKeyedStream& f : D.Frames)
        EXPECT_EQ(int64_t(qFromLittleEndian<uint32_t>(f.Data.constData())), f.Key);
    ASSERT_EQ(D.WorkBoards.size(), 1u);
    EXPECT_EQ(D.WorkBoards[0].Key, 68000);
    // Pairs of class time and event type as the loader gives them: the pause at 34000 is 7 and the
    // resume at 44000 is 8. The 5 falls at 68000, the time of the homework board.
    const std::pair<int, int> events[] = {{34000, 7}, {44000, 8}, {68000, 5}, {84000, 6}};
    ASSERT_EQ(D.Events.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(D.Events[i].theTime, events[i].first) << i;
        EXPECT_EQ(D.Events[i].theType, events[i].second) << i;
    }
    ASSERT_FALSE(D.Captions.empty());
    EXPECT_EQ(D.Captions[0].theTime, 1000);
    EXPECT_EQ(D.Captions[0].Information, QStringLiteral("李明(白) vs 张华(黑)"));
}

} // namespace

TEST(StandInClassFiles, EveryVoiceFormOfTheFirstVersionPlaysVoice)
{
    const QByteArray tone = TonePcm(0, VoiceRate, DefaultToneHz);
    for (int form : {41, 42, 43, 44}) {
        SCOPED_TRACE(form);
        const learn::TClassReplayData d = learn::LoadClassReplay(recorded(form, WavClassFile));
        expectSeededContent(d);
        ASSERT_FALSE(d.Sound.isEmpty());
        QByteArray pcm = d.Sound;
        // Only the WAV form carries a header in its sound. It is cut off so that sample 0 of pcm
        // is the first sample of voice in all four forms.
        if (form == 42) {
            EXPECT_EQ(d.SoundFormat, media::TMediaFormat::Wav);
            EXPECT_EQ(d.Sound.left(4), "RIFF");
            pcm = d.Sound.mid(WavHeader().size());
        } else {
            EXPECT_EQ(d.SoundFormat, media::TMediaFormat::Pcm);
            EXPECT_EQ(d.SoundForm.Rate, 8000);
            EXPECT_EQ(d.SoundForm.Bits, 16);
        }
        // About two minutes of voice.
        EXPECT_NEAR(double(pcm.size()) / (2 * VoiceRate), 120, 2.5);
        // Speex does not give the same samples back, so its first second is only checked for
        // strength, over samples 1000 to 4999. The other forms must match the tone byte for byte.
        // The check for silence starts 800 samples, 100 ms, into the second second, which lets the
        // late end of decoded Speex die away.
        if (form == 44)
            EXPECT_GT(energy(pcm, 1000, 4000), 1e5);
        else
            EXPECT_EQ(pcm.left(tone.size()), tone);
        // A second of sound, then a second of silence.
        EXPECT_LT(energy(pcm, VoiceRate + 800, 4000), 1e3);
    }
}

TEST(StandInClassFiles, OggAndSpeexVersions)
{
    const learn::TClassReplayData ogg = learn::LoadClassReplay(recorded(42, OggClassFile));
    expectSeededContent(ogg);
    EXPECT_EQ(ogg.SoundFormat, media::TMediaFormat::Ogg);
    EXPECT_EQ(ogg.Sound.left(4), "OggS");

    const learn::TClassReplayData speex = learn::LoadClassReplay(recorded(44, SpeexClassFile));
    expectSeededContent(speex);
    EXPECT_EQ(speex.Bits, 16u);
    EXPECT_EQ(speex.Rate, 8000u);
    EXPECT_EQ(speex.Channels, 1u);
    // A packet of 200 ms each, ten frames.
    EXPECT_NEAR(double(speex.SpeexChunks.size()), 600, 15);
    // Version 10003 lies between two written versions but is not one itself: the writer returns no
    // bytes at all, not a file with a header and no content.
    EXPECT_TRUE(WriteClassFile({}, 10003, 0).isEmpty());
}
